// SPDX-License-Identifier: MIT
// The hot paths under the effects, one at a time at 1920 x 1080: building a
// rectangle-list region of the size the speckle effects make, copying
// through it, stretching at 24 and 32 bits, rotating, blending, and the
// members that draw from the generator.

#include <benchmark/benchmark.h>

#include <numbers>
#include <optional>
#include <string>

#include "bench/effect_bench.h"
#include "engine/catalogue.h"
#include "engine/effects/bands_shreds.h"
#include "engine/effects/pivots_pushes.h"
#include "engine/effects/pixel_effects.h"
#include "engine/random.h"
#include "engine/region_toolkit.h"
#include "platform/bitmap.h"
#include "platform/raster.h"

namespace orvanta::bench {
namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

Bitmap FrameGradient(PixelFormat format, int salt) { return Gradient(kWidth, kHeight, format, salt); }

// The rectangles of a speckle frame halfway through a run whose fringes run
// along both axes: about 6,300 overlapping squares and spans.
TComplexRegion SpeckleRectangles() {
  FrameContext context(0, 12345);
  TComplexRegion list;
  AddSpeckleRectangles(context, list, kWidth / 2, kHeight / 2, kWidth, kHeight, 1, 2);
  return list;
}

void SpeckleRegionBuild(benchmark::State& state) {
  const TComplexRegion list = SpeckleRectangles();
  const RasterContext context;
  for (auto _ : state) {
    std::optional<Region> region = list.CreateRegion(context);
    benchmark::DoNotOptimize(region);
  }
  state.counters["rectangles"] = list.Count();
}
BENCHMARK(SpeckleRegionBuild)->Unit(benchmark::kMicrosecond);

void SpeckleRectanglesDrawn(benchmark::State& state) {
  for (auto _ : state) {
    TComplexRegion list = SpeckleRectangles();
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(SpeckleRectanglesDrawn)->Unit(benchmark::kMicrosecond);

void ClippedCopy(benchmark::State& state) {
  const auto format = static_cast<PixelFormat>(state.range(0));
  const Bitmap picture = FrameGradient(format, 1);
  Bitmap display = FrameGradient(format, 2);
  RasterContext context;
  const std::optional<Region> region = SpeckleRectangles().CreateRegion(context);
  Surface clipped(display, *region);
  for (auto _ : state) {
    BitBlt(context, clipped, 0, 0, kWidth, kHeight, picture, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ClippedCopy)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

// A whole frame from a smaller block (magnified) or from a larger picture
// (shrunk), at the format given.
void Stretch(benchmark::State& state) {
  const auto format = static_cast<PixelFormat>(state.range(0));
  const bool magnify = state.range(1) != 0;
  const int32_t source_width = magnify ? kWidth * 3 / 4 : kWidth * 5 / 4;
  const int32_t source_height = magnify ? kHeight * 3 / 4 : kHeight * 5 / 4;
  const Bitmap picture = Gradient(source_width, source_height, format, 1);
  Bitmap display = FrameGradient(format, 2);
  RasterContext context;
  for (auto _ : state) {
    StretchBlt(context, display, 0, 0, kWidth, kHeight, picture, 0, 0, source_width, source_height);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Stretch)->ArgsProduct({{24, 32}, {1, 0}})->ArgNames({"bits", "magnify"})->Unit(benchmark::kMillisecond);

// A 24-bit frame squeezed along its rows into its own right part, as the
// horizontal push-and-squeeze does, to range(0) / 100 of its width: a little
// (each 32 pixels read by 16-byte groups) and by half (pixel by pixel).
void SqueezeInPlace(benchmark::State& state) {
  Bitmap display = FrameGradient(PixelFormat::Bits24, 2);
  const auto rest = static_cast<int32_t>(kWidth * 100 / state.range(0));
  RasterContext context;
  for (auto _ : state) {
    StretchBlt(context, display, kWidth - rest, 0, rest, kHeight, display, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SqueezeInPlace)->Arg(110)->Arg(130)->Arg(200)->Unit(benchmark::kMillisecond);

void Rotation(benchmark::State& state) {
  const Bitmap picture = FrameGradient(PixelFormat::Bits32, 1);
  Bitmap display = FrameGradient(PixelFormat::Bits32, 2);
  const long double angle = std::numbers::pi_v<long double> * static_cast<long double>(state.range(0)) / 180;
  const RasterContext context;
  for (auto _ : state) {
    RotatePicture(context, display, picture, -1, -1, angle);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Rotation)->Arg(10)->Arg(45)->Arg(80)->Unit(benchmark::kMillisecond);

// One frame of a catalogue member at Progress 50 (half the random draws
// reveal), drawn again and again: the draws and the pixels visited are the
// same each time.
void MemberFrame(benchmark::State& state) {
  const EffectInfo info = *LookupEffect(static_cast<int32_t>(state.range(0)));
  const Bitmap picture = FrameGradient(info.format, 1);
  Bitmap display = FrameGradient(info.format, 2);
  FrameContext context;
  for (auto _ : state) {
    info.proc(context, display, picture, kWidth, kHeight, kWidth / 2, kHeight / 2, 50);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string(info.name));
}
// Fade and channel mix (the blends), dissolve and the random bars (the
// generator followed per pixel, row and column), and a speckle member (the
// generator drawn for the rectangle list).
BENCHMARK(MemberFrame)
    ->ArgName("effect")
    ->Arg(119)
    ->Arg(172)
    ->Arg(169)
    ->Arg(170)
    ->Arg(171)
    ->Arg(126)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanta::bench
