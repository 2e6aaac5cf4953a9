// SPDX-License-Identifier: MIT
#include "engine/effects/compounded_blend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/effects/pixel_effects.h"
#include "engine/effects/pixel_memory.h"
#include "platform/int32.h"
#include "platform/row_split.h"
#include "platform/vector_intrinsics.h"

namespace orvanta {

// ---------------------------------------------------------------------------
// One byte position.

void ByteHistory::Then(int32_t weight) {
  if (kind_ == Kind::Taken || weight == 0) return;  // a closed gap stays closed; weight 0 keeps every byte
  if (weight == 256) {
    kind_ = Kind::Taken;
    runs_.clear();
    return;
  }
  if (kind_ == Kind::Kept) {
    // G starts as the identity: every gap a run of its own.
    kind_ = Kind::Gap;
    for (int32_t gap = -255; gap <= 255; ++gap) runs_.push_back({gap, gap});
  }
  // A gap g becomes g - floor(g * k / 256): for 0 < k < 256 that never
  // decreases as g grows and keeps the gap's sign, so the runs stay in order
  // and only neighbours can meet.
  std::size_t kept = 0;
  for (std::size_t index = 0; index < runs_.size(); ++index) {
    Run run = runs_[index];
    run.gap -= ShiftRightFloor(run.gap * weight, 8);
    if (kept > 0 && runs_[kept - 1].gap == run.gap) continue;
    runs_[kept++] = run;
  }
  runs_.resize(kept);
  if (runs_.size() == 1 && runs_.front().gap == 0) {
    kind_ = Kind::Taken;
    runs_.clear();
  }
}

template <typename Visit>
void ByteHistory::ForEachGap(const Visit& visit) const {
  std::size_t run = 0;
  for (int32_t gap = -255; gap <= 255; ++gap) {
    while (run + 1 < runs_.size() && runs_[run + 1].first_gap <= gap) ++run;
    visit(gap, run);
  }
}

bool ByteHistory::Finish(const std::vector<int32_t>& tail) {
  const bool moved_by_tail = std::any_of(tail.begin(), tail.end(), [](int32_t weight) { return weight != 0; });
  if (kind_ == Kind::Taken || (kind_ == Kind::Kept && !moved_by_tail)) return true;
  if (kind_ == Kind::Kept) {
    kind_ = Kind::Gap;
    for (int32_t gap = -255; gap <= 255; ++gap) runs_.push_back({gap, gap});
  }
  const bool classed = moved_by_tail && runs_.size() <= kMostClasses;
  // The gap tables hold G, or for classes the run each gap falls in.
  ForEachGap([&](int32_t gap, std::size_t run) {
    const int32_t value = classed ? static_cast<int32_t>(run) : runs_[run].gap;
    if (gap <= 0) negative_[static_cast<std::size_t>(-gap)] = static_cast<uint8_t>(classed ? value : -value);
    if (gap >= 0) positive_[static_cast<std::size_t>(gap)] = static_cast<uint8_t>(value);
  });
  if (!moved_by_tail) return true;
  if (!classed) return false;
  kind_ = Kind::Classed;
  classes_.assign(runs_.size(), {});
  for (std::size_t run = 0; run < runs_.size(); ++run) {
    for (int32_t s = 0; s < 256; ++s) {
      auto d = static_cast<uint8_t>(s - runs_[run].gap);
      for (const int32_t weight : tail) d = BlendStep(d, static_cast<uint8_t>(s), weight);
      classes_[run][static_cast<std::size_t>(s)] = d;
    }
  }
  return true;
}

uint8_t ByteHistory::Of(uint8_t s, uint8_t d) const {
  const uint8_t above = s > d ? static_cast<uint8_t>(s - d) : 0;
  const uint8_t below = d > s ? static_cast<uint8_t>(d - s) : 0;
  switch (kind_) {
    case Kind::Kept: return d;
    case Kind::Taken: return s;
    case Kind::Gap: return static_cast<uint8_t>(s - positive_[above] + negative_[below]);
    case Kind::Classed: return classes_[above > 0 ? positive_[above] : negative_[below]][s];
  }
  return d;
}

// ---------------------------------------------------------------------------
// Four byte positions.

void CompoundedBlend::Then(const ByteWeights& weights) {
  const bool overshoots = std::any_of(weights.begin(), weights.end(), [&](const int32_t& weight) {
    const auto byte = static_cast<std::size_t>(&weight - weights.data());
    return (weight < 0 || weight > 256) && Byte(byte).kind() != ByteHistory::Kind::Taken;
  });
  if (overshoots || !tail_.empty()) {
    tail_.push_back(weights);
    return;
  }
  for (std::size_t byte = 0; byte < kBlendBytes; ++byte) {
    const std::size_t first = shares_[byte];
    if (first != byte && weights[byte] != weights[first]) {
      bytes_[byte] = bytes_[first];
      shares_[byte] = byte;
    }
  }
  for (std::size_t byte = 0; byte < kBlendBytes; ++byte) {
    if (shares_[byte] == byte) bytes_[byte].Then(weights[byte]);
  }
}

void CompoundedBlend::Finish() {
  for (std::size_t byte = 0; byte < kBlendBytes; ++byte) {
    bytes_[byte] = bytes_[shares_[byte]];
    shares_[byte] = byte;
  }
  std::array<std::vector<int32_t>, kBlendBytes> tails;
  for (const ByteWeights& weights : tail_) {
    for (std::size_t byte = 0; byte < kBlendBytes; ++byte) tails[byte].push_back(weights[byte]);
  }
  // Either every byte takes the tail into its tables, or none does and the
  // tail's frames are blended after the pass.
  std::array<ByteHistory, kBlendBytes> classed = bytes_;
  bool all_classed = true;
  for (std::size_t byte = 0; byte < kBlendBytes; ++byte) all_classed = classed[byte].Finish(tails[byte]) && all_classed;
  if (all_classed) {
    bytes_ = std::move(classed);
    return;
  }
  for (ByteHistory& byte : bytes_) byte.Finish({});
  plain_tail_ = tail_;
}

namespace {

constexpr std::size_t kPixelBytes = 4;

// The whole frame through ByteHistory::Of, as a reference and for what the
// fast passes leave out.
void BlendBytesOneByOne(const CompoundedBlend& blend, uint8_t* to, const uint8_t* from, std::size_t pixels) {
  for (std::size_t byte = 0; byte < pixels * kPixelBytes; ++byte) {
    to[byte] = blend.Byte(byte % kPixelBytes).Of(from[byte], to[byte]);
  }
}

// Bytes only kept or taken: a choice by a mask per pixel.
void KeepOrTake(const CompoundedBlend& blend, uint32_t* to, const uint32_t* from, std::size_t pixels) {
  uint32_t taken = 0;
  for (std::size_t byte = 0; byte < kBlendBytes; ++byte) {
    if (blend.Byte(byte).kind() == ByteHistory::Kind::Taken) taken |= uint32_t{0xFF} << (8 * byte);
  }
  if (taken == 0) return;
  for (std::size_t pixel = 0; pixel < pixels; ++pixel) to[pixel] = (from[pixel] & taken) | (to[pixel] & ~taken);
}

#if defined(ORVANTA_X86_64)
// A 256-byte table in four registers, looked up 64 bytes at a time: two
// two-register permutes by the low seven bits, picked by the eighth.
struct ByteTable {
  __m512i quarters[4];
};

[[gnu::target("avx512f,avx512bw,avx512vbmi")]] ByteTable LoadByteTable(const std::array<uint8_t, 256>& table) {
  ByteTable loaded;
  for (std::size_t quarter = 0; quarter < 4; ++quarter)
    loaded.quarters[quarter] = _mm512_loadu_si512(&table[64 * quarter]);
  return loaded;
}

[[gnu::target("avx512f,avx512bw,avx512vbmi")]] inline __m512i LookUp(const ByteTable& table, __m512i index) {
  const __m512i low = _mm512_permutex2var_epi8(table.quarters[0], index, table.quarters[1]);
  const __m512i high = _mm512_permutex2var_epi8(table.quarters[2], index, table.quarters[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// The taken bytes stored over the kept ones, 64 bytes at a time; returns the
// pixels done.
[[gnu::target("avx512f,avx512bw")]] std::size_t TakeBytes(__mmask64 taken_bytes, uint8_t* to, const uint8_t* from,
                                                          std::size_t pixels) {
  const std::size_t end = pixels * kPixelBytes;
  std::size_t byte = 0;
  for (; byte + 64 <= end; byte += 64) {
    _mm512_mask_storeu_epi8(to + byte, taken_bytes, _mm512_loadu_si512(from + byte));
  }
  return byte / kPixelBytes;
}

// The moving bytes through their history's tables, the others kept or
// taken, 64 bytes at a time; returns the pixels done.
template <ByteHistory::Kind kind>
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] std::size_t BlendWithLookups(const ByteHistory& moving,
                                                                            __mmask64 moving_bytes,
                                                                            __mmask64 taken_bytes, uint8_t* to,
                                                                            const uint8_t* from, std::size_t pixels) {
  const ByteTable positive = LoadByteTable(moving.PositiveGaps());
  const ByteTable negative = LoadByteTable(moving.NegativeGaps());
  std::array<ByteTable, ByteHistory::kMostClasses> classes{};
  const std::size_t class_count = moving.ClassTables().size();
  for (std::size_t index = 0; index < class_count; ++index) classes[index] = LoadByteTable(moving.ClassTables()[index]);
  const std::size_t end = pixels * kPixelBytes;
  std::size_t byte = 0;
  for (; byte + 64 <= end; byte += 64) {
    const __m512i d = _mm512_loadu_si512(to + byte);
    const __m512i s = _mm512_loadu_si512(from + byte);
    const __m512i above = _mm512_subs_epu8(s, d);
    const __m512i below = _mm512_subs_epu8(d, s);
    __m512i moved;
    if constexpr (kind == ByteHistory::Kind::Gap) {
      moved = _mm512_add_epi8(_mm512_sub_epi8(s, LookUp(positive, above)), LookUp(negative, below));
    } else {
      const __m512i gap_class =
          _mm512_mask_blend_epi8(_mm512_test_epi8_mask(above, above), LookUp(negative, below), LookUp(positive, above));
      moved = LookUp(classes[0], s);
      for (std::size_t index = 1; index < class_count; ++index) {
        const __mmask64 in_class = _mm512_cmpeq_epi8_mask(gap_class, _mm512_set1_epi8(static_cast<char>(index)));
        moved = _mm512_mask_blend_epi8(in_class, moved, LookUp(classes[index], s));
      }
    }
    __m512i out = _mm512_mask_blend_epi8(taken_bytes, d, s);
    out = _mm512_mask_blend_epi8(moving_bytes, out, moved);
    _mm512_storeu_si512(to + byte, out);
  }
  return byte / kPixelBytes;
}
// A 256-byte table looked up 32 bytes at a time with AVX2, in whichever of
// two forms takes fewer instructions. Stepped: table[i] = base(i) plus the
// rises at or below i, base(i) being 0 or i: a gap table that has shrunk to
// a few values, or one a few steps away from the identity (the first frames
// of a long run). Otherwise as sixteen rows of 16 bytes, one per high
// nibble, each picked by a byte shuffle.
struct NibbleTable {
  static constexpr std::size_t kRows = 16;
  bool stepped = false;
  bool identity_base = false;
  std::size_t steps = 0;
  __m256i first;            // stepped: table[0] less base(0)
  __m256i at[kRows];        // stepped: where each rise is; else the rows
  __m256i rise[kRows - 1];  // stepped: by how much, modulo 256
};

[[gnu::target("avx2")]] NibbleTable LoadNibbleTable(const std::array<uint8_t, 256>& table) {
  NibbleTable loaded;
  // Each base's rises: where table[i] - base(i) differs from its value at i - 1.
  const auto rises = [&](bool identity_base) {
    std::size_t count = 0;
    for (std::size_t index = 1; index < table.size(); ++index) {
      const auto base = identity_base ? static_cast<uint8_t>(1) : static_cast<uint8_t>(0);
      count += static_cast<uint8_t>(table[index] - table[index - 1] - base) != 0 ? 1 : 0;
    }
    return count;
  };
  const std::size_t flat = rises(false), sloped = rises(true);
  loaded.identity_base = sloped < flat;
  loaded.steps = std::min(flat, sloped);
  // Steps cost as many instructions as the rows at sixteen.
  loaded.stepped = loaded.steps < NibbleTable::kRows;
  if (!loaded.stepped) {
    for (std::size_t row = 0; row < NibbleTable::kRows; ++row) {
      loaded.at[row] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&table[16 * row])));
    }
    return loaded;
  }
  loaded.first = _mm256_set1_epi8(static_cast<char>(table[0]));
  std::size_t step = 0;
  for (std::size_t index = 1; index < table.size(); ++index) {
    const auto rise = static_cast<uint8_t>(table[index] - table[index - 1] - (loaded.identity_base ? 1 : 0));
    if (rise == 0) continue;
    loaded.at[step] = _mm256_set1_epi8(static_cast<char>(index));
    loaded.rise[step++] = _mm256_set1_epi8(static_cast<char>(rise));
  }
  return loaded;
}

[[gnu::target("avx2")]] inline __m256i LookUp(const NibbleTable& table, __m256i index) {
  if (table.stepped) {
    __m256i value = table.identity_base ? _mm256_add_epi8(index, table.first) : table.first;
    for (std::size_t step = 0; step < table.steps; ++step) {
      const __m256i reached = _mm256_cmpeq_epi8(_mm256_max_epu8(index, table.at[step]), index);
      value = _mm256_add_epi8(value, _mm256_and_si256(reached, table.rise[step]));
    }
    return value;
  }
  // Row r's bytes for the indices 16r to 16r + 15, which the shuffle reads
  // as 0x70 to 0x7F; it gives 0 for the others, saturated to 0x80 or above.
  const __m256i bias = _mm256_set1_epi8(0x70);
  const __m256i sixteen = _mm256_set1_epi8(16);
  __m256i value = _mm256_setzero_si256();
  for (std::size_t row = 0; row < NibbleTable::kRows; ++row) {
    value = _mm256_or_si256(value, _mm256_shuffle_epi8(table.at[row], _mm256_adds_epu8(index, bias)));
    index = _mm256_sub_epi8(index, sixteen);
  }
  return value;
}

// BlendWithLookups with AVX2, 32 bytes at a time.
template <ByteHistory::Kind kind>
[[gnu::target("avx2")]] std::size_t BlendWithNibbleLookups(const ByteHistory& moving, uint64_t moving_bytes,
                                                           uint64_t taken_bytes, uint8_t* to, const uint8_t* from,
                                                           std::size_t pixels) {
  const NibbleTable positive = LoadNibbleTable(moving.PositiveGaps());
  const NibbleTable negative = LoadNibbleTable(moving.NegativeGaps());
  std::array<NibbleTable, ByteHistory::kMostClasses> classes{};
  const std::size_t class_count = moving.ClassTables().size();
  for (std::size_t index = 0; index < class_count; ++index) {
    classes[index] = LoadNibbleTable(moving.ClassTables()[index]);
  }
  // The masks' bits, one per byte of 16 pixels, as bytes of all ones.
  const auto byte_mask = [](uint64_t bits) {
    std::array<uint8_t, 32> bytes{};
    for (std::size_t byte = 0; byte < bytes.size(); ++byte) bytes[byte] = (bits >> byte) & 1 ? 0xFF : 0;
    return bytes;
  };
  const std::array<uint8_t, 32> moving_bytes_set = byte_mask(moving_bytes), taken_bytes_set = byte_mask(taken_bytes);
  const __m256i moving_mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(moving_bytes_set.data()));
  const __m256i taken_mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taken_bytes_set.data()));
  const __m256i zero = _mm256_setzero_si256();
  const std::size_t end = pixels * kPixelBytes;
  std::size_t byte = 0;
  for (; byte + 32 <= end; byte += 32) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + byte));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + byte));
    const __m256i above = _mm256_subs_epu8(s, d);
    const __m256i below = _mm256_subs_epu8(d, s);
    __m256i moved;
    if constexpr (kind == ByteHistory::Kind::Gap) {
      moved = _mm256_add_epi8(_mm256_sub_epi8(s, LookUp(positive, above)), LookUp(negative, below));
    } else {
      const __m256i gap_class =
          _mm256_blendv_epi8(LookUp(positive, above), LookUp(negative, below), _mm256_cmpeq_epi8(above, zero));
      moved = LookUp(classes[0], s);
      for (std::size_t index = 1; index < class_count; ++index) {
        const __m256i in_class = _mm256_cmpeq_epi8(gap_class, _mm256_set1_epi8(static_cast<char>(index)));
        moved = _mm256_blendv_epi8(moved, LookUp(classes[index], s), in_class);
      }
    }
    __m256i out = _mm256_blendv_epi8(d, s, taken_mask);
    out = _mm256_blendv_epi8(out, moved, moving_mask);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + byte), out);
  }
  return byte / kPixelBytes;
}
#endif

