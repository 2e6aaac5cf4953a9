// SPDX-License-Identifier: MIT
// A slideshow rendered as segments (--segment I/N) and put together again
// (--join): the joined video against the whole show, and the segments a
// join refuses.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "tests/tools/video/video_fixture.h"

namespace orvanta::testing {
namespace {

// Renders one small show of five pictures both in pieces and whole, then compares what the joined
// file holds with what the show should hold. SetUp writes the pictures and an empty segments
// folder; RenderSegment fills that folder and Join reads it, both passing the arguments Show
// builds, so that pieces and join describe the same show. Packets reads the joined file's frame
// times and key frames back through ffprobe. The tests cover a good join, spoilt sets of segments,
// and selections refused on the command line.
class SegmentTest : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    for (uint32_t i = 0; i < 5; ++i) {
      pictures_ += " " + WritePicture("p" + std::to_string(i) + ".png", PatternBitmap(64, 36, PixelFormat::Bits24, i));
    }
    fs::create_directory(folder_ / "segments");
  }

  // Five pictures held 0.2 s with transitions of 0.12 s at 25 fps: 37 frames,
  // pictures starting at frames 0, 8, 16, 24 and 32.
  std::string Show(const std::string& flags) const {
    // The fixed seed makes the random effects repeat, so separate runs agree on each transition.
    // The pictures come last and bring their own leading space, so flags may be empty.
    return " --size 64x36 --hold 0.2 --duration 0.12 --effects random --seed 2 " + flags + pictures_;
  }

  // The index counts from 1 and is also the file's name, which is how a join finds its segments:
  // 1.mkv, 2.mkv and so on.
  RunResult RenderSegment(int index, int count, const std::string& extension, const std::string& flags) {
    const std::string out = (folder_ / "segments" / (std::to_string(index) + extension)).string();
    return Run("slideshow --out " + out + " --segment " + std::to_string(index) + "/" + std::to_string(count) +
               Show(flags));
  }

  RunResult Join(const std::string& out, const std::string& flags) {
    return Run("slideshow --out " + (folder_ / out).string() + " --join " + (folder_ / "segments").string() +
               Show(flags));
  }

  // The video packets' frame numbers at 25 fps, in order of showing, and
  // those of the key frames.
  std::pair<std::vector<int>, std::vector<int>> Packets(const std::string& name) {
    const fs::path listing = folder_ / "packets.txt";
    const std::string command = "ffprobe -v error -select_streams v -show_entries packet=pts_time,flags -of csv=p=0 '" +
                                (folder_ / name).string() + "' >" + listing.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::pair<int, bool>> packets;
    std::istringstream lines(ReadAll(listing));
    fs::remove(listing);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t comma = line.find(',');
      // Rounding absorbs times that are not exact multiples of 0.04 s: 0.32 s gives frame 8.
      packets.emplace_back(static_cast<int>(std::lround(std::stod(line.substr(0, comma)) * 25)),
                           line.find('K', comma) != std::string::npos);
    }
    // Packets are listed in stored order, which differs from showing order once frames are
    // reordered. Sorting also puts the earliest one in front, for the subtraction below.
    std::sort(packets.begin(), packets.end());
    std::pair<std::vector<int>, std::vector<int>> frames;
    for (const auto& [frame, key] : packets) {
      // Counted from the first packet, so a file whose times start above zero still begins at
      // frame 0.
      frames.first.push_back(frame - packets.front().first);
      if (key) frames.second.push_back(frame - packets.front().first);
    }
    return frames;
  }

  std::string pictures_;
};

