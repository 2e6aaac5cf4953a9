// SPDX-License-Identifier: MIT
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <vector>

#include "tools/frame_sink.h"
#include "tools/temporary_output.h"

namespace orvanta::cli {
namespace {

// Encodes a run as one animated WebP through libwebp's animation encoder. OpenWebpSink checks the
// size, creates the encoder and the output file and hands both to the sink, which owns them from
// then on. Frame converts each picture and adds it at a running timestamp; Finish closes the
// timeline, assembles the animation in memory and writes it out. Frame cannot return an error, so
// the first failure is kept in error_, later frames are skipped and Finish reports it.
struct EncoderDeleter {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

// An animated WebP that loops forever, each frame shown for frame_ms.
class WebpSink : public FrameSink {
 public:
  WebpSink(const OutputOptions& options, TemporaryOutput file, WebPAnimEncoder* encoder)
      : options_(options), file_(std::move(file)), encoder_(encoder) {}

  void Frame(const Bitmap& display) override {
    if (error_) return;
    WebPConfig config;
    WebPConfigInit(&config);
    // No quality given means lossless. There libwebp reads the quality value as compression effort
    // rather than fidelity, so the fallback of 75 costs no detail.
    config.lossless = options_.quality ? 0 : 1;
    config.quality = static_cast<float>(options_.quality.value_or(75));
    // Lossy encoding splits its analysis and filtering over threads.
    config.thread_level = 1;
    WebPPicture picture;
    WebPPictureInit(&picture);
    // Has to be set before the import, which then fills the ARGB buffer; otherwise it would
    // convert to YUV and lose colour detail even in lossless mode.
    picture.use_argb = 1;
    picture.width = display.Width();
    picture.height = display.Height();
    // The encoder wants top-down rows; the bitmap is bottom-up.
    const int bytes_per_pixel = display.BytesPerPixel();
    // Packed to three bytes a pixel with no row padding, which is the stride given to the import
    // below; the fourth byte of a 32-bit pixel is dropped.
    rows_.resize(static_cast<std::size_t>(display.Width()) * display.Height() * 3);
    for (int32_t y = 0; y < display.Height(); ++y) {
      const uint8_t* in = display.Row(y);
      uint8_t* row = rows_.data() + static_cast<std::size_t>(y) * display.Width() * 3;
      for (int32_t x = 0; x < display.Width(); ++x, in += bytes_per_pixel) {
        row[x * 3] = in[0], row[x * 3 + 1] = in[1], row[x * 3 + 2] = in[2];
      }
    }
    // The import copies the pixels into the picture's own buffer, so rows_ can be reused for the
    // next frame, and that buffer must be freed whether or not the add succeeded.
    const bool added = WebPPictureImportBGR(&picture, rows_.data(), display.Width() * 3) &&
                       WebPAnimEncoderAdd(encoder_.get(), &picture, timestamp_ms_, &config);
    WebPPictureFree(&picture);
    if (!added) error_ = file_.FinalPath() + ": WebP encoding failed: " + WebPAnimEncoderGetError(encoder_.get());
    timestamp_ms_ += options_.frame_ms;
  }

  std::optional<std::string> Finish() override {
    if (error_) return error_;
    WebPData data;
    WebPDataInit(&data);
    // A null frame marks where the last one ends. Three frames of 40 ms start at 0, 40 and 80, and
    // this call passes 120; without it libwebp would have to estimate the last duration.
    if (!WebPAnimEncoderAdd(encoder_.get(), nullptr, timestamp_ms_, nullptr) ||
        !WebPAnimEncoderAssemble(encoder_.get(), &data)) {
      return file_.FinalPath() + ": WebP encoding failed: " + WebPAnimEncoderGetError(encoder_.get());
    }
    const bool written = std::fwrite(data.bytes, 1, data.size, file_.File()) == data.size;
    WebPDataClear(&data);
    if (!written) return file_.FinalPath() + ": cannot write output";
    return file_.Commit();
  }

 private:
  OutputOptions options_;
  TemporaryOutput file_;
  std::unique_ptr<WebPAnimEncoder, EncoderDeleter> encoder_;
  std::vector<uint8_t> rows_;
  int timestamp_ms_ = 0;
  std::optional<std::string> error_;
};

}  // namespace

std::optional<std::string> OpenWebpSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out) {
  if (options.width > WEBP_MAX_DIMENSION || options.height > WEBP_MAX_DIMENSION) {
    return options.out + ": WebP pictures are at most " + std::to_string(WEBP_MAX_DIMENSION) + " pixels wide and high";
  }
  WebPAnimEncoderOptions encoder_options;
  WebPAnimEncoderOptionsInit(&encoder_options);
  encoder_options.anim_params.loop_count = 0;  // loop forever
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(options.width, options.height, &encoder_options);
  if (encoder == nullptr) return options.out + ": WebP encoder could not start";
  std::optional<TemporaryOutput> file;
  if (auto error = TemporaryOutput::Create(options.out, TemporaryOutput::Kind::File, file)) {
    // Until the sink takes it over, the encoder is a bare pointer, so this early return has to
    // delete it.
    WebPAnimEncoderDelete(encoder);
    return error;
  }
  out = std::make_unique<WebpSink>(options, std::move(*file), encoder);
  return std::nullopt;
}

}  // namespace orvanta::cli
