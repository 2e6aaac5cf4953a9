// SPDX-License-Identifier: MIT
#pragma once

#include <QPainter>
#include <QRect>
#include <QWidget>

namespace orvanta::bench {

// The controls the Tab key visits paint themselves, so they show the
// keyboard focus themselves too, with the frame the style draws around a
// focused button.

// Draws that frame along the inside of `rect` when `widget` has the focus.
void DrawFocusFrame(QPainter& painter, const QWidget& widget, const QRect& rect);

// Repaints the widget whenever it gains or loses the focus, which a widget
// that paints itself is not told to do.
void RepaintOnFocusChange(QWidget& widget);

}  // namespace orvanta::bench
