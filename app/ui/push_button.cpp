// SPDX-License-Identifier: MIT
#include "app/ui/push_button.h"

namespace orvanta::bench {

PushButton::PushButton(QWidget* parent, const QRect& place, const QString& caption) : QPushButton(caption, parent) {
  setGeometry(place);
  setFocusPolicy(Qt::ClickFocus);
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { click.Fire(); });
}

}  // namespace orvanta::bench
