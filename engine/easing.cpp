// SPDX-License-Identifier: MIT
#include "engine/easing.h"

#include <algorithm>
#include <cstdio>

namespace orvanta {
namespace {

constexpr std::array<double, 4> PresetPoints(Easing preset) {
  switch (preset) {
    case Easing::EaseIn: return {0.42, 0, 1, 1};
    case Easing::EaseOut: return {0, 0, 0.58, 1};
    case Easing::EaseInOut: return {0.42, 0, 0.58, 1};
    case Easing::Ease: return {0.25, 0.1, 0.25, 1};
    case Easing::Linear:
    case Easing::CubicBezier: break;
  }
  return {0, 0, 1, 1};
}

// One coordinate of the curve from (0, 0) to (1, 1) with the inner control
// points' coordinates a and b, at parameter s.
double Bezier(double a, double b, double s) {
  const double r = 1 - s;
  return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

// A decimal of the form [digits][.digits], read without the C library,
// whose reading depends on the process's locale.
std::optional<double> Decimal(std::string_view text) {
  int64_t mantissa = 0;
  int64_t scale = 1;
  int digits = 0;
  bool point = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      // Fifteen digits keep the mantissa and the scale exact in a double,
      // so the one division below rounds correctly.
      if (++digits > 15) return std::nullopt;
      mantissa = mantissa * 10 + (c - '0');
      if (point) scale *= 10;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  return static_cast<double>(mantissa) / static_cast<double>(scale);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The shortest text that the reading above gives the value back from.
std::string NumberText(double value) {
  char text[32];
  for (int precision = 1; precision <= 15; ++precision) {
    std::snprintf(text, sizeof text, "%.*f", precision, value);
    std::string fixed(text);
    // A locale may write the point as a comma.
    std::replace(fixed.begin(), fixed.end(), ',', '.');
    while (fixed.back() == '0') fixed.pop_back();
    if (fixed.back() == '.') fixed.pop_back();
    if (Decimal(fixed) == value) return fixed;
  }
  std::snprintf(text, sizeof text, "%.15f", value);
  return text;
}

constexpr std::string_view kNames[] = {"linear", "ease-in", "ease-out", "ease-in-out", "ease"};

}  // namespace

EasingCurve::EasingCurve(Easing preset) : kind_(preset), points_(PresetPoints(preset)) {}

std::optional<EasingCurve> EasingCurve::CubicBezier(double x1, double y1, double x2, double y2) {
  for (const double value : {x1, y1, x2, y2}) {
    if (!(value >= 0 && value <= 1)) return std::nullopt;
  }
  EasingCurve curve(Easing::CubicBezier);
  curve.points_ = {x1, y1, x2, y2};
  return curve;
}

double EasingCurve::At(double t) const {
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  if (kind_ == Easing::Linear) return t;
  const auto [x1, y1, x2, y2] = points_;
  // x grows with the parameter when x1 and x2 lie from 0 to 1; 52 halvings
  // take the parameter to the last bit of a double's fraction.
  double low = 0;
  double high = 1;
  for (int halving = 0; halving < 52; ++halving) {
    const double middle = (low + high) / 2;
    (Bezier(x1, x2, middle) < t ? low : high) = middle;
  }
  return std::clamp(Bezier(y1, y2, (low + high) / 2), 0.0, 1.0);
}

std::optional<EasingCurve> EasingFromText(std::string_view text) {
  text = Trimmed(text);
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (text == kNames[i]) return EasingCurve(static_cast<Easing>(i));
  }
  constexpr std::string_view kOpening = "cubic-bezier(";
  if (!text.starts_with(kOpening) || !text.ends_with(')')) return std::nullopt;
  std::string_view inside = text.substr(kOpening.size(), text.size() - kOpening.size() - 1);
  std::array<double, 4> points{};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::size_t comma = i + 1 < points.size() ? inside.find(',') : inside.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const std::optional<double> value = Decimal(Trimmed(inside.substr(0, comma)));
    if (!value) return std::nullopt;
    points[i] = *value;
    inside.remove_prefix(std::min(comma + 1, inside.size()));
  }
  return EasingCurve::CubicBezier(points[0], points[1], points[2], points[3]);
}

std::string EasingText(const EasingCurve& curve) {
  if (curve.Kind() != Easing::CubicBezier) return std::string(kNames[static_cast<std::size_t>(curve.Kind())]);
  std::string text = "cubic-bezier(";
  for (std::size_t i = 0; i < curve.Points().size(); ++i) {
    if (i > 0) text += ", ";
    text += NumberText(curve.Points()[i]);
  }
  return text + ")";
}

}  // namespace orvanta
