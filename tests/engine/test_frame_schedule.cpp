// SPDX-License-Identifier: MIT
#include "engine/frame_schedule.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// The two ends of int32_t stand in the cases below for steps and progress whose plain sum would
// overflow.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// PartW and PartH come from the progress before the advance, Progress from after it, so the first
// frame at step 4 is (0, 0, 4).
struct Frame {
  int32_t PartW;
  int32_t PartH;
  int32_t Progress;
  friend bool operator==(const Frame&, const Frame&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Frame
// for failures to print the three numbers.
void PrintTo(const Frame& frame, std::ostream* out) {
  *out << "(" << frame.PartW << ", " << frame.PartH << ", " << frame.Progress << ")";
}

// A whole run with a fixed step, as the worker walks it.
std::vector<Frame> WalkRun(int32_t W, int32_t H, int32_t Step) {
  std::vector<Frame> frames;
  int32_t progress = 0;
  // Step must be positive: at 0 the progress stays 0, below the end of 100, and the loop never
  // finishes. At step 4 a progress of 100 is still below 104, which gives the full picture its own
  // frame.
  do {
    const RevealedSize size = RevealedSizeAt(W, H, progress);
    progress = AdvanceProgress(progress, Step);
    frames.push_back({size.PartW, size.PartH, progress});
  } while (progress < EndProgress(Step));
  return frames;
}

// a * b / c rounded half up, for the non-negative operands of these runs.
int32_t Rounded(int32_t a, int32_t b, int32_t c) {
  // Adding half the divisor before dividing rounds; doubling both sides keeps that half whole when
  // c is odd. The product is widened to 64 bits before it can overflow.
  return static_cast<int32_t>((2 * int64_t{a} * b + c) / (2 * int64_t{c}));
}

TEST(FrameSchedule, LandscapeRunAtStepFourScalesTheWidthFirst) {
  const std::vector<Frame> frames = WalkRun(430, 285, 4);
  ASSERT_EQ(frames.size(), 26u);
  for (int32_t k = 0; k < 26; ++k) {
    // The height follows from the rounded width, not from the percentage: at k = 2, 34.4 becomes
    // 34, and 34 * 285 / 430 = 22.53 becomes 23.
    const int32_t part_width = Rounded(430, 4 * k, 100);
    EXPECT_EQ(frames[k], (Frame{part_width, Rounded(part_width, 285, 430), 4 * k + 4})) << "frame " << k;
  }
  EXPECT_EQ(frames[0], (Frame{0, 0, 4}));
  EXPECT_EQ(frames[1], (Frame{17, 11, 8}));
  EXPECT_EQ(frames[2], (Frame{34, 23, 12}));
  EXPECT_EQ(frames[23], (Frame{396, 262, 96}));
  EXPECT_EQ(frames[24], (Frame{413, 274, 100}));
  EXPECT_EQ(frames[25], (Frame{430, 285, 104}));
}

// Progress runs 0, 3, ... 99, 102. Since 102 is below the end of 103, one more frame is drawn at
// 102 percent: 438.6 gives 439 and 290.97 gives 291. Its advance to 105 is held at 103.
TEST(FrameSchedule, StepThreeOvershootsThePictureInTheLastFrame) {
  const std::vector<Frame> frames = WalkRun(430, 285, 3);
  ASSERT_EQ(frames.size(), 35u);
  EXPECT_EQ(frames[33], (Frame{426, 282, 102}));
  EXPECT_EQ(frames[34], (Frame{439, 291, 103}));
}

TEST(FrameSchedule, PortraitRunScalesTheHeightFirst) {
  const std::vector<Frame> landscape = WalkRun(430, 285, 4);
  const std::vector<Frame> portrait = WalkRun(285, 430, 4);
  ASSERT_EQ(portrait.size(), landscape.size());
  for (std::size_t k = 0; k < portrait.size(); ++k) {
    EXPECT_EQ(portrait[k], (Frame{landscape[k].PartH, landscape[k].PartW, landscape[k].Progress})) << "frame " << k;
  }
  EXPECT_EQ(portrait[1], (Frame{11, 17, 8}));
  EXPECT_EQ(portrait.back(), (Frame{285, 430, 104}));
}

// The number of frames depends on the step alone, so even a picture without pixels runs through
// all 26.
TEST(FrameSchedule, EmptyPictureGivesMinusOneHeightInEveryFrame) {
  const std::vector<Frame> frames = WalkRun(0, 0, 4);
  ASSERT_EQ(frames.size(), 26u);
  for (const Frame& frame : frames) {
    EXPECT_EQ(frame.PartW, 0);
    EXPECT_EQ(frame.PartH, -1);
  }
}

struct SizeCase {
  int32_t W, H, P;
  RevealedSize expected;
};

TEST(FrameSchedule, RevealedSize) {
  const SizeCase cases[] = {
      {100, 100, 50, {50, 50}},    // square: the width goes first
      {101, 101, 50, {51, 51}},    // halves round away from zero
      {5, 0, 60, {3, 0}},          // no height
      {0, 5, 60, {0, 3}},          // no width: the height is the larger side
      {430, 285, -4, {-17, -11}},  // a negative step's progress
      {0, 0, 0, {0, -1}},
  };
  for (const SizeCase& c : cases) {
    const RevealedSize size = RevealedSizeAt(c.W, c.H, c.P);
    EXPECT_EQ(size.PartW, c.expected.PartW) << c.W << "x" << c.H << " at " << c.P;
    EXPECT_EQ(size.PartH, c.expected.PartH) << c.W << "x" << c.H << " at " << c.P;
  }
}

struct AdvanceCase {
  int32_t progress, step, expected;
};

TEST(FrameSchedule, AdvanceHoldsAtTheEndAndNeverWraps) {
  // The step is capped at kLargestStep before it is added, and the sum is then held at
  // EndProgress, which also pulls 200 down to 104 at step 4.
  const AdvanceCase cases[] = {
      {0, 4, 4},
      {100, 4, 104},
      {102, 3, 103},  // held at Step + 100
      {200, 4, 104},  // a larger step earlier in the run
      {0, 0, 0},
      {-4, -4, -8},
      {kMin + 1, -5, kMin},  // a negative step falls no further than the smallest value
      {0, kMax, kLargestStep},
      {kLargestStep, kMax, kMax},
  };
  for (const AdvanceCase& c : cases) {
    EXPECT_EQ(AdvanceProgress(c.progress, c.step), c.expected) << c.progress << " + " << c.step;
  }
  EXPECT_EQ(EndProgress(4), 104);
  EXPECT_EQ(EndProgress(0), 100);
  EXPECT_EQ(EndProgress(-100), 0);
  // The sum stops at the top of the range here, while kMin + 100 fits as it is.
  EXPECT_EQ(EndProgress(kMax), kMax);
  EXPECT_EQ(EndProgress(kMin), kMin + 100);
}

TEST(FrameSchedule, FrameCountMatchesTheRun) {
  EXPECT_EQ(FrameCount(4), 26);
  EXPECT_EQ(FrameCount(3), 35);
  EXPECT_EQ(FrameCount(1), 101);
  EXPECT_EQ(FrameCount(100), 2);
  EXPECT_EQ(FrameCount(0), 0);
  EXPECT_EQ(FrameCount(-1), 0);
  // Only positive steps, as WalkRun would not return for the others. The count is 100 / step
  // rounded up, plus one: 34 + 1 for step 3, and 2 for any step from 100 up.
  for (int32_t step : {1, 2, 3, 4, 7, 33, 99, 100, 101, 1000, kLargestStep, kMax}) {
    EXPECT_EQ(static_cast<int32_t>(WalkRun(64, 48, step).size()), FrameCount(step)) << "step " << step;
  }
}

}  // namespace
}  // namespace orvanta
