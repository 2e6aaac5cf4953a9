// SPDX-License-Identifier: MIT
#include "tools/fit.h"

#include <algorithm>

#include "tools/resample.h"

namespace orvanta::cli {

// Picks one scale for both axes and hands Resample a centred crop; a picture already the right
// size is only converted to 24-bit, with no resampling.
Bitmap FitToCover(const Bitmap& picture, int32_t width, int32_t height) {
  if (picture.Width() == width && picture.Height() == height) {
    Bitmap copy = picture;
    copy.SetFormat(PixelFormat::Bits24);
    return copy;
  }
  if (picture.Width() <= 0 || picture.Height() <= 0 || width <= 0 || height <= 0) {
    return Bitmap(width, height, PixelFormat::Bits24);
  }
  // Source pixels per result pixel: the smaller ratio covers both sides.
  const double step =
      std::min(static_cast<double>(picture.Width()) / width, static_cast<double>(picture.Height()) / height);
  // For 4000 x 3000 into 1920 x 1080, step is 2.083, crop_x 0 and crop_y 375.
  const double crop_x = (picture.Width() - width * step) / 2;
  const double crop_y = (picture.Height() - height * step) / 2;
  return Resample(picture, crop_x, crop_y, step, width, height);
}

}  // namespace orvanta::cli
