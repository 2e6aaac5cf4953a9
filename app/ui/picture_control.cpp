// SPDX-License-Identifier: MIT
#include "app/ui/picture_control.h"

#include <qdrawutil.h>
#include <QImage>
#include <QMetaObject>
#include <QPainter>

#include "app/ui/bitmap_image.h"
#include "app/ui/focus_frame.h"
#include "app/ui/system_color.h"

namespace orvanta::bench {
namespace {

// Paints a bitmap the control owns inside an edge whose width depends on the look. Input may
// replace that bitmap under the lock and then posts a repaint; the window thread later converts it
// to an image under the same lock and paints from that copy. The client area derived from the edge
// width bounds both the picture and the focus frame.
constexpr int kDialogFrame = 3;
constexpr int kSunkenEdge = 2;
constexpr int kStaticEdge = 1;

}  // namespace

PictureControl::PictureControl(QWidget* parent, const QRect& place, Look look) : QWidget(parent), look_(look) {
  setFocusPolicy(Qt::TabFocus);
  RepaintOnFocusChange(*this);
  // Tells Qt not to erase the background first, so paintEvent has to cover every pixel itself;
  // this is why PaintPicture fills whatever the picture leaves free.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(place);
}

// Unscaled gives 3 + 2 = 5 pixels on each side, so a control 100 wide has a client area 90 wide;
// Stretched gives 1 and leaves 98.
int PictureControl::EdgeWidth() const { return look_ == Look::Unscaled ? kDialogFrame + kSunkenEdge : kStaticEdge; }

QRect PictureControl::ClientArea() const {
  const int edge = EdgeWidth();
  return rect().adjusted(edge, edge, -edge, -edge);
}

void PictureControl::Input(int input, dataflow::Value& value, uint16_t) {
  if (input == takeCopy) {
    const Bitmap* source = value.ReadBitmap();
    if (source == nullptr) return;
    {
      std::lock_guard guard(lock_);
      // The value may carry this control's own bitmap, which Get yields; the copy is then skipped,
      // but the repaint still follows.
      if (source != &bitmap_) bitmap_ = *source;
    }
    RequestRepaint();
  } else if (input == repaint) {
    RequestRepaint();
  }
}

void PictureControl::Get(int getter, dataflow::Value& out, uint16_t) {
  out = getter == bitmap ? dataflow::Value(&bitmap_) : dataflow::Value();
}

void PictureControl::RequestRepaint() {
  // Posting is safe from any thread; the window thread paints later.
  QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void PictureControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colors = palette();
  if (look_ == Look::Unscaled) {
    qDrawWinPanel(&painter, rect(), colors, false);
    qDrawShadePanel(&painter, rect().adjusted(kDialogFrame, kDialogFrame, -kDialogFrame, -kDialogFrame), colors, true,
                    kSunkenEdge / 2);
  } else {
    qDrawShadePanel(&painter, rect(), colors, true, kStaticEdge);
  }

  const QRect client = ClientArea();
  painter.save();
  painter.setClipRect(client);
  PaintPicture(painter, client);
  painter.restore();
  // Along the inside of the edge, over the picture's outermost pixels.
  DrawFocusFrame(painter, *this, client);
}

void PictureControl::PaintPicture(QPainter& painter, const QRect& client) {
  QImage image;
  {
    // The lock is held only for the conversion, so no half-replaced bitmap is shown and a worker
    // never waits for the slower drawing below.
    std::lock_guard guard(lock_);
    image = ImageOf(bitmap_);
  }
  if (look_ == Look::Stretched) {
    // A bitmap without width or height converts to a null image, which has nothing to stretch.
    if (image.isNull()) {
      painter.fillRect(client, Qt::black);
    } else {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(client, image);
    }
    return;
  }
  const QColor background = SystemQColor(SystemColor::ButtonFace);
  if (image.isNull()) {
    painter.fillRect(client, background);
    return;
  }
  painter.drawImage(client.topLeft(), image);
  // The strip right of the picture, full height, and the one below it.
  // A picture larger than the client area leaves no strip (and is cut off).
  const int right = client.width() - image.width();
  // With a client area of 300 by 200 and a picture of 260 by 150, the right strip is 40 by 200 and
  // the lower one 260 by 50, so the corner is filled once.
  const int below = client.height() - image.height();
  if (right > 0)
    painter.fillRect(QRect(client.left() + image.width(), client.top(), right, client.height()), background);
  if (below > 0)
    painter.fillRect(QRect(client.left(), client.top() + image.height(), image.width(), below), background);
}

}  // namespace orvanta::bench
