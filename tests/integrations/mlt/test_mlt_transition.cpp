// SPDX-License-Identifier: MIT
// The orvanta transition run by melt between two generated clips with
// alpha, against the library's on-demand frames computed here from the very
// images MLT hands the transition (each track rendered alone through the
// same consumer): byte for byte, for effects of every family, in RGBA and
// RGB. Also the refusal of an unknown effect, the metadata and the install.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orvanta/orvanta.h>
#include <orvanta/effects.hpp>
#include <orvanta/options.hpp>

#include "platform/codec.h"
#include "tests/support/bitmap_testing.h"
#include "tests/support/join_checks.h"
#include "tests/support/melt_run.h"

namespace {
namespace fs = std::filesystem;

constexpr int kWidth = 64, kHeight = 48, kClipFrames = 25;
// The transition covers frames kIn to kOut of the clips.
constexpr int kIn = 5, kOut = 19;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Case {
  const char* effect;  // as the property takes it: a number or a slug
  const char* easing;
  uint32_t seed, handle;
  const char* pix_fmt;  // the consumer's: rgba, or rgb24 for RGB images
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.effect) + "_" + info.param.easing + "_" + info.param.pix_fmt;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// MLT reads modules from one folder: a folder of links to the system's
// modules and to ours.
void LinkModules(const fs::path& folder, const fs::path& our_module) {
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(MLT_SYSTEM_MODULES)) {
    fs::create_symlink(entry.path(), folder / entry.path().filename());
  }
  fs::create_symlink(our_module, folder / "libmltorvanta.so");
}

class MeltTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("orvanta-mlt-test-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    LinkModules(folder_ / "modules", ORVANTA_MLT_MODULE);
    std::ofstream(folder_ / "profile") << "description=test\nframe_rate_num=25\nframe_rate_den=1\nwidth=" << kWidth
                                       << "\nheight=" << kHeight
                                       << "\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
                                          "display_aspect_num="
                                       << kWidth << "\ndisplay_aspect_den=" << kHeight << "\ncolorspace=601\n";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // melt with MLT reading `modules` (our module folder when empty); its
  // output and stderr are kept. A run that writes frames goes on until it
  // writes `bytes` of them (tests/support/melt_run.h).
  // `environment` adds NAME=VALUE settings for melt.
  int Run(const std::string& arguments, const fs::path& modules = {}, const fs::path& out = {},
          std::uintmax_t bytes = 0, const std::string& environment = "") {
    const std::string command =
        "env " + environment + " MLT_REPOSITORY=" + (modules.empty() ? folder_ / "modules" : modules).string() + " " +
        MELT_PATH + " " + arguments + " >" + (folder_ / "stdout").string() + " 2>" + (folder_ / "stderr").string();
    if (out.empty()) {
      const int status = std::system(command.c_str());
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return orvanta::testing::RunMeltUntilComplete(command, out, bytes);
  }
  std::string Stderr() { return ReadAll(folder_ / "stderr"); }

  // The clips' frames as raw pixels of the consumer's pix_fmt.
  std::string Melt(const std::string& arguments, const std::string& pix_fmt, const std::string& out) {
    const fs::path path = folder_ / out;
    const std::uintmax_t bytes =
        static_cast<std::uintmax_t>(kWidth * kHeight * kClipFrames) * (pix_fmt == "rgba"      ? 4
                                                                       : pix_fmt == "yuyv422" ? 2
                                                                                              : 3);
    EXPECT_EQ(Run("-quiet -profile " + (folder_ / "profile").string() + " " + arguments +
                      " -consumer avformat:" + path.string() + " f=rawvideo real_time=0 pix_fmt=" + pix_fmt,
                  {}, path, bytes),
              0)
        << Stderr();
    return ReadAll(path);
  }

  // Two lossless clips whose alpha varies across the picture, or opaque
  // ones.
  void MakeClips(bool translucent = true) {
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    for (const auto& [name, source, alpha] : {std::tuple{"a.mkv", "testsrc2", translucent ? "128+X" : "255"},
                                              std::tuple{"b.mkv", "mandelbrot", translucent ? "255-4*Y" : "255"}}) {
      const std::string command = std::string(FFMPEG_PATH) + " -loglevel error -y -f lavfi -i " + source +
                                  "=size=" + size + ":rate=25 -frames:v " + std::to_string(kClipFrames) +
                                  " -vf \"format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='" + alpha +
                                  "'\" -c:v ffv1 -pix_fmt bgra " + (folder_ / name).string();
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
  }

  std::string Clip(const char* name) { return (folder_ / name).string() + " out=" + std::to_string(kClipFrames - 1); }

  fs::path folder_;
};

class MeltTransition : public MeltTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MeltTransition, FramesAreTheLibrarysOnDemandFramesByteForByte) {
  const Case c = GetParam();
  MakeClips();
  const bool rgba = std::string(c.pix_fmt) == "rgba";
  const std::size_t frame_bytes = static_cast<std::size_t>(kWidth * kHeight * (rgba ? 4 : 3));
  const std::string a = Melt(Clip("a.mkv"), c.pix_fmt, "a.raw"), b = Melt(Clip("b.mkv"), c.pix_fmt, "b.raw");
  const std::string out =
      Melt(Clip("a.mkv") + " -track " + Clip("b.mkv") + " -transition orvanta effect=" + c.effect +
               " easing=" + c.easing + " seed=" + std::to_string(c.seed) + " pattern_seed=" + std::to_string(c.handle) +
               " in=" + std::to_string(kIn) + " out=" + std::to_string(kOut) + " a_track=0 b_track=1",
           c.pix_fmt, "out.raw");
  ASSERT_EQ(a.size(), frame_bytes * kClipFrames);
  ASSERT_EQ(b.size(), a.size());
  ASSERT_EQ(out.size(), a.size());

  orvanta_options options;
  orvanta_options_init(&options);
  options.effect = orvanta_effect_find(c.effect);
  ASSERT_NE(options.effect, 0);
  const std::string easing = c.easing;
  options.easing = easing == "ease-in"       ? ORVANTA_EASING_EASE_IN
                   : easing == "ease-out"    ? ORVANTA_EASING_EASE_OUT
                   : easing == "ease-in-out" ? ORVANTA_EASING_EASE_IN_OUT
                                             : ORVANTA_EASING_LINEAR;
  options.seed = c.seed;
  options.pattern_seed = c.handle;
  options.alpha = rgba;
  // A transition of L frames is an (L + 1)-frame run, its frame f at
  // MLT's position f / L.
  constexpr int kLength = kOut - kIn + 1;
  options.frames = kLength + 1;
  const orvanta_pixel_layout layout = rgba ? ORVANTA_RGBA32 : ORVANTA_RGB24;
  const std::size_t stride = frame_bytes / kHeight;
  for (int frame = kIn; frame <= kOut; ++frame) {
    std::string from = a.substr(frame_bytes * frame, frame_bytes), to = b.substr(frame_bytes * frame, frame_bytes);
    std::string expected(frame_bytes, '\0');
    orvanta_image from_image{from.data(), frame_bytes, kWidth, kHeight, stride, layout, ORVANTA_TOP_DOWN};
    orvanta_image to_image{to.data(), frame_bytes, kWidth, kHeight, stride, layout, ORVANTA_TOP_DOWN};
    orvanta_image expected_image{expected.data(), frame_bytes, kWidth, kHeight, stride, layout, ORVANTA_TOP_DOWN};
    const double position = static_cast<double>(frame - kIn) / kLength;
    ASSERT_EQ(orvanta_draw_at(&from_image, &to_image, &options, position, &expected_image), ORVANTA_OK)
        << orvanta_last_error();
    const std::string shown = out.substr(frame_bytes * frame, frame_bytes);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < frame_bytes; ++i) differing += shown[i] != expected[i];
    EXPECT_EQ(differing, 0u) << "frame " << frame << " at position " << position;
  }
}

