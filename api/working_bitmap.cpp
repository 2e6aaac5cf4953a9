// SPDX-License-Identifier: MIT
#include "api/working_bitmap.h"

#include "api/pixel_rows.h"

namespace orvanta::api {
namespace {

Bitmap MakeBitmap(const Image& image, PixelFormat format, bool& copied) {
  if (std::optional<Bitmap> borrowed = BorrowIfUsable(image, format)) return std::move(*borrowed);
  copied = true;
  Bitmap copy(image.Width(), image.Height(), format);
  ImportPlane(image, Plane::Colour, copy);
  return copy;
}

}  // namespace

WorkingBitmap::WorkingBitmap(const Image& image, PixelFormat format)
    : image_(image), bitmap_(MakeBitmap(image, format, copied_)) {}

void WorkingBitmap::CopyIn() {
  if (copied_) ImportPlane(image_, Plane::Colour, bitmap_);
}

void WorkingBitmap::CopyOut() {
  if (copied_) ExportPlane(bitmap_, Plane::Colour, image_);
}

}  // namespace orvanta::api
