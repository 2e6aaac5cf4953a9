// SPDX-License-Identifier: MIT
#include "tools/video/clip_decoder.h"

#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include "tools/video/colour.h"
#include "tools/video/quarter_turn.h"

namespace orvanta::cli::video {
namespace {

// Clockwise quarter turns that show a stream upright, from its display
// matrix (phone video is stored as the sensor saw it).
int UprightTurns(const AVStream& stream) {
  const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (matrix == nullptr) return 0;
  const double degrees = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(degrees)) return 0;
  const long turns = std::lround(degrees / 90.0) % 4;
  return static_cast<int>(turns < 0 ? turns + 4 : turns);
}

double StatedSeconds(const AVFormatContext& format, const AVStream& stream) {
  if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
    return static_cast<double>(stream.duration) * av_q2d(stream.time_base);
  }
  if (format.duration != AV_NOPTS_VALUE && format.duration > 0) {
    return static_cast<double>(format.duration) / AV_TIME_BASE;
  }
  return 0;
}

}  // namespace

std::optional<Failure> ClipDecoder::Open(const std::string& path, std::optional<ClipDecoder>& out) {
  ClipDecoder clip;
  clip.path_ = path;
  AVFormatContext* opened = nullptr;
  int code = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
  if (code < 0) return Failure{kExitInput, path + ": neither a picture nor a clip (" + ErrorText(code) + ")"};
  clip.format_.reset(opened);
  code = avformat_find_stream_info(opened, nullptr);
  if (code < 0) return Failure{kExitInput, path + ": cannot read the clip's streams (" + ErrorText(code) + ")"};
  const AVCodec* codec = nullptr;
  clip.stream_ = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (clip.stream_ < 0) return Failure{kExitInput, path + ": has no video stream this program can decode"};
  clip.audio_stream_ = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, clip.stream_, nullptr, 0);
  AVStream& stream = *opened->streams[clip.stream_];

  clip.decoder_.reset(avcodec_alloc_context3(codec));
  if (!clip.decoder_) return Failure{kExitInput, path + ": out of memory for the decoder"};
  code = avcodec_parameters_to_context(clip.decoder_.get(), stream.codecpar);
  if (code >= 0) {
    clip.decoder_->thread_count = 0;  // as many as the machine has
    clip.decoder_->pkt_timebase = stream.time_base;
    code = avcodec_open2(clip.decoder_.get(), codec, nullptr);
  }
  if (code < 0) return Failure{kExitInput, path + ": cannot open the video decoder (" + ErrorText(code) + ")"};
  clip.packet_.reset(av_packet_alloc());
  clip.frame_.reset(av_frame_alloc());
  if (!clip.packet_ || !clip.frame_) return Failure{kExitInput, path + ": out of memory for the decoder"};

  clip.quarter_turns_ = UprightTurns(stream);
  const bool sideways = clip.quarter_turns_ % 2 == 1;
  clip.upright_width_ = sideways ? stream.codecpar->height : stream.codecpar->width;
  clip.upright_height_ = sideways ? stream.codecpar->width : stream.codecpar->height;
  if (clip.upright_width_ <= 0 || clip.upright_height_ <= 0)
    return Failure{kExitInput, path + ": the video has no size"};
  const AVRational rate = av_guess_frame_rate(opened, &stream, nullptr);
  if (rate.num > 0 && rate.den > 0) clip.rate_ = rate;
  clip.seconds_ = StatedSeconds(*opened, stream);
  out.emplace(std::move(clip));
  return std::nullopt;
}

std::optional<Failure> ClipDecoder::Next(std::optional<DecodedPicture>& out) {
  out.reset();
  while (true) {
    bool got = false;
    if (auto failure = Receive(out, got)) return failure;
    if (got || ended_) return std::nullopt;
    if (flushing_) continue;
    const int code = av_read_frame(format_.get(), packet_.get());
    if (code == AVERROR_EOF) {
      // Drain what the decoder still holds.
      avcodec_send_packet(decoder_.get(), nullptr);
      flushing_ = true;
      continue;
    }
    if (code < 0) return Failure{kExitInput, path_ + ": cannot read the clip on (" + ErrorText(code) + ")"};
    // A damaged packet costs a picture, as in any player; the clip goes on.
    if (packet_->stream_index == stream_) avcodec_send_packet(decoder_.get(), packet_.get());
    av_packet_unref(packet_.get());
  }
}

std::optional<Failure> ClipDecoder::Receive(std::optional<DecodedPicture>& out, bool& got) {
  const int code = avcodec_receive_frame(decoder_.get(), frame_.get());
  if (code == AVERROR(EAGAIN)) return std::nullopt;
  if (code == AVERROR_EOF) {
    ended_ = true;
    return std::nullopt;
  }
  if (code < 0) return Failure{kExitInput, path_ + ": cannot decode the clip (" + ErrorText(code) + ")"};
  const AVRational time_base = format_->streams[stream_]->time_base;
  int64_t pts = frame_->best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) pts = frame_->pts;
  DecodedPicture picture;
  if (pts != AV_NOPTS_VALUE) {
    if (first_pts_ == AV_NOPTS_VALUE) first_pts_ = pts;
    picture.seconds = static_cast<double>(pts - first_pts_) * av_q2d(time_base);
  }
  picture.frame.reset(av_frame_alloc());
  if (!picture.frame) return Failure{kExitInput, path_ + ": out of memory for the decoder"};
  av_frame_move_ref(picture.frame.get(), frame_.get());
  out = std::move(picture);
  got = true;
  return std::nullopt;
}

Bitmap ClipDecoder::ToBitmap(const AVFrame& frame) {
  const auto format = static_cast<AVPixelFormat>(frame.format);
  const AVPixFmtDescriptor* description = av_pix_fmt_desc_get(format);
  const bool alpha = description != nullptr && (description->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
  const AVPixelFormat target = alpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
  scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height, format, frame.width, frame.height,
                                     target, SWS_BICUBIC, nullptr, nullptr, nullptr));
  sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(MatrixOf(frame)), frame.color_range == AVCOL_RANGE_JPEG,
                           sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);

  Bitmap picture(frame.width, frame.height, PixelFormat::Bits24);
  if (!alpha) {
    // The bitmap keeps its rows bottom-up: start at the top row and step
    // backwards through memory.
    uint8_t* rows[4] = {picture.Row(0)};
    int strides[4] = {-static_cast<int>(picture.Stride())};
    sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, rows, strides);
  } else {
    // Transparent parts show black, as for pictures.
    std::vector<uint8_t> bgra(static_cast<std::size_t>(frame.width) * frame.height * 4);
    uint8_t* rows[4] = {bgra.data()};
    int strides[4] = {frame.width * 4};
    sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, rows, strides);
    for (int32_t y = 0; y < frame.height; ++y) {
      const uint8_t* in = bgra.data() + static_cast<std::size_t>(y) * frame.width * 4;
      uint8_t* row = picture.Row(y);
      for (int32_t x = 0; x < frame.width; ++x, in += 4, row += 3) {
        for (int c = 0; c < 3; ++c) row[c] = static_cast<uint8_t>((in[c] * in[3] + 127) / 255);
      }
    }
  }
  return TurnClockwise(picture, quarter_turns_);
}

}  // namespace orvanta::cli::video
