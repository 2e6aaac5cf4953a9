// SPDX-License-Identifier: MIT
#pragma once

// The stretch's fast path for mapped pixels of one format: groups of four
// copied by a byte shuffle.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/in_place_rows.h"
#include "platform/vector_tiers.h"

namespace orvanta::raster {

// Four mapped pixels of one format at once: one 16-byte load from the
// source row, a byte shuffle and one 16-byte store. A group is usable when
// its four source pixels lie within 16 bytes, as they do whenever the
// stretch magnifies or shrinks by less than a third. At 3 bytes a group
// stores 4 bytes beyond its own pixels, into the next two, which are
// written after it. The shuffle needs SSSE3 (HasSsse3).
struct ShuffleGroup {
  std::size_t base = 0;  // the smallest source byte offset of the four
  std::array<uint8_t, 16> control{};
  bool usable = false;
};

// The groups of a row's byte offsets, four pixels of Bytes bytes each; the
// offsets past the last whole group have none.
template <int Bytes>
std::vector<ShuffleGroup> PlanShuffles(std::span<const std::size_t> offsets);

// The groups two by two, for 32-byte shuffles: the source offsets of each
// pair's two groups and the pair's two controls side by side, laid out so
// that the loop reads one 32-byte control and two offsets per pair, and the
// bytes a pair's loads need from the start of the source row. A pair with
// an unusable group needs kUnusable bytes.
struct WideShuffles {
  struct alignas(32) Control {
    std::array<uint8_t, 32> bytes;
  };
  static constexpr uint32_t kUnusable = UINT32_MAX;
  std::vector<uint32_t> bases;    // two per pair
  std::vector<uint32_t> reaches;  // one per pair
  std::vector<Control> controls;
};

WideShuffles PairShuffles(std::span<const ShuffleGroup> groups);

#if defined(ORVANTA_X86_64)
// The copies below need AVX2 (HasAvx2), but CopyShuffled SSSE3.

// CopyShuffled's pairs of groups at once, from index (a multiple of 8) while
// both groups of a pair are usable, 3-byte pairs four by four where they can
// (stored exactly, as three 32-byte words); returns the index where the
// pairs stop.
template <int Bytes>
[[gnu::target("avx2")]] int32_t CopyShuffledWide(uint8_t* to, const uint8_t* source_row, const WideShuffles& pairs,
                                                 int32_t index, int32_t end, std::size_t source_room);

// 3-byte pixels index to end of a row from their byte offsets, eight at a
// time: their words read one by one and packed by a shuffle, 32 pixels
// stored exactly as three 32-byte words, then eight at a time as one, which
// reaches 8 bytes on into the next three pixels, written after it. Every
// word read must lie within the source row's buffer. Returns the index where
// the stores would reach past end.
[[gnu::target("avx2")]] int32_t CopyPickedWide(uint8_t* to, const uint8_t* source_row, const std::size_t* offsets,
                                               int32_t index, int32_t end);

// Copies pixels index to end of the row's map (index a multiple of 4) in
// groups while they are usable and lie within source_room bytes of
// source_row; returns the index where the groups stop, the caller copying
// the rest.
template <int Bytes>
[[gnu::target("ssse3")]] int32_t CopyShuffled(uint8_t* to, const uint8_t* source_row, const ShuffleGroup* groups,
                                              int32_t index, int32_t end, std::size_t source_room);

// 3-byte pixels 0 to count - 1 of a row from their byte offsets within the
// same row, each written exactly: every pixel reads where reads says, so
// walking away from that side (right to left when pixels read at or before
// themselves) reads each pixel before it is overwritten. 32 pixels at a time
// read every word of the 32 before storing them; a word may take one byte
// of a pixel already written, which the pack drops, but never a byte past
// the source_bytes of the row that source_row starts: the next row may be
// another thread's. The offsets rise. Given pairs planned over the same
// offsets, 32 pixels whose four pairs are usable are read by the pairs'
// eight 16-byte loads instead of 32 words (a squeeze by less than about a
// third); the bytes of those loads that no pixel takes are dropped by the
// shuffle, as a word's extra byte is.
[[gnu::target("avx2")]] void CopyPickedInPlace(uint8_t* row, const uint8_t* source_row, std::size_t source_bytes,
                                               const std::size_t* offsets, int32_t count, Reads reads,
                                               const WideShuffles* pairs);
#endif

}  // namespace orvanta::raster
