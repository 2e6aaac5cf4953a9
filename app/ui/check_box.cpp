// SPDX-License-Identifier: MIT
#include "app/ui/check_box.h"

namespace orvanta::bench {

// Turns user clicks into dataflow events. Qt's clicked signal is not emitted by setChecked, so
// ticking the box from code fires nothing; Get reads the box's live state.
CheckBox::CheckBox(QWidget* parent, const QRect& place, const QString& caption) : QCheckBox(caption, parent) {
  setGeometry(place);
  setFocusPolicy(Qt::ClickFocus);
  connect(this, &QCheckBox::clicked, this, [this](bool ticked) { clicked.Fire(int32_t{ticked ? 1 : 0}); });
}

void CheckBox::Get(int getter, dataflow::Value& out, uint16_t) {
  out = getter == state ? dataflow::Value(int32_t{isChecked() ? 1 : 0}) : dataflow::Value();
}

}  // namespace orvanta::bench
