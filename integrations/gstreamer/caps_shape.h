// SPDX-License-Identifier: MIT
#pragma once

// The part of video caps both inputs must share: format, width and height.
// Frame rates, pixel aspect ratios and colorimetry may differ.

#include <string>

#include <gst/gst.h>

namespace orvanta::gst {

// A copy of `caps` with only the format, width and height of each structure
// (ANY stays ANY). Transfer full.
GstCaps* ShapeOf(const GstCaps* caps);

// "320 x 240 BGRx" for a fixed shape, else the caps as text.
std::string DescribeShape(const GstCaps* shape);

}  // namespace orvanta::gst
