// SPDX-License-Identifier: MIT
#include "api/pixel_rows.h"

#include <cstring>
#include <span>

#include "platform/row_split.h"
#include "platform/vector_intrinsics.h"

namespace orvanta::api {
namespace {

uint8_t* ImageRow(const Image& image, int32_t y) {
  const auto row = static_cast<std::size_t>(image.Rows() == RowOrder::TopDown ? y : image.Height() - 1 - y);
  return static_cast<uint8_t*>(image.Pixels()) + row * image.Stride();
}

// Whether red and blue trade places between the image and the bitmap.
bool ChannelsDiffer(const Image& image, const Bitmap& bitmap) {
  return image.RedFirst() != (bitmap.Channels() == ChannelOrder::RedFirst);
}

// What happens to the fourth byte of a 32-bit target whose source has none:
// a fresh bitmap makes it opaque, a caller's memory keeps its own.
enum class MissingFourth { Opaque, Kept };

uint32_t Load32(const uint8_t* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}

void Store32(uint8_t* bytes, uint32_t word) { std::memcpy(bytes, &word, 4); }

// A little-endian pixel word with its first and third bytes traded.
uint32_t SwapRedBlue(uint32_t pixel) { return (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16; }

#if defined(ORVANTA_SSE_PATHS)
// The byte shuffles are SSSE3's, one swizzle each on WebAssembly; elsewhere
// the word loops serve.

// Four pixels at a time with one byte shuffle: 16 bytes of 32-bit pixels
// into 12 of 24-bit ones (written as 16, the last 4 overwritten by the next
// group, so the loop stops while 16 bytes of room are left).
template <bool kSwap>
ORVANTA_TARGET_SSSE3 int32_t PackFoursShuffled(const uint8_t* from, uint8_t* to, int32_t count) {
  const __m128i order = kSwap ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                              : _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int32_t done = 0;
  for (; done + 6 <= count; done += 4, from += 16, to += 12) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(pixels, order));
  }
  return done;
}

// 12 bytes of 24-bit pixels into 16 of 32-bit ones, the fourth bytes from
// `fourth` (their other bytes ignored). Reads 16 bytes, so the loop stops
// while 16 bytes of source are left.
template <bool kSwap>
ORVANTA_TARGET_SSSE3 int32_t UnpackFoursShuffled(const uint8_t* from, uint8_t* to, int32_t count, const uint8_t* fourth,
                                                 bool fourth_varies) {
  const __m128i order = kSwap ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                              : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i fourth_mask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i opaque = fourth_mask;
  int32_t done = 0;
  for (; done + 6 <= count; done += 4, from += 12, to += 16) {
    const __m128i colour = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), order);
    const __m128i alpha =
        fourth_varies ? _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(fourth + 4 * done)), fourth_mask)
                      : opaque;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(colour, alpha));
  }
  return done;
}

// Red and blue traded within pixels of one size: five 24-bit pixels (15
// bytes, written as 16) or four 32-bit ones a shuffle.
template <int kBytes>
ORVANTA_TARGET_SSSE3 int32_t SwapShuffled(const uint8_t* from, uint8_t* to, int32_t count) {
  const __m128i order = kBytes == 3 ? _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15)
                                    : _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  constexpr int32_t kGroup = kBytes == 3 ? 5 : 4;
  constexpr int32_t kSlack = kBytes == 3 ? 1 : 0;  // pixels of room the 16-byte access needs beyond the group
  int32_t done = 0;
  for (; done + kGroup + kSlack <= count; done += kGroup, from += kGroup * kBytes, to += kGroup * kBytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), order));
  }
  return done;
}
#endif

// Four 32-bit pixels into three words of 24-bit ones, and back: whole words
// instead of single bytes, several times faster than a byte loop.
template <bool kSwap>
int32_t PackFours(const uint8_t* from, uint8_t* to, int32_t count) {
#if defined(ORVANTA_SSE_PATHS)
  if (HasSsse3()) return PackFoursShuffled<kSwap>(from, to, count);
#endif
  int32_t done = 0;
  for (; done + 4 <= count; done += 4, from += 16, to += 12) {
    uint32_t p[4];
    for (int i = 0; i < 4; ++i) p[i] = kSwap ? SwapRedBlue(Load32(from + 4 * i)) : Load32(from + 4 * i);
    Store32(to, (p[0] & 0xFFFFFFu) | p[1] << 24);
    Store32(to + 4, (p[1] >> 8 & 0xFFFFu) | p[2] << 16);
    Store32(to + 8, (p[2] >> 16 & 0xFFu) | p[3] << 8);
  }
  return done;
}

