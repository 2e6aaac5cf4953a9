#include "api/working_bitmap.h"

#include "api/pixel_rows.h"

namespace orvanta::api {
namespace {

Bitmap MakeBitmap(const RasterContext& context, const Image& image, PixelFormat format, bool& copied) {
  if (std::optional<Bitmap> borrowed = BorrowIfUsable(image, format)) return std::move(*borrowed);
  copied = true;
  Bitmap copy(image.Width(), image.Height(), format);
  ImportPlane(context, image, Plane::Colour, copy);
  return copy;
}

}  // namespace

WorkingBitmap::WorkingBitmap(const RasterContext& context, const Image& image, PixelFormat format)
    : image_(image), bitmap_(MakeBitmap(context, image, format, copied_)) {}

void WorkingBitmap::CopyIn(const RasterContext& context) {
  if (copied_) ImportPlane(context, image_, Plane::Colour, bitmap_);
}

void WorkingBitmap::CopyOut(const RasterContext& context) {
  if (copied_) ExportPlane(context, bitmap_, Plane::Colour, image_);
}

}  // namespace orvanta::api
