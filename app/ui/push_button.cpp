// SPDX-License-Identifier: MIT
#include "app/ui/push_button.h"

namespace orvanta::bench {

PushButton::PushButton(QWidget* parent, const QRect& place, const QString& caption) : QPushButton(caption, parent) {
  setGeometry(place);
  setFocusPolicy(Qt::ClickFocus);
  // Keeps Enter from pressing it in a dialog.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { click.Fire(); });
}

// Qt presses a focused button on Space by itself, on Return only when the
// button is a dialog's default one.
void PushButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    QPushButton::click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace orvanta::bench
