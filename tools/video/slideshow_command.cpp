// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/frame_plan.h"
#include "orvanta/effects.hpp"
#include "orvanta/transition.hpp"
#include "platform/codec.h"
#include "platform/raster.h"
#include "tools/commands.h"
#include "tools/effect_selection.h"
#include "tools/fit.h"
#include "tools/picture_input.h"
#include "tools/progress_bar.h"
#include "tools/video/parallel_frames.h"
#include "tools/video/sound.h"
#include "tools/video/video_flags.h"
#include "tools/video/video_output.h"

extern "C" {
#include <libavutil/log.h>
}

namespace orvanta::cli {
namespace {

struct SlideshowOptions {
  std::vector<std::string> pictures;
  std::pair<int32_t, int32_t> size;
  AVRational rate{25, 1};
  double hold = 3;
  double duration = 1;
  std::vector<int32_t> effects;
  bool random = false;
  api::Options effect;
  std::optional<std::string> audio;
  video::GainCurve audio_curve = video::GainCurve::EqualPower;
  bool contain = false;
  uint32_t clear_rgb = 0;
  video::VideoSettings output;
};

// Every effect, for random choice without a list.
std::vector<int32_t> AllEffects() {
  std::vector<int32_t> all;
  for (const api::EffectDescription& effect : api::ListEffects()) all.push_back(effect.number);
  return all;
}

// --effects: a list, "random" (every effect) or "random:LIST".
void ReadEffects(const CommandLine& line, SlideshowOptions& options) {
  std::string list = *line.Text("effects");
  if (list == "random" || list.rfind("random:", 0) == 0) {
    options.random = true;
    list = list == "random" ? std::string() : list.substr(7);
  }
  // The list was checked as the command line was read.
  options.effects = options.random && list.empty() ? AllEffects() : *ParseEffectSelection(list);
}

std::optional<Failure> ReadOptions(const CommandLine& line, SlideshowOptions& options) {
  options.pictures = line.Operands();
  if (options.pictures.empty()) return Failure{kExitUsage, "give at least one picture"};
  if (std::count(options.pictures.begin(), options.pictures.end(), "-") > 1) {
    return Failure{kExitUsage, "standard input holds one picture: give - once"};
  }
  options.output.out = *line.Text("out");
  if (!video::IsVideoName(options.output.out)) {
    return Failure{kExitUsage, options.output.out + ": a slideshow is written as NAME.mp4, .mkv, .webm or .mov"};
  }
  line.ApplyTo(options.effect);
  ReadEffects(line, options);
  options.size = *line.Size("size");
  options.rate = *video::ReadRate(line);
  options.hold = *line.Number("hold");
  options.duration = *line.Number("duration");
  options.clear_rgb = static_cast<uint32_t>(*line.Integer("clear"));
  options.contain = line.Text("fit") == "contain";
  options.audio = line.Text("audio");
  options.audio_curve = video::GainCurveOf(line);
  if (auto failure = video::ReadEncoding(line, options.output)) return failure;
  return video::DurationOutOfRange(options.duration, options.duration * av_q2d(options.rate), options.rate,
                                   std::numeric_limits<double>::infinity());
}

// The whole picture scaled to fit inside the size, centred on the colour.
Bitmap FitToContain(const Bitmap& picture, int32_t width, int32_t height, uint32_t clear_rgb) {
  const double scale =
      std::min(static_cast<double>(width) / picture.Width(), static_cast<double>(height) / picture.Height());
  const int32_t inner_width = std::clamp<int32_t>(static_cast<int32_t>(std::lround(picture.Width() * scale)), 1, width);
  const int32_t inner_height =
      std::clamp<int32_t>(static_cast<int32_t>(std::lround(picture.Height() * scale)), 1, height);
  const Bitmap inner = FitToCover(picture, inner_width, inner_height);
  Bitmap framed(width, height, PixelFormat::Bits24);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = framed.Row(y);
    for (int32_t x = 0; x < width; ++x, row += 3) {
      row[0] = static_cast<uint8_t>(clear_rgb);
      row[1] = static_cast<uint8_t>(clear_rgb >> 8);
      row[2] = static_cast<uint8_t>(clear_rgb >> 16);
    }
  }
  RasterContext context;
  BitBlt(context, framed, (width - inner_width) / 2, (height - inner_height) / 2, inner_width, inner_height, inner, 0,
         0);
  return framed;
}

std::optional<Failure> Decode(const std::string& path, Bitmap& out) {
  DecodeResult decoded = DecodePicture(path);
  if (decoded.status != DecodeStatus::Ok) return Failure{kExitInput, decoded.message};
  out = std::move(*decoded.bitmap);
  return std::nullopt;
}

// The picture fitted to the show's size, once for all its frames.
Bitmap Fit(const SlideshowOptions& options, const Bitmap& picture) {
  const int32_t width = options.output.width, height = options.output.height;
  return options.contain ? FitToContain(picture, width, height, options.clear_rgb) : FitToCover(picture, width, height);
}

// The first frame at or after a point in time.
int32_t FrameAtOrAfter(double seconds, AVRational rate) {
  return static_cast<int32_t>(std::ceil(seconds * av_q2d(rate) - 1e-9));
}

std::optional<Failure> Show(SlideshowOptions& options) {
  const auto count = static_cast<int32_t>(options.pictures.size());
  const double seconds = count * options.hold + (count - 1) * options.duration;
  const auto total = static_cast<int32_t>(std::llround(seconds * av_q2d(options.rate)));

  video::VideoSettings& output = options.output;
  output.rate = options.rate;
  Bitmap current;
  if (auto failure = Decode(options.pictures[0], current)) return failure;
  std::tie(output.width, output.height) = options.size;
  video::MakeSidesFit(output, "slideshow");
  current = Fit(options, current);

  std::optional<video::Sound> soundtrack;
  if (options.audio) {
    std::optional<video::Sound> track;
    if (auto failure = video::DecodeSound(*options.audio, track)) return failure;
    if (!track) return Failure{kExitInput, *options.audio + ": has no sound"};
    const int64_t sound_frames = av_rescale_q(total, av_inv_q(options.rate), AVRational{1, video::kSoundRate});
    // A soundtrack shorter than the show starts again, its end crossfaded
    // into its start over a transition's time.
    const auto join = static_cast<int64_t>(std::llround(options.duration * video::kSoundRate));
    soundtrack = video::FitSoundtrack(*track, sound_frames, std::min<int64_t>(video::kSoundRate, sound_frames), join,
                                      options.audio_curve);
    output.sound = &*soundtrack;
  }

  std::unique_ptr<video::VideoOutput> video;
  if (auto failure = video::VideoOutput::Open(output, video)) return failure;
  std::mt19937 chooser(options.effect.seed);
  Bitmap next;
  int32_t frame = 0;
  ProgressBar progress(total, "frames");
  for (int32_t k = 0; k < count; ++k) {
    // Held frames are the fitted picture itself, converted for the encoder
    // once: no effect draws them.
    const double hold_end = k * (options.hold + options.duration) + options.hold;
    const int32_t transition_start = k + 1 < count ? FrameAtOrAfter(hold_end, options.rate) : total;
    video::Frame held;
    if (auto failure = video->Converted(current, held)) return failure;
    // The next picture is decoded and fitted while this one is encoded.
    std::future<std::optional<Failure>> upcoming;
    if (k + 1 < count) {
      upcoming = std::async(std::launch::async, [&options, &next, path = options.pictures[k + 1]] {
        std::optional<Failure> failure = Decode(path, next);
        if (!failure) next = Fit(options, next);
        return failure;
      });
    }
    std::optional<Failure> holding;
    for (; frame < transition_start && !holding; ++frame) {
      holding = video->Write(*held);
      progress.Update(frame + 1);
    }
    if (upcoming.valid()) {
      std::optional<Failure> prepared = upcoming.get();
      if (!holding) holding = std::move(prepared);
    }
    if (holding) return holding;
    if (k + 1 == count) break;
    const int32_t transition_end = FrameAtOrAfter(hold_end + options.duration, options.rate);
    api::Options effect = options.effect;
    effect.effect =
        options.random
            ? options.effects[std::uniform_int_distribution<std::size_t>(0, options.effects.size() - 1)(chooser)]
            : options.effects[k % options.effects.size()];
    // The transition's frames are the positions k / transition of the time
    // mapping; the next picture's hold is position 1.
    const int32_t transition = transition_end - transition_start;
    effect.frames = transition + 1;
    video::ParallelFrames drawing(effect, output.width, output.height);
    Bitmap drawn;
    for (int32_t step = 0; step < transition; ++step, ++frame) {
      drawing.Start(current, next, step);
      // Written as they are done, in order, all of them by the last.
      while (drawing.Full() || (step + 1 == transition && !drawing.Empty())) {
        if (auto failure = drawing.TakeOldest(drawn)) return failure;
        if (auto failure = video->Write(drawn)) return failure;
      }
      progress.Update(frame + 1);
    }
    current = std::move(next);
  }
  return video->Finish();
}

}  // namespace

int SlideshowCommand(int argc, char** argv) {
  av_log_set_level(AV_LOG_QUIET);
  return RunCommand<SlideshowOptions>("slideshow", argc, argv, ReadOptions, Show);
}

}  // namespace orvanta::cli
