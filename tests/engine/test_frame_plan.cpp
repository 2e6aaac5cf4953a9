// SPDX-License-Identifier: MIT
#include "engine/frame_plan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame_schedule.h"

namespace orvanta {

void PrintTo(const FrameArguments& frame, std::ostream* out) {
  *out << "(" << frame.PartW << ", " << frame.PartH << ", " << frame.Progress << ")";
}

namespace {

std::vector<FrameArguments> AllFrames(const FramePlan& plan, int32_t W, int32_t H) {
  std::vector<FrameArguments> frames;
  for (int32_t k = 0; k < plan.FrameCount(); ++k) frames.push_back(plan.Frame(k, W, H));
  return frames;
}

TEST(FramePlanTest, StepPlanIsTheComponentSchedule) {
  const std::vector<FrameArguments> four = AllFrames(FramePlan::Steps(4), 430, 285);
  ASSERT_EQ(four.size(), 26u);
  EXPECT_EQ(four[0], (FrameArguments{0, 0, 4}));
  EXPECT_EQ(four[1], (FrameArguments{17, 11, 8}));
  EXPECT_EQ(four[2], (FrameArguments{34, 23, 12}));
  EXPECT_EQ(four[24], (FrameArguments{413, 274, 100}));
  EXPECT_EQ(four[25], (FrameArguments{430, 285, 104}));

  const std::vector<FrameArguments> three = AllFrames(FramePlan::Steps(3), 430, 285);
  ASSERT_EQ(three.size(), 35u);
  EXPECT_EQ(three[33], (FrameArguments{426, 282, 102}));
  EXPECT_EQ(three[34], (FrameArguments{439, 291, 103}));

  EXPECT_EQ(FramePlan::Steps(4).Frame(1, 285, 430), (FrameArguments{11, 17, 8}));
  EXPECT_EQ(AllFrames(FramePlan::Steps(250), 10, 10), (std::vector<FrameArguments>{{0, 0, 250}, {25, 25, 350}}));
}

// Frame k of a linear plan of N frames reveals k / (N - 1) of the picture,
// which is what the step 100 / (N - 1) reveals.
TEST(FramePlanTest, LinearPlanOfEvenSpacingEqualsTheStepPlan) {
  struct Size {
    int32_t W, H;
  };
  for (const int32_t frames : {2, 3, 5, 11, 26, 101}) {
    for (const Size size : {Size{430, 285}, Size{285, 430}, Size{7, 5}, Size{1, 1}}) {
      SCOPED_TRACE(std::to_string(frames) + " frames, " + std::to_string(size.W) + "x" + std::to_string(size.H));
      EXPECT_EQ(AllFrames(FramePlan::Eased(frames, Easing::Linear), size.W, size.H),
                AllFrames(FramePlan::Steps(100 / (frames - 1)), size.W, size.H));
    }
  }
}

// Frame k of N reveals the curve's share at k / (N - 1), to the nearest
// pixel (tests/engine/test_easing.cpp holds the curves to an evaluation of
// their own), and its Progress is the next frame's share.
TEST(FramePlanTest, EasedPlansFollowTheirCurve) {
  for (const EasingCurve& curve :
       {EasingCurve(Easing::EaseIn), EasingCurve(Easing::EaseOut), EasingCurve(Easing::EaseInOut),
        EasingCurve(Easing::Ease), *EasingCurve::CubicBezier(0.1, 0.9, 0.2, 1)}) {
    SCOPED_TRACE(EasingText(curve));
    const std::vector<FrameArguments> frames = AllFrames(FramePlan::Eased(5, curve), 1000, 500);
    for (int32_t k = 0; k < 5; ++k) {
      EXPECT_NEAR(frames[k].PartW, 1000 * curve.At(k / 4.0), 0.5 + 1e-6) << "frame " << k;
      if (k < 4) {
        EXPECT_NEAR(frames[k].Progress, 100 * curve.At((k + 1) / 4.0), 0.5 + 1e-6) << "frame " << k;
      }
    }
  }
}

// What every effect relies on: nothing revealed at first, nothing taken back,
// and the whole picture at the end with Progress past 100.
TEST(FramePlanTest, EveryPlanNeverDecreasesAndEndsOnTheFullPicture) {
  struct Size {
    int32_t W, H;
  };
  for (const EasingCurve& easing :
       {EasingCurve(Easing::Linear), EasingCurve(Easing::EaseIn), EasingCurve(Easing::EaseOut),
        EasingCurve(Easing::EaseInOut), EasingCurve(Easing::Ease), *EasingCurve::CubicBezier(1, 0, 0, 1)}) {
    for (const int32_t count : {2, 3, 7, 250, 10000}) {
      for (const Size size : {Size{430, 285}, Size{285, 430}, Size{1, 1}, Size{3, 2}, Size{16384, 9}}) {
        SCOPED_TRACE(EasingText(easing) + ": " + std::to_string(count) + " frames, " + std::to_string(size.W) + "x" +
                     std::to_string(size.H));
        const std::vector<FrameArguments> frames = AllFrames(FramePlan::Eased(count, easing), size.W, size.H);
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(frames.front().PartW, 0);
        EXPECT_EQ(frames.front().PartH, 0);
        for (std::size_t k = 1; k < frames.size(); ++k) {
          ASSERT_GE(frames[k].PartW, frames[k - 1].PartW) << "frame " << k;
          ASSERT_GE(frames[k].PartH, frames[k - 1].PartH) << "frame " << k;
          ASSERT_GE(frames[k].Progress, frames[k - 1].Progress) << "frame " << k;
        }
        EXPECT_EQ(frames[frames.size() - 2].Progress, 100);
        EXPECT_EQ(frames.back().PartW, size.W);
        EXPECT_EQ(frames.back().PartH, size.H);
        EXPECT_GT(frames.back().Progress, 100);
      }
    }
  }
}

TEST(FramePlanTest, PlanChoice) {
  // Without a frame count a linear run is the step schedule itself, even
  // where the step does not divide 100.
  ASSERT_TRUE(ChoosePlan(3, 0, Easing::Linear));
  EXPECT_EQ(AllFrames(*ChoosePlan(3, 0, Easing::Linear), 430, 285), AllFrames(FramePlan::Steps(3), 430, 285));
  // An easing alone keeps the step's number of frames.
  ASSERT_TRUE(ChoosePlan(3, 0, Easing::EaseIn));
  EXPECT_EQ(ChoosePlan(3, 0, Easing::EaseIn)->FrameCount(), 35);
  EXPECT_EQ(ChoosePlan(3, 0, Easing::EaseIn)->Frame(34, 430, 285), (FrameArguments{430, 285, 105}));
  // A frame count makes the step irrelevant.
  ASSERT_TRUE(ChoosePlan(0, 10, Easing::Linear));
  EXPECT_EQ(ChoosePlan(0, 10, Easing::Linear)->FrameCount(), 10);

  EXPECT_FALSE(ChoosePlan(0, 0, Easing::Linear));
  EXPECT_FALSE(ChoosePlan(-4, 0, Easing::EaseOut));
  EXPECT_FALSE(ChoosePlan(kLargestStep + 1, 0, Easing::Linear));
  EXPECT_FALSE(ChoosePlan(4, 1, Easing::Linear));
  EXPECT_FALSE(ChoosePlan(4, -2, Easing::Linear));
  EXPECT_FALSE(ChoosePlan(4, kMostPlannedFrames + 1, Easing::Linear));
}

}  // namespace
}  // namespace orvanta
