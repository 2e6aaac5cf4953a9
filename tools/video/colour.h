// SPDX-License-Identifier: MIT
#pragma once

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace orvanta::cli::video {

// HD pictures (720 lines and more) are BT.709, smaller ones BT.601, as
// players assume for untagged video.
inline bool IsHd(int height) { return height >= 720; }

// A colour tag as the stream stored it. Decoders copy whatever number a
// file holds into these enumerations, and reading one that holds a value it
// does not name is undefined behaviour: the tag is read as the integer it
// is, and only names the enumeration has become the enumeration again.
template <typename Tag>
Tag KnownTagOr(const Tag& stored, int count, Tag unknown) {
  static_assert(sizeof(Tag) == sizeof(int));
  int raw = 0;
  std::memcpy(&raw, &stored, sizeof raw);
  return raw >= 0 && raw < count ? static_cast<Tag>(raw) : unknown;
}

// The YUV matrix of a frame: as tagged, by its height when untagged or
// tagged with a number no standard gives, with the two names of BT.601
// made one.
inline AVColorSpace MatrixOf(const AVFrame& frame) {
  AVColorSpace matrix = KnownTagOr(frame.colorspace, AVCOL_SPC_NB, AVCOL_SPC_UNSPECIFIED);
  if (matrix == AVCOL_SPC_UNSPECIFIED) matrix = IsHd(frame.height) ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
  return matrix == AVCOL_SPC_BT470BG ? AVCOL_SPC_SMPTE170M : matrix;
}

// Whether a frame's YUV uses the whole 0-255 range; an unknown tag is the
// usual limited range.
inline bool IsFullRange(const AVFrame& frame) {
  return KnownTagOr(frame.color_range, AVCOL_RANGE_NB, AVCOL_RANGE_UNSPECIFIED) == AVCOL_RANGE_JPEG;
}

}  // namespace orvanta::cli::video
