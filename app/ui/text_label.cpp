// SPDX-License-Identifier: MIT
#include "app/ui/text_label.h"

#include <QFontMetrics>
#include <QPainter>

#include "app/ui/focus_frame.h"

namespace orvanta::bench {

// Both the constructor and the setText input pass their text to Show, which stores it and resizes
// a self-sizing label. The constructor sets the geometry first, so for such a label place decides
// just the position.
TextLabel::TextLabel(QWidget* parent, const QRect& place, const QString& text, Sizing sizing, TabStop tab_stop)
    : QLabel(parent), sizing_(sizing) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(tab_stop == TabStop::Yes ? Qt::TabFocus : Qt::NoFocus);
  setGeometry(place);
  RepaintOnFocusChange(*this);
  Show(text);
}

void TextLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  // Drawn after QLabel has painted, so the focus frame lies over the text.
  QPainter painter(this);
  DrawFocusFrame(painter, *this, rect());
}

void TextLabel::Input(int input, dataflow::Value& value, uint16_t) {
  if (input == setText) Show(QString::fromStdString(value.ReadText()));
}

void TextLabel::Show(const QString& text) {
  QLabel::setText(text);
  if (sizing_ == Sizing::ToText) {
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text), metrics.height());
  }
}

}  // namespace orvanta::bench
