// SPDX-License-Identifier: MIT
#include "tools/outputs/yuv_planes.h"

#include <vector>

#include "tools/vector_clones.h"

namespace orvanta::cli {
namespace {

// Each conversion is written for one row of planar 8-bit channels, in
// arithmetic that stays within 16 bits (the chroma offset of 128 << 8 keeps
// every partial sum positive), so the compiler can vectorise it 16 lanes
// wide; each is called through CallOnBestTier, which runs its AVX2 build
// where the processor has it.

void LumaRow(const uint8_t* blue, const uint8_t* green, const uint8_t* red, int32_t width, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x) {
    const auto sum = static_cast<uint16_t>(66 * red[x] + 129 * green[x] + 25 * blue[x] + 128);
    out[x] = static_cast<uint8_t>((sum >> 8) + 16);
  }
}

// ((-38 r - 74 g + 112 b + 128) >> 8) + 128 and its red twin, with the
// 128 folded into the sum as 128 << 8.
inline uint8_t BlueDifference(uint16_t r, uint16_t g, uint16_t b) {
  return static_cast<uint8_t>(static_cast<uint16_t>(112 * b + 32896 - 38 * r - 74 * g) >> 8);
}
inline uint8_t RedDifference(uint16_t r, uint16_t g, uint16_t b) {
  return static_cast<uint8_t>(static_cast<uint16_t>(112 * r + 32896 - 94 * g - 18 * b) >> 8);
}

void ChromaRow(const uint8_t* blue, const uint8_t* green, const uint8_t* red, int32_t width, uint8_t* blue_out,
               uint8_t* red_out) {
  for (int32_t x = 0; x < width; ++x) {
    blue_out[x] = BlueDifference(red[x], green[x], blue[x]);
    red_out[x] = RedDifference(red[x], green[x], blue[x]);
  }
}

// The mean of a 2 x 2 block, rounded half up.
inline uint16_t Mean(const uint8_t* upper, const uint8_t* lower, int32_t x) {
  return static_cast<uint16_t>(
      static_cast<uint16_t>(upper[2 * x] + upper[2 * x + 1] + lower[2 * x] + lower[2 * x + 1] + 2) >> 2);
}

struct Channels {
  std::vector<uint8_t> blue, green, red;
};

// The row pointers are declared unaliased: there are too many for the
// compiler to check at run time.
void SubsampledChromaRow(const Channels& upper, const Channels& lower, int32_t chroma_width,
                         uint8_t* __restrict blue_out, uint8_t* __restrict red_out) {
  const uint8_t* __restrict blue0 = upper.blue.data();
  const uint8_t* __restrict green0 = upper.green.data();
  const uint8_t* __restrict red0 = upper.red.data();
  const uint8_t* __restrict blue1 = lower.blue.data();
  const uint8_t* __restrict green1 = lower.green.data();
  const uint8_t* __restrict red1 = lower.red.data();
  for (int32_t x = 0; x < chroma_width; ++x) {
    const uint16_t b = Mean(blue0, blue1, x), g = Mean(green0, green1, x), r = Mean(red0, red1, x);
    blue_out[x] = BlueDifference(r, g, b);
    red_out[x] = RedDifference(r, g, b);
  }
}

template <int kBytesPerPixel>
inline void SplitBody(const uint8_t* in, int32_t width, Channels& out) {
  uint8_t *blue = out.blue.data(), *green = out.green.data(), *red = out.red.data();
  for (int32_t x = 0; x < width; ++x) {
    blue[x] = in[x * kBytesPerPixel];
    green[x] = in[x * kBytesPerPixel + 1];
    red[x] = in[x * kBytesPerPixel + 2];
  }
}
void Split24(const uint8_t* in, int32_t width, Channels& out) { SplitBody<3>(in, width, out); }
void Split32(const uint8_t* in, int32_t width, Channels& out) { SplitBody<4>(in, width, out); }

// Row y as planar channels. The pixel past an odd width repeats the last,
// so that a 2 x 2 mean over it is the mean of the column that is there.
void Split(const Bitmap& picture, int32_t y, Channels& out) {
  const int32_t width = picture.Width();
  if (picture.Format() == PixelFormat::Bits32) {
    CallOnBestTier<&Split32>(picture.Row(y), width, out);
  } else {
    CallOnBestTier<&Split24>(picture.Row(y), width, out);
  }
  if (width % 2 != 0) {
    out.blue[width] = out.blue[width - 1];
    out.green[width] = out.green[width - 1];
    out.red[width] = out.red[width - 1];
  }
}

}  // namespace

void ToYuv(const Bitmap& picture, Chroma chroma, const YuvPlanes& planes) {
  const int32_t width = picture.Width(), height = picture.Height();
  const auto padded = static_cast<std::size_t>(width + 1);
  Channels upper{std::vector<uint8_t>(padded), std::vector<uint8_t>(padded), std::vector<uint8_t>(padded)};
  Channels lower = upper;
  auto luma_row = [&](const Channels& row, int32_t y) {
    CallOnBestTier<&LumaRow>(row.blue.data(), row.green.data(), row.red.data(), width,
                             planes.luma + static_cast<std::size_t>(y) * width);
  };
  if (chroma == Chroma::Yuv444) {
    for (int32_t y = 0; y < height; ++y) {
      Split(picture, y, upper);
      luma_row(upper, y);
      const std::size_t at = static_cast<std::size_t>(y) * width;
      CallOnBestTier<&ChromaRow>(upper.blue.data(), upper.green.data(), upper.red.data(), width, planes.blue + at,
                                 planes.red + at);
    }
    return;
  }
  const int32_t chroma_width = ChromaSize(width, chroma);
  for (int32_t y = 0; y < height; y += 2) {
    Split(picture, y, upper);
    luma_row(upper, y);
    // A lone last row pairs with itself: the mean of what is there.
    const bool lone = y + 1 == height;
    if (!lone) {
      Split(picture, y + 1, lower);
      luma_row(lower, y + 1);
    }
    const std::size_t at = static_cast<std::size_t>(y / 2) * chroma_width;
    CallOnBestTier<&SubsampledChromaRow>(upper, lone ? upper : lower, chroma_width, planes.blue + at, planes.red + at);
  }
}

}  // namespace orvanta::cli
