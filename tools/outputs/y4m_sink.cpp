#include <unistd.h>

#include <cstdio>
#include <vector>

#include "tools/frame_sink.h"
#include "tools/temporary_output.h"

namespace orvanta::cli {
namespace {

// BT.601 studio range, the colour space video encoders assume for
// YUV4MPEG2 input, in 8.8 fixed point.
uint8_t Luma(int r, int g, int b) { return static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }
uint8_t BlueDifference(int r, int g, int b) {
  return static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}
uint8_t RedDifference(int r, int g, int b) {
  return static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

// A YUV4MPEG2 stream: a header naming size, rate and chroma layout, then one
// "FRAME" and three planes per frame. Written to a file, or to standard
// output for a pipe into an encoder.
class Y4mSink : public FrameSink {
 public:
  Y4mSink(const OutputOptions& options, std::optional<TemporaryOutput> file)
      : options_(options), file_(std::move(file)), stream_(file_ ? file_->File() : stdout) {
    const bool subsampled = options.chroma == Chroma::Yuv420;
    chroma_width_ = subsampled ? (options.width + 1) / 2 : options.width;
    chroma_height_ = subsampled ? (options.height + 1) / 2 : options.height;
    std::fprintf(stream_, "YUV4MPEG2 W%d H%d F1000:%d Ip A1:1 %s XCOLORRANGE=LIMITED\n", options.width,
                 options.height, options.frame_ms, subsampled ? "C420jpeg XYSCSS=420JPEG" : "C444 XYSCSS=444");
  }

  void Frame(const Bitmap& display) override {
    if (error_) return;
    const int32_t width = options_.width, height = options_.height;
    const bool subsampled = options_.chroma == Chroma::Yuv420;
    const int bytes_per_pixel = display.BytesPerPixel();
    planes_.assign(static_cast<std::size_t>(width) * height + 2u * chroma_width_ * chroma_height_, 0);
    uint8_t* luma = planes_.data();
    uint8_t* blue = luma + static_cast<std::size_t>(width) * height;
    uint8_t* red = blue + static_cast<std::size_t>(chroma_width_) * chroma_height_;
    // Chroma is averaged over each 2 x 2 block (a lone row or column at an
    // odd edge averages what it has).
    std::vector<int> sums(static_cast<std::size_t>(chroma_width_) * 4 * 2, 0);
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* in = display.Row(y);
      for (int32_t x = 0; x < width; ++x, in += bytes_per_pixel) {
        const int b = in[0], g = in[1], r = in[2];
        luma[static_cast<std::size_t>(y) * width + x] = Luma(r, g, b);
        if (!subsampled) {
          blue[static_cast<std::size_t>(y) * width + x] = BlueDifference(r, g, b);
          red[static_cast<std::size_t>(y) * width + x] = RedDifference(r, g, b);
          continue;
        }
        int* sum = &sums[static_cast<std::size_t>(x / 2) * 4];
        sum[0] += r, sum[1] += g, sum[2] += b, sum[3] += 1;
      }
      if (subsampled && (y % 2 == 1 || y == height - 1)) {
        for (int32_t cx = 0; cx < chroma_width_; ++cx) {
          int* sum = &sums[static_cast<std::size_t>(cx) * 4];
          const int n = sum[3], half = n / 2;
          const int r = (sum[0] + half) / n, g = (sum[1] + half) / n, b = (sum[2] + half) / n;
          blue[static_cast<std::size_t>(y / 2) * chroma_width_ + cx] = BlueDifference(r, g, b);
          red[static_cast<std::size_t>(y / 2) * chroma_width_ + cx] = RedDifference(r, g, b);
          sum[0] = sum[1] = sum[2] = sum[3] = 0;
        }
      }
    }
    if (std::fputs("FRAME\n", stream_) < 0 ||
        std::fwrite(planes_.data(), 1, planes_.size(), stream_) != planes_.size()) {
      error_ = Name() + ": cannot write output";
    }
  }

  std::optional<std::string> Finish() override {
    if (error_) return error_;
    if (!file_) return std::fflush(stdout) == 0 ? std::nullopt : std::optional<std::string>("-: cannot write output");
    return file_->Commit();
  }

 private:
  std::string Name() const { return file_ ? file_->FinalPath() : "-"; }

  OutputOptions options_;
  std::optional<TemporaryOutput> file_;
  std::FILE* stream_;
  int32_t chroma_width_ = 0;
  int32_t chroma_height_ = 0;
  std::vector<uint8_t> planes_;
  std::optional<std::string> error_;
};

}  // namespace

std::optional<std::string> OpenY4mSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out) {
  std::optional<TemporaryOutput> file;
  if (options.out != "-") {
    if (auto error = TemporaryOutput::Create(options.out, TemporaryOutput::Kind::File, file)) return error;
  } else if (isatty(STDOUT_FILENO)) {
    return std::string("-: refusing to write a video stream to a terminal; pipe it into a program");
  }
  out = std::make_unique<Y4mSink>(options, std::move(file));
  return std::nullopt;
}

}  // namespace orvanta::cli