// Each family at least once, by number and by slug, with the easings, seeds
// and handles the random and turning effects read, in RGBA and in RGB.
INSTANTIATE_TEST_SUITE_P(EveryFamily, MeltTransition,
                         ::testing::Values(Case{"5", "linear", 0, 0, "rgba"}, Case{"14", "ease-in", 0, 0, "rgba"},
                                           Case{"3", "linear", 0, 0, "rgb24"}, Case{"62", "ease-out", 0, 0, "rgba"},
                                           Case{"124", "linear", 7, 3, "rgba"},
                                           Case{"elliptic-reveal-out-from-centre", "ease-in-out", 0, 0, "rgba"},
                                           Case{"144", "linear", 0, 0, "rgb24"}, Case{"150", "linear", 0, 5, "rgba"},
                                           Case{"164", "ease-in", 0, 0, "rgba"}, Case{"121", "linear", 0, 0, "rgba"},
                                           Case{"push-left", "linear", 0, 0, "rgba"},
                                           Case{"128", "linear", 11, 42, "rgba"}, Case{"137", "linear", 0, 0, "rgb24"},
                                           Case{"119", "linear", 0, 0, "rgba"},
                                           Case{"168", "ease-in-out", 0, 0, "rgba"},
                                           Case{"169", "linear", 3, 9, "rgba"}, Case{"172", "linear", 0, 0, "rgba"}),
                         CaseName);

// Joins of two still pictures of noise for every effect, 22 effects to a
// melt run in windows of their own: each transition starts on A itself and
// leaves no cut into B (tests/support/join_checks.h).
class MeltJoins : public MeltTest, public ::testing::WithParamInterface<int> {};

TEST_P(MeltJoins, EveryEffectJoinsTwoStillsWithoutACut) {
  constexpr int kJoinWidth = 160, kJoinHeight = 100, kBefore = 2, kLength = 10, kSpan = kBefore + kLength + 2;
  std::ofstream(folder_ / "join-profile")
      << "description=joins\nframe_rate_num=25\nframe_rate_den=1\nwidth=" << kJoinWidth << "\nheight=" << kJoinHeight
      << "\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
         "display_aspect_num=8\ndisplay_aspect_den=5\ncolorspace=601\n";
  std::vector<int> effects;
  for (int effect = GetParam(); effect <= orvanta::api::EffectCount(); effect += 8) effects.push_back(effect);
  const int frames = kSpan * static_cast<int>(effects.size());
  orvanta::testing::RgbFrame pictures[2];
  for (int side = 0; side < 2; ++side) {
    const orvanta::Bitmap still = orvanta::testing::PatternBitmap(kJoinWidth, kJoinHeight, orvanta::PixelFormat::Bits24,
                                                                  static_cast<uint32_t>(side + 1));
    for (int32_t y = 0; y < kJoinHeight; ++y) {
      for (int32_t x = 0; x < kJoinWidth; ++x) {
        const uint32_t pixel = still.PixelAt(x, y);
        pictures[side].insert(pictures[side].end(), {static_cast<uint8_t>(pixel >> 16),
                                                     static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel)});
      }
    }
    const fs::path png = folder_ / (side == 0 ? "a.png" : "b.png");
    ASSERT_FALSE(orvanta::EncodePngFile(still, png.string()).has_value());
    const std::string command = std::string(FFMPEG_PATH) + " -loglevel error -y -loop 1 -i " + png.string() +
                                " -frames:v " + std::to_string(frames) + " -c:v ffv1 -pix_fmt bgr0 " +
                                (folder_ / (side == 0 ? "a.mkv" : "b.mkv")).string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::string arguments = "-quiet -profile " + (folder_ / "join-profile").string() + " " +
                          (folder_ / "a.mkv").string() + " out=" + std::to_string(frames - 1) + " -track " +
                          (folder_ / "b.mkv").string() + " out=" + std::to_string(frames - 1);
  for (std::size_t j = 0; j < effects.size(); ++j) {
    const int in = kSpan * static_cast<int>(j) + kBefore;
    arguments += " -transition orvanta effect=" + std::to_string(effects[j]) + " in=" + std::to_string(in) +
                 " out=" + std::to_string(in + kLength - 1) + " a_track=0 b_track=1";
  }
  const fs::path out = folder_ / "joins.raw";
  const std::size_t frame_bytes = pictures[0].size();
  ASSERT_EQ(Run(arguments + " -consumer avformat:" + out.string() + " f=rawvideo real_time=0 pix_fmt=rgb24", {}, out,
                static_cast<std::uintmax_t>(frame_bytes) * frames),
            0)
      << Stderr();
  const std::string shown = ReadAll(out);
  ASSERT_EQ(shown.size(), frame_bytes * frames);
  for (std::size_t j = 0; j < effects.size(); ++j) {
    SCOPED_TRACE("effect " + std::to_string(effects[j]));
    std::vector<orvanta::testing::RgbFrame> transition;
    for (int k = 0; k < kLength; ++k) {
      const std::size_t at = frame_bytes * (kSpan * j + kBefore + k);
      transition.emplace_back(shown.begin() + static_cast<std::ptrdiff_t>(at),
                              shown.begin() + static_cast<std::ptrdiff_t>(at + frame_bytes));
    }
    EXPECT_TRUE(orvanta::testing::JoinsWithoutACut(pictures[0], transition, pictures[1]));
  }
}

