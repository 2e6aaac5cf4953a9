// SPDX-License-Identifier: MIT
// The video paths' own arithmetic, without FFmpeg's programs: rates and
// times as users write them, effect lists, quarter turns and the sound's
// crossfade and fade-out.
#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "tests/support/bitmap_testing.h"
#include "tools/effect_selection.h"
#include "tools/video/quarter_turn.h"
#include "tools/video/sound.h"
#include "tools/video/time_arguments.h"

namespace orvanta::cli::video {
namespace {

// "50/2" comes back as 25/1 and 12.5 as 25/2, so ratios are in lowest terms. 29.97 must give
// 30000/1001, not 2997/100. A plain 1001 is refused for its size, though the same number is fine
// as a denominator.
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
      // Must stop here on an empty result, since the next two lines dereference it.
      ASSERT_TRUE(rate.has_value()) << test.text;
      EXPECT_EQ(rate->num, test.num) << test.text;
      EXPECT_EQ(rate->den, test.den) << test.text;
    }
  }
  EXPECT_EQ(ParseNonNegative("0.5"), 0.5);
  EXPECT_EQ(ParseNonNegative("2"), 2.0);
  EXPECT_FALSE(ParseNonNegative("-1").has_value());
  EXPECT_FALSE(ParseNonNegative("1s").has_value());
  // NaN compares false with everything, so a check for values below zero alone would let it
  // through.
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
  // Unequal sides make a missing swap of width and height show.
  const Bitmap picture = testing::PatternBitmap(3, 2, PixelFormat::Bits24, 1);
  const Bitmap once = TurnClockwise(picture, 1), twice = TurnClockwise(picture, 2), thrice = TurnClockwise(picture, 3);
  ASSERT_EQ(once.Width(), 2);
  ASSERT_EQ(once.Height(), 3);
  // The top-left corner goes to the top right, then the bottom right, then
  // the bottom left.
  EXPECT_EQ(once.PixelAt(1, 0), picture.PixelAt(0, 0));
  EXPECT_EQ(twice.PixelAt(2, 1), picture.PixelAt(0, 0));
  EXPECT_EQ(thrice.PixelAt(0, 2), picture.PixelAt(0, 0));
  // One turn takes (x, y) to (height - 1 - y, x): with height 2, (0, 1) lands on (0, 0).
  EXPECT_EQ(once.PixelAt(0, 0), picture.PixelAt(0, 1));
  // Two and two quarters, or three and one, make a full circle, which checks every pixel and not
  // just the corners.
  EXPECT_TRUE(testing::BitmapsEqual(picture, TurnClockwise(twice, 2)));
  EXPECT_TRUE(testing::BitmapsEqual(picture, TurnClockwise(thrice, 1)));
}

// Stereo frames of the listed values on both channels, read as a clip's
// sound is.
class ListedSound : public SampleReader {
 public:
  explicit ListedSound(std::vector<float> values) : values_(std::move(values)) {}
  std::optional<Failure> ReadHeld(int64_t frames, float* out, int64_t& held) override {
    held = std::clamp<int64_t>(static_cast<int64_t>(values_.size()) - next_, 0, frames);
    for (int64_t i = 0; i < frames; ++i) {
      const float value = i < held ? values_[static_cast<std::size_t>(next_ + i)] : 0.0f;
      for (int channel = 0; channel < kSoundChannels; ++channel) out[i * kSoundChannels + channel] = value;
    }
    next_ += held;
    return std::nullopt;
  }

 private:
  std::vector<float> values_;
  int64_t next_ = 0;
};

std::vector<float> Constant(float value, std::size_t frames) { return std::vector<float>(frames, value); }

// The first channel of `total` frames of the reader, read in pieces of
// `piece` frames as the encoder reads them.
std::vector<float> FirstChannel(SampleReader& reader, int64_t total, int64_t piece) {
  std::vector<float> channel;
  Sound buffer;
  for (int64_t done = 0; done < total; done += piece) {
    const int64_t count = std::min(piece, total - done);
    buffer.resize(static_cast<std::size_t>(count) * kSoundChannels);
    EXPECT_FALSE(reader.Read(count, buffer.data()).has_value());
    for (int64_t i = 0; i < count; ++i) channel.push_back(buffer[static_cast<std::size_t>(i) * kSoundChannels]);
  }
  return channel;
}

