// SPDX-License-Identifier: MIT
// Smooth edges through the library's frames against the exact coverage of
// the effects' shapes, worked out here from their definitions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame_plan.h"
#include "orvanta/frame.hpp"

namespace orvanta::api {
namespace {

Image WrapRgba(std::vector<uint8_t>& bytes, int32_t width, int32_t height) {
  return *Image::Wrap(bytes.data(), bytes.size(), width, height, static_cast<std::size_t>(width) * 4,
                      PixelLayout::Rgba32, RowOrder::TopDown);
}

// The effects' shapes at frame `frame` of the default plan as a run at four
// times the size draws them, in the frame's pixels: the exact area of each
// pixel they cover.
struct Shape {
  int32_t effect;
  FrameArguments fine;  // the run at four times the size
  double W, H;

  // For 84, the rounded box (Part of the curves' table): its extent at the
  // column x, by the corner ellipses where they are.
  std::pair<double, double> Column(double x) const {
    const double cx = 2.0 * W, cy = 2.0 * H;  // the centre at four times the size
    const double left = (cx - fine.PartW) / 4, right = (cx + fine.PartW) / 4;
    const double top = (cy - fine.PartH) / 4, bottom = (cy + fine.PartH) / 4;
    const double a = std::min(9 * fine.PartW / 5, 2 * fine.PartW) / 8.0;
    const double b = std::min(9 * fine.PartH / 5, 2 * fine.PartH) / 8.0;
    if (x < left || x > right) return {0, 0};
    const double centre = x < left + a ? left + a : x > right - a ? right - a : x;
    const double u = (x - centre) / a;
    const double rise = b * std::sqrt(std::max(0.0, 1 - u * u));
    return {top + b - rise, bottom - b + rise};
  }

  std::array<std::array<double, 2>, 3> Triangle() const {
    const double pw = 2.0 * fine.PartW / 4, ph = 2.0 * fine.PartH / 4;
    switch (effect) {
      case 110: return {{{0, 0}, {pw, 0}, {0, ph}}};
      case 111: return {{{W, 0}, {W - pw, 0}, {W, ph}}};
      case 112: return {{{0, H}, {pw, H}, {0, H - ph}}};
      default: return {{{W, H}, {W - pw, H}, {W, H - ph}}};
    }
  }

  // Whether the shape holds the point, for 84 (the others are cheap to
  // measure whole).
  bool Holds(double x, double y) const {
    const auto [top, bottom] = Column(x);
    return y >= top && y <= bottom;
  }

  double Coverage(int32_t x, int32_t y) const {
    if (effect == 84) {
      // Away from the edge, a pixel is wholly in or out.
      const bool corner = Holds(x, y);
      if (Holds(x + 1, y) == corner && Holds(x, y + 1) == corner && Holds(x + 1, y + 1) == corner &&
          Holds(x + 0.5, y + 0.5) == corner) {
        return corner ? 1 : 0;
      }
      // Along the column the box is one interval: integrated over x.
      constexpr int kSamples = 512;
      double area = 0;
      for (int i = 0; i < kSamples; ++i) {
        const auto [top, bottom] = Column(x + (i + 0.5) / kSamples);
        area += std::max(0.0, std::min<double>(bottom, y + 1) - std::max<double>(top, y));
      }
      return area / kSamples;
    }
    // The pixel's square cut by each side of the triangle in turn.
    std::vector<std::array<double, 2>> polygon{
        {double(x), double(y)}, {x + 1.0, double(y)}, {x + 1.0, y + 1.0}, {double(x), y + 1.0}};
    const auto corners = Triangle();
    const double orientation = (corners[1][0] - corners[0][0]) * (corners[2][1] - corners[0][1]) -
                               (corners[1][1] - corners[0][1]) * (corners[2][0] - corners[0][0]);
    for (int side = 0; side < 3; ++side) {
      const auto& a = corners[side];
      const auto& b = corners[(side + 1) % 3];
      const auto inside = [&](const std::array<double, 2>& p) {
        return ((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])) * orientation >= 0;
      };
      std::vector<std::array<double, 2>> kept;
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const auto& p = polygon[i];
        const auto& q = polygon[(i + 1) % polygon.size()];
        if (inside(p)) kept.push_back(p);
        if (inside(p) != inside(q)) {
          const double dp = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
          const double dq = (b[0] - a[0]) * (q[1] - a[1]) - (b[1] - a[1]) * (q[0] - a[0]);
          const double t = dp / (dp - dq);
          kept.push_back({p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])});
        }
      }
      polygon = kept;
    }
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const auto& p = polygon[i];
      const auto& q = polygon[(i + 1) % polygon.size()];
      twice += p[0] * q[1] - q[0] * p[1];
    }
    return std::abs(twice) / 2;
  }
};

// Mid-run at 1920 x 1080, from black to white: an edge pixel's level is
// its share of the new picture. Pixels within 16 of the picture's border
// are left out: the edge is followed 16 pixels each way to be placed, and
// the border cuts that short.
TEST(LumaFrames, SmoothEdgesGiveEachEdgePixelItsCoveredShare) {
  constexpr int32_t kWidth = 1920, kHeight = 1080, kBorder = 16;
  const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
  std::vector<uint8_t> from(bytes, 0), to(bytes, 255), out(bytes, 0);
  Options options;
  options.smooth = true;
  const FramePlan plan = FramePlan::Steps(options.step);
  const int32_t frame = plan.FrameCount() / 2;
  for (const int effect : {84, 110, 111, 112, 113}) {
    SCOPED_TRACE("effect " + std::to_string(effect));
    options.effect = effect;
    ASSERT_TRUE(DrawFrame(WrapRgba(from, kWidth, kHeight), WrapRgba(to, kWidth, kHeight), options, frame,
                          WrapRgba(out, kWidth, kHeight)));
    const Shape shape{effect, plan.Frame(frame, 4 * kWidth, 4 * kHeight), kWidth, kHeight};
    std::set<uint8_t> levels;
    double worst = 0;
    int edge_pixels = 0;
    for (int32_t y = kBorder; y < kHeight - kBorder; ++y) {
      for (int32_t x = kBorder; x < kWidth - kBorder; ++x) {
        const uint8_t level = out[4 * (static_cast<std::size_t>(y) * kWidth + x)];
        const double exact = shape.Coverage(x, y);
        if ((exact <= 0 && level == 0) || (exact >= 1 && level == 255)) continue;
        ++edge_pixels;
        levels.insert(level);
        worst = std::max(worst, std::abs(level / 255.0 - exact));
      }
    }
    EXPECT_GT(edge_pixels, 1000);
    EXPECT_LE(worst, 1.0 / 16);
    if (effect == 84) {
      EXPECT_GE(levels.size(), 64u);
    }
  }
}

}  // namespace
}  // namespace orvanta::api
