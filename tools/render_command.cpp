#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include <thread>

#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "orvanta/effects.hpp"
#include "platform/codec.h"
#include "platform/raster.h"
#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/fit.h"
#include "tools/frame_pipeline.h"
#include "tools/frame_sink.h"
#include "tools/memory_budget.h"
#include "tools/progress_bar.h"
#include "tools/video/video_render.h"

namespace orvanta::cli {
namespace {

constexpr const char* kRenderUsage =
    "usage: orvanta-cli render --effect N --to B --out OUT [--from A] [--size WxH] [--step S | --frames N]\n"
    "                          [--easing linear|ease-in|ease-out|ease-in-out] [--clear RRGGBB]\n"
    "                          [--handle H] [--seed R] [--speed MS] [--sheet K] [--quality Q]\n"
    "                          [--chroma 420|444] [--threads N]\n"
    "OUT: a folder of PNG frames, NAME.webp (animated), NAME.y4m or - (YUV4MPEG2 video),\n"
    "     or NAME.png with --sheet K (a contact sheet of K frames)";

// Pictures of either side beyond this are refused: no output format here
// handles more, and the memory a run takes grows with the area.
constexpr int64_t kMaxSide = 16384;
constexpr int kMaxThreads = 256;

struct RenderOptions {
  int32_t effect = 0;
  std::optional<std::string> from;
  std::string to;
  int32_t step = 4;
  int32_t frames = 0;  // 0: as many as the step gives
  Easing easing = Easing::Linear;
  std::optional<uint32_t> clear_colour;
  std::optional<uint32_t> handle;
  uint32_t seed = 0;
  std::optional<std::pair<int32_t, int32_t>> size;
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  OutputOptions output;
};

std::optional<Failure> ReadOptions(int argc, char** argv, RenderOptions& options) {
  Flags flags;
  if (auto failure = Flags::Parse(argc, argv, 2,
                                  {"effect", "from", "to", "out", "step", "frames", "easing", "clear", "handle", "seed",
                                   "size", "speed", "sheet", "quality", "chroma", "threads"},
                                  flags)) {
    return failure;
  }
  for (const char* required : {"effect", "to", "out"}) {
    if (!flags.Has(required)) return Failure{kExitUsage, std::string("--") + required + " is required"};
  }
  const std::string& effect_text = *flags.Find("effect");
  // A number, or the unique name `list` prints.
  std::optional<int64_t> effect = ParseInteger(effect_text, INT32_MIN, INT32_MAX);
  if (const api::Result<int32_t> named = api::FindEffect(effect_text); !effect && named) effect = *named;
  if (!effect)
    return Failure{kExitUsage, "--effect must be a whole number: " + effect_text + ", or a name list prints"};
  const std::optional<EffectInfo> info = LookupEffect(static_cast<int32_t>(*effect));
  if (!info) return Failure{kExitUsage, "--effect must be from 1 to 176: " + effect_text};
  if (info->proc == nullptr) return Failure{kExitUsage, "effect " + effect_text + " is not built yet"};
  options.effect = static_cast<int32_t>(*effect);
  if (const std::string* from = flags.Find("from")) options.from = *from;
  options.to = *flags.Find("to");
  options.output.out = *flags.Find("out");
  if (options.output.out.empty()) return Failure{kExitUsage, "--out must name a file or folder, not be empty"};
  if (auto refused = RefuseUnknownOutput(options.output.out)) return Failure{kExitUsage, *refused};

  // The whole-number flags, each read into its own value when given.
  std::optional<int64_t> step, handle, seed, speed, sheet, quality, frames, threads;
  struct NumberFlag {
    const char* name;
    int64_t minimum, maximum;
    const char* rule;
    std::optional<int64_t>* value;
  };
  // A step below 1 never reaches the end of the run.
  const NumberFlag numbers[] = {
      {"step", 1, INT32_MAX - 100, "a whole number of at least 1", &step},
      {"handle", 0, UINT32_MAX, "a whole number from 0 to 4294967295", &handle},
      {"seed", 0, UINT32_MAX, "a whole number from 0 to 4294967295", &seed},
      {"speed", 1, 65535, "a whole number of milliseconds from 1 to 65535", &speed},
      {"sheet", 1, 1000, "a whole number of frames from 1 to 1000", &sheet},
      {"quality", 1, 100, "a whole number from 1 to 100", &quality},
      {"frames", kFewestPlannedFrames, kMostPlannedFrames, "a whole number of frames from 2 to 10000", &frames},
      {"threads", 1, kMaxThreads, "a whole number of threads from 1 to 256", &threads},
  };
  for (const NumberFlag& flag : numbers) {
    const std::string* text = flags.Find(flag.name);
    if (text == nullptr) continue;
    *flag.value = ParseInteger(*text, flag.minimum, flag.maximum);
    if (!*flag.value)
      return Failure{kExitUsage, std::string("--") + flag.name + " must be " + flag.rule + ": " + *text};
  }
  if (step) options.step = static_cast<int32_t>(*step);
  if (handle) options.handle = static_cast<uint32_t>(*handle);
  if (seed) options.seed = static_cast<uint32_t>(*seed);
  if (speed) options.output.frame_ms = static_cast<int32_t>(*speed);
  if (sheet) options.output.sheet_frames = static_cast<int32_t>(*sheet);
  if (quality) options.output.quality = static_cast<int>(*quality);
  if (frames) options.frames = static_cast<int32_t>(*frames);
  if (threads) options.threads = static_cast<int>(*threads);
  if (step && frames) return Failure{kExitUsage, "--step and --frames cannot both be given"};
  if (const std::string* easing = flags.Find("easing")) {
    const std::optional<Easing> chosen = EasingFromName(*easing);
    if (!chosen) return Failure{kExitUsage, "--easing must be linear, ease-in, ease-out or ease-in-out: " + *easing};
    options.easing = *chosen;
  }

  if (const std::string* clear = flags.Find("clear")) {
    options.clear_colour = ParseColour(*clear);
    if (!options.clear_colour) return Failure{kExitUsage, "--clear must be six hex digits RRGGBB: " + *clear};
  }
  if (const std::string* size = flags.Find("size")) {
    options.size = ParseSize(*size, kMaxSide);
    if (!options.size) {
      return Failure{kExitUsage,
                     "--size must be WxH with each side from 1 to " + std::to_string(kMaxSide) + ": " + *size};
    }
  }
  if (const std::string* chroma = flags.Find("chroma")) {
    if (*chroma != "420" && *chroma != "444") return Failure{kExitUsage, "--chroma must be 420 or 444: " + *chroma};
    options.output.chroma = *chroma == "444" ? Chroma::Yuv444 : Chroma::Yuv420;
  }
  return std::nullopt;
}

// With a size to fit, a JPEG is reduced while decoding as far as it still
// covers that size.
std::optional<Failure> Decode(const std::string& path, const std::optional<std::pair<int32_t, int32_t>>& size,
                              std::optional<Bitmap>& out) {
  std::optional<CoverSize> cover;
  if (size) cover = CoverSize{size->first, size->second};
  DecodeResult result = DecodeImageFile(path, cover);
  if (result.status != DecodeStatus::Ok) return Failure{kExitInput, result.message};
  if (result.stored_width > kMaxSide || result.stored_height > kMaxSide) {
    return Failure{kExitInput, path + ": pictures may be at most " + std::to_string(kMaxSide) + " pixels on a side"};
  }
  out = std::move(result.bitmap);
  return std::nullopt;
}

// Refuses a run of width x height that would not fit in the memory
// available, before its pictures are allocated.
std::optional<Failure> RefuseWhatCannotFit(const RenderOptions& options, int32_t width, int32_t height) {
  OutputOptions output = options.output;
  output.width = width;
  output.height = height;
  output.frame_count = ChoosePlan(options.step, options.frames, options.easing).value().FrameCount();
  const uint64_t needed = RenderMemoryBytes(width, height, options.threads, OutputMemoryBytes(output));
  const std::string what = "a run of " + std::to_string(width) + " x " + std::to_string(height);
  if (auto refusal = RefuseUnlessMemoryFits(needed, what)) return Failure{kExitOutput, *refusal};
  return std::nullopt;
}

std::optional<Failure> Render(RenderOptions& options) {
  if (options.size) {
    if (auto refusal = RefuseWhatCannotFit(options, options.size->first, options.size->second)) return refusal;
  }
  std::optional<Bitmap> from, picture;
  // The two pictures are decoded and fitted at the same time, the old one on
  // a thread of its own.
  auto load = [&options](const std::string& path, std::optional<Bitmap>& out) -> std::optional<Failure> {
    if (auto failure = Decode(path, options.size, out)) return failure;
    try {
      if (options.size) out = FitToCover(*out, options.size->first, options.size->second);
    } catch (const std::bad_alloc&) {
      // Caught here: on the loader's thread it would end the process.
      return Failure{kExitOutput, path + ": not enough memory to fit the picture to the run's size"};
    }
    return std::nullopt;
  };
  std::optional<Failure> from_failure, to_failure;
  {
    std::jthread from_loader;
    if (options.from) from_loader = std::jthread([&] { from_failure = load(*options.from, from); });
    to_failure = load(options.to, picture);
  }
  if (from_failure) return from_failure;
  if (to_failure) return to_failure;
  if (!options.size) {
    if (auto refusal = RefuseWhatCannotFit(options, picture->Width(), picture->Height())) return refusal;
  }
  // Bitmaps made on the two threads took their handles in either order; the
  // Picture's own handle is drawn afresh here so that a run without --handle
  // is the same every time.
  picture->SetHandle(NextBitmapHandle());

  // The picture shown before the run sits at the top left of a black
  // Display the size of the incoming picture.
  Bitmap display(picture->Width(), picture->Height(), PixelFormat::Bits24);
  RasterContext context;
  if (from) BitBlt(context, display, 0, 0, from->Width(), from->Height(), *from, 0, 0);
  // Both bitmaps take the effect's format before the handle is chosen, since
  // a change of format gives a bitmap a new handle.
  const EffectInfo effect = *LookupEffect(options.effect);
  picture->SetFormat(effect.format);
  display.SetFormat(effect.format);

  options.output.width = picture->Width();
  options.output.height = picture->Height();
  // The flags were checked, so a plan always exists.
  const FramePlan plan = ChoosePlan(options.step, options.frames, options.easing).value();
  options.output.frame_count = plan.FrameCount();
  std::unique_ptr<FrameSink> sink;
  if (auto error = OpenFrameSink(options.output, sink)) return Failure{kExitOutput, *error};

  const RunStart start{options.clear_colour, options.seed, options.handle.value_or(picture->Handle())};
  const RenderRun run{effect, plan, start, display, *picture};
  ProgressSink counted(*sink, plan.FrameCount());
  if (auto error = RenderFrames(run, options.threads, counted, kFramesInFlightBudget)) {
    return Failure{kExitOutput, options.output.out + ": " + *error};
  }

  if (auto error = sink->Finish()) return Failure{kExitOutput, *error};
  return std::nullopt;
}

// Decoding reports its own shortage of memory (exit 3); running out of it
// anywhere after that is the output's failure, never an abort.
std::optional<Failure> RenderWithinMemory(RenderOptions& options) {
  try {
    return Render(options);
  } catch (const std::bad_alloc&) {
    return Failure{kExitOutput, options.output.out + ": not enough memory for the run"};
  }
}

}  // namespace

int RenderCommand(int argc, char** argv) {
  if (RendersVideo(argc, argv)) return VideoRenderCommand(argc, argv);
  return RunCommand<RenderOptions>("render", kRenderUsage, argc, argv, ReadOptions, RenderWithinMemory);
}

}  // namespace orvanta::cli
