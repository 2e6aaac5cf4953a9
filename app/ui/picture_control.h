// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <mutex>

#include <QPainter>
#include <QRect>
#include <QWidget>

#include "platform/bitmap.h"
#include "platform/dataflow.h"

namespace orvanta::bench {

// A child window that paints its own bitmap inside its edge: unscaled, with
// the background showing right of and below it, or stretched over the whole
// client area. An empty bitmap shows only the background.
//
// Its lock guards the bitmap against painting: whoever changes the bitmap on
// another thread holds it (the transition, while it draws a frame into the
// main picture; take copy, while it replaces the preview's bitmap).
class PictureControl : public QWidget, public dataflow::Element {
 public:
  enum InputNumber { takeCopy = 0, repaint = 1 };
  enum GetterNumber { bitmap = 0 };

  enum class Look {
    Unscaled,   // raised dialog frame around a sunken edge, button-face background
    Stretched,  // thin sunken edge, black background
  };

  PictureControl(QWidget* parent, const QRect& place, Look look);

  // take copy: copies an incoming bitmap and repaints; repaint: repaints.
  // Both may be called from the transition's worker and never wait for the
  // window thread.
  void Input(int input, dataflow::Value& data, uint16_t index) override;
  // Yields the control's own bitmap, the same object every time.
  void Get(int getter, dataflow::Value& out, uint16_t index) override;

  std::mutex& BitmapLock() { return lock_; }
  Bitmap& OwnBitmap() { return bitmap_; }
  // The client area inside the edge, in the control's coordinates.
  QRect ClientArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void RequestRepaint();
  int EdgeWidth() const;
  void PaintPicture(QPainter& painter, const QRect& client);

  Look look_;
  std::mutex lock_;
  Bitmap bitmap_;
};

}  // namespace orvanta::bench
