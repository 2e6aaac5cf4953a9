// SPDX-License-Identifier: MIT
// orvanta-cli luma run end to end: the wipe files against the renderer's
// own frames, the refusals, the two formats and the folder of every wipe.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/effect_slugs.h"
#include "engine/luma.h"
#include "tests/support/bitmap_testing.h"
#include "tests/tools/luma_files.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta::testing {
namespace {

// round(65535 * frame / (frames - 1)), worked out here in floating point.
uint16_t ExpectedValue(int frame, int frames) {
  // For 12 frames the step is 65535 / 11, so frame 1 gives 5958, frame 3 gives 17873 and frame 11
  // exactly 65535. Frames must be at least 2, since the divisor is frames - 1, and frame must stay
  // below frames for the result to fit 16 bits.
  return static_cast<uint16_t>(std::lround(65535.0 * frame / (frames - 1)));
}

// Asks the engine itself which effects have a wipe. The per-effect tests, the expected folder of
// --all and the count in list --json all rest on this list, so a change in EffectHasLuma moves all
// three expectations together.
std::vector<int> LumaEffects() {
  std::vector<int> numbers;
  for (int number = 1; number <= kEffectCount; ++number) {
    if (EffectHasLuma(number)) numbers.push_back(number);
  }
  return numbers;
}

// The fixture brings the temporary folder and the command runner, and the parameter is an effect's
// number, so each effect runs and fails as a test of its own.
class LumaAgainstRenderer : public RendererTest, public ::testing::WithParamInterface<int> {};

// For every luma effect at an even and an odd size: the renderer's frames,
// from a picture to its complement, show each pixel as one or the other and
// never turn one back, and the file's value at each pixel is that of the
// first frame showing the new picture there (65535 where no frame does).
TEST_P(LumaAgainstRenderer, FileValuesAreTheFirstFrameShowingTheNewPicture) {
  const int number = GetParam();
  constexpr int kFrames = 12;
  for (const auto& [W, H] : {std::pair{24, 18}, std::pair{17, 11}}) {
    const std::string size = std::to_string(W) + "x" + std::to_string(H);
    SCOPED_TRACE(size);
    const Bitmap from = PatternBitmap(W, H, PixelFormat::Bits24, 3);
    // Flipping all 24 bits makes the two pictures differ at every pixel: 0x123456 becomes
    // 0xEDCBA9. Were a pixel the same in both, it would count as new from frame 0 whatever the
    // effect did.
    const Bitmap to =
        BitmapFrom(W, H, PixelFormat::Bits24, [&](int32_t x, int32_t y) { return ~from.PixelAt(x, y) & 0xFFFFFFu; });
    const std::string a = WritePicture("a-" + size + ".png", from), b = WritePicture("b-" + size + ".png", to);
    // Both commands get the same frames, seed and handle, because the wipe can be compared with
    // the rendered frames only when both describe the same transition.
    const std::string settings = " --frames " + std::to_string(kFrames) + " --seed 5 --handle 9";
    const fs::path frames = folder_ / ("frames-" + size), wipe = folder_ / ("wipe-" + size + ".pgm");
    ASSERT_EQ(Run("render --effect " + std::to_string(number) + " --from " + a + " --to " + b + settings + " --out " +
                  frames.string())
                  .exit_code,
              0);
    const RunResult made =
        Run("luma --effect " + std::to_string(number) + " --size " + size + settings + " --out " + wipe.string());
    ASSERT_EQ(made.exit_code, 0) << made.err;

    // One entry for each pixel, row by row, holding the first frame that shows the new picture
    // there; -1 means no frame has shown it yet.
    std::vector<int> first_new(static_cast<std::size_t>(W * H), -1);
    for (int frame = 0; frame < kFrames; ++frame) {
      char name[32];
      // File names count from 1 while the positions count from 0, so position 0 is read from
      // frame-0001.png and position 11 from frame-0012.png.
      std::snprintf(name, sizeof name, "frame-%04d.png", frame + 1);
      const DecodeResult shown = DecodeImageFile((frames / name).string());
      ASSERT_EQ(shown.status, DecodeStatus::Ok) << name;
      for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
          const uint32_t pixel = shown.bitmap->PixelAt(x, y);
          int& first = first_new[static_cast<std::size_t>(y * W + x)];
          if (pixel == to.PixelAt(x, y)) {
            // Set only once, so later frames cannot overwrite the earliest one. The other branch
            // relies on this: a pixel showing the old picture must still have -1 here, or it has
            // turned back.
            if (first < 0) first = frame;
          } else {
            ASSERT_EQ(pixel, from.PixelAt(x, y)) << name << " at " << x << "," << y;
            ASSERT_LT(first, 0) << name << " turns " << x << "," << y << " back";
          }
        }
      }
    }
    LumaPicture file;
    ASSERT_TRUE(ReadPgm16(wipe.string(), file));
    ASSERT_EQ(file.width, W);
    ASSERT_EQ(file.height, H);
    for (std::size_t i = 0; i < first_new.size(); ++i) {
      // 65535 has two meanings in the file: the pixel turns in the last frame, or in none of them.
      // The frames tell the two apart, but the file's value does not.
      const uint16_t expected = first_new[i] < 0 ? 65535 : ExpectedValue(first_new[i], kFrames);
      ASSERT_EQ(file.values[i], expected) << "pixel " << i % W << "," << i / W;
    }
  }
}

