// SPDX-License-Identifier: MIT
#pragma once

// Pixel copies, instantiated for every pair of pixel sizes of one channel
// depth (3 or 4 bytes, 6 or 8 bytes): one pixel, a run of consecutive
// pixels, and a run of pixels picked from a source row through a column map.
// A copy between depths (only a change of a bitmap's format makes one) has
// a per-pixel path of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/bitmap.h"

namespace orvanta::raster {

inline std::size_t ByteOffset(int32_t column, int bytes_per_pixel) {
  return static_cast<std::size_t>(column) * static_cast<std::size_t>(bytes_per_pixel);
}

template <int Bytes>
using PixelSize = std::integral_constant<int, Bytes>;

// What a pixel size says of its pixels: 16-bit channels from 6 bytes on, a
// fourth channel at 4 and 8 bytes, and the word a pixel is moved as: its
// own size with four channels, the next one up with three (whose last
// channel then belongs to the next pixel).
template <int Bytes>
inline constexpr int kChannelBytes = Bytes >= 6 ? 2 : 1;
template <int Bytes>
inline constexpr bool kFourChannels = Bytes == 4 || Bytes == 8;
template <int Bytes>
using PixelWord = std::conditional_t<(Bytes > 4), uint64_t, uint32_t>;
// The bits of a pixel word that are the three channels of a 3- or 6-byte
// pixel.
template <int Bytes>
inline constexpr PixelWord<Bytes> kThreeChannelBits = static_cast<PixelWord<Bytes>>(Bytes > 4 ? 0xFFFFFFFFFFFFull
                                                                                              : 0xFFFFFFull);

// Calls function(source size, destination size) with the two pixel sizes as
// compile-time constants; both formats have one channel depth.
template <typename Function>
void WithPixelSizes(PixelFormat source, PixelFormat destination, Function&& function) {
  const bool source_wide = HasFourthChannel(source);
  const bool destination_wide = HasFourthChannel(destination);
  if (DepthOf(destination) == ChannelDepth::Bits16) {
    if (source_wide && destination_wide) {
      function(PixelSize<8>{}, PixelSize<8>{});
    } else if (source_wide) {
      function(PixelSize<8>{}, PixelSize<6>{});
    } else if (destination_wide) {
      function(PixelSize<6>{}, PixelSize<8>{});
    } else {
      function(PixelSize<6>{}, PixelSize<6>{});
    }
  } else if (source_wide && destination_wide) {
    function(PixelSize<4>{}, PixelSize<4>{});
  } else if (source_wide) {
    function(PixelSize<4>{}, PixelSize<3>{});
  } else if (destination_wide) {
    function(PixelSize<3>{}, PixelSize<4>{});
  } else {
    function(PixelSize<3>{}, PixelSize<3>{});
  }
}

// A source pixel without a fourth channel reads as 0 there.
template <int SourceBytes, int DestinationBytes>
[[gnu::always_inline]] inline void CopyPixel(uint8_t* to, const uint8_t* from) {
  static_assert(kChannelBytes<SourceBytes> == kChannelBytes<DestinationBytes>, "one depth");
  constexpr int kColourBytes = 3 * kChannelBytes<SourceBytes>;
  if constexpr (SourceBytes == DestinationBytes) {
    std::memcpy(to, from, SourceBytes);
  } else {
    std::memcpy(to, from, kColourBytes);
    if constexpr (kFourChannels<DestinationBytes>) std::memset(to + kColourBytes, 0, kChannelBytes<SourceBytes>);
  }
}

// A pixel moved as a word; the word of a three-channel pixel reaches one
// channel into the next pixel, so the caller keeps that channel inside its
// buffers (and rewrites it at the destination).
template <int SourceBytes, int DestinationBytes>
[[gnu::always_inline]] inline void CopyPixelAsWord(uint8_t* to, const uint8_t* from) {
  static_assert(kChannelBytes<SourceBytes> == kChannelBytes<DestinationBytes>, "one depth");
  PixelWord<SourceBytes> word;
  std::memcpy(&word, from, sizeof word);
  if constexpr (!kFourChannels<SourceBytes>) word &= kThreeChannelBits<SourceBytes>;
  std::memcpy(to, &word, sizeof word);
}

// count consecutive pixels; memmove because a transfer within one bitmap
// may overlap inside a row. Between formats every pixel but the last moves
// as a word: its extra channel belongs to the next pixel of the run.
template <int SourceBytes, int DestinationBytes>
void CopyRun(uint8_t* to, const uint8_t* from, int32_t count) {
  if constexpr (SourceBytes == DestinationBytes) {
    std::memmove(to, from, static_cast<std::size_t>(count) * SourceBytes);
  } else {
    for (int32_t index = 0; index < count - 1; ++index) {
      CopyPixelAsWord<SourceBytes, DestinationBytes>(to + index * DestinationBytes, from + index * SourceBytes);
    }
    if (count > 0) {
      CopyPixel<SourceBytes, DestinationBytes>(to + (count - 1) * DestinationBytes, from + (count - 1) * SourceBytes);
    }
  }
}

// count pixels, each from the byte offset the column map gives it, as words
// where they fit: at the destination all but the last pixel of a
// three-channel run; at the source every pixel when source_words_fit says
// that the word of each mapped three-channel pixel lies inside its buffer.
template <int SourceBytes, int DestinationBytes>
void CopyMapped(uint8_t* to, const uint8_t* source_row, const std::size_t* offsets, int32_t count,
                bool source_words_fit) {
  int32_t index = 0;
  if (kFourChannels<SourceBytes> || source_words_fit) {
    const int32_t word_count = kFourChannels<DestinationBytes> ? count : count - 1;
    for (; index < word_count; ++index) {
      CopyPixelAsWord<SourceBytes, DestinationBytes>(to + index * DestinationBytes, source_row + offsets[index]);
    }
  }
  for (; index < count; ++index) {
    CopyPixel<SourceBytes, DestinationBytes>(to + index * DestinationBytes, source_row + offsets[index]);
  }
}

// count pixels from one format into another of the other depth: each
// channel widened (x 257) or narrowed to the nearest, a missing fourth
// channel read as 0.
void ConvertRun(uint8_t* to, PixelFormat to_format, const uint8_t* from, PixelFormat from_format, int32_t count);

}  // namespace orvanta::raster
