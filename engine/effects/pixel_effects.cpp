// SPDX-License-Identifier: MIT
#include "engine/effects/pixel_effects.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/effects/pixel_memory.h"
#include "engine/random.h"
#include "engine/region_toolkit.h"
#include "platform/muldiv.h"
#include "platform/raster.h"
#include "platform/row_split.h"
#include "platform/vector_intrinsics.h"

namespace orvanta {
namespace {

// A pixel of four channels as one value: 32 bits at 8 bits a channel, 64 at
// 16; and its channels.
template <ChannelDepth Depth>
using PixelOf = std::conditional_t<Depth == ChannelDepth::Bits16, uint64_t, uint32_t>;
template <ChannelDepth Depth>
using ChannelOf = std::conditional_t<Depth == ChannelDepth::Bits16, uint16_t, uint8_t>;

// Calls walk(depth) with the bitmap's channel depth as a compile-time
// constant.
template <typename Walk>
void WithDepth(const Bitmap& bitmap, Walk&& walk) {
  if (bitmap.Depth() == ChannelDepth::Bits16) {
    walk(std::integral_constant<ChannelDepth, ChannelDepth::Bits16>{});
  } else {
    walk(std::integral_constant<ChannelDepth, ChannelDepth::Bits8>{});
  }
}

}  // namespace

// The blend of whole frames, split by rows among the row threads.
void BlendFrame(const RasterContext& context, Bitmap& Display, const Bitmap& Picture, const ChannelWeights& weights) {
  if (!MatchingPixelMemory(Display, Picture)) return;
  WithDepth(Display, [&](auto depth) {
    using Channel = ChannelOf<depth>;
    SplitRows(context.Threads(), Display.Height(), Display.Width(), [&](int32_t first_row, int32_t end_row) {
      ForEachStorageRun<PixelOf<depth>>(
          Display, Picture, first_row, end_row, [&](auto* to, const auto* from, std::size_t, std::size_t count) {
            BlendPixels(reinterpret_cast<Channel*>(to), reinterpret_cast<const Channel*>(from), count, weights);
          });
    });
  });
}

void BlendRect(const RasterContext& context, Bitmap& Display, const Bitmap& Picture, int32_t percent, int32_t origin_x,
               int32_t origin_y, int32_t columns, int32_t rows) {
  if (!HasFourthChannel(Display.Format()) || Picture.Format() != Display.Format()) return;
  // Pixelate keeps its rectangle at least 2 x 2 pixels, which overhangs a
  // picture narrower or lower than that: cut the rectangle to both bitmaps.
  const int64_t left = std::max<int64_t>(origin_x, 0);
  const int64_t top = std::max<int64_t>(origin_y, 0);
  const int64_t right = std::min<int64_t>({int64_t{origin_x} + columns, Display.Width(), Picture.Width()});
  const int64_t bottom = std::min<int64_t>({int64_t{origin_y} + rows, Display.Height(), Picture.Height()});
  if (left >= right || top >= bottom) return;
  const int32_t k = MulDiv(256, percent, 100);
  const auto first_byte = static_cast<std::size_t>(left) * static_cast<std::size_t>(Display.BytesPerPixel());
  const auto first_row = static_cast<int32_t>(top);
  WithDepth(Display, [&](auto depth) {
    using Channel = ChannelOf<depth>;
    SplitRows(context.Threads(), static_cast<int32_t>(bottom - top), right - left,
              [&](int32_t first_band_row, int32_t end_band_row) {
                for (int32_t y = first_row + first_band_row; y < first_row + end_band_row; ++y) {
                  BlendPixels(reinterpret_cast<Channel*>(Display.Row(y) + first_byte),
                              reinterpret_cast<const Channel*>(Picture.Row(y) + first_byte),
                              static_cast<std::size_t>(right - left), {k, k, k, 0});
                }
              });
  });
}

ByteWeights FadeWeights(FrameContext&, ChannelOrder, int32_t Progress) {
  const int32_t k = MulDiv(256, Progress, 100);
  return {k, k, k, 0};
}

void Fade(ORVANTA_EFFECT_PARAMS) {
  BlendFrame(context, Display, Picture, FadeWeights(context, Display.Channels(), Progress));
}

// ---------------------------------------------------------------------------
// Pixelate.

// The first half magnifies the centre of the Display itself, so the old
// picture breaks up into ever larger blocks; the second half magnifies the
// centre of the Picture less and less, down to a plain copy. Around the
// middle the magnified centre is cross-faded toward the Picture first and
// then taken from the Display. The raster layer stretches a bitmap onto
// itself as from an unchanged copy.
PixelateFrame PixelateFrameOf(int32_t W, int32_t H, int32_t PartW, int32_t PartH, int32_t Progress) {
  const bool first_half = Progress <= 50;
  const int32_t border_width = first_half ? PartW : WrapSub(W, PartW);
  const int32_t border_height = first_half ? PartH : WrapSub(H, PartH);
  // The zoom runs from 180 down to 98 at Progress 50, then from 100 at 51
  // back up to 180 at 100.
  const int32_t zoom =
      first_half ? WrapSub(180, MulDiv(Progress, 82, 50)) : WrapAdd(180, MulDiv(WrapSub(Progress, 100), 82, 50));
  const int32_t bx = MulDiv(border_width, zoom, 100);
  const int32_t by = MulDiv(border_height, zoom, 100);
  // The centre is kept at least 2 x 2 pixels however far the border
  // grows, or the whole picture where it is smaller than that: a picture
  // one pixel wide (or high) would otherwise be read past its edge on the
  // last frame too and never be drawn.
  const int32_t cw = std::max(WrapSub(W, WrapMul(2, bx)), std::min(2, W));
  const int32_t ch = std::max(WrapSub(H, WrapMul(2, by)), std::min(2, H));
  const bool blends = Progress >= 41 && Progress <= 59;
  return {first_half || blends,
          blends ? (Progress - 41) * 5 + 5 : 0,
          {WrapMul(-2, bx), WrapAdd(W, WrapMul(4, bx)), bx, cw},
          {WrapMul(-2, by), WrapAdd(H, WrapMul(4, by)), by, ch}};
}

void Pixelate(ORVANTA_EFFECT_PARAMS) {
  const PixelateFrame frame = PixelateFrameOf(W, H, PartW, PartH, Progress);
  const raster::AxisStretch& x = frame.columns;
  const raster::AxisStretch& y = frame.rows;
  if (frame.blend_percent > 0) {
    BlendRect(context, Display, Picture, frame.blend_percent, x.source_origin, y.source_origin, x.source_extent,
              y.source_extent);
  }
  StretchBlt(context, Display, x.origin, y.origin, x.extent, y.extent, frame.from_display ? Display : Picture,
             x.source_origin, y.source_origin, x.source_extent, y.source_extent);
}

// ---------------------------------------------------------------------------
// The random reveals.

namespace {

// Item i is revealed by the (i + 1)-th draw RandomInt(100) makes from the
// generator seeded with the pattern seed (the Picture's handle in the test
// bench); for each item of a range, in order, visit(item, revealed) learns
// whether its draw is below Progress. The same seed gives every frame of a
// run the same draws, so what one frame reveals stays revealed.
//
// The generator's state is followed in local variables, with RandomInt's
// own rule, rather than in the context's generator: a call and a memory
// access for every pixel would cost more than the pixel's copy, and the
// context's state, which these members must leave as they found it, is then
// never touched at all. Each state waits on the multiplication before it,
// so the sequence is followed as kLanes interleaved ones that step kLanes
// draws at a time (the rule applied kLanes times folds into one multiply
// and add), and neighbouring items no longer wait for each other. The same
// folding reaches the state of any item directly, so that a range of items
// can be drawn on its own, as the row threads do.
constexpr std::size_t kLanes = 4;

constexpr Jump kLaneJump = JumpOf(kLanes);

// The draw floor(state * 100 / 2^32) is below Progress exactly when state
// is below the threshold ceil(Progress * 2^32 / 100), from 0 to 2^32: one
// division per frame instead of a multiplication and a shift per item.
constexpr int64_t kStates = int64_t{1} << 32;

int64_t DrawThreshold(int32_t Progress) {
  return std::clamp<int64_t>((int64_t{Progress} * kStates + 99) / 100, 0, kStates);
}

// lane[i] is the state that yields the draw of items first + i, first + i +
// kLanes, ...: item j draws from the state j + 1 steps after the seed.
template <std::size_t Lanes = kLanes>
std::array<uint32_t, Lanes> LanesAt(uint32_t seed, std::size_t first) {
  std::array<uint32_t, Lanes> lane{};
  uint32_t state = JumpOf(first)(seed);
  for (uint32_t& next : lane) next = state = NextRandomState(state);
  return lane;
}

// Items first to end - 1.
template <typename Visit>
void ForEachDraw(uint32_t seed, std::size_t first, std::size_t end, int32_t Progress, Visit&& visit) {
  std::array<uint32_t, kLanes> lane = LanesAt(seed, first);
  const int64_t threshold = DrawThreshold(Progress);
  const auto draw_below_progress = [threshold](uint32_t lane_state) { return lane_state < threshold; };
  std::size_t item = first;
  // The lanes are named by constant indices, which lets the compiler keep
  // them in registers.
  const auto step_lanes = [&]<std::size_t... Index>(std::index_sequence<Index...>) {
    ((visit(item + Index, draw_below_progress(lane[Index])), lane[Index] = kLaneJump(lane[Index])), ...);
  };
  for (; item + kLanes <= end; item += kLanes) step_lanes(std::make_index_sequence<kLanes>{});
  for (std::size_t index = 0; item + index < end; ++index) visit(item + index, draw_below_progress(lane[index]));
}

// All ones where an item is revealed, else zero. Pixels are chosen with a
// mask rather than a condition: compilers turn the condition back into the
// branch that the draws make unpredictable.
template <typename Pixel = uint32_t>
Pixel RevealMask(bool revealed) {
  return Pixel{0} - static_cast<Pixel>(revealed);
}

template <typename Pixel>
Pixel Revealed(Pixel mask, Pixel incoming, Pixel shown) {
  return (incoming & mask) | (shown & ~mask);
}

}  // namespace

namespace {

#if defined(ORVANTA_SSE_PATHS)
// The low 32 bits of each lane's product.
__m128i MultiplyLanes(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Unsigned state < threshold is tested as a signed comparison of both moved
// down by 2^31; a threshold strictly between 0 and 2^32 fits 32 bits then.
int32_t SignedLimit(int64_t threshold) { return static_cast<int32_t>(threshold - (int64_t{1} << 31)); }

#if defined(ORVANTA_X86_64)
// The SSE2 walk below with eight lanes to a register, with AVX2: one
// instruction gives the low 32 bits of eight products. to and from point at
// pixel base; the walk starts at pixel first. Returns the pixel it stopped
// at. Eight 64-bit pixels take two registers, each under its half of the
// lanes' masks widened to 64 bits.
// The 32 bytes at `at` become those at `incoming` where the mask's bytes
// are all ones.
[[gnu::target("avx2")]] inline void SelectUnderMaskAvx2(void* at, const void* incoming, __m256i mask) {
  auto* out = static_cast<__m256i*>(at);
  const __m256i taken = _mm256_loadu_si256(static_cast<const __m256i*>(incoming));
  _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_loadu_si256(out), taken, mask));
}

template <typename Pixel>
[[gnu::target("avx2")]] std::size_t DissolvePixelsAvx2(Pixel* to, const Pixel* from, uint32_t seed, std::size_t base,
                                                       std::size_t first, std::size_t end, int64_t threshold) {
  constexpr std::size_t kRegisters = 4;
  constexpr std::size_t kVectorLanes = 8 * kRegisters;
  constexpr Jump kVectorJump = JumpOf(kVectorLanes);
  std::size_t item = first;
  if (end - first < kVectorLanes) return item;
  const std::array<uint32_t, kVectorLanes> lane = LanesAt<kVectorLanes>(seed, first);
  __m256i state[kRegisters];
  for (std::size_t index = 0; index < kRegisters; ++index) {
    state[index] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane.data() + 8 * index));
  }
  const __m256i multiplier = _mm256_set1_epi32(static_cast<int32_t>(kVectorJump.multiplier));
  const __m256i increment = _mm256_set1_epi32(static_cast<int32_t>(kVectorJump.increment));
  const __m256i sign = _mm256_set1_epi32(std::numeric_limits<int32_t>::min());
  const __m256i limit = _mm256_set1_epi32(SignedLimit(threshold));
  for (; item + kVectorLanes <= end; item += kVectorLanes) {
    for (std::size_t index = 0; index < kRegisters; ++index) {
      const __m256i revealed = _mm256_cmpgt_epi32(limit, _mm256_xor_si256(state[index], sign));
      Pixel* at = to + (item - base) + 8 * index;
      const Pixel* incoming_at = from + (item - base) + 8 * index;
      if constexpr (sizeof(Pixel) == 4) {
        SelectUnderMaskAvx2(at, incoming_at, revealed);
      } else {
        SelectUnderMaskAvx2(at, incoming_at, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(revealed)));
        SelectUnderMaskAvx2(at + 4, incoming_at + 4, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(revealed, 1)));
      }
      state[index] = _mm256_add_epi32(_mm256_mullo_epi32(state[index], multiplier), increment);
    }
  }
  return item;
}
#endif

