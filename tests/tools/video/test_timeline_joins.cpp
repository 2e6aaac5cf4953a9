// SPDX-License-Identifier: MIT
// Clip joins as the renderer writes them: for every effect, a lossless video
// (FFV1 in RGB, --crf 0) from one still picture to another through the
// transition, its frames read back from the file. The transition starts on
// A itself and leaves no cut into B (tests/support/join_checks.h).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "tests/support/bitmap_testing.h"
#include "tests/support/join_checks.h"
#include "tests/tools/video/video_fixture.h"

namespace orvanta::testing {
namespace {

constexpr int32_t kWidth = 160, kHeight = 100;
// At 25 frames per second: A for 0.2 s, a transition of 10 frames, B for
// 0.2 s: each still lasts 0.6 s, the transition included.
constexpr int32_t kBefore = 5, kTransition = 10;
constexpr const char* kTiming = " --fps 25 --duration 0.4 --hold 0.6 --crf 0";

RgbFrame RgbOf(const Bitmap& picture) {
  RgbFrame rgb;
  for (int32_t y = 0; y < picture.Height(); ++y) {
    for (int32_t x = 0; x < picture.Width(); ++x) {
      const uint32_t pixel = picture.PixelAt(x, y);
      rgb.insert(rgb.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                             static_cast<uint8_t>(pixel)});
    }
  }
  return rgb;
}

class TimelineJoins : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    a_ = WritePicture("a.png", PatternBitmap(kWidth, kHeight, PixelFormat::Bits24, 1));
    b_ = WritePicture("b.png", PatternBitmap(kWidth, kHeight, PixelFormat::Bits24, 2));
  }

  // The transition's frames of a video that shows `a` and then `b` from
  // `first` on, each `hold` frames whole besides.
  void ExpectJoin(const std::vector<Bitmap>& frames, std::size_t first, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_GE(frames.size(), first + kTransition + 1);
    const RgbFrame a = RgbOf(frames[first - 1]), b = RgbOf(frames[first + kTransition]);
    std::vector<RgbFrame> transition;
    for (int32_t k = 0; k < kTransition; ++k) transition.push_back(RgbOf(frames[first + k]));
    EXPECT_TRUE(JoinsWithoutACut(a, transition, b));
  }

  std::string a_, b_;
};

// Effects in eight groups, one test of the suite each, so that they run
// side by side.
class RenderedJoins : public TimelineJoins, public ::testing::WithParamInterface<int32_t> {};

TEST_P(RenderedJoins, EveryEffectRendersAJoinWithoutACut) {
  for (int32_t effect = GetParam(); effect <= kEffectCount; effect += 8) {
    const std::string out = (folder_ / (std::to_string(effect) + ".mkv")).string();
    const RunResult run =
        Run("render --effect " + std::to_string(effect) + " --from " + a_ + " --to " + b_ + kTiming + " --out " + out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<Bitmap> frames = DecodeAll(out);
    ASSERT_EQ(frames.size(), 20u) << "effect " << effect;
    EXPECT_EQ(RgbOf(frames[0]), RgbOf(PatternBitmap(kWidth, kHeight, PixelFormat::Bits24, 1)));
    EXPECT_EQ(RgbOf(frames.back()), RgbOf(PatternBitmap(kWidth, kHeight, PixelFormat::Bits24, 2)));
    ExpectJoin(frames, kBefore, "effect " + std::to_string(effect));
    std::filesystem::remove(out);
  }
}

INSTANTIATE_TEST_SUITE_P(EightGroups, RenderedJoins, ::testing::Range(1, 9));

// A slideshow of every effect in turn between the two pictures.
TEST_F(TimelineJoins, ASlideshowOfEveryEffectJoinsEachPairWithoutACut) {
  std::string pictures;
  for (int32_t k = 0; k <= kEffectCount; ++k) pictures += " " + (k % 2 == 0 ? a_ : b_);
  const std::string out = (folder_ / "show.mkv").string();
  const RunResult run = Run("slideshow --effects 1-176 --size 160x100 --fps 25 --duration 0.4 --hold 0.2 --crf 0 -o " +
                            out + pictures);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<Bitmap> frames = DecodeAll(out);
  // Each picture holds 5 frames and each transition takes 10.
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(5 * (kEffectCount + 1) + kTransition * kEffectCount));
  for (int32_t effect = 1; effect <= kEffectCount; ++effect) {
    ExpectJoin(frames, static_cast<std::size_t>(5 * effect + kTransition * (effect - 1)),
               "effect " + std::to_string(effect));
  }
}

}  // namespace
}  // namespace orvanta::testing
