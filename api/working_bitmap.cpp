#include "api/working_bitmap.h"

#include <cstring>
#include <optional>
#include <span>

namespace orvanta::api {
namespace {

uint8_t* ImageRow(const Image& image, int32_t y) {
  const auto row = static_cast<std::size_t>(image.Rows() == RowOrder::TopDown ? y : image.Height() - 1 - y);
  return static_cast<uint8_t*>(image.Pixels()) + row * image.Stride();
}

// Copies count pixels of kFrom bytes into pixels of kTo bytes: blue, green
// and red always, the fourth byte only from 32 to 32 bits. A fourth byte
// with no source is left as it was.
template <int kFrom, int kTo>
void CopyPixels(const uint8_t* from, uint8_t* to, int32_t count) {
  if constexpr (kFrom == kTo) {
    std::memcpy(to, from, static_cast<std::size_t>(count) * kFrom);
  } else {
    for (int32_t pixel = 0; pixel < count; ++pixel, from += kFrom, to += kTo) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
}

using PixelCopy = void (*)(const uint8_t*, uint8_t*, int32_t);

PixelCopy ChooseCopy(int from_bytes, int to_bytes) {
  if (from_bytes == 3) return to_bytes == 3 ? &CopyPixels<3, 3> : &CopyPixels<3, 4>;
  return to_bytes == 3 ? &CopyPixels<4, 3> : &CopyPixels<4, 4>;
}

bool DirectlyUsable(const Image& image, PixelFormat format) {
  const PixelLayout matching = format == PixelFormat::Bits32 ? PixelLayout::Bgra32 : PixelLayout::Bgr24;
  return image.Rows() == RowOrder::BottomUp && image.Layout() == matching;
}

Bitmap MakeBitmap(const Image& image, PixelFormat format, bool& copied) {
  if (DirectlyUsable(image, format)) {
    std::optional<Bitmap> borrowed = Bitmap::Borrow(
        std::span(static_cast<uint8_t*>(image.Pixels()), image.SizeBytes()), image.Width(), image.Height(), format,
        image.Stride());
    if (borrowed) return std::move(*borrowed);
  }
  copied = true;
  Bitmap copy(image.Width(), image.Height(), format);
  const PixelCopy copy_row = ChooseCopy(image.BytesPerPixel(), copy.BytesPerPixel());
  for (int32_t y = 0; y < image.Height(); ++y) copy_row(ImageRow(image, y), copy.Row(y), image.Width());
  return copy;
}

}  // namespace

WorkingBitmap::WorkingBitmap(const Image& image, PixelFormat format)
    : image_(image), bitmap_(MakeBitmap(image, format, copied_)) {}

void WorkingBitmap::CopyOut() {
  if (!copied_) return;
  const PixelCopy copy_row = ChooseCopy(bitmap_.BytesPerPixel(), image_.BytesPerPixel());
  for (int32_t y = 0; y < image_.Height(); ++y) copy_row(bitmap_.Row(y), ImageRow(image_, y), image_.Width());
}

}  // namespace orvanta::api
