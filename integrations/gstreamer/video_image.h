// SPDX-License-Identifier: MIT
#pragma once

// GStreamer video frames as the library's images.

#include <optional>

#include <gst/video/video.h>

#include "orvanta/image.hpp"
#include "orvanta/result.hpp"

namespace orvanta::gst {

// The library's layout of a raw format: BGRx and BGRA are Bgra32, RGBx and
// RGBA Rgba32, BGR Bgr24 and RGB Rgb24; none for any other format.
std::optional<api::PixelLayout> LayoutOf(GstVideoFormat format);

// The mapped frame's pixels, top row first, with the frame's own stride.
api::Result<api::Image> WrapFrame(const GstVideoFrame& frame);

// Opaque black: colour bytes 0, the fourth byte of 32-bit formats 255.
void FillBlack(GstVideoFrame& frame);

// Whether two descriptions have one format and size, all that mixing
// their frames byte by byte needs.
bool SameShape(const GstVideoInfo& a, const GstVideoInfo& b);

}  // namespace orvanta::gst
