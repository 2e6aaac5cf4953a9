// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A read-only single-line edit field with a sunken edge: the user can select
// but not type. Every change of its text after the initial one fires changed
// with the new text.
class EditBox : public QLineEdit, public dataflow::Element {
 public:
  enum InputNumber { setText = 0 };

  EditBox(QWidget* parent, const QRect& place, const QString& text);

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  dataflow::Event changed;
};

}  // namespace orvanta::bench
