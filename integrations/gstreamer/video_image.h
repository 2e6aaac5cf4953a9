// SPDX-License-Identifier: MIT
#pragma once

// GStreamer video frames as the library's images.

#include <cstdint>
#include <optional>
#include <vector>

#include <gst/video/video.h>

#include "orvanta/image.hpp"
#include "orvanta/result.hpp"

namespace orvanta::gst {

// The library's layout of a raw format: BGRx and BGRA are Bgra32, RGBx and
// RGBA Rgba32, BGR Bgr24 and RGB Rgb24, and the 16-bit BGRA64 and RGBA64 of
// the machine's byte order Bgra64 and Rgba64; none for any other format.
std::optional<api::PixelLayout> LayoutOf(GstVideoFormat format);

// The formats with 16-bit alpha first (ARGB64 and ABGR64 of the machine's
// byte order), which the library takes as Rgba64 and Bgra64 once the alpha
// is moved to the end of each pixel: the layout, or none for any other.
std::optional<api::PixelLayout> AlphaFirstLayout(GstVideoFormat format);

// The mapped frame's pixels, top row first, with the frame's own stride.
api::Result<api::Image> WrapFrame(const GstVideoFrame& frame);

// Frames with alpha first as the library's images: copies with each pixel's
// alpha moved after its colour, kept from frame to frame, and the drawn
// frame's alpha moved back in front.
class AlphaLastCopies {
 public:
  // A copy of `frame` (of an alpha-first format) in slot 0, 1 or 2.
  api::Result<api::Image> In(const GstVideoFrame& frame, int slot);
  // Writes slot 2 back into `frame`.
  void Out(GstVideoFrame& frame) const;
  void Release();

 private:
  std::vector<uint16_t> slots_[3];
  api::PixelLayout layout_ = api::PixelLayout::Rgba64;
};

// Opaque black: colour 0, the fourth channel (wherever the format keeps it)
// all ones.
void FillBlack(GstVideoFrame& frame);

// Whether two descriptions have one format and size, all that mixing
// their frames byte by byte needs.
bool SameShape(const GstVideoInfo& a, const GstVideoInfo& b);

}  // namespace orvanta::gst
