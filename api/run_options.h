// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/easing.h"
#include "engine/frame_plan.h"
#include "orvanta/image.hpp"
#include "orvanta/result.hpp"
#include "orvanta/transition.hpp"
#include "platform/geometry.h"

namespace orvanta::api {

// The refusal of options that give no run (an effect outside 1 to 176, an
// unknown easing, a step or frame count out of range), or nothing.
std::optional<Outcome> CheckOptions(const Options& options);

// CheckOptions, then the refusal of two pictures of different sizes or that
// share memory, or nothing.
std::optional<Outcome> CheckRun(const Options& options, const Image& display, const Image& picture);

// The easing curve the options give; nothing for cubic-bezier points
// outside 0 to 1.
std::optional<EasingCurve> CurveOf(const Options& options);
// Points as a refusal names them.
std::string CubicBezierText(const std::array<double, 4>& points);

// The plan of options that CheckOptions accepts.
FramePlan PlanOf(const Options& options);

// 0xRRGGBB as the engine's colours store it: red in the low byte.
Color EngineColor(uint32_t rgb);

bool SharesMemory(const Image& a, const Image& b);

// Options::pattern_seed, whichever of its two names the caller wrote.
uint32_t PatternSeedOf(const Options& options);

}  // namespace orvanta::api
