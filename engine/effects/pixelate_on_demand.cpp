// SPDX-License-Identifier: MIT
// Pixelate on demand.
//
// Every frame of Pixelate stretches one centre rectangle over the whole
// Display: frame n shows, at (x, y), the pixel (mx(x), my(y)) of its source,
// which is the Display as frame n - 1 left it, that Display cross-faded
// toward the Picture, or the Picture. So a pixel of frame n is found by
// following its column and its row back frame by frame, picking up the
// Picture's pixel wherever a frame cross-faded, until a frame read the
// Picture or the run's start is reached.
//
// Two things keep that cheap. The frames before the cross-fades only move
// lines, so there the column and the row are followed alone, as one map per
// axis from the final lines to the start's. And each frame reads a centre
// smaller than the Display, so the lines still to follow become fewer at
// every frame further back, and only the distinct ones are followed: from
// the cross-fades on the centre is a few percent of the picture, and a frame
// or two back every final pixel comes down to a handful.

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "engine/effects/pixel_effects.h"
#include "platform/muldiv.h"
#include "platform/raster.h"

namespace orvanta {
namespace {

using raster::AxisStretch;
using raster::Interval;
using Lines = std::vector<int32_t>;

enum class Axis : uint8_t { Columns, Rows };

uint32_t PixelAt(const Bitmap& bitmap, int32_t x, int32_t y) {
  uint32_t pixel;
  std::memcpy(&pixel, bitmap.Row(y) + static_cast<std::size_t>(x) * 4, 4);
  return pixel;
}

// The blend step on the colour bytes of a pixel; the fourth byte stays.
uint32_t BlendColours(uint32_t shown, uint32_t incoming, int32_t weight) {
  uint32_t blended = shown & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto d = static_cast<uint8_t>(shown >> shift);
    const auto s = static_cast<uint8_t>(incoming >> shift);
    blended |= uint32_t{BlendStep(d, s, weight)} << shift;
  }
  return blended;
}

// Pixel values over the product of sorted distinct columns and rows.
struct Grid {
  Lines columns, rows;
  std::vector<uint32_t> pixels;  // row by row, in the order of rows

