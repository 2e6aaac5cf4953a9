// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyEvent>
#include <QPushButton>
#include <QRect>
#include <QString>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A standard push button that fires click (empty) when pressed. The Tab key
// passes it by; a mouse click still focuses it, and then Return, Enter or
// Space press it as a click does, as they press a focused button on the
// desktop the bench comes from.
class PushButton : public QPushButton, public dataflow::Element {
 public:
  PushButton(QWidget* parent, const QRect& place, const QString& caption);

  dataflow::Event click;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace orvanta::bench
