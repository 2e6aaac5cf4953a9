// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include "platform/dataflow.h"

namespace orvanta::bench {

// The test bench's fixed-size top-level window. Handling its close request
// closes the event gate at once, so that events a still-running transition
// fires afterwards reach no element.
class MainWindow : public QWidget, public dataflow::Element {
 public:
  static constexpr int kClientWidth = 616;
  static constexpr int kClientHeight = 366;
  // The outer size that centring counts with, frame included.
  static constexpr int kOuterWidth = 622;
  static constexpr int kOuterHeight = 394;

  MainWindow();

  // Where the window's top-left corner goes on a screen of this size.
  static QPoint CentredOn(const QSize& screen);

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace orvanta::bench
