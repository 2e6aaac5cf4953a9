#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/frame_plan.h"
#include "orvanta/effects.hpp"
#include "orvanta/transition.hpp"
#include "platform/codec.h"
#include "platform/raster.h"
#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/effect_selection.h"
#include "tools/fit.h"
#include "tools/progress_bar.h"
#include "tools/video/bitmap_image.h"
#include "tools/video/sound.h"
#include "tools/video/video_flags.h"
#include "tools/video/video_output.h"

extern "C" {
#include <libavutil/log.h>
}

namespace orvanta::cli {
namespace {

constexpr const char* kSlideshowUsage =
    "usage: orvanta-cli slideshow --out OUT.mp4|.mkv|.webm|.mov [--size WxH] [--fps RATE] [--hold SEC]\n"
    "                             [--duration SEC] [--effects LIST|random|random:LIST] [--easing E]\n"
    "                             [--audio FILE] [--seed R] [--fit cover|contain] [--clear RRGGBB]\n"
    "                             [--crf Q] [--preset P] PICTURE...\n"
    "each picture is shown --hold seconds (default 3), with a transition of --duration seconds\n"
    "(default 1) between two; LIST as list prints them, such as 84,119,160-167 or fade,dissolve";

constexpr const char* kFlagNames[] = {"out",   "size", "fps", "hold",  "duration", "effects", "easing",
                                      "audio", "seed", "fit", "clear", "crf",      "preset"};

struct SlideshowOptions {
  std::vector<std::string> pictures;
  std::optional<std::pair<int32_t, int32_t>> size;
  AVRational rate{25, 1};
  double hold = 3;
  double duration = 1;
  std::vector<int32_t> effects{119};  // fade
  bool random = false;
  api::Options effect;
  std::optional<std::string> audio;
  bool contain = false;
  uint32_t clear_rgb = 0;
  video::VideoSettings output;
};

// Every built effect, for random choice without a list.
std::vector<int32_t> BuiltEffects() {
  std::vector<int32_t> built;
  for (const api::EffectDescription& effect : api::ListEffects()) {
    if (effect.built) built.push_back(effect.number);
  }
  return built;
}

std::optional<Failure> ReadEffects(const Flags& flags, SlideshowOptions& options) {
  const std::string* text = flags.Find("effects");
  if (text == nullptr) return std::nullopt;
  std::string list = *text;
  if (list == "random" || list.rfind("random:", 0) == 0) {
    options.random = true;
    list = list == "random" ? std::string() : list.substr(7);
  }
  if (options.random && list.empty()) {
    options.effects = BuiltEffects();
    return std::nullopt;
  }
  const std::optional<std::vector<int32_t>> chosen = ParseEffectSelection(list);
  if (!chosen)
    return Failure{kExitUsage, "--effects must list effects as list prints them, such as 84,119,160-167: " + *text};
  for (const int32_t number : *chosen) {
    if (!api::DescribeEffect(number)->built)
      return Failure{kExitUsage, "effect " + std::to_string(number) + " is not built yet"};
  }
  options.effects = *chosen;
  return std::nullopt;
}

std::optional<Failure> ReadOptions(int argc, char** argv, SlideshowOptions& options) {
  // Flags come in pairs; every other word is a picture.
  std::vector<char*> flag_words(argv, argv + 2);
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.size() > 1 && word[0] == '-') {
      flag_words.push_back(argv[i]);
      const bool takes_next = word.rfind("--", 0) == 0 && word.find('=') == std::string::npos && word != "--help";
      if (takes_next && i + 1 < argc) flag_words.push_back(argv[++i]);
    } else {
      options.pictures.emplace_back(argv[i]);
    }
  }
  Flags flags;
  if (auto failure = Flags::Parse(static_cast<int>(flag_words.size()), flag_words.data(), 2,
                                  std::vector<std::string>(std::begin(kFlagNames), std::end(kFlagNames)), flags)) {
    return failure;
  }
  if (!flags.Has("out")) return Failure{kExitUsage, "--out is required"};
  options.output.out = *flags.Find("out");
  if (!video::IsVideoName(options.output.out)) {
    return Failure{kExitUsage, options.output.out + ": a slideshow is written as NAME.mp4, .mkv, .webm or .mov"};
  }
  if (options.pictures.empty()) return Failure{kExitUsage, "give at least one picture"};

  std::optional<double> hold, duration;
  std::optional<AVRational> rate;
  std::optional<uint32_t> clear;
  for (auto failure :
       {video::ReadSeconds(flags, "hold", false, hold), video::ReadSeconds(flags, "duration", true, duration),
        video::ReadRate(flags, rate), video::ReadSize(flags, options.size),
        video::ReadEasing(flags, options.effect.easing), video::ReadSeed(flags, options.effect),
        video::ReadClear(flags, clear), video::ReadEncoding(flags, options.output), ReadEffects(flags, options)}) {
    if (failure) return failure;
  }
  if (hold) options.hold = *hold;
  if (duration) options.duration = *duration;
  if (rate) options.rate = *rate;
  if (clear) options.clear_rgb = *clear;
  if (const std::string* fit = flags.Find("fit")) {
    if (*fit != "cover" && *fit != "contain") return Failure{kExitUsage, "--fit must be cover or contain: " + *fit};
    options.contain = *fit == "contain";
  }
  if (const std::string* audio = flags.Find("audio")) options.audio = *audio;
  const double transition_frames = options.duration * av_q2d(options.rate);
  if (transition_frames < kFewestPlannedFrames || transition_frames > kMostPlannedFrames) {
    return Failure{kExitUsage, "--duration must give a transition of 2 to 10000 frames at this rate"};
  }
  return std::nullopt;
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
  DecodeResult decoded = DecodeImageFile(path);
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
  output.width = options.size ? options.size->first : current.Width();
  output.height = options.size ? options.size->second : current.Height();
  video::MakeSidesFit(output, "slideshow");
  current = Fit(options, current);

  std::optional<video::Sound> soundtrack;
  if (options.audio) {
    std::optional<video::Sound> track;
    if (auto failure = video::DecodeSound(*options.audio, track)) return failure;
    if (!track) return Failure{kExitInput, *options.audio + ": has no sound"};
    const int64_t sound_frames = av_rescale_q(total, av_inv_q(options.rate), AVRational{1, video::kSoundRate});
    soundtrack = video::FitSoundtrack(*track, sound_frames, std::min<int64_t>(video::kSoundRate, sound_frames));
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
    effect.frames = transition_end - transition_start;
    // Both pictures stand still, so one run in order draws the frames that
    // frames on demand would, each from the one before instead of from the
    // start.
    Bitmap display = current;
    api::Result<api::Transition> run = api::Transition::Create(video::ImageOf(display), video::ImageOf(next), effect);
    if (!run)
      return Failure{kExitOutput, "cannot run effect " + std::to_string(effect.effect) + ": " + run.Failure().message};
    for (; frame < transition_end; ++frame) {
      const api::Result<api::Frame> drawn = run->NextFrame();
      if (!drawn && drawn.Failure().status != api::Status::EffectFailed) {
        return Failure{kExitOutput, "cannot draw frame " + std::to_string(frame + 1) + ": " + drawn.Failure().message};
      }
      if (auto failure = video->Write(display)) return failure;
      progress.Update(frame + 1);
    }
    current = std::move(next);
  }
  return video->Finish();
}

}  // namespace

int SlideshowCommand(int argc, char** argv) {
  av_log_set_level(AV_LOG_QUIET);
  return RunCommand<SlideshowOptions>("slideshow", kSlideshowUsage, argc, argv, ReadOptions, Show);
}

}  // namespace orvanta::cli
