// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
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
#include "tools/video/video_flags.h"
#include "tools/video/video_output.h"
#include "tools/video/video_render.h"
#include "tools/wipe_picture.h"

extern "C" {
#include <libavutil/log.h>
}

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
  if (auto failure = ReadWipePicture(line, options.wipe, options.effect)) return failure;
  return video::ReadEncoding(line, options.output);
}

int32_t FramesIn(double seconds, AVRational rate) { return static_cast<int32_t>(std::llround(seconds * av_q2d(rate))); }

// Sample frames of sound in `frames` frames of video.
int64_t SoundFrames(int32_t frames, AVRational rate) {
  return av_rescale_q(frames, av_inv_q(rate), AVRational{1, video::kSoundRate});
}

// The clips' sound crossfaded as the pictures are; nothing when neither
// has any.
std::optional<Failure> MixSound(const VideoRenderOptions& options, const video::ClipSource& from,
                                const video::ClipSource& to, AVRational rate, int32_t before, int32_t transition,
                                int32_t total, std::optional<video::Sound>& out) {
  std::optional<video::Sound> outgoing, incoming;
  if (from.HasSound()) {
    if (auto failure = video::DecodeSound(options.from, outgoing)) return failure;
  }
  if (to.HasSound()) {
    if (auto failure = video::DecodeSound(options.to, incoming)) return failure;
  }
  if (!outgoing && !incoming) return std::nullopt;
  out =
      video::CrossfadeSound(outgoing ? &*outgoing : nullptr, incoming ? &*incoming : nullptr, SoundFrames(before, rate),
                            SoundFrames(transition, rate), SoundFrames(total, rate), options.audio_curve);
  return std::nullopt;
}

std::optional<Failure> Render(VideoRenderOptions& options) {
  std::unique_ptr<video::ClipSource> from, to;
  const double still_seconds = options.hold.value_or(options.duration);
  if (auto failure = video::ClipSource::Open(options.from, still_seconds, from)) return failure;
  if (auto failure = video::ClipSource::Open(options.to, still_seconds, to)) return failure;

  const AVRational rate = options.rate   ? *options.rate
                          : from->Rate() ? *from->Rate()
                                         : to->Rate().value_or(AVRational{25, 1});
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
  const int32_t transition = FramesIn(options.duration, rate);
  if (auto failure = video::DurationOutOfRange(options.duration, transition, rate,
                                               std::max(from->Seconds(), to->Seconds()), lengths)) {
    return failure;
  }
  const int32_t before = FramesIn(offset, rate);
  const int32_t total = before + std::max(FramesIn(to->Seconds(), rate), transition);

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
  std::optional<video::Sound> sound;
  if (options.sound) {
    if (auto failure = MixSound(options, *from, *to, rate, before, transition, total, sound)) return failure;
  }
  if (sound) output.sound = &*sound;

  std::unique_ptr<video::VideoOutput> video;
  if (auto failure = video::VideoOutput::Open(output, video)) return failure;
  video::ParallelFrames drawing(options.effect, output.width, output.height);
  Bitmap drawn;
  const double period = 1 / av_q2d(rate);
  ProgressBar progress(total, "frames");
  for (int32_t i = 0; i < total; ++i) {
    const double seconds = i * period;
    const int32_t into_to = i - before;  // frames since B began
    // A quarter of a period to spare: a clip at the output's rate gives each
    // of its pictures once, whatever its timestamps' rounding.
    if (into_to < transition) {
      if (auto failure = from->Seek(seconds, period / 4)) return failure;
    }
    if (into_to >= 0) {
      if (auto failure = to->Seek(into_to * period, period / 4)) return failure;
    }
    std::optional<Failure> failure;
    if (into_to >= 0 && into_to < transition) {
      // Written as they are done, in order, all of them by the last.
      drawing.Start(from->Picture(), to->Picture(), into_to);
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

}  // namespace

int VideoRenderCommand(const Command& command, const CommandLine& line) {
  // Every failure is told in one line of ours; FFmpeg's own chatter would
  // bury it.
  av_log_set_level(AV_LOG_QUIET);
  return RunParsed<VideoRenderOptions>(command, line, ReadOptions, Render);
}

}  // namespace orvanta::cli
