// SPDX-License-Identifier: MIT
#include "tools/video/clip_decoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include "platform/codec.h"
#include "tools/memory_budget.h"
#include "tools/video/colour.h"
#include "tools/video/quarter_turn.h"

namespace orvanta::cli::video {
namespace {

// Clockwise quarter turns that show a stream upright, from its display
// matrix (phone video is stored as the sensor saw it).
int UprightTurns(const AVStream& stream) {
  std::size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (matrix == nullptr || size < 9 * sizeof(int32_t)) return 0;
  const double degrees = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(degrees)) return 0;
  const long turns = std::lround(degrees / 90.0) % 4;
  return static_cast<int>(turns < 0 ? turns + 4 : turns);
}

// What decoding a clip costs a pixel of its pictures, as measured at 4096 x
// 4096: 14 bytes for a GIF (the decoder's picture and the one it keeps, the
// effects' three bytes and the four of the conversion with transparency),
// 27 for H.264 decoded on 15 threads (a picture for each thread besides the
// references).
constexpr uint64_t kClipBytesPerPixel = 28;

double PacketStart(const AVPacket& packet, AVRational time_base) {
  const int64_t start = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
  return start == AV_NOPTS_VALUE ? NAN : static_cast<double>(start) * av_q2d(time_base);
}

// The seconds the stream's packets span, from the earliest start to the
// latest end, each packet lasting its duration or else one frame period.
// A stream whose packets carry no times lasts a period for each of them.
// Reading stops at the first error: what cannot be read cannot be shown.
double PacketSpan(AVFormatContext& format, int stream, AVRational rate) {
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    if (static_cast<int>(i) != stream) format.streams[i]->discard = AVDISCARD_ALL;
  }
  const double period = av_q2d(av_inv_q(rate));
  Packet packet(av_packet_alloc());
  if (!packet) return 0;
  double first = INFINITY, last = -INFINITY;
  int64_t count = 0;
  while (av_read_frame(&format, packet.get()) >= 0) {
    if (packet->stream_index == stream && stream < static_cast<int>(format.nb_streams)) {
      const AVRational time_base = format.streams[stream]->time_base;
      const double start = PacketStart(*packet, time_base);
      const double duration = packet->duration > 0 ? static_cast<double>(packet->duration) * av_q2d(time_base) : period;
      if (std::isfinite(start)) {
        first = std::min(first, start);
        last = std::max(last, start + duration);
      }
      ++count;
    }
    av_packet_unref(packet.get());
  }
  return first <= last ? last - first : static_cast<double>(count) * period;
}

}  // namespace

std::optional<Failure> ClipDecoder::Open(const std::string& path, const InputAccess& access,
                                         std::optional<ClipDecoder>& out) {
  return OpenFrom(
      path, [&](InputFormat& format) { return OpenInput(path, access, format); }, out);
}

std::optional<Failure> ClipDecoder::OpenFrom(const std::string& name, const InputOpener& open,
                                             std::optional<ClipDecoder>& out) {
  ClipDecoder clip;
  clip.path_ = name;
  if (auto failure = open(clip.format_)) return failure;
  AVFormatContext* opened = clip.format_.get();
  ChosenStreams streams;
  if (auto failure = ChooseStreams(*opened, StreamKinds::VideoAndAudio, name, streams)) return failure;
  clip.stream_ = streams.video;
  clip.audio_stream_ = streams.audio;
  const AVCodec* codec =
      clip.stream_ >= 0 ? avcodec_find_decoder(opened->streams[clip.stream_]->codecpar->codec_id) : nullptr;
  if (codec == nullptr) return Failure{kExitInput, name + ": has no video stream this program can decode"};
  AVStream& stream = *opened->streams[clip.stream_];

  // The pictures' limits hold before the first one is decoded, and the
  // decoder keeps any later picture of the stream to them.
  const int width = stream.codecpar->width, height = stream.codecpar->height;
  if (width <= 0 || height <= 0) return Failure{kExitInput, name + ": the video has no size"};
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  const int64_t pixels = static_cast<int64_t>(width) * height;
  if (pixels > kMaxDecodedPixels) {
    return Failure{kExitInput, name + ": pictures of " + size + " pixels are over the limit of " +
                                   std::to_string(kMaxDecodedPixels / 1'000'000) + " megapixels"};
  }
  if (auto refusal =
          RefuseUnlessMemoryFits(static_cast<uint64_t>(pixels) * kClipBytesPerPixel, name + ": a clip of " + size)) {
    return Failure{kExitInput, *refusal};
  }

  clip.decoder_.reset(avcodec_alloc_context3(codec));
  if (!clip.decoder_) return Failure{kExitInput, name + ": out of memory for the decoder"};
  int code = avcodec_parameters_to_context(clip.decoder_.get(), stream.codecpar);
  if (code >= 0) {
    clip.decoder_->thread_count = 0;  // as many as the machine has
    clip.decoder_->pkt_timebase = stream.time_base;
    clip.decoder_->max_pixels = kMaxDecodedPixels;
    code = avcodec_open2(clip.decoder_.get(), codec, nullptr);
  }
  if (code < 0) return Failure{kExitInput, name + ": cannot open the video decoder (" + ErrorText(code) + ")"};
  clip.packet_.reset(av_packet_alloc());
  clip.frame_.reset(av_frame_alloc());
  if (!clip.packet_ || !clip.frame_) return Failure{kExitInput, name + ": out of memory for the decoder"};

  clip.quarter_turns_ = UprightTurns(stream);
  const bool sideways = clip.quarter_turns_ % 2 == 1;
  clip.upright_width_ = sideways ? height : width;
  clip.upright_height_ = sideways ? width : height;
  const AVRational rate = av_guess_frame_rate(opened, &stream, nullptr);
  if (rate.num > 0 && rate.den > 0) clip.rate_ = rate;

  // The length comes from a reading of the whole stream's packets, which
  // decodes nothing: a header may claim any length at all.
  InputFormat measuring;
  if (auto failure = open(measuring)) return failure;
  clip.seconds_ = PacketSpan(*measuring, clip.stream_, clip.rate_);
  out.emplace(std::move(clip));
  return std::nullopt;
}

// Success with `out` left empty means the clip has ended. The decoder is emptied before each new
// packet, since one packet may release several frames and a full decoder refuses input.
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
    // Packets of other streams also hold a reference, so this runs whether or not the packet was
    // sent.
    av_packet_unref(packet_.get());
  }
}

std::optional<Failure> ClipDecoder::Receive(std::optional<DecodedPicture>& out, bool& got) {
  const int code = avcodec_receive_frame(decoder_.get(), frame_.get());
  // The decoder wants more input: `got` stays false and Next feeds it.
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
    // Times count from the first stamped frame: with a start of 3000 and a time base of 1/90000, a
    // stamp of 48000 gives 0.5 seconds.
    if (first_pts_ == AV_NOPTS_VALUE) first_pts_ = pts;
    picture.seconds = static_cast<double>(pts - first_pts_) * av_q2d(time_base);
  }
  picture.frame.reset(av_frame_alloc());
  if (!picture.frame) return Failure{kExitInput, path_ + ": out of memory for the decoder"};
  // Moves the buffers without copying the pixels and leaves frame_ blank for the next call.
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
  sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(MatrixOf(frame)), IsFullRange(frame),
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
