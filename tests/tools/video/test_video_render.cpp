// SPDX-License-Identifier: MIT
// The renderer's video output: clips and stills in, MP4, MOV, MKV and WebM
// out, checked through ffprobe and, for the lossless MKV, picture by
// picture against the decoded inputs and the library's frames on demand.
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "orvanta/effects.hpp"
#include "orvanta/frame.hpp"
#include "tests/tools/video/video_fixture.h"
#include "tools/video/bitmap_image.h"
#include "tools/video/sound.h"

namespace orvanta::testing {
namespace {

using cli::video::ImageOf;

// Frame `index` of a transition of `frames` frames from one picture to
// another, as the library draws it on demand: the position index / frames.
Bitmap DrawnFrame(const Bitmap& from, const Bitmap& to, const std::string& effect, int32_t frames, int32_t index,
                  double softness = 0) {
  api::Options options;
  options.effect = *api::FindEffect(effect);
  options.frames = frames + 1;
  options.softness = softness;
  Bitmap out(from.Width(), from.Height(), PixelFormat::Bits24);
  EXPECT_TRUE(api::DrawAt(ImageOf(from), ImageOf(to), options, static_cast<double>(index) / frames, ImageOf(out)));
  return out;
}

struct LosslessCase {
  const char* effect;
  const char* timing;  // flags
  int32_t before;      // frames of A alone
  int32_t transition;  // frames drawn
  int32_t total;
  double softness = 0;  // given in the flags too
};

class LosslessTransition : public VideoTest, public ::testing::WithParamInterface<LosslessCase> {};

// Two 2 s clips at 25 fps: A's pictures up to the offset, then the drawn
// transition over A's pictures after the offset (its last one held when A
// ends first) and B's first ones, then the rest of B.
TEST_P(LosslessTransition, FramesAreTheClipsPicturesAndTheFramesOnDemand) {
  const LosslessCase& test = GetParam();
  const std::string a = MakePatternClip("a.mp4", "testsrc2", "160x90", "25", "2");
  const std::string b = MakePatternClip("b.mp4", "testsrc", "160x90", "25", "2");
  const std::string out = (folder_ / "out.mkv").string();
  const RunResult run = Run("render --effect " + std::string(test.effect) + " --from " + a + " --to " + b + " --out " +
                            out + " --crf 0 " + test.timing);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const auto facts = Probe(out);
  EXPECT_EQ(facts.at("codec_name"), "ffv1");
  EXPECT_EQ(facts.at("nb_read_frames"), std::to_string(test.total));
  EXPECT_NEAR(Seconds(facts), test.total / 25.0, 0.02);
  const std::vector<Bitmap> from = DecodeAll(a), to = DecodeAll(b), frames = DecodeAll(out);
  ASSERT_EQ(from.size(), 50u);
  ASSERT_EQ(to.size(), 50u);
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(test.total));
  for (int32_t i = 0; i < test.total; ++i) {
    const int32_t into_to = i - test.before;
    const Bitmap& outgoing = from[std::min<std::size_t>(i, from.size() - 1)];
    if (into_to < 0) {
      EXPECT_TRUE(BitmapsEqual(outgoing, frames[i])) << "frame " << i;
    } else if (into_to < test.transition) {
      EXPECT_TRUE(BitmapsEqual(DrawnFrame(outgoing, to[into_to], test.effect, test.transition, into_to, test.softness),
                               frames[i]))
          << "frame " << i;
    } else {
      EXPECT_TRUE(BitmapsEqual(to[into_to], frames[i])) << "frame " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Timings, LosslessTransition,
                         ::testing::Values(
                             // Defaults: one second, ending with A.
                             LosslessCase{"fade", "", 25, 25, 75},
                             // A slide, whose frames build on the ones before.
                             LosslessCase{"3", "--offset 0.4 --duration 0.8", 10, 20, 60},
                             // The transition runs past A's end: its last picture stays.
                             LosslessCase{"dissolve", "--offset 1.6 --duration 0.8", 40, 20, 90},
                             // A soft wipe, drawn through the map the frames share.
                             LosslessCase{"84", "--softness 0.3 --duration 0.4", 40, 10, 90, 0.3}),
                         [](const ::testing::TestParamInfo<LosslessCase>& param) {
                           return "effect_" + std::to_string(*api::FindEffect(param.param.effect));
                         });

double PeakSignalToNoise(const Bitmap& expected, const Bitmap& actual) {
  double squares = 0;
  for (int32_t y = 0; y < expected.Height(); ++y) {
    for (int32_t x = 0; x < expected.Width() * 3; ++x) {
      const double difference = expected.Row(y)[x] - actual.Row(y)[x];
      squares += difference * difference;
    }
  }
  const double mean = squares / (3.0 * expected.Width() * expected.Height());
  return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// Through H.264 at --crf 1, HD clips without colour tags: the pictures
// outside the transition go to the encoder as decoded, the transition's
// through the effects' pixels, and both stay within 40 dB of the decoded
// inputs and the frames on demand, so neither path shifts the colours.
TEST_F(VideoTest, LossyFramesStayCloseToTheInputsAndTheFramesOnDemand) {
  const std::string a = MakePatternClip("a.mp4", "testsrc2", "1280x720", "10", "1");
  const std::string b = MakePatternClip("b.mp4", "testsrc", "1280x720", "10", "1");
  const std::string out = (folder_ / "out.mp4").string();
  const RunResult run =
      Run("render --effect fade --from " + a + " --to " + b + " --out " + out + " --crf 1 --duration 0.4");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<Bitmap> from = DecodeAll(a), to = DecodeAll(b), frames = DecodeAll(out);
  ASSERT_EQ(frames.size(), 16u);  // 0.6 s of A, then B's second
  for (int32_t i = 0; i < 16; ++i) {
    const Bitmap expected = i < 6 ? from[i] : i < 10 ? DrawnFrame(from[i], to[i - 6], "fade", 4, i - 6) : to[i - 6];
    EXPECT_GT(PeakSignalToNoise(expected, frames[i]), 40) << "frame " << i;
  }
}

// The containers and their codecs, 4:2:0, BT.601 tags below 720 lines, the
// clips' rate and length, and the MP4 index before the pictures.
TEST_F(VideoTest, EachContainerHoldsItsCodecWithTheLengthRateAndColourTags) {
  const std::string a = MakePatternClip("a.mp4", "testsrc2", "160x90", "25", "2");
  const std::string b = MakePatternClip("b.mp4", "testsrc", "160x90", "25", "1");
  const struct {
    const char* name;
    const char* codec;
  } containers[] = {{"out.mp4", "h264"}, {"out.mov", "h264"}, {"out.mkv", "h264"}, {"out.webm", "vp9"}};
  for (const auto& container : containers) {
    const std::string out = (folder_ / container.name).string();
    const RunResult run = Run("render --effect 119 --from " + a + " --to " + b + " --out " + out + " --duration 0.4");
    ASSERT_EQ(run.exit_code, 0) << container.name << ": " << run.err;
    const auto facts = Probe(out);
    EXPECT_EQ(facts.at("codec_name"), container.codec) << container.name;
    EXPECT_EQ(facts.at("pix_fmt"), "yuv420p") << container.name;
    EXPECT_EQ(facts.at("width") + "x" + facts.at("height"), "160x90") << container.name;
    EXPECT_EQ(facts.at("r_frame_rate"), "25/1") << container.name;
    // 1.6 s of A, then B's whole second.
    EXPECT_EQ(facts.at("nb_read_frames"), "65") << container.name;
    EXPECT_NEAR(Seconds(facts), 2.6, 0.03) << container.name;
    for (const char* tag : {"color_space", "color_primaries", "color_transfer"}) {
      EXPECT_EQ(facts.at(tag), "smpte170m") << container.name << " " << tag;
    }
  }
  const std::string mp4 = ReadAll(folder_ / "out.mp4");
  EXPECT_LT(mp4.find("moov"), mp4.find("mdat"));
}

// Stills last --duration each; --fps takes NTSC's decimal; HD is BT.709;
// odd sides become even, with a note.
TEST_F(VideoTest, StillsAtAnHdSizeAndAnNtscRate) {
  const std::string a = WritePicture("a.png", PatternBitmap(64, 36, PixelFormat::Bits24, 1));
  const std::string b = WritePicture("b.png", PatternBitmap(48, 48, PixelFormat::Bits24, 2));
  const std::string out = (folder_ / "out.mp4").string();
  RunResult run = Run("render --effect 84 --from " + a + " --to " + b + " --out " + out +
                      " --size 1280x720 --fps 29.97 --duration 0.5");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto facts = Probe(out);
  EXPECT_EQ(facts.at("r_frame_rate"), "30000/1001");
  EXPECT_EQ(facts.at("width") + "x" + facts.at("height"), "1280x720");
  EXPECT_EQ(facts.at("nb_read_frames"), "15");
  for (const char* tag : {"color_space", "color_primaries", "color_transfer"}) EXPECT_EQ(facts.at(tag), "bt709") << tag;

  run = Run("render --effect 84 --from " + a + " --to " + b + " --out " + out + " --size 161x91 --fps 10");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("161x91 becomes 160x90"), std::string::npos) << run.err;
  facts = Probe(out);
  EXPECT_EQ(facts.at("width") + "x" + facts.at("height"), "160x90");
  EXPECT_EQ(facts.at("nb_read_frames"), "10");
}

// A still after a clip lasts --hold seconds, the transition included, and
// the video ends on it; without --hold it lasts only the transition. A still
// before a clip likewise shows whole until the transition.
TEST_F(VideoTest, StillsLastTheirHoldSoAVideoCanEndOnATitleCard) {
  const std::string clip = MakePatternClip("clip.mp4", "testsrc2", "64x36", "25", "2");
  const Bitmap card = PatternBitmap(64, 36, PixelFormat::Bits24, 5);
  const std::string title = WritePicture("title.png", card);
  const struct {
    const char* what;
    std::string from, to, hold;
    int frames;            // 25 a second
    int first_card_frame;  // from then on every frame is the card
  } cases[] = {
      {"card after a clip, no hold", clip, title, "", 50, 50},
      {"card after a clip, held 3 s", clip, title, "--hold 3", 100, 50},
      {"card before a clip, held 3 s", title, clip, "--hold 3", 100, 0},
  };
  for (const auto& c : cases) {
    const std::string out = (folder_ / "out.mkv").string();
    const RunResult run =
        Run("render --effect 119 --from " + c.from + " --to " + c.to + " --out " + out + " --crf 0 " + c.hold);
    ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    const std::vector<Bitmap> frames = DecodeAll(out);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.frames)) << c.what;
    // The card fills the frames after the fade (or before it), whole.
    const int from = c.first_card_frame == 0 ? 0 : c.first_card_frame, to = c.first_card_frame == 0 ? 50 : c.frames;
    for (int i = from; i < to; ++i) EXPECT_TRUE(BitmapsEqual(card, frames[i])) << c.what << ", frame " << i;
  }
}

// A 50 fps clip into 25 fps output gives every other picture; a 15 fps one
// is held to fill the rate; the output has the asked rate and length.
TEST_F(VideoTest, ClipsAtOtherRatesAreResampledByTimestamp) {
  const std::string a = MakePatternClip("a.mp4", "testsrc2", "160x90", "50", "1");
  const std::string b = MakePatternClip("b.mp4", "testsrc", "160x90", "15", "1");
  const std::string out = (folder_ / "out.mkv").string();
  const RunResult run =
      Run("render --effect 119 --from " + a + " --to " + b + " --out " + out + " --crf 0 --fps 25 --duration 0.4");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto facts = Probe(out);
  EXPECT_EQ(facts.at("r_frame_rate"), "25/1");
  EXPECT_EQ(facts.at("nb_read_frames"), "40");
  const std::vector<Bitmap> from = DecodeAll(a), to = DecodeAll(b), frames = DecodeAll(out);
  ASSERT_EQ(frames.size(), 40u);
  for (int32_t i = 0; i < 15; ++i) EXPECT_TRUE(BitmapsEqual(from[2 * i], frames[i])) << "frame " << i;
  EXPECT_TRUE(BitmapsEqual(to.back(), frames.back()));
}

// A clip whose first second runs at 10 fps and the next at 25: each output
// frame shows the picture whose time has come.
TEST_F(VideoTest, VariableRateClipsShowEachPictureAtItsTime) {
  const std::string varying =
      MakeClip("varying.mkv",
               "-f lavfi -i testsrc2=s=160x90:r=10:d=1 -f lavfi -i testsrc=s=160x90:r=25:d=1 -filter_complex "
               "[0][1]concat=n=2:v=1,format=yuv420p -fps_mode vfr -c:v libx264 -crf 10");
  const std::string b = MakePatternClip("b.mp4", "testsrc", "160x90", "25", "1");
  const std::string out = (folder_ / "out.mkv").string();
  const RunResult run =
      Run("render --effect 119 --from " + varying + " --to " + b + " --out " + out + " --crf 0 --fps 25 --offset 1.6");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<Bitmap> from = DecodeAll(varying), frames = DecodeAll(out);
  ASSERT_EQ(from.size(), 35u);
  ASSERT_EQ(frames.size(), 65u);  // 1.6 s, then B's second
  // Output frame, then the picture of the clip it shows: 0.00, 0.04 and
  // 0.08 s show the first, 0.12 s the one at 0.1 s, 0.28 s the one at 0.2 s,
  // and from 1 s on the pictures come at the output's own rate.
  const std::pair<int, int> shown[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {7, 2}, {25, 10}, {26, 11}, {39, 24}};
  for (const auto& [frame, picture] : shown) {
    EXPECT_TRUE(BitmapsEqual(from[picture], frames[frame])) << "frame " << frame;
  }
}

// A clip stored sideways with a display matrix comes out upright, as
// ffmpeg itself shows it; a transparent one shows over black.
TEST_F(VideoTest, RotatedClipsStandUprightAndTransparencyShowsOverBlack) {
  const std::string stored = MakePatternClip("stored.mp4", "testsrc2", "160x90", "25", "0.4");
  const std::string rotated = MakeClip("rotated.mp4", "-i '" + stored + "' -c copy -metadata:s:v:0 rotate=90");
  const std::string see_through =
      MakeClip("alpha.mkv", "-f lavfi -i color=c=red@0.5:s=160x90:r=25:d=0.4,format=yuva420p -c:v ffv1");
  const std::string out = (folder_ / "out.mkv").string();
  RunResult run =
      Run("render --effect 119 --from " + rotated + " --to " + rotated + " --out " + out + " --crf 0 --duration 0.4");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<Bitmap> upright = DecodeAll(out);
  ASSERT_FALSE(upright.empty());
  EXPECT_EQ(upright[0].Width(), 90);
  EXPECT_EQ(upright[0].Height(), 160);
  // ffmpeg's own upright picture, through its own colour conversion.
  MakeClip("upright.png", "-i '" + rotated + "' -frames:v 1");
  const DecodeResult shown = DecodeImageFile((folder_ / "upright.png").string());
  ASSERT_EQ(shown.status, DecodeStatus::Ok);
  double difference = 0;
  for (int32_t y = 0; y < 160; ++y) {
    for (int32_t x = 0; x < 90 * 3; ++x) difference += std::abs(upright[0].Row(y)[x] - shown.bitmap->Row(y)[x]);
  }
  EXPECT_LT(difference / (90 * 160 * 3), 8.0);

  run = Run("render --effect 119 --from " + see_through + " --to " + see_through + " --out " + out +
            " --crf 0 --duration 0.4");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<Bitmap> over_black = DecodeAll(out);
  ASSERT_FALSE(over_black.empty());
  const uint8_t* pixel = over_black[0].Row(45) + 80 * 3;
  EXPECT_NEAR(pixel[2], 128, 3);  // red
  EXPECT_NEAR(pixel[1], 0, 3);
  EXPECT_NEAR(pixel[0], 0, 3);
}

// What cannot be read or written fails with one line, exit 3 or 4, a flag
// outside the range it may take with exit 2 and that range, and none
// leaves output behind.
TEST_F(VideoTest, BadInputAndOutputFailWithOneLineAndNoOutput) {
  const std::string clip = MakePatternClip("clip.mp4", "testsrc2", "160x90", "25", "2");
  std::ofstream((folder_ / "notes.txt").string()) << "not a clip\n";
  MakeClip("tone.m4a", "-f lavfi -i sine=d=1");
  MakeClip("empty.mp4", "-f lavfi -i testsrc2=s=160x90:r=25:d=1 -frames:v 0 -c:v libx264");
  MakeClip("whole.mp4", "-f lavfi -i testsrc2=s=160x90:r=25:d=2 -c:v libx264");
  // One picture every 1,000 s: the default rate for a transition of 1 s.
  MakeClip("slow.mkv", "-f lavfi -i color=s=16x16:r=1/1000:d=3000 -c:v mjpeg");
  {
    const std::string whole = ReadAll(folder_ / "whole.mp4");
    std::ofstream((folder_ / "truncated.mp4").string(), std::ios::binary) << whole.substr(0, whole.size() / 2);
    fs::remove(folder_ / "whole.mp4");
  }
  const struct {
    const char* from;
    const char* flags;
    const char* out;
    int exit_code;
    std::string says;
  } cases[] = {
      {"notes.txt", "", "out.mp4", 3, "notes.txt"},
      {"tone.m4a", "", "out.mp4", 3, "no video stream"},
      {"empty.mp4", "", "out.mp4", 3, "empty.mp4"},
      {"clip.mp4", "--offset 2.5", "out.mp4", 3, "past the end"},
      {"truncated.mp4", "", "out.mp4", 3, "truncated.mp4"},
      {"clip.mp4", "", "missing/out.mp4", 4, "missing/out.mp4"},
      // Both clips last 2 s: a longer transition would only freeze them.
      {"clip.mp4", "--duration 2.5", "out.mp4", 2, "give 0.080 to 2.000 seconds"},
      {"clip.mp4", "--duration 0.02", "out.mp4", 2, "give 0.080 to 2.000 seconds"},
      {"clip.mp4", "--crf 60", "out.mp4", 2, "outside 0 to 51"},
      {"clip.mp4", "--crf 30.5", "out.webm", 2, "whole number from 0 to 63"},
      {"clip.mp4", "--preset turbo", "out.webm", 2, "ultrafast"},
      {"slow.mkv", "", "out.mp4", 2,
       "gives 0 frames at 0.001 fps, the frame rate of " + (folder_ / "slow.mkv").string()},
  };
  for (const auto& test : cases) {
    const RunResult run = Run("render --effect 119 --from " + (folder_ / test.from).string() + " --to " + clip +
                              " --out " + (folder_ / test.out).string() + " " + test.flags);
    EXPECT_EQ(run.exit_code, test.exit_code) << test.from << " " << test.flags << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(test.says), std::string::npos) << run.err;
    ExpectFolderHolds({"clip.mp4", "notes.txt", "tone.m4a", "empty.mp4", "truncated.mp4", "slow.mkv"});
  }
}

