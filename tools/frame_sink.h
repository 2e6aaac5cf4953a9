// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/bitmap.h"

namespace orvanta::cli {

// Receives the Display after every frame of a run, in order, on the
// transition's worker. Failures are remembered rather than thrown, since the
// frame loop swallows what a frame throws; Finish reports the first one.
// Output is written under a temporary name that becomes the final one only
// in Finish, so a failed or interrupted run leaves nothing that looks
// complete.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void Frame(const Bitmap& display) = 0;
  [[nodiscard]] virtual std::optional<std::string> Finish() = 0;
};

enum class Chroma { Yuv420, Yuv444 };

struct OutputOptions {
  std::string out;    // DIR, NAME.webp, NAME.y4m, "-" or NAME.png with a sheet
  int32_t width = 0;  // every frame's size
  int32_t height = 0;
  int32_t frame_count = 0;     // frames the run will hand over
  int32_t frame_ms = 20;       // display time of one frame
  int32_t sheet_frames = 0;    // > 0: a contact sheet of this many frames
  std::optional<int> quality;  // WebP: lossy at this quality; lossless without
  Chroma chroma = Chroma::Yuv420;
};

// A name whose extension no output writes (x.gif, x.avi) is refused rather
// than taken for a folder: the message, or nothing when the name will do.
[[nodiscard]] std::optional<std::string> RefuseUnknownOutput(const std::string& name);

// Chooses the output by the name given: "-" or NAME.y4m a YUV4MPEG2 stream,
// NAME.webp an animated WebP, NAME.png with sheet_frames a contact sheet,
// anything else a folder of PNG frames.
[[nodiscard]] std::optional<std::string> OpenFrameSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out);

// Roughly the memory the output OpenFrameSink would choose holds at once:
// its conversion buffers and, for WebP, the encoder's frames.
uint64_t OutputMemoryBytes(const OutputOptions& options);

// How fast the output OpenFrameSink would choose takes frames: what one
// pixel of a frame costs it on one of its threads, and how many threads it
// works on at once. Measured with the renderer's own build at 1920 x 1080;
// what matters is how they compare with the cost of drawing a frame.
struct OutputSpeed {
  double nanoseconds_per_pixel;
  int threads;
};
OutputSpeed SpeedOfOutput(const OutputOptions& options);

// The individual outputs, for OpenFrameSink.
[[nodiscard]] std::optional<std::string> OpenPngFolderSink(const OutputOptions& options,
                                                           std::unique_ptr<FrameSink>& out);
[[nodiscard]] std::optional<std::string> OpenWebpSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out);
[[nodiscard]] std::optional<std::string> OpenY4mSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out);
[[nodiscard]] std::optional<std::string> OpenSheetSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out);

}  // namespace orvanta::cli
