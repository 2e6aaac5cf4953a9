// SPDX-License-Identifier: MIT
#pragma once

// The curves that spread a transition over its time, as CSS's timing
// functions define them: time t from 0 to 1 gives the share of the way
// gone, from 0 to 1. Every interface that takes an easing reads these.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// The presets in the order the public enumerations number them, then a
// curve of the caller's own.
enum class Easing : uint8_t { Linear, EaseIn, EaseOut, EaseInOut, Ease, CubicBezier };

class EasingCurve {
 public:
  // Linear, or a preset: ease-in is cubic-bezier(0.42, 0, 1, 1), ease-out
  // (0, 0, 0.58, 1), ease-in-out (0.42, 0, 0.58, 1) and ease
  // (0.25, 0.1, 0.25, 1). CubicBezier alone gives linear's points.
  EasingCurve(Easing preset = Easing::Linear);  // NOLINT: a preset is a curve
  // cubic-bezier(x1, y1, x2, y2): nothing unless all four are from 0 to 1.
  // CSS lets y1 and y2 leave that range; a transition cannot go past its
  // two pictures, and within it the curve never turns back.
  static std::optional<EasingCurve> CubicBezier(double x1, double y1, double x2, double y2);

  Easing Kind() const { return kind_; }
  // x1, y1, x2, y2 of the curve (linear's are 0, 0, 1, 1).
  const std::array<double, 4>& Points() const { return points_; }

  // The share of the way at time t (0 to 1, held to that range): 0 at 0, 1
  // at 1, never decreasing. Found by halving the curve's parameter, in
  // plain arithmetic, so every platform finds the same value.
  double At(double t) const;

  friend bool operator==(const EasingCurve&, const EasingCurve&) = default;

 private:
  Easing kind_;
  std::array<double, 4> points_;
};

// "linear", "ease", "ease-in", "ease-out", "ease-in-out" or
// "cubic-bezier(x1, y1, x2, y2)" (spaces optional); nothing for other text.
std::optional<EasingCurve> EasingFromText(std::string_view text);

// The preset's name, or "cubic-bezier(x1, y1, x2, y2)" with each number in
// the shortest form that reads back the same.
std::string EasingText(const EasingCurve& curve);

}  // namespace orvanta