template <bool kSwap>
int32_t UnpackFours(const uint8_t* from, uint8_t* to, int32_t count, const uint32_t* fourth_bytes) {
  int32_t done = 0;
  for (; done + 4 <= count; done += 4, from += 12, to += 16) {
    const uint32_t w0 = Load32(from), w1 = Load32(from + 4), w2 = Load32(from + 8);
    const uint32_t p[4] = {w0 & 0xFFFFFFu, (w0 >> 24 | w1 << 8) & 0xFFFFFFu, (w1 >> 16 | w2 << 16) & 0xFFFFFFu,
                           w2 >> 8};
    for (int i = 0; i < 4; ++i) {
      const uint32_t colour = kSwap ? SwapRedBlue(p[i]) : p[i];
      Store32(to + 4 * i, colour | fourth_bytes[i]);
    }
  }
  return done;
}

// The row kernels, one instantiation per combination of pixel sizes and
// channel order, so that the loops carry no decisions.
template <int kFrom, int kTo, bool kSwap, MissingFourth kMissing>
void CopyColour(const uint8_t* from, uint8_t* to, int32_t count) {
  if constexpr (kFrom == kTo && !kSwap) {
    std::memcpy(to, from, static_cast<std::size_t>(count) * kFrom);
  } else {
    int32_t done = 0;
    if constexpr (kFrom == 4 && kTo == 3) done = PackFours<kSwap>(from, to, count);
#if defined(ORVANTA_SSE_PATHS)
    if constexpr (kFrom == kTo && kSwap) {
      if (HasSsse3()) done = SwapShuffled<kFrom>(from, to, count);
    }
#endif
    if constexpr (kFrom == 3 && kTo == 4 && kMissing == MissingFourth::Opaque) {
#if defined(ORVANTA_SSE_PATHS)
      if (HasSsse3()) done = UnpackFoursShuffled<kSwap>(from, to, count, nullptr, false);
#endif
      constexpr uint32_t kOpaque[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
      done += UnpackFours<kSwap>(from + 3 * done, to + 4 * done, count - done, kOpaque);
    }
    from += static_cast<std::ptrdiff_t>(done) * kFrom;
    to += static_cast<std::ptrdiff_t>(done) * kTo;
    constexpr int kBlue = kSwap ? 2 : 0;
    for (int32_t pixel = done; pixel < count; ++pixel, from += kFrom, to += kTo) {
      to[0] = from[kBlue];
      to[1] = from[1];
      to[2] = from[2 - kBlue];
      if constexpr (kTo == 4 && kFrom == 4) {
        to[3] = from[3];
      } else if constexpr (kTo == 4 && kMissing == MissingFourth::Opaque) {
        to[3] = 0xFF;
      }
    }
  }
}

// Importing alpha: the caller's fourth byte (or 255) into every byte.
template <int kFrom, int kTo>
void SpreadAlpha(const uint8_t* from, uint8_t* to, int32_t count) {
  for (int32_t pixel = 0; pixel < count; ++pixel, from += kFrom, to += kTo) {
    const uint8_t alpha = kFrom == 4 ? from[3] : 0xFF;
    for (int byte = 0; byte < kTo; ++byte) to[byte] = alpha;
  }
}

// Exporting alpha: a bitmap pixel's first byte into the caller's fourth.
template <int kFrom>
void GatherAlpha(const uint8_t* from, uint8_t* to, int32_t count) {
  for (int32_t pixel = 0; pixel < count; ++pixel, from += kFrom, to += 4) to[3] = from[0];
}

// Exporting 24-bit colour into 32-bit memory with the fourth bytes of a
// third image (4 bytes a pixel, or none: 255).
template <bool kSwap, bool kFourthSource>
void ColourWithFourth(const uint8_t* from, const uint8_t* fourth, uint8_t* to, int32_t count) {
  int32_t done = 0;
#if defined(ORVANTA_SSE_PATHS)
  if (HasSsse3()) done = UnpackFoursShuffled<kSwap>(from, to, count, fourth, kFourthSource);
#endif
  for (; done + 4 <= count; done += 4) {
    uint32_t fourth_bytes[4];
    for (int i = 0; i < 4; ++i)
      fourth_bytes[i] = kFourthSource ? Load32(fourth + 4 * (done + i)) & 0xFF000000u : 0xFF000000u;
    UnpackFours<kSwap>(from + 3 * done, to + 4 * done, 4, fourth_bytes);
  }
  constexpr int kBlue = kSwap ? 2 : 0;
  for (; done < count; ++done) {
    to[4 * done] = from[3 * done + kBlue];
    to[4 * done + 1] = from[3 * done + 1];
    to[4 * done + 2] = from[3 * done + 2 - kBlue];
    to[4 * done + 3] = kFourthSource ? fourth[4 * done + 3] : 0xFF;
  }
}

using RowKernel = void (*)(const uint8_t*, uint8_t*, int32_t);

template <MissingFourth kMissing>
RowKernel ColourKernel(int from_bytes, int to_bytes, bool swap) {
  constexpr RowKernel kernels[2][2][2] = {
      {{&CopyColour<3, 3, false, kMissing>, &CopyColour<3, 3, true, kMissing>},
       {&CopyColour<3, 4, false, kMissing>, &CopyColour<3, 4, true, kMissing>}},
      {{&CopyColour<4, 3, false, kMissing>, &CopyColour<4, 3, true, kMissing>},
       {&CopyColour<4, 4, false, kMissing>, &CopyColour<4, 4, true, kMissing>}},
  };
  return kernels[from_bytes == 4][to_bytes == 4][swap];
}

// Runs a kernel over every row, split among the context's row threads.
template <typename FromRow, typename ToRow>
void EachRow(const RasterContext& context, int32_t width, int32_t height, RowKernel kernel, const FromRow& from_row,
             const ToRow& to_row) {
  SplitRows(context.Threads(), height, width, [&](int32_t first, int32_t end) {
    for (int32_t y = first; y < end; ++y) kernel(from_row(y), to_row(y), width);
  });
}

}  // namespace

