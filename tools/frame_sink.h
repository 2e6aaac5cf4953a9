#pragma once

#include <optional>
#include <string>

#include "platform/bitmap.h"

namespace orvanta::cli {

// Receives the Display after every frame of a run, in order. Output goes to
// a temporary name first and takes its final name only in Finish, so an
// interrupted or failed run never leaves anything that looks complete.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Called on the transition's worker. Failures are remembered, not thrown:
  // the frame loop would swallow them.
  virtual void Frame(const Bitmap& display) = 0;
  // Completes the output; the error of the first failure, if any.
  [[nodiscard]] virtual std::optional<std::string> Finish() = 0;
};

// A folder of 8-bit RGB PNG frames: DIR/frame-0001.png, frame-0002.png, ...
// The folder must not exist yet, or be empty.
class PngFolderSink : public FrameSink {
 public:
  // Checks that the folder can be made and creates the temporary one.
  [[nodiscard]] static std::optional<std::string> Open(const std::string& folder, std::unique_ptr<FrameSink>& out);
  ~PngFolderSink() override;

  void Frame(const Bitmap& display) override;
  std::optional<std::string> Finish() override;

 private:
  PngFolderSink(std::string folder, std::string temporary);

  std::string folder_;
  std::string temporary_;
  int frames_ = 0;
  std::optional<std::string> error_;
  bool finished_ = false;
};

}  // namespace orvanta::cli
