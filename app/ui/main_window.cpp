// SPDX-License-Identifier: MIT
#include "app/ui/main_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include "app/ui/program_icon.h"
#include "app/ui/system_color.h"

namespace orvanta::bench {
namespace {

// "MS Sans Serif" 8 points, sized as the desktop converts points to pixels:
// -((8 * dots per inch + 36) div 72). Where the face is missing the desktop
// substitutes its nearest match.
QFont WindowFont(int dots_per_inch) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize((8 * dots_per_inch + 36) / 72);
  return font;
}

}  // namespace

MainWindow::MainWindow() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("Orvanta (beta version)"));
  setWindowIcon(ProgramIcon());
  setFixedSize(kClientWidth, kClientHeight);
  QPalette colors = palette();
  colors.setColor(QPalette::Window, SystemQColor(SystemColor::ButtonFace));
  setPalette(colors);
  setAutoFillBackground(true);
  const QScreen* screen = QGuiApplication::primaryScreen();
  setFont(WindowFont(screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY()) : 96));
  if (screen != nullptr) move(CentredOn(screen->size()));
}

QPoint MainWindow::CentredOn(const QSize& screen) {
  return {(screen.width() - kOuterWidth) / 2, (screen.height() - kOuterHeight) / 2};
}

void MainWindow::closeEvent(QCloseEvent* event) {
  dataflow::CloseEventGate();
  event->accept();
}

}  // namespace orvanta::bench
