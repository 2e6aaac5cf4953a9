// SPDX-License-Identifier: MIT
// The video paths' own arithmetic, without FFmpeg's programs: rates and
// times as users write them, effect lists, quarter turns and the sound's
// crossfade and fade-out.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "tests/support/bitmap_testing.h"
#include "tools/effect_selection.h"
#include "tools/video/quarter_turn.h"
#include "tools/video/sound.h"
#include "tools/video/time_arguments.h"

namespace orvanta::cli::video {
namespace {

TEST(VideoArguments, RatesAsRatiosAndDecimalsWithNtscDecimalsExact) {
  const struct {
    const char* text;
    int num, den;  // 0/0: refused
  } cases[] = {{"25", 25, 1},
               {"30000/1001", 30000, 1001},
               {"29.97", 30000, 1001},
               {"23.976", 24000, 1001},
               {"59.94", 60000, 1001},
               {"50/2", 25, 1},
               {"12.5", 25, 2},
               {"0", 0, 0},
               {"-25", 0, 0},
               {"25/0", 0, 0},
               {"abc", 0, 0},
               {"1001", 0, 0},
               {"", 0, 0}};
  for (const auto& test : cases) {
    const std::optional<AVRational> rate = ParseRate(test.text);
    if (test.den == 0) {
      EXPECT_FALSE(rate.has_value()) << test.text;
    } else {
      ASSERT_TRUE(rate.has_value()) << test.text;
      EXPECT_EQ(rate->num, test.num) << test.text;
      EXPECT_EQ(rate->den, test.den) << test.text;
    }
  }
  EXPECT_EQ(ParseNonNegative("0.5"), 0.5);
  EXPECT_EQ(ParseNonNegative("2"), 2.0);
  EXPECT_FALSE(ParseNonNegative("-1").has_value());
  EXPECT_FALSE(ParseNonNegative("1s").has_value());
  EXPECT_FALSE(ParseNonNegative("nan").has_value());
}

// Names hold dashes, so they are told from ranges.
TEST(VideoArguments, EffectListsTakeNumbersRangesAndNamesInOrder) {
  EXPECT_EQ(ParseEffectSelection("84,119,160-162"), (std::vector<int32_t>{84, 119, 160, 161, 162}));
  EXPECT_EQ(ParseEffectSelection("fade,expand-from-right,3"), (std::vector<int32_t>{119, 1, 3}));
  const std::string past_last = std::to_string(kEffectCount + 1);
  for (const std::string& refused : {std::string(""), std::string("0"), past_last, std::string("5-3"),
                                     std::string("fade,"), std::string("no-such-effect"), "1-" + past_last}) {
    EXPECT_FALSE(ParseEffectSelection(refused).has_value()) << refused;
  }
}

TEST(QuarterTurn, TurnsClockwiseByQuarters) {
  const Bitmap picture = testing::PatternBitmap(3, 2, PixelFormat::Bits24, 1);
  const Bitmap once = TurnClockwise(picture, 1), twice = TurnClockwise(picture, 2), thrice = TurnClockwise(picture, 3);
  ASSERT_EQ(once.Width(), 2);
  ASSERT_EQ(once.Height(), 3);
  // The top-left corner goes to the top right, then the bottom right, then
  // the bottom left.
  EXPECT_EQ(once.PixelAt(1, 0), picture.PixelAt(0, 0));
  EXPECT_EQ(twice.PixelAt(2, 1), picture.PixelAt(0, 0));
  EXPECT_EQ(thrice.PixelAt(0, 2), picture.PixelAt(0, 0));
  EXPECT_EQ(once.PixelAt(0, 0), picture.PixelAt(0, 1));
  EXPECT_TRUE(testing::BitmapsEqual(picture, TurnClockwise(twice, 2)));
  EXPECT_TRUE(testing::BitmapsEqual(picture, TurnClockwise(thrice, 1)));
}

// Stereo frames of one value on both channels.
Sound Constant(float value, std::size_t frames) { return Sound(frames * kSoundChannels, value); }

float At(const Sound& sound, std::size_t frame) { return sound[frame * kSoundChannels]; }

TEST(SoundMix, CrossfadeGoesFromOneSideToTheOtherAlongItsCurveAndSilenceFillsTheGaps) {
  const Sound from = Constant(1.0f, 6), to = Constant(0.5f, 20);
  const Sound linear = CrossfadeSound(&from, &to, 4, 4, 12, GainCurve::Linear);
  ASSERT_EQ(linear.size(), 12u * kSoundChannels);
  const float expected[] = {1, 1, 1, 1,
                            // the fade: from's share 1, 3/4, 1/2, 1/4, and from ends after two
                            1, 0.75f * 1 + 0.25f * 0.5f, 0.5f * 0.5f, 0.75f * 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  for (std::size_t frame = 0; frame < 12; ++frame) EXPECT_FLOAT_EQ(At(linear, frame), expected[frame]) << frame;
  // Equal power: the gains' squares add to 1 all through.
  const Sound ones = Constant(1.0f, 12);
  const Sound alone = CrossfadeSound(&ones, nullptr, 4, 4, 12, GainCurve::EqualPower);
  const Sound other = CrossfadeSound(nullptr, &ones, 4, 4, 12, GainCurve::EqualPower);
  for (std::size_t frame = 0; frame < 12; ++frame) {
    EXPECT_NEAR(At(alone, frame) * At(alone, frame) + At(other, frame) * At(other, frame), 1, 1e-6) << frame;
  }
  EXPECT_NEAR(At(alone, 6), std::cos(0.25 * M_PI), 1e-6);
  // One side without sound is silence.
  const Sound only_to = CrossfadeSound(nullptr, &to, 4, 4, 12, GainCurve::Linear);
  EXPECT_FLOAT_EQ(At(only_to, 2), 0);
  EXPECT_FLOAT_EQ(At(only_to, 6), 0.25f);
  EXPECT_FLOAT_EQ(At(only_to, 11), 0.5f);
}

TEST(SoundMix, SoundtrackIsCutWithAFadeOutOrPlayedAgainAcrossACrossfade) {
  const Sound cut = FitSoundtrack(Constant(1.0f, 100), 10, 4, 2, GainCurve::EqualPower);
  ASSERT_EQ(cut.size(), 10u * kSoundChannels);
  const float expected[] = {1, 1, 1, 1, 1, 1, 1, 0.75f, 0.5f, 0.25f};
  for (std::size_t frame = 0; frame < 10; ++frame) EXPECT_FLOAT_EQ(At(cut, frame), expected[frame]) << frame;
  // A track of 6 frames 1 to 6 in a show of 10: each play starts two frames
  // before the last ends, faded in and out across them.
  Sound ramp;
  for (const float value : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) ramp.insert(ramp.end(), kSoundChannels, value);
  const Sound looped = FitSoundtrack(ramp, 10, 1, 2, GainCurve::Linear);
  const float plays[] = {1, 2, 3, 4, 5 * 1.0f + 1 * 0.0f, 6 * 0.5f + 2 * 0.5f, 3, 4, 5, 6 * 0.5f + 2 * 0.5f};
  for (std::size_t frame = 0; frame < 10; ++frame) EXPECT_FLOAT_EQ(At(looped, frame), plays[frame]) << frame;
}

}  // namespace
}  // namespace orvanta::cli::video
