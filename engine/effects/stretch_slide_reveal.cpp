// SPDX-License-Identifier: MIT
#include "engine/effects/stretch_slide_reveal.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "engine/region_toolkit.h"
#include "platform/clip_spans.h"
#include "platform/int32.h"
#include "platform/raster.h"
#include "platform/row_split.h"
#include "platform/vector_intrinsics.h"

namespace orvanta {
namespace {

// ---------------------------------------------------------------------------
// Transfers, one axis at a time.

// Where a transfer lands along one axis and what it reads there.

// Where a reach lands along an axis of the given size with part of it revealed.
Span SpanOnAxis(Reach reach, int32_t size, int32_t part) {
  const int32_t rest = WrapSub(size, part);
  const int32_t centred = rest / 2;
  const int32_t half = size / 2;
  const int32_t half_part = part / 2;
  const int32_t magnified = WrapAdd(size, rest);
  const int32_t overhang = WrapSub(part, size);
  // A build-up stretches at most a tenth of the picture, and never more than is left.
  const int32_t sliver = std::min(rest, size / 10);
  const int32_t sliver_start = std::max(WrapSub(rest, size / 10), 0);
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

// One block transfer, copied in place or stretched, from the spans along x and y.
void CopyOrStretch(RasterContext& context, TransferKind kind, const Span& x, const Span& y, Surface& Display,
                   const Bitmap& Picture) {
  if (kind == TransferKind::Copy) {
    BitBlt(context, Display, x.origin, y.origin, x.extent, y.extent, Picture, x.source_origin, y.source_origin);
  } else {
    StretchBlt(context, Display, x.origin, y.origin, x.extent, y.extent, Picture, x.source_origin, y.source_origin,
               x.source_extent, y.source_extent);
  }
}

// ---------------------------------------------------------------------------
// Shading.

// A roll lightens from amount below the picture at its edges to about the
// picture itself in its middle.
constexpr uint8_t kRollShade = 64;

// What saturating channel arithmetic adds and takes away for an offset: one
// of them is 0, and beyond the channel's range either saturates as a clamp
// does. A 16-bit channel moves by the offset x 257, so that it stays the
// 8-bit shading's value x 257.
template <typename Channel>
struct SaturatedOffset {
  Channel raise, lower;
};

template <typename Channel>
SaturatedOffset<Channel> SaturatedFrom(int32_t offset) {
  constexpr int32_t kScale = sizeof(Channel) == 2 ? 257 : 1;
  const int32_t bounded = std::clamp(offset, -255, 255) * kScale;
  return {static_cast<Channel>(std::max(bounded, 0)), static_cast<Channel>(std::max(-bounded, 0))};
}

template <typename Channel>
Channel ClampedSum(Channel value, Channel raise, Channel lower) {
  return static_cast<Channel>(std::clamp<int32_t>(value + raise - lower, 0, std::numeric_limits<Channel>::max()));
}

#if defined(ORVANTA_SSE_PATHS)
// Saturating sums of sixteen bytes or eight 16-bit channels.
template <typename Channel>
__m128i RaisedThenLowered(__m128i values, __m128i raise, __m128i lower) {
  if constexpr (sizeof(Channel) == 1) {
    return _mm_subs_epu8(_mm_adds_epu8(values, raise), lower);
  } else {
    return _mm_subs_epu16(_mm_adds_epu16(values, raise), lower);
  }
}

// The two loops below sixteen bytes at a time with SSE2; each returns the
// index where it stopped, fewer than sixteen bytes short of count.
template <typename Channel>
std::size_t AddSaturatedSse2(Channel* values, const Channel* raise, const Channel* lower, std::size_t count) {
  constexpr std::size_t kPerBlock = 16 / sizeof(Channel);
  std::size_t index = 0;
  for (; index + kPerBlock <= count; index += kPerBlock) {
    const auto load = [&](const Channel* from) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + index));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + index),
                     RaisedThenLowered<Channel>(load(values), load(raise), load(lower)));
  }
  return index;
}

