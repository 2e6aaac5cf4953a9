// SPDX-License-Identifier: MIT
#pragma once

// Frames on demand: any frame of any effect, drawn from two pictures with
// nothing kept between calls, or by a FrameDrawer that keeps its working
// memory from call to call.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "orvanta/export.h"
#include "orvanta/image.hpp"
#include "orvanta/result.hpp"
#include "orvanta/transition.hpp"

namespace orvanta::api {

// The number of frames of the options' plan (the step, or `frames`):
// frames are numbered 0 to the count less one. StepOutOfRange,
// FramesOutOfRange or InvalidArgument (an unknown easing) when the options
// give no plan.
ORVANTA_API Result<int32_t> PlanFrameCount(const Options& options);

// Draws frame `index` of the options' plan into `out`, with a FrameDrawer
// made for the call and freed after it: bit for bit frame
// `index` of an in-order Transition whose Display memory started as `from`
// and whose Picture was `to`, with the same options (plan, easing, clearing,
// seed, handle, alpha). For two still pictures that is the run's frame; for
// the current frames of two moving clips it is what a run would show had
// those two frames been there from the start. With reverse, frame k is
// the forward frame N - 1 - k drawn from `to` towards `from`. Nothing is
// kept between calls: they may come in any order and on any number of
// threads at once.
//
// `from`, `to` and `out` have the same size, in any layout, stride and row
// order; `out` must not share memory with `from` or `to` (those two may be
// one image). Where `out` has a fourth byte and `from` has none, it is 255.
// Refusals: as Transition::Create, and FrameOutOfRange for an index outside
// the plan. EffectFailed when the effect raised an error in a frame; `out`
// holds the frame all the same, as a run goes on after such a frame.
//
// A frame costs about one frame's drawing whatever its index: for the
// effects whose frames build on what the earlier ones left in the Display
// (slides, pushes, pivots, shreds and speckles, blends) frame k is worked
// out from the frames' geometry alone, without drawing the frames before.
// Only the turning shapes (150 to 152) and the triangular shred (118)
// collect the regions of the frames before, without drawing them: each call
// afresh here, and as far as no earlier call of a FrameDrawer did there.
ORVANTA_API Outcome DrawFrame(const Image& from, const Image& to, const Options& options, int32_t index,
                              const Image& out);

// The frame at a position on a timeline, with a FrameDrawer made for the
// call, as every editor and the renderer's videos place a transition: the options' plan of N frames has the
// positions k / (N - 1), and `position` goes to the nearest. For a
// transition of M output frames (positions 0 to (M - 1) / M, the next
// picture's own first frame at 1) use `frames` = M + 1. The rule:
// - position 0 is `from` and position 1 is `to`, exactly, whatever the
//   effect; below 0 `out` shows `from`, above 1 `to`;
// - between them, the effect's own frames in order (drawn by its procedure
//   over `from`, each over the one before), spread over the whole time:
//   from the last share of its run at which it still shows `from` to the
//   first from which it shows `to`, as measured at the pictures' size, with
//   PartW, PartH and Progress at each frame's share, so that no frame goes
//   past the end of the run (a pivot never turns past rest) and none stands
//   still at either end (84's ellipse covers the picture at 68 % of its run:
//   that 68 % fills the whole time);
// - Fade and Channel Mix, whose frames compound a blend, have their
//   Progress values chosen so that the difference still left falls evenly
//   with time, each frame drawn by the effect's own arithmetic;
// - no step into `to` is larger than the largest step between the
//   transition's frames: where an effect's step at an end would come near
//   it or go past it (the new picture's first sliver magnified over the old
//   at once, corners left old until the last frame, a pivot at rest a pixel
//   off, a wipe's or push's even steps), the quarter of the time at that
//   end crossfades with its picture, in steps that shrink towards it;
// - the easing spreads the positions' shares (ease, ease-in, ease-out,
//   ease-in-out and cubic-bezier curves, as CSS's); reversed, position p is
//   the forward frame at 1 - p with the two pictures swapped;
// - luma frames (soft, smooth or inverted wipes and wipe pictures,
//   orvanta/luma.hpp) are drawn at the position itself, on the map spread
//   over the transition, not at the nearest frame's.
// These are not the test bench's frame numbers: a run there starts with
// Progress = Step and ends with Progress 100 + Step; DrawFrame draws those.
// Measuring the effect's change costs one run at the pictures' size the
// first time an effect, size and seeds come up in the process.
// InvalidArgument for a position that is not a number.
ORVANTA_API Outcome DrawAt(const Image& from, const Image& to, const Options& options, double position,
                           const Image& out);

// A cache of luma maps that drawers on several threads share: each map is
// computed by the first drawer that needs it while the others wait, and
// kept while the maps kept stay within `bytes`, the least recently used
// leaving first. Thread-safe; nothing is kept outside it.
class ORVANTA_API LumaCache {
 public:
  static std::shared_ptr<LumaCache> Create(std::size_t bytes = std::size_t{64} << 20);
  ~LumaCache();
  LumaCache(const LumaCache&) = delete;
  LumaCache& operator=(const LumaCache&) = delete;

  std::size_t Bytes() const;  // of the maps kept
  void Release();             // lets every map go

 private:
  friend class FrameDrawer;
  class State;
  explicit LumaCache(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Frames on demand for a caller that draws many of them, such as an editor
// or a pipeline element. Where `out` and `to` are laid out as the effect's
// own bitmaps are (its pixel format, either row order, either channel
// order), the effect draws straight into `out` and reads `to` where it is;
// otherwise the frame is drawn into working copies that the drawer keeps
// from call to call while the size and format stay, so that a stream of
// frames does not allocate a frame's memory for each one. The drawer also
// holds the threads that share each frame's pixel work and, for the turning
// shapes and the triangular shred, the frame from which each pixel shows the
// Picture, for the last two runs asked for (two bytes a pixel, 64 MB at
// most), so that their next frame costs one region. Everything it holds
// goes with it, or earlier with ReleaseMemory. Frames are those of DrawFrame
// and DrawAt, bit for bit, whatever the drawer drew before.
//
// A drawer draws one frame at a time: a call while another thread draws
// with the same drawer is refused with Busy. Several drawers draw on several
// threads at once.
//
// The luma maps of soft and smooth frames (orvanta/luma.hpp) are computed
// once per effect, size and plan and kept in the drawer's LumaCache: its
// own, or one the caller shares among drawers that draw the same
// transitions on several threads.
class ORVANTA_API FrameDrawer {
 public:
  // threads: how many threads share one frame's pixel work, the calling
  // thread among them: 1 to 64. InvalidArgument outside that, OutOfMemory
  // when the threads cannot be started. `maps`: the cache of luma maps to
  // share, or none for one of the drawer's own.
  static Result<FrameDrawer> Create(int32_t threads = 1, std::shared_ptr<LumaCache> maps = nullptr);

  FrameDrawer(FrameDrawer&& other) noexcept;
  FrameDrawer& operator=(FrameDrawer&& other) noexcept;
  ~FrameDrawer();

  // As the free functions of the same names.
  Outcome DrawFrame(const Image& from, const Image& to, const Options& options, int32_t index, const Image& out);
  Outcome DrawAt(const Image& from, const Image& to, const Options& options, double position, const Image& out);

  // The bytes of working memory the drawer holds now; asked while no other
  // thread draws with it.
  std::size_t MemoryHeld() const;
  // Gives the working memory back; the next frame takes what it needs again.
  // While another thread draws with the drawer it does nothing.
  void ReleaseMemory();

 private:
  class State;
  explicit FrameDrawer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace orvanta::api
