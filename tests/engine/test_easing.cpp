// SPDX-License-Identifier: MIT
#include "engine/easing.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/frame_plan.h"

namespace orvanta {
namespace {

// The curve evaluated another way: Newton's method on x(s) = t with the
// curve's derivative, from s = t, instead of halving.
double NewtonEasing(double x1, double y1, double x2, double y2, double t) {
  // One coordinate of a cubic Bezier whose end points are 0 and 1: the term for the start drops
  // out and the one for the end is s cubed. With a = 0.25, b = 0.25 and s = 0.5 it gives 0.09375 +
  // 0.09375 + 0.125 = 0.3125.
  const auto coordinate = [](double a, double b, double s) {
    return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s;
  };
  const auto slope = [](double a, double b, double s) {
    return 3 * (1 - s) * (1 - s) * a + 6 * (1 - s) * s * (b - a) + 3 * s * s * (1 - b);
  };
  double s = t;
  for (int i = 0; i < 100; ++i) {
    const double d = slope(x1, x2, s);
    // Where x(s) is flat, as at s = 0 with x1 = 0, the step would divide by nearly nothing, so s
    // stays as it is.
    if (std::fabs(d) < 1e-12) break;
    // A Newton step can overshoot; the clamp brings it back to the range in which the curve is
    // defined.
    s = std::clamp(s - (coordinate(x1, x2, s) - t) / d, 0.0, 1.0);
  }
  return coordinate(y1, y2, s);
}

TEST(EasingTest, CurvesMatchAnIndependentEvaluation) {
  struct Case {
    const char* text;
    double x1, y1, x2, y2;
  };
  // The presets are CSS's.
  const Case cases[] = {
      {"ease", 0.25, 0.1, 0.25, 1},
      {"ease-in", 0.42, 0, 1, 1},
      {"ease-out", 0, 0, 0.58, 1},
      {"ease-in-out", 0.42, 0, 0.58, 1},
      {"cubic-bezier(0.1, 0.7, 1, 0.1)", 0.1, 0.7, 1, 0.1},
      {"cubic-bezier(0.9,0.1,0.1,0.9)", 0.9, 0.1, 0.1, 0.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<EasingCurve> curve = EasingFromText(c.text);
    ASSERT_TRUE(curve);
    // Inner points only, compared within a tolerance because the two methods round differently;
    // the ends must be exact and follow below.
    for (int i = 1; i < 40; ++i) {
      const double t = i / 40.0;
      EXPECT_NEAR(curve->At(t), NewtonEasing(c.x1, c.y1, c.x2, c.y2, t), 1e-9) << "t = " << t;
    }
    EXPECT_EQ(curve->At(0), 0);
    EXPECT_EQ(curve->At(1), 1);
  }
  EXPECT_EQ(EasingFromText("linear")->At(0.3), 0.3);
}

TEST(EasingTest, TheEasePresetIsItsCubicBezier) {
  const EasingCurve ease(Easing::Ease);
  const EasingCurve written = *EasingFromText("cubic-bezier(0.25, 0.1, 0.25, 1)");
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(ease.At(i / 100.0), written.At(i / 100.0));
  for (int32_t k = 0; k < 26; ++k) {
    // The frames must agree as well, so the preset and its written form give one and the same
    // plan.
    EXPECT_EQ(FramePlan::Eased(26, ease).Frame(k, 640, 360), FramePlan::Eased(26, written).Frame(k, 640, 360));
  }
}

TEST(EasingTest, TextsReadBackAndOthersAreRefused) {
  for (const char* text : {"linear", "ease", "ease-in", "ease-out", "ease-in-out", "cubic-bezier(0.25, 0.1, 0.25, 1)",
                           "cubic-bezier(0, 0.333, 0.125, 1)"}) {
    // A preset reads back as its name, while the bezier equal to ease keeps its written form.
    EXPECT_EQ(EasingText(*EasingFromText(text)), text);
  }
  // Outer and inner spaces, a missing leading zero and a trailing ".0" are accepted, then written
  // back in one spelling.
  EXPECT_EQ(EasingText(*EasingFromText(" cubic-bezier( .5 ,0,1.0, 1) ")), "cubic-bezier(0.5, 0, 1, 1)");
  // y1 and y2 stay from 0 to 1 too: a transition cannot go past its ends.
  for (const char* text :
       {"Linear", "", "cubic-bezier(0.2, 1.5, 0.3, 1)", "cubic-bezier(1.2, 0, 0.3, 1)", "cubic-bezier(-0.1, 0, 0.3, 1)",
        "cubic-bezier(0.2, 0.3, 1)", "cubic-bezier(0.2, 0.3, 1, 1, 1)", "cubic-bezier(0.2 0.3 1 1)",
        "cubic-bezier(a, 0, 1, 1)", "cubic-bezier(0.2, 0, 1, 1", "steps(4)"}) {
    EXPECT_FALSE(EasingFromText(text)) << text;
  }
}

}  // namespace
}  // namespace orvanta