template <typename Channel>
std::size_t AddSaturatedToColoursSse2(Channel* values, std::size_t count, std::size_t pixel_channels,
                                      SaturatedOffset<Channel> offset) {
  constexpr std::size_t kPerBlock = 16 / sizeof(Channel);
  // Every fourth channel of a four-channel pixel stays.
  const __m128i colours = pixel_channels == 3    ? _mm_set1_epi8(-1)
                          : sizeof(Channel) == 1 ? _mm_set1_epi32(0x00FFFFFF)
                                                 : _mm_set1_epi64x(0x0000FFFFFFFFFFFF);
  const auto spread = [](Channel value) {
    return sizeof(Channel) == 1 ? _mm_set1_epi8(static_cast<char>(value)) : _mm_set1_epi16(static_cast<short>(value));
  };
  const __m128i raise = _mm_and_si128(spread(offset.raise), colours);
  const __m128i lower = _mm_and_si128(spread(offset.lower), colours);
  std::size_t index = 0;
  for (; index + kPerBlock <= count; index += kPerBlock) {
    __m128i* block = reinterpret_cast<__m128i*>(values + index);
    _mm_storeu_si128(block, RaisedThenLowered<Channel>(_mm_loadu_si128(block), raise, lower));
  }
  return index;
}
#endif

// values[i] + raise[i] - lower[i], each step held to the channel's range.
template <typename Channel>
void AddSaturated(Channel* values, const Channel* raise, const Channel* lower, std::size_t count) {
  std::size_t index = 0;
#if defined(ORVANTA_SSE_PATHS)
  if (HasSse2()) index = AddSaturatedSse2(values, raise, lower, count);
#endif
  for (; index < count; ++index) values[index] = ClampedSum(values[index], raise[index], lower[index]);
}

// The colour channels of a row of count channels raised and then lowered by
// one offset, each step held to the channel's range. Every channel of a
// three-channel pixel is a colour and all but the fourth of a four-channel
// one, so the channels that move repeat every four from the row's start, as
// a 16-byte block does.
template <typename Channel>
void AddSaturatedToColours(Channel* values, std::size_t count, std::size_t pixel_channels,
                           SaturatedOffset<Channel> offset) {
  std::size_t index = 0;
#if defined(ORVANTA_SSE_PATHS)
  if (HasSse2()) index = AddSaturatedToColoursSse2(values, count, pixel_channels, offset);
#endif
  for (; index < count; ++index) {
    if (index % pixel_channels < 3) values[index] = ClampedSum(values[index], offset.raise, offset.lower);
  }
}