// H.264 in MP4 reorders its frames, and the soundtrack is laid over the
// joined pictures once: the join shows every frame once, in order, from a
// key frame at each segment's start, as long as the whole show.
TEST_F(SegmentTest, SegmentsJoinIntoTheWholeShowFromAKeyFrameEach) {
  const std::string track = MakeClip("track.m4a", "-f lavfi -i sine=f=440:d=3 -c:a aac");
  const std::string flags = "--audio " + track;
  ASSERT_EQ(Run("slideshow --out " + (folder_ / "whole.mp4").string() + Show(flags)).exit_code, 0);
  for (int index = 1; index <= 3; ++index) {
    const RunResult segment = RenderSegment(index, 3, ".mp4", flags);
    ASSERT_EQ(segment.exit_code, 0) << segment.err;
  }
  // Pictures 1, 2 and 3, 4 make the second and third segments.
  EXPECT_EQ(Probe((folder_ / "segments" / "2.mp4").string()).at("nb_read_frames"), "16");
  // Though --audio was given, a segment has no sound stream: the join adds the sound.
  EXPECT_EQ(Probe((folder_ / "segments" / "1.mp4").string(), "a").count("sample_rate"), 0u);
  const RunResult join = Join("show.mp4", flags);
  ASSERT_EQ(join.exit_code, 0) << join.err;

  const auto [frames, keys] = Packets("show.mp4");
  std::vector<int> every(37);
  std::iota(every.begin(), every.end(), 0);
  EXPECT_EQ(frames, every);
  // Segment 1 holds picture 0 (8 frames), segment 2 pictures 1 and 2 (16) and segment 3 pictures 3
  // and 4 (8 + 5 = 13), so they start at 0, 8 and 24. Other key frames are allowed.
  for (const int start : {0, 8, 24}) EXPECT_NE(std::find(keys.begin(), keys.end(), start), keys.end()) << start;
  const auto joined = Probe((folder_ / "show.mp4").string()), whole = Probe((folder_ / "whole.mp4").string());
  EXPECT_EQ(joined.at("nb_read_frames"), "37");
  EXPECT_EQ(joined.at("duration"), whole.at("duration"));
  EXPECT_EQ(Probe((folder_ / "show.mp4").string(), "a").at("nb_read_frames"),
            Probe((folder_ / "whole.mp4").string(), "a").at("nb_read_frames"));
}

// A join that would not give the show is refused, and writes nothing.
TEST_F(SegmentTest, JoinRefusesSegmentsThatDoNotMakeTheShow) {
  const fs::path segments = folder_ / "segments";
  const struct {
    const char* name;
    // Run on a complete set of three segments. An ASSERT failing inside it leaves only the lambda,
    // not the test.
    std::function<void()> spoil;
    const char* message;
  } cases[] = {
      {"the last segment missing", [&] { fs::remove(segments / "3.mkv"); },
       "1.mkv: segment 1 of 2: has 8 frames where the show has 16 for it"},
      {"a segment encoded otherwise", [&] { ASSERT_EQ(RenderSegment(2, 3, ".mkv", "--crf 20").exit_code, 0); },
       "2.mkv: is not encoded as segment 1 is"},
      {"more segments than pictures",
       [&] {
         for (int index = 4; index <= 6; ++index)
           fs::copy(segments / "1.mkv", segments / (std::to_string(index) + ".mkv"));
       },
       "segments: holds 6 segments for a show of 5 pictures"},
  };
  // With 3.mkv gone the join counts two segments, so the first should cover pictures 0 and 1, 16
  // frames, but has 8. The segment at another --crf keeps its right length, so only its encoding
  // gives it away.
  for (const auto& test : cases) {
    for (int index = 1; index <= 3; ++index) ASSERT_EQ(RenderSegment(index, 3, ".mkv", "--crf 0").exit_code, 0);
    test.spoil();
    const RunResult join = Join("show.mkv", "--crf 0");
    EXPECT_EQ(join.exit_code, 3) << test.name;
    EXPECT_NE(join.err.find(test.message), std::string::npos) << test.name << ": " << join.err;
    EXPECT_FALSE(fs::exists(folder_ / "show.mkv")) << test.name;
    // Emptied so that no copied or spoilt segment reaches another case.
    fs::remove_all(segments);
    fs::create_directory(segments);
  }
}

// Bad selections exit with 2, as errors of the command line, while an empty segments folder is
// found only on reading it and exits with 3. 1/6 fails because five pictures allow at most five
// segments.
TEST_F(SegmentTest, SegmentSelectionIsCheckedAsTheCommandLineIsRead) {
  const std::string out = " --out " + (folder_ / "x.mkv").string();
  const struct {
    const char* flags;
    const char* message;
  } cases[] = {
      {"--segment 0/3", "--segment takes I/N: segment I of N, 1 <= I <= N <= 5 (the pictures), not 0/3"},
      {"--segment 4/3", "not 4/3"},
      {"--segment 1/6", "not 1/6"},
      {"--segment 3", "not 3"},
      {"--segment 1/3 --join .", "--segment renders a segment and --join joins them: give one of the two"},
  };
  for (const auto& test : cases) {
    const RunResult run = Run("slideshow" + out + " " + test.flags + Show(""));
    EXPECT_EQ(run.exit_code, 2) << test.flags;
    EXPECT_NE(run.err.find(test.message), std::string::npos) << test.flags << ": " << run.err;
  }
  const RunResult empty = Join("x.mkv", "");
  EXPECT_EQ(empty.exit_code, 3);
  EXPECT_NE(empty.err.find("segments: holds no 1.mkv"), std::string::npos) << empty.err;
  // Neither the refused runs nor the failed join left an x.mkv behind.
  ExpectFolderHolds({"p0.png", "p1.png", "p2.png", "p3.png", "p4.png", "segments"});
}

}  // namespace
}  // namespace orvanta::testing
