// SPDX-License-Identifier: MIT
#include "api/run_options.h"

#include "api/luma_frames.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "engine/catalogue.h"
#include "engine/frame_schedule.h"
#include "orvanta/effects.hpp"

namespace orvanta::api {

// Vets a run's options and turns accepted ones into the engine's values. Each check returns the
// first refusal it meets, so the later ones rely on what the earlier ones let through. CurveOf
// serves both sides: CheckOptions reads its empty result as a refusal, while PlanOf unwraps it and
// so belongs after the checks. These assertions are what lets CurveOf cast one Easing to the other
// by number.
static_assert(static_cast<int>(Easing::Linear) == static_cast<int>(::orvanta::Easing::Linear) &&
              static_cast<int>(Easing::EaseIn) == static_cast<int>(::orvanta::Easing::EaseIn) &&
              static_cast<int>(Easing::EaseOut) == static_cast<int>(::orvanta::Easing::EaseOut) &&
              static_cast<int>(Easing::EaseInOut) == static_cast<int>(::orvanta::Easing::EaseInOut) &&
              static_cast<int>(Easing::Ease) == static_cast<int>(::orvanta::Easing::Ease) &&
              static_cast<int>(Easing::CubicBezier) == static_cast<int>(::orvanta::Easing::CubicBezier));

std::optional<Outcome> CheckOptions(const Options& options) {
  if (!LookupEffect(options.effect)) return DescribeEffect(options.effect).Failure();
  // Must come before CurveOf, which casts any easing but CubicBezier unchecked.
  if (options.easing < Easing::Linear || options.easing > Easing::CubicBezier) {
    return Outcome{Status::InvalidArgument,
                   "the easing must be Linear, EaseIn, EaseOut, EaseInOut, Ease or CubicBezier"};
  }
  if (!CurveOf(options)) {
    return Outcome{Status::InvalidArgument,
                   "the cubic-bezier points must each be from 0 to 1, not " + CubicBezierText(options.cubic_bezier)};
  }
  // Zero frames leaves the pace to the step, so a step out of range passes when a frame count is
  // given. A count of 1 or a negative one is refused here.
  if (options.frames != 0 && (options.frames < kFewestPlannedFrames || options.frames > kMostPlannedFrames)) {
    return Outcome{Status::FramesOutOfRange,
                   "frames must be 0 or from 2 to 10000, not " + std::to_string(options.frames)};
  }
  if (options.frames == 0 && (options.step < 1 || options.step > kLargestStep)) {
    return Outcome{Status::StepOutOfRange, "the step must be at least 1 (and at most " + std::to_string(kLargestStep) +
                                               "), not " + std::to_string(options.step)};
  }
  return CheckLumaOptions(options);
}

std::optional<Outcome> CheckRun(const Options& options, const Image& display, const Image& picture) {
  if (std::optional<Outcome> refusal = CheckOptions(options)) return refusal;
  if (display.Width() != picture.Width() || display.Height() != picture.Height()) {
    return Outcome{Status::SizeMismatch, "the Display is " + std::to_string(display.Width()) + " x " +
                                             std::to_string(display.Height()) + " but the Picture is " +
                                             std::to_string(picture.Width()) + " x " +
                                             std::to_string(picture.Height())};
  }
  if (SharesMemory(display, picture)) {
    return Outcome{Status::InvalidArgument, "the Display and the Picture share memory"};
  }
  if (display.Layout() == PixelLayout::Yuyv422 || picture.Layout() == PixelLayout::Yuyv422) {
    return Outcome{Status::InvalidArgument, "a run draws colour: Yuyv422 images are for luma frames on demand"};
  }
  return std::nullopt;
}

std::optional<EasingCurve> CurveOf(const Options& options) {
  if (options.easing != Easing::CubicBezier) return EasingCurve(static_cast<::orvanta::Easing>(options.easing));
  const auto [x1, y1, x2, y2] = options.cubic_bezier;
  return EasingCurve::CubicBezier(x1, y1, x2, y2);
}

std::string CubicBezierText(const std::array<double, 4>& points) {
  std::string text = "cubic-bezier(";
  for (std::size_t i = 0; i < points.size(); ++i) {
    char number[32];
    // 32 bytes are ample: the longest %g text, such as -1.79769e+308, takes 13 characters, plus
    // the separator and the terminator.
    std::snprintf(number, sizeof number, "%s%g", i > 0 ? ", " : "", points[i]);
    text += number;
  }
  return text + ")";
}

FramePlan PlanOf(const Options& options) {
  // Either value() throws std::bad_optional_access when its optional is empty.
  return ChoosePlan(options.step, options.frames, CurveOf(options).value()).value();
}

// 0x112233 becomes 0x332211: 0x11 moves down, 0x2200 stays and 0x33 moves up. Bits above the low
// 24 are dropped.
Color EngineColor(uint32_t rgb) { return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }

uint32_t PatternSeedOf(const Options& options) {
  uint32_t pattern_seed;
  // Takes the bytes as they lie, with no numeric conversion.
  std::memcpy(&pattern_seed, &options.pattern_seed, sizeof pattern_seed);
  return pattern_seed;
}

bool SharesMemory(const Image& a, const Image& b) {
  const auto* a_begin = static_cast<const uint8_t*>(a.Pixels());
  const auto* b_begin = static_cast<const uint8_t*>(b.Pixels());
  // Two half-open ranges overlap when each begins before the other ends, so images that merely
  // touch do not count: for bytes 0 to 99 and 100 to 199 the second test, 100 < 100, fails.
  // std::less orders pointers into unrelated blocks, where a plain < gives no specified result.
  return std::less<>()(a_begin, b_begin + b.SizeBytes()) && std::less<>()(b_begin, a_begin + a.SizeBytes());
}

}  // namespace orvanta::api
