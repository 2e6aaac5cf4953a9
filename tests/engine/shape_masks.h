// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/effect.h"
#include "platform/bitmap.h"

// Brute-force pixel sets for checking shape effects: every pixel is decided on
// its own from its centre (x + 0.5, y + 0.5), with no scan conversion, so a
// fault in the row-by-row region builders or in an effect's shape shows up.

namespace orvanta::testing {

using PixelSet = std::function<bool(int32_t x, int32_t y)>;

struct Vertex {
  int64_t x;
  int64_t y;
};

PixelSet NoPixels();
PixelSet AllPixels();
// The polygon by the non-zero winding rule. A centre exactly on an edge
// counts as inside on a left boundary and outside on a right one, the
// convention shared by every polygon region.
PixelSet PolygonPixels(std::vector<Vertex> vertices);
PixelSet TrianglePixels(Vertex a, Vertex b, Vertex c);
// The ellipse inscribed in the box, boundary included; corners in any order.
PixelSet EllipsePixels(int64_t left, int64_t top, int64_t right, int64_t bottom);
// The box with quarter-ellipse corners corner_width by corner_height, each
// cut to the box's size; a size of 0 or less leaves the corners square.
PixelSet RoundedBoxPixels(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t corner_width,
                          int64_t corner_height);
PixelSet Union(std::vector<PixelSet> sets);
// first XOR second XOR ... in order.
PixelSet ExclusiveOr(std::vector<PixelSet> sets);

// Rounding to the nearest integer with halves to the even neighbour, written
// out with floor so that it does not share code with the engine's rounding.
int64_t RoundHalfToEven(long double value);

struct Frame {
  int32_t W;
  int32_t H;
  int32_t PartW;
  int32_t PartH;
  int32_t Progress;
};

// Runs one frame of the effect with the context on patterned bitmaps and
// checks that exactly the pixels of `revealed` now hold the Picture and all
// others the old Display, and that the Display is left without a clip.
::testing::AssertionResult RevealsExactly(FrameContext& context, TEffectProc proc, const Frame& frame,
                                          PixelFormat format, const PixelSet& revealed);
// The same with a fresh context whose pattern seed is picture_handle.
::testing::AssertionResult RevealsExactly(TEffectProc proc, const Frame& frame, PixelFormat format,
                                          const PixelSet& revealed, uint32_t picture_handle = 2);

// Every frame of runs on small pictures with even and odd sides, landscape
// and portrait, one with a step that divides 100 and one whose last frame
// overshoots the picture.
std::vector<Frame> SampleRunFrames();

// Runs the effect from start to end, frame by frame on one Display, and
// checks that it ends showing the whole Picture: small runs whose step
// divides 100 or not, and one at the photographs' size (420 x 275) whose
// last frame overshoots.
::testing::AssertionResult EndsWithWholePicture(TEffectProc proc, PixelFormat format);

// The frames of a run with the given step, as the transition computes them:
// PartW and PartH from the progress before each frame, Progress after it.
std::vector<Frame> RunFrames(int32_t W, int32_t H, int32_t step);

}  // namespace orvanta::testing
