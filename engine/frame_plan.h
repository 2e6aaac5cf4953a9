// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/easing.h"

namespace orvanta {

// The arguments one frame hands the effect procedure besides the bitmaps.
struct FrameArguments {
  int32_t PartW;
  int32_t PartH;
  int32_t Progress;
  friend bool operator==(const FrameArguments&, const FrameArguments&) = default;
};

// One frame of a plan given frame by frame: the share of the picture it has
// revealed, in units of kListedWhole, and its Progress.
struct ListedFrame {
  int32_t revealed;
  int32_t Progress;
  friend bool operator==(const ListedFrame&, const ListedFrame&) = default;
};
inline constexpr int32_t kListedWhole = 1 << 20;

inline constexpr int32_t kFewestPlannedFrames = 2;
// Keeps the square of the frame count, the denominator of the eased
// fractions, well inside 32 bits.
inline constexpr int32_t kMostPlannedFrames = 10000;

// The whole schedule of a run fixed before it starts, frame by frame, for a
// W x H picture. Every plan gives the effects what they require: PartW,
// PartH and Progress never decrease. The step and eased plans also start
// with a frame that reveals nothing (PartW = PartH = 0) and end with one
// that reaches at least the full extent (PartW >= W, PartH >= H, Progress
// above 100), as the test bench's runs do.
//
// A step plan is the component's fixed-step schedule of frame_schedule.h,
// frame for frame. An eased plan has a chosen number of frames: frame k of
// N reveals the eased fraction e(k / (N - 1)) of the picture, and its
// Progress is that of the next frame's fraction, the last one going past
// 100 by the last increment (at least 1), as the last frame of a step plan
// does; its last frame reveals exactly W x H. A linear plan whose N - 1
// divides 100 is the step plan of step 100 / (N - 1).
//
// A listed plan gives each frame's revealed share and Progress itself (the
// time mapping of api/ plans a timeline's frames so); the list must never
// decrease.
class FramePlan {
 public:
  // The fixed-step schedule; Step must be at least 1.
  static FramePlan Steps(int32_t Step);
  // N frames from kFewestPlannedFrames to kMostPlannedFrames.
  static FramePlan Eased(int32_t frames, const EasingCurve& easing);
  // At least one frame.
  static FramePlan Listed(std::vector<ListedFrame> frames);

  int32_t FrameCount() const;
  // The arguments of frame `index`, 0 to FrameCount() - 1.
  FrameArguments Frame(int32_t index, int32_t W, int32_t H) const;

  // Two plans are equal when they give every frame the same arguments: a
  // listed plan by its frames, not by where they are kept.
  friend bool operator==(const FramePlan& one, const FramePlan& other);

 private:
  FramePlan(int32_t step, int32_t frames, const EasingCurve& easing) : step_(step), frames_(frames), easing_(easing) {}
  int32_t EasedWhole() const;
  int32_t EasedNumerator(int32_t index) const;

  int32_t step_;    // > 0 for a step plan, 0 for an eased or a listed one
  int32_t frames_;  // of an eased or a listed plan
  EasingCurve easing_;
  std::shared_ptr<const std::vector<ListedFrame>> listed_;  // of a listed plan
};

// The revealed size at the share numerator / denominator of the picture,
// the larger side scaled first as RevealedSizeAt does for a percentage.
FrameArguments RevealedShare(int32_t W, int32_t H, int32_t numerator, int32_t denominator, int32_t Progress);

// The plan a renderer or library caller asks for: without a frame count and
// with a linear easing, the fixed-step schedule of Step; otherwise an eased
// plan of `frames` frames, or of as many frames as Step would give when
// frames is 0. Nothing when Step is below 1 (with no frame count) or the
// frame count is outside the planned range.
std::optional<FramePlan> ChoosePlan(int32_t Step, int32_t frames, const EasingCurve& easing);

}  // namespace orvanta
