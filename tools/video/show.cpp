// SPDX-License-Identifier: MIT
#include "tools/video/show.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "orvanta/effects.hpp"
#include "tools/effect_selection.h"
#include "tools/video/video_flags.h"

namespace orvanta::cli::video {
namespace {

// Every effect, for random choice without a list.
std::vector<int32_t> AllEffects() {
  std::vector<int32_t> all;
  for (const api::EffectDescription& effect : api::ListEffects()) all.push_back(effect.number);
  return all;
}

// --effects: a list, "random" (every effect) or "random:LIST", turned into
// the effect of each transition.
void ReadEffects(const CommandLine& line, Show& show) {
  std::string list = *line.Text("effects");
  const bool random = list == "random" || list.rfind("random:", 0) == 0;
  if (random) list = list == "random" ? std::string() : list.substr(7);
  // The list was checked as the command line was read.
  const std::vector<int32_t> effects = random && list.empty() ? AllEffects() : *ParseEffectSelection(list);
  std::mt19937 chooser(show.effect.seed);
  for (std::size_t k = 0; k + 1 < show.pictures.size(); ++k) {
    show.transition_effects.push_back(
        random ? effects[std::uniform_int_distribution<std::size_t>(0, effects.size() - 1)(chooser)]
               : effects[k % effects.size()]);
  }
}

// The first frame at or after a point in time.
int32_t FrameAtOrAfter(double seconds, AVRational rate) {
  return static_cast<int32_t>(std::ceil(seconds * av_q2d(rate) - 1e-9));
}

int32_t PictureCount(const Show& show) { return static_cast<int32_t>(show.pictures.size()); }

// When picture k's hold ends, in seconds.
double HoldEnd(const Show& show, int32_t picture) { return picture * (show.hold + show.duration) + show.hold; }

}  // namespace

std::optional<Failure> ReadShow(const CommandLine& line, Show& show) {
  show.pictures = line.Operands();
  if (show.pictures.empty()) return Failure{kExitUsage, "give at least one picture"};
  if (std::count(show.pictures.begin(), show.pictures.end(), "-") > 1) {
    return Failure{kExitUsage, "standard input holds one picture: give - once"};
  }
  show.output.out = *line.Text("out");
  if (!IsVideoName(show.output.out)) {
    return Failure{kExitUsage, show.output.out + ": a slideshow is written as NAME.mp4, .mkv, .webm or .mov"};
  }
  line.ApplyTo(show.effect);
  ReadEffects(line, show);
  show.size = *line.Size("size");
  show.rate = *ReadRate(line);
  show.hold = *line.Number("hold");
  show.duration = *line.Number("duration");
  show.clear_rgb = static_cast<uint32_t>(*line.Integer("clear"));
  show.contain = line.Text("fit") == "contain";
  show.audio = line.Text("audio");
  show.audio_curve = GainCurveOf(line);
  show.output.rate = show.rate;
  if (auto failure = ReadEncoding(line, show.output)) return failure;
  return DurationOutOfRange(show.duration, show.duration * av_q2d(show.rate), show.rate,
                            std::numeric_limits<double>::infinity());
}

std::optional<Failure> ShowSoundtrack(const Show& show, std::optional<Sound>& out) {
  std::optional<Sound> track;
  if (auto failure = DecodeSound(*show.audio, track)) return failure;
  if (!track) return Failure{kExitInput, *show.audio + ": has no sound"};
  const int64_t sound_frames = av_rescale_q(FrameCount(show), av_inv_q(show.rate), AVRational{1, kSoundRate});
  const auto join = static_cast<int64_t>(std::llround(show.duration * kSoundRate));
  out = FitSoundtrack(*track, sound_frames, std::min<int64_t>(kSoundRate, sound_frames), join, show.audio_curve);
  return std::nullopt;
}

int32_t FrameCount(const Show& show) {
  const int32_t count = PictureCount(show);
  const double seconds = count * show.hold + (count - 1) * show.duration;
  return static_cast<int32_t>(std::llround(seconds * av_q2d(show.rate)));
}

int32_t HoldStart(const Show& show, int32_t picture) {
  if (picture == 0) return 0;
  return FrameAtOrAfter(HoldEnd(show, picture - 1) + show.duration, show.rate);
}

int32_t TransitionStart(const Show& show, int32_t picture) {
  if (picture + 1 >= PictureCount(show)) return FrameCount(show);
  return FrameAtOrAfter(HoldEnd(show, picture), show.rate);
}

ShowSpan WholeShow(const Show& show) { return {0, PictureCount(show), 0, FrameCount(show)}; }

ShowSpan Segment(const Show& show, int32_t index, int32_t count) {
  const int64_t pictures = PictureCount(show);
  const auto first = static_cast<int32_t>(pictures * index / count);
  const auto end = static_cast<int32_t>(pictures * (index + 1) / count);
  return {first, end, HoldStart(show, first), end == pictures ? FrameCount(show) : HoldStart(show, end)};
}

}  // namespace orvanta::cli::video
