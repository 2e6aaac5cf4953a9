// SPDX-License-Identifier: MIT
#include "tools/video/show.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>

#include "orvanta/effects.hpp"
#include "tools/effect_selection.h"
#include "tools/video/video_flags.h"

namespace orvanta::cli::video {
namespace {

// Every effect, for random choice without a list.
std::vector<int32_t> AllEffects() {
  std::vector<int32_t> all;
  // Random choice picks by position in this list, so its order, along with the seed, decides which
  // effects a show gets.
  for (const api::EffectDescription& effect : api::ListEffects()) all.push_back(effect.number);
  return all;
}

// --effects: a list, "random" (every effect) or "random:LIST", turned into
// the effect of each transition.
void ReadEffects(const CommandLine& line, Show& show) {
  std::string list = *line.Text("effects");
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  const bool random = list == "random" || list.rfind("random:", 0) == 0;
  // Both "random" and "random:" with nothing after it leave the list empty, which below selects
  // every effect.
  if (random) list = list == "random" ? std::string() : list.substr(7);
  // The list was checked as the command line was read.
  const std::vector<int32_t> effects = random && list.empty() ? AllEffects() : *ParseEffectSelection(list);
  // Every process draws for all the show's transitions from the same seed, even when it renders
  // one segment, so the segments agree on the effects.
  std::mt19937 chooser(show.effect.seed);
  // There is one transition fewer than pictures, so a single picture gets none. Without random the
  // list repeats: three effects over five transitions are used as 1, 2, 3, 1, 2.
  for (std::size_t k = 0; k + 1 < show.pictures.size(); ++k) {
    show.transition_effects.push_back(
        random ? effects[std::uniform_int_distribution<std::size_t>(0, effects.size() - 1)(chooser)]
               : effects[k % effects.size()]);
  }
}

// The first frame at or after a point in time.
int32_t FrameAtOrAfter(double seconds, AVRational rate) {
  // At 25 frames a second, 3 s is frame 75 and 3.01 s (75.25) is frame 76. The small subtraction
  // keeps a product that rounding left just above 75 from becoming 76.
  return static_cast<int32_t>(std::ceil(seconds * av_q2d(rate) - 1e-9));
}

int32_t PictureCount(const Show& show) { return static_cast<int32_t>(show.pictures.size()); }

// Every picture held, with a transition between each two.
double ShowSeconds(const Show& show) {
  const auto count = static_cast<double>(show.pictures.size());
  // Three pictures held 3 s with transitions of 1 s last 9 + 2 = 11 s, which is 275 frames at 25 a
  // second.
  return count * show.hold + (count - 1) * show.duration;
}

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
  // The pictures and the shared options are filled in before ReadEffects, which needs the picture
  // count and the seed.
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
  if (auto failure = ReadAccess(line, show.access)) return failure;
  if (auto failure = DurationOutOfRange(show.duration, show.duration * av_q2d(show.rate), show.rate,
                                        std::numeric_limits<double>::infinity())) {
    return failure;
  }
  // A show that makes no frame, or more than a video may have, is refused
  // before anything is read: one picture held 0 s would otherwise be a video
  // without pictures reported as done.
  const double frames = std::round(ShowSeconds(show) * av_q2d(show.rate));
  if (frames < 1) {
    char text[160];
    std::snprintf(text, sizeof text, "one picture held --hold %g s gives no frames at this rate", show.hold);
    return Failure{kExitUsage, text};
  }
  // Checked while still a double: past this point the narrowing to int32_t in FrameCount can't
  // overflow.
  if (frames > INT32_MAX) {
    return Failure{kExitUsage, "the show would have more than " + std::to_string(INT32_MAX) +
                                   " frames; give a shorter --hold or --duration"};
  }
  return std::nullopt;
}

std::optional<Failure> ShowSoundtrack(const Show& show, std::optional<FittedSoundtrack>& out, VideoSettings& settings) {
  // Opens the sound afresh from its start. It serves for the first reading here and is handed to
  // the soundtrack for starting again; it refers to show, which must outlive its use.
  const auto open = [&show](std::unique_ptr<SampleReader>& track) -> std::optional<Failure> {
    std::unique_ptr<SoundDecoder> decoder;
    if (auto failure = SoundDecoder::Open(*show.audio, show.access, decoder)) return failure;
    if (!decoder) return Failure{kExitInput, *show.audio + ": has no sound"};
    track = std::move(decoder);
    return std::nullopt;
  };
  std::unique_ptr<SampleReader> track;
  if (auto failure = open(track)) return failure;
  // The length comes from the rounded frame count, not from ShowSeconds, so that the sound ends
  // with the last frame: 275 frames at 25 a second give 11 * kSoundRate samples.
  const int64_t sound_frames = av_rescale_q(FrameCount(show), av_inv_q(show.rate), AVRational{1, kSoundRate});
  const auto join = static_cast<int64_t>(std::llround(show.duration * kSoundRate));
  // The fade-out takes one second of samples, or the whole sound when the show is shorter than
  // that.
  out.emplace(std::move(track), open, sound_frames, std::min<int64_t>(kSoundRate, sound_frames), join,
              show.audio_curve);
  // A pointer into the caller's optional, which must stay alive and in place for as long as
  // settings is used.
  settings.sound = &*out;
  settings.sound_frames = sound_frames;
  return std::nullopt;
}

int32_t FrameCount(const Show& show) {
  return static_cast<int32_t>(std::llround(ShowSeconds(show) * av_q2d(show.rate)));
}

int32_t HoldStart(const Show& show, int32_t picture) {
  if (picture == 0) return 0;
  // With a hold of 3 s, a duration of 1 s and 25 frames a second, picture 1 starts at 4 s, frame
  // 100, after a transition that began at frame 75.
  return FrameAtOrAfter(HoldEnd(show, picture - 1) + show.duration, show.rate);
}

int32_t TransitionStart(const Show& show, int32_t picture) {
  // The last picture ends at the rounded total, not at a ceiling: one picture held 3.01 s at 25
  // frames a second has 75 frames, where FrameAtOrAfter would say 76.
  if (picture + 1 >= PictureCount(show)) return FrameCount(show);
  return FrameAtOrAfter(HoldEnd(show, picture), show.rate);
}

ShowSpan WholeShow(const Show& show) { return {0, PictureCount(show), 0, FrameCount(show)}; }

ShowSpan Segment(const Show& show, int32_t index, int32_t count) {
  // 64 bits wide so that the products below can't overflow.
  const int64_t pictures = PictureCount(show);
  // Seven pictures in three segments split at 0, 2, 4 and 7. One segment's end is the same
  // expression as the next one's start, so no picture is lost or rendered twice.
  const auto first = static_cast<int32_t>(pictures * index / count);
  const auto end = static_cast<int32_t>(pictures * (index + 1) / count);
  // The last segment ends with the show; HoldStart one past the last picture would count a
  // transition that doesn't exist.
  return {first, end, HoldStart(show, first), end == pictures ? FrameCount(show) : HoldStart(show, end)};
}

}  // namespace orvanta::cli::video