// Names each test after the effect's number instead of gtest's default index, which counts from 0
// and would drift from the numbers wherever an effect without a wipe is skipped.
INSTANTIATE_TEST_SUITE_P(EveryLumaEffect, LumaAgainstRenderer, ::testing::ValuesIn(LumaEffects()),
                         [](const ::testing::TestParamInfo<int>& effect) { return std::to_string(effect.param); });

TEST_F(RendererTest, LumaRefusesEffectsWithoutOneAndBadCommandLines) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  // A valid output for the cases that test something else, so that the refusal comes from the one
  // mistake in each command line.
  const std::string out = " --out " + (folder_ / "w.png").string();
  const Case cases[] = {
      {"--effect 3 --size 8x8" + out,
       "orvanta-cli luma: effect 3 (Slide in from right) moves, stretches or blends pixels, so no luma wipe describes "
       "it\n"},
      {"--effect 119 --size 8x8" + out,
       "orvanta-cli luma: effect 119 (Fade) moves, stretches or blends pixels, so no luma wipe describes it\n"},
      {"--effect " + std::to_string(kEffectCount + 1) + " --size 8x8" + out,
       "orvanta-cli luma: --effect must be an effect's number from 1 to " + std::to_string(kEffectCount) +
           " or its slug (orvanta-cli list names them), not " + std::to_string(kEffectCount + 1) + "\n"},
      {"--effect 5 --size 8x8 --out " + (folder_ / "w.jpg").string(),
       "orvanta-cli luma: --out must name a .png or .pgm file: "},
      {"--effect 5 --all --size 8x8" + out, "orvanta-cli luma: give either --effect N or --all\n"},
      {"--size 8x8" + out, "orvanta-cli luma: give either --effect N or --all\n"},
      {"--effect 5" + out, "orvanta-cli luma: --size is required\n"},
      {"--effect 5 --size 8x0" + out, "orvanta-cli luma: --size must be WxH with each side from 1 to 8192, not 8x0\n"},
      {"--effect 5 --size 8193x8" + out,
       "orvanta-cli luma: --size must be WxH with each side from 1 to 8192, not 8193x8\n"},
      {"--effect 5 --size 8x8 --frames 1" + out,
       "orvanta-cli luma: --frames must be a whole number from 2 to 10000, not 1\n"},
      {"--effect 5 --size 8x8 --seed -1" + out,
       "orvanta-cli luma: --seed must be a whole number from 0 to 4294967295, not -1\n"},
      {"--effect 5 --size 8x8 --step 4" + out,
       "orvanta-cli luma: unknown flag --step: render takes it, luma does not (orvanta-cli luma --help lists its "
       "flags)\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = Run("luma " + c.arguments);
    EXPECT_EQ(result.exit_code, 2) << c.arguments;
    // Only the start is compared. Where the expected message ends in a newline, the count of one
    // newline below makes this the whole output; the .jpg case leaves the rest of its line open.
    EXPECT_EQ(result.err.substr(0, c.message.size()), c.message) << c.arguments;
    // One line, for a refusal and a mistaken command line alike.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  ExpectFolderHolds({});
}

TEST_F(RendererTest, LumaPngAndPgmCarryTheSameSixteenBitValues) {
  // The upper-case ending must choose PNG as the lower-case one does, which ReadPng16 confirms by
  // reading the file.
  const std::string png = (folder_ / "w.PNG").string(), pgm = (folder_ / "w.pgm").string();
  ASSERT_EQ(Run("luma --effect 84 --size 9x7 --out " + png).exit_code, 0);
  ASSERT_EQ(Run("luma --effect 84 --size 9x7 --out " + pgm).exit_code, 0);
  LumaPicture from_png, from_pgm;
  ASSERT_TRUE(ReadPng16(png, from_png));
  ASSERT_TRUE(ReadPgm16(pgm, from_pgm));
  EXPECT_EQ(from_png.width, 9);
  EXPECT_EQ(from_png.height, 7);
  EXPECT_EQ(from_png.values, from_pgm.values);
  // The header takes 13 bytes: 3 for the format, 4 for the size and 6 for the largest value, each
  // with its newline.
  EXPECT_EQ(ReadAll(pgm).substr(0, 13), "P5\n9 7\n65535\n");
  // 256 frames by default: every value is a multiple of 257, the centre
  // turning early and the corners last.
  for (const uint16_t value : from_pgm.values) EXPECT_EQ(value % 257, 0);
  // Index 3 * 9 + 4 is column 4 of row 3, the centre of 9 x 7, and index 0 is the top left corner.
  // The multiples of 257 above come from 65535 / 255.
  EXPECT_LT(from_pgm.values[3 * 9 + 4], from_pgm.values[0]);
  ExpectFolderHolds({"w.PNG", "w.pgm"});
}

TEST_F(RendererTest, LumaAllWritesEveryWipeByNumberAndSlugWithAnIndex) {
  const fs::path out = folder_ / "wipes";
  const RunResult result = Run("luma --all --size 6x5 --frames 8 --out " + out.string());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::set<std::string> expected = {"index.json"};
  for (const int number : LumaEffects()) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03d-", number);
    expected.insert(prefix + std::string(EffectSlug(number)) + ".png");
    expected.insert(prefix + std::string(EffectSlug(number)) + ".pgm");
  }
  std::set<std::string> actual;
  for (const auto& entry : fs::directory_iterator(out)) actual.insert(entry.path().filename().string());
  EXPECT_EQ(actual, expected);
  // The expected set is built with the engine's own list and slugs, so it would follow a change in
  // either. These two names are written out to pin one effect with a wipe and one without.
  EXPECT_TRUE(actual.count("084-elliptic-reveal-out-from-centre.pgm"));
  EXPECT_FALSE(actual.count("003-slide-in-from-right.pgm"));

  // The same size and frame count, with the other settings left at their defaults, must give the
  // same bytes whether a wipe is made alone or with --all.
  ASSERT_EQ(Run("luma --effect 84 --size 6x5 --frames 8 --out " + (folder_ / "one.pgm").string()).exit_code, 0);
  EXPECT_EQ(ReadAll(out / "084-elliptic-reveal-out-from-centre.pgm"), ReadAll(folder_ / "one.pgm"));
  const std::string index = ReadAll(out / "index.json");
  EXPECT_NE(index.find("{\"width\": 6, \"height\": 5, \"frames\": 8, \"seed\": 0, \"pattern_seed\": 0, \"handle\": 0,"),
            std::string::npos);
  EXPECT_NE(index.find("{\"number\": 84, \"name\": \"Elliptic reveal out from centre\", \"slug\": "
                       "\"elliptic-reveal-out-from-centre\", \"family\": \"Curves, ellipses, diagonals and sweeps\", "
                       "\"png\": \"084-elliptic-reveal-out-from-centre.png\", \"pgm\": "
                       "\"084-elliptic-reveal-out-from-centre.pgm\"}"),
            std::string::npos);

  // A folder that already holds something is left alone.
  const RunResult again = Run("luma --all --size 6x5 --frames 8 --out " + out.string());
  EXPECT_EQ(again.exit_code, 4);
  EXPECT_EQ(again.err, "orvanta-cli luma: " + out.string() + ": folder exists and is not empty\n");
}

