// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>
#include <QRect>
#include <QString>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A standard push button that fires click (empty) when pressed. The Tab key
// passes it by; a mouse click still focuses it.
class PushButton : public QPushButton, public dataflow::Element {
 public:
  PushButton(QWidget* parent, const QRect& place, const QString& caption);

  dataflow::Event click;
};

}  // namespace orvanta::bench
