// SPDX-License-Identifier: MIT
// A frame whose effect raises an error, through the C++ and the C interface:
// the frame is a failure, reported with the effect and the frame, and an
// in-order run goes on to its end. Effect 84 raises in every frame of this
// process (ORVANTA_TEST_RAISING_EFFECT, set by the build); every other
// effect draws as ever.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvanta/orvanta.h"
#include "orvanta/orvanta.hpp"
#include "tests/api/caller_image.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using api::Status;
using testing::CallerImage;

constexpr const char* kWhy = ": the effect raised an error on purpose (ORVANTA_TEST_RAISING_EFFECT)";

CallerImage Pattern(uint32_t salt) {
  return CallerImage::From(testing::PatternBitmap(9, 7, PixelFormat::Bits24, salt), api::PixelLayout::Bgra32,
                           api::RowOrder::TopDown, 0);
}

api::Options RunOf(int32_t effect) {
  api::Options options;
  options.effect = effect;
  options.frames = 3;
  return options;
}

TEST(FailingEffect, EveryFrameOfARunFailsAndTheRunGoesOn) {
  CallerImage display = Pattern(1), picture = Pattern(2);
  api::Result<api::Transition> run = api::Transition::Create(display.Wrap(), picture.Wrap(), RunOf(84));
  ASSERT_TRUE(run);
  for (int frame = 1; frame <= 3; ++frame) {
    const api::Result<api::Frame> drawn = run->NextFrame();
    EXPECT_EQ(drawn.Failure().status, Status::EffectFailed);
    EXPECT_EQ(drawn.Failure().message, "effect 84 failed in frame " + std::to_string(frame) + " of 3" + kWhy);
    EXPECT_EQ(run->FramesDrawn(), frame);
  }
  EXPECT_EQ(run->NextFrame().Failure().status, Status::Done);

  // On the worker, Wait says what the first frame said.
  api::Result<api::Transition> worker = api::Transition::Create(display.Wrap(), picture.Wrap(), RunOf(84));
  ASSERT_TRUE(worker);
  int frames = 0;
  ASSERT_TRUE(worker->Start([&](const api::Frame&) { ++frames; }));
  const api::Outcome waited = worker->Wait();
  EXPECT_EQ(waited.status, Status::EffectFailed);
  EXPECT_EQ(waited.message, std::string("effect 84 failed in frame 1 of 3") + kWhy);
  EXPECT_EQ(frames, 3);
}

TEST(FailingEffect, AFrameOnDemandFailsInCAndCpp) {
  CallerImage from = Pattern(1), to = Pattern(2), out = Pattern(3);
  const api::Outcome drawn = api::DrawFrame(from.Wrap(), to.Wrap(), RunOf(84), 1, out.Wrap());
  EXPECT_EQ(drawn.status, Status::EffectFailed);
  EXPECT_EQ(drawn.message, std::string("effect 84 failed in frame 2 of 3") + kWhy);
  EXPECT_TRUE(api::DrawFrame(from.Wrap(), to.Wrap(), RunOf(5), 1, out.Wrap())) << "only effect 84 raises";

  orvanta_options options;
  orvanta_options_init(&options);
  options.effect = 84;
  options.frames = 3;
  const orvanta_image c_from = from.WrapForC(), c_to = to.WrapForC();
  orvanta_image c_out = out.WrapForC();
  EXPECT_EQ(orvanta_draw_at(&c_from, &c_to, &options, 0.5, &c_out), ORVANTA_EFFECT_FAILED);
  EXPECT_EQ(orvanta_last_error(), std::string("effect 84 failed in frame 2 of 3") + kWhy);
  // The ends are the pictures themselves: no effect draws them.
  EXPECT_EQ(orvanta_draw_at(&c_from, &c_to, &options, 1.0, &c_out), ORVANTA_OK);
}

}  // namespace
}  // namespace orvanta