// A Matroska file's stated length, rewritten in place: the 8-byte float of
// its Duration element, in milliseconds.
void ClaimLength(const fs::path& clip, double seconds) {
  std::string bytes = ReadAll(clip);
  const std::size_t at = bytes.find("\x44\x89\x88");
  ASSERT_NE(at, std::string::npos) << clip;
  const double milliseconds = seconds * 1000;
  uint64_t bits = 0;
  std::memcpy(&bits, &milliseconds, sizeof bits);
  for (int i = 0; i < 8; ++i) bytes[at + 3 + i] = static_cast<char>(bits >> (56 - 8 * i));
  std::ofstream(clip.string(), std::ios::binary) << bytes;
}

// Clips whose header claims 3 days or 10^9 s hold 2 s of pictures and
// sound: each is taken at its 2 s, as ffprobe also counts it, and an offset
// past those 2 s is refused in one line. The runs are bounded in time, as a
// run that believed the claim would go on for days.
TEST_F(VideoTest, ClipsAreAsLongAsTheirPicturesNotAsTheirHeaderClaims) {
  const std::string clip = MakeClip("clip.mkv",
                                    "-f lavfi -i testsrc2=s=64x48:r=25:d=2 -f lavfi -i sine=d=2 -shortest "
                                    "-pix_fmt yuv420p -c:v libx264 -c:a aac");
  for (const auto& [name, seconds] : {std::pair{"days.mkv", 3 * 86400.0}, std::pair{"huge.mkv", 1e9}}) {
    fs::copy_file(clip, folder_ / name);
    ClaimLength(folder_ / name, seconds);
  }
  const std::string out = (folder_ / "out.mp4").string();
  const struct {
    const char* from;
    const char* to;
    const char* flags;
  } joins[] = {{"days.mkv", "clip.mkv", ""}, {"clip.mkv", "days.mkv", "--no-audio"}, {"clip.mkv", "huge.mkv", ""}};
  for (const auto& join : joins) {
    const RunResult run = Run("render --effect fade --from " + (folder_ / join.from).string() + " --to " +
                                  (folder_ / join.to).string() + " --out " + out + " " + join.flags,
                              "timeout 60");
    ASSERT_EQ(run.exit_code, 0) << join.from << " into " << join.to << ": " << run.err;
    // A's first second, the transition, B's last second.
    EXPECT_EQ(Probe(out).at("nb_read_frames"), "75") << join.from << " into " << join.to;
  }
  const RunResult past = Run(
      "render --effect fade --from " + (folder_ / "huge.mkv").string() + " --to " + clip + " --offset 100 --out " + out,
      "timeout 60");
  EXPECT_EQ(past.exit_code, 3) << past.err;
  EXPECT_EQ(past.err, "orvanta-cli render: " + (folder_ / "huge.mkv").string() +
                          ": --offset 100.000 is past the end of the clip (2.000 s)\n");
}

