// SPDX-License-Identifier: MIT
#pragma once

// Real GStreamer pipelines for the tests: played to their end, their
// appsink's frames collected, their first error kept.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gst/gst.h>
#include <gst/video/video.h>

#include "orvanta/image.hpp"

namespace orvanta::gst_testing {

// GStreamer with this build's plugin, and a registry file in the build
// folder so that no user's registry is touched. Once per process.
void InitGStreamer();

// One video frame, rows packed top first.
struct Picture {
  GstClockTime pts = GST_CLOCK_TIME_NONE;
  GstVideoFormat format = GST_VIDEO_FORMAT_UNKNOWN;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bytes;

  std::size_t Stride() const { return bytes.size() / static_cast<std::size_t>(height); }
  // The picture as the library's image (BGRx and BGRA are Bgra32, and so on).
  api::Image Image();
};

struct PipelineResult {
  std::vector<Picture> pictures;   // what the appsink named "out" received
  std::string caps;                // the appsink's caps, as text
  bool ended = false;              // EOS reached the end
  std::string error;               // the first error's message, if any
  std::string error_source;        // the name of the element that posted it
  std::string warnings;            // GLib's criticals and warnings logged while it played
  bool negotiation_error = false;  // the first error is GST_CORE_ERROR_NEGOTIATION
};

struct Steps {
  std::function<void(GstElement* pipeline)> before_playing;
  // Called once the pipeline is set to PLAYING, before its frames are
  // collected.
  std::function<void(GstElement* pipeline)> once_playing;
  // A flushing, accurate seek from the prerolled pipeline to [start, stop),
  // at `seek_rate` (below 0: played backwards from stop).
  bool seek = false;
  GstClockTime seek_start = 0;
  GstClockTime seek_stop = GST_CLOCK_TIME_NONE;
  double seek_rate = 1.0;
};

// Plays a gst-launch description to EOS or its first error. A description
// without an appsink named "out" is waited for on the bus alone.
PipelineResult Play(const std::string& description, const Steps& steps = {});

// The frames videotestsrc gives alone, for the expected output.
std::vector<Picture> TestSource(const std::string& pattern, const std::string& format, int32_t width, int32_t height,
                                int32_t frames);

}  // namespace orvanta::gst_testing
