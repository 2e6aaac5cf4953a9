#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame_plan.h"
#include "orvanta/effects.hpp"
#include "orvanta/frame.hpp"
#include "tools/arguments.h"
#include "tools/effect_selection.h"
#include "tools/progress_bar.h"
#include "tools/video/bitmap_image.h"
#include "tools/video/clip_source.h"
#include "tools/video/parallel_frames.h"
#include "tools/video/sound.h"
#include "tools/video/video_flags.h"
#include "tools/video/video_output.h"
#include "tools/video/video_render.h"

extern "C" {
#include <libavutil/log.h>
}

namespace orvanta::cli {
namespace {

constexpr const char* kVideoUsage =
    "usage: orvanta-cli render --effect N --from A --to B --out OUT.mp4|.mkv|.webm|.mov [--offset SEC]\n"
    "                          [--duration SEC] [--fps RATE] [--size WxH] [--easing E] [--crf Q] [--preset P]\n"
    "                          [--clear RRGGBB] [--handle H] [--seed R] [--no-audio]\n"
    "A and B: still pictures or clips; the output is A up to the offset (default: A's length less the\n"
    "duration), the transition over --duration seconds (default 1), then the rest of B";

struct VideoRenderOptions {
  api::Options effect;
  std::string from, to;
  std::optional<double> offset;
  double duration = 1;
  std::optional<AVRational> rate;
  std::optional<std::pair<int32_t, int32_t>> size;
  bool sound = true;
  video::VideoSettings output;
};

std::optional<Failure> ReadOptions(int argc, char** argv, VideoRenderOptions& options) {
  // --no-audio is the one flag without a value; the others come in pairs.
  std::vector<char*> arguments(argv, argv + argc);
  options.sound = !video::TakeSwitch(arguments, "--no-audio");
  Flags flags;
  if (auto failure = Flags::Parse(static_cast<int>(arguments.size()), arguments.data(), 2,
                                  {"effect", "from", "to", "out", "offset", "duration", "fps", "size", "easing", "crf",
                                   "preset", "clear", "handle", "seed"},
                                  flags)) {
    return failure;
  }
  for (const char* required : {"effect", "from", "to", "out"}) {
    if (!flags.Has(required)) return Failure{kExitUsage, std::string("--") + required + " is required"};
  }
  const std::string& effect_text = *flags.Find("effect");
  const api::Result<int32_t> effect = api::FindEffect(effect_text);
  if (!effect)
    return Failure{kExitUsage,
                   "--effect must be a number from " + EffectNumberRange() + " or a name list prints: " + effect_text};
  const api::Result<api::EffectDescription> description = api::DescribeEffect(*effect);
  if (!description || !description->built) return Failure{kExitUsage, "effect " + effect_text + " is not built yet"};
  options.effect.effect = *effect;
  options.from = *flags.Find("from");
  options.to = *flags.Find("to");
  options.output.out = *flags.Find("out");

  std::optional<double> duration;
  std::optional<uint32_t> clear;
  for (auto failure : {video::ReadSeconds(flags, "offset", false, options.offset),
                       video::ReadSeconds(flags, "duration", true, duration), video::ReadRate(flags, options.rate),
                       video::ReadSize(flags, options.size), video::ReadEasing(flags, options.effect.easing),
                       video::ReadSeed(flags, options.effect), video::ReadClear(flags, clear),
                       video::ReadEncoding(flags, options.output)}) {
    if (failure) return failure;
  }
  if (duration) options.duration = *duration;
  if (clear) {
    options.effect.clear = true;
    options.effect.clear_rgb = *clear;
  }
  if (const std::string* handle = flags.Find("handle")) {
    const auto value = ParseInteger(*handle, 0, UINT32_MAX);
    if (!value) return Failure{kExitUsage, "--handle must be a whole number from 0 to 4294967295: " + *handle};
    options.effect.handle = static_cast<uint32_t>(*value);
  }
  return std::nullopt;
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
  out = video::CrossfadeSound(outgoing ? &*outgoing : nullptr, incoming ? &*incoming : nullptr,
                              SoundFrames(before, rate), SoundFrames(transition, rate), SoundFrames(total, rate));
  return std::nullopt;
}

std::optional<Failure> Render(VideoRenderOptions& options) {
  std::unique_ptr<video::ClipSource> from, to;
  if (auto failure = video::ClipSource::Open(options.from, options.duration, from)) return failure;
  if (auto failure = video::ClipSource::Open(options.to, options.duration, to)) return failure;

  const AVRational rate = options.rate   ? *options.rate
                          : from->Rate() ? *from->Rate()
                                         : to->Rate().value_or(AVRational{25, 1});
  const double offset = options.offset.value_or(std::max(0.0, from->Seconds() - options.duration));
  if (offset > from->Seconds()) {
    char text[160];
    std::snprintf(text, sizeof text, ": --offset %.3f is past the end of the clip (%.3f s)", offset, from->Seconds());
    return Failure{kExitInput, options.from + text};
  }
  const int32_t before = FramesIn(offset, rate);
  const int32_t transition = FramesIn(options.duration, rate);
  if (transition < kFewestPlannedFrames || transition > kMostPlannedFrames) {
    return Failure{kExitUsage, "--duration gives " + std::to_string(transition) +
                                   " frames at this rate; a transition has 2 to 10000"};
  }
  const int32_t total = before + std::max(FramesIn(to->Seconds(), rate), transition);

  video::VideoSettings& output = options.output;
  output.rate = rate;
  output.width = options.size ? options.size->first : from->Width();
  output.height = options.size ? options.size->second : from->Height();
  video::MakeSidesFit(output, "render");
  from->FitTo(output.width, output.height);
  to->FitTo(output.width, output.height);
  options.effect.frames = transition;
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

bool RendersVideo(int argc, char** argv) {
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) return video::IsVideoName(argv[i + 1]);
    if (std::strncmp(argv[i], "--out=", 6) == 0) return video::IsVideoName(argv[i] + 6);
  }
  return false;
}

int VideoRenderCommand(int argc, char** argv) {
  // Every failure is told in one line of ours; FFmpeg's own chatter would
  // bury it.
  av_log_set_level(AV_LOG_QUIET);
  return RunCommand<VideoRenderOptions>("render", kVideoUsage, argc, argv, ReadOptions, Render);
}

}  // namespace orvanta::cli
