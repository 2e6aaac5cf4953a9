// SPDX-License-Identifier: MIT
#include "api/pixel_rows.h"

#include <array>
#include <cstring>
#include <span>
#include <utility>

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

// One channel of one pixel, read at the source's depth and written at the
// destination's: widened x 257 or narrowed to the nearest.
template <int kFromChannel, int kToChannel>
[[gnu::always_inline]] inline void CopyChannel(const uint8_t* from, uint8_t* to) {
  if constexpr (kFromChannel == kToChannel) {
    std::memcpy(to, from, kFromChannel);
  } else if constexpr (kToChannel == 2) {
    const uint16_t value = WidenChannel(*from);
    std::memcpy(to, &value, 2);
  } else {
    uint16_t value;
    std::memcpy(&value, from, 2);
    *to = NarrowChannel(value);
  }
}

// What a pixel size says of its channels: 16 bits from 6 bytes on, and four
// of them at 4 and 8 bytes.
template <int kBytes>
inline constexpr int kChannel = kBytes >= 6 ? 2 : 1;
template <int kBytes>
inline constexpr bool kFourth = kBytes / kChannel<kBytes> == 4;

// The colour kernel of the pairs with 16-bit channels on either side (pixel
// sizes 6 and 8 with 3, 4, 6 and 8), a channel at a time; the 8-bit pairs
// have the word and vector kernels above.
template <int kFrom, int kTo, bool kSwap, MissingFourth kMissing>
void CopyDeepColour(const uint8_t* from, uint8_t* to, int32_t count) {
  constexpr int kBlue = kSwap ? 2 : 0;
  constexpr int kIn = kChannel<kFrom>, kOut = kChannel<kTo>;
  for (int32_t pixel = 0; pixel < count; ++pixel, from += kFrom, to += kTo) {
    CopyChannel<kIn, kOut>(from + kBlue * kIn, to);
    CopyChannel<kIn, kOut>(from + kIn, to + kOut);
    CopyChannel<kIn, kOut>(from + (2 - kBlue) * kIn, to + 2 * kOut);
    if constexpr (kFourth<kTo> && kFourth<kFrom>) {
      CopyChannel<kIn, kOut>(from + 3 * kIn, to + 3 * kOut);
    } else if constexpr (kFourth<kTo> && kMissing == MissingFourth::Opaque) {
      std::memset(to + 3 * kOut, 0xFF, kOut);
    }
  }
}

// Importing alpha: the caller's fourth channel (or opaque) into every
// channel.
template <int kFrom, int kTo>
void SpreadAlpha(const uint8_t* from, uint8_t* to, int32_t count) {
  constexpr int kIn = kChannel<kFrom>, kOut = kChannel<kTo>;
  for (int32_t pixel = 0; pixel < count; ++pixel, from += kFrom, to += kTo) {
    uint8_t alpha[kOut];
    if constexpr (kFourth<kFrom>) {
      CopyChannel<kIn, kOut>(from + 3 * kIn, alpha);
    } else {
      std::memset(alpha, 0xFF, kOut);
    }
    for (int channel = 0; channel < kTo / kOut; ++channel) std::memcpy(to + channel * kOut, alpha, kOut);
  }
}

