// SPDX-License-Identifier: MIT
#include "app/ui/focus_frame.h"

#include <QEvent>
#include <QObject>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace orvanta::bench {
namespace {

// Lets self-painting widgets show the keyboard focus. An event filter, owned by the widget it
// watches and deleted with it, requests an update when the focus comes or goes; the widget's own
// painting then calls DrawFocusFrame.
class FocusRepaint : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) static_cast<QWidget*>(watched)->update();
    // The focus event must still reach the widget; returning true would swallow it.
    return false;
  }
};

}  // namespace

void DrawFocusFrame(QPainter& painter, const QWidget& widget, const QRect& rect) {
  if (!widget.hasFocus()) return;
  QStyleOptionFocusRect option;
  option.initFrom(&widget);
  option.rect = rect;
  option.backgroundColor = widget.palette().color(widget.backgroundRole());
  painter.save();
  // Lifts a clip the caller may have set, for this frame only; restore brings it back.
  painter.setClipping(false);
  widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
  painter.restore();
}

void RepaintOnFocusChange(QWidget& widget) { widget.installEventFilter(new FocusRepaint(&widget)); }

}  // namespace orvanta::bench
