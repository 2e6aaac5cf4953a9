// SPDX-License-Identifier: MIT
#include "engine/effects/bands_shreds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "platform/vector_intrinsics.h"

namespace orvanta {
namespace {

// The row pattern lays its rectangles along x, in rows stacked down the
// picture; the column pattern is the same with the axes exchanged. Each
// pattern is written once, in terms of "along" (where its extent grows,
// from the near edge, left or top, to the far edge) and "across" (where its
// bands sit).
enum class Axis : uint8_t { Rows, Columns };

struct Pattern {
  Axis axis;
  int32_t extent;  // h_extent for rows, v_extent for columns
  int32_t length;  // the picture's size along: W for rows, H for columns
  int32_t across;  // the picture's size across: H for rows, W for columns
  int32_t kind;
};

// Shreds and speckles reach at most a tenth of the picture beyond the
// extent, so an extent further before the near edge reveals nothing, like
// any lower one, whose edges would overflow 32 bits. A run with a negative
// step gives such extents.
int32_t LowestExtent(int32_t extent, int32_t length) { return std::max(extent, -(length / 10) - 1); }

Pattern RowPattern(int32_t h_extent, int32_t W, int32_t H, int32_t h_kind) {
  return {Axis::Rows, LowestExtent(h_extent, W), W, H, h_kind};
}

Pattern ColumnPattern(int32_t v_extent, int32_t W, int32_t H, int32_t v_kind) {
  return {Axis::Columns, LowestExtent(v_extent, H), H, W, v_kind};
}

// The rectangle covering along_start to along_end along the pattern and
// across_start to across_end across it.
void AddSpan(TComplexRegion& list, const Pattern& pattern, int32_t along_start, int32_t along_end, int32_t across_start,
             int32_t across_end) {
  if (pattern.axis == Axis::Rows) {
    list.AddRect(along_start, across_start, along_end, across_end);
  } else {
    list.AddRect(across_start, along_start, across_end, along_end);
  }
}

// Until the extent passes the picture it grows the even bands; after that
// the even bands stay whole and the extent beyond the picture grows the odd
// bands, from the far side for kinds 1 and 4 and from the near side for 2
// and 5. Kind 3 grows the odd bands from the near side and the even ones from
// the far side at once, and has no second half. Kind 0 (and any kind above
// 5) only keeps the even bands whole once the extent has passed the picture.
void AddBars(TComplexRegion& list, const Pattern& pattern, int32_t band) {
  const int32_t extent = pattern.extent;
  const int32_t length = pattern.length;
  if (extent <= length) {
    for (int32_t even = 0; even < pattern.across + band; even += 2 * band) {
      switch (pattern.kind) {
        case 1:
        case 5: AddSpan(list, pattern, length - extent, length, even, even + band); break;
        case 2:
        case 4: AddSpan(list, pattern, 0, extent, even, even + band); break;
        case 3:
          // Rows list the odd band first, columns the even one.
          if (pattern.axis == Axis::Columns) AddSpan(list, pattern, length - extent, length, even, even + band);
          AddSpan(list, pattern, 0, extent, even + band, even + 2 * band);
          if (pattern.axis == Axis::Rows) AddSpan(list, pattern, length - extent, length, even, even + band);
          break;
        default: break;
      }
    }
    return;
  }
  for (int32_t odd = band; odd < pattern.across + band; odd += 2 * band) {
    switch (pattern.kind) {
      case 1:
      case 4: AddSpan(list, pattern, 2 * length - extent, length, odd, odd + band); break;
      case 2:
      case 5: AddSpan(list, pattern, 0, extent - length, odd, odd + band); break;
      default: break;
    }
    AddSpan(list, pattern, 0, length, odd - band, odd);
  }
}

// Strips of band pixels, one every band pixels, each made thicker by the
// remainder of the picture's size across, so that the last one reaches the
// far edge, and as long as lengths says, from the edge the kind gives.
void AddShredStrips(TComplexRegion& list, const Pattern& pattern, int32_t band, std::span<const int32_t> lengths) {
  const int32_t thickness = band + pattern.across % band;
  const int32_t length = pattern.length;
  const int32_t middle = length / 2;
  std::size_t index = 0;
  for (int32_t start = 0; start < pattern.across; start += band, ++index) {
    const int32_t strip = lengths[index];
    const int32_t end = start + thickness;
    const int32_t half = strip / 2;
    switch (pattern.kind) {
      case 1: AddSpan(list, pattern, length - strip, length, start, end); break;
      case 2: AddSpan(list, pattern, 0, strip, start, end); break;
      case 3:
        AddSpan(list, pattern, middle - half, middle, start, end);
        AddSpan(list, pattern, middle, middle + half, start, end);
        break;
      default:
        AddSpan(list, pattern, length - half, length, start, end);
        AddSpan(list, pattern, 0, half, start, end);
        break;
    }
  }
}

int32_t StripCount(const Pattern& pattern, int32_t band) {
  return pattern.kind == 0 ? 0 : (pattern.across + band - 1) / band;
}

// How far a strip's length strays from the extent: a tenth of the picture
// until the extent reaches the picture, then nothing.
int32_t ShredJitter(const Pattern& pattern) { return pattern.extent < pattern.length ? pattern.length / 10 : 0; }

// Each strip's length is the extent give or take the jitter: a draw from 0
// to twice the jitter less one, made anew for every strip.
int32_t ShredLength(const Pattern& pattern, int32_t jitter, int32_t draw) { return draw - jitter + pattern.extent; }

void AddShreds(FrameContext& context, TComplexRegion& list, const Pattern& pattern, int32_t band) {
  if (pattern.kind == 0) return;
  const int32_t jitter = ShredJitter(pattern);
  std::vector<int32_t> lengths(static_cast<std::size_t>(StripCount(pattern, band)));
  {
    RandomDraws draws(context);
    for (int32_t& strip : lengths) strip = ShredLength(pattern, jitter, draws.Int(2 * jitter));
  }
  AddShredStrips(list, pattern, band, lengths);
}

// A solid front from the edge to the extent, then a fringe a tenth of the
// picture deep of square cells whose chance falls with the distance from the
// front: 2 / i for the nearer three quarters, 1 / i beyond. Bands of cell
// thickness sit every half cell, so they overlap. Cells are drawn from the
// farthest to the nearest.
struct SpeckleLayout {
  int32_t depth;  // of the fringe: 0 once the extent reaches the picture
  int32_t cell;
  int32_t step;   // between bands
  int32_t cells;  // across the fringe
  int32_t dense;  // the nearer cells, drawn with the higher chance