INSTANTIATE_TEST_SUITE_P(EightGroups, MeltJoins, ::testing::Range(1, 9));

// The same transition in MLT XML draws the same frames as on melt's command
// line.
TEST_F(MeltTest, MltXmlDrawsTheCommandLinesFrames) {
  MakeClips();
  const fs::path xml = folder_ / "wipe.mlt";
  std::ofstream(xml) << "<mlt>\n  <producer id=\"a\" in=\"0\" out=\"" << kClipFrames - 1
                     << "\"><property name=\"resource\">" << (folder_ / "a.mkv").string()
                     << "</property></producer>\n  <producer id=\"b\" in=\"0\" out=\"" << kClipFrames - 1
                     << "\"><property name=\"resource\">" << (folder_ / "b.mkv").string()
                     << "</property></producer>\n  <tractor id=\"t\" in=\"0\" out=\"" << kClipFrames - 1
                     << "\">\n    <multitrack><track producer=\"a\"/><track producer=\"b\"/></multitrack>\n"
                        "    <transition in=\""
                     << kIn << "\" out=\"" << kOut
                     << "\">\n      <property name=\"mlt_service\">orvanta</property>\n"
                        "      <property name=\"a_track\">0</property>\n      <property name=\"b_track\">1</property>\n"
                        "      <property name=\"effect\">elliptic-reveal-out-from-centre</property>\n"
                        "    </transition>\n  </tractor>\n</mlt>\n";
  const std::string from_xml = Melt(xml.string(), "rgba", "xml.raw");
  const std::string from_command_line =
      Melt(Clip("a.mkv") + " -track " + Clip("b.mkv") + " -transition orvanta effect=84 in=" + std::to_string(kIn) +
               " out=" + std::to_string(kOut) + " a_track=0 b_track=1",
           "rgba", "command-line.raw");
  ASSERT_EQ(from_xml.size(), static_cast<std::size_t>(kWidth * kHeight * 4 * kClipFrames));
  EXPECT_TRUE(from_xml == from_command_line);
}

