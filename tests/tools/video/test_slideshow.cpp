// SPDX-License-Identifier: MIT
// The slideshow command: its length, its held frames, letterboxing and the
// soundtrack, read back from the written video.
#include <cmath>

#include "orvanta/frame.hpp"
#include "tests/support/camera_pictures.h"
#include "tests/tools/video/video_fixture.h"
#include "tools/fit.h"
#include "tools/video/bitmap_image.h"
#include "tools/video/sound.h"

namespace orvanta::testing {
namespace {

// Four pictures of different shapes, held 1 s with transitions of 0.5 s at
// 25 fps: 5.5 s, each held frame the fitted picture itself, and the
// transitions between the frames on demand of the fitted pictures.
TEST_F(VideoTest, SlideshowHoldsEachFittedPictureAndDrawsTheListedTransitions) {
  const std::pair<int32_t, int32_t> shapes[] = {{64, 36}, {48, 48}, {100, 40}, {36, 64}};
  std::vector<Bitmap> pictures;
  std::string names;
  for (std::size_t i = 0; i < std::size(shapes); ++i) {
    pictures.push_back(PatternBitmap(shapes[i].first, shapes[i].second, PixelFormat::Bits24, static_cast<uint32_t>(i)));
    names += " " + WritePicture("p" + std::to_string(i) + ".png", pictures.back());
  }
  const std::string out = (folder_ / "show.mkv").string();
  const RunResult run = Run("slideshow --out " + out +
                            " --size 160x90 --hold 1 --duration 0.5 --fps 25 --effects fade,84-85 --crf 0" + names);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto facts = Probe(out);
  EXPECT_NEAR(Seconds(facts), 5.5, 0.04);
  const int frame_count = std::stoi(facts.at("nb_read_frames"));
  EXPECT_TRUE(frame_count == 137 || frame_count == 138) << frame_count;
  const std::vector<Bitmap> frames = DecodeAll(out);
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(frame_count));
  // Picture k is held from k * 1.5 s for 1 s: the frames from the first at
  // or after its start to the last before its end.
  const std::pair<int, int> held[] = {{0, 24}, {38, 62}, {75, 99}, {113, frame_count - 1}};
  for (std::size_t k = 0; k < std::size(held); ++k) {
    const Bitmap fitted = cli::FitToCover(pictures[k], 160, 90);
    for (int frame = held[k].first; frame <= held[k].second; ++frame) {
      ASSERT_TRUE(BitmapsEqual(fitted, frames[frame])) << "picture " << k << ", frame " << frame;
    }
  }
  // Between them the listed effects in turn, frame for frame the library's
  // frames on demand: 13 frames from 1 s, 12 from 2.5 s, 13 from 4 s.
  const struct { int first, count, effect; } transitions[] = {{25, 13, 119}, {63, 12, 84}, {100, 13, 85}};
  for (std::size_t k = 0; k < std::size(transitions); ++k) {
    const Bitmap from = cli::FitToCover(pictures[k], 160, 90), to = cli::FitToCover(pictures[k + 1], 160, 90);
    api::Options options;
    options.effect = transitions[k].effect;
    options.frames = transitions[k].count + 1;
    for (int index = 0; index < transitions[k].count; ++index) {
      Bitmap expected(160, 90, PixelFormat::Bits24);
      ASSERT_TRUE(api::DrawAt(cli::video::ImageOf(from), cli::video::ImageOf(to), options,
                              static_cast<double>(index) / transitions[k].count, cli::video::ImageOf(expected)));
      EXPECT_TRUE(BitmapsEqual(expected, frames[transitions[k].first + index])) << "transition " << k << ", " << index;
    }
  }
}

// A phone's portrait photo, stored sideways with its EXIF orientation 6, is
// shown upright: its stored left column along the top.
TEST_F(VideoTest, SlideshowShowsAPhonePhotoUpright) {
  using namespace camera;
  const std::string photo = (folder_ / "portrait.jpg").string();
  bad_pictures::WriteBytes(photo, JpegWithOrientation(6));
  const std::string out = (folder_ / "show.mkv").string();
  const RunResult run = Run("slideshow --out " + out + " --size 16x32 --hold 0.2 --fps 25 --crf 0 " + photo);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<Bitmap> frames = DecodeAll(out);
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(ShowsColour(frames[0], 4, 8, kBlue));
  EXPECT_TRUE(ShowsColour(frames[0], 12, 8, kRed));
  EXPECT_TRUE(ShowsColour(frames[0], 4, 24, kWhite));
  EXPECT_TRUE(ShowsColour(frames[0], 12, 24, kGreen));
}

// Without --size the show is 1920 x 1080, however its first picture is
// shaped (a panorama made a video of the panorama's size).
TEST_F(VideoTest, SlideshowWithoutASizeIsFullHd) {
  const std::string panorama = WritePicture("panorama.png", PatternBitmap(240, 60, PixelFormat::Bits24, 4));
  const std::string out = (folder_ / "show.mp4").string();
  const RunResult run = Run("slideshow --out " + out + " --hold 0.1 --fps 10 " + panorama);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto facts = Probe(out);
  EXPECT_EQ(facts.at("width") + "x" + facts.at("height"), "1920x1080");
}

// --fit contain shows the whole picture on the --clear colour.
TEST_F(VideoTest, SlideshowContainLetterboxesOnTheClearColour) {
  const std::string picture = WritePicture("square.png", PatternBitmap(48, 48, PixelFormat::Bits24, 3));
  const std::string out = (folder_ / "show.mkv").string();
  const RunResult run = Run("slideshow --out " + out +
                            " --size 160x90 --hold 0.2 --fps 25 --fit contain --clear ff0000 --crf 0 " + picture);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<Bitmap> frames = DecodeAll(out);
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0].PixelAt(0, 0), frames[0].PixelAt(159, 89));
  EXPECT_EQ(frames[0].PixelAt(10, 45) & 0xFFFFFF, 0xFF0000u);  // red, as PixelAt reads it
  EXPECT_NE(frames[0].PixelAt(80, 45) & 0xFFFFFF, 0xFF0000u);
}

