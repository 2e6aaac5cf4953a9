// SPDX-License-Identifier: MIT
#include "engine/frame_plan.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_schedule.h"
#include "platform/muldiv.h"

namespace orvanta {

FrameArguments RevealedShare(int32_t W, int32_t H, int32_t numerator, int32_t denominator, int32_t Progress) {
  if (H > W) {
    const int32_t part_height = MulDiv(H, numerator, denominator);
    return {MulDiv(part_height, W, H), part_height, Progress};
  }
  const int32_t part_width = MulDiv(W, numerator, denominator);
  return {part_width, MulDiv(part_width, H, W), Progress};
}

FramePlan FramePlan::Steps(int32_t Step) { return FramePlan(std::max(Step, 1), 0, Easing::Linear); }

FramePlan FramePlan::Eased(int32_t frames, const EasingCurve& easing) {
  return FramePlan(0, std::clamp(frames, kFewestPlannedFrames, kMostPlannedFrames), easing);
}

FramePlan FramePlan::Listed(std::vector<ListedFrame> frames) {
  FramePlan plan(0, static_cast<int32_t>(frames.size()), Easing::Linear);
  plan.listed_ = std::make_shared<const std::vector<ListedFrame>>(std::move(frames));
  return plan;
}

int32_t FramePlan::FrameCount() const { return step_ > 0 ? orvanta::FrameCount(step_) : frames_; }

// With n = N - 1 and t = index / n, the eased fraction e(t) as a numerator
// over EasedWhole(): exactly index * n over n * n (below 10^8) when linear,
// so that a linear plan is a step plan wherever the step divides 100; a
// curve's share over kListedWhole.
int32_t FramePlan::EasedWhole() const {
  const int32_t n = frames_ - 1;
  return easing_.Kind() == Easing::Linear ? n * n : kListedWhole;
}

int32_t FramePlan::EasedNumerator(int32_t index) const {
  const int32_t n = frames_ - 1;
  if (easing_.Kind() == Easing::Linear) return index * n;
  return static_cast<int32_t>(std::llround(easing_.At(static_cast<double>(index) / n) * kListedWhole));
}

FrameArguments FramePlan::Frame(int32_t index, int32_t W, int32_t H) const {
  index = std::clamp(index, 0, FrameCount() - 1);
  if (listed_) {
    const ListedFrame& frame = (*listed_)[static_cast<std::size_t>(index)];
    return RevealedShare(W, H, frame.revealed, kListedWhole, frame.Progress);
  }
  if (step_ > 0) {
    // Before the last frame no progress has been capped yet, so the
    // progress before frame k is k * Step; it fits, being at most Step + 99.
    const int32_t before = index * step_;
    const RevealedSize size = RevealedSizeAt(W, H, before);
    return {size.PartW, size.PartH, AdvanceProgress(before, step_)};
  }
  const int32_t n = frames_ - 1;
  const int32_t whole = EasedWhole();
  const int32_t Progress = index < n ? MulDiv(100, EasedNumerator(index + 1), whole)
                                     : 100 + std::max(1, 100 - MulDiv(100, EasedNumerator(n - 1), whole));
  return RevealedShare(W, H, EasedNumerator(index), whole, Progress);
}

std::optional<FramePlan> ChoosePlan(int32_t Step, int32_t frames, const EasingCurve& easing) {
  if (frames == 0) {
    if (Step < 1 || Step > kLargestStep) return std::nullopt;
    if (easing.Kind() == Easing::Linear) return FramePlan::Steps(Step);
    frames = orvanta::FrameCount(Step);
  }
  if (frames < kFewestPlannedFrames || frames > kMostPlannedFrames) return std::nullopt;
  return FramePlan::Eased(frames, easing);
}

bool operator==(const FramePlan& one, const FramePlan& other) {
  if (one.step_ != other.step_ || one.frames_ != other.frames_ || !(one.easing_ == other.easing_)) return false;
  if (one.listed_ == other.listed_) return true;
  return one.listed_ && other.listed_ && *one.listed_ == *other.listed_;
}

}  // namespace orvanta
