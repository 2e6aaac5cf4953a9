// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "orvanta/image.hpp"
#include "platform/bitmap.h"
#include "platform/raster_context.h"

namespace orvanta::api {

// The bitmap an effect works on for a caller's image. When the image is laid
// out as the effect's bitmaps can be (the effect's pixel format, no gaps at
// 32 bits, whole rows of stride, either row order, the channel order asked
// for if any), it is the image's memory itself; otherwise a private copy in
// that format and channel order (blue first unless asked), made once, which
// CopyOut writes back into the image.
class WorkingBitmap {
 public:
  // May throw std::bad_alloc while making a copy.
  WorkingBitmap(const RasterContext& context, const Image& image, PixelFormat format,
                std::optional<ChannelOrder> channels = std::nullopt);

  Bitmap& Get() { return bitmap_; }
  bool Copied() const { return copied_; }
  // Reads the image's memory into a private copy again, so that changes the
  // caller made since are seen; nothing to do when the effect reads that
  // memory directly.
  void CopyIn(const RasterContext& context);
  // Writes a private copy back into the image's memory; nothing to do when
  // the effect works on that memory directly.
  void CopyOut(const RasterContext& context);

 private:
  Image image_;
  bool copied_ = false;  // set while bitmap_ is made, so declared before it
  Bitmap bitmap_;
};

}  // namespace orvanta::api