// Every property is checked by the library as it reads it: a value the
// option does not take is refused with a line that names the option and
// what it takes, and the frame fails; named at creation (orvanta:EFFECT),
// the transition does not load.
TEST_F(MeltTest, AValueAnOptionDoesNotTakeIsRefusedWithAMessage) {
  MakeClips();
  const std::string effects = "an effect's number from 1 to " + std::to_string(orvanta_effect_count()) +
                              " or its slug (orvanta-cli list names them), not nope\n";
  const std::string seeds = "must be a whole number from 0 to 4294967295, not ";
  const std::pair<std::string, std::string> cases[] = {
      {"orvanta:nope", "[transition orvanta] effect must be " + effects},
      {"orvanta effect=nope", "[transition orvanta] effect must be " + effects},
      {"orvanta effect=84 easing=bouncy",
       "[transition orvanta] easing must be linear, ease-in, ease-out, ease-in-out, ease or cubic-bezier(x1, y1, x2, "
       "y2) "
       "with each number from 0 to 1, not bouncy\n"},
      {"orvanta effect=84 seed=abc", "[transition orvanta] seed " + seeds + "abc\n"},
      {"orvanta effect=84 seed=4294967296", "[transition orvanta] seed " + seeds + "4294967296\n"},
      {"orvanta effect=84 handle=-1", "[transition orvanta] pattern_seed " + seeds + "-1\n"},
      {"orvanta effect=84 pattern_seed=3 handle=4",
       "[transition orvanta] pattern_seed and handle name one option: give one of them\n"},
  };
  for (const auto& [transition, message] : cases) {
    const fs::path out = folder_ / "out.raw";
    ASSERT_EQ(Run("-profile " + (folder_ / "profile").string() + " " + Clip("a.mkv") + " -track " + Clip("b.mkv") +
                      " -transition " + transition + " in=0 out=4 a_track=0 b_track=1 -consumer avformat:" +
                      out.string() + " f=rawvideo pix_fmt=rgba real_time=0",
                  {}, out, static_cast<std::uintmax_t>(kWidth * kHeight * 4 * kClipFrames)),
              0);
    EXPECT_NE(Stderr().find(message), std::string::npos) << transition << ": " << Stderr();
  }
}

// handle, pattern_seed's earlier name, draws the same frames.
TEST_F(MeltTest, TheEarlierNameOfThePatternSeedDrawsTheSameFrames) {
  MakeClips();
  const std::string transition = Clip("a.mkv") + " -track " + Clip("b.mkv") +
                                 " -transition orvanta effect=169 in=" + std::to_string(kIn) +
                                 " out=" + std::to_string(kOut) + " a_track=0 b_track=1 ";
  EXPECT_TRUE(Melt(transition + "handle=77", "rgba", "old.raw") ==
              Melt(transition + "pattern_seed=77", "rgba", "new.raw"));
  EXPECT_FALSE(Melt(transition + "handle=78", "rgba", "other.raw") ==
               Melt(transition + "pattern_seed=77", "rgba", "again.raw"));
}

// A frame whose effect raised an error is an error of that frame: MLT's log
// says which effect and frame, for every frame of the transition but the
// first, which is the old picture itself.
TEST_F(MeltTest, AFrameWhoseEffectFailsIsLoggedAsAnError) {
  MakeClips();
  const fs::path out = folder_ / "out.raw";
  ASSERT_EQ(
      Run("-profile " + (folder_ / "profile").string() + " " + Clip("a.mkv") + " -track " + Clip("b.mkv") +
              " -transition orvanta effect=84 in=" + std::to_string(kIn) + " out=" + std::to_string(kOut) +
              " a_track=0 b_track=1 -consumer avformat:" + out.string() + " f=rawvideo pix_fmt=rgba real_time=0",
          {}, out, static_cast<std::uintmax_t>(kWidth * kHeight * 4 * kClipFrames), "ORVANTA_TEST_RAISING_EFFECT=84"),
      0);
  const std::string log = Stderr();
  EXPECT_EQ(log.find("failed in frame 1 of"), std::string::npos) << log;
  for (int frame = 2; frame <= kOut - kIn + 1; ++frame) {
    const std::string line = "[transition orvanta] effect 84 failed in frame " + std::to_string(frame) + " of " +
                             std::to_string(kOut - kIn + 2) + ": the effect raised an error on purpose";
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  }
}

