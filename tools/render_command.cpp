#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/catalogue.h"
#include "engine/random.h"
#include "engine/transition.h"
#include "platform/codec.h"
#include "platform/dataflow.h"
#include "platform/raster.h"
#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/frame_sink.h"

namespace orvanta::cli {
namespace {

constexpr const char* kRenderUsage =
    "usage: orvanta-cli render --effect N --from A --to B --out DIR [--step S] [--clear RRGGBB] "
    "[--handle H] [--seed R]";

struct RenderOptions {
  int32_t effect = 0;
  std::string from;
  std::string to;
  std::string out;
  int32_t step = 4;
  std::optional<uint32_t> clear_colour;
  std::optional<uint32_t> handle;
  uint32_t seed = 0;
};

std::optional<Failure> ReadOptions(int argc, char** argv, RenderOptions& options) {
  Flags flags;
  if (auto failure = Flags::Parse(argc, argv, 2, {"effect", "from", "to", "out", "step", "clear", "handle", "seed"},
                                  flags)) {
    return failure;
  }
  for (const char* required : {"effect", "from", "to", "out"}) {
    if (!flags.Has(required)) return Failure{kExitUsage, std::string("--") + required + " is required"};
  }
  const auto effect = ParseInteger(*flags.Find("effect"), INT32_MIN, INT32_MAX);
  if (!effect) return Failure{kExitUsage, "--effect must be a whole number: " + *flags.Find("effect")};
  const std::optional<EffectInfo> info = LookupEffect(static_cast<int32_t>(*effect));
  if (!info) return Failure{kExitUsage, "--effect must be from 1 to 176: " + *flags.Find("effect")};
  if (info->proc == nullptr) return Failure{kExitUsage, "effect " + std::to_string(*effect) + " is not built yet"};
  options.effect = static_cast<int32_t>(*effect);
  options.from = *flags.Find("from");
  options.to = *flags.Find("to");
  options.out = *flags.Find("out");
  if (const std::string* step = flags.Find("step")) {
    // A smaller step never reaches the end of the run.
    const auto value = ParseInteger(*step, 1, INT32_MAX - 100);
    if (!value) return Failure{kExitUsage, "--step must be a whole number of at least 1: " + *step};
    options.step = static_cast<int32_t>(*value);
  }
  if (const std::string* clear = flags.Find("clear")) {
    options.clear_colour = ParseColour(*clear);
    if (!options.clear_colour) return Failure{kExitUsage, "--clear must be six hex digits RRGGBB: " + *clear};
  }
  if (const std::string* handle = flags.Find("handle")) {
    const auto value = ParseInteger(*handle, 0, UINT32_MAX);
    if (!value) return Failure{kExitUsage, "--handle must be a whole number from 0 to 4294967295: " + *handle};
    options.handle = static_cast<uint32_t>(*value);
  }
  if (const std::string* seed = flags.Find("seed")) {
    const auto value = ParseInteger(*seed, 0, UINT32_MAX);
    if (!value) return Failure{kExitUsage, "--seed must be a whole number from 0 to 4294967295: " + *seed};
    options.seed = static_cast<uint32_t>(*value);
  }
  return std::nullopt;
}

// Hands one bitmap to the transition's pull points.
class BitmapSource : public dataflow::Element {
 public:
  explicit BitmapSource(Bitmap& bitmap) : bitmap_(bitmap) {}
  void Get(int, dataflow::Value& out, uint16_t) override { out = dataflow::Value(&bitmap_); }

 private:
  Bitmap& bitmap_;
};

// Passes every frame the transition hands out to the sink.
class FrameCollector : public dataflow::Element {
 public:
  explicit FrameCollector(FrameSink& sink) : sink_(sink) {}
  void Input(int, dataflow::Value& data, uint16_t) override {
    if (const Bitmap* display = data.ReadBitmap()) sink_.Frame(*display);
  }

 private:
  FrameSink& sink_;
};

std::optional<Failure> Decode(const std::string& path, std::optional<Bitmap>& out) {
  DecodeResult result = DecodeImageFile(path);
  if (result.status != DecodeStatus::Ok) return Failure{kExitInput, result.message};
  out = std::move(result.bitmap);
  return std::nullopt;
}

std::optional<Failure> Render(const RenderOptions& options) {
  std::optional<Bitmap> from, picture;
  if (auto failure = Decode(options.from, from)) return failure;
  if (auto failure = Decode(options.to, picture)) return failure;

  // The picture shown before the run sits at the top left of a black
  // Display the size of the incoming picture.
  Bitmap display(picture->Width(), picture->Height(), PixelFormat::Bits24);
  BitBlt(display, 0, 0, from->Width(), from->Height(), *from, 0, 0);
  // The run gives the Picture the effect's format; doing it first means a
  // chosen handle survives into the run.
  picture->SetFormat(EffectPixelFormat(options.effect));
  if (options.handle) picture->SetHandle(*options.handle);

  std::unique_ptr<FrameSink> sink;
  if (auto error = PngFolderSink::Open(options.out, sink)) return Failure{kExitOutput, *error};

  BitmapSource display_source(display), picture_source(*picture);
  FrameCollector collector(*sink);
  TVexaTransition transition;
  transition.points.Display.Connect(display_source, 0);
  transition.points.Picture.Connect(picture_source, 0);
  transition.events.onBitmap.Connect(collector, 0);
  transition.SetEffect(options.effect);
  transition.SetStep(options.step);
  transition.SetSpeed(0);
  if (options.clear_colour) {
    transition.SetClear(1);
    transition.SetColor(*options.clear_colour);
  }

  dataflow::OpenEventGate();
  SetRandomSeed(options.seed);
  dataflow::Value nothing;
  transition.Input(TVexaTransition::doEffect, nothing, 0);
  transition.WaitForEnd();
  dataflow::CloseEventGate();

  if (auto error = sink->Finish()) return Failure{kExitOutput, *error};
  return std::nullopt;
}

}  // namespace

int RenderCommand(int argc, char** argv) {
  RenderOptions options;
  std::optional<Failure> failure = ReadOptions(argc, argv, options);
  if (!failure) failure = Render(options);
  if (!failure) return kExitOk;
  std::fprintf(stderr, "orvanta-cli render: %s\n", failure->message.c_str());
  if (failure->exit_code == kExitUsage) std::fprintf(stderr, "%s\n", kRenderUsage);
  return failure->exit_code;
}

}  // namespace orvanta::cli
