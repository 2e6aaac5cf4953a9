#include "engine/effects/stretch_slide_reveal.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/region_toolkit.h"
#include "platform/int32.h"
#include "platform/raster.h"
#include "platform/row_split.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvanta {
namespace {

// ---------------------------------------------------------------------------
// Transfers, one axis at a time.
//
// A member's transfers follow a handful of rules along each axis, and a member
// differs from its twin in another direction only in which rule each axis
// takes: "Expand from right" grows the picture from the end of x over the whole
// of y, "Expand from bottom" does the same with the axes swapped, and the
// corner members combine two such rules. So a transfer is written as one Reach
// per axis, evaluated with the picture's size along that axis (W or H) and the
// part revealed so far (PartW or PartH). The arguments may lie outside the
// picture on the first and last frames, so the arithmetic wraps rather than
// overflows; the raster layer clips whatever lands outside.

// Where a transfer lands along one axis and what it reads there.
struct Span {
  int32_t origin;
  int32_t extent;
  int32_t source_origin;
  int32_t source_extent;  // read by stretched transfers only
};

enum class Reach : uint8_t {
  Whole,             // the whole picture in place
  Start,             // the revealed part at the start, in place
  End,               // the revealed part at the end, in place
  Middle,            // the revealed part centred, in place
  SlidFromStart,     // the whole picture moved in from before the start, its end showing
  SlidFromEnd,       // the whole picture moved in from past the end, its start showing
  GrownAtStart,      // the whole picture squeezed into the revealed part at the start
  GrownAtEnd,        // the same at the end
  GrownAtMiddle,     // the same, centred
  MagnifiedStart,    // the revealed part at the picture's start, magnified over more than the whole
  MagnifiedEnd,      // the same with the part at the picture's end
  MagnifiedMiddle,   // the same with the centred part, overhanging both ends
  StartHalf,         // half the revealed part at the start, in place
  EndHalf,           // half the revealed part at the end, in place
  StartHalfGrown,    // the picture's first half squeezed into half the revealed part at the start
  EndHalfGrown,      // the picture's second half squeezed into half the revealed part at the end
  FirstHalf,         // the picture's first half in place
  SecondHalf,        // the picture's second half in place
  FirstHalfSlid,     // the picture's first half moved in from before the start by half the revealed part
  SecondHalfSlid,    // the picture's second half moved in from past the end by half the revealed part
  SliverAfterStart,  // what is not revealed yet, stretched from a sliver just after the revealed start
  SliverBeforeEnd,   // what is not revealed yet, stretched from a sliver just before the revealed end
};

Span Along(Reach reach, int32_t size, int32_t part) {
  const int32_t rest = WrapSub(size, part);
  const int32_t centred = rest / 2;
  const int32_t half = size / 2;
  const int32_t half_part = part / 2;
  const int32_t magnified = WrapAdd(size, rest);
  const int32_t overhang = WrapSub(part, size);
  // A build-up stretches at most a tenth of the picture, and never more than is left.
  const int32_t sliver = Min(rest, size / 10);
  const int32_t sliver_start = Max(WrapSub(rest, size / 10), 0);
  switch (reach) {
    case Reach::Whole: return {0, size, 0, size};
    case Reach::Start: return {0, part, 0, part};
    case Reach::End: return {rest, part, rest, part};
    case Reach::Middle: return {centred, part, centred, part};
    case Reach::SlidFromStart: return {overhang, size, 0, size};
    case Reach::SlidFromEnd: return {rest, size, 0, size};
    case Reach::GrownAtStart: return {0, part, 0, size};
    case Reach::GrownAtEnd: return {rest, part, 0, size};
    case Reach::GrownAtMiddle: return {centred, part, 0, size};
    case Reach::MagnifiedStart: return {0, magnified, 0, part};
    case Reach::MagnifiedEnd: return {overhang, magnified, rest, part};
    case Reach::MagnifiedMiddle: return {overhang, WrapAdd(magnified, rest), centred, part};
    case Reach::StartHalf: return {0, half_part, 0, half_part};
    case Reach::EndHalf: return {WrapSub(size, half_part), half_part, WrapSub(size, half_part), half_part};
    case Reach::StartHalfGrown: return {0, half_part, 0, half};
    case Reach::EndHalfGrown: return {WrapSub(size, half_part), half_part, half, half};
    case Reach::FirstHalf: return {0, half, 0, half};
    case Reach::SecondHalf: return {half, half, half, half};
    case Reach::FirstHalfSlid: return {WrapSub(half_part, half), half, 0, half};
    case Reach::SecondHalfSlid: return {WrapSub(size, half_part), half, half, half};
    case Reach::SliverAfterStart: return {part, rest, part, sliver};
    case Reach::SliverBeforeEnd: return {0, rest, sliver_start, WrapSub(rest, sliver_start)};
  }
  return {};
}

enum class Kind : uint8_t { Copy, Stretch };

struct Transfer {
  Kind kind;
  Reach across;  // along x
  Reach down;    // along y
};

constexpr Transfer Copy(Reach across, Reach down) { return {Kind::Copy, across, down}; }
constexpr Transfer Stretch(Reach across, Reach down) { return {Kind::Stretch, across, down}; }

void Issue(Kind kind, const Span& x, const Span& y, Bitmap& Display, const Bitmap& Picture) {
  if (kind == Kind::Copy) {
    BitBlt(Display, x.origin, y.origin, x.extent, y.extent, Picture, x.source_origin, y.source_origin);
  } else {
    StretchBlt(Display, x.origin, y.origin, x.extent, y.extent, Picture, x.source_origin, y.source_origin,
               x.source_extent, y.source_extent);
  }
}

// Issues the transfers in the order given.
void Draw(std::initializer_list<Transfer> transfers, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H,
          int32_t PartW, int32_t PartH) {
  for (const Transfer& transfer : transfers) {
    Issue(transfer.kind, Along(transfer.across, W, PartW), Along(transfer.down, H, PartH), Display, Picture);
  }
}

// ---------------------------------------------------------------------------
// Shading.

// A roll lightens from Amount below the picture at its edges to about the
// picture itself in its middle.
constexpr uint8_t kRollShade = 64;

enum class Axis : uint8_t { Columns, Rows };

[[gnu::always_inline]] inline void AddClamped(uint8_t* pixel, int32_t offset) {
  for (int channel = 0; channel < 3; ++channel) {
    pixel[channel] = static_cast<uint8_t>(std::clamp(pixel[channel] + offset, 0, 255));
  }
}

// bytes[i] + raise[i] - lower[i], each step held to 0 to 255, sixteen
// bytes at a time.
void AddSaturated(uint8_t* bytes, const uint8_t* raise, const uint8_t* lower, std::size_t count) {
  std::size_t index = 0;
#if defined(__SSE2__)
  for (; index + 16 <= count; index += 16) {
    const auto load = [&](const uint8_t* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + index)); };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + index),
                     _mm_subs_epu8(_mm_adds_epu8(load(bytes), load(raise)), load(lower)));
  }