// Adds offsets[i] to the colour channels of column (or row) first + i.
// Lines outside the bitmap are passed over. The pixel's size comes from the
// bitmap, so a 24-bit bitmap is walked correctly too.
template <typename Channel>
void ShadeBandOf(const RasterContext& context, Bitmap& target, LineAxis axis, int32_t first,
                 std::span<const int32_t> offsets) {
  const int64_t lines = axis == LineAxis::Columns ? target.Width() : target.Height();
  const int64_t begin = std::max<int64_t>(first, 0);
  const int64_t end = std::min<int64_t>(int64_t{first} + static_cast<int64_t>(offsets.size()), lines);
  if (begin >= end) return;
  const auto pixel_channels = static_cast<std::size_t>(target.BytesPerPixel()) / sizeof(Channel);
  const int32_t* offset = offsets.data() + (begin - first);
  const auto count = static_cast<std::size_t>(end - begin);
  const auto row_start = [&](int32_t y) {
    return reinterpret_cast<Channel*>(target.Row(y)) + static_cast<std::size_t>(begin) * pixel_channels;
  };
  if (axis == LineAxis::Columns) {
    // Every row of the band takes the same offsets, channel for channel:
    // split each into its saturated raise and lower once, and walk each row
    // as one run of channels.
    const std::size_t band_channels = count * pixel_channels;
    std::vector<Channel> raise(band_channels, 0), lower(band_channels, 0);
    for (std::size_t column = 0; column < count; ++column) {
      const SaturatedOffset<Channel> saturated = SaturatedFrom<Channel>(offset[column]);
      for (std::size_t channel = 0; channel < 3; ++channel) {
        raise[column * pixel_channels + channel] = saturated.raise;
        lower[column * pixel_channels + channel] = saturated.lower;
      }
    }
    SplitRows(context.Threads(), target.Height(), static_cast<int64_t>(count), [&](int32_t first_row, int32_t end_row) {
      for (int32_t y = first_row; y < end_row; ++y)
        AddSaturated(row_start(y), raise.data(), lower.data(), band_channels);
    });
    return;
  }
  // Each row of the band takes its own offset, the same for every colour
  // channel of the row: split the rows among the row threads.
  const std::size_t row_channels = static_cast<std::size_t>(target.Width()) * pixel_channels;
  SplitRows(context.Threads(), static_cast<int32_t>(count), target.Width(), [&](int32_t first_row, int32_t end_row) {
    for (int32_t row = first_row; row < end_row; ++row) {
      AddSaturatedToColours(reinterpret_cast<Channel*>(target.Row(static_cast<int32_t>(begin) + row)), row_channels,
                            pixel_channels, SaturatedFrom<Channel>(offset[row]));
    }
  });
}

void ShadeBand(const RasterContext& context, Bitmap& target, LineAxis axis, int32_t first,
               std::span<const int32_t> offsets) {
  if (target.Depth() == ChannelDepth::Bits16) {
    ShadeBandOf<uint16_t>(context, target, axis, first, offsets);
  } else {
    ShadeBandOf<uint8_t>(context, target, axis, first, offsets);
  }
}

// ---------------------------------------------------------------------------
// Unrolling.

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

}  // namespace

// ---------------------------------------------------------------------------

std::vector<int32_t> ShadeOffsets(LineAxis axis, uint8_t amount, int32_t count) {
  if (count < 2 || amount == 0) return {};
  const int32_t half = count / 2;
  std::vector<int32_t> offsets(static_cast<std::size_t>(count));
  int32_t offset = -amount;
  if (axis == LineAxis::Rows) {
    // Rows take their ramp from the bottom of the band up, changing by step
    // every pace rows.
    const bool steep = amount > half;
    const int32_t pace = steep ? 1 : half / amount;
    const int32_t step = steep ? amount / half : 1;
    int32_t next_change = pace;
    for (int32_t from_bottom = 1; from_bottom <= count; ++from_bottom) {
      offsets[static_cast<std::size_t>(count - from_bottom)] = offset;
      if (from_bottom == next_change) {
        offset += from_bottom < half ? step : -step;
        next_change += pace;
      }
    }
  } else if (amount > half) {
    // Steep: a step of amount / half per column, up to the middle and down again.
    int32_t step = amount / half;
    for (int32_t column = 1; column <= count; ++column) {
      offsets[static_cast<std::size_t>(column - 1)] = offset;
      offset += step;
      if (column == half) step = -step;
    }
  } else {
    // Gentle: one up every half / amount columns before the middle, one down after.
    const int32_t pace = half / amount;
    int32_t next_change = pace;
    for (int32_t column = 1; column <= count; ++column) {
      offsets[static_cast<std::size_t>(column - 1)] = offset;
      if (column == next_change) {
        next_change += pace;
        offset += column < half ? 1 : -1;
      }
    }
  }
  return offsets;
}

void ShadeColumns(const RasterContext& context, Bitmap& target, uint8_t amount, int32_t first_column, int32_t count) {
  const std::vector<int32_t> offsets = ShadeOffsets(LineAxis::Columns, amount, count);
  if (!offsets.empty()) ShadeBand(context, target, LineAxis::Columns, first_column, offsets);
}

