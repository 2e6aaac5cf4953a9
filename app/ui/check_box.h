// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <QRect>
#include <QString>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A standard check box: a click (mouse or Space) flips the tick and fires
// clicked with the new state, 1 ticked or 0; the state can be pulled.
class CheckBox : public QCheckBox, public dataflow::Element {
 public:
  enum GetterNumber { state = 0 };

  CheckBox(QWidget* parent, const QRect& place, const QString& caption);

  void Get(int getter, dataflow::Value& out, uint16_t index) override;

  dataflow::Event clicked;
};

}  // namespace orvanta::bench
