// SPDX-License-Identifier: MIT
// Clips of more than 8 bits, and HDR ones: written at their depth with the
// first clip's colour tags and HDR metadata, the lossless MKV picture by
// picture against the decoded inputs and the library's 16-bit frames on
// demand; and sides of different colours refused.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvanta/effects.hpp"
#include "orvanta/frame.hpp"
#include "tests/tools/video/video_fixture.h"
#include "tools/video/bitmap_image.h"

namespace orvanta::testing {
namespace {

using cli::video::ImageOf;

// HDR10 as a grading suite writes it: BT.2020 primaries, the PQ transfer,
// 10 bits, and the mastering display and content light level in x265's
// metadata.
constexpr char kHdr10[] =
    " -pix_fmt yuv420p10le -c:v libx265 -crf 12 -color_primaries bt2020 -color_trc smpte2084 -colorspace bt2020nc"
    " -x265-params 'log-level=error:master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)"
    "L(10000000,1):max-cll=1000,400'";

// Every picture of the clip at 16 bits a channel, as the renderer takes
// deep clips.
std::vector<Bitmap> DecodeDeep(const std::string& path) {
  std::optional<cli::video::ClipDecoder> clip;
  EXPECT_FALSE(cli::video::ClipDecoder::Open(path, {}, clip).has_value()) << path;
  std::vector<Bitmap> pictures;
  for (std::optional<cli::video::DecodedPicture> picture; clip;) {
    EXPECT_FALSE(clip->Next(picture).has_value()) << path;
    if (!picture) break;
    pictures.push_back(clip->ToBitmap(*picture->frame, ChannelDepth::Bits16));
  }
  return pictures;
}

// The value of "key=number" or "key=numerator/denominator" in ffprobe's
// text, the first one.
std::optional<double> Fact(const std::string& text, const std::string& key) {
  const std::size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return std::nullopt;
  const std::string value = text.substr(at + key.size() + 2, text.find('\n', at + 1) - at - key.size() - 2);
  const std::size_t slash = value.find('/');
  if (slash == std::string::npos) return std::stod(value);
  return std::stod(value.substr(0, slash)) / std::stod(value.substr(slash + 1));
}

class DeepVideoTest : public VideoTest {
 protected:
  std::string MakeHdrClip(const std::string& name, const std::string& source) {
    return MakeClip(name, "-f lavfi -i " + source + "=s=160x90:r=25:d=1" + kHdr10);
  }

  // ffprobe's description of the stream's and the first frame's side data.
  std::string SideData(const std::string& path) {
    const fs::path facts = folder_ / "side-data.txt";
    const std::string command =
        "ffprobe -v error -select_streams v:0 -read_intervals %+#1 -show_streams -show_frames '" + path + "' >" +
        facts.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadAll(facts);
  }
};

TEST_F(DeepVideoTest, TenBitPqClipsStayTenBitPqWithTheirHdrMetadata) {
  const std::string a = MakeHdrClip("a.mkv", "testsrc2");
  const std::string b = MakeHdrClip("b.mkv", "testsrc");
  for (const auto& [name, codec] : {std::pair{"out.webm", "vp9"}, std::pair{"out.mp4", "hevc"}}) {
    const std::string out = (folder_ / name).string();
    const RunResult run = Run("render --effect fade --from " + a + " --to " + b + " --out " + out + " --duration 0.4");
    ASSERT_EQ(run.exit_code, 0) << name << ": " << run.err;
    EXPECT_EQ(run.err, "") << name;
    const auto facts = Probe(out);
    EXPECT_EQ(facts.at("codec_name"), codec);
    EXPECT_EQ(facts.at("pix_fmt"), "yuv420p10le") << name;
    EXPECT_EQ(facts.at("color_primaries"), "bt2020") << name;
    EXPECT_EQ(facts.at("color_transfer"), "smpte2084") << name;
    EXPECT_EQ(facts.at("color_space"), "bt2020nc") << name;
    // Matroska keeps the chromaticities as decimals, so the fractions come
    // back reduced: A's values, by value.
    const std::string side_data = SideData(out);
    const std::pair<const char*, double> facts_of_a[] = {
        {"red_x", 0.68},         {"green_y", 0.69},         {"blue_x", 0.15},      {"white_point_y", 0.329},
        {"max_luminance", 1000}, {"min_luminance", 0.0001}, {"max_content", 1000}, {"max_average", 400}};
    for (const auto& [key, value] : facts_of_a) {
      const std::optional<double> found = Fact(side_data, key);
      ASSERT_TRUE(found) << name << " lacks " << key;
      EXPECT_NEAR(*found, value, value * 1e-6) << name << " " << key;
    }
  }
}

// Through FFV1 of 16-bit RGB: A's pictures up to the offset and B's after
// the transition bit for bit as the renderer decodes them, the transition's
// the library's frames on demand at 16 bits; the tags stay BT.2020 PQ.
TEST_F(DeepVideoTest, LosslessFramesAreTheDecodedClipsAndTheSixteenBitFramesOnDemand) {
  const std::string a = MakeHdrClip("a.mkv", "testsrc2");
  const std::string b = MakeHdrClip("b.mkv", "testsrc");
  const std::string out = (folder_ / "out.mkv").string();
  const RunResult run =
      Run("render --effect fade --from " + a + " --to " + b + " --out " + out + " --crf 0 --offset 0.4 --duration 0.4");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto facts = Probe(out);
  EXPECT_EQ(facts.at("codec_name"), "ffv1");
  EXPECT_EQ(facts.at("pix_fmt"), "gbrp16le");
  EXPECT_EQ(facts.at("color_primaries"), "bt2020");
  EXPECT_EQ(facts.at("color_transfer"), "smpte2084");

  const std::vector<Bitmap> from = DecodeDeep(a), to = DecodeDeep(b), frames = DecodeDeep(out);
  ASSERT_EQ(from.size(), 25u);
  ASSERT_EQ(frames.size(), 35u);  // 0.4 s of A, then B's whole second
  // The transition's frame k of 10 is the library's at position k / 10.
  api::Options options;
  options.effect = *api::FindEffect("fade");
  options.frames = 11;
  for (int32_t i = 0; i < 35; ++i) {
    Bitmap expected = i < 10 ? from[i] : to[i - 10];
    if (i >= 10 && i < 20) {
      expected = Bitmap(160, 90, PixelFormat::Bits48);
      ASSERT_TRUE(api::DrawAt(ImageOf(from[i]), ImageOf(to[i - 10]), options, (i - 10) / 10.0, ImageOf(expected)));
    }
    EXPECT_TRUE(BitmapsEqual(expected, frames[i])) << "frame " << i;
  }
}

// An SDR clip and an HDR one mean different colours: the renderer refuses
// to join them in one line that names both, and writes nothing.
TEST_F(DeepVideoTest, AnSdrClipJoinedToAnHdrClipIsRefused) {
  const std::string sdr = MakePatternClip("sdr.mp4", "testsrc2", "160x90", "25", "1");
  const std::string hdr = MakeHdrClip("hdr.mkv", "testsrc");
  const RunResult run =
      Run("render --effect 5 --from " + sdr + " --to " + hdr + " --out " + (folder_ / "out.mp4").string());
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err, "orvanta-cli render: " + hdr + ": its colours are BT.2020 PQ but " + sdr +
                         "'s are BT.709; join clips of one colour space (convert one of them first)\n");
  ExpectFolderHolds({"sdr.mp4", "hdr.mkv"});
}

}  // namespace
}  // namespace orvanta::testing
