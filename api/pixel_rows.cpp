#include "api/pixel_rows.h"

#include <cstring>
#include <optional>
#include <span>

namespace orvanta::api {
namespace {

uint8_t* ImageRow(const Image& image, int32_t y) {
  const auto row = static_cast<std::size_t>(image.Rows() == RowOrder::TopDown ? y : image.Height() - 1 - y);
  return static_cast<uint8_t*>(image.Pixels()) + row * image.Stride();
}

// How one row's pixels are converted: bytes per pixel on each side, whether
// red and blue trade places, whether a fourth byte with no source becomes
// 255 (into a fresh bitmap) or stays (in a caller's memory), and which plane
// is copied.
struct RowCopy {
  int from_bytes;
  int to_bytes;
  bool swap_red_blue;
  bool opaque_without_fourth;
  void (*copy)(const RowCopy&, const uint8_t*, uint8_t*, int32_t);
};

void CopyColour(const RowCopy& how, const uint8_t* from, uint8_t* to, int32_t count) {
  if (how.from_bytes == how.to_bytes && !how.swap_red_blue) {
    std::memcpy(to, from, static_cast<std::size_t>(count) * static_cast<std::size_t>(how.from_bytes));
    return;
  }
  const int blue = how.swap_red_blue ? 2 : 0;
  for (int32_t pixel = 0; pixel < count; ++pixel, from += how.from_bytes, to += how.to_bytes) {
    to[0] = from[blue];
    to[1] = from[1];
    to[2] = from[2 - blue];
    if (how.to_bytes == 4 && how.from_bytes == 4) {
      to[3] = from[3];
    } else if (how.to_bytes == 4 && how.opaque_without_fourth) {
      to[3] = 0xFF;
    }
  }
}

// Importing: the caller's fourth byte (or 255) into every byte of a pixel.
void SpreadAlpha(const RowCopy& how, const uint8_t* from, uint8_t* to, int32_t count) {
  for (int32_t pixel = 0; pixel < count; ++pixel, from += how.from_bytes, to += how.to_bytes) {
    std::memset(to, how.from_bytes == 4 ? from[3] : 0xFF, static_cast<std::size_t>(how.to_bytes));
  }
}

// Exporting: the first byte of a bitmap pixel into the caller's fourth byte,
// and copying fourth bytes between two callers' images.
void GatherAlpha(const RowCopy& how, const uint8_t* from, uint8_t* to, int32_t count) {
  for (int32_t pixel = 0; pixel < count; ++pixel, from += how.from_bytes, to += how.to_bytes) to[3] = from[0];
}

void CopyFourth(const RowCopy& how, const uint8_t* from, uint8_t* to, int32_t count) {
  for (int32_t pixel = 0; pixel < count; ++pixel, from += how.from_bytes, to += how.to_bytes) {
    to[3] = how.from_bytes == 4 ? from[3] : 0xFF;
  }
}

}  // namespace

void ImportPlane(const Image& image, Plane plane, Bitmap& bitmap) {
  const RowCopy how{image.BytesPerPixel(), bitmap.BytesPerPixel(), image.RedFirst(), true,
                    plane == Plane::Colour ? &CopyColour : &SpreadAlpha};
  for (int32_t y = 0; y < image.Height(); ++y) how.copy(how, ImageRow(image, y), bitmap.Row(y), image.Width());
}

void ExportPlane(const Bitmap& bitmap, Plane plane, const Image& image) {
  if (plane == Plane::Alpha && image.BytesPerPixel() != 4) return;
  const RowCopy how{bitmap.BytesPerPixel(), image.BytesPerPixel(), image.RedFirst(), false,
                    plane == Plane::Colour ? &CopyColour : &GatherAlpha};
  for (int32_t y = 0; y < image.Height(); ++y) how.copy(how, bitmap.Row(y), ImageRow(image, y), image.Width());
}

void CopyFourthBytes(const Image& from, const Image& to) {
  if (to.BytesPerPixel() != 4) return;
  const RowCopy how{from.BytesPerPixel(), 4, false, true, &CopyFourth};
  for (int32_t y = 0; y < to.Height(); ++y) how.copy(how, ImageRow(from, y), ImageRow(to, y), to.Width());
}

bool DirectlyUsable(const Image& image, PixelFormat format) {
  const PixelLayout matching = format == PixelFormat::Bits32 ? PixelLayout::Bgra32 : PixelLayout::Bgr24;
  if (image.Rows() != RowOrder::BottomUp || image.Layout() != matching) return false;
  return Bitmap::Borrow(std::span(static_cast<uint8_t*>(image.Pixels()), image.SizeBytes()), image.Width(),
                        image.Height(), format, image.Stride())
      .has_value();
}

Bitmap BorrowImage(const Image& image, PixelFormat format) {
  return std::move(*Bitmap::Borrow(std::span(static_cast<uint8_t*>(image.Pixels()), image.SizeBytes()),
                                   image.Width(), image.Height(), format, image.Stride()));
}

}  // namespace orvanta::api
