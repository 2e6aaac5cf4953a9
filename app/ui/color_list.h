// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <QComboBox>
#include <QRect>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A drop-down list of the background colours, each row drawn with a swatch
// and its name. Choosing a row, with the mouse or the keys, fires selection
// with the row's colour value. The rows and their colours are fixed when the
// list is built. Open, the list hangs below the field, or above it when the
// screen has no room below, and shows a few rows with a scroll bar; it is
// as wide as the field, or wider where the longest name needs it.
class ColorList : public QComboBox, public dataflow::Element {
 public:
  static constexpr int kRowHeight = 20;
  static constexpr int kVisibleRows = 8;

  ColorList(QWidget* parent, const QRect& place);

  uint32_t ColorAt(int row) const;
  // The width the open list needs to show every name whole.
  int OpenListWidth() const;
  void showPopup() override;

  dataflow::Event selection;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Draws one row into rect: the swatch from x = 6 to 30 (one further right in
// the closed field) and the name from the width of "W" plus 24 (two further
// left in the closed field).
enum class RowPlace { OpenList, ClosedField };
void DrawColorRow(QPainter& painter, const QRect& rect, const QString& name, uint32_t color, bool selected,
                  RowPlace place, const QFont& font);

}  // namespace orvanta::bench