TEST(SoundMix, CrossfadeGoesFromOneSideToTheOtherAlongItsCurveAndSilenceFillsTheGaps) {
  const std::vector<float> expected = {1, 1, 1, 1,
                                       // the fade: from's share 1, 3/4, 1/2, 1/4, and from ends after two
                                       1, 0.75f * 1 + 0.25f * 0.5f, 0.5f * 0.5f, 0.75f * 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  // Read whole, and in pieces that end inside the fade and across it.
  for (const int64_t piece : {12, 5, 1}) {
    ListedSound from(Constant(1.0f, 6)), to(Constant(0.5f, 20));
    Crossfade linear(&from, &to, 4, 4, GainCurve::Linear);
    const std::vector<float> channel = FirstChannel(linear, 12, piece);
    for (std::size_t frame = 0; frame < 12; ++frame)
      EXPECT_FLOAT_EQ(channel[frame], expected[frame]) << frame << " in pieces of " << piece;
  }
  // Equal power: the gains' squares add to 1 all through.
  ListedSound ones(Constant(1.0f, 12)), other_ones(Constant(1.0f, 12));
  Crossfade out_of(&ones, nullptr, 4, 4, GainCurve::EqualPower),
      into(nullptr, &other_ones, 4, 4, GainCurve::EqualPower);
  const std::vector<float> alone = FirstChannel(out_of, 12, 5), other = FirstChannel(into, 12, 5);
  for (std::size_t frame = 0; frame < 12; ++frame) {
    EXPECT_NEAR(alone[frame] * alone[frame] + other[frame] * other[frame], 1, 1e-6) << frame;
  }
  EXPECT_NEAR(alone[6], std::cos(0.25 * M_PI), 1e-6);
  // One side without sound is silence.
  ListedSound to(Constant(0.5f, 20));
  Crossfade only_to(nullptr, &to, 4, 4, GainCurve::Linear);
  const std::vector<float> channel = FirstChannel(only_to, 12, 3);
  EXPECT_FLOAT_EQ(channel[2], 0);
  EXPECT_FLOAT_EQ(channel[6], 0.25f);
  EXPECT_FLOAT_EQ(channel[11], 0.5f);
}

TEST(SoundMix, SoundtrackIsCutWithAFadeOutOrPlayedAgainAcrossACrossfade) {
  const struct {
    const char* name;
    std::vector<float> track;
    int64_t total, fade, join;
    GainCurve curve;
    std::vector<float> expected;
  } cases[] = {
      {"cut", Constant(1.0f, 100), 10, 4, 2, GainCurve::EqualPower, {1, 1, 1, 1, 1, 1, 1, 0.75f, 0.5f, 0.25f}},
      // Frames 1 to 6 in a show of 10: each play starts two frames before
      // the last ends, faded in and out across them.
      {"again",
       {1, 2, 3, 4, 5, 6},
       10,
       1,
       2,
       GainCurve::Linear,
       {1, 2, 3, 4, 5 * 1.0f + 1 * 0.0f, 6 * 0.5f + 2 * 0.5f, 3, 4, 5, 6 * 0.5f + 2 * 0.5f}},
      // A join of 10 across a track of 5 is half of it, 2 frames.
      {"half the track",
       {1, 2, 3, 4, 5},
       9,
       0,
       10,
       GainCurve::Linear,
       {1, 2, 3, 4, 5 * 0.5f + 2 * 0.5f, 3, 4, 5 * 0.5f + 2 * 0.5f, 3}},
      {"no sound", {}, 4, 2, 2, GainCurve::Linear, {0, 0, 0, 0}},
  };
  for (const auto& test : cases) {
    for (const int64_t piece : {100, 3, 1}) {
      // A track this short is kept from its first play, not read again.
      const auto open = [](std::unique_ptr<SampleReader>&) -> std::optional<Failure> {
        ADD_FAILURE() << "a short track opened again";
        return std::nullopt;
      };
      FittedSoundtrack fitted(std::make_unique<ListedSound>(test.track), open, test.total, test.fade, test.join,
                              test.curve);
      const std::vector<float> channel = FirstChannel(fitted, test.total, piece);
      for (std::size_t frame = 0; frame < test.expected.size(); ++frame) {
        EXPECT_FLOAT_EQ(channel[frame], test.expected[frame])
            << test.name << ", frame " << frame << " in pieces of " << piece;
      }
    }
  }
}

// A track too long to keep is decoded again for each play, and mixed the
// same across the join as a short one.
TEST(SoundMix, ALongSoundtrackIsReadAgainFromItsStartForEachPlay) {
  const int64_t length = FittedSoundtrack::kHeldTrackFrames + 10;
  std::vector<float> track(static_cast<std::size_t>(length));
  for (std::size_t frame = 0; frame < track.size(); ++frame) track[frame] = static_cast<float>(frame + 1);
  for (const int64_t piece : {100000, 333}) {
    int opened = 0;
    const auto open = [&](std::unique_ptr<SampleReader>& out) -> std::optional<Failure> {
      ++opened;
      out = std::make_unique<ListedSound>(track);
      return std::nullopt;
    };
    FittedSoundtrack fitted(std::make_unique<ListedSound>(track), open, length + 5, 0, 2, GainCurve::Linear);
    const std::vector<float> channel = FirstChannel(fitted, length + 5, piece);
    EXPECT_EQ(opened, 1) << "in pieces of " << piece;
    // The last three frames of the first play, the join over its last two.
    const auto end = [&](int64_t from_end) { return static_cast<float>(length - from_end); };
    const float expected[] = {end(2), end(1) * 1.0f + 1 * 0.0f, end(0) * 0.5f + 2 * 0.5f, 3, 4, 5, 6, 7};
    for (std::size_t k = 0; k < std::size(expected); ++k) {
      EXPECT_FLOAT_EQ(channel[static_cast<std::size_t>(length - 3) + k], expected[k])
          << "frame " << length - 3 + static_cast<int64_t>(k) << " in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace orvanta::cli::video
