// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <vector>

#include "platform/codec.h"
#include "tools/frame_sink.h"
#include "tools/temporary_output.h"
#include "tools/usable_cores.h"

namespace orvanta::cli {
namespace {

// DIR/frame-0001.png, frame-0002.png, ...: 8-bit RGB, one per frame. PNG
// compression is slow and each frame's is its own, so frames are encoded
// and written on their own threads, as many at once as there are cores.
class PngFolderSink : public FrameSink {
 public:
  explicit PngFolderSink(TemporaryOutput folder)
      : folder_(std::move(folder)), limit_(static_cast<std::size_t>(UsableCores())) {}
  ~PngFolderSink() override { WaitFor(0); }

  void Frame(const Bitmap& display) override {
    if (error_) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", ++frames_);
    writes_.push_back(std::async(std::launch::async, [this, copy = Bitmap(display), file_name = std::string(name)] {
      return WriteFrame(copy, file_name);
    }));
    WaitFor(limit_ - 1);
  }

  std::optional<std::string> Finish() override {
    WaitFor(0);
    return error_ ? error_ : folder_.Commit();
  }

 private:
  // Encodes one frame and writes it into the folder through the folder's
  // own descriptor, never by a path someone could redirect.
  std::optional<std::string> WriteFrame(const Bitmap& frame, const std::string& name) const {
    const std::string path = folder_.FinalPath() + "/" + name;
    std::vector<uint8_t> png;
    if (auto failure = EncodePng(frame, png)) return path + ": " + *failure;
    std::FILE* file = folder_.CreateInside(name);
    if (file == nullptr) return path + ": " + std::strerror(errno);
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    if (std::fclose(file) != 0 || !written) return path + ": " + std::strerror(errno);
    return std::nullopt;
  }

  // Waits for the oldest writes until at most `pending` are under way,
  // keeping the first failure.
  void WaitFor(std::size_t pending) {
    while (writes_.size() > pending) {
      std::optional<std::string> failure = writes_.front().get();
      writes_.pop_front();
      if (failure && !error_) error_ = std::move(failure);
    }
  }

  TemporaryOutput folder_;
  std::size_t limit_;
  std::deque<std::future<std::optional<std::string>>> writes_;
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
