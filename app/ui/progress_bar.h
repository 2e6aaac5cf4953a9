// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

#include <QRect>
#include <QWidget>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A segmented orange bar over a position from 0 to 100, painted off-screen
// and copied to the window in one piece. Its set position input may be
// called from the transition's worker: it stores one whole value and asks
// the window thread to repaint, without waiting for it.
class ProgressBar : public QWidget, public dataflow::Element {
 public:
  enum InputNumber { setPosition = 0 };
  static constexpr int kHeight = 19;

  ProgressBar(QWidget* parent, const QRect& place);

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  int32_t Position() const { return position_; }

  // The number of segments and the last filled column for a width and a
  // position; a position above 100 fills the whole trough.
  static int SegmentCount(int width) { return (width - 3) / 16; }
  static int FillEnd(int width, int32_t position);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::atomic<int32_t> position_{0};
};

}  // namespace orvanta::bench
