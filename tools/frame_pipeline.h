// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "engine/luma_map.h"
#include "platform/bitmap.h"
#include "tools/frame_sink.h"

namespace orvanta::cli {

// One run as the renderer draws it: the effect, its plan, what it starts
// from, the starting Display and the Picture (both in the effect's format,
// the run start carrying its pattern seed).
struct RenderRun {
  const EffectInfo& effect;
  FramePlan plan;
  RunStart start;
  const Bitmap& display;
  const Bitmap& picture;
  // A run of luma frames (soft or smooth edges, an inverted wipe or a wipe
  // picture): each frame the start mixed with the picture by the map at
  // its time on the plan, k / (N - 1), instead of the effect's frames.
  std::shared_ptr<const LumaMap> luma;
  double softness = 0;
  bool invert = false;
  // Backwards: frame k is the run's frame N - 1 - k, drawn on demand (the
  // caller gives the two pictures swapped). A luma run is reversed by its
  // `invert` instead.
  bool reverse = false;
};

// Draws every frame of the run and hands it to the sink in order, on this
// thread. With more than one thread, frames of effects that are drawn
// directly on demand are drawn on `threads` threads at once; the others are
// drawn in order on one thread with their row loops split among the rest.
// Either way the sink writes on this thread while the next frames are drawn,
// and gets the same frames as with one thread, bit for bit. The frames in
// flight are bounded by `memory_budget` bytes (at least two).
//
// A frame that cannot be drawn (its effect raised an error, mostly for want
// of memory) or handed over ends the run: unlike the test bench, a render
// never writes a run with a frame missing or half drawn. The first such
// failure is returned, an effect's in the words of EffectFailure.
[[nodiscard]] std::optional<std::string> RenderFrames(const RenderRun& run, int threads, FrameSink& sink,
                                                      std::size_t memory_budget);

// The threads RenderFrames draws a run with when none are asked for: as
// many as keep the output busy, and never so many that the run takes
// longer than on one. The writer works on its own thread beside the
// drawing, so more drawing threads pay only while one draws a frame slower
// than the output takes it; each also costs frames of fresh memory to
// start with and a hand-over per frame, which a short run or small frames
// do not earn back. Every output there is takes frames slower than one
// thread draws them, so they are all drawn on one.
int DefaultThreads(int32_t width, int32_t height, int32_t frames, const OutputSpeed& output, int cores);

}  // namespace orvanta::cli
