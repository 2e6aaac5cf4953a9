// SPDX-License-Identifier: MIT
#pragma once

// Pixel copies, instantiated for every pair of pixel sizes (3 or 4 bytes):
// one pixel, a run of consecutive pixels, and a run of pixels picked from a
// source row through a column map.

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

// Calls function(source size, destination size) with the two pixel sizes as
// compile-time constants.
template <typename Function>
void WithPixelSizes(PixelFormat source, PixelFormat destination, Function&& function) {
  const bool source_wide = source == PixelFormat::Bits32;
  const bool destination_wide = destination == PixelFormat::Bits32;
  if (source_wide && destination_wide) {
    function(PixelSize<4>{}, PixelSize<4>{});
  } else if (source_wide) {
    function(PixelSize<4>{}, PixelSize<3>{});
  } else if (destination_wide) {
    function(PixelSize<3>{}, PixelSize<4>{});
  } else {
    function(PixelSize<3>{}, PixelSize<3>{});
  }
}

// A 24-bit source pixel has no fourth byte: it reads as 0.
template <int SourceBytes, int DestinationBytes>
[[gnu::always_inline]] inline void CopyPixel(uint8_t* to, const uint8_t* from) {
  if constexpr (SourceBytes == 4 && DestinationBytes == 4) {
    std::memcpy(to, from, 4);
  } else {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
    if constexpr (DestinationBytes == 4) to[3] = 0;
  }
}

// A pixel moved as a 4-byte word; the word of a 3-byte pixel reaches one
// byte into the next pixel, so the caller keeps that byte inside its buffers
// (and rewrites it at the destination).
template <int SourceBytes, int DestinationBytes>
[[gnu::always_inline]] inline void CopyPixelAsWord(uint8_t* to, const uint8_t* from) {
  uint32_t word;
  std::memcpy(&word, from, 4);
  if constexpr (SourceBytes == 3) word &= 0x00FFFFFFu;
  std::memcpy(to, &word, 4);
}

// count consecutive pixels; memmove because a transfer within one bitmap
// may overlap inside a row. Between formats every pixel but the last moves
// as a word: its extra byte belongs to the next pixel of the run.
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
// where they fit: at the destination all but the last pixel of a 3-byte run;
// at the source every pixel when source_words_fit says that the word of each
// mapped 3-byte pixel lies inside its buffer.
template <int SourceBytes, int DestinationBytes>
void CopyMapped(uint8_t* to, const uint8_t* source_row, const std::size_t* offsets, int32_t count,
                bool source_words_fit) {
  int32_t index = 0;
  if (SourceBytes == 4 || source_words_fit) {
    const int32_t word_count = DestinationBytes == 4 ? count : count - 1;
    for (; index < word_count; ++index) {
      CopyPixelAsWord<SourceBytes, DestinationBytes>(to + index * DestinationBytes, source_row + offsets[index]);
    }
  }
  for (; index < count; ++index) {
    CopyPixel<SourceBytes, DestinationBytes>(to + index * DestinationBytes, source_row + offsets[index]);
  }
}

}  // namespace orvanta::raster
