// SPDX-License-Identifier: MIT
// One frame on demand through the public interface, effect by effect, as
// the web package calls it: RGBA pictures, top row first, the frame at
// position 0.5 of the default plan, on one thread. bench/vs-web sets these
// figures beside the WebAssembly package's (web/bench/frame-calls.mjs draws
// the same pictures).
//
//   bench_frame_calls [WIDTH HEIGHT] [RUNS]      (default 1920 1080 5)
//
// Prints one line per effect: number and the median milliseconds of RUNS
// calls after one that is not timed.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/repeat_timing.h"
#include "orvanta/orvanta.hpp"

namespace api = orvanta::api;

namespace {

// The pictures both benches draw: gradients and a pattern, opaque.
std::vector<uint8_t> Picture(int32_t width, int32_t height, bool second) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
      const auto across = static_cast<uint8_t>(x * 255 / width);
      const auto down = static_cast<uint8_t>(y * 255 / height);
      const auto pattern = static_cast<uint8_t>((x ^ y) & 255);
      pixel[0] = second ? down : across;
      pixel[1] = second ? pattern : down;
      pixel[2] = second ? across : pattern;
      pixel[3] = 255;
    }
  }
  return pixels;
}

api::Image Wrap(std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
  return *api::Image::Wrap(pixels.data(), pixels.size(), width, height, static_cast<std::size_t>(width) * 4,
                           api::PixelLayout::Rgba32, api::RowOrder::TopDown);
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t width = argc >= 3 ? std::atoi(argv[1]) : 1920;
  const int32_t height = argc >= 3 ? std::atoi(argv[2]) : 1080;
  const int runs = argc >= 4 ? std::atoi(argv[3]) : 5;
  if (width < 1 || height < 1 || runs < 1) {
    std::fprintf(stderr, "usage: bench_frame_calls [WIDTH HEIGHT] [RUNS]\n");
    return 2;
  }
  std::vector<uint8_t> from = Picture(width, height, false);
  std::vector<uint8_t> to = Picture(width, height, true);
  std::vector<uint8_t> out(from.size());
  const api::Image from_image = Wrap(from, width, height);
  const api::Image to_image = Wrap(to, width, height);
  const api::Image out_image = Wrap(out, width, height);
  for (int32_t effect = 1; effect <= api::EffectCount(); ++effect) {
    api::Options options;
    options.effect = effect;
    const auto draw = [&] {
      if (api::Outcome drawn = api::DrawAt(from_image, to_image, options, 0.5, out_image); !drawn) {
        std::fprintf(stderr, "effect %d: %s\n", effect, drawn.message.c_str());
        std::exit(1);
      }
    };
    draw();
    const std::vector<double> times = orvanta::bench::TimeRuns(runs, draw);
    std::printf("%d %.3f\n", effect, times[times.size() / 2]);
  }
  return 0;
}
