// SPDX-License-Identifier: MIT
#include "app/ui/up_down.h"

#include <QKeyEvent>

namespace orvanta::bench {
namespace {

void SetUpAsArrow(QToolButton& arrow, Qt::ArrowType type) {
  arrow.setArrowType(type);
  arrow.setAutoRepeat(true);
  arrow.setFocusPolicy(Qt::NoFocus);
}

}  // namespace

UpDown::UpDown(QWidget* parent, const QRect& place, Range range, int32_t start)
    : QWidget(parent), range_(range), position_(start), up_(this), down_(this) {
  SetUpAsArrow(up_, Qt::UpArrow);
  SetUpAsArrow(down_, Qt::DownArrow);
  setFocusPolicy(Qt::ClickFocus);
  // A held arrow repeats pressed, so each press moves at once on the way
  // down, then at every repeat. The arrows take no focus of their own: a
  // press focuses the control.
  connect(&up_, &QToolButton::pressed, this, [this] { Press(1); });
  connect(&down_, &QToolButton::pressed, this, [this] { Press(-1); });
  setGeometry(place);
}

void UpDown::Press(int32_t by) {
  setFocus(Qt::MouseFocusReason);
  Move(by);
}

void UpDown::Move(int32_t by) {
  // The range is small and set in code, so the sum cannot overflow.
  const int32_t moved = position_ + by;
  if (moved < range_.minimum || moved > range_.maximum) return;
  position_ = moved;
  position.Fire(position_);
}

void UpDown::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) {
    Move(1);
  } else if (event->key() == Qt::Key_Down) {
    Move(-1);
  } else {
    QWidget::keyPressEvent(event);
  }
}

void UpDown::resizeEvent(QResizeEvent*) {
  const int upper = height() / 2;
  up_.setGeometry(0, 0, width(), upper);
  down_.setGeometry(0, upper, width(), height() - upper);
}

}  // namespace orvanta::bench
