// SPDX-License-Identifier: MIT
#pragma once

// Clips made with the ffmpeg program, the renderer run on them, and its
// output read back: stream facts through ffprobe, pictures through the
// renderer's own clip decoder, so that input and output pictures go through
// the same colour conversion and a lossless output compares bit for bit.
#include <sys/resource.h>
#include <sys/wait.h>

#include <map>
#include <vector>

#include "tests/tools/renderer_fixture.h"
#include "tools/video/clip_decoder.h"
#include "tools/video/sound.h"

namespace orvanta::testing {

class VideoTest : public RendererTest {
 protected:
  // Runs ffmpeg with the arguments, writing NAME in the test folder.
  std::string MakeClip(const std::string& name, const std::string& arguments) {
    const std::string path = (folder_ / name).string();
    const std::string command = "ffmpeg -nostdin -v error -y " + arguments + " '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }

  // A test source clip of the given size, rate, length and pattern.
  std::string MakePatternClip(const std::string& name, const std::string& source, const std::string& size,
                              const std::string& rate, const std::string& seconds) {
    return MakeClip(name, "-f lavfi -i " + source + "=s=" + size + ":r=" + rate + ":d=" + seconds +
                              " -pix_fmt yuv420p -c:v libx264 -crf 10");
  }

  // ffprobe's key=value facts about the first video stream and the file.
  std::map<std::string, std::string> Probe(const std::string& path, const std::string& stream = "v:0") {
    const fs::path facts = folder_ / "probe.txt";
    const std::string command = "ffprobe -v error -select_streams " + stream +
                                " -count_frames -show_entries "
                                "stream=codec_name,width,height,r_frame_rate,nb_read_frames,pix_fmt,color_space,"
                                "color_primaries,color_transfer,sample_rate,channels:format=duration "
                                "-of default=noprint_wrappers=1 '" +
                                path + "' >" + facts.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::map<std::string, std::string> values;
    std::istringstream lines(ReadAll(facts));
    fs::remove(facts);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
  }

  static double Seconds(const std::map<std::string, std::string>& facts) { return std::stod(facts.at("duration")); }

  // Runs the renderer as Run does and gives the most resident memory it
  // held, in bytes.
  RunResult RunMeasured(const std::string& arguments, int64_t& peak_bytes) {
    const fs::path out = folder_ / "stdout.txt", err = folder_ / "stderr.txt";
    const std::string command =
        std::string(ORVANTA_CLI_PATH) + " " + arguments + " >" + out.string() + " 2>" + err.string();
    const pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    EXPECT_EQ(wait4(child, &status, 0, &usage), child);
    peak_bytes = static_cast<int64_t>(usage.ru_maxrss) * 1024;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
  }

  // Every picture of the clip, decoded as the renderer decodes its inputs.
  static std::vector<Bitmap> DecodeAll(const std::string& path) {
    std::optional<cli::video::ClipDecoder> clip;
    EXPECT_FALSE(cli::video::ClipDecoder::Open(path, {}, clip).has_value()) << path;
    std::vector<Bitmap> pictures;
    if (!clip) return pictures;
    for (std::optional<cli::video::DecodedPicture> picture;;) {
      EXPECT_FALSE(clip->Next(picture).has_value()) << path;
      if (!picture) break;
      pictures.push_back(clip->ToBitmap(*picture->frame));
    }
    return pictures;
  }

  // The whole sound of the file's audio stream, as the renderer decodes
  // its inputs' sound; nothing when it has none.
  static std::optional<cli::video::Sound> DecodeSound(const std::string& path) {
    std::unique_ptr<cli::video::SoundDecoder> decoder;
    EXPECT_FALSE(cli::video::SoundDecoder::Open(path, {}, decoder).has_value()) << path;
    if (!decoder) return std::nullopt;
    cli::video::Sound sound;
    constexpr int64_t kPiece = 1024;
    while (!decoder->Ended()) {
      const std::size_t start = sound.size();
      sound.resize(start + kPiece * cli::video::kSoundChannels);
      EXPECT_FALSE(decoder->Read(kPiece, sound.data() + start).has_value()) << path;
    }
    // The last piece ends in up to 21 ms of silence past the sound's end.
    return sound;
  }
};

}  // namespace orvanta::testing
