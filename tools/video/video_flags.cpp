#include "tools/video/video_flags.h"

#include "tools/video/time_arguments.h"

namespace orvanta::cli::video {

void ReadEncoding(const CommandLine& line, VideoSettings& out) {
  if (const std::optional<double> crf = line.Number("crf")) out.crf = *crf;
  if (const std::optional<std::string> preset = line.Text("preset")) out.preset = *preset;
}

std::optional<AVRational> ReadRate(const CommandLine& line) {
  // The flag's text was checked as it was read.
  if (const std::optional<std::string> rate = line.Text("fps")) return ParseRate(*rate);
  return std::nullopt;
}

}  // namespace orvanta::cli::video
