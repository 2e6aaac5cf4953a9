// SPDX-License-Identifier: MIT
#include "engine/effects/rectangle_lists.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "platform/muldiv.h"

namespace orvanta {
namespace {

// A strip or square this far from its centre covers any picture; edges stay
// well within 32 bits when a strip that long is placed inside one.
constexpr int32_t kBeyondAnyPicture = 1 << 30;

// Progress percent of size, rounded as MulDiv rounds. Only a run with an
// enormous step takes size x Progress / 100 beyond 32 bits, where MulDiv
// answers -1 and the frame meant to complete the picture would reveal
// nothing; the rectangle then outgrows the picture instead. A negative
// progress gives a negative size, which reveals nothing however far below
// zero it lies, so it is held at the same distance to keep edges in range.
int32_t PercentOf(int32_t size, int32_t Progress) {
  const int32_t grown = MulDiv(size, Progress, 100);
  if (grown == -1 && size > 0 && Progress > 0) return kBeyondAnyPicture;
  return std::max(std::min(grown, kBeyondAnyPicture), -kBeyondAnyPicture);
}

// The picture's size along which strips of this axis are laid side by side.
int32_t SpanAlong(StripAxis axis, int32_t W, int32_t H) { return axis == StripAxis::Vertical ? W : H; }

// The strip from start to end across the whole picture.
void AddStrip(TComplexRegion& list, StripAxis axis, int32_t start, int32_t end, int32_t W, int32_t H) {
  if (axis == StripAxis::Vertical) {
    list.AddRect(start, 0, end, H);
  } else {
    list.AddRect(0, start, W, end);
  }
}

// Uneven blinds grow with the revealed size: PartW for vertical strips,
// PartH for horizontal ones.
int32_t BlindPitch(StripAxis axis, int32_t PartW, int32_t PartH) { return axis == StripAxis::Vertical ? PartW : PartH; }

// Strips every pitch pixels (pitch > 0), counted from the near or the far
// edge, each Progress percent of the pitch wide and starting at its edge.
void AddUnevenStrips(TComplexRegion& list, StripLayout layout, int32_t pitch, int32_t W, int32_t H, int32_t Progress) {
  const int32_t span = SpanAlong(layout.axis, W, H);
  const int32_t width = PercentOf(pitch, Progress);
  if (layout.start == StartEdge::Near) {
    for (int32_t edge = 0; edge < span; edge += pitch) AddStrip(list, layout.axis, edge, edge + width, W, H);
  } else {
    for (int32_t edge = span; edge > 0; edge -= pitch) AddStrip(list, layout.axis, edge - width, edge, W, H);
  }
}

}  // namespace

void AddRandomSquares(FrameContext& context, TComplexRegion& list, StripLayout, int32_t W, int32_t H, int32_t, int32_t,
                      int32_t Progress) {
  const int32_t cell = 2 * (std::min(W, H) / 50 + 1);
  for (int32_t left = 0; left < W; left += cell) {
    for (int32_t top = 0; top < H; top += cell) {
      if (RandomInt(context, 100) < Progress) list.AddRect(left, top, left + cell, top + cell);
    }
  }
}

void AddBlinds(FrameContext&, TComplexRegion& list, StripLayout layout, int32_t W, int32_t H, int32_t, int32_t,
               int32_t Progress) {
  const int32_t span = SpanAlong(layout.axis, W, H);
  const int32_t pitch = span / 40 + 1;
  const int32_t half = PercentOf(pitch, Progress);
  for (int32_t start = 0; start < span; start += 2 * pitch) {
    const int32_t centre = start + pitch;
    AddStrip(list, layout.axis, centre - half, centre + half, W, H);
  }
}

void AddRectangularShred(FrameContext&, TComplexRegion& list, StripLayout, int32_t W, int32_t H, int32_t, int32_t,
                         int32_t Progress) {
  const int32_t cell = std::min(W, H) / 10 + 1;
  const int32_t half = PercentOf(cell, Progress);
  for (int32_t left = 0; left < W; left += 2 * cell) {
    for (int32_t top = 0; top < H; top += 2 * cell) {
      const int32_t x = left + cell;
      const int32_t y = top + cell;
      list.AddRect(x - half, y - half, x + half, y + half);
    }
  }
}

void AddUnevenBlinds(FrameContext&, TComplexRegion& list, StripLayout layout, int32_t W, int32_t H, int32_t PartW,
                     int32_t PartH, int32_t Progress) {
  const int32_t pitch = BlindPitch(layout.axis, PartW, PartH);
  if (pitch <= 0) return;
  AddUnevenStrips(list, layout, pitch, W, H, Progress);
}

void AddBandsAndBlinds(FrameContext&, TComplexRegion& list, StripLayout layout, int32_t W, int32_t H, int32_t PartW,
                       int32_t PartH, int32_t Progress) {
  const StripAxis bands = layout.axis == StripAxis::Vertical ? StripAxis::Horizontal : StripAxis::Vertical;
  const int32_t span = SpanAlong(bands, W, H);
  const int32_t band = span / 20;
  const int32_t pitch = BlindPitch(layout.axis, PartW, PartH);
  if (pitch <= 0 || band <= 0) return;
  const int32_t half = PercentOf(band, Progress);
  for (int32_t centre = -band; centre < span; centre += 3 * band)
    AddStrip(list, bands, centre - half, centre + half, W, H);
  AddUnevenStrips(list, layout, pitch, W, H, Progress);
}

namespace {

// Lines of one axis not yet covered, as ordered runs [first, end).
class UncoveredLines {
 public:
  explicit UncoveredLines(int32_t length) {
    if (length > 0) runs_.push_back({0, length});
  }
  bool Empty() const { return runs_.empty(); }
  // Takes out the lines of the ordered runs `covered`.
  void Cover(std::vector<std::pair<int32_t, int32_t>>& covered) {
    if (covered.empty() || runs_.empty()) return;
    std::sort(covered.begin(), covered.end());
    std::vector<std::pair<int32_t, int32_t>> left;
    std::size_t next = 0;
    for (auto [first, end] : runs_) {
      while (next < covered.size() && covered[next].second <= first) ++next;
      for (std::size_t index = next; index < covered.size() && covered[index].first < end && first < end; ++index) {
        if (covered[index].first > first) left.push_back({first, covered[index].first});
        first = std::max(first, covered[index].second);
      }
      if (first < end) left.push_back({first, end});
    }
    runs_ = std::move(left);
  }
  // The covered lines, as ordered runs.
  std::vector<std::pair<int32_t, int32_t>> Covered(int32_t length) const {
    std::vector<std::pair<int32_t, int32_t>> covered;
    int32_t at = 0;
    for (const auto& [first, end] : runs_) {
      if (first > at) covered.push_back({at, first});
      at = end;
    }
    if (at < length) covered.push_back({at, length});
    return covered;
  }

