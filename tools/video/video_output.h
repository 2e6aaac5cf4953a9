// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "tools/arguments.h"
#include "tools/temporary_output.h"
#include "tools/video/libav_handles.h"
#include "tools/video/sound.h"

namespace orvanta::cli::video {

// The containers a video is written in, told by the name's ending.
bool IsVideoName(const std::string& name);
// Whether a video of that name holds VP9 (WebM) rather than H.264 or FFV1.
bool WritesVp9(const std::string& name);

struct VideoSettings {
  std::string out;  // NAME.mp4, NAME.mkv, NAME.webm or NAME.mov
  int32_t width = 0;
  int32_t height = 0;
  AVRational rate{25, 1};
  // The codec's constant-quality level; nothing for its usual default. 0 in
  // MKV asks for lossless FFV1.
  std::optional<double> crf;
  // One of x264's preset names: H.264 takes it as it is, VP9 the speed
  // settings of libvpx that match it; empty for the encoders' defaults.
  std::string preset;
  // The soundtrack, AAC (Opus in WebM), `sound_frames` sample frames of it
  // read as the pictures are written, or nothing for a silent video. It
  // must outlive the output.
  SampleReader* sound = nullptr;
  int64_t sound_frames = 0;
};

// Rounds odd sides down to even ones where the codec the settings choose
// needs them (4:2:0 chroma), with a note on stderr from `command`.
void MakeSidesFit(VideoSettings& settings, const char* command);

// A video file written frame by frame, in the order of FFmpeg's encoding and
// muxing examples: H.264 in MP4, MKV and MOV, VP9 in WebM, both 4:2:0 with
// BT.709 colour from 720 lines up and BT.601 below, tagged in the stream;
// MP4 and MOV with their index at the front. With crf 0 an MKV holds FFV1
// in 8-bit RGB instead: lossless, so every pixel is the one drawn, with no
// colour conversion between. The file is written under a temporary name,
// only ever through the descriptor it was created with (the muxer's reading
// back included), and takes its own name only in Finish.
class VideoOutput {
 public:
  [[nodiscard]] static std::optional<Failure> Open(const VideoSettings& settings, std::unique_ptr<VideoOutput>& out);
  // The same file around a video encoded already, of these parameters:
  // its packets are copied into the container as they are, with the
  // soundtrack of the settings encoded beside them.
  [[nodiscard]] static std::optional<Failure> OpenCopy(const VideoSettings& settings,
                                                       const AVCodecParameters& parameters,
                                                       std::unique_ptr<VideoOutput>& out);
  ~VideoOutput();

  // A frame of the settings' size, shown for one period of the rate.
  [[nodiscard]] std::optional<Failure> Write(const Bitmap& frame);
  // A frame already in the encoder's pixels (Converted, or TakesAsIs).
  [[nodiscard]] std::optional<Failure> Write(const AVFrame& frame);
  // The picture in the encoder's pixels, to be written as often as needed.
  [[nodiscard]] std::optional<Failure> Converted(const Bitmap& picture, Frame& out);
  // Whether a decoded frame can go to the encoder as it is: the same size,
  // pixels and colour matrix, so that it shows as it would through the
  // effects' pixels, only without the round trip.
  bool TakesAsIs(const AVFrame& frame) const;
  // A packet of the copied video, its times in frames of the rate (OpenCopy
  // only). The packet is taken.
  [[nodiscard]] std::optional<Failure> WriteCopied(AVPacket& packet);
  // Drains the encoder, writes the index and renames the file.
  [[nodiscard]] std::optional<Failure> Finish();

 private:
  VideoOutput() = default;
  // The temporary file, the container and its video stream.
  [[nodiscard]] std::optional<Failure> CreateContainer(const VideoSettings& settings);
  // The soundtrack's stream, then the container's header.
  [[nodiscard]] std::optional<Failure> StartWriting(const VideoSettings& settings);
  [[nodiscard]] std::optional<Failure> OpenSound(const VideoSettings& settings);
  [[nodiscard]] std::optional<Failure> Encode(AVCodecContext& encoder, AVStream& stream, const AVFrame* frame);
  // Encodes the soundtrack up to sample frame `end`, so that sound and
  // pictures reach the muxer side by side.
  [[nodiscard]] std::optional<Failure> EncodeSoundUntil(int64_t end);
  Failure WriteFailure(const std::string& what, int code) const;

  std::optional<TemporaryOutput> file_;
  OutputFormat format_;
  CodecContext encoder_;
  AVStream* stream_ = nullptr;
  Packet packet_;
  Scaler scaler_;
  int64_t next_pts_ = 0;  // in frames of the rate
  AVRational rate_{25, 1};

  SampleReader* sound_ = nullptr;
  int64_t sound_frames_ = 0;
  Sound sound_buffer_;  // one encoder frame's worth
  CodecContext sound_encoder_;
  AVStream* sound_stream_ = nullptr;
  Frame sound_frame_;
  int64_t sound_written_ = 0;  // sample frames
};

}  // namespace orvanta::cli::video
