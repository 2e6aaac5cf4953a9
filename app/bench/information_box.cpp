// SPDX-License-Identifier: MIT
#include "app/bench/information_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace orvanta::bench {
namespace {

constexpr int kTitlePixelSize = 15;
constexpr int kTitleBarControls = 4;  // the icon, minimise, maximise, close
constexpr int kTitleBarControlWidth = 32;

}  // namespace

int WidthForTitle(const QString& title) {
  QFont font = QApplication::font();
  font.setPixelSize(kTitlePixelSize);
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarControls * kTitleBarControlWidth;
}

void ShowInformationBox() {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vexa Info"), QStringLiteral("Сделано в Vexa."), QMessageBox::Ok);
  // The box sizes itself to its text and button, which leaves a window
  // manager no room for the title; a spacer across the whole grid makes
  // the layout, and so the box, at least as wide as the title needs.
  auto* grid = static_cast<QGridLayout*>(box.layout());
  const QMargins margins = grid->contentsMargins();
  const int spacer = WidthForTitle(box.windowTitle()) - margins.left() - margins.right();
  grid->addItem(new QSpacerItem(spacer, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
  box.exec();
}

}  // namespace orvanta::bench
