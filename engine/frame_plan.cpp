// SPDX-License-Identifier: MIT
#include "engine/frame_plan.h"

#include <algorithm>

#include "engine/frame_schedule.h"
#include "platform/muldiv.h"

namespace orvanta {
namespace {

// The revealed size at the fraction numerator / denominator of the picture,
// the larger side scaled first as RevealedSizeAt does for a percentage.
FrameArguments RevealedFraction(int32_t W, int32_t H, int32_t numerator, int32_t denominator, int32_t Progress) {
  if (H > W) {
    const int32_t part_height = MulDiv(H, numerator, denominator);
    return {MulDiv(part_height, W, H), part_height, Progress};
  }
  const int32_t part_width = MulDiv(W, numerator, denominator);
  return {part_width, MulDiv(part_width, H, W), Progress};
}

}  // namespace

std::optional<Easing> EasingFromName(std::string_view name) {
  if (name == "linear") return Easing::Linear;
  if (name == "ease-in") return Easing::EaseIn;
  if (name == "ease-out") return Easing::EaseOut;
  if (name == "ease-in-out") return Easing::EaseInOut;
  return std::nullopt;
}

FramePlan FramePlan::Steps(int32_t Step) { return FramePlan(std::max(Step, 1), 0, Easing::Linear); }

FramePlan FramePlan::Eased(int32_t frames, Easing easing) {
  return FramePlan(0, std::clamp(frames, kFewestPlannedFrames, kMostPlannedFrames), easing);
}

int32_t FramePlan::FrameCount() const { return step_ > 0 ? orvanta::FrameCount(step_) : frames_; }

// With n = N - 1 and t = index / n, the eased fraction e(t) as a numerator
// over n * n: t, t^2, t (2 - t), and 2 t^2 up to the middle, 1 - 2 (1 - t)^2
// after it. n * n is below 10^8, so none of these overflow.
int32_t FramePlan::EasedNumerator(int32_t index) const {
  const int32_t n = frames_ - 1;
  switch (easing_) {
    case Easing::Linear: return index * n;
    case Easing::EaseIn: return index * index;
    case Easing::EaseOut: return index * (2 * n - index);
    case Easing::EaseInOut:
      if (2 * index <= n) return 2 * index * index;
      return n * n - 2 * (n - index) * (n - index);
  }
  return index * n;
}

FrameArguments FramePlan::Frame(int32_t index, int32_t W, int32_t H) const {
  index = std::clamp(index, 0, FrameCount() - 1);
  if (step_ > 0) {
    // Before the last frame no progress has been capped yet, so the
    // progress before frame k is k * Step; it fits, being at most Step + 99.
    const int32_t before = index * step_;
    const RevealedSize size = RevealedSizeAt(W, H, before);
    return {size.PartW, size.PartH, AdvanceProgress(before, step_)};
  }
  const int32_t n = frames_ - 1;
  const int32_t whole = n * n;
  const int32_t Progress = index < n ? MulDiv(100, EasedNumerator(index + 1), whole)
                                     : 100 + std::max(1, 100 - MulDiv(100, EasedNumerator(n - 1), whole));
  return RevealedFraction(W, H, EasedNumerator(index), whole, Progress);
}

std::optional<FramePlan> ChoosePlan(int32_t Step, int32_t frames, Easing easing) {
  if (frames == 0) {
    if (Step < 1 || Step > kLargestStep) return std::nullopt;
    if (easing == Easing::Linear) return FramePlan::Steps(Step);
    frames = orvanta::FrameCount(Step);
  }
  if (frames < kFewestPlannedFrames || frames > kMostPlannedFrames) return std::nullopt;
  return FramePlan::Eased(frames, easing);
}

}  // namespace orvanta
