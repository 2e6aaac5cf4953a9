// SPDX-License-Identifier: MIT
#include "tools/video/clip_source.h"

#include <cstring>

#include "platform/codec.h"
#include "tools/fit.h"
#include "tools/picture_input.h"

namespace orvanta::cli::video {

std::optional<Failure> ClipSource::Open(const std::string& path, double still_seconds, const InputAccess& access,
                                        std::unique_ptr<ClipSource>& out) {
  std::unique_ptr<ClipSource> source(new ClipSource());
  // Only a local name (or "-") may be a picture file; anything else
  // (http://, pipe:) is libavformat's to open or refuse.
  const char* protocol = avio_find_protocol_name(path.c_str());
  const bool local = path == "-" || (protocol != nullptr && std::strcmp(protocol, "file") == 0);
  DecodeResult picture;
  picture.status = DecodeStatus::UnsupportedFormat;
  if (local) picture = DecodePicture(path);
  if (picture.status == DecodeStatus::Ok) {
    source->natural_ = std::move(*picture.bitmap);
    source->natural_->SetFormat(PixelFormat::Bits24);
    source->width_ = source->natural_->Width();
    source->height_ = source->natural_->Height();
    source->seconds_ = still_seconds;
    out = std::move(source);
    return std::nullopt;
  }
  // Only a file no picture decoder takes, or a name that is no file (an
  // image sequence pattern), may still be a clip.
  // Standard input holds a still picture: a clip is read from a file, which
  // the decoder can seek in.
  if ((picture.status != DecodeStatus::UnsupportedFormat && picture.status != DecodeStatus::NotFound) || path == "-") {
    return Failure{kExitInput, picture.message};
  }
  std::optional<Failure> failure = ClipDecoder::Open(path, access, source->clip_);
  if (failure && picture.status == DecodeStatus::NotFound) return Failure{kExitInput, picture.message};
  if (failure) return failure;
  if (auto read_failure = source->clip_->Next(source->current_)) return read_failure;
  if (!source->current_) return Failure{kExitInput, path + ": the clip has no pictures"};
  source->width_ = source->clip_->Width();
  source->height_ = source->clip_->Height();
  source->seconds_ = source->clip_->Seconds();
  if (source->seconds_ <= 0) return Failure{kExitInput, path + ": the clip states no length"};
  out = std::move(source);
  return std::nullopt;
}

std::optional<AVRational> ClipSource::Rate() const {
  if (!clip_) return std::nullopt;
  return clip_->Rate();
}

void ClipSource::FitTo(int32_t width, int32_t height) {
  fit_width_ = width;
  fit_height_ = height;
  fitted_.reset();
}

// With pictures at 0, 0.04 and 0.08, Seek(0.04, 0.01) moves to 0.04 and leaves 0.08 waiting in
// next_, undecoded by later calls.
std::optional<Failure> ClipSource::Seek(double seconds, double tolerance) {
  while (clip_ && !ended_) {
    if (!next_) {
      if (auto failure = clip_->Next(next_)) return failure;
      if (!next_) {
        ended_ = true;
        break;
      }
    }
    if (next_->seconds > seconds + tolerance) break;
    current_ = std::move(next_);
    next_.reset();
    natural_.reset();
    fitted_.reset();
  }
  return std::nullopt;
}

// The reference holds only until a Seek that moves on or the next FitTo.
const Bitmap& ClipSource::Picture() {
  if (!natural_) natural_ = clip_->ToBitmap(*current_->frame);
  if (natural_->Width() == fit_width_ && natural_->Height() == fit_height_) return *natural_;
  if (!fitted_) fitted_ = FitToCover(*natural_, fit_width_, fit_height_);
  return *fitted_;
}

const AVFrame* ClipSource::Decoded() const {
  if (!clip_ || clip_->Turned()) return nullptr;
  return current_->frame.get();
}

}  // namespace orvanta::cli::video
