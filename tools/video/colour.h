// SPDX-License-Identifier: MIT
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

namespace orvanta::cli::video {

// HD pictures (720 lines and more) are BT.709, smaller ones BT.601, as
// players assume for untagged video.
inline bool IsHd(int height) { return height >= 720; }

// The YUV matrix of a frame: as tagged, by its height when untagged, with
// the two names of BT.601 made one.
inline AVColorSpace MatrixOf(const AVFrame& frame) {
  AVColorSpace matrix = frame.colorspace;
  if (matrix == AVCOL_SPC_UNSPECIFIED) matrix = IsHd(frame.height) ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
  return matrix == AVCOL_SPC_BT470BG ? AVCOL_SPC_SMPTE170M : matrix;
}

}  // namespace orvanta::cli::video