 private:
  std::vector<std::pair<int32_t, int32_t>> runs_;
};

}  // namespace

void StripUnionOnDemand(const OnDemandFrame& frame, LayoutRectangles add, StripLayout layout) {
  const int32_t W = frame.W(), H = frame.H();
  UncoveredLines columns(W), rows(H);
  TComplexRegion list;
  std::vector<std::pair<int32_t, int32_t>> covered_columns, covered_rows;
  // The latest frames have the widest strips: walking back from frame k, the
  // lines left soon run out.
  for (int32_t index = frame.index; index >= 0 && !columns.Empty() && !rows.Empty(); --index) {
    const FrameArguments arguments = frame.Frame(index);
    list.Reset();
    add(frame.context, list, layout, W, H, arguments.PartW, arguments.PartH, arguments.Progress);
    covered_columns.clear();
    covered_rows.clear();
    for (const Rect& rect : list.Rectangles()) {
      if (rect.IsEmpty()) continue;
      const bool whole_height = rect.top <= 0 && rect.bottom >= H;
      const bool whole_width = rect.left <= 0 && rect.right >= W;
      assert((whole_height || whole_width) && "every rectangle spans the picture one way");
      if (whole_height) covered_columns.push_back({std::max(rect.left, 0), std::min(rect.right, W)});
      if (whole_width) covered_rows.push_back({std::max(rect.top, 0), std::min(rect.bottom, H)});
    }
    columns.Cover(covered_columns);
    rows.Cover(covered_rows);
  }
  list.Reset();
  if (columns.Empty() || rows.Empty()) {
    list.AddRect(0, 0, W, H);
  } else {
    for (const auto& [first, end] : columns.Covered(W)) list.AddRect(first, 0, end, H);
    for (const auto& [first, end] : rows.Covered(H)) list.AddRect(0, first, W, end);
  }
  CopyThroughRegion(frame.context, frame.display, frame.picture, W, H, list.CreateRegion(frame.context));
}

void RandomSquaresAppear(ORVANTA_EFFECT_PARAMS) {
  const ScopedRandomSeed seed(context, context.PatternSeed());
  RectangleListMember<&AddRandomSquares, StripLayout{}>(context, Display, Picture, W, H, PartW, PartH, Progress);
}

}  // namespace orvanta
