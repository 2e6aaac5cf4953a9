// SPDX-License-Identifier: MIT
#pragma once

// Smooth edges from a run drawn at four times the size: each pixel of the
// frame is 4 x 4 pixels of that run, whose first frames (first_new_frames.h)
// show where the edge of every frame lies to a quarter of a pixel. Counting
// the sixteen would give an edge pixel one of 17 shares, off by up to an
// eighth of the pixel (measured on effect 84 at 1920 x 1080). Instead each
// frame's edge near the pixel is fitted by a straight line through the
// points midway between the quarter pixels on its two sides, then placed
// better by a parabola through those points followed along the edge for 16
// pixels each way; the pixel's share is the part of its square on the new
// side of that line. Where no line fits (a corner, two edges close
// together) the sixteen are counted. Near the picture's border the edge can
// be followed on one side only, and where it runs within an eighth of a
// pixel of the border it is not seen at all.

#include <cstdint>
#include <span>
#include <vector>

namespace orvanta {

class RowThreads;

struct SmoothLuma {
  std::vector<uint16_t> luma, edge;  // as LumaMap's
};

inline constexpr int32_t kSmoothScale = 4;

// `fine` is the first frames of the run at kSmoothScale times W x H, of a
// plan of `frames` frames. Each pixel turns over a straight ramp of time
// that gives, at the plan's frames, the share its edge covers then: from
// old at the frame before the first that covers any of it, to new at the
// first that covers it whole. Position 0 still shows every pixel old and
// position 1 every pixel new.
// The row threads share the rows.
SmoothLuma SmoothEdges(RowThreads* threads, std::span<const uint16_t> fine, int32_t W, int32_t H, int32_t frames);

}  // namespace orvanta