TEST_F(RendererTest, LumaOutputThatCannotBeWrittenExitsWithFourAndNamesIt) {
  // Never created, so both outputs lack their parent folder. The command must report that instead
  // of creating the parent, which the empty folder at the end confirms.
  const fs::path missing = folder_ / "missing";
  for (const auto& [arguments, message] :
       {std::pair{"--effect 5 --size 4x4 --out " + (missing / "w.png").string(),
                  (missing / "w.png").string() + ": cannot create output file: No such file or directory\n"},
        std::pair{"--all --size 4x4 --out " + (missing / "wipes").string(),
                  (missing / "wipes").string() + ": cannot create output folder: No such file or directory\n"}}) {
    const RunResult result = Run("luma " + arguments);
    EXPECT_EQ(result.exit_code, 4) << arguments;
    EXPECT_EQ(result.err, "orvanta-cli luma: " + message);
  }
  ExpectFolderHolds({});
}

// A softened wipe, for editors without a softness of their own, turns each
// pixel at the position where the soft frame shows it half new: time l, read
// as 65535 - l when inverted, becomes (l + s / 2) / (1 + s), worked out here
// from the plain wipe.
TEST_F(RendererTest, LumaSoftnessAndInvertWriteTheHalfNewTimes) {
  // A lambda that returns a value cannot use the ASSERT macros, which return nothing. A failed run
  // therefore carries on with whatever was read, and the size checks below stop the test before
  // any value is compared.
  const auto wipe = [&](const std::string& flags, const std::string& name) {
    const fs::path path = folder_ / name;
    const RunResult made = Run("luma --effect 84 --size 24x18 --frames 16 " + flags + " --out " + path.string());
    EXPECT_EQ(made.exit_code, 0) << made.err;
    LumaPicture file;
    EXPECT_TRUE(ReadPgm16(path.string(), file));
    return file.values;
  };
  const std::vector<uint16_t> plain = wipe("", "plain.pgm");
  ASSERT_EQ(plain.size(), 24u * 18u);
  for (const auto& [flags, softness, invert] :
       {std::tuple{"--softness 0.2", 0.2, false}, std::tuple{"--softness 0.5 --invert", 0.5, true},
        std::tuple{"--invert", 0.0, true}}) {
    SCOPED_TRACE(flags);
    // Every round writes to the same name, so the command must also replace a file that is already
    // there.
    const std::vector<uint16_t> softened = wipe(flags, "softened.pgm");
    ASSERT_EQ(softened.size(), plain.size());
    // The softness is first rounded to the 16-bit scale: 0.2 becomes 13107 and 0.5 becomes 32768.
    // With 13107, a time of 0 turns into 5461 and 65535 into 60074. With no softness the formula
    // gives l back, leaving plain inversion.
    const double s = std::round(65535 * softness);
    for (std::size_t i = 0; i < plain.size(); ++i) {
      const double l = invert ? 65535 - plain[i] : plain[i];
      ASSERT_EQ(softened[i], std::lround((l + s / 2) * 65535 / (65535 + s))) << "pixel " << i;
    }
  }
}

TEST_F(RendererTest, ListJsonSaysWhichEffectsHaveALumaWipe) {
  const RunResult result = Run("list --json");
  ASSERT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("\"number\": 84, \"name\": \"Elliptic reveal out from centre\""), std::string::npos);
  std::size_t with = 0, without = 0;
  // Each match is stepped past by one character to reach the next. Twelve characters are just
  // enough to hold the key and the word true, so a false value compares unequal and is counted in
  // the other total.
  for (std::size_t at = 0; (at = result.out.find("\"luma\": ", at)) != std::string::npos; ++at) {
    (result.out.compare(at, 12, "\"luma\": true") == 0 ? with : without) += 1;
  }
  EXPECT_EQ(with, LumaEffects().size());
  EXPECT_EQ(with + without, static_cast<std::size_t>(kEffectCount));
  const std::size_t fade = result.out.find("\"number\": 119,");
  EXPECT_NE(result.out.find("\"luma\": false}", fade), std::string::npos);
  // The first false after effect 119 must come before effect 120 begins; otherwise it would belong
  // to a later effect and say nothing about 119.
  EXPECT_LT(result.out.find("\"luma\": false}", fade), result.out.find("\"number\": 120,"));
}

}  // namespace
}  // namespace orvanta::testing