  Grid(Lines grid_columns, Lines grid_rows)
      : columns(std::move(grid_columns)), rows(std::move(grid_rows)), pixels(columns.size() * rows.size()) {}
  uint32_t& At(std::size_t row, std::size_t column) { return pixels[row * columns.size() + column]; }
};

// The distinct values of lines, which never decrease, and for each line the
// index of its value among them.
struct Distinct {
  Lines values;
  std::vector<std::size_t> index_of;
};

Distinct DistinctOf(const Lines& lines) {
  assert(std::is_sorted(lines.begin(), lines.end()) && "a stretch keeps the order of lines");
  Distinct distinct;
  distinct.index_of.reserve(lines.size());
  for (const int32_t line : lines) {
    if (distinct.values.empty() || distinct.values.back() != line) distinct.values.push_back(line);
    distinct.index_of.push_back(distinct.values.size() - 1);
  }
  return distinct;
}

// The source line of each of lines, which the stretch all writes: one map
// of a run of lines for each run of consecutive ones.
Lines MapThrough(const AxisStretch& stretch, const Lines& lines) {
  Lines mapped(lines.size());
  for (std::size_t first = 0; first < lines.size();) {
    std::size_t end = first + 1;
    while (end < lines.size() && lines[end] == lines[end - 1] + 1) ++end;
    raster::MapLines(stretch, lines[first], std::span(mapped).subspan(first, end - first));
    first = end;
  }
  return mapped;
}

bool Covers(const Interval& written, int32_t line) { return line >= written.begin && line < written.end; }

class PixelateHistory {
 public:
  explicit PixelateHistory(const OnDemandFrame& frame) : frame_(frame), W_(frame.W()), H_(frame.H()) {
    // The frames before the first cross-fade only zoom into the Display.
    int32_t low = -1, high = frame.index;
    while (low < high) {
      const int32_t middle = low + (high - low + 1) / 2;
      if (frame.Frame(middle).Progress <= 40) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    last_zoom_ = low;
  }

  // Turns the Display, which shows the run's start, into frame `index`.
  void Draw(int32_t index) {
    if (index < 0) return;
    if (index <= last_zoom_) {
      if (std::optional<std::pair<Lines, Lines>> traced = TraceZooms(index, AllLines(W_), AllLines(H_))) {
        if (traced->first == AllLines(W_) && traced->second == AllLines(H_)) return;  // zooms of no size
        Surface surface(frame_.display);
        CopyThroughMaps(frame_.context, surface, frame_.display, raster::AxisMap{0, std::move(traced->first)},
                        raster::AxisMap{0, std::move(traced->second)});
        return;
      }
    }
    const PixelateFrame pixelate = FrameAt(index);
    const Interval columns = raster::WrittenLines(pixelate.columns, W_, W_);
    const Interval rows = raster::WrittenLines(pixelate.rows, H_, H_);
    const bool whole = columns.begin == 0 && columns.end == W_ && rows.begin == 0 && rows.end == H_;
    if (!pixelate.from_display) {
      // The Picture's own zoom, drawn as the frame draws it over what the
      // frame before left where it does not reach.
      if (!whole) Draw(index - 1);
      Surface surface(frame_.display);
      CopyThroughMaps(frame_.context, surface, frame_.picture,
                      raster::MapAxis(pixelate.columns.origin, pixelate.columns.extent, pixelate.columns.source_origin,
                                      pixelate.columns.source_extent, W_, W_),
                      raster::MapAxis(pixelate.rows.origin, pixelate.rows.extent, pixelate.rows.source_origin,
                                      pixelate.rows.source_extent, H_, H_));
      return;
    }
    if (columns.IsEmpty() || rows.IsEmpty()) {
      Draw(index - 1);
      return;
    }
    // The few centre pixels the frame reads, then the frame before where
    // this one does not reach, then the centre stretched as the frame does.
    const Distinct source_columns = DistinctOf(MapThrough(pixelate.columns, LinesOf(columns)));
    const Distinct source_rows = DistinctOf(MapThrough(pixelate.rows, LinesOf(rows)));
    Grid centre = Source(index, source_columns.values, source_rows.values);
    Bitmap read(static_cast<int32_t>(centre.columns.size()), static_cast<int32_t>(centre.rows.size()),
                PixelFormat::Bits32);
    for (std::size_t row = 0; row < centre.rows.size(); ++row) {
      std::memcpy(read.Row(static_cast<int32_t>(row)), &centre.At(row, 0), centre.columns.size() * 4);
    }
    if (!whole) {
      // Where the stretch does not reach, the frame leaves its cross-fade.
      Draw(index - 1);
      if (pixelate.blend_percent > 0) {
        BlendRect(frame_.context, frame_.display, frame_.picture, pixelate.blend_percent,
                  pixelate.columns.source_origin, pixelate.rows.source_origin, pixelate.columns.source_extent,
                  pixelate.rows.source_extent);
      }
    }
    const auto indices = [](const Distinct& distinct) {
      Lines lines;
      for (const std::size_t index_of : distinct.index_of) lines.push_back(static_cast<int32_t>(index_of));
      return lines;
    };
    Surface surface(frame_.display);
    CopyThroughMaps(frame_.context, surface, read,
                    raster::AxisMap{static_cast<int32_t>(columns.begin), indices(source_columns)},
                    raster::AxisMap{static_cast<int32_t>(rows.begin), indices(source_rows)});
  }

 private:
  PixelateFrame FrameAt(int32_t index) const {
    const FrameArguments arguments = frame_.Frame(index);
    return PixelateFrameOf(W_, H_, arguments.PartW, arguments.PartH, arguments.Progress);
  }

  static Lines AllLines(int32_t count) {
    Lines lines(static_cast<std::size_t>(count));
    for (int32_t line = 0; line < count; ++line) lines[static_cast<std::size_t>(line)] = line;
    return lines;
  }

  static Lines LinesOf(const Interval& interval) {
    Lines lines;
    for (int64_t line = interval.begin; line < interval.end; ++line) lines.push_back(static_cast<int32_t>(line));
    return lines;
  }

  // The start's line that each of lines (sorted, distinct) shows after the
  // zooms of frames `index` down to 0, following only distinct lines; or
  // nothing when a zoom leaves some of the lines as they were, which a map
  // per axis cannot tell apart from the pixels it does reach.
  std::optional<Lines> TraceZoom(int32_t index, Axis axis, const Lines& lines) const {
    const int32_t size = axis == Axis::Columns ? W_ : H_;
    // Each line's slot among the lines the first zoom reads, and each of
    // those its slot among the lines reached so far: after the first zoom
    // the lines are few, and only they are moved on.
    std::vector<std::size_t> first_slot_of;
    std::vector<std::size_t> slot_of_first;
    Lines values = lines, mapped;
    for (int32_t earlier = index; earlier >= 0; --earlier) {
      const PixelateFrame pixelate = FrameAt(earlier);
      const AxisStretch& stretch = axis == Axis::Columns ? pixelate.columns : pixelate.rows;
      // A zoom's block spans the picture and more; the lines it writes are
      // those whose source lies inside.
      if (stretch.extent <= 0 || stretch.source_extent <= 0 || stretch.origin > values.front() ||
          int64_t{stretch.origin} + stretch.extent <= values.back()) {
        return std::nullopt;
      }
      mapped.resize(values.size());
      for (std::size_t first = 0; first < values.size();) {
        std::size_t end = first + 1;
        while (end < values.size() && values[end] == values[end - 1] + 1) ++end;
        raster::MapLines(stretch, values[first], std::span(mapped).subspan(first, end - first));
        first = end;
      }
      if (mapped.front() < 0 || mapped.back() >= size) return std::nullopt;
      // The distinct lines read, in order, and where each line went.
      std::vector<std::size_t> moved_to(values.size());
      std::size_t kept = 0;
      for (std::size_t value = 0; value < mapped.size(); ++value) {
        if (kept == 0 || mapped[value] != mapped[kept - 1]) mapped[kept++] = mapped[value];
        moved_to[value] = kept - 1;
      }
      mapped.resize(kept);
      if (earlier == index) {
        first_slot_of = std::move(moved_to);
        slot_of_first.resize(kept);
        for (std::size_t slot = 0; slot < kept; ++slot) slot_of_first[slot] = slot;
      } else {
        for (std::size_t& slot : slot_of_first) slot = moved_to[slot];
      }
      std::swap(values, mapped);
    }
    Lines start(lines.size());
    for (std::size_t line = 0; line < lines.size(); ++line) {
      start[line] = first_slot_of.empty() ? values[line] : values[slot_of_first[first_slot_of[line]]];
    }
    return start;
  }

  std::optional<std::pair<Lines, Lines>> TraceZooms(int32_t index, const Lines& columns, const Lines& rows) const {
    std::optional<Lines> traced_columns = TraceZoom(index, Axis::Columns, columns);
    std::optional<Lines> traced_rows = traced_columns ? TraceZoom(index, Axis::Rows, rows) : std::nullopt;
    if (!traced_rows) return std::nullopt;
    return std::pair{std::move(*traced_columns), std::move(*traced_rows)};
  }

  // Frame `index`'s Display over the grid of columns and rows.
  Grid Evaluate(int32_t index, Lines columns, Lines rows) const {
    Grid grid(std::move(columns), std::move(rows));
    if (index < 0) {
      Fill(grid, frame_.display, grid.columns, grid.rows);
      return grid;
    }
    if (index <= last_zoom_) {
      if (std::optional<std::pair<Lines, Lines>> traced = TraceZooms(index, grid.columns, grid.rows)) {
        Fill(grid, frame_.display, traced->first, traced->second);
        return grid;
      }
    }
    const PixelateFrame pixelate = FrameAt(index);
    const Interval written_columns = raster::WrittenLines(pixelate.columns, W_, W_);
    const Interval written_rows = raster::WrittenLines(pixelate.rows, H_, H_);
    std::vector<std::size_t> inside_columns, inside_rows;
    for (std::size_t column = 0; column < grid.columns.size(); ++column) {
      if (Covers(written_columns, grid.columns[column])) inside_columns.push_back(column);
    }
    for (std::size_t row = 0; row < grid.rows.size(); ++row) {
      if (Covers(written_rows, grid.rows[row])) inside_rows.push_back(row);
    }
    if (inside_columns.size() < grid.columns.size() || inside_rows.size() < grid.rows.size()) {
      // Where the stretch does not reach, the frame before shows, through
      // this frame's cross-fade where that lies.
      grid.pixels = Evaluate(index - 1, grid.columns, grid.rows).pixels;
      if (pixelate.blend_percent > 0) BlendInCentre(grid, pixelate);
    }
    if (inside_columns.empty() || inside_rows.empty()) return grid;
    const auto mapped = [](const AxisStretch& stretch, const Lines& lines, const std::vector<std::size_t>& inside) {
      Lines chosen;
      for (const std::size_t index_of : inside) chosen.push_back(lines[index_of]);
      return DistinctOf(MapThrough(stretch, chosen));
    };
    const Distinct source_columns = mapped(pixelate.columns, grid.columns, inside_columns);
    const Distinct source_rows = mapped(pixelate.rows, grid.rows, inside_rows);
    Grid source = Source(index, source_columns.values, source_rows.values);
    for (std::size_t row = 0; row < inside_rows.size(); ++row) {
      for (std::size_t column = 0; column < inside_columns.size(); ++column) {
        grid.At(inside_rows[row], inside_columns[column]) =
            source.At(source_rows.index_of[row], source_columns.index_of[column]);
      }
    }
    return grid;
  }

  // The cross-fade of a frame over the grid's points in its centre.
  void BlendInCentre(Grid& grid, const PixelateFrame& pixelate) const {
    const int32_t weight = MulDiv(256, pixelate.blend_percent, 100);
    const auto within = [](int32_t line, const AxisStretch& stretch) {
      return line >= stretch.source_origin && int64_t{line} < int64_t{stretch.source_origin} + stretch.source_extent;
    };
    for (std::size_t row = 0; row < grid.rows.size(); ++row) {
      if (!within(grid.rows[row], pixelate.rows)) continue;
      for (std::size_t column = 0; column < grid.columns.size(); ++column) {
        if (!within(grid.columns[column], pixelate.columns)) continue;
        uint32_t& pixel = grid.At(row, column);
        pixel = BlendColours(pixel, PixelAt(frame_.picture, grid.columns[column], grid.rows[row]), weight);
      }
    }
  }

  // What frame `index` stretches, over the grid of its source's columns and
  // rows.
  Grid Source(int32_t index, Lines columns, Lines rows) const {
    const PixelateFrame pixelate = FrameAt(index);
    if (!pixelate.from_display) {
      Grid grid(std::move(columns), std::move(rows));
      Fill(grid, frame_.picture, grid.columns, grid.rows);
      return grid;
    }
    // A frame reads only its centre, all of which it cross-faded first.
    Grid grid = Evaluate(index - 1, std::move(columns), std::move(rows));
    if (pixelate.blend_percent > 0) BlendInCentre(grid, pixelate);
    return grid;
  }

  // The grid's pixels from the bitmap at the given columns and rows.
  static void Fill(Grid& grid, const Bitmap& bitmap, const Lines& columns, const Lines& rows) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
      for (std::size_t column = 0; column < columns.size(); ++column) {
        grid.At(row, column) = PixelAt(bitmap, columns[column], rows[row]);
      }
    }
  }

  const OnDemandFrame& frame_;
  const int32_t W_, H_;
  int32_t last_zoom_;  // the last frame before the cross-fades, or -1
};

}  // namespace

void PixelateOnDemand(const OnDemandFrame& frame) {
  if (frame.display.Format() != PixelFormat::Bits32 || frame.picture.Format() != PixelFormat::Bits32) return;
  PixelateHistory(frame).Draw(frame.index);
}

}  // namespace orvanta