// Pixels first on by four lanes to an SSE2 register, which steps them all at
// once and picks four pixels with one mask (two registers of 64-bit pixels,
// each under two of the lanes' masks widened); four registers side by side
// keep the multiplier busy while each waits on its own chain. to and from
// point at pixel base. Returns the pixel it stopped at.
template <typename Pixel>
std::size_t DissolvePixelsSse2(Pixel* to, const Pixel* from, uint32_t seed, std::size_t base, std::size_t first,
                               std::size_t end, int64_t threshold) {
  std::size_t item = first;
  constexpr std::size_t kRegisters = 4;
  constexpr std::size_t kVectorLanes = 4 * kRegisters;
  constexpr Jump kVectorJump = JumpOf(kVectorLanes);
  const std::array<uint32_t, kVectorLanes> lane = LanesAt<kVectorLanes>(seed, item);
  __m128i state[kRegisters];
  for (std::size_t index = 0; index < kRegisters; ++index) {
    state[index] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane.data() + 4 * index));
  }
  const __m128i multiplier = _mm_set1_epi32(static_cast<int32_t>(kVectorJump.multiplier));
  const __m128i increment = _mm_set1_epi32(static_cast<int32_t>(kVectorJump.increment));
  const __m128i sign = _mm_set1_epi32(std::numeric_limits<int32_t>::min());
  const __m128i limit = _mm_set1_epi32(SignedLimit(threshold));
  const auto select = [&](Pixel* at, const Pixel* incoming_at, __m128i mask) {
    __m128i* out = reinterpret_cast<__m128i*>(at);
    const __m128i incoming = _mm_loadu_si128(reinterpret_cast<const __m128i*>(incoming_at));
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(mask, incoming), _mm_andnot_si128(mask, _mm_loadu_si128(out))));
  };
  for (; item + kVectorLanes <= end; item += kVectorLanes) {
    for (std::size_t index = 0; index < kRegisters; ++index) {
      const __m128i revealed = _mm_cmplt_epi32(_mm_xor_si128(state[index], sign), limit);
      Pixel* at = to + (item - base) + 4 * index;
      const Pixel* incoming_at = from + (item - base) + 4 * index;
      if constexpr (sizeof(Pixel) == 4) {
        select(at, incoming_at, revealed);
      } else {
        select(at, incoming_at, _mm_unpacklo_epi32(revealed, revealed));
        select(at + 2, incoming_at + 2, _mm_unpackhi_epi32(revealed, revealed));
      }
      state[index] = _mm_add_epi32(MultiplyLanes(state[index], multiplier), increment);
    }
  }
  return item;
}
#endif

