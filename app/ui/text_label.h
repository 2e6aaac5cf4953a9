// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A single line of plain text, left-aligned and never wrapped. A label of
// fixed size clips its text at its box; one that sizes itself takes the
// extent of its text whenever the text is set.
class TextLabel : public QLabel, public dataflow::Element {
 public:
  enum InputNumber { setText = 0 };
  enum class Sizing { Fixed, ToText };
  enum class TabStop { No, Yes };

  TextLabel(QWidget* parent, const QRect& place, const QString& text, Sizing sizing, TabStop tab_stop);

  void Input(int input, dataflow::Value& data, uint16_t index) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Show(const QString& text);

  Sizing sizing_;
};

}  // namespace orvanta::bench
