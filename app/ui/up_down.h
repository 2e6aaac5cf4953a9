// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <QRect>
#include <QToolButton>
#include <QWidget>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A vertical pair of arrows over a position within a range. Each press, and
// each automatic repeat while an arrow is held, moves the position by 1 and
// fires position with it; at the ends of the range nothing changes and
// nothing fires. It writes into no other control itself. After a click has
// focused it, the Up and Down keys work as the arrows do.
class UpDown : public QWidget, public dataflow::Element {
 public:
  struct Range {
    int32_t minimum;
    int32_t maximum;
  };

  UpDown(QWidget* parent, const QRect& place, Range range, int32_t start);

  int32_t Position() const { return position_; }
  QToolButton& UpArrow() { return up_; }
  QToolButton& DownArrow() { return down_; }

  dataflow::Event position;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Press(int32_t by);
  void Move(int32_t by);

  Range range_;
  int32_t position_;
  QToolButton up_;
  QToolButton down_;
};

}  // namespace orvanta::bench