// Pixels first to end - 1 of storage order, to and from pointing at pixel
// first: by the vector walks where the tier has them, the last few pixels
// (or all of them) one lane at a time.
template <typename Pixel>
void DissolvePixels(Pixel* to, const Pixel* from, uint32_t seed, std::size_t first, std::size_t end, int32_t Progress) {
  const int64_t threshold = DrawThreshold(Progress);
  // No draw is below Progress 0: nothing to reveal.
  if (first >= end || threshold == 0) return;
  if (threshold == kStates) {
    // Every draw is below Progress.
    std::memcpy(to, from, (end - first) * sizeof(Pixel));
    return;
  }
  std::size_t item = first;
#if defined(ORVANTA_X86_64)
  if (HasAvx2()) item = DissolvePixelsAvx2(to, from, seed, first, item, end, threshold);
#endif
#if defined(ORVANTA_SSE_PATHS)
  if (HasSse2()) item = DissolvePixelsSse2(to, from, seed, first, item, end, threshold);
#endif
  ForEachDraw(seed, item, end, Progress, [&](std::size_t pixel, bool revealed) {
    to[pixel - first] = Revealed(RevealMask<Pixel>(revealed), from[pixel - first], to[pixel - first]);
  });
}

}  // namespace

// The items are the pixels in storage order: the bottom row first. Each
// run of pixels starts from the state of its first one.
void Dissolve(ORVANTA_EFFECT_PARAMS) {
  if (!MatchingPixelMemory(Display, Picture)) return;
  WithDepth(Display, [&](auto depth) {
    SplitRows(context.Threads(), Display.Height(), Display.Width(), [&](int32_t first_row, int32_t end_row) {
      ForEachStorageRun<PixelOf<depth>>(
          Display, Picture, first_row, end_row, [&](auto* to, const auto* from, std::size_t first, std::size_t count) {
            DissolvePixels(to, from, context.PatternSeed(), first, first + count, Progress);
          });
    });
  });
}

