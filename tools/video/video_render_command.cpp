// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame_plan.h"
#include "orvanta/effects.hpp"
#include "orvanta/frame.hpp"
#include "tools/arguments.h"
#include "tools/progress_bar.h"
#include "tools/video/bitmap_image.h"
#include "tools/video/clip_source.h"
#include "tools/video/parallel_frames.h"
#include "tools/video/sound.h"
#include "tools/video/time_arguments.h"
#include "tools/video/video_flags.h"
#include "tools/video/video_output.h"
#include "tools/video/video_render.h"
#include "tools/wipe_picture.h"

namespace orvanta::cli {
namespace {

struct VideoRenderOptions {
  api::Options effect;
  std::string from, to;
  std::optional<double> offset;
  double duration = 1;
  std::optional<double> hold;  // a still's length; the duration's without it
  std::optional<AVRational> rate;
  std::optional<std::pair<int32_t, int32_t>> size;
  bool sound = true;
  video::GainCurve audio_curve = video::GainCurve::EqualPower;
  video::VideoSettings output;
  video::InputAccess access;
  std::unique_ptr<WipePicture> wipe;  // --effect luma:FILE
};

std::optional<Failure> ReadOptions(const CommandLine& line, VideoRenderOptions& options) {
  line.ApplyTo(options.effect);
  options.from = *line.Text("from");
  options.to = *line.Text("to");
  if (options.from == "-" && options.to == "-") {
    return Failure{kExitUsage, "standard input holds one picture: give - for --from or for --to"};
  }
  options.output.out = *line.Text("out");
  options.offset = line.Number("offset");
  options.duration = *line.Number("duration");
  options.hold = line.Number("hold");
  options.rate = video::ReadRate(line);
  options.size = line.Size("size");
  options.sound = !line.Switch("no_audio").value_or(false);
  options.audio_curve = video::GainCurveOf(line);
  if (auto failure = video::ReadAccess(line, options.access)) return failure;
  if (auto failure = ReadWipePicture(line, options.wipe, options.effect)) return failure;
  return video::ReadEncoding(line, options.output);
}

// Beyond any count this renderer can make, yet exact in a double.
constexpr int64_t kBeyondAnyCount = int64_t{1} << 53;

// Frames in `seconds` at `rate`, however far out of range: the caller
// checks them against what it can make.
int64_t FramesIn(double seconds, AVRational rate) {
  const double frames = std::round(seconds * av_q2d(rate));
  return frames < static_cast<double>(kBeyondAnyCount) ? static_cast<int64_t>(frames) : kBeyondAnyCount;
}

std::string RateText(AVRational rate) {
  return rate.den == 1 ? std::to_string(rate.num) : std::to_string(rate.num) + "/" + std::to_string(rate.den);
}

// Sample frames of sound in `frames` frames of video.
int64_t SoundFrames(int64_t frames, AVRational rate) {
  return av_rescale_q(frames, av_inv_q(rate), AVRational{1, video::kSoundRate});
}

// The output's rate: --fps, else the first clip's own, else 25, with the
// clip whose rate it is (null for none). Beyond 1,000 frames a second no
// player shows the frames: a clip that claims such a rate is refused,
// named, with --fps as the way out.
std::optional<Failure> ChooseRate(const VideoRenderOptions& options, const video::ClipSource& from,
                                  const video::ClipSource& to, AVRational& rate, const std::string*& clip) {
  clip = nullptr;
  rate = AVRational{25, 1};
  if (options.rate) {
    rate = *options.rate;
  } else if (from.Rate()) {
    rate = *from.Rate(), clip = &options.from;
  } else if (to.Rate()) {
    rate = *to.Rate(), clip = &options.to;
  }
  if (clip == nullptr || av_q2d(rate) <= video::kMostFramesPerSecond) return std::nullopt;
  return Failure{kExitInput, *clip + ": its frame rate of " + RateText(rate) + " per second is over " +
                                 std::to_string(video::kMostFramesPerSecond) + "; --fps gives the video another"};
}

std::optional<Failure> Render(VideoRenderOptions& options) {
  std::unique_ptr<video::ClipSource> from, to;
  const double still_seconds = options.hold.value_or(options.duration);
  if (auto failure = video::ClipSource::Open(options.from, still_seconds, options.access, from)) return failure;
  if (auto failure = video::ClipSource::Open(options.to, still_seconds, options.access, to)) return failure;

  AVRational rate{};
  const std::string* rate_of = nullptr;
  if (auto failure = ChooseRate(options, *from, *to, rate, rate_of)) return failure;
  const double offset = options.offset.value_or(std::max(0.0, from->Seconds() - options.duration));
  if (offset > from->Seconds()) {
    char text[160];
    std::snprintf(text, sizeof text, ": --offset %.3f is past the end of the clip (%.3f s)", offset, from->Seconds());
    return Failure{kExitInput, options.from + text};
  }
  // A clip shorter than the transition shows its last picture for the rest
  // of it; a transition longer than both sides would show only that.
  char lengths[200];
  std::snprintf(lengths, sizeof lengths, "both sides (%s: %.3f s, %s: %.3f s)", options.from.c_str(), from->Seconds(),
                options.to.c_str(), to->Seconds());
  const int64_t transition_frames = FramesIn(options.duration, rate);
  if (auto failure = video::DurationOutOfRange(options.duration, static_cast<double>(transition_frames), rate,
                                               std::max(from->Seconds(), to->Seconds()), lengths,
                                               rate_of != nullptr ? *rate_of : "")) {
    return failure;
  }
  const auto transition = static_cast<int32_t>(transition_frames);
  const int64_t before = FramesIn(offset, rate);
  const int64_t frames = before + std::max<int64_t>(FramesIn(to->Seconds(), rate), transition);
  if (frames > INT32_MAX) {
    return Failure{kExitInput, options.from + " and " + options.to + " make a video of " + std::to_string(frames) +
                                   " frames, more than the " + std::to_string(INT32_MAX) + " one may have"};
  }
  const auto total = static_cast<int32_t>(frames);

  video::VideoSettings& output = options.output;
  output.rate = rate;
  output.width = options.size ? options.size->first : from->Width();
  output.height = options.size ? options.size->second : from->Height();
  video::MakeSidesFit(output, "render");
  from->FitTo(output.width, output.height);
  to->FitTo(output.width, output.height);
  // The transition's frames are the positions k / transition of the time
  // mapping; B's first frame after it is position 1.
  options.effect.frames = transition + 1;
  // The clips' sound, crossfaded as the pictures are, decoded as the video
  // is written; nothing when neither has any.
  std::unique_ptr<video::SoundDecoder> outgoing, incoming;
  std::optional<video::Crossfade> sound;
  if (options.sound && from->HasSound()) {
    if (auto failure = video::SoundDecoder::Open(options.from, options.access, outgoing)) return failure;
  }
  if (options.sound && to->HasSound()) {
    if (auto failure = video::SoundDecoder::Open(options.to, options.access, incoming)) return failure;
  }
  if (outgoing || incoming) {
    sound.emplace(outgoing.get(), incoming.get(), SoundFrames(before, rate), SoundFrames(transition, rate),
                  options.audio_curve);
    output.sound = &*sound;
    output.sound_frames = SoundFrames(total, rate);
  }

  std::unique_ptr<video::VideoOutput> video;
  if (auto failure = video::VideoOutput::Open(output, video)) return failure;
  video::ParallelFrames drawing(options.effect, output.width, output.height);
  Bitmap drawn;
  const double period = 1 / av_q2d(rate);
  ProgressBar progress(total, "frames");
  for (int32_t i = 0; i < total; ++i) {
    const double seconds = i * period;
    const int64_t into_to = i - before;  // frames since B began
    // A quarter of a period to spare: a clip at the output's rate gives each
    // of its pictures once, whatever its timestamps' rounding.
    if (into_to < transition) {
      if (auto failure = from->Seek(seconds, period / 4)) return failure;
    }
    if (into_to >= 0) {
      if (auto failure = to->Seek(static_cast<double>(into_to) * period, period / 4)) return failure;
    }
    std::optional<Failure> failure;
    if (into_to >= 0 && into_to < transition) {
      // Written as they are done, in order, all of them by the last.
      drawing.Start(from->Picture(), to->Picture(), static_cast<int32_t>(into_to));
      while (!failure && (drawing.Full() || (into_to + 1 == transition && !drawing.Empty()))) {
        failure = drawing.TakeOldest(drawn);
        if (!failure) failure = video->Write(drawn);
      }
    } else {
      // Outside the transition a decoded picture the encoder takes as it is
      // skips the round trip through the effects' pixels.
      video::ClipSource& shown = into_to < 0 ? *from : *to;
      const AVFrame* decoded = shown.Decoded();
      failure =
          decoded != nullptr && video->TakesAsIs(*decoded) ? video->Write(*decoded) : video->Write(shown.Picture());
    }
    if (failure) return failure;
    progress.Update(i + 1);
  }
  return video->Finish();
}

std::optional<Failure> RenderWithinMemory(VideoRenderOptions& options) {
  return WithinMemory(options.output.out, "the video", [&] { return Render(options); });
}

}  // namespace

int VideoRenderCommand(const Command& command, const CommandLine& line) {
  video::PrepareLibraries();
  return RunParsed<VideoRenderOptions>(command, line, ReadOptions, RenderWithinMemory);
}

}  // namespace orvanta::cli