#endif
  for (; index < count; ++index) {
    bytes[index] = static_cast<uint8_t>(std::clamp(bytes[index] + raise[index] - lower[index], 0, 255));
  }
}

// Adds offsets[i] to the colour bytes of column (or row) first + i. Lines
// outside the bitmap are passed over. The pixel's size comes from the bitmap,
// so a 24-bit bitmap is walked correctly too.
void ShadeBand(Bitmap& target, Axis axis, int32_t first, std::span<const int32_t> offsets) {
  const int64_t lines = axis == Axis::Columns ? target.Width() : target.Height();
  const int64_t begin = std::max<int64_t>(first, 0);
  const int64_t end = std::min<int64_t>(int64_t{first} + static_cast<int64_t>(offsets.size()), lines);
  if (begin >= end) return;
  const auto pixel_bytes = static_cast<std::size_t>(target.BytesPerPixel());
  const int32_t* offset = offsets.data() + (begin - first);
  const auto count = static_cast<std::size_t>(end - begin);
  if (axis == Axis::Columns) {
    // Every row of the band takes the same offsets, byte for byte: split
    // each into what saturating byte arithmetic adds and takes away (one of
    // them is 0; beyond 255 either saturates as the clamp does) once, and
    // walk each row as one run of bytes.
    const std::size_t band_bytes = count * pixel_bytes;
    std::vector<uint8_t> raise(band_bytes, 0), lower(band_bytes, 0);
    for (std::size_t column = 0; column < count; ++column) {
      const int32_t bounded = std::clamp(offset[column], -255, 255);
      for (std::size_t channel = 0; channel < 3; ++channel) {
        raise[column * pixel_bytes + channel] = static_cast<uint8_t>(std::max(bounded, 0));
        lower[column * pixel_bytes + channel] = static_cast<uint8_t>(std::max(-bounded, 0));
      }
    }
    SplitRows(target.Height(), static_cast<int64_t>(count), [&](int32_t first_row, int32_t end_row) {
      for (int32_t y = first_row; y < end_row; ++y) {
        AddSaturated(target.Row(y) + static_cast<std::size_t>(begin) * pixel_bytes, raise.data(), lower.data(),
                     band_bytes);
      }
    });
    return;
  }
  const auto width = static_cast<std::size_t>(target.Width());
  for (std::size_t row = 0; row < count; ++row) {
    uint8_t* pixel = target.Row(static_cast<int32_t>(begin) + static_cast<int32_t>(row));
    for (std::size_t column = 0; column < width; ++column, pixel += pixel_bytes) AddClamped(pixel, offset[row]);
  }
}