namespace {

// One draw per item, all of them, as masks of a pixel's size: drawn on this
// thread, in order, before the pixel work that applies them is split among
// the row threads.
template <typename Pixel>
std::vector<Pixel> RevealMasks(uint32_t seed, std::size_t count, int32_t Progress) {
  std::vector<Pixel> masks(count);
  ForEachDraw(seed, 0, count, Progress,
              [&](std::size_t item, bool revealed) { masks[item] = RevealMask<Pixel>(revealed); });
  return masks;
}

// Pixels as bytes: a byte of `to` becomes the one of `from` where the mask's
// byte is all ones, so that one walk serves pixels of any size.
#if defined(ORVANTA_X86_64)
[[gnu::target("avx2")]] std::size_t SelectBytesAvx2(uint8_t* to, const uint8_t* from, const uint8_t* masks,
                                                    std::size_t count) {
  std::size_t byte = 0;
  for (; byte + 32 <= count; byte += 32) {
    const __m256i shown = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + byte));
    const __m256i incoming = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + byte));
    const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks + byte));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + byte), _mm256_blendv_epi8(shown, incoming, mask));
  }
  return byte;
}
#endif

#if defined(ORVANTA_SSE_PATHS)
std::size_t SelectBytesSse2(uint8_t* to, const uint8_t* from, const uint8_t* masks, std::size_t byte,
                            std::size_t count) {
  for (; byte + 16 <= count; byte += 16) {
    const auto load = [&](const uint8_t* row) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + byte)); };
    const __m128i mask = load(masks);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + byte),
                     _mm_or_si128(_mm_and_si128(mask, load(from)), _mm_andnot_si128(mask, load(to))));
  }
  return byte;
}
#endif