// The fast pass where one applies: the bytes that move all with one
// history, the others kept or taken. Returns the pixels done.
std::size_t BlendFast(const CompoundedBlend& blend, uint8_t* to, const uint8_t* from, std::size_t pixels) {
  const ByteHistory* moving = nullptr;
  // Used by the vector passes only, which some targets have none of.
  [[maybe_unused]] uint64_t moving_bytes = 0, taken_bytes = 0;
  for (std::size_t byte = 0; byte < kBlendBytes; ++byte) {
    const ByteHistory& history = blend.Byte(byte);
    const uint64_t every_pixel = 0x1111111111111111ull << byte;
    if (history.kind() == ByteHistory::Kind::Taken) taken_bytes |= every_pixel;
    if (history.kind() != ByteHistory::Kind::Gap && history.kind() != ByteHistory::Kind::Classed) continue;
    if (moving != nullptr && !(*moving == history)) return 0;
    moving = &history;
    moving_bytes |= every_pixel;
  }
#if defined(ORVANTA_X86_64)
  if (moving == nullptr && HasAvx512BytePermutes()) return TakeBytes(taken_bytes, to, from, pixels);
#endif
  if (moving == nullptr) {
    KeepOrTake(blend, reinterpret_cast<uint32_t*>(to), reinterpret_cast<const uint32_t*>(from), pixels);
    return pixels;
  }
#if defined(ORVANTA_X86_64)
  if (HasAvx512BytePermutes()) {
    return moving->kind() == ByteHistory::Kind::Gap
               ? BlendWithLookups<ByteHistory::Kind::Gap>(*moving, moving_bytes, taken_bytes, to, from, pixels)
               : BlendWithLookups<ByteHistory::Kind::Classed>(*moving, moving_bytes, taken_bytes, to, from, pixels);
  }
  if (HasAvx2()) {
    return moving->kind() == ByteHistory::Kind::Gap
               ? BlendWithNibbleLookups<ByteHistory::Kind::Gap>(*moving, moving_bytes, taken_bytes, to, from, pixels)
               : BlendWithNibbleLookups<ByteHistory::Kind::Classed>(*moving, moving_bytes, taken_bytes, to, from,
                                                                    pixels);
  }
#endif
  return 0;
}