// ---------------------------------------------------------------------------
// Unrolling.

enum class Side : uint8_t { Start, End };

// A tenth of the picture, narrowed near the start to what is revealed and
// near the end to half of what is left, so that the roll and the strip it
// mirrors both fit in the unrevealed part.
int32_t RollWidth(int32_t size, int32_t part) {
  const int32_t tenth = size / 10;
  const int32_t rest = WrapSub(size, part);
  if (part < tenth) return part;
  if (rest < 2 * tenth) return rest / 2;
  return tenth;
}

// The revealed part in place and, next to it, a roll: the Picture strip just
// beyond the roll, mirrored into it and shaded. Rolling from the end, the
// strip starts one line further out than the mirror image of the other side.
void Unroll(Axis axis, Side side, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H, int32_t PartW,
            int32_t PartH) {
  const bool columns = axis == Axis::Columns;
  const int32_t size = columns ? W : H;
  const int32_t part = columns ? PartW : PartH;
  const int32_t roll = RollWidth(size, part);
  const int32_t roll_start = side == Side::Start ? part : WrapSub(WrapSub(size, part), roll);
  const int32_t strip_start =
      side == Side::Start ? WrapAdd(roll_start, roll) : WrapSub(WrapSub(roll_start, roll), 1);
  const Span mirror{WrapSub(WrapAdd(roll_start, roll), 1), WrapSub(0, roll), strip_start, roll};
  const Reach revealed = side == Side::Start ? Reach::Start : Reach::End;
  if (columns) {
    Issue(Kind::Stretch, mirror, Along(Reach::Whole, H, PartH), Display, Picture);
    Draw({Copy(revealed, Reach::Whole)}, Display, Picture, W, H, PartW, PartH);
    ShadeColumns(Display, kRollShade, roll_start, roll);
  } else {
    Issue(Kind::Stretch, Along(Reach::Whole, W, PartW), mirror, Display, Picture);
    Draw({Copy(Reach::Whole, revealed)}, Display, Picture, W, H, PartW, PartH);
    ShadeRows(Display, kRollShade, roll_start, roll);
  }
}

}  // namespace

// ---------------------------------------------------------------------------

void ShadeColumns(Bitmap& Target, uint8_t Amount, int32_t X0, int32_t Count) {
  if (Count < 2 || Amount == 0) return;
  const int32_t half = Count / 2;
  std::vector<int32_t> offsets(static_cast<std::size_t>(Count));
  int32_t offset = -Amount;
  if (Amount > half) {
    // Steep: a step of Amount / half per column, up to the middle and down again.
    int32_t step = Amount / half;
    for (int32_t column = 1; column <= Count; ++column) {
      offsets[static_cast<std::size_t>(column - 1)] = offset;
      offset += step;
      if (column == half) step = -step;
    }
  } else {
    // Gentle: one up every half / Amount columns before the middle, one down after.
    const int32_t pace = half / Amount;
    int32_t next_change = pace;
    for (int32_t column = 1; column <= Count; ++column) {
      offsets[static_cast<std::size_t>(column - 1)] = offset;
      if (column == next_change) {
        next_change += pace;
        offset += column < half ? 1 : -1;
      }
    }
  }
  ShadeBand(Target, Axis::Columns, X0, offsets);
}