void ImportPlane(const RasterContext& context, const Image& image, Plane plane, Bitmap& bitmap) {
  const bool four = image.BytesPerPixel() == 4, to_four = bitmap.BytesPerPixel() == 4;
  const RowKernel kernel = plane == Plane::Colour
                               ? ColourKernel<MissingFourth::Opaque>(image.BytesPerPixel(), bitmap.BytesPerPixel(),
                                                                     ChannelsDiffer(image, bitmap))
                               : (four ? (to_four ? &SpreadAlpha<4, 4> : &SpreadAlpha<4, 3>)
                                       : (to_four ? &SpreadAlpha<3, 4> : &SpreadAlpha<3, 3>));
  EachRow(
      context, image.Width(), image.Height(), kernel, [&](int32_t y) { return ImageRow(image, y); },
      [&](int32_t y) { return bitmap.Row(y); });
}

void ExportPlane(const RasterContext& context, const Bitmap& bitmap, Plane plane, const Image& image) {
  if (plane == Plane::Alpha && image.BytesPerPixel() != 4) return;
  const RowKernel kernel = plane == Plane::Colour
                               ? ColourKernel<MissingFourth::Kept>(bitmap.BytesPerPixel(), image.BytesPerPixel(),
                                                                   ChannelsDiffer(image, bitmap))
                               : (bitmap.BytesPerPixel() == 4 ? &GatherAlpha<4> : &GatherAlpha<3>);
  EachRow(
      context, image.Width(), image.Height(), kernel, [&](int32_t y) { return bitmap.Row(y); },
      [&](int32_t y) { return ImageRow(image, y); });
}

void ExportColourWithFourth(const RasterContext& context, const Bitmap& bitmap, const Image& fourth_source,
                            const Image& image) {
  using Kernel = void (*)(const uint8_t*, const uint8_t*, uint8_t*, int32_t);
  const bool has_fourth = fourth_source.BytesPerPixel() == 4;
  const Kernel kernel = ChannelsDiffer(image, bitmap)
                            ? (has_fourth ? &ColourWithFourth<true, true> : &ColourWithFourth<true, false>)
                            : (has_fourth ? &ColourWithFourth<false, true> : &ColourWithFourth<false, false>);
  SplitRows(context.Threads(), image.Height(), image.Width(), [&](int32_t first, int32_t end) {
    for (int32_t y = first; y < end; ++y) {
      kernel(bitmap.Row(y), ImageRow(fourth_source, y), ImageRow(image, y), image.Width());
    }
  });
}

std::optional<Bitmap> BorrowIfUsable(const Image& image, PixelFormat format) {
  if (image.BytesPerPixel() != (format == PixelFormat::Bits32 ? 4 : 3)) return std::nullopt;
  return Bitmap::Borrow(std::span(static_cast<uint8_t*>(image.Pixels()), image.SizeBytes()), image.Width(),
                        image.Height(), format, image.Stride(),
                        image.Rows() == RowOrder::TopDown ? MemoryRows::TopDown : MemoryRows::BottomUp,
                        image.RedFirst() ? ChannelOrder::RedFirst : ChannelOrder::BlueFirst);
}

}  // namespace orvanta::api