template <typename Pass>
void ApplyByRows(const RasterContext& context, Bitmap& Display, const Bitmap& Picture, const Pass& pass) {
  // The composed map is one of 8-bit bytes.
  if (!MatchingPixelMemory(Display, Picture) || Display.Format() != PixelFormat::Bits32) return;
  SplitRows(context.Threads(), Display.Height(), Display.Width(), [&](int32_t first_row, int32_t end_row) {
    ForEachStorageRun(Display, Picture, first_row, end_row,
                      [&](uint32_t* to, const uint32_t* from, std::size_t, std::size_t count) {
                        pass(reinterpret_cast<uint8_t*>(to), reinterpret_cast<const uint8_t*>(from), count);
                      });
  });
}

}  // namespace

void ApplyCompoundedBlend(const RasterContext& context, const CompoundedBlend& blend, Bitmap& Display,
                          const Bitmap& Picture) {
  ApplyByRows(context, Display, Picture, [&](uint8_t* to, const uint8_t* from, std::size_t pixels) {
    const std::size_t done = BlendFast(blend, to, from, pixels);
    BlendBytesOneByOne(blend, to + done * kPixelBytes, from + done * kPixelBytes, pixels - done);
  });
  for (const ByteWeights& weights : blend.PlainTail()) BlendFrame(context, Display, Picture, weights);
}

void ApplyCompoundedBlendByBytes(const RasterContext& context, const CompoundedBlend& blend, Bitmap& Display,
                                 const Bitmap& Picture) {
  ApplyByRows(context, Display, Picture, [&](uint8_t* to, const uint8_t* from, std::size_t pixels) {
    BlendBytesOneByOne(blend, to, from, pixels);
  });
  for (const ByteWeights& weights : blend.PlainTail()) BlendFrame(context, Display, Picture, weights);
}

}  // namespace orvanta
