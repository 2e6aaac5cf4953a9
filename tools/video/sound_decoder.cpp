// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "tools/video/libav_handles.h"
#include "tools/video/sound.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace orvanta::cli::video {
namespace {

// Appends what the resampler gives for `frame` (or, without one, what it
// still holds) to the sound.
bool Resample(SwrContext& resampler, const AVFrame* frame, Sound& sound) {
  const int in = frame != nullptr ? frame->nb_samples : 0;
  // An upper bound, counting what the resampler already holds from earlier frames. The sound grows
  // by that much, is converted into in place, and is then cut back to the frames really made. No
  // room is no failure: there is nothing to append.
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

std::optional<Failure> SoundDecoder::Open(const std::string& path, const InputAccess& access,
                                          std::unique_ptr<SoundDecoder>& out) {
  // `out` stays null until every step has worked. Until then the half-built decoder belongs to
  // `sound`, so an early return frees it.
  out.reset();
  std::unique_ptr<SoundDecoder> sound(new SoundDecoder());
  sound->path_ = path;
  if (auto failure = OpenInput(path, access, sound->format_)) return failure;
  AVFormatContext& format = *sound->format_;
  ChosenStreams streams;
  if (auto failure = ChooseStreams(format, StreamKinds::Audio, path, streams)) return failure;
  if (streams.audio < 0) return std::nullopt;
  sound->stream_ = streams.audio;
  const AVStream& stream = *format.streams[streams.audio];
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  // A stream that no decoder is found for ends like a file without audio: no failure, and nothing
  // in `out`.
  if (codec == nullptr) return std::nullopt;

  sound->decoder_.reset(avcodec_alloc_context3(codec));
  if (!sound->decoder_) return Failure{kExitInput, path + ": out of memory for the sound"};
  AVCodecContext& decoder = *sound->decoder_;
  int code = avcodec_parameters_to_context(&decoder, stream.codecpar);
  if (code >= 0) {
    decoder.pkt_timebase = stream.time_base;
    code = avcodec_open2(&decoder, codec, nullptr);
  }
  if (code < 0) return Failure{kExitInput, path + ": cannot open the sound decoder (" + ErrorText(code) + ")"};

  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  // The input side is taken from the opened decoder, as opening it may settle its sample format
  // and layout.
  code = swr_alloc_set_opts2(&sound->resampler_, &stereo, AV_SAMPLE_FMT_FLT, kSoundRate, &decoder.ch_layout,
                             decoder.sample_fmt, decoder.sample_rate, 0, nullptr);
  // Mono is heard the same on both sides, not 3 dB down as a centre
  // channel mixed into two would be.
  const double mono_to_both[kSoundChannels] = {1.0, 1.0};
  // One row for each output side and one column for the single input. The matrix has to be set
  // before swr_init, which builds the mix from it.
  if (code >= 0 && decoder.ch_layout.nb_channels == 1) code = swr_set_matrix(sound->resampler_, mono_to_both, 1);
  if (code >= 0) code = swr_init(sound->resampler_);
  if (code < 0) return Failure{kExitInput, path + ": cannot convert the sound (" + ErrorText(code) + ")"};

  sound->packet_.reset(av_packet_alloc());
  sound->frame_.reset(av_frame_alloc());
  if (!sound->packet_ || !sound->frame_) return Failure{kExitInput, path + ": out of memory for the sound"};
  out = std::move(sound);
  return std::nullopt;
}

// The resampler is a raw pointer, so it is freed by hand; swr_free takes a null one, as is left
// when Open stops early.
SoundDecoder::~SoundDecoder() { swr_free(&resampler_); }

std::optional<Failure> SoundDecoder::ReadHeld(int64_t frames, float* out, int64_t& held) {
  // Counted in samples, not frames. Asked for 1024 frames with 600 left in a sound that has ended,
  // the loop copies 1200 samples, 848 stay wanted and become silence, and `held` is 600.
  auto wanted = static_cast<std::size_t>(frames) * kSoundChannels;
  while (wanted > 0) {
    if (waiting_read_ == waiting_.size()) {
      // Cleared only once all of it is read, so no sample is ever shifted down. Ended() looks at
      // whether the buffer is empty, so moving the read position alone would not do.
      waiting_.clear();
      waiting_read_ = 0;
      if (ended_) break;
      if (auto failure = DecodeMore()) return failure;
      // One step may add nothing, as for a packet of another stream, so the buffer is looked at
      // again.
      continue;
    }
    const std::size_t taken = std::min(wanted, waiting_.size() - waiting_read_);
    std::memcpy(out, waiting_.data() + waiting_read_, taken * sizeof(float));
    waiting_read_ += taken;
    out += taken;
    wanted -= taken;
  }
  std::fill(out, out + wanted, 0.0f);
  held = frames - static_cast<int64_t>(wanted / kSoundChannels);
  return std::nullopt;
}

// One step of FFmpeg's decoding example: a packet in, what frames it gives
// out, and at the end an empty packet to drain the decoder.
std::optional<Failure> SoundDecoder::DecodeMore() {
  if (!draining_) {
    const int code = av_read_frame(format_.get(), packet_.get());
    if (code == AVERROR_EOF) {
      draining_ = true;
      // The null packet starts the draining. `draining_` then keeps later calls from reading the
      // file on, and they only collect frames.
      avcodec_send_packet(decoder_.get(), nullptr);
    } else if (code < 0) {
      return Failure{kExitInput, path_ + ": cannot read the sound on (" + ErrorText(code) + ")"};
    } else {
      if (packet_->stream_index == stream_) avcodec_send_packet(decoder_.get(), packet_.get());
      av_packet_unref(packet_.get());
    }
  }
  int code;
  while ((code = avcodec_receive_frame(decoder_.get(), frame_.get())) >= 0) {
    const bool resampled = Resample(*resampler_, frame_.get(), waiting_);
    av_frame_unref(frame_.get());
    if (!resampled) return Failure{kExitInput, path_ + ": cannot convert the sound"};
  }
  if (code == AVERROR_EOF) {
    // The end comes only after draining. Changing the rate keeps some samples back, and without
    // this last call the sound's tail would be lost.
    if (!Resample(*resampler_, nullptr, waiting_)) return Failure{kExitInput, path_ + ": cannot convert the sound"};
    ended_ = true;
  } else if (code != AVERROR(EAGAIN) && code != AVERROR_INVALIDDATA) {
    return Failure{kExitInput, path_ + ": cannot decode the sound (" + ErrorText(code) + ")"};
  }
  return std::nullopt;
}

}  // namespace orvanta::cli::video
