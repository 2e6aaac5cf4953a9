// SPDX-License-Identifier: MIT
#include "engine/line_history.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "platform/raster.h"
#include "platform/surface.h"

namespace orvanta {

using raster::AxisMap;
using raster::Interval;

// Draws one transfer at once. Its stretch is laid on the axis the lines run along, and the other
// axis is taken at its full extent, so rows and columns share the two calls below.
void Issue(RasterContext& context, const LineTransfer& transfer, LineAxis axis, Bitmap& Display,
           const Bitmap& Picture) {
  const raster::AxisStretch& along = transfer.lines;
  const bool columns = axis == LineAxis::Columns;
  const int32_t across = columns ? Display.Height() : Display.Width();
  // Origin 0 and equal extents on both sides: this axis is neither moved nor scaled.
  const raster::AxisStretch whole{0, across, 0, across};
  const raster::AxisStretch& x = columns ? along : whole;
  const raster::AxisStretch& y = columns ? whole : along;
  const Bitmap& source = transfer.from == LineTransfer::From::Picture ? Picture : Display;
  if (transfer.kind == LineTransfer::Kind::Copy) {
    // A copy passes one extent for both sides, so the transfer's source_extent plays no part here.
    BitBlt(context, Display, x.origin, y.origin, x.extent, y.extent, source, x.source_origin, y.source_origin);
  } else {
    StretchBlt(context, Display, x.origin, y.origin, x.extent, y.extent, source, x.source_origin, y.source_origin,
               x.source_extent, y.source_extent);
  }
}

// Transfers of all frames lie in one list; each entry of frame_ends is the index just past its
// frame's last transfer. A frame without transfers repeats the end before it, which keeps one
// entry per frame.
void LineFrames::Add(std::span<const LineTransfer> frame) {
  transfers.insert(transfers.end(), frame.begin(), frame.end());
  frame_ends.push_back(transfers.size());
}

namespace {

// Final lines final_first, final_first + 1, ... show lines line_first,
// line_first + 1, ... of the Display as it was before the transfer the
// trace has reached.
struct Piece {
  // Fixed for the life of the piece; only line_first moves as the trace goes back through the
  // transfers.
  int32_t final_first;
  int32_t count;
  int32_t line_first;
};

}  // namespace

std::vector<LineSource> TraceLines(const LineFrames& frames, int32_t length) {
  std::vector<LineSource> sources(static_cast<std::size_t>(std::max(length, 0)));
  std::vector<Piece> alive, next;
  if (length > 0) alive.push_back({0, length, 0});
  std::vector<int32_t> mapped;
  for (std::size_t index = frames.transfers.size(); index-- > 0 && !alive.empty();) {
    const LineTransfer& transfer = frames.transfers[index];
    const bool copy = transfer.kind == LineTransfer::Kind::Copy;
    if (copy && transfer.lines.extent <= 0) continue;
    // A copy gets its own extent as source extent, as Issue draws it, whatever its source_extent
    // holds.
    const Interval written =
        raster::WrittenLines(copy ? raster::AxisStretch{transfer.lines.origin, transfer.lines.extent,
                                                        transfer.lines.source_origin, transfer.lines.extent}
                                  : transfer.lines,
                             length, length);
    if (written.IsEmpty()) continue;
    // Equal extents read one line after the other, mirrored or not.
    const bool shifted = copy || transfer.lines.extent == transfer.lines.source_extent;
    const bool from_picture = transfer.from == LineTransfer::From::Picture;
    next.clear();
    for (const Piece& piece : alive) {
      const int64_t begin = piece.line_first, end = begin + piece.count;
      const int64_t first = std::max(begin, written.begin), past = std::min(end, written.end);
      // This transfer did not write the piece, so an earlier one may have.
      if (first >= past) {
        next.push_back(piece);
        continue;
      }
      // The parts before and past the written lines keep their source; only the overlap is mapped
      // back.
      if (begin < first) next.push_back({piece.final_first, static_cast<int32_t>(first - begin), piece.line_first});
      if (past < end) {
        next.push_back({piece.final_first + static_cast<int32_t>(past - begin), static_cast<int32_t>(end - past),
                        static_cast<int32_t>(past)});
      }
      const int32_t final_first = piece.final_first + static_cast<int32_t>(first - begin);
      const auto count = static_cast<int32_t>(past - first);
      mapped.resize(static_cast<std::size_t>(count));
      if (shifted) {
        std::iota(mapped.begin(), mapped.end(),
                  static_cast<int32_t>(first) + transfer.lines.source_origin - transfer.lines.origin);
      } else {
        raster::MapLines(transfer.lines, static_cast<int32_t>(first), mapped);
      }
      if (from_picture) {
        for (int32_t line = 0; line < count; ++line) {
          // Nothing writes to the Picture, so these lines are settled and leave the trace. The
          // outer loop stops early once no piece is left.
          sources[static_cast<std::size_t>(final_first + line)] = {true, mapped[static_cast<std::size_t>(line)]};
        }
        continue;
      }
      // Lines read one after the other stay one piece.
      for (int32_t line = 0; line < count;) {
        int32_t run = 1;
        while (line + run < count &&
               mapped[static_cast<std::size_t>(line + run)] == mapped[static_cast<std::size_t>(line)] + run) {
          ++run;
        }
        // A stretch reading 4, 4, 5 leaves two pieces: one line showing 4, and two lines showing 4
        // and 5.
        next.push_back({final_first + line, run, mapped[static_cast<std::size_t>(line)]});
        line += run;
      }
    }
    // Swapping keeps the storage of both vectors for the next transfer.
    std::swap(alive, next);
  }
  // What is still alive was never traced to the Picture: it shows the Display as it was before the
  // first transfer.
  for (const Piece& piece : alive) {
    for (int32_t line = 0; line < piece.count; ++line) {
      sources[static_cast<std::size_t>(piece.final_first + line)] = {false, piece.line_first + line};
    }
  }
  return sources;
}

namespace {

AxisMap IdentityMap(int32_t length) {
  AxisMap map;
  map.source_lines.resize(static_cast<std::size_t>(length));
  std::iota(map.source_lines.begin(), map.source_lines.end(), 0);
  return map;
}

// Lines of one source that consecutive Display lines show.
struct SourceRun {
  // In lines, first is the Display line the run starts at, and source_lines has one entry for each
  // Display line from there on.
  bool picture;
  AxisMap lines;
};

// Runs of one source, split where the source changes and, with `shifts`,
// also around stretches of at least kShortestCopy lines read one after the
// other, which a plain copy draws faster than a map.
constexpr std::size_t kShortestCopy = 16;

// A single line counts as a shift too.
bool IsShift(const AxisMap& map) {
  for (std::size_t index = 1; index < map.source_lines.size(); ++index) {
    if (map.source_lines[index] != map.source_lines[index - 1] + 1) return false;
  }
  return true;
}

// Covers every Display line once, in ascending order, and makes no empty run; StartRunsOverlap and
// DrawTracedLines rely on this.
std::vector<SourceRun> RunsOf(std::span<const LineSource> sources) {
  std::vector<SourceRun> runs;
  for (std::size_t line = 0; line < sources.size();) {
    const bool picture = sources[line].picture;
    std::size_t end = line + 1;
    while (end < sources.size() && sources[end].picture == picture) ++end;
    // Within the source's run, the shifts long enough to copy.
    for (std::size_t first = line; first < end;) {
      std::size_t shift_end = first + 1;
      while (shift_end < end && sources[shift_end].line == sources[shift_end - 1].line + 1) ++shift_end;
      const bool long_shift = shift_end - first >= kShortestCopy;
      // Short shifts gather in one run: 0, 0, 1, 1, 2, 2 is drawn as one map. A long shift opens
      // its own run, and the last test keeps the lines after it from joining, which would turn the
      // copy back into a map.
      if (runs.empty() || runs.back().picture != picture || long_shift ||
          (IsShift(runs.back().lines) && runs.back().lines.source_lines.size() >= kShortestCopy)) {
        runs.push_back({picture, AxisMap{static_cast<int32_t>(first), {}}});
      }
      for (std::size_t index = first; index < shift_end; ++index)
        runs.back().lines.source_lines.push_back(sources[index].line);
      first = shift_end;
    }
    line = end;
  }
  return runs;
}

// Whether a run of the starting picture reads a line another one writes:
// drawn one after the other from the Display, the later one would read it
// overwritten.
bool StartRunsOverlap(const std::vector<SourceRun>& runs) {
  // Sorted by first line, since runs come in Display order; the binary search below needs that.
  std::vector<std::pair<int32_t, int32_t>> written;
  for (const SourceRun& run : runs) {
    if (!run.picture) written.emplace_back(run.lines.first, run.lines.End());
  }
  if (written.size() < 2) return false;
  for (const SourceRun& run : runs) {
    if (run.picture) continue;
    for (const int32_t line : run.lines.source_lines) {
      const auto after = std::upper_bound(written.begin(), written.end(), std::pair{line, INT32_MAX});
      if (after == written.begin()) continue;
      const auto& [first, end] = *std::prev(after);
      // A run reading lines it writes itself does not count, only one reading another's.
      if (line < end && first != run.lines.first) return true;
    }
  }
  return false;
}

}  // namespace

void DrawTracedLines(RasterContext& context, std::span<const LineSource> sources, LineAxis axis, Bitmap& Display,
                     const Bitmap& Picture) {
  const bool columns = axis == LineAxis::Columns;
  const int32_t across = columns ? Display.Height() : Display.Width();
  std::vector<SourceRun> runs = RunsOf(sources);
  // The starting picture's lines first, read from the Display before any
  // of them is overwritten; then the Picture's.
  std::optional<Bitmap> start;
  // Copied before the first draw, as the runs below change Display in place.
  if (StartRunsOverlap(runs)) start = Display;
  Surface surface(Display);
  const auto draw = [&](const Bitmap& source, AxisMap lines) {
    if (IsShift(lines)) {
      const int32_t first = lines.first, count = static_cast<int32_t>(lines.source_lines.size());
      // There is a front line because RunsOf makes no empty run.
      const int32_t source_first = lines.source_lines.front();
      // These lines already show what they should. When the runs read from the copy, the addresses
      // differ and the lines are drawn all the same.
      if (&source == &Display && source_first == first) return;
      if (columns) {
        BitBlt(context, surface, first, 0, count, across, source, source_first, 0);
      } else {
        BitBlt(context, surface, 0, first, across, count, source, 0, source_first);
      }
      return;
    }
    // The map goes on the axis of the lines, with every line of the other axis mapped to itself.
    if (columns) {
      CopyThroughMaps(context, surface, source, std::move(lines), IdentityMap(across));
    } else {
      CopyThroughMaps(context, surface, source, IdentityMap(across), std::move(lines));
    }
  };
  for (SourceRun& run : runs) {
    // The lines are moved out of the run, so the overlap test has to come before this.
    if (!run.picture) draw(start ? *start : Display, std::move(run.lines));
  }
  for (SourceRun& run : runs) {
    if (run.picture) draw(Picture, std::move(run.lines));
  }
}

}  // namespace orvanta
