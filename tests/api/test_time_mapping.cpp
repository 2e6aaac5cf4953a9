// SPDX-License-Identifier: MIT
// The time mapping: a timeline's positions as the effects' frames, first as
// the mapping itself, then as the frames DrawAt draws.
#include "api/time_mapping.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvanta.hpp"
#include "tests/api/caller_image.h"
#include "tests/support/bitmap_testing.h"
#include "tests/support/join_checks.h"

namespace orvanta::api {

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << "{" << static_cast<int>(shown.picture) << ", frame " << shown.index << (shown.swapped ? ", swapped" : "")
       << ", start " << shown.start_share << ", end " << shown.end_share << "}";
}

namespace {

using testing::CallerImage;
using testing::RgbFrame;
using Picture = Shown::Picture;

using enum ::orvanta::Easing;

TimeMapping Mapping(int32_t effect, int32_t intervals, VisibleChange change, bool reverse = false,
                    EasingCurve easing = Linear) {
  return TimeMapping::Make(*LookupEffect(effect), easing, reverse, intervals, change);
}

TEST(TimeMappingTest, PositionsShowTheEndsOrTheNearestFrame) {
  const TimeMapping forward = Mapping(5, 8, {20, 68});
  const TimeMapping backward = Mapping(5, 8, {20, 68}, true);
  struct Case {
    double position;
    Shown forward, backward;
  };
  const Case cases[] = {
      {-0.5, {Picture::From}, {Picture::From}},
      {0, {Picture::From}, {Picture::From}},
      {0.06, {Picture::From}, {Picture::From}},  // nearer 0 than 1 / 8
      {0.07, {Picture::Frame, 0}, {Picture::Frame, 6, true}},
      {0.5, {Picture::Frame, 3}, {Picture::Frame, 3, true}},
      {7.0 / 8, {Picture::Frame, 6}, {Picture::Frame, 0, true}},
      {0.95, {Picture::To}, {Picture::To}},
      {1, {Picture::To}, {Picture::To}},
      {7, {Picture::To}, {Picture::To}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(forward.At(c.position), c.forward);
    EXPECT_EQ(backward.At(c.position), c.backward);
  }
  EXPECT_EQ(forward.At(std::nan("")).picture, Picture::From);
}

// Between the ends every frame is a state of the change known to be
// neither picture; the last frame, the end itself, is drawn only to compare
// with `to`. PartW, PartH and Progress are all at the frame's share, so a
// pivot never turns past rest.
TEST(TimeMappingTest, FramesSpreadOverTheVisibleChangeAndNeverPastIt) {
  struct Case {
    int32_t effect;
    VisibleChange change;
    EasingCurve easing;
  };
  const Case cases[] = {
      {84, {0, 68}, Linear},
      {85, {32, 100}, EaseIn},
      {120, {2, 100}, Linear},
      {138, {48, 49}, Linear},  // one step: every frame between shows its state before
      {5, {0, 100}, *EasingCurve::CubicBezier(0.3, 0.9, 0.1, 1)},
  };
  for (const Case& c : cases) {
    for (const int32_t intervals : {1, 2, 10, 250}) {
      SCOPED_TRACE(std::to_string(c.effect) + ", " + std::to_string(intervals) + " intervals");
      const FramePlan plan = Mapping(c.effect, intervals, c.change, false, c.easing).Plan();
      ASSERT_EQ(plan.FrameCount(), intervals);
      FrameArguments before{0, 0, 0};
      for (int32_t k = 0; k < intervals; ++k) {
        const FrameArguments frame = plan.Frame(k, 1000, 500);
        const double share = c.change.still_old + (c.change.all_new - c.change.still_old) *
                                                      c.easing.At(static_cast<double>(k + 1) / intervals);
        if (k + 1 < intervals) {
          EXPECT_GE(frame.Progress, std::min(c.change.still_old + 1, c.change.all_new - 1));
          EXPECT_LE(frame.Progress, std::max(c.change.all_new - 1, c.change.still_old + 1));
          if (c.change.all_new - c.change.still_old > 2 && share > c.change.still_old + 1 &&
              share < c.change.all_new - 1) {
            EXPECT_NEAR(frame.Progress, share, 0.5 + 1e-9) << "frame " << k;
            EXPECT_NEAR(frame.PartW, share * 10, 0.5 + 1e-6) << "frame " << k;
          }
        } else {
          EXPECT_EQ(frame.Progress, c.change.all_new);
          EXPECT_EQ(frame.PartW, c.change.all_new * 10);
        }
        EXPECT_EQ(frame.PartH, (frame.PartW + 1) / 2);
        EXPECT_GE(frame.PartW, before.PartW);
        EXPECT_GE(frame.Progress, before.Progress);
        before = frame;
      }
    }
  }
}

// The ellipse of 84 covers the whole frame at 68 % of its run.
TEST(TimeMappingTest, MeasuresWhereTheVisibleChangeLies) {
  EXPECT_EQ(MeasureVisibleChange(*LookupEffect(84), 160, 90, 0, 0), (VisibleChange{0, 68}));
  EXPECT_EQ(MeasureVisibleChange(*LookupEffect(5), 160, 90, 0, 0), (VisibleChange{0, 100}));
  // A pivot at rest sits a pixel off: its last frame is never `to`.
  EXPECT_EQ(MeasureVisibleChange(*LookupEffect(120), 160, 90, 0, 0).all_new, 100);
}

// Only an end whose step would be as large as the steps between, or larger,
// is crossfaded, over the quarter of the time next to it, and the crossfade
// takes the mapping's positions where the picture at that end is.
TEST(TimeMappingTest, CrossfadesOnlyTheEndsThatWouldStepTooFar) {
  constexpr int32_t kIntervals = 12;
  const auto mapping = [](int32_t effect, bool reverse) {
    const EffectInfo info = *LookupEffect(effect);
    const TimeMapping made =
        TimeMapping::Make(info, Linear, reverse, kIntervals, MeasureVisibleChange(info, 160, 100, 0, 0));
    return made.WithFades(FadesOf(TracePlan(info, made.Plan(), 160, 100, 0, 0)));
  };
  const auto shares = [&](int32_t effect, bool at_start) {
    std::vector<double> mixed;
    for (int32_t k = 0; k <= kIntervals; ++k) {
      const Shown shown = mapping(effect, false).At(static_cast<double>(k) / kIntervals);
      mixed.push_back(at_start ? shown.start_share : shown.end_share);
    }
    return mixed;
  };
  const struct {
    int32_t effect;
    bool start_faded, end_faded;
  } cases[] = {
      // The ellipse grows from the middle: its first steps are small, its
      // last ones only reach into the corners.
      {84, false, false},
      // A sliver of the new picture magnified over the old one covers it at
      // once, and it ends in smaller steps.
      {16, true, false},
      // The turning rectangle uncovers its corners last.
      {150, false, true},
      // A reveal and a push at an even pace make steps at their ends as
      // large as the ones between.
      {5, true, true},
      {129, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    for (const bool at_start : {true, false}) {
      const std::vector<double> mixed = shares(c.effect, at_start);
      for (int32_t k = 0; k <= kIntervals; ++k) {
        const int32_t from_end = at_start ? k : kIntervals - k;
        if (!(at_start ? c.start_faded : c.end_faded) || from_end == 0 || from_end >= kIntervals / 4) {
          EXPECT_EQ(mixed[k], 0) << "position " << k;
        } else {
          EXPECT_GT(mixed[k], 0) << "position " << k;
          EXPECT_LT(mixed[k], 1) << "position " << k;
        }
      }
    }
  }
  // Backwards the start's crossfade is at the end, with the pictures
  // swapped.
  const Shown last = mapping(7, true).At(11.0 / kIntervals);
  EXPECT_TRUE(last.swapped);
  EXPECT_EQ(last.start_share, shares(7, true)[1]);
}

// The mapping's plans are plans like any other for frames on demand: frame
// k drawn alone is frame k of the plan run in order, for every effect, the
// paced blends' Progress values and the listed shares included.
TEST(TimeMappingTest, FramesOnDemandOfAMappingsPlanAreItsRunInOrder) {
  constexpr int32_t kIntervals = 8, kWidth = 48, kHeight = 30;
  for (int32_t effect = 1; effect <= kEffectCount; ++effect) {
    SCOPED_TRACE("effect " + std::to_string(effect));
    const EffectInfo info = *LookupEffect(effect);
    const FramePlan plan = MappingFor({effect, EaseInOut, false, kIntervals, kWidth, kHeight, 3, 5}).Plan();
    const Bitmap from = testing::PatternBitmap(kWidth, kHeight, info.format, 1);
    const Bitmap to = testing::PatternBitmap(kWidth, kHeight, info.format, 2);
    RunStart start;
    start.seed = 3;
    start.pattern_seed = 5;
    std::vector<Bitmap> in_order;
    Bitmap display = from;
    FrameContext run;
    DrawFramesInOrder(run, info, plan, start, display, to,
                      [&](int32_t, const Bitmap& frame, const std::optional<std::string>&) {
                        in_order.push_back(frame);
                        return true;
                      });
    ASSERT_EQ(in_order.size(), static_cast<std::size_t>(kIntervals));
    for (int32_t k = 0; k < kIntervals; ++k) {
      Bitmap alone = from;
      FrameContext context;
      EXPECT_FALSE(DrawFrameOnDemand(context, info, plan, start, k, alone, to));
      EXPECT_TRUE(testing::BitmapsEqual(in_order[k], alone)) << "frame " << k;
    }
  }
}

// Frames as DrawAt draws them, through the C interface.

RgbFrame RgbOf(CallerImage& image) {
  RgbFrame rgb;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const uint8_t* pixel = image.Pixel(x, y);
      rgb.insert(rgb.end(), pixel, pixel + 3);
    }
  }
  return rgb;
}

CallerImage Pattern(int32_t width, int32_t height, uint32_t salt, PixelLayout layout = PixelLayout::Rgb24) {
  return CallerImage::From(testing::PatternBitmap(width, height, PixelFormat::Bits24, salt), layout, RowOrder::TopDown,
                           0);
}

// The frame at `position` of a transition of `intervals` frames.
RgbFrame FrameAt(CallerImage& from, CallerImage& to, orvanta_options options, int32_t intervals, double position) {
  options.frames = intervals + 1;
  CallerImage out = Pattern(from.width, from.height, 99);
  const orvanta_image from_image = from.WrapForC(), to_image = to.WrapForC();
  orvanta_image out_image = out.WrapForC();
  const orvanta_status status = orvanta_draw_at(&from_image, &to_image, &options, position, &out_image);
  EXPECT_EQ(status, ORVANTA_OK) << orvanta_last_error();
  return RgbOf(out);
}

TEST(TimelineFramesTest, EveryEffectJoinsItsPicturesWithoutACut) {
  constexpr int32_t kIntervals = 10;
  CallerImage a = Pattern(80, 50, 1), b = Pattern(80, 50, 2);
  const RgbFrame a_rgb = RgbOf(a), b_rgb = RgbOf(b);
  for (int32_t effect = 1; effect <= kEffectCount; ++effect) {
    SCOPED_TRACE("effect " + std::to_string(effect));
    orvanta_options options;
    orvanta_options_init(&options);
    options.effect = effect;
    std::vector<RgbFrame> transition;
    for (int32_t k = 0; k < kIntervals; ++k) {
      transition.push_back(FrameAt(a, b, options, kIntervals, static_cast<double>(k) / kIntervals));
    }
    EXPECT_TRUE(testing::JoinsWithoutACut(a_rgb, transition, b_rgb));
    EXPECT_EQ(FrameAt(a, b, options, kIntervals, 1), b_rgb);
  }
}

// Fade's compounded blend, paced so that the difference left falls evenly.
TEST(TimelineFramesTest, FadeOverThirtyFramesFallsLinearly) {
  constexpr int32_t kIntervals = 30;
  CallerImage a = Pattern(64, 40, 3), b = Pattern(64, 40, 4);
  const RgbFrame b_rgb = RgbOf(b);
  orvanta_options options;
  orvanta_options_init(&options);
  options.effect = 119;
  const double start = testing::MeanStep(RgbOf(a), b_rgb);
  for (int32_t k = 0; k <= kIntervals; ++k) {
    const double left =
        testing::MeanStep(FrameAt(a, b, options, kIntervals, static_cast<double>(k) / kIntervals), b_rgb);
    EXPECT_NEAR(left / start, 1 - static_cast<double>(k) / kIntervals, 0.05) << "frame " << k;
  }
}

// Backwards, position p is the forward frame at 1 - p of the two pictures
// swapped; DrawFrame's frame k is the forward frame N - 1 - k.
TEST(TimelineFramesTest, ReverseIsTheSwappedForwardRunBackwards) {
  constexpr int32_t kIntervals = 8;
  CallerImage a = Pattern(48, 32, 5, PixelLayout::Bgra32), b = Pattern(48, 32, 6, PixelLayout::Bgra32);
  for (const int32_t effect : {5, 7, 119, 120, 129, 150, 172}) {
    SCOPED_TRACE("effect " + std::to_string(effect));
    orvanta_options forward;
    orvanta_options_init(&forward);
    forward.effect = effect;
    forward.easing = ORVANTA_EASING_CUBIC_BEZIER;
    const double points[] = {0.2, 0.1, 0.6, 1};
    std::copy(std::begin(points), std::end(points), forward.cubic_bezier);
    orvanta_options backward = forward;
    backward.reverse = 1;
    for (int32_t k = 0; k <= kIntervals; ++k) {
      const double p = static_cast<double>(k) / kIntervals;
      EXPECT_EQ(FrameAt(a, b, backward, kIntervals, p), FrameAt(b, a, forward, kIntervals, 1 - p)) << "position " << p;
    }
    Options plan_options;
    plan_options.effect = effect;
    plan_options.frames = 6;
    Options plan_backward = plan_options;
    plan_backward.reverse = true;
    for (int32_t k = 0; k < 6; ++k) {
      CallerImage out = Pattern(48, 32, 7, PixelLayout::Bgra32), expected = out;
      ASSERT_TRUE(DrawFrame(a.Wrap(), b.Wrap(), plan_backward, k, out.Wrap()));
      ASSERT_TRUE(DrawFrame(b.Wrap(), a.Wrap(), plan_options, 5 - k, expected.Wrap()));
      EXPECT_EQ(out.memory, expected.memory) << "frame " << k;
    }
  }
}

TEST(TimelineFramesTest, ARunInOrderCannotGoBackwards) {
  CallerImage a = Pattern(8, 8, 1), b = Pattern(8, 8, 2);
  Options options;
  options.reverse = true;
  const Result<Transition> run = Transition::Create(a.Wrap(), b.Wrap(), options);
  ASSERT_FALSE(run);
  EXPECT_EQ(run.Failure().status, Status::InvalidArgument);
}

}  // namespace
}  // namespace orvanta::api