void ShadeRows(Bitmap& Target, uint8_t Amount, int32_t Y0, int32_t Count) {
  if (Count < 2 || Amount == 0) return;
  const int32_t half = Count / 2;
  // Rows take their ramp from the bottom of the band up, changing by step
  // every pace rows.
  const bool steep = Amount > half;
  const int32_t pace = steep ? 1 : half / Amount;
  const int32_t step = steep ? Amount / half : 1;
  std::vector<int32_t> offsets(static_cast<std::size_t>(Count));
  int32_t next_change = pace;
  int32_t offset = -Amount;
  for (int32_t from_bottom = 1; from_bottom <= Count; ++from_bottom) {
    offsets[static_cast<std::size_t>(Count - from_bottom)] = offset;
    if (from_bottom == next_change) {
      offset += from_bottom < half ? step : -step;
      next_change += pace;
    }
  }
  ShadeBand(Target, Axis::Rows, Y0, offsets);
}

// ---------------------------------------------------------------------------
// The members. Each row names the transfers in the order they are issued.

using enum Reach;

void ExpandFromRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(GrownAtEnd, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandFromLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(GrownAtStart, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void SlideInFromRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(SlidFromEnd, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void SlideInFromLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(SlidFromStart, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void RevealFromLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Start, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void RevealFromRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(End, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandInFromRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(MagnifiedStart, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandInFromLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(MagnifiedEnd, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandInToMiddle(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(MagnifiedMiddle, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandOutFromMiddle(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(GrownAtMiddle, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void RevealOutFromMiddle(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Middle, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void RevealInFromSides(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(StartHalf, Whole), Copy(EndHalf, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandInFromSides(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(StartHalfGrown, Whole), Stretch(EndHalfGrown, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void UnrollFromLeft(ORVANTA_EFFECT_PARAMS) {
  Unroll(Axis::Columns, Side::Start, Display, Picture, W, H, PartW, PartH);
}
void UnrollFromRight(ORVANTA_EFFECT_PARAMS) {
  Unroll(Axis::Columns, Side::End, Display, Picture, W, H, PartW, PartH);
}
void BuildUpFromRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Start, Whole), Stretch(SliverAfterStart, Whole)}, Display, Picture, W, H, PartW, PartH);
}
void BuildUpFromLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(End, Whole), Stretch(SliverBeforeEnd, Whole)}, Display, Picture, W, H, PartW, PartH);
}

void ExpandFromBottom(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(Whole, GrownAtEnd)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandFromTop(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(Whole, GrownAtStart)}, Display, Picture, W, H, PartW, PartH);
}
void SlideInFromBottom(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Whole, SlidFromEnd)}, Display, Picture, W, H, PartW, PartH);
}
void SlideInFromTop(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Whole, SlidFromStart)}, Display, Picture, W, H, PartW, PartH);
}
void RevealFromTop(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Whole, Start)}, Display, Picture, W, H, PartW, PartH);
}
void RevealFromBottom(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Whole, End)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandInFromBottom(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(Whole, MagnifiedStart)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandInFromTop(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(Whole, MagnifiedEnd)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandInToMiddleHorizontal(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(Whole, MagnifiedMiddle)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandOutFromMiddleHorizontal(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(Whole, GrownAtMiddle)}, Display, Picture, W, H, PartW, PartH);
}
void RevealFromMiddleHorizontal(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Whole, Middle)}, Display, Picture, W, H, PartW, PartH);
}
void SlideInFromTopAndBottom(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Whole, StartHalf), Copy(Whole, EndHalf)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandInFromTopAndBottom(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(Whole, StartHalfGrown), Stretch(Whole, EndHalfGrown)}, Display, Picture, W, H, PartW, PartH);
}
void UnrollFromTop(ORVANTA_EFFECT_PARAMS) {
  Unroll(Axis::Rows, Side::Start, Display, Picture, W, H, PartW, PartH);
}
void UnrollFromBottom(ORVANTA_EFFECT_PARAMS) {
  Unroll(Axis::Rows, Side::End, Display, Picture, W, H, PartW, PartH);
}
void BuildUpFromBottom(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Whole, Start), Stretch(Whole, SliverAfterStart)}, Display, Picture, W, H, PartW, PartH);
}
void BuildUpFromTop(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Whole, End), Stretch(Whole, SliverBeforeEnd)}, Display, Picture, W, H, PartW, PartH);
}

void ExpandFromBottomRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(GrownAtEnd, GrownAtEnd)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandFromTopRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(GrownAtEnd, GrownAtStart)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandFromTopLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(GrownAtStart, GrownAtStart)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandFromBottomLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(GrownAtStart, GrownAtEnd)}, Display, Picture, W, H, PartW, PartH);
}
void SlideInFromBottomRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(SlidFromEnd, SlidFromEnd)}, Display, Picture, W, H, PartW, PartH);
}
void SlideInFromTopRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(SlidFromEnd, SlidFromStart)}, Display, Picture, W, H, PartW, PartH);
}
void SlideInFromTopLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(SlidFromStart, SlidFromStart)}, Display, Picture, W, H, PartW, PartH);
}
void SlideInFromBottomLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(SlidFromStart, SlidFromEnd)}, Display, Picture, W, H, PartW, PartH);
}
void RevealFromTopLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Start, Start)}, Display, Picture, W, H, PartW, PartH);
}
void RevealFromBottomLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Start, End)}, Display, Picture, W, H, PartW, PartH);
}
void RevealFromBottomRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(End, End)}, Display, Picture, W, H, PartW, PartH);
}
void RevealFromTopRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(End, Start)}, Display, Picture, W, H, PartW, PartH);
}
void AppearAndContractToTopLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(MagnifiedStart, MagnifiedStart)}, Display, Picture, W, H, PartW, PartH);
}
void AppearAndContractToBottomLeft(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(MagnifiedStart, MagnifiedEnd)}, Display, Picture, W, H, PartW, PartH);
}
void AppearAndContractToBottomRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(MagnifiedEnd, MagnifiedEnd)}, Display, Picture, W, H, PartW, PartH);
}
void AppearAndContractToTopRight(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(MagnifiedEnd, MagnifiedStart)}, Display, Picture, W, H, PartW, PartH);
}
void AppearAndContractToMiddle(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(MagnifiedMiddle, MagnifiedMiddle)}, Display, Picture, W, H, PartW, PartH);
}
void ExpandOutFromCentre(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(GrownAtMiddle, GrownAtMiddle)}, Display, Picture, W, H, PartW, PartH);
}
void RevealOutFromCentre(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(Middle, Middle)}, Display, Picture, W, H, PartW, PartH);
}

// The whole Picture through a clip that leaves out the centre still covered;
// the clip goes again even when the copy throws, so the next frame (and any
// other effect) starts on an unclipped surface.
void RevealInToCentre(ORVANTA_EFFECT_PARAMS) {
  const int32_t w2 = PartW / 2;
  const int32_t h2 = PartH / 2;
  const ScopedClip unclip_on_exit(Display);
  ExcludeClipRect(Display, Rect{w2, h2, WrapSub(W, w2), WrapSub(H, h2)});
  BitBlt(Display, 0, 0, W, H, Picture, 0, 0);
}

void QuartersRevealInToMiddle(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(StartHalf, StartHalf), Copy(StartHalf, EndHalf), Copy(EndHalf, EndHalf), Copy(EndHalf, StartHalf)},
       Display, Picture, W, H, PartW, PartH);
}
void QuartersExpandToMiddle(ORVANTA_EFFECT_PARAMS) {
  Draw({Stretch(StartHalfGrown, StartHalfGrown), Stretch(StartHalfGrown, EndHalfGrown),
        Stretch(EndHalfGrown, EndHalfGrown), Stretch(EndHalfGrown, StartHalfGrown)},
       Display, Picture, W, H, PartW, PartH);
}
// Each quarter slides in along one edge: the top left from the left, the top
// right from the top, the bottom right from the right, the bottom left from
// the bottom.
void QuartersSlideInToMiddle(ORVANTA_EFFECT_PARAMS) {
  Draw({Copy(FirstHalfSlid, FirstHalf), Copy(SecondHalf, FirstHalfSlid), Copy(SecondHalfSlid, SecondHalf),
        Copy(FirstHalf, SecondHalfSlid)},
       Display, Picture, W, H, PartW, PartH);
}

}  // namespace orvanta
