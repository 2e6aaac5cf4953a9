#include <cstdio>
#include <filesystem>

#include "platform/codec.h"
#include "tools/frame_sink.h"
#include "tools/temporary_output.h"

namespace orvanta::cli {
namespace {

// DIR/frame-0001.png, frame-0002.png, ...: 8-bit RGB, one per frame.
class PngFolderSink : public FrameSink {
 public:
  explicit PngFolderSink(TemporaryOutput folder) : folder_(std::move(folder)) {}

  void Frame(const Bitmap& display) override {
    if (error_) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", ++frames_);
    if (auto failure = EncodePngFile(display, (std::filesystem::path(folder_.Path()) / name).string())) {
      error_ = *failure;
    }
  }

  std::optional<std::string> Finish() override { return error_ ? error_ : folder_.Commit(); }

 private:
  TemporaryOutput folder_;
  int frames_ = 0;
  std::optional<std::string> error_;
};

}  // namespace

std::optional<std::string> OpenPngFolderSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out) {
  std::optional<TemporaryOutput> folder;
  if (auto error = TemporaryOutput::Create(options.out, TemporaryOutput::Kind::Folder, folder)) return error;
  out = std::make_unique<PngFolderSink>(std::move(*folder));
  return std::nullopt;
}

}  // namespace orvanta::cli
