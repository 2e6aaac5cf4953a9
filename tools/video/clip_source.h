// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "tools/arguments.h"
#include "tools/video/clip_decoder.h"

namespace orvanta::cli::video {

// One side of a video transition: a still picture, which lasts as long as
// it is asked to, or a clip. Either way its frames come out fitted to the
// output size (covered and centre-cropped as pictures are), each decoded
// and fitted once, and converted to the effects' pixels only when asked
// for: a decoded picture may go to the encoder as it is.
class ClipSource {
 public:
  // A picture file counts as a still of still_seconds; anything else goes
  // to libavformat, under `access`. A clip must hold at least one picture.
  [[nodiscard]] static std::optional<Failure> Open(const std::string& path, double still_seconds,
                                                   const InputAccess& access, std::unique_ptr<ClipSource>& out);

  bool IsStill() const { return !clip_; }
  int32_t Width() const { return width_; }  // upright, before fitting
  int32_t Height() const { return height_; }
  double Seconds() const { return seconds_; }
  // The clip's frame rate; nothing for a still.
  std::optional<AVRational> Rate() const;
  bool HasSound() const { return clip_ && clip_->HasAudio(); }

  void FitTo(int32_t width, int32_t height);

  // Moves on to the picture shown `seconds` after the start: the last one
  // that starts no later than that, with `tolerance` to spare so that a
  // clip at the output's own rate gives each of its pictures once despite
  // rounding. Past the end, the last picture stays. Times must not go
  // backwards.
  [[nodiscard]] std::optional<Failure> Seek(double seconds, double tolerance);
  // The picture shown now, fitted.
  const Bitmap& Picture();
  // The picture shown now as decoded, when it needs no turn; nothing for a
  // still.
  const AVFrame* Decoded() const;

 private:
  ClipSource() = default;

  std::optional<ClipDecoder> clip_;
  double seconds_ = 0;
  int32_t width_ = 0, height_ = 0;
  std::optional<DecodedPicture> current_;  // clips only
  std::optional<Bitmap> natural_;          // the picture shown now, at its own size
  std::optional<DecodedPicture> next_;
  bool ended_ = false;
  int32_t fit_width_ = 0, fit_height_ = 0;
  std::optional<Bitmap> fitted_;  // natural_ fitted, when the sizes differ
};

}  // namespace orvanta::cli::video