// The metadata editors build their panels from: every option of the table
// that MLT takes, with its type, range, default and values, the effect's
// being all 176 slugs.
TEST_F(MeltTest, TheMetadataListsEveryOptionWithItsValues) {
  ASSERT_EQ(Run("-query transition=orvanta"), 0) << Stderr();
  const std::string metadata = ReadAll(folder_ / "stdout");
  for (const orvanta::api::OptionDescription& option : orvanta::api::ListOptions()) {
    if (!option.TakenBy(orvanta::api::Interface::Mlt)) continue;
    SCOPED_TRACE(std::string(option.name));
    const std::size_t start = metadata.find("identifier: " + std::string(option.name) + "\n");
    ASSERT_NE(start, std::string::npos) << metadata;
    const std::string block = metadata.substr(start, metadata.find("identifier:", start + 1) - start);
    if (option.default_value.empty()) {
      EXPECT_EQ(block.find("default:"), std::string::npos) << block;
    } else {
      const std::string fallback =
          orvanta::api::OptionText(option, *orvanta::api::ParseOptionValue(option, option.default_value, option.name));
      EXPECT_NE(block.find("default: " + fallback + "\n"), std::string::npos) << block;
    }
    std::vector<std::string> values;
    if (option.type == orvanta::api::OptionType::Effect) {
      for (const orvanta::api::EffectDescription& effect : orvanta::api::ListEffects())
        values.emplace_back(effect.slug);
      EXPECT_EQ(values.size(), static_cast<std::size_t>(orvanta_effect_count()));
    }
    for (const char* choice : option.choices) values.emplace_back(choice);
    for (const std::string& value : values) EXPECT_NE(block.find("- " + value + "\n"), std::string::npos) << value;
    if (option.type == orvanta::api::OptionType::Integer) {
      EXPECT_NE(block.find("minimum: " + orvanta::api::OptionText(option, static_cast<int64_t>(option.minimum))),
                std::string::npos);
      EXPECT_NE(block.find("maximum: " + orvanta::api::OptionText(option, static_cast<int64_t>(option.maximum))),
                std::string::npos);
    }
  }
}

// A 16-bit (or 8-bit) binary PGM of the levels, top row first.
void WritePgm(const fs::path& path, const std::vector<uint16_t>& levels, int bits) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << kWidth << " " << kHeight << "\n" << (bits == 16 ? 65535 : 255) << "\n";
  for (const uint16_t level : levels) {
    if (bits == 16) {
      out.put(static_cast<char>(level >> 8)).put(static_cast<char>(level & 0xFF));
    } else {
      out.put(static_cast<char>(level >> 8));
    }
  }
}

// Two runs in MLT's own yuv422, which its luma transition mixes: every byte
// of the transition's frames within one of the other's (ours rounds where
// MLT's drops the fraction).
void ExpectWithinOne(const std::string& ours, const std::string& theirs) {
  ASSERT_EQ(ours.size(), theirs.size());
  const std::size_t frame_bytes = static_cast<std::size_t>(kWidth) * kHeight * 2;
  for (int frame = kIn; frame <= kOut; ++frame) {
    int worst = 0;
    for (std::size_t i = frame * frame_bytes; i < (frame + 1) * frame_bytes; ++i) {
      worst = std::max(worst, std::abs(static_cast<uint8_t>(ours[i]) - static_cast<uint8_t>(theirs[i])));
    }
    EXPECT_LE(worst, 1) << "frame " << frame;
  }
}

std::string Transition(const std::string& what) {
  return " -transition " + what + " in=" + std::to_string(kIn) + " out=" + std::to_string(kOut) +
         " a_track=0 b_track=1";
}

