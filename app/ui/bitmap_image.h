// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>

#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace orvanta::bench {

// A copy of the bitmap as a Qt image (top row first), for painting.
QImage ImageOf(const Bitmap& bitmap);

// A colour 0x00BBGGRR; a non-zero top byte is ignored.
QColor QColorOf(Color color);
// The colour back as 0x00BBGGRR.
Color ColorOf(const QColor& color);

}  // namespace orvanta::bench
