// SPDX-License-Identifier: MIT
#include "app/ui/edit_box.h"

#include <algorithm>

namespace orvanta::bench {

// Shows the text that arrives at setText and passes each change on. Qt emits textChanged only when
// the text differs, so setting the same text again fires nothing.
EditBox::EditBox(QWidget* parent, const QRect& place, const QString& text) : QLineEdit(text, parent) {
  setGeometry(place);
  setReadOnly(true);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setFocusPolicy(Qt::ClickFocus);
  // Connected after the initial text, which therefore fires nothing.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& now) { changed.Fire(now.toStdString()); });
}

void EditBox::Input(int input, dataflow::Value& value, uint16_t) {
  if (input != setText) return;
  const int caret = cursorPosition();
  QLineEdit::setText(QString::fromStdString(value.ReadText()));
  // Setting the text moves the caret to the end, so the old position is put back, limited to the
  // new length: 8 becomes 5 in a five-character text.
  setCursorPosition(std::min(caret, static_cast<int>(text().size())));
}

}  // namespace orvanta::bench
