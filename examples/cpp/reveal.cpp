// SPDX-License-Identifier: MIT
// Runs one effect between two generated pictures with the C++ interface,
// frame by frame, and checks that the run ends on the incoming picture.
// Usage: reveal_cpp [EFFECT]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <orvanta/orvanta.hpp>

namespace ov = orvanta::api;

int main(int argc, char** argv) {
  const int32_t width = 64, height = 48;
  std::vector<uint8_t> shown(width * height * 4), incoming(width * height * 4);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    shown[i] = static_cast<uint8_t>(i * 7);
    incoming[i] = static_cast<uint8_t>(255 - i % 251);
  }

  auto display = ov::Image::Wrap(shown.data(), shown.size(), width, height, width * 4, ov::PixelLayout::Bgra32,
                                 ov::RowOrder::TopDown);
  auto picture = ov::Image::Wrap(incoming.data(), incoming.size(), width, height, width * 4, ov::PixelLayout::Bgra32,
                                 ov::RowOrder::TopDown);
  ov::Options options;
  options.effect = argc > 1 ? std::atoi(argv[1]) : 84;
  options.frames = 30;
  options.easing = ov::Easing::EaseInOut;
  auto run = ov::Transition::Create(*display, *picture, options);
  if (!run) {
    std::fprintf(stderr, "reveal_cpp: %s\n", run.Failure().message.c_str());
    return 1;
  }
  while (auto frame = run->NextFrame()) std::printf("frame %d: progress %d\n", frame->index, frame->progress);
  if (!run->Done()) return 1;

  // The fourth bytes are carried along, so only colours are compared.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i % 4 != 3 && shown[i] != incoming[i]) {
      std::fprintf(stderr, "reveal_cpp: the last frame is not the picture at byte %zu\n", i);
      return 1;
    }
  }
  std::printf("effect %d \"%s\": %d frames, ends on the picture\n", options.effect,
              std::string(ov::DescribeEffect(options.effect)->name).c_str(), run->FrameCount());
  return 0;
}
