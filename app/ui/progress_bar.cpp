// SPDX-License-Identifier: MIT
#include "app/ui/progress_bar.h"

#include <algorithm>

#include <QImage>
#include <QLinearGradient>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>

#include "app/ui/focus_frame.h"
#include "app/ui/system_color.h"

namespace orvanta::bench {
namespace {

// Vertical marks at the segment borders between x = 1 and x = last.
void DrawSegmentMarks(QPainter& painter, int width, int height, int last, const QColor& color) {
  const int segments = ProgressBar::SegmentCount(width);
  if (segments <= 0) return;
  painter.setPen(color);
  for (int segment = 1; segment < segments; ++segment) {
    // Multiplying before dividing spreads the leftover columns over the segments: a width of 170
    // has 10 segments over 167 columns, with marks at 17, 34, 51 and so on.
    const int x = 1 + segment * (width - 3) / segments;
    if (x <= last) painter.drawLine(x, 2, x, height - 3);
  }
}

}  // namespace

ProgressBar::ProgressBar(QWidget* parent, const QRect& place) : QWidget(parent) {
  setFocusPolicy(Qt::TabFocus);
  RepaintOnFocusChange(*this);
  // The height in place is ignored; the bar is 19 pixels high whatever the caller passes.
  setGeometry(place.x(), place.y(), place.width(), kHeight);
}

int ProgressBar::FillEnd(int width, int32_t position) {
  // For a width of 163, position 50 gives 80 and 250 gives 160; a negative position gives 0, which
  // paints no fill.
  return (width - 3) * std::clamp(position, int32_t{0}, int32_t{100}) / 100;
}

void ProgressBar::Input(int input, dataflow::Value& value, uint16_t) {
  if (input != setPosition) return;
  position_ = value.ReadInteger();
  // QWidget::update belongs to the window thread, so the call is queued there. The store comes
  // first, so the repaint reads this value or a later one.
  QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void ProgressBar::paintEvent(QPaintEvent*) {
  const int w = width();
  const int h = height();
  QImage buffer(w, h, QImage::Format_RGB32);
  buffer.fill(SystemQColor(SystemColor::ButtonFace));
  {
    QPainter painter(&buffer);
    painter.setRenderHint(QPainter::Antialiasing, false);

    QLinearGradient trough(0, 0, 0, h);
    trough.setColorAt(0.0, QColor(252, 252, 252));
    trough.setColorAt(1.0, QColor(230, 230, 230));
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 2, 2);
    painter.fillPath(frame, trough);
    DrawSegmentMarks(painter, w, h, w, QColor(214, 214, 214));

    // Reads the position once, so the fill and its marks agree even if Input stores a new value
    // during painting.
    const int last = FillEnd(w, position_);
    if (last >= 1) {
      QLinearGradient fill(0, 1, 0, h - 1);
      fill.setColorAt(0.0, QColor(255, 214, 150));
      fill.setColorAt(0.5, QColor(255, 160, 40));
      fill.setColorAt(1.0, QColor(230, 110, 0));
      painter.fillRect(QRect(1, 1, last, h - 2), fill);
      // The fill has covered the grey marks up to last, so they are drawn again there in light
      // orange.
      DrawSegmentMarks(painter, w, h, last, QColor(255, 200, 120));
    }
    painter.setPen(QColor(160, 160, 160));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 2, 2);
    DrawFocusFrame(painter, *this, QRect(2, 2, w - 4, h - 4));
  }
  // The inner scope has ended the painter on buffer before the image is copied.
  QPainter(this).drawImage(0, 0, buffer);
}

}  // namespace orvanta::bench