// Our soft wipes are MLT's luma transition's with our map: the map the
// library gives for the transition's plan, fed to luma with the same
// softness, draws what our transition draws, at each of its 15 positions.
// The clips are opaque: luma mixes translucent ones its own way.
TEST_F(MeltTest, SoftWipesAreMltsLumaWithOurMap) {
  MakeClips(false);
  const std::string clips = Clip("a.mkv") + " -track " + Clip("b.mkv");
  for (const char* softness : {"0.1", "0.5"}) {
    SCOPED_TRACE(std::string("softness ") + softness);
    orvanta_options options;
    orvanta_options_init(&options);
    options.frames = kOut - kIn + 2;  // as the transition plans it
    ASSERT_EQ(orvanta_options_set(&options, "softness", softness), ORVANTA_OK);
    std::vector<uint16_t> map(static_cast<std::size_t>(kWidth) * kHeight);
    ASSERT_EQ(orvanta_luma_map(84, kWidth, kHeight, &options, map.data()), ORVANTA_OK) << orvanta_last_error();
    WritePgm(folder_ / "map.pgm", map, 16);
    const std::string theirs = Melt(
        clips + Transition("luma resource=" + (folder_ / "map.pgm").string() + " progressive=1 softness=" + softness),
        "yuyv422", "luma.raw");
    const std::string ours =
        Melt(clips + Transition(std::string("orvanta effect=84 softness=") + softness), "yuyv422", "ours.raw");
    ExpectWithinOne(ours, theirs);
  }
}

// Wipe pictures drawn here, a radial one and one of noise, at 16 and 8
// bits, play in our transition as in MLT's luma transition.
TEST_F(MeltTest, WipePicturesPlayAsInMltsLuma) {
  MakeClips(false);
  const std::string clips = Clip("a.mkv") + " -track " + Clip("b.mkv");
  std::vector<uint16_t> radial, noise;
  uint32_t state = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double distance = std::hypot(x + 0.5 - kWidth / 2.0, y + 0.5 - kHeight / 2.0);
      radial.push_back(static_cast<uint16_t>(std::lround(65535 * std::min(1.0, distance / (kWidth / 2.0)))));
      state = state * 1664525u + 1013904223u;
      noise.push_back(static_cast<uint16_t>(state >> 16));
    }
  }
  for (const auto& [name, levels] : {std::pair{"radial", radial}, std::pair{"noise", noise}}) {
    for (const int bits : {16, 8}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(bits) + " bits");
      const fs::path wipe = folder_ / (std::string(name) + std::to_string(bits) + ".pgm");
      WritePgm(wipe, levels, bits);
      const std::string theirs = Melt(
          clips + Transition("luma resource=" + wipe.string() + " progressive=1 softness=0.2"), "yuyv422", "luma.raw");
      const std::string ours =
          Melt(clips + Transition("orvanta luma=" + wipe.string() + " softness=0.2"), "yuyv422", "ours.raw");
      ExpectWithinOne(ours, theirs);
    }
  }
}

// Installed into a prefix, the module and its metadata sit where MLT keeps
// its own, relative to the prefix, and load from a folder MLT_REPOSITORY
// names.
TEST_F(MeltTest, InstallPutsTheModuleAndItsMetadataInThePrefixsMltFolders) {
  const fs::path prefix = folder_ / "prefix";
  ASSERT_EQ(std::system((std::string(CMAKE_PATH) + " --install " + ORVANTA_BUILD_DIR + " --prefix " + prefix.string() +
                         " >/dev/null")
                            .c_str()),
            0);
  const fs::path module = prefix / ORVANTA_MLT_MODULE_DIR / "libmltorvanta.so";
  ASSERT_TRUE(fs::is_regular_file(module));
  ASSERT_TRUE(fs::is_regular_file(prefix / ORVANTA_MLT_DATA_DIR / "orvanta" / "transition_orvanta.yml"));

  const fs::path modules = folder_ / "installed-modules";
  LinkModules(modules, module);
  ASSERT_EQ(Run("-query transition=orvanta", modules), 0);
  const std::string metadata = ReadAll(folder_ / "stdout");
  for (const char* expected : {"identifier: orvanta", "license: MIT", "identifier: effect", "identifier: easing",
                               "identifier: seed", "identifier: pattern_seed"}) {
    EXPECT_NE(metadata.find(expected), std::string::npos) << expected << " in\n" << metadata;
  }
}

}  // namespace
