// SPDX-License-Identifier: MIT
// The native library's frames and luma wipes, for the web package's tests to
// compare with its own: requests on standard input, one a line, answers on
// standard output as raw bytes in the same order.
//
//   reference_frames WIDTH HEIGHT FROM.rgba TO.rgba
//     frame EFFECT POSITION FRAMES EASING SEED PATTERN_SEED   WIDTH x HEIGHT RGBA, top row first
//     luma EFFECT FRAMES SEED PATTERN_SEED              WIDTH x HEIGHT 16-bit values, little-endian
//   reference_frames --effect-count
//     the number of effects the native catalogue holds, as text
//
// FRAMES 0 is the default plan (step 4); EASING is 0 to 3 as the library
// numbers them. Pictures are RGBA, top row first.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "orvanta/orvanta.hpp"

namespace api = orvanta::api;

namespace {

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "reference_frames: " << message << "\n";
  std::exit(1);
}

std::vector<uint8_t> ReadPicture(const char* path, std::size_t bytes) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> pixels((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (pixels.size() != bytes) Fail(std::string(path) + " does not hold " + std::to_string(bytes) + " bytes");
  return pixels;
}

api::Image Wrap(std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
  api::Result<api::Image> image =
      api::Image::Wrap(pixels.data(), pixels.size(), width, height, static_cast<std::size_t>(width) * 4,
                       api::PixelLayout::Rgba32, api::RowOrder::TopDown);
  if (!image) Fail(image.Failure().message);
  return *image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--effect-count") {
    std::printf("%d\n", api::EffectCount());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc != 5) Fail("usage: reference_frames WIDTH HEIGHT FROM.rgba TO.rgba < requests");
  const int32_t width = std::atoi(argv[1]);
  const int32_t height = std::atoi(argv[2]);
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::vector<uint8_t> from = ReadPicture(argv[3], bytes);
  std::vector<uint8_t> to = ReadPicture(argv[4], bytes);
  std::vector<uint8_t> frame(bytes);
  const api::Image from_image = Wrap(from, width, height);
  const api::Image to_image = Wrap(to, width, height);
  const api::Image frame_image = Wrap(frame, width, height);

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream request(line);
    std::string kind;
    request >> kind;
    if (kind == "frame") {
      api::Options options;
      double position = 0;
      int easing = 0;
      request >> options.effect >> position >> options.frames >> easing >> options.seed >> options.pattern_seed;
      options.easing = static_cast<api::Easing>(easing);
      if (!request) Fail("cannot read the request \"" + line + "\"");
      if (api::Outcome drawn = api::DrawAt(from_image, to_image, options, position, frame_image); !drawn) {
        Fail(line + ": " + drawn.message);
      }
      std::fwrite(frame.data(), 1, frame.size(), stdout);
    } else if (kind == "luma") {
      int32_t effect = 0;
      api::LumaOptions options;
      request >> effect >> options.frames >> options.seed >> options.pattern_seed;
      if (!request) Fail("cannot read the request \"" + line + "\"");
      api::Result<std::vector<uint16_t>> wipe = api::LumaWipe(effect, width, height, options);
      if (!wipe) Fail(line + ": " + wipe.Failure().message);
      for (const uint16_t value : *wipe) {
        const uint8_t little_endian[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
        std::fwrite(little_endian, 1, 2, stdout);
      }
    } else {
      Fail("unknown request \"" + line + "\"");
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
