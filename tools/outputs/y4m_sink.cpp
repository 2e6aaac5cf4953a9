// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "tools/frame_sink.h"
#include "tools/outputs/yuv_planes.h"
#include "tools/temporary_output.h"

namespace orvanta::cli {
namespace {

// A YUV4MPEG2 stream: a header naming size, rate and chroma layout, then one
// "FRAME" and three planes per frame. Written to a file, or to standard
// output for a pipe into an encoder.
class Y4mSink : public FrameSink {
 public:
  // Without a file the stream is standard output. The parameter has been moved from by the time
  // stream_ is set, so the stream is taken from file_, which must therefore stay declared before
  // stream_.
  Y4mSink(const OutputOptions& options, std::optional<TemporaryOutput> file)
      : options_(options), file_(std::move(file)), stream_(file_ ? file_->File() : stdout) {
    const bool subsampled = options.chroma == Chroma::Yuv420;
    chroma_width_ = ChromaSize(options.width, options.chroma);
    chroma_height_ = ChromaSize(options.height, options.chroma);
    // The rate is a fraction, which keeps it exact: 40 ms a frame gives 1000:40, or 25 frames a
    // second.
    std::fprintf(stream_, "YUV4MPEG2 W%d H%d F1000:%d Ip A1:1 %s XCOLORRANGE=LIMITED\n", options.width, options.height,
                 options.frame_ms, subsampled ? "C420jpeg XYSCSS=420JPEG" : "C444 XYSCSS=444");
  }

  void Frame(const Bitmap& display) override {
    if (error_) return;
    // Sizes come from the options, as in the header, while ToYuv writes by the picture's own size,
    // so each display must match the options' width and height. A 5 x 3 frame at 4:2:0 takes 15
    // luma bytes and 3 x 2 = 6 for each chroma plane, 27 in all.
    const std::size_t luma_bytes = static_cast<std::size_t>(options_.width) * options_.height;
    const std::size_t chroma_bytes = static_cast<std::size_t>(chroma_width_) * chroma_height_;
    planes_.resize(luma_bytes + 2 * chroma_bytes);
    ToYuv(display, options_.chroma,
          YuvPlanes{planes_.data(), planes_.data() + luma_bytes, planes_.data() + luma_bytes + chroma_bytes});
    if (std::fputs("FRAME\n", stream_) < 0 ||
        std::fwrite(planes_.data(), 1, planes_.size(), stream_) != planes_.size()) {
      error_ = Name() + ": cannot write output";
    }
  }

  std::optional<std::string> Finish() override {
    if (error_) return error_;
    // Output may still sit in the stdio buffer, so a closed pipe or full disk can first show up at
    // this flush.
    if (!file_) return std::fflush(stdout) == 0 ? std::nullopt : std::optional<std::string>("-: cannot write output");
    return file_->Commit();
  }

 private:
  std::string Name() const { return file_ ? file_->FinalPath() : "-"; }

  OutputOptions options_;
  std::optional<TemporaryOutput> file_;
  // Borrowed from file_ or stdout, so the sink does not close it itself.
  std::FILE* stream_;
  int32_t chroma_width_ = 0;
  int32_t chroma_height_ = 0;
  std::vector<uint8_t> planes_;
  std::optional<std::string> error_;
};

}  // namespace

std::optional<std::string> OpenY4mSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out) {
  std::optional<TemporaryOutput> file;
  // For "-" the file stays empty, which is what makes the sink write to standard output.
  if (options.out != "-") {
    if (auto error = TemporaryOutput::Create(options.out, TemporaryOutput::Kind::File, file)) return error;
  } else if (isatty(STDOUT_FILENO)) {
    return std::string("-: refusing to write a video stream to a terminal; pipe it into a program");
  }
  out = std::make_unique<Y4mSink>(options, std::move(file));
  return std::nullopt;
}

}  // namespace orvanta::cli
