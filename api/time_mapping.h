// SPDX-License-Identifier: MIT
#pragma once

// The one place where a timeline's time becomes an effect's frames. The
// engine has its own clock: a run of frames, each drawn over the one
// before, as the test bench plays them. A timeline has positions: 0 is the
// picture it comes from, 1 the picture it goes to, as every video tool has
// it. Everything that places a transition on a timeline (the renderer's
// videos and slideshows, DrawAt in C and C++, Python, the web package, the
// GStreamer element, the MLT transition) asks this mapping what to show.
//
// A transition of M intervals shows positions k / M. The rule:
// - position 0 is `from` and position 1 is `to`, exactly;
// - positions between show frames of the effect's own procedure, drawn in
//   order over `from` by a plan of M frames (the mapping's plan), one frame
//   per position, so that pushes, blends and pivots build on their earlier
//   frames as in any run;
// - the frames that change fill the whole time: the plan runs from the last
//   share at which the effect still shows `from` to the first from which it
//   shows `to` (measured at the pictures' size, MeasureVisibleChange), with
//   PartW, PartH and Progress all at the frame's share, so no frame goes
//   past the end (a pivot's turn past rest is never drawn) and none stands
//   still at either end;
// - the blends whose frames compound (Fade, Channel Mix) get Progress
//   values chosen so that the difference still left falls evenly with time,
//   each frame drawn by the effect's own arithmetic;
// - where the effect's step at either end would be as large as its steps
//   between or larger (its first frame already covers `from` with a
//   magnified `to`; its last steps uncover corners it left old all at once;
//   a wipe's or a push's even steps, which whole pixels make uneven), the
//   quarter of the frames next to that end crossfades with that end's
//   picture, in steps that shrink towards the end, so that no step at an
//   end is larger than the largest step between (EndFades);
// - the easing spreads the positions' shares; reversed, position p shows
//   the forward frame at 1 - p with the two pictures swapped.
//
// Where this departs from the test bench's frame numbers: a plan of N
// frames there starts with Progress = Step (not the old picture for the
// effects driven by Progress) and ends at Progress 100 + Step (past rest);
// here neither end is an effect frame, and the frames between carry no
// such step.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/catalogue.h"
#include "engine/easing.h"
#include "engine/frame_plan.h"

namespace orvanta::api {

// Where an effect's visible change lies at one size, in percent of its run:
// up to `still_old` its frames are the old picture, from `all_new` on the
// new one (100 when even the last frame is not).
struct VisibleChange {
  int32_t still_old = 0;
  int32_t all_new = 100;
  friend bool operator==(const VisibleChange&, const VisibleChange&) = default;
};

// Runs the effect at W x H between two pictures of noise, one frame per
// percent from 0 to 100 with PartW, PartH and Progress at that percent, and
// notes where the frames stop being the old picture and become the new one.
// The noise differs in every byte, so no change goes unseen.
VisibleChange MeasureVisibleChange(const EffectInfo& effect, int32_t W, int32_t H, uint32_t seed,
                                   uint32_t pattern_seed);

// Whether the effect's frames compound a blend, so that its pace is chosen
// by its arithmetic rather than by its visible change.
bool PacedByBlend(int32_t effect);

// What a plan shows run in order at W x H between two pictures of noise, on
// which every pixel that moves or turns counts, as on a detailed picture
// (on smooth ones a push's steps follow where the slopes lie, and its last
// one measured half the others'). For each position k from 0 to M:
// the frame's distance from `from` and from `to` and the step into it (mean
// difference per byte), the end's frame standing for `to`; the first
// position before the end that already is `to` (M when none), the last one
// after the start that still is `from` (0 when none), and whether the
// plan's own last frame is `to`.
struct PlanTrace {
  std::vector<double> from_far, to_far, steps;
  int32_t first_new = 0;
  int32_t last_old = 0;
  bool end_reached = true;
};
PlanTrace TracePlan(const EffectInfo& effect, const FramePlan& plan, int32_t W, int32_t H, uint32_t seed,
                    uint32_t pattern_seed);

// How much each position k / M is crossfaded with the picture at either
// end, so that an end the effect would reach by a cut is reached evenly
// instead: `from` and `to` hold, for k from 0 to M, the share of the
// picture the drawing starts from and of its target (0 almost everywhere).
// Where the step from `from` to the first frame, or into `to` from the last
// one before it, is more than 0.9 of the largest step between, the frames
// of a quarter of the time next to that end are mixed with its picture just
// enough that their distance from it shrinks towards it in steps of 3, 2
// and 1 parts of 6 (over three frames; alike over more), so the step at the
// end is half the one before it. Where the plan's own last frame is not
// `to` (a pivot at rest sits a pixel off), `to` takes over that quarter in
// even steps.
struct EndFades {
  std::vector<double> from;
  std::vector<double> to;
  friend bool operator==(const EndFades&, const EndFades&) = default;
};
EndFades FadesOf(const PlanTrace& trace);

// What a position of the timeline shows.
struct Shown {
  enum class Picture { From, To, Frame };
  Picture picture = Picture::From;
  int32_t index = 0;     // Frame: the mapping plan's frame
  bool swapped = false;  // Frame: drawn from `to` towards `from` (reversed)
  // Frame: the shares of the picture the drawing starts from and of its
  // target that the frame is crossfaded with (EndFades).
  double start_share = 0;
  double end_share = 0;
  friend bool operator==(const Shown&, const Shown&) = default;
};

class TimeMapping {
 public:
  // A transition of `intervals` (at least 1) of effect `effect`, whose
  // visible change at the pictures' size is `change` (not read for an
  // effect paced by its blend); WithFades gives it its crossfades at the
  // ends.
  static TimeMapping Make(const EffectInfo& effect, const EasingCurve& easing, bool reverse, int32_t intervals,
                          VisibleChange change);

  int32_t Intervals() const { return intervals_; }
  // The frames drawn between the ends, in order over the picture the
  // drawing starts from: frame k is position (k + 1) / M of the forward
  // transition; the last, at position 1, is only drawn to see whether it
  // is the target picture.
  const FramePlan& Plan() const { return plan_; }
  TimeMapping WithFades(EndFades fades) const {
    TimeMapping changed = *this;
    changed.fades_ = std::move(fades);
    return changed;
  }

  // Positions are taken to the nearest k / M; below 0 shows `from`, above 1
  // `to`.
  Shown At(double position) const;

 private:
  TimeMapping(FramePlan plan, int32_t intervals, bool reverse)
      : plan_(std::move(plan)), intervals_(intervals), reverse_(reverse) {}
  FramePlan plan_;
  int32_t intervals_;
  bool reverse_;
  EndFades fades_;
};

// The mapping for a call's options at W x H, measured once per effect,
// size and seeds in the process and kept for the calls after.
struct MappingRequest {
  int32_t effect;
  EasingCurve easing;
  bool reverse;
  int32_t intervals;
  int32_t W, H;
  uint32_t seed, pattern_seed;
  friend bool operator==(const MappingRequest&, const MappingRequest&) = default;
};
TimeMapping MappingFor(const MappingRequest& request);

}  // namespace orvanta::api
