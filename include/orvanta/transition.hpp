// SPDX-License-Identifier: MIT
#pragma once

// One transition between two pictures, drawn frame by frame into the
// caller's Display memory.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "orvanta/export.h"
#include "orvanta/image.hpp"
#include "orvanta/result.hpp"

namespace orvanta::api {

struct LumaPicture;  // orvanta/luma.hpp

// How a transition is spread over its time, as CSS's timing functions:
// evenly, or slow at the start, the end or both: EaseIn is
// cubic-bezier(0.42, 0, 1, 1), EaseOut (0, 0, 0.58, 1), EaseInOut
// (0.42, 0, 0.58, 1), Ease (0.25, 0.1, 0.25, 1); CubicBezier takes its
// points from Options::cubic_bezier.
enum class Easing : int { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, Ease = 4, CubicBezier = 5 };

// Every field is also an option of the table in orvanta/options.hpp, which
// describes it and sets it by name.
struct Options {
  int32_t effect = 1;  // 1 to 176
  // Percent of progress per frame, at least 1: a run of 1 + ceil(100 / step)
  // frames, exactly as the renderer's --step. Not read when frames is set.
  int32_t step = 4;
  // 0: as many frames as the step gives; otherwise 2 to 10000 frames evenly
  // spaced (or eased) from nothing to the full picture, as --frames.
  int32_t frames = 0;
  Easing easing = Easing::Linear;  // as --easing; Linear with frames 0 is the plain step
  bool clear = false;              // fill the Display with clear_rgb before the first frame
  uint32_t clear_rgb = 0x000000;   // 0xRRGGBB
  // The effects' random generator starts from `seed`; the effects with a
  // random or turning choice read `pattern_seed` as the Picture's own value.
  // Both are 0 unless set, so equal options and pictures give equal frames
  // whatever else the process did before. `handle` is pattern_seed's
  // earlier name, taken until 1.0: write either, read pattern_seed.
  uint32_t seed = 0;
  union {
    uint32_t pattern_seed = 0;
    ORVANTA_DEPRECATED("handle is now named pattern_seed") uint32_t handle;
  };
  // The fourth byte of 32-bit memory is alpha: it takes the same path as the
  // colour (copied, moved, stretched and blended with it, for 24-bit effects
  // too), and memory without one counts as opaque. Without it the fourth
  // byte is carried where whole pixels move and never interpreted.
  bool alpha = false;
  // x1, y1, x2, y2 of a CubicBezier easing, each from 0 to 1: unlike CSS,
  // y1 and y2 too, as a transition cannot go past its two pictures. Read
  // only with that easing.
  std::array<double, 4> cubic_bezier{};
  // Played backwards: the frame at position p is the forward frame at 1 - p
  // with the two pictures swapped, so that `from` leaves the way `to`
  // would have come. DrawAt and DrawFrame take it; a Transition, which
  // draws each frame over the last, refuses it.
  bool reverse = false;
  // Soft edges, 0 to 1: each pixel turns from the old picture to the new
  // over this share of the transition, by the curve of MLT's luma
  // transition (orvanta/luma.hpp gives it). For the luma effects
  // (EffectDescription::luma) and wipe pictures; the other effects draw as
  // they do. 0 draws the effect's own frames.
  double softness = 0;
  // Smooth edges: an edge pixel shows the share of the new picture that the
  // edge covers, followed at 4 x 4 points of every pixel, instead of
  // turning at once. For the luma effects whose pattern grows with the
  // picture; the others draw as they do.
  bool smooth = false;
  // The wipe read the other way round: the pixels that turn last turn
  // first. For the luma effects and wipe pictures.
  bool invert = false;
  // A caller's greyscale wipe picture, drawn in place of the effect:
  // fitted to the frame, dark pixels turning first, with softness and
  // invert. Not owned; it must stay valid during the calls that use it.
  const LumaPicture* luma = nullptr;
};

// What one frame was drawn with.
struct Frame {
  int32_t index;       // 0 for the first frame
  int32_t part_width;  // revealed size before the frame's step
  int32_t part_height;
  int32_t progress;  // percent after the frame's step; above 100 in the last frame
};

// Called on the library's worker after each frame, once the Display memory
// holds it. Start, Stop and Wait on its own Transition are refused there
// with Busy (they would wait for the thread they are called on). Destroying
// its own Transition there is allowed: the run stops after this frame and
// the Transition is freed once its worker has ended.
using FrameCallback = std::function<void(const Frame& frame)>;

// A run of one effect from the picture in `display` to `picture`. Each frame
// is drawn into the Display memory; the Picture memory is only read. Both
// images must have the same size. The frames are bit for bit those the
// renderer writes for the same effect, pictures and options, in the blue,
// green and red bytes; the fourth byte of Bgra32 memory is carried along
// (effects that move whole pixels move it too) and never interpreted.
//
// The effects work on bottom-up memory in their own pixel format (24 or 32
// bits, see EffectDescription). When an image already is that (BottomUp,
// Bgr24 for a 24-bit effect or Bgra32 with a stride of width x 4 for a
// 32-bit one, and at least stride x height bytes) the effects draw into and
// read from the caller's memory directly. Otherwise the run works on a
// private copy made at Create, and copies each finished frame into the
// Display memory; a 24-bit effect then leaves the fourth byte of Bgra32
// Display memory as it was. Either way the caller should not write the Display memory during a
// run.
//
// The Picture memory is read afresh for every frame, whatever its layout,
// so a caller that changes it between frames sees the change in the next
// one. (To draw frames of two moving pictures in any order, DrawFrame in
// orvanta/frame.hpp is the better fit.)
//
// Each run draws with a context of its own (its generator state, pattern
// seed and working memory), so runs on different threads neither disturb
// nor wait for each other.
//
// A run is used either frame by frame with NextFrame, the caller owning the
// loop and the timing, or once on the library's worker with Start.
//
// A frame whose effect raised an error is a failure of that frame, never
// hidden: NextFrame (and Wait, for the first of a worker run) returns
// EffectFailed with "effect 84 failed in frame 3 of 26: <why>", and the
// Display memory holds what the effect drew before it failed. The frame
// counts, and the run may go on. Every interface of the project reports it
// the same way (orvanta/orvanta.h says how); DrawFrame and DrawAt
// (orvanta/frame.hpp) report it as the status of the frame.
//
// Threads: Stop, Wait, FrameCount, FramesDrawn and Done may be called from
// any number of threads at once, also while a run is under way (several
// Stop and Wait calls all return once the worker has ended). NextFrame and
// Start draw frames: while one is under way, a NextFrame or Start on
// another thread is refused with Busy rather than drawing beside it.
// Destruction (and moving) must not overlap other calls on the same
// Transition, except Stop and Wait calls already under way, which it waits
// for; from the frame callback, no other thread may be in Stop or Wait.
class ORVANTA_API Transition {
 public:
  // Refusals: EffectOutOfRange, StepOutOfRange,
  // FramesOutOfRange, SizeMismatch, InvalidArgument (an unknown easing or
  // layout, the two images sharing memory, reverse), OutOfMemory.
  static Result<Transition> Create(const Image& display, const Image& picture, const Options& options);