// What a run holds in memory follows what it uses: a file of 1,000 video
// streams costs the one it decodes (it asked for 1.5 GB), and joining a
// clip with five minutes of sound after its first second costs what a clip
// of three seconds does, as only the sound up to the transition's end is
// decoded.
TEST_F(VideoTest, ResidentMemoryFollowsWhatTheRunUsesNotWhatTheFileHolds) {
  const std::string small = MakePatternClip("small.mkv", "testsrc", "64x48", "25", "1");
  std::string maps;
  for (int i = 0; i < 1000; ++i) maps += " -map 0:v";
  const std::string many = MakeClip("many.mkv", "-i " + small + maps + " -c copy");
  const auto clip_with_sound = [this](const std::string& name, const std::string& seconds) {
    return MakeClip(name, "-f lavfi -i color=s=16x16:r=25:d=" + seconds + " -f lavfi -i sine=sample_rate=8000:d=" +
                              seconds + " -c:v libx264 -preset ultrafast -c:a pcm_s16le");
  };
  const std::string short_clip = clip_with_sound("short.mkv", "3"), long_clip = clip_with_sound("long.mkv", "300");
  const std::string out = (folder_ / "out.mkv").string();
  int64_t many_peak = 0, short_peak = 0, long_peak = 0;
  ASSERT_EQ(
      RunMeasured("render --effect fade --from " + many + " --to " + small + " --out " + out, many_peak).exit_code, 0);
  EXPECT_LT(many_peak, int64_t{200} << 20);
  for (const auto& [clip, peak] : {std::pair{&short_clip, &short_peak}, std::pair{&long_clip, &long_peak}}) {
    const RunResult run = RunMeasured(
        "render --effect fade --from " + *clip + " --to " + short_clip + " --offset 1 --size 16x16 --out " + out,
        *peak);
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  // The whole of the long clip's sound would be 115 MB in the mixing format.
  EXPECT_LT(long_peak, short_peak + (int64_t{20} << 20)) << "3 s: " << short_peak << " bytes, 300 s: " << long_peak;
}

// Someone who can write the output folder plants a symbolic link to a file
// outside it at the final name and, in the second case, turns every file
// that appears in the folder into such a link the moment it appears. The
// muxer never opens a name (not even when it reads its file back to move
// the index to the front), so nothing outside changes; without the
// attacker the output is complete, and with it the final name holds either
// the complete output or the attacker's own link, moved and never followed
// (the attacker could put it there after the run just as well).
TEST_F(VideoTest, LinksPlantedInTheOutputFolderChangeNothingOutsideIt) {
  const std::string a = MakePatternClip("a.mp4", "testsrc2", "160x90", "25", "1");
  const std::string b = MakePatternClip("b.mp4", "testsrc", "160x90", "25", "1");
  const fs::path outside = folder_ / "outside", shared = folder_ / "shared";
  fs::create_directories(outside);
  std::ofstream((outside / "file").string()) << "keep";
  // The attacker wins its race only now and then: it gets a few tries.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const bool attacked = attempt > 0;
    fs::remove_all(shared);
    fs::create_directories(shared);
    const fs::path out = shared / "out.mp4";
    fs::create_symlink(outside / "file", out);
    std::atomic<bool> finished{false};
    std::thread attacker([&] {
      int swaps = 0;
      while (attacked && !finished) {
        DIR* listing = opendir(shared.c_str());
        if (listing == nullptr) continue;
        while (const dirent* entry = readdir(listing)) {
          const fs::path path = shared / entry->d_name;
          if (entry->d_name[0] == '.' && (entry->d_name[1] == 0 || entry->d_name[1] == '.')) continue;
          std::error_code ignored;
          if (fs::is_symlink(path, ignored) || !fs::is_regular_file(path, ignored)) continue;
          const fs::path link = shared / ("link-" + std::to_string(++swaps));
          if (symlink((outside / "file").c_str(), link.c_str()) == 0 && rename(link.c_str(), path.c_str()) != 0) {
            unlink(link.c_str());
          }
        }
        closedir(listing);
      }
    });
    const RunResult run =
        Run("render --effect 119 --from " + a + " --to " + b + " --out " + out.string() + " --duration 0.4");
    finished = true;
    attacker.join();
    EXPECT_TRUE(ReadAll(outside / "file") == "keep") << "attacked " << attacked << ": the file outside was written";
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    // An attacker that swapped the unfinished output is found out: the run
    // fails and leaves the final name as it was, never reporting success.
    if (attacked && run.exit_code != 0) {
      EXPECT_EQ(run.exit_code, 4) << run.err;
      EXPECT_NE(run.err.find("was replaced by something else"), std::string::npos) << run.err;
      EXPECT_EQ(fs::read_symlink(out), outside / "file");
      continue;
    }
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The output has no name until it is complete, so the attacker's first
    // chance may come only after the run has put it in place; its link
    // there is then moved in by the attacker, never followed.
    if (attacked && fs::is_symlink(out)) {
      EXPECT_EQ(fs::read_symlink(out), outside / "file");
      continue;
    }
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(out))) << "attacked " << attacked;
    // 0.6 s of A, then B's whole second.
    EXPECT_EQ(Probe(out.string()).at("nb_read_frames"), "40") << "attacked " << attacked;
    const std::string mp4 = ReadAll(out);
    EXPECT_LT(mp4.find("moov"), mp4.find("mdat")) << "attacked " << attacked;
  }
}

}  // namespace
}  // namespace orvanta::testing

