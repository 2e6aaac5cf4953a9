// SPDX-License-Identifier: MIT
#pragma once

// Frames that move whole lines along one axis, composed into one map.
//
// A push, squeeze or slide-out frame is two transfers along one axis, every
// line across the other axis alike: the Display's lines copied or stretched
// onto itself, then a strip of the Picture's lines. After frames 0 to k each
// line of the Display therefore shows one line, whole, of either the run's
// starting picture or the Picture, and which one follows from the transfers
// alone. So frame k on demand traces every line back through the frames
// once, from the last transfer to the first, and then copies each line from
// where it came, one pass over the pixels.
//
// The trace follows runs of lines rather than lines: a copy moves a run as a
// whole, and a run ends where a strip of the Picture took it. Only a stretch
// breaks runs apart, and the lines a stretch of the Display keeps alive
// become fewer frame by frame as the Picture takes more of the Display, so
// a trace costs about a few picture lengths of work however long the run.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/bitmap.h"
#include "platform/raster_context.h"
#include "platform/stretch_mapping.h"

namespace orvanta {

enum class LineAxis : uint8_t { Columns, Rows };

// One transfer along the axis, issued in its frame's order, from the
// Display onto itself or from the Picture: a copy (BitBlt, which copies
// nothing for an extent of 0 or less; the source extent is the same) or a
// stretch (StretchBlt, stretch_mapping.h). Across the axis it spans the
// whole picture.
struct LineTransfer {
  enum class From : uint8_t { Display, Picture };
  enum class Kind : uint8_t { Copy, Stretch };
  From from;
  Kind kind;
  raster::AxisStretch lines;
};

// Issues the transfer as the raster operation it stands for.
void Issue(RasterContext& context, const LineTransfer& transfer, LineAxis axis, Bitmap& Display, const Bitmap& Picture);

// The transfers of frames 0 to k along one axis, frame after frame.
struct LineFrames {
  std::vector<LineTransfer> transfers;
  std::vector<std::size_t> frame_ends;  // one past each frame's last transfer

  void Add(std::span<const LineTransfer> frame);
};

// Where one line of the Display shows after the frames.
struct LineSource {
  bool picture;  // else the run's starting picture
  int32_t line;
};

// Every line of an axis of `length` lines, traced back through the frames.
std::vector<LineSource> TraceLines(const LineFrames& frames, int32_t length);

// Draws the traced lines into the Display, which holds the starting picture:
// each column (or row) from the line its source gives.
void DrawTracedLines(RasterContext& context, std::span<const LineSource> sources, LineAxis axis, Bitmap& Display,
                     const Bitmap& Picture);

}  // namespace orvanta
