// SPDX-License-Identifier: MIT
// Soft edges, inverted wipes and wipe pictures through the library's
// frames, against the curve worked out here in double precision.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvanta/frame.hpp"
#include "orvanta/luma.hpp"

namespace orvanta::api {
namespace {

// RGBA pictures of noise, so that every byte of a mix is seen.
struct Picture {
  int32_t width, height;
  std::vector<uint8_t> bytes;

  static Picture Noise(int32_t width, int32_t height, uint32_t salt) {
    Picture picture{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    uint32_t state = salt;
    for (uint8_t& byte : picture.bytes) {
      // A linear congruential step that wraps modulo 2^32. The low bits of such a generator repeat
      // after short cycles, so the byte is taken from the top eight. Equal salts give equal
      // pictures.
      state = state * 1664525u + 1013904223u;
      byte = static_cast<uint8_t>(state >> 24);
    }
    return picture;
  }
  static Picture Solid(int32_t width, int32_t height, uint8_t value) {
    return {width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 4, value)};
  }
  // The image refers to this picture's own bytes: the tests draw into out.Wrap() and then read
  // out.bytes. The picture has to outlive the image, and bytes must not be resized meanwhile.
  Image Wrap() {
    return *Image::Wrap(bytes.data(), bytes.size(), width, height, static_cast<std::size_t>(width) * 4,
                        PixelLayout::Rgba32, RowOrder::TopDown);
  }
};

// MLT's luma curve, in double precision.
double Share(double level, double position, double softness) {
  // Stretching the position by 1 + softness lets the last level finish: at position 1, level 1
  // needs x to reach 1 + softness, which it just does. With level 0.5, softness 0.1 and position
  // 0.5, x is 0.55, t is 0.5 and the share 0.5.
  const double x = position * (1 + softness);
  if (x < level) return 0;
  // This also guards the division below: with softness 0, an x that has passed the first test is
  // at least the level and returns here.
  if (x >= level + softness) return 1;
  const double t = (x - level) / softness;
  return t * t * (3 - 2 * t);
}

// Bars, shreds, curves, diagonals, sweeps, speckles, blinds, shapes, reveals
// and the dissolve: one or more of every family with luma effects.
constexpr std::array kEffects{5, 60, 65, 84, 110, 116, 124, 137, 150, 169};

TEST(LumaFrames, SoftFramesFollowTheCurveWithinOneLevelAndEndOnTheTwoPictures) {
  constexpr int32_t kWidth = 61, kHeight = 37;
  Picture from = Picture::Noise(kWidth, kHeight, 1), to = Picture::Noise(kWidth, kHeight, 2);
  Picture out = Picture::Solid(kWidth, kHeight, 0);
  for (const int effect : kEffects) {
    for (const double softness : {0.02, 0.1, 0.5}) {
      for (const bool invert : {false, true}) {
        SCOPED_TRACE("effect " + std::to_string(effect) + " softness " + std::to_string(softness) +
                     (invert ? " inverted" : ""));
        Options options;
        options.effect = effect;
        options.frames = 31;
        options.softness = softness;
        options.invert = invert;
        // Share knows nothing of inversion, so the map is fetched with the same options and has to
        // carry inverted levels itself.
        const Result<std::vector<uint16_t>> map = LumaMapOf(effect, kWidth, kHeight, options);
        ASSERT_TRUE(map) << map.Failure().message;
        for (const double position : {0.13, 0.5, 0.87}) {
          ASSERT_TRUE(DrawAt(from.Wrap(), to.Wrap(), options, position, out.Wrap()));
          int worst = 0;
          for (std::size_t pixel = 0; pixel < map->size(); ++pixel) {
            const double w = Share((*map)[pixel] / 65535.0, position, softness);
            // Three bytes of the four are compared; the fourth, alpha, is left out here and in
            // colour_equals.
            for (std::size_t byte = 4 * pixel; byte < 4 * pixel + 3; ++byte) {
              const double expected = from.bytes[byte] + (to.bytes[byte] - from.bytes[byte]) * w;
              worst = std::max(worst, static_cast<int>(std::abs(out.bytes[byte] - std::lround(expected))));
            }
          }
          EXPECT_LE(worst, 1) << "at " << position;
        }
        const auto colour_equals = [&](const Picture& picture) {
          for (std::size_t byte = 0; byte < out.bytes.size(); ++byte) {
            if (byte % 4 != 3 && out.bytes[byte] != picture.bytes[byte]) return false;
          }
          return true;
        };
        ASSERT_TRUE(DrawAt(from.Wrap(), to.Wrap(), options, 0, out.Wrap()));
        EXPECT_TRUE(colour_equals(from));
        ASSERT_TRUE(DrawAt(from.Wrap(), to.Wrap(), options, 1, out.Wrap()));
        EXPECT_TRUE(colour_equals(to));
        // The plan's own first and last frames too.
        ASSERT_TRUE(DrawFrame(from.Wrap(), to.Wrap(), options, 0, out.Wrap()));
        EXPECT_TRUE(colour_equals(from));
        ASSERT_TRUE(DrawFrame(from.Wrap(), to.Wrap(), options, 30, out.Wrap()));
        EXPECT_TRUE(colour_equals(to));
      }
    }
  }
}

// Backwards, a wipe is its inverse played forwards: the same frames.
TEST(LumaFrames, AReversedSoftWipeIsTheInvertedOne) {
  constexpr int32_t kWidth = 40, kHeight = 30;
  Picture from = Picture::Noise(kWidth, kHeight, 3), to = Picture::Noise(kWidth, kHeight, 4);
  Picture reversed = Picture::Solid(kWidth, kHeight, 0), inverted = reversed;
  Options options;
  options.effect = 84;
  options.softness = 0.2;
  options.reverse = true;
  Options other = options;
  other.reverse = false;
  other.invert = true;
  // The curve is symmetric, f(1 - t) = 1 - f(t), which is why the two agree. At position 0.7, a
  // level of 0.25 played backwards is at 0.3, where x is 0.36 and t 0.55; its inverse 0.75 played
  // forwards has x 0.84 and t 0.45. The two shares add up to 1, as swapped pictures need.
  for (const double position : {0.2, 0.5, 0.7}) {
    ASSERT_TRUE(DrawAt(from.Wrap(), to.Wrap(), options, position, reversed.Wrap()));
    ASSERT_TRUE(DrawAt(from.Wrap(), to.Wrap(), other, position, inverted.Wrap()));
    EXPECT_EQ(reversed.bytes, inverted.bytes) << position;
  }
}

// A caller's wipe picture, 8 and 16 bits, at the frame's size: each pixel
// turns by its own level, the 8-bit ones read as editors read them.
TEST(LumaFrames, AWipePictureOfEitherDepthTurnsEachPixelByItsLevel) {
  constexpr int32_t kWidth = 32, kHeight = 8;
  std::vector<uint8_t> eight(static_cast<std::size_t>(kWidth) * kHeight);
  std::vector<uint16_t> sixteen(eight.size());
  for (std::size_t i = 0; i < eight.size(); ++i) {
    // 37 is odd, so over the 256 pixels i * 37 % 256 takes each 8-bit level exactly once; 9973,
    // odd as well, gives 256 different 16-bit levels.
    eight[i] = static_cast<uint8_t>(i * 37 % 256);
    sixteen[i] = static_cast<uint16_t>(i * 9973 % 65536);
  }
  const LumaPicture pictures[] = {{eight.data(), kWidth, kHeight, kWidth, 8},
                                  {sixteen.data(), kWidth, kHeight, kWidth * 2, 16}};
  Picture from = Picture::Solid(kWidth, kHeight, 0), to = Picture::Solid(kWidth, kHeight, 255);
  Picture out = from;
  for (const LumaPicture& picture : pictures) {
    Options options;
    options.luma = &picture;
    options.softness = 0.1;
    ASSERT_TRUE(DrawAt(from.Wrap(), to.Wrap(), options, 0.4, out.Wrap()));
    for (std::size_t i = 0; i < eight.size(); ++i) {
      // An 8-bit level is scaled by 256, not 257, so 255 becomes 65280 and stays just short of
      // full scale. Level 100 becomes 25600, or 0.3906; with x at 0.44, t is about 0.494 and the
      // expected byte about 125.
      const double level = picture.bits == 8 ? eight[i] * 256.0 : sixteen[i];
      EXPECT_NEAR(out.bytes[4 * i], 255 * Share(level / 65535, 0.4, 0.1), 1.0) << picture.bits << " bits, " << i;
    }
  }
}

TEST(LumaFrames, BadWipePicturesAndSoftnessAreRefusedWithWhatIsWrong) {
  Picture from = Picture::Solid(4, 4, 0), to = from, out = from;
  const uint16_t levels[16] = {};
  // Each row spoils one thing and keeps the rest valid, so the message can be tied to it: four
  // 16-bit levels need 8 bytes a row, which a stride of 6 does not give. NaN has its own row
  // because it compares false with both limits and would slip through a test for values outside
  // them.
  const struct Case {
    LumaPicture picture;
    double softness;
    const char* says;
  } cases[] = {
      {{nullptr, 4, 4, 8, 16}, 0, "no levels"},
      {{levels, 4, 4, 8, 12}, 0, "8 or 16 bits"},
      {{levels, 0, 4, 8, 16}, 0, "each side"},
      {{levels, 4, 4, 6, 16}, 0, "stride"},
      {{levels, 4, 4, 8, 16}, 1.5, "softness must be a number from 0 to 1"},
      {{levels, 4, 4, 8, 16}, std::nan(""), "softness must be"},
  };
  for (const Case& c : cases) {
    Options options;
    options.luma = &c.picture;
    options.softness = c.softness;
    const Outcome outcome = DrawAt(from.Wrap(), to.Wrap(), options, 0.5, out.Wrap());
    EXPECT_EQ(outcome.status, Status::InvalidArgument) << c.says;
    EXPECT_NE(outcome.message.find(c.says), std::string::npos) << outcome.message;
  }
}

}  // namespace
}  // namespace orvanta::api