namespace orvanta::testing {
namespace {

// The loudness of a stretch of stereo sound, seconds from..to.
double RootMeanSquare(const cli::video::Sound& sound, double from, double to) {
  const auto first = static_cast<std::size_t>(from * cli::video::kSoundRate) * cli::video::kSoundChannels;
  const auto last =
      std::min(sound.size(), static_cast<std::size_t>(to * cli::video::kSoundRate) * cli::video::kSoundChannels);
  double sum = 0;
  for (std::size_t i = first; i < last; ++i) sum += sound[i] * sound[i];
  return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0;
}

// A clip with a tone into one without sound, and the other way round: the
// tone, then the crossfade's falling (or rising) half, then silence (or the
// tone). AAC in MP4, Opus in WebM; --no-audio leaves the sound out.
TEST_F(VideoTest, SoundIsCrossfadedOverTheTransitionAndSilenceStandsInForAClipWithout) {
  const std::string tone = MakeClip("tone.mp4",
                                    "-f lavfi -i testsrc2=s=160x90:r=25:d=2 -f lavfi -i sine=f=440:d=2 "
                                    "-pix_fmt yuv420p -c:v libx264 -c:a aac -shortest");
  const std::string silent = MakePatternClip("silent.mp4", "testsrc", "160x90", "25", "2");
  // ffmpeg's sine source has an amplitude of 1/8.
  const double loud = 0.125 / std::sqrt(2.0);
  const struct {
    const char* out;
    const char* codec;
    bool tone_first;
  } cases[] = {{"out.mp4", "aac", true}, {"out.webm", "opus", true}, {"out.mkv", "aac", false}};
  for (const auto& test : cases) {
    const std::string out = (folder_ / test.out).string();
    const std::string from = test.tone_first ? tone : silent, to = test.tone_first ? silent : tone;
    const RunResult run = Run("render --effect fade --from " + from + " --to " + to + " --out " + out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto facts = Probe(out, "a:0");
    EXPECT_EQ(facts.at("codec_name"), test.codec);
    EXPECT_EQ(facts.at("sample_rate"), "48000");
    EXPECT_NEAR(Seconds(facts), 3.0, 0.03);
    const std::optional<cli::video::Sound> sound = DecodeSound(out);
    ASSERT_TRUE(sound.has_value());
    EXPECT_NEAR(RootMeanSquare(*sound, 0.2, 0.8), test.tone_first ? loud : 0, 0.01) << test.out;
    // Half-way through an equal-power crossfade each gain is cos(pi / 4).
    EXPECT_NEAR(RootMeanSquare(*sound, 1.45, 1.55), loud * std::cos(M_PI / 4), 0.01) << test.out;
    EXPECT_NEAR(RootMeanSquare(*sound, 2.2, 2.8), test.tone_first ? 0 : loud, 0.01) << test.out;
  }
  const std::string out = (folder_ / "quiet.mp4").string();
  ASSERT_EQ(Run("render --effect fade --from " + tone + " --to " + tone + " --no-audio --out " + out).exit_code, 0);
  EXPECT_FALSE(DecodeSound(out).has_value());
}

// Unrelated noise on both sides: under the default equal-power crossfade
// the loudness through the transition stays within 0.5 dB of the clips'
// own, measured from the output file; linear gains dip about 3 dB in the
// middle.
TEST_F(VideoTest, AnEqualPowerCrossfadeKeepsUnrelatedSoundsAsLoud) {
  const auto noise_clip = [&](const char* name, int seed) {
    return MakeClip(name, "-f lavfi -i testsrc2=s=160x90:r=25:d=2 -f lavfi -i anoisesrc=d=2:a=0.25:seed=" +
                              std::to_string(seed) + " -pix_fmt yuv420p -c:v libx264 -c:a aac -b:a 256k -shortest");
  };
  const std::string a = noise_clip("a.mp4", 1), b = noise_clip("b.mp4", 2);
  const auto decibels = [](double rms) { return 20 * std::log10(rms); };
  for (const char* curve : {"equal-power", "linear"}) {
    SCOPED_TRACE(curve);
    const std::string out = (folder_ / (std::string(curve) + ".mp4")).string();
    const RunResult run =
        Run("render --effect fade --from " + a + " --to " + b + " --audio-curve " + curve + " --out " + out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::optional<cli::video::Sound> sound = DecodeSound(out);
    ASSERT_TRUE(sound.has_value());
    // The transition is the second from 1 s to 2 s of the 3.
    const double own = decibels((RootMeanSquare(*sound, 0.2, 0.9) + RootMeanSquare(*sound, 2.1, 2.8)) / 2);
    double quietest = 0;
    for (double at = 1; at < 2; at += 0.1) {
      const double through = decibels(RootMeanSquare(*sound, at, at + 0.1)) - own;
      if (std::string(curve) == "equal-power") {
        EXPECT_NEAR(through, 0, 0.5) << "at " << at << " s";
      }
      quietest = std::min(quietest, through);
    }
    if (std::string(curve) == "linear") {
      EXPECT_LT(quietest, -2.5);
    }
  }
}

}  // namespace
}  // namespace orvanta::testing