  explicit SpeckleLayout(const Pattern& pattern)
      : depth(pattern.extent < pattern.length ? pattern.length / 10 : 0),
        cell(std::max(depth / 20, 2)),
        step(cell / 2),
        cells(depth / cell),
        dense(3 * depth / (4 * cell)) {}

  int32_t Bands(const Pattern& pattern) const { return pattern.kind == 0 ? 0 : (pattern.across + step - 1) / step; }
  bool Shows(int32_t distance, int32_t draw) const { return distance <= dense ? draw <= 1 : draw == 0; }
};

// The front's first and one past its last line along the pattern.
std::pair<int32_t, int32_t> SpeckleFront(const Pattern& pattern) {
  return pattern.kind == 1 ? std::pair{pattern.length - pattern.extent, pattern.length} : std::pair{0, pattern.extent};
}

void AddSpeckles(FrameContext& context, TComplexRegion& list, const Pattern& pattern) {
  if (pattern.kind == 0) return;
  const SpeckleLayout layout(pattern);
  const bool from_far_edge = pattern.kind == 1;
  const auto [front_first, front_end] = SpeckleFront(pattern);
  RandomDraws draws(context);
  for (int32_t start = 0; start < pattern.across; start += layout.step) {
    const int32_t end = start + layout.cell;
    AddSpan(list, pattern, front_first, front_end, start, end);
    for (int32_t distance = layout.cells; distance >= 1; --distance) {
      if (!layout.Shows(distance, draws.Int(distance))) continue;
      if (from_far_edge) {
        const int32_t cell_start = front_first - distance * layout.cell;
        AddSpan(list, pattern, cell_start, cell_start + layout.cell, start, end);
      } else {
        AddSpan(list, pattern, front_end + (distance - 1) * layout.cell, front_end + distance * layout.cell, start,
                end);
      }
    }
  }
}

using PatternRectangles = void (*)(FrameContext& context, TComplexRegion& list, int32_t h_extent, int32_t v_extent,
                                   int32_t W, int32_t H, int32_t h_kind, int32_t v_kind);

// One builder per region, freed when it goes out of scope, also when adding
// throws.
std::optional<Region> RegionOf(FrameContext& context, PatternRectangles add, int32_t h_extent, int32_t v_extent,
                               int32_t W, int32_t H, int32_t h_kind, int32_t v_kind) {
  TComplexRegion list;
  add(context, list, h_extent, v_extent, W, H, h_kind, v_kind);
  return list.CreateRegion(context);
}

}  // namespace

void AddBarsRectangles(FrameContext&, TComplexRegion& list, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                       int32_t h_kind, int32_t v_kind) {
  const int32_t band = std::min(W, H) / 50 + 1;
  AddBars(list, RowPattern(h_extent, W, H, h_kind), band);
  AddBars(list, ColumnPattern(v_extent, W, H, v_kind), band);
}

void AddShredRectangles(FrameContext& context, TComplexRegion& list, int32_t h_extent, int32_t v_extent, int32_t W,
                        int32_t H, int32_t h_kind, int32_t v_kind) {
  const int32_t band = std::min(W, H) / 200 + 1;
  AddShreds(context, list, RowPattern(h_extent, W, H, h_kind), band);
  AddShreds(context, list, ColumnPattern(v_extent, W, H, v_kind), band);
}

void AddSpeckleRectangles(FrameContext& context, TComplexRegion& list, int32_t h_extent, int32_t v_extent, int32_t W,
                          int32_t H, int32_t h_kind, int32_t v_kind) {
  AddSpeckles(context, list, RowPattern(h_extent, W, H, h_kind));
  AddSpeckles(context, list, ColumnPattern(v_extent, W, H, v_kind));
}

std::optional<Region> BarsRegion(FrameContext& context, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                                 int32_t h_kind, int32_t v_kind) {
  return RegionOf(context, &AddBarsRectangles, h_extent, v_extent, W, H, h_kind, v_kind);
}

std::optional<Region> ShredRegion(FrameContext& context, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                                  int32_t h_kind, int32_t v_kind) {
  return RegionOf(context, &AddShredRectangles, h_extent, v_extent, W, H, h_kind, v_kind);
}

std::optional<Region> SpeckleRegion(FrameContext& context, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                                    int32_t h_kind, int32_t v_kind) {
  return RegionOf(context, &AddSpeckleRectangles, h_extent, v_extent, W, H, h_kind, v_kind);
}

int32_t MemberExtent(Extent extent, int32_t revealed) {
  switch (extent) {
    case Extent::Zero: return 0;
    case Extent::Part: return revealed;
    case Extent::Twice:
      // Held at both ends: a doubled negative size must stay negative.
      return static_cast<int32_t>(std::clamp<int64_t>(int64_t{2} * revealed, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Frames on demand.

namespace {

// The last frame up to `last` whose extent is still within the picture
// along one axis, or -1: extents never shrink, so a binary search finds it.
template <typename ExtentOf>
int32_t LastFrameWithin(int32_t last, int32_t length, const ExtentOf& extent_of) {
  int32_t low = -1, high = last;  // frame low is within (or -1), frames after high are not
  while (low < high) {
    const int32_t middle = low + (high - low + 1) / 2;
    if (extent_of(middle) <= length) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

// Bars whose extents never exceed the picture only ever grow, and so do
// those of kinds 1 and 2 beyond it; kind 3, once its extent passes the
// picture, shows only its even bands whole and leaves the odd ones as the
// last frame within the picture left them. So the union of frames 0 to k is
// the union of frame k and of the last frame within the picture along each
// axis.
void BarsOnDemand(const OnDemandFrame& frame, const MemberExtents& extents, int32_t h_kind, int32_t v_kind) {
  const int32_t W = frame.W(), H = frame.H();
  std::vector<int32_t> frames{frame.index};
  for (const int32_t within :
       {LastFrameWithin(frame.index, W, [&](int32_t index) { return extents.Of(frame, index).first; }),
        LastFrameWithin(frame.index, H, [&](int32_t index) { return extents.Of(frame, index).second; })}) {
    if (within >= 0 && std::find(frames.begin(), frames.end(), within) == frames.end()) frames.push_back(within);
  }
  TComplexRegion list;
  for (const int32_t index : frames) {
    const auto [h_extent, v_extent] = extents.Of(frame, index);
    AddBarsRectangles(frame.context, list, h_extent, v_extent, W, H, h_kind, v_kind);
  }
  CopyThroughRegion(frame.context, frame.display, frame.picture, W, H, list.CreateRegion(frame.context));
}

// A strip's rectangle only grows with its length, so the union of frames 0
// to k is each strip at the longest length any of those frames drew for it.
// Frame j's draws start where the generator stands after the frames before
// it, which each drew one number per strip: that state is a jump from the
// run's seed. Walking back from frame k, a frame whose extent and jitter
// cannot reach past every strip's longest so far adds nothing, and once no
// earlier frame can, the walk stops: a strip is never longer than its extent
// and a tenth of the picture, and extents never shrink.
void ShredsOnDemand(const OnDemandFrame& frame, const MemberExtents& extents, int32_t h_kind, int32_t v_kind) {
  const int32_t W = frame.W(), H = frame.H();
  const int32_t band = std::min(W, H) / 200 + 1;
  const auto pattern_at = [&](int32_t index, Axis axis) {
    const auto [h_extent, v_extent] = extents.Of(frame, index);
    return axis == Axis::Rows ? RowPattern(h_extent, W, H, h_kind) : ColumnPattern(v_extent, W, H, v_kind);
  };
  const int32_t rows = StripCount(pattern_at(0, Axis::Rows), band);
  const int32_t draws_per_frame = rows + StripCount(pattern_at(0, Axis::Columns), band);
  TComplexRegion list;
  for (const Axis axis : {Axis::Rows, Axis::Columns}) {
    const Pattern last = pattern_at(frame.index, axis);
    std::vector<int32_t> longest(static_cast<std::size_t>(StripCount(last, band)), std::numeric_limits<int32_t>::min());
    if (longest.empty()) continue;
    int32_t shortest_longest = std::numeric_limits<int32_t>::min();
    for (int32_t index = frame.index; index >= 0; --index) {
      const Pattern pattern = pattern_at(index, axis);
      const int32_t jitter = ShredJitter(pattern);
      if (int64_t{pattern.extent} + pattern.length / 10 - 1 <= shortest_longest) break;
      if (int64_t{pattern.extent} + jitter - 1 <= shortest_longest) continue;
      const uint64_t draws_before = static_cast<uint64_t>(index) * static_cast<uint64_t>(draws_per_frame) +
                                    static_cast<uint64_t>(axis == Axis::Rows ? 0 : rows);
      uint32_t state = JumpOf(draws_before)(frame.start.seed);
      for (int32_t& strip : longest)
        strip = std::max(strip, ShredLength(pattern, jitter, DrawRandomInt(state, 2 * jitter)));
      shortest_longest = *std::min_element(longest.begin(), longest.end());
    }
    AddShredStrips(list, last, band, longest);
  }
  CopyThroughRegion(frame.context, frame.display, frame.picture, W, H, list.CreateRegion(frame.context));
}

// Every band's generator stepped once, and which bands drew below the limit:
// bit i of shown[w] for band 64 * w + i. A limit of 2^32 or more takes every
// band. The bands' states are independent, so they are stepped side by side,
// eight to an AVX2 register where there is one.
constexpr uint64_t kStates = uint64_t{1} << 32;

#if defined(ORVANTA_X86_64)
[[gnu::target("avx2")]] std::size_t StepBandsAvx2(uint32_t* states, std::size_t bands, uint64_t limit,
                                                  uint64_t* shown) {
  const __m256i multiplier = _mm256_set1_epi32(static_cast<int32_t>(kRandomMultiplier));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i sign = _mm256_set1_epi32(std::numeric_limits<int32_t>::min());
  const __m256i below =
      _mm256_set1_epi32(static_cast<int32_t>(static_cast<int64_t>(std::min(limit, kStates - 1)) - (int64_t{1} << 31)));
  const bool every = limit >= kStates;
  std::size_t band = 0;
  for (; band + 64 <= bands; band += 64) {
    uint64_t word = 0;
    for (std::size_t lane = 0; lane < 64; lane += 8) {
      __m256i* at = reinterpret_cast<__m256i*>(states + band + lane);
      const __m256i state = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_loadu_si256(at), multiplier), one);
      _mm256_storeu_si256(at, state);
      const __m256i drawn = _mm256_cmpgt_epi32(below, _mm256_xor_si256(state, sign));
      word |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(drawn)))) << lane;
    }
    shown[band / 64] = every ? ~uint64_t{0} : word;
  }
  return band;
}
#endif

void StepBands(std::span<uint32_t> states, uint64_t limit, std::span<uint64_t> shown) {
  std::size_t band = 0;
#if defined(ORVANTA_X86_64)
  if (HasAvx2()) band = StepBandsAvx2(states.data(), states.size(), limit, shown.data());
#endif
  for (; band < states.size(); ++band) {
    states[band] = NextRandomState(states[band]);
    const uint64_t bit = uint64_t{1} << (band % 64);
    if (band % 64 == 0) shown[band / 64] = 0;
    if (states[band] < limit) shown[band / 64] |= bit;
  }
}

// Calls visit(first, end) for each run of set bits of words, bit i of the
// whole being bit i % 64 of words[i / 64].
template <typename Visit>
void ForEachRun(std::span<const uint64_t> words, const Visit& visit) {
  int32_t run_first = -1;
  for (std::size_t index = 0; index < words.size(); ++index) {
    uint64_t word = words[index];
    const auto base = static_cast<int32_t>(64 * index);
    int32_t at = 0;
    while (at < 64) {
      const uint64_t rest = word >> at;
      if (run_first < 0) {
        if (rest == 0) break;
        at += std::countr_zero(rest);
        run_first = base + at;
      } else {
        const int32_t ones = std::countr_one(rest);
        at += ones;
        if (at >= 64) break;
        visit(run_first, base + at);
        run_first = -1;
      }
    }
  }
  if (run_first >= 0) visit(run_first, static_cast<int32_t>(64 * words.size()));
}

// The bits of a 64 x 64 block of bits exchanged across its diagonal: bit c
// of rows[r] becomes bit r of rows[c].
void Transpose64(std::array<uint64_t, 64>& rows) {
  uint64_t mask = 0x00000000FFFFFFFFull;
  for (std::size_t width = 32; width != 0; width >>= 1, mask ^= mask << width) {
    for (std::size_t row = 0; row < 64; row = (row + width + 1) & ~width) {
      const uint64_t swapped = ((rows[row] >> width) ^ rows[row + width]) & mask;
      rows[row] ^= swapped << width;
      rows[row + width] ^= swapped;
    }
  }
}

// The union of frames 0 to k of a speckle member: frame k's front, which
// covers every earlier front, and the cells of the earlier frames that lie
// beyond it. While a pattern has its fringe its bands and cells stay where
// they are and each frame draws one number per cell of every band; so the
// state a band's draws start from is a jump from the run's seed, and the
// cells beyond frame k's front are the first draws of each band, the
// farthest cells: a frame whose front lies a fringe behind frame k's adds
// none, and neither does any frame before it. A frame's cells at one
// distance all lie at the same depth beyond frame k's front, so the bands
// that show them are marked at once, as bits of a row per depth; turned
// into a row per band, the marks are listed as runs.
void SpecklesOnDemand(const OnDemandFrame& frame, const MemberExtents& extents, int32_t h_kind, int32_t v_kind) {
  const int32_t W = frame.W(), H = frame.H();
  const auto pattern_at = [&](int32_t index, Axis axis) {
    const auto [h_extent, v_extent] = extents.Of(frame, index);
    return axis == Axis::Rows ? RowPattern(h_extent, W, H, h_kind) : ColumnPattern(v_extent, W, H, v_kind);
  };
  // Each pattern's draws in a frame with a fringe, and how many frames have
  // one: extents never shrink, so those come first.
  struct Drawing {
    uint64_t per_frame = 0;
    uint64_t frames = 0;
  };
  std::array<Drawing, 2> drawing;
  for (const Axis axis : {Axis::Rows, Axis::Columns}) {
    const Pattern first = pattern_at(0, axis);
    const SpeckleLayout layout(first);
    Drawing& d = drawing[static_cast<std::size_t>(axis)];
    d.per_frame = static_cast<uint64_t>(layout.Bands(first)) * static_cast<uint64_t>(layout.cells);
    d.frames = static_cast<uint64_t>(
        LastFrameWithin(frame.index, first.length - 1, [&](int32_t index) { return pattern_at(index, axis).extent; }) +
        1);
  }
  const auto draws_before = [&](int32_t index, Axis axis) {
    const auto frames = static_cast<uint64_t>(index);
    uint64_t draws = std::min(frames, drawing[0].frames) * drawing[0].per_frame +
                     std::min(frames, drawing[1].frames) * drawing[1].per_frame;
    if (axis == Axis::Columns && frames < drawing[0].frames) draws += drawing[0].per_frame;
    return draws;
  };
  TComplexRegion list;
  for (const Axis axis : {Axis::Rows, Axis::Columns}) {
    const Pattern last = pattern_at(frame.index, axis);
    if (last.kind == 0) continue;
    // Plain names: the WebAssembly build's clang cannot capture a
    // structured binding in the lambda below.
    const std::pair<int32_t, int32_t> front = SpeckleFront(last);
    const int32_t front_first = front.first, front_end = front.second;
    AddSpan(list, last, front_first, front_end, 0, last.across);
    const SpeckleLayout layout(last);
    if (layout.depth == 0) continue;
    const auto bands = static_cast<std::size_t>(layout.Bands(last));
    const std::size_t band_words = (bands + 63) / 64;
    const std::size_t depth_words = (static_cast<std::size_t>(layout.depth) + 63) / 64;
    // marks[depth * band_words + w]: the bands marked at that depth.
    std::vector<uint64_t> marks(depth_words * 64 * band_words, 0);
    std::vector<uint32_t> states(bands);
    std::vector<uint64_t> shown(band_words);
    // Band b's draws start b * cells draws after the frame's first.
    std::vector<Jump> band_starts(bands);
    const Jump band_jump = JumpOf(static_cast<uint64_t>(layout.cells));
    for (std::size_t band = 1; band < bands; ++band) band_starts[band] = band_starts[band - 1].Then(band_jump);
    for (int32_t index = frame.index; index >= 0; --index) {
      const int64_t behind = int64_t{last.extent} - pattern_at(index, axis).extent;
      if (behind >= int64_t{layout.cells} * layout.cell) break;
      const uint32_t frame_state = JumpOf(draws_before(index, axis))(frame.start.seed);
      for (std::size_t band = 0; band < bands; ++band) states[band] = band_starts[band](frame_state);
      const auto nearest = static_cast<int32_t>(behind / layout.cell + 1);
      for (int32_t distance = layout.cells; distance >= nearest; --distance) {
        // A draw RandomInt(distance) is at most 1 (or is 0) exactly when the
        // state is below 2 (or 1) times 2^32 / distance, rounded up.
        const uint64_t scale = distance <= layout.dense ? 2 * kStates : kStates;
        StepBands(states, (scale + static_cast<uint64_t>(distance) - 1) / static_cast<uint64_t>(distance), shown);
        const int64_t first_depth = (distance - 1) * int64_t{layout.cell} - behind;
        for (int64_t depth = std::max<int64_t>(first_depth, 0);
             depth < std::min<int64_t>(first_depth + layout.cell, layout.depth); ++depth) {
          uint64_t* row = marks.data() + static_cast<std::size_t>(depth) * band_words;
          for (std::size_t word = 0; word < band_words; ++word) row[word] |= shown[word];
        }
      }
    }
    // Band by band, the runs of marked depths.
    std::array<uint64_t, 64> block;
    std::vector<uint64_t> band_depths(64 * depth_words);
    for (std::size_t band_word = 0; band_word < band_words; ++band_word) {
      for (std::size_t depth_word = 0; depth_word < depth_words; ++depth_word) {
        for (std::size_t row = 0; row < 64; ++row) block[row] = marks[(depth_word * 64 + row) * band_words + band_word];
        Transpose64(block);
        for (std::size_t lane = 0; lane < 64; ++lane) band_depths[lane * depth_words + depth_word] = block[lane];
      }
      for (std::size_t lane = 0; lane < 64 && band_word * 64 + lane < bands; ++lane) {
        const auto across_first = static_cast<int32_t>(band_word * 64 + lane) * layout.step;
        ForEachRun(std::span(band_depths).subspan(lane * depth_words, depth_words), [&](int32_t first, int32_t end) {
          if (last.kind == 1) {
            AddSpan(list, last, front_first - end, front_first - first, across_first, across_first + layout.cell);
          } else {
            AddSpan(list, last, front_end + first, front_end + end, across_first, across_first + layout.cell);
          }
        });
      }
    }
  }
  CopyThroughRegion(frame.context, frame.display, frame.picture, W, H, list.CreateRegion(frame.context));
}

}  // namespace

std::pair<int32_t, int32_t> MemberExtents::Of(const OnDemandFrame& frame, int32_t index) const {
  const FrameArguments arguments = frame.Frame(index);
  return {MemberExtent(horizontal, arguments.PartW), MemberExtent(vertical, arguments.PartH)};
}

void PatternUnionOnDemand(const OnDemandFrame& frame, PatternGenerator generator, const MemberExtents& extents,
                          int32_t h_kind, int32_t v_kind) {
  if (generator == &BarsRegion) {
    BarsOnDemand(frame, extents, h_kind, v_kind);
  } else if (generator == &ShredRegion) {
    ShredsOnDemand(frame, extents, h_kind, v_kind);
  } else {
    SpecklesOnDemand(frame, extents, h_kind, v_kind);
  }
}

void CrissCrossBottomLeftTopRight(ORVANTA_EFFECT_PARAMS) {
  const int32_t h_extent = MemberExtent(Extent::Twice, PartW);
  const int32_t v_extent = MemberExtent(Extent::Twice, PartH);
  std::optional<Region> region = BarsRegion(context, h_extent, v_extent, W, H, 1, 1);
  {
    const std::optional<Region> second = BarsRegion(context, h_extent, v_extent, W, H, 2, 2);
    if (region && second) {
      CombineRgn(*region, *region, *second, RegionOp::And);
    } else {
      region.reset();  // an intersection with nothing reveals nothing
    }
  }
  CopyThroughRegion(context, Display, Picture, W, H, std::move(region));
}

}  // namespace orvanta
