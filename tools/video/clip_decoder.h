// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "tools/arguments.h"
#include "tools/video/clip_input.h"
#include "tools/video/libav_handles.h"

namespace orvanta::cli::video {

// One decoded picture of a clip as the decoder gave it, and when it starts
// from the clip's first frame.
struct DecodedPicture {
  double seconds = 0;
  Frame frame;
};

// The first video stream of anything libavformat opens (a file of any
// container, a GIF, an image sequence pattern), decoded picture by picture
// in presentation order, as FFmpeg's decoding examples do it.
//
// What a clip's header claims decides nothing: its length is the span its
// video packets' timestamps cover, and its pictures are held to the
// pictures' size limit and to the memory available before the first one is
// decoded.
class ClipDecoder {
 public:
  [[nodiscard]] static std::optional<Failure> Open(const std::string& path, const InputAccess& access,
                                                   std::optional<ClipDecoder>& out);
  // The same from inputs `open` makes (the file is read twice), named
  // `name` in messages.
  [[nodiscard]] static std::optional<Failure> OpenFrom(const std::string& name, const InputOpener& open,
                                                       std::optional<ClipDecoder>& out);
  ClipDecoder(ClipDecoder&&) noexcept = default;
  ClipDecoder& operator=(ClipDecoder&&) noexcept = default;
  ~ClipDecoder() = default;

  int32_t Width() const { return upright_width_; }  // after the display matrix's turn
  int32_t Height() const { return upright_height_; }
  AVRational Rate() const { return rate_; }
  double Seconds() const { return seconds_; }  // as its packets' timestamps span it
  bool HasAudio() const { return audio_stream_ >= 0; }
  int AudioStream() const { return audio_stream_; }
  const std::string& Path() const { return path_; }

  // The picture as the effects take it: upright, opaque (transparent parts
  // over black), at the clip's own size.
  Bitmap ToBitmap(const AVFrame& frame);
  bool Turned() const { return quarter_turns_ != 0; }

  // The next picture; nothing at the end of the clip. A failure when the
  // file cannot be read on (truncated or damaged past what the decoder
  // skips).
  [[nodiscard]] std::optional<Failure> Next(std::optional<DecodedPicture>& out);

 private:
  ClipDecoder() = default;
  [[nodiscard]] std::optional<Failure> Receive(std::optional<DecodedPicture>& out, bool& got);

  std::string path_;
  InputFormat format_;
  CodecContext decoder_;
  Packet packet_;
  Frame frame_;
  Scaler scaler_;
  int stream_ = -1;
  int audio_stream_ = -1;
  int quarter_turns_ = 0;  // clockwise, to show the picture upright
  int32_t upright_width_ = 0, upright_height_ = 0;
  AVRational rate_{25, 1};
  double seconds_ = 0;
  int64_t first_pts_ = AV_NOPTS_VALUE;
  bool flushing_ = false;
  bool ended_ = false;
};

}  // namespace orvanta::cli::video
