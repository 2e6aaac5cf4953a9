// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "api/luma_frames.h"
#include "api/run_options.h"
#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "orvanta/effects.hpp"
#include "orvanta/options.hpp"
#include "platform/codec.h"
#include "platform/raster.h"
#include "tools/commands.h"
#include "tools/fit.h"
#include "tools/frame_pipeline.h"
#include "tools/frame_sink.h"
#include "tools/memory_budget.h"
#include "tools/picture_input.h"
#include "tools/progress_bar.h"
#include "tools/usable_cores.h"
#include "tools/video/video_output.h"
#include "tools/video/video_render.h"
#include "tools/wipe_picture.h"

namespace orvanta::cli {
namespace {

// Pictures of either side beyond this are refused: no output format here
// handles more, and the memory a run takes grows with the area.
constexpr int64_t kMaxSide = 16384;

struct RenderOptions {
  api::Options run;
  std::optional<std::string> from;
  std::string to;
  std::optional<std::pair<int32_t, int32_t>> size;
  std::optional<int> threads;  // chosen for the run when not given
  OutputOptions output;
  std::unique_ptr<WipePicture> wipe;  // --effect luma:FILE
};

std::optional<Failure> ReadOptions(const CommandLine& line, RenderOptions& options) {
  line.ApplyTo(options.run);
  if (line.Has("step") && line.Has("frames")) return Failure{kExitUsage, "--step and --frames cannot both be given"};
  options.from = line.Text("from");
  options.to = *line.Text("to");
  if (options.from == "-" && options.to == "-") {
    return Failure{kExitUsage, "standard input holds one picture: give - for --from or for --to"};
  }
  options.output.out = *line.Text("out");
  if (auto refused = RefuseUnknownOutput(options.output.out)) return Failure{kExitUsage, *refused};
  options.size = line.Size("size");
  options.output.frame_ms = static_cast<int32_t>(*line.Integer("speed"));
  options.output.sheet_frames = static_cast<int32_t>(line.Integer("sheet").value_or(0));
  if (const std::optional<int64_t> quality = line.Integer("quality"))
    options.output.quality = static_cast<int>(*quality);
  options.output.chroma = line.Text("chroma") == "444" ? Chroma::Yuv444 : Chroma::Yuv420;
  if (const std::optional<int64_t> threads = line.Integer("threads")) options.threads = static_cast<int>(*threads);
  return ReadWipePicture(line, options.wipe, options.run);
}

// With a size to fit, a JPEG is reduced while decoding as far as it still
// covers that size.
std::optional<Failure> Decode(const std::string& path, const std::optional<std::pair<int32_t, int32_t>>& size,
                              std::optional<Bitmap>& out) {
  std::optional<CoverSize> cover;
  if (size) cover = CoverSize{size->first, size->second};
  DecodeResult result = DecodePicture(path, cover);
  if (result.status != DecodeStatus::Ok) return Failure{kExitInput, result.message};
  if (result.stored_width > kMaxSide || result.stored_height > kMaxSide) {
    return Failure{kExitInput, path + ": pictures may be at most " + std::to_string(kMaxSide) + " pixels on a side"};
  }
  out = std::move(result.bitmap);
  return std::nullopt;
}

// The output of a run of width x height.
OutputOptions OutputOfRun(const RenderOptions& options, int32_t width, int32_t height) {
  OutputOptions output = options.output;
  output.width = width;
  output.height = height;
  output.frame_count = api::PlanOf(options.run).FrameCount();
  return output;
}

// The threads asked for, or those the run's size and output call for.
int ThreadsOfRun(const RenderOptions& options, int32_t width, int32_t height) {
  if (options.threads) return *options.threads;
  const OutputOptions output = OutputOfRun(options, width, height);
  return DefaultThreads(width, height, output.frame_count, SpeedOfOutput(output), UsableCores());
}

// Refuses a run of width x height that would not fit in the memory
// available, before its pictures are allocated.
std::optional<Failure> RefuseWhatCannotFit(const RenderOptions& options, int32_t width, int32_t height) {
  const OutputOptions output = OutputOfRun(options, width, height);
  const uint64_t needed =
      RenderMemoryBytes(width, height, ThreadsOfRun(options, width, height), OutputMemoryBytes(output));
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

  // The picture shown before the run sits at the top left of a black
  // Display the size of the incoming picture.
  Bitmap display(picture->Width(), picture->Height(), PixelFormat::Bits24);
  RasterContext context;
  if (from) BitBlt(context, display, 0, 0, from->Width(), from->Height(), *from, 0, 0);
  const EffectInfo effect = *LookupEffect(options.run.effect);
  picture->SetFormat(effect.format);
  display.SetFormat(effect.format);

  options.output.width = picture->Width();
  options.output.height = picture->Height();
  // The flags were checked, so a plan always exists.
  const FramePlan plan = api::PlanOf(options.run);
  options.output.frame_count = plan.FrameCount();
  std::unique_ptr<FrameSink> sink;
  if (auto error = OpenFrameSink(options.output, sink)) return Failure{kExitOutput, *error};

  std::optional<Color> clear;
  if (options.run.clear) clear = api::EngineColor(options.run.clear_rgb);
  const RunStart start{clear, options.run.seed, api::PatternSeedOf(options.run)};
  // Backwards, the run of the two pictures swapped, its last frame first.
  // A luma run reads its map inverted instead, as the library draws it, so
  // that its frames are the library's to the byte.
  const bool luma = api::TakesLumaPath(options.run);
  const bool reverse = options.run.reverse && !luma;
  RenderRun run{effect, plan, start, reverse ? *picture : display, reverse ? display : *picture, nullptr};
  run.reverse = reverse;
  if (luma) {
    // Still frames are the plan's own: its frame k at time k / (N - 1).
    LumaMaps maps;
    try {
      run.luma = api::LumaMapFor(context, maps, options.run, picture->Width(), picture->Height(), api::LumaTime::Plan);
    } catch (const std::runtime_error& failure) {
      return Failure{kExitOutput, failure.what()};
    }
    run.softness = options.run.softness;
    run.invert = api::LumaSettingsAt(options.run, 0).invert;
  }
  ProgressSink counted(*sink, plan.FrameCount());
  const int threads = ThreadsOfRun(options, picture->Width(), picture->Height());
  if (auto error = RenderFrames(run, threads, counted, kFramesInFlightBudget)) {
    return Failure{kExitOutput, options.output.out + ": " + *error};
  }

  if (auto error = sink->Finish()) return Failure{kExitOutput, *error};
  return std::nullopt;
}

// Decoding reports its own shortage of memory (exit 3); running out of it
// anywhere after that is the output's failure, never an abort.
std::optional<Failure> RenderWithinMemory(RenderOptions& options) {
  return WithinMemory(options.output.out, "the run", [&] { return Render(options); });
}

}  // namespace

int RenderCommand(int argc, char** argv) {
  const Command& command = *FindCommand("render");
  CommandLine line;
  if (const std::optional<int> ended = ReadCommandLine(command, argc, argv, line)) return *ended;
  // --out tells pictures from a video, and with them the flags that apply.
  const bool video = video::IsVideoName(line.Text("out").value_or(""));
  if (auto failure = line.Settle(video ? api::Interface::RenderVideo : api::Interface::Render)) {
    return ExitCode(command, failure);
  }
  if (video) return VideoRenderCommand(command, line);
  return RunParsed<RenderOptions>(command, line, ReadOptions, RenderWithinMemory);
}

}  // namespace orvanta::cli
