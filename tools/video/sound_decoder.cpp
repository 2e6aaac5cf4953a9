// SPDX-License-Identifier: MIT
#include "tools/video/libav_handles.h"
#include "tools/video/sound.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace orvanta::cli::video {
namespace {

struct ResamplerFree {
  void operator()(SwrContext* context) const { swr_free(&context); }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerFree>;

// Appends what the resampler gives for `frame` (or, without one, what it
// still holds) to the sound.
bool Resample(SwrContext& resampler, const AVFrame* frame, Sound& sound) {
  const int in = frame != nullptr ? frame->nb_samples : 0;
  const int room = swr_get_out_samples(&resampler, in);
  if (room <= 0) return room == 0;
  const std::size_t start = sound.size();
  sound.resize(start + static_cast<std::size_t>(room) * kSoundChannels);
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.data() + start)};
  const int made = swr_convert(&resampler, out, room,
                               frame != nullptr ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, in);
  if (made < 0) return false;
  sound.resize(start + static_cast<std::size_t>(made) * kSoundChannels);
  return true;
}

}  // namespace

std::optional<Failure> DecodeSound(const std::string& path, std::optional<Sound>& out) {
  out.reset();
  AVFormatContext* opened = nullptr;
  int code = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
  if (code < 0) return Failure{kExitInput, path + ": cannot open the sound (" + ErrorText(code) + ")"};
  InputFormat format(opened);
  code = avformat_find_stream_info(opened, nullptr);
  if (code < 0) return Failure{kExitInput, path + ": cannot read the streams (" + ErrorText(code) + ")"};
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (stream < 0) return std::nullopt;

  CodecContext decoder(avcodec_alloc_context3(codec));
  if (!decoder) return Failure{kExitInput, path + ": out of memory for the sound"};
  code = avcodec_parameters_to_context(decoder.get(), opened->streams[stream]->codecpar);
  if (code >= 0) {
    decoder->pkt_timebase = opened->streams[stream]->time_base;
    code = avcodec_open2(decoder.get(), codec, nullptr);
  }
  if (code < 0) return Failure{kExitInput, path + ": cannot open the sound decoder (" + ErrorText(code) + ")"};

  SwrContext* made = nullptr;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  code = swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_FLT, kSoundRate, &decoder->ch_layout, decoder->sample_fmt,
                             decoder->sample_rate, 0, nullptr);
  Resampler resampler(made);
  // Mono is heard the same on both sides, not 3 dB down as a centre
  // channel mixed into two would be.
  const double mono_to_both[kSoundChannels] = {1.0, 1.0};
  if (code >= 0 && decoder->ch_layout.nb_channels == 1) code = swr_set_matrix(made, mono_to_both, 1);
  if (code >= 0) code = swr_init(made);
  if (code < 0) return Failure{kExitInput, path + ": cannot convert the sound (" + ErrorText(code) + ")"};

  Packet packet(av_packet_alloc());
  Frame frame(av_frame_alloc());
  if (!packet || !frame) return Failure{kExitInput, path + ": out of memory for the sound"};
  Sound sound;
  // The loop of FFmpeg's decoding example: packets in, frames out, and at
  // the end an empty packet to drain the decoder.
  bool draining = false;
  while (true) {
    if (!draining) {
      code = av_read_frame(opened, packet.get());
      if (code == AVERROR_EOF) {
        draining = true;
        avcodec_send_packet(decoder.get(), nullptr);
      } else if (code < 0) {
        return Failure{kExitInput, path + ": cannot read the sound on (" + ErrorText(code) + ")"};
      } else {
        if (packet->stream_index == stream) avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
      }
    }
    while ((code = avcodec_receive_frame(decoder.get(), frame.get())) >= 0) {
      const bool resampled = Resample(*resampler, frame.get(), sound);
      av_frame_unref(frame.get());
      if (!resampled) return Failure{kExitInput, path + ": cannot convert the sound"};
    }
    if (code == AVERROR_EOF) break;
    if (code != AVERROR(EAGAIN) && code != AVERROR_INVALIDDATA) {
      return Failure{kExitInput, path + ": cannot decode the sound (" + ErrorText(code) + ")"};
    }
  }
  if (!Resample(*resampler, nullptr, sound)) return Failure{kExitInput, path + ": cannot convert the sound"};
  out = std::move(sound);
  return std::nullopt;
}

}  // namespace orvanta::cli::video