void ShadeRows(const RasterContext& context, Bitmap& target, uint8_t amount, int32_t first_row, int32_t count) {
  const std::vector<int32_t> offsets = ShadeOffsets(LineAxis::Rows, amount, count);
  if (!offsets.empty()) ShadeBand(context, target, LineAxis::Rows, first_row, offsets);
}

// ---------------------------------------------------------------------------
// What the rows of the catalogue call.

void DrawTransfers(RasterContext& context, std::span<const Transfer> transfers, Surface& Display, const Bitmap& Picture,
                   int32_t W, int32_t H, int32_t PartW, int32_t PartH) {
  for (const Transfer& transfer : transfers) {
    CopyOrStretch(context, transfer.kind, SpanOnAxis(transfer.across, W, PartW), SpanOnAxis(transfer.down, H, PartH),
                  Display, Picture);
  }
}

namespace {

// The lines one axis of a transfer writes: its block cut to the picture and
// to the lines that read inside the Picture.
raster::Interval WrittenAlong(TransferKind kind, const Span& span, int32_t size) {
  if (kind == TransferKind::Copy) {
    if (span.extent <= 0) return {};
    return raster::WrittenLines({span.origin, span.extent, span.source_origin, span.extent}, size, size);
  }
  return raster::WrittenLines({span.origin, span.extent, span.source_origin, span.source_extent}, size, size);
}

// The pixels a frame's transfers write, one rectangle per transfer.
std::vector<Rect> WrittenBy(std::span<const Transfer> transfers, int32_t W, int32_t H, const FrameArguments& frame) {
  std::vector<Rect> written;
  for (const Transfer& transfer : transfers) {
    const raster::Interval x = WrittenAlong(transfer.kind, SpanOnAxis(transfer.across, W, frame.PartW), W);
    const raster::Interval y = WrittenAlong(transfer.kind, SpanOnAxis(transfer.down, H, frame.PartH), H);
    if (!x.IsEmpty() && !y.IsEmpty()) written.push_back(raster::RectFrom(x, y));
  }
  return written;
}

bool Meet(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void LastWrittenOnDemand(std::span<const Transfer> transfers, const OnDemandFrame& frame) {
  const int32_t W = frame.W(), H = frame.H();
  // What no frame from the one reached to frame k wrote, and its boxes,
  // which a quick test against each earlier frame's rectangles reads.
  Region unwritten(Rect{0, 0, W, H});
  std::vector<Rect> unwritten_boxes = unwritten.Rectangles();
  struct Writer {
    int32_t index;
    Region through;
  };
  std::vector<Writer> writers;
  for (int32_t index = frame.index; index >= 0 && !unwritten_boxes.empty(); --index) {
    const std::vector<Rect> written = WrittenBy(transfers, W, H, frame.Frame(index));
    const bool meets = std::any_of(written.begin(), written.end(), [&](const Rect& rect) {
      return std::any_of(unwritten_boxes.begin(), unwritten_boxes.end(),
                         [&](const Rect& box) { return Meet(rect, box); });
    });
    if (!meets) continue;
    const Region area = ExtCreateRegion(frame.context, written);
    Region through;
    CombineRgn(through, area, unwritten, RegionOp::And);
    CombineRgn(unwritten, unwritten, area, RegionOp::Diff);
    unwritten_boxes = unwritten.Rectangles();
    writers.push_back({index, std::move(through)});
  }
  for (Writer& writer : writers) {
    const FrameArguments arguments = frame.Frame(writer.index);
    Surface clipped(frame.display, std::move(writer.through));
    DrawTransfers(frame.context, transfers, clipped, frame.picture, W, H, arguments.PartW, arguments.PartH);
  }
}

// The revealed part in place and, next to it, a roll: the Picture strip just
// beyond the roll, mirrored into it and shaded. Rolling from the end, the
// strip starts one line further out than the mirror image of the other side.
Roll RollOf(RollFrom side, int32_t size, int32_t part) {
  Roll roll;
  roll.width = RollWidth(size, part);
  roll.start = side == RollFrom::Start ? part : WrapSub(WrapSub(size, part), roll.width);
  const int32_t strip_start =
      side == RollFrom::Start ? WrapAdd(roll.start, roll.width) : WrapSub(WrapSub(roll.start, roll.width), 1);
  roll.mirror = {WrapSub(WrapAdd(roll.start, roll.width), 1), WrapSub(0, roll.width), strip_start, roll.width};
  roll.revealed = SpanOnAxis(side == RollFrom::Start ? Reach::Start : Reach::End, size, part);
  return roll;
}

void UnrollFrame(RasterContext& context, LineAxis axis, RollFrom side, Bitmap& Display, const Bitmap& Picture,
                 int32_t W, int32_t H, int32_t PartW, int32_t PartH) {
  const bool columns = axis == LineAxis::Columns;
  const Roll roll = RollOf(side, columns ? W : H, columns ? PartW : PartH);
  Surface surface(Display);
  if (columns) {
    const Span rows = SpanOnAxis(Reach::Whole, H, PartH);
    CopyOrStretch(context, TransferKind::Stretch, roll.mirror, rows, surface, Picture);
    CopyOrStretch(context, TransferKind::Copy, roll.revealed, rows, surface, Picture);
    ShadeColumns(context, Display, kRollShade, roll.start, roll.width);
  } else {
    const Span columns_span = SpanOnAxis(Reach::Whole, W, PartW);
    CopyOrStretch(context, TransferKind::Stretch, columns_span, roll.mirror, surface, Picture);
    CopyOrStretch(context, TransferKind::Copy, columns_span, roll.revealed, surface, Picture);
    ShadeRows(context, Display, kRollShade, roll.start, roll.width);
  }
}

namespace {

// A byte's value after shadings, as a table of the value before them.
using ByteMap = std::array<uint8_t, 256>;

ByteMap Unchanged() {
  ByteMap map;
  for (std::size_t value = 0; value < map.size(); ++value) map[value] = static_cast<uint8_t>(value);
  return map;
}

// Where one line of an unrolling Display shows after some frame: a line of
// the start or of the Picture, through shadings.
struct ShadedLine {
  bool picture;
  int32_t line;
  ByteMap shading;
};

// The line `line` as frame `index` leaves it, followed back through the
// frames that shaded it without writing it, to the frame that wrote it.
ShadedLine TraceRolledLine(const OnDemandFrame& frame, LineAxis axis, RollFrom side, int32_t line, int32_t index) {
  const bool columns = axis == LineAxis::Columns;
  const int32_t size = columns ? frame.W() : frame.H();
  ShadedLine traced{false, line, Unchanged()};
  for (; index >= 0; --index) {
    const FrameArguments arguments = frame.Frame(index);
    const Roll roll = RollOf(side, size, columns ? arguments.PartW : arguments.PartH);
    // The shading comes last in a frame: it acts first on what the frame wrote.
    if (line >= roll.start && line - int64_t{roll.start} < roll.width) {
      const std::vector<int32_t> offsets = ShadeOffsets(axis, kRollShade, roll.width);
      if (!offsets.empty()) {
        const int32_t offset = offsets[static_cast<std::size_t>(line - roll.start)];
        ByteMap shaded;
        for (std::size_t value = 0; value < shaded.size(); ++value) {
          shaded[value] =
              traced.shading[static_cast<std::size_t>(std::clamp(static_cast<int32_t>(value) + offset, 0, 255))];
        }
        traced.shading = shaded;
      }
    }
    const Span& revealed = roll.revealed;
    if (revealed.extent > 0 && line >= revealed.origin && line - int64_t{revealed.origin} < revealed.extent) {
      traced.picture = true;
      return traced;
    }
    const raster::AxisStretch mirror{roll.mirror.origin, roll.mirror.extent, roll.mirror.source_origin,
                                     roll.mirror.source_extent};
    const raster::Interval mirrored = raster::WrittenLines(mirror, size, size);
    if (line >= mirrored.begin && line < mirrored.end) {
      int32_t source = 0;
      raster::MapLines(mirror, line, std::span(&source, 1));
      traced.picture = true;
      traced.line = source;
      return traced;
    }
  }
  return traced;
}

}  // namespace

void UnrollOnDemand(const OnDemandFrame& frame, LineAxis axis, RollFrom side) {
  const bool columns = axis == LineAxis::Columns;
  const int32_t size = columns ? frame.W() : frame.H();
  const auto part_of = [&](int32_t index) {
    const FrameArguments arguments = frame.Frame(index);
    return columns ? arguments.PartW : arguments.PartH;
  };
  // The lines the frames before frame k touched lie between these.
  int64_t first_touched = size, end_touched = 0;
  for (int32_t index = 0; index < frame.index; ++index) {
    const Roll roll = RollOf(side, size, part_of(index));
    const int64_t mirror_first = int64_t{roll.mirror.origin} + roll.mirror.extent + 1;
    first_touched = std::min({first_touched, int64_t{roll.start}, mirror_first, int64_t{roll.revealed.origin}});
    end_touched = std::max({end_touched, int64_t{roll.start} + roll.width, int64_t{roll.mirror.origin} + 1,
                            int64_t{roll.revealed.origin} + roll.revealed.extent});
  }
  first_touched = std::max<int64_t>(first_touched, 0);
  end_touched = std::min<int64_t>(end_touched, size);
  // Frame k draws over what the frame before left wherever it writes no
  // line: there that is put back first, line by line.
  const Roll roll = RollOf(side, size, part_of(frame.index));
  const raster::Interval mirrored = raster::WrittenLines(
      {roll.mirror.origin, roll.mirror.extent, roll.mirror.source_origin, roll.mirror.source_extent}, size, size);
  std::vector<uint32_t> pixels;
  for (int64_t line = first_touched; line < end_touched; ++line) {
    const bool copied =
        roll.revealed.extent > 0 && line >= roll.revealed.origin && line - roll.revealed.origin < roll.revealed.extent;
    if (copied || (line >= mirrored.begin && line < mirrored.end)) continue;
    const ShadedLine traced = TraceRolledLine(frame, axis, side, static_cast<int32_t>(line), frame.index - 1);
    if (!traced.picture && traced.shading == Unchanged()) continue;
    const Bitmap& source = traced.picture ? frame.picture : frame.display;
    const int32_t across = columns ? frame.H() : frame.W();
    const int bytes = frame.display.BytesPerPixel();
    for (int32_t at = 0; at < across; ++at) {
      const int32_t x = columns ? static_cast<int32_t>(line) : at;
      const int32_t y = columns ? at : static_cast<int32_t>(line);
      const int32_t source_x = columns ? traced.line : at;
      const int32_t source_y = columns ? at : traced.line;
      const uint8_t* from = source.Row(source_y) + static_cast<std::size_t>(source_x) * static_cast<std::size_t>(bytes);
      uint8_t* to = frame.display.Row(y) + static_cast<std::size_t>(x) * static_cast<std::size_t>(bytes);
      for (int byte = 0; byte < bytes; ++byte) to[byte] = byte < 3 ? traced.shading[from[byte]] : from[byte];
    }
  }
  UnrollFrame(frame.context, axis, side, frame.display, frame.picture, frame.W(), frame.H(),
              frame.Frame(frame.index).PartW, frame.Frame(frame.index).PartH);
}

// The whole Picture through a clip that leaves out the centre still covered.
void RevealInToCentre(ORVANTA_EFFECT_PARAMS) {
  const int32_t half_width = PartW / 2;
  const int32_t half_height = PartH / 2;
  Surface clipped(Display);
  ExcludeClipRect(clipped, Rect{half_width, half_height, WrapSub(W, half_width), WrapSub(H, half_height)});
  BitBlt(context, clipped, 0, 0, W, H, Picture, 0, 0);
}

}  // namespace orvanta
