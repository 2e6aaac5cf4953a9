// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/bitmap.h"
#include "tools/frame_sink.h"

namespace orvanta::cli {

// Where one frame's planes go: luma width x height, each chroma plane
// ChromaSize's width x height.
struct YuvPlanes {
  uint8_t* luma;
  uint8_t* blue;  // Cb
  uint8_t* red;   // Cr
};

// A chroma plane's width or height for a picture side: half, rounded up,
// when subsampled.
inline int32_t ChromaSize(int32_t side, Chroma chroma) { return chroma == Chroma::Yuv420 ? (side + 1) / 2 : side; }

// The picture (24 or 32 bits) as BT.601 studio-range YUV, the colour space
// video encoders assume for YUV4MPEG2 input, in 8.8 fixed point. At 4:2:0
// each chroma sample is taken from the RGB average of its 2 x 2 block,
// rounded half up; a lone row or column at an odd edge averages what it
// has.
void ToYuv(const Bitmap& picture, Chroma chroma, const YuvPlanes& planes);

}  // namespace orvanta::cli