// Exporting alpha: a bitmap pixel's first channel into the caller's fourth.
template <int kFrom, int kTo>
void GatherAlpha(const uint8_t* from, uint8_t* to, int32_t count) {
  for (int32_t pixel = 0; pixel < count; ++pixel, from += kFrom, to += kTo) {
    CopyChannel<kChannel<kFrom>, kChannel<kTo>>(from, to + 3 * kChannel<kTo>);
  }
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

// The same with 16-bit channels on any side: the colour of a three-channel
// bitmap (3 or 6 bytes a pixel) into four-channel memory (4 or 8), the
// fourth channel from a third image's (kFourthFrom bytes a pixel; with
// three channels: opaque).
template <int kFrom, int kTo, int kFourthFrom, bool kSwap>
void DeepColourWithFourth(const uint8_t* from, const uint8_t* fourth, uint8_t* to, int32_t count) {
  CopyDeepColour<kFrom, kTo, kSwap, MissingFourth::Opaque>(from, to, count);
  if constexpr (kFourth<kFourthFrom>) {
    for (int32_t pixel = 0; pixel < count; ++pixel, fourth += kFourthFrom, to += kTo) {
      CopyChannel<kChannel<kFourthFrom>, kChannel<kTo>>(fourth + 3 * kChannel<kFourthFrom>, to + 3 * kChannel<kTo>);
    }
  }
}

// Pixel sizes 3, 4, 6 and 8 as the indexes 0 to 3 of the kernel tables.
constexpr std::size_t SizeIndex(int bytes_per_pixel) {
  return static_cast<std::size_t>(bytes_per_pixel < 6 ? bytes_per_pixel - 3 : bytes_per_pixel / 2 - 1);
}
constexpr int kSizes[] = {3, 4, 6, 8};

// A table of Entry<from size, to size>::kKernel over every pair of pixel
// sizes, indexed by SizeIndex(from) * 4 + SizeIndex(to).
template <template <int, int> typename Entry>
constexpr auto KernelTable() {
  return []<std::size_t... kIndexes>(std::index_sequence<kIndexes...>) {
    return std::array{Entry<kSizes[kIndexes / 4], kSizes[kIndexes % 4]>::kKernel...};
  }
  (std::make_index_sequence<16>{});
}

template <typename Table>
auto KernelOf(const Table& table, int from_bytes, int to_bytes) {
  return table[SizeIndex(from_bytes) * 4 + SizeIndex(to_bytes)];
}

using RowKernel = void (*)(const uint8_t*, uint8_t*, int32_t);

template <MissingFourth kMissing, bool kSwap>
struct ColourEntry {
  template <int kFrom, int kTo>
  struct Of {
    static constexpr RowKernel kKernel = kFrom <= 4 && kTo <= 4 ? &CopyColour<kFrom, kTo, kSwap, kMissing>
                                                                : &CopyDeepColour<kFrom, kTo, kSwap, kMissing>;
  };
};

template <int kFrom, int kTo>
struct SpreadEntry {
  static constexpr RowKernel kKernel = &SpreadAlpha<kFrom, kTo>;
};

template <int kFrom, int kTo>
struct GatherEntry {
  static constexpr RowKernel kKernel = &GatherAlpha<kFrom, kTo>;
};

template <MissingFourth kMissing>
RowKernel ColourKernel(int from_bytes, int to_bytes, bool swap) {
  static constexpr auto kStraight = KernelTable<ColourEntry<kMissing, false>::template Of>();
  static constexpr auto kSwapped = KernelTable<ColourEntry<kMissing, true>::template Of>();
  return KernelOf(swap ? kSwapped : kStraight, from_bytes, to_bytes);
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
  static constexpr auto kSpread = KernelTable<SpreadEntry>();
  const RowKernel kernel = plane == Plane::Colour
                               ? ColourKernel<MissingFourth::Opaque>(image.BytesPerPixel(), bitmap.BytesPerPixel(),
                                                                     ChannelsDiffer(image, bitmap))
                               : KernelOf(kSpread, image.BytesPerPixel(), bitmap.BytesPerPixel());
  EachRow(
      context, image.Width(), image.Height(), kernel, [&](int32_t y) { return ImageRow(image, y); },
      [&](int32_t y) { return bitmap.Row(y); });
}

void ExportPlane(const RasterContext& context, const Bitmap& bitmap, Plane plane, const Image& image) {
  if (plane == Plane::Alpha && !image.HasFourthChannel()) return;
  static constexpr auto kGather = KernelTable<GatherEntry>();
  const RowKernel kernel = plane == Plane::Colour
                               ? ColourKernel<MissingFourth::Kept>(bitmap.BytesPerPixel(), image.BytesPerPixel(),
                                                                   ChannelsDiffer(image, bitmap))
                               : KernelOf(kGather, bitmap.BytesPerPixel(), image.BytesPerPixel());
  EachRow(
      context, image.Width(), image.Height(), kernel, [&](int32_t y) { return bitmap.Row(y); },
      [&](int32_t y) { return ImageRow(image, y); });
}

namespace {

using FourthKernel = void (*)(const uint8_t*, const uint8_t*, uint8_t*, int32_t);

// The kernels of ExportColourWithFourth for a three-channel bitmap of
// kFrom bytes a pixel into four-channel memory of kTo, by the fourth
// source's pixel size (its index) and the channel order.
template <int kFrom, int kTo>
FourthKernel WithFourthKernel(std::size_t fourth_index, bool swap) {
  if constexpr (kFrom == 3 && kTo == 4) {
    if (fourth_index < 2) {
      const bool has_fourth = fourth_index == 1;
      return swap ? (has_fourth ? &ColourWithFourth<true, true> : &ColourWithFourth<true, false>)
                  : (has_fourth ? &ColourWithFourth<false, true> : &ColourWithFourth<false, false>);
    }
  }
  static constexpr std::array<std::array<FourthKernel, 4>, 2> kKernels = {{
      {&DeepColourWithFourth<kFrom, kTo, 3, false>, &DeepColourWithFourth<kFrom, kTo, 4, false>,
       &DeepColourWithFourth<kFrom, kTo, 6, false>, &DeepColourWithFourth<kFrom, kTo, 8, false>},
      {&DeepColourWithFourth<kFrom, kTo, 3, true>, &DeepColourWithFourth<kFrom, kTo, 4, true>,
       &DeepColourWithFourth<kFrom, kTo, 6, true>, &DeepColourWithFourth<kFrom, kTo, 8, true>},
  }};
  return kKernels[swap][fourth_index];
}

}  // namespace

void ExportColourWithFourth(const RasterContext& context, const Bitmap& bitmap, const Image& fourth_source,
                            const Image& image) {
  const std::size_t fourth_index = SizeIndex(fourth_source.BytesPerPixel());
  const bool swap = ChannelsDiffer(image, bitmap);
  const bool deep_bitmap = bitmap.Depth() == ChannelDepth::Bits16, deep_image = image.ChannelBytes() == 2;
  const FourthKernel kernel =
      deep_bitmap
          ? (deep_image ? WithFourthKernel<6, 8>(fourth_index, swap) : WithFourthKernel<6, 4>(fourth_index, swap))
          : (deep_image ? WithFourthKernel<3, 8>(fourth_index, swap) : WithFourthKernel<3, 4>(fourth_index, swap));
  SplitRows(context.Threads(), image.Height(), image.Width(), [&](int32_t first, int32_t end) {
    for (int32_t y = first; y < end; ++y) {
      kernel(bitmap.Row(y), ImageRow(fourth_source, y), ImageRow(image, y), image.Width());
    }
  });
}

std::optional<Bitmap> BorrowIfUsable(const Image& image, PixelFormat format) {
  if (image.BytesPerPixel() != BytesPerPixelOf(format)) return std::nullopt;
  // The effects read 16-bit channels as whole values, and four of them as
  // one 64-bit word.
  if (DepthOf(format) == ChannelDepth::Bits16) {
    const std::size_t alignment = HasFourthChannel(format) ? alignof(uint64_t) : alignof(uint16_t);
    if (reinterpret_cast<uintptr_t>(image.Pixels()) % alignment != 0 || image.Stride() % alignment != 0) {
      return std::nullopt;
    }
  }
  return Bitmap::Borrow(std::span(static_cast<uint8_t*>(image.Pixels()), image.SizeBytes()), image.Width(),
                        image.Height(), format, image.Stride(),
                        image.Rows() == RowOrder::TopDown ? MemoryRows::TopDown : MemoryRows::BottomUp,
                        image.RedFirst() ? ChannelOrder::RedFirst : ChannelOrder::BlueFirst);
}

}  // namespace orvanta::api