  Transition(Transition&& other) noexcept;
  Transition& operator=(Transition&& other) noexcept;
  ~Transition();  // stops a worker run and waits for it

  int32_t FrameCount() const;
  int32_t FramesDrawn() const;
  bool Done() const;  // all frames drawn, or the run stopped

  // True on the worker, inside this Transition's own frame callback.
  bool InOwnFrameCallback() const;

  // Draws the next frame on the calling thread. Done once all frames are
  // drawn; Busy while a worker run is under way or another thread is in
  // NextFrame; EffectFailed when the effect raised an error in this frame
  // (the frame counts, the run goes on).
  Result<Frame> NextFrame();

  // Draws all frames on the library's worker and calls on_frame after each;
  // returns at once. Busy when a worker run is under way, a NextFrame is
  // under way or frames have been drawn with NextFrame already; Done when
  // the run is over.
  Outcome Start(FrameCallback on_frame);
  // Waits until the worker run ends; its outcome: Ok, or EffectFailed with
  // the first failure's message. Ok at once when no worker run was started.
  Outcome Wait();  // Busy from within the frame callback
  // Ends the run: a worker run stops after the frame under way and is
  // waited for, and no frame is drawn after it (Done is true). Busy from
  // within the frame callback.
  Outcome Stop();

 private:
  class State;
  explicit Transition(std::unique_ptr<State> state);
  void Release() noexcept;  // what destruction does
  std::unique_ptr<State> state_;
};

}  // namespace orvanta::api
