// SPDX-License-Identifier: MIT
#include "tools/video/video_flags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/frame_plan.h"
#include "tools/video/time_arguments.h"

namespace orvanta::cli::video {
namespace {

// Reads the flags the video commands share into settings, a rate and input access, and words the
// refusal of a transition's length. Where a check can fail, the failure returned holds the whole
// message, with the range that would be taken.
std::string Decimal(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

}  // namespace

// `out.out` must be set before the call, as the codec and so the range of --crf follow from that
// name. A flag that is absent leaves its field in `out` alone.
std::optional<Failure> ReadEncoding(const CommandLine& line, VideoSettings& out) {
  if (const std::optional<double> crf = line.Number("crf")) {
    char given[32];
    std::snprintf(given, sizeof given, "%g", *crf);
    if (WritesVp9(out.out) && *crf != std::floor(*crf)) {
      return Failure{kExitUsage, std::string("--crf ") + given + ": VP9 (.webm) takes a whole number from 0 to 63"};
    }
    // x264 would quietly take 51 for anything above.
    if (!WritesVp9(out.out) && *crf > 51) {
      return Failure{kExitUsage, std::string("--crf ") + given +
                                     " is outside 0 to 51, the range of H.264 (.mp4, .mkv, .mov); VP9 (.webm) takes "
                                     "0 to 63"};
    }
    out.crf = *crf;
  }
  if (const std::optional<std::string> preset = line.Text("preset")) out.preset = *preset;
  return std::nullopt;
}

std::optional<Failure> DurationOutOfRange(double duration, double frames, AVRational rate, double longest,
                                          const std::string& sides, const std::string& rate_of) {
  // The small slack keeps a duration equal to the longest one from being refused over
  // floating-point rounding. An infinite `longest` is never exceeded.
  const bool too_long = duration > longest + 1e-9;
  if (!too_long && frames >= kFewestPlannedFrames && frames <= kMostTransitionFrames) return std::nullopt;
  // Counted whole, however many: %g would print 2.5e+09.
  char given[48];
  std::snprintf(given, sizeof given, "%.0f", frames);
  std::string text = "--duration " + Decimal(duration, 3) + " ";
  char fps[48];
  std::snprintf(fps, sizeof fps, "%g", av_q2d(rate));
  text += too_long ? "is longer than " + sides
                   : std::string("gives ") + given + (frames == 1 ? " frame" : " frames") + " at " + fps + " fps" +
                         (rate_of.empty() ? "" : ", the frame rate of " + rate_of);
  const double shortest = kFewestPlannedFrames / av_q2d(rate);
  // The upper end is the tighter of two limits. At 25 fps, 9999 frames last 399.96 seconds; with a
  // longest side of 5 seconds the message offers 0.080 to 5.000.
  const double most = std::min(kMostTransitionFrames / av_q2d(rate), longest);
  return Failure{kExitUsage, text + "; give " + Decimal(shortest, 3) + " to " + Decimal(most, 3) +
                                 " seconds (a transition has 2 to " + std::to_string(kMostTransitionFrames) +
                                 " frames)" + (rate_of.empty() ? "" : " or another rate with --fps")};
}

std::optional<AVRational> ReadRate(const CommandLine& line) {
  // The flag's text was checked as it was read.
  if (const std::optional<std::string> rate = line.Text("fps")) return ParseRate(*rate);
  return std::nullopt;
}

std::optional<Failure> ReadAccess(const CommandLine& line, InputAccess& out) {
  return MakeInputAccess(line.Text("allow_protocols"), line.Number("network_timeout"), out);
}

}  // namespace orvanta::cli::video