// to[i] becomes from[i] where masks[i] is all ones and stays where it is 0.
template <typename Pixel>
void SelectPixels(Pixel* to, const Pixel* from, const Pixel* masks, std::size_t count) {
  std::size_t byte = 0;
#if defined(ORVANTA_SSE_PATHS)
  const std::size_t bytes = count * sizeof(Pixel);
  auto* to_bytes = reinterpret_cast<uint8_t*>(to);
  const auto* from_bytes = reinterpret_cast<const uint8_t*>(from);
  const auto* mask_bytes = reinterpret_cast<const uint8_t*>(masks);
#if defined(ORVANTA_X86_64)
  if (HasAvx2()) byte = SelectBytesAvx2(to_bytes, from_bytes, mask_bytes, bytes);
#endif
  if (HasSse2()) byte = SelectBytesSse2(to_bytes, from_bytes, mask_bytes, byte, bytes);
#endif
  for (std::size_t pixel = byte / sizeof(Pixel); pixel < count; ++pixel) {
    to[pixel] = Revealed(masks[pixel], from[pixel], to[pixel]);
  }
}

}  // namespace

// The items are the rows in storage order: from the bottom row up.
void RandomBarsHorizontal(ORVANTA_EFFECT_PARAMS) {
  if (!MatchingPixelMemory(Display, Picture)) return;
  const auto width = static_cast<std::size_t>(Display.Width());
  // Rows of a picture no pixel wide have no memory to copy from.
  if (width == 0) return;
  const int32_t height = Display.Height();
  const std::vector<uint32_t> masks =
      RevealMasks<uint32_t>(context.PatternSeed(), static_cast<std::size_t>(height), Progress);
  const std::size_t row_bytes = width * static_cast<std::size_t>(Display.BytesPerPixel());
  SplitRows(context.Threads(), height, Display.Width(), [&](int32_t first_row, int32_t end_row) {
    for (int32_t row = first_row; row < end_row; ++row) {
      const int32_t y = height - 1 - row;
      if (masks[static_cast<std::size_t>(row)] != 0) std::memcpy(Display.Row(y), Picture.Row(y), row_bytes);
    }
  });
}