// A soundtrack longer than the show is cut with a one-second fade-out; a
// shorter one starts again, its end crossfaded into its start over a
// transition's time, as loud through the join as elsewhere.
TEST_F(VideoTest, SlideshowSoundtrackFadesOutAtTheEndOrStartsAgain) {
  const std::string a = WritePicture("a.png", PatternBitmap(32, 18, PixelFormat::Bits24, 1));
  const std::string b = WritePicture("b.png", PatternBitmap(32, 18, PixelFormat::Bits24, 2));
  const auto show = [&](const std::string& track) {
    const std::string out = (folder_ / "show.mp4").string();
    const RunResult run = Run("slideshow --out " + out + " --size 32x18 --hold 1 --duration 0.5 --fps 25 --audio " +
                              track + " " + a + " " + b);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return DecodeSound(out).value_or(cli::video::Sound{});
  };
  const auto loudness = [](const cli::video::Sound& sound, double from, double to) {
    const auto first = static_cast<std::size_t>(from * cli::video::kSoundRate) * cli::video::kSoundChannels;
    const auto last = static_cast<std::size_t>(to * cli::video::kSoundRate) * cli::video::kSoundChannels;
    double sum = 0;
    for (std::size_t i = first; i < std::min(last, sound.size()); ++i) sum += sound[i] * sound[i];
    return std::sqrt(sum / static_cast<double>(last - first));
  };
  const double loud = 0.125 / std::sqrt(2.0);  // ffmpeg's sine source
  const cli::video::Sound cut = show(MakeClip("long.m4a", "-f lavfi -i sine=f=440:d=10 -c:a aac"));
  EXPECT_NEAR(loudness(cut, 0.2, 0.8), loud, 0.01);
  EXPECT_NEAR(loudness(cut, 1.2, 1.4), loud, 0.01);
  EXPECT_NEAR(loudness(cut, 1.95, 2.05), loud / 2, 0.01);  // half-way through the fade-out
  EXPECT_LT(loudness(cut, 2.45, 2.5), 0.01);
  // 1.5 s of noise in a show of 2.5: played again from 1 s on.
  const cli::video::Sound again = show(MakeClip("short.m4a", "-f lavfi -i anoisesrc=d=1.5:a=0.25 -c:a aac -b:a 256k"));
  const double own = loudness(again, 0.1, 0.9);
  for (double at = 0.9; at < 1.5; at += 0.1) {
    EXPECT_NEAR(20 * std::log10(loudness(again, at, at + 0.1) / own), 0, 0.5) << "at " << at << " s";
  }
  EXPECT_LT(loudness(again, 2.45, 2.5), 0.25 * own);
}

}  // namespace
}  // namespace orvanta::testing

namespace orvanta::testing {
namespace {

// Random effects come out the same for the same seed, from the given list.
TEST_F(VideoTest, SlideshowRandomEffectsRepeatWithTheSeed) {
  std::string names;
  for (uint32_t i = 0; i < 3; ++i) {
    names += " " + WritePicture("p" + std::to_string(i) + ".png", PatternBitmap(32, 18, PixelFormat::Bits24, i));
  }
  std::string shows[2];
  for (int run = 0; run < 2; ++run) {
    const std::string out = (folder_ / ("show" + std::to_string(run) + ".mkv")).string();
    const RunResult result = Run("slideshow --out " + out + " --size 32x18 --hold 0.2 --duration 0.2 --fps 25 " +
                                 "--crf 0 --effects random:84,85,fade --seed 7" + names);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    shows[run] = out;
  }
  const std::vector<Bitmap> first = DecodeAll(shows[0]), second = DecodeAll(shows[1]);
  ASSERT_EQ(first.size(), 25u);  // 3 x 0.2 s + 2 x 0.2 s
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(BitmapsEqual(first[i], second[i])) << i;
}

}  // namespace
}  // namespace orvanta::testing