// The items are the columns from left to right: every row takes the same
// masks, in the order of memory.
void RandomBarsVertical(ORVANTA_EFFECT_PARAMS) {
  if (!MatchingPixelMemory(Display, Picture)) return;
  const auto width = static_cast<std::size_t>(Display.Width());
  WithDepth(Display, [&](auto depth) {
    using Pixel = PixelOf<depth>;
    const std::vector<Pixel> masks = RevealMasks<Pixel>(context.PatternSeed(), width, Progress);
    SplitRows(context.Threads(), Display.Height(), Display.Width(), [&](int32_t first_row, int32_t end_row) {
      ForEachStorageRun<Pixel>(Display, Picture, first_row, end_row,
                               [&](Pixel* to, const Pixel* from, std::size_t, std::size_t count) {
                                 for (std::size_t row = 0; row < count; row += width) {
                                   SelectPixels(to + row, from + row, masks.data(), width);
                                 }
                               });
    });
  });
}

// ---------------------------------------------------------------------------
// Channel Mix.

namespace {

// The channels (0 blue, 1 green, 2 red) in the order they move to the
// Picture; fixed for a run by the pattern seed.
std::array<int, 3> MovingOrder(FrameContext& context) {
  const ScopedRandomSeed seed(context, context.PatternSeed());
  const int first = RandomInt(context, 3);
  int second = RandomInt(context, 3);
  while (second == first) second = RandomInt(context, 3);
  return {first, second, ~(first | second) & 3};
}

}  // namespace

// Each third of the run moves one channel: the channels before it are taken
// from the Picture whole, this one by the blend step, the ones after it
// stay.
// Memory that holds red first has the channels' bytes the other way round.
ByteWeights ChannelMixWeights(FrameContext& context, ChannelOrder channels, int32_t Progress) {
  const std::array<int, 3> order = MovingOrder(context);
  const bool red_first = channels == ChannelOrder::RedFirst;
  const auto byte_of = [&](int channel) { return static_cast<std::size_t>(red_first ? 2 - channel : channel); };
  const int moving = Progress <= 33 ? 0 : Progress <= 66 ? 1 : 2;
  const int32_t k = MulDiv(256, WrapSub(Progress, 33 * moving), 33);
  ChannelWeights weights{0, 0, 0, 0};
  for (int done = 0; done < moving; ++done) weights[byte_of(order[static_cast<std::size_t>(done)])] = 256;
  weights[byte_of(order[static_cast<std::size_t>(moving)])] = k;
  return weights;
}

void ChannelMix(ORVANTA_EFFECT_PARAMS) {
  if (!MatchingPixelMemory(Display, Picture)) return;
  BlendFrame(context, Display, Picture, ChannelMixWeights(context, Display.Channels(), Progress));
}

}  // namespace orvanta
