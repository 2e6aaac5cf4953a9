// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/arguments.h"
#include "tools/video/clip_input.h"
#include "tools/video/libav_handles.h"

struct SwrContext;

namespace orvanta::cli::video {

// Sound is mixed as interleaved stereo float samples at one rate, whatever
// the clips carry; the encoders take it from there.
inline constexpr int kSoundRate = 48000;
inline constexpr int kSoundChannels = 2;

// Interleaved stereo samples at kSoundRate.
using Sound = std::vector<float>;

// Sound read front to back, a piece at a time, so that only the stretch
// being mixed is ever held: a long clip's sound costs no more memory than a
// short one's.
class SampleReader {
 public:
  virtual ~SampleReader() = default;
  // The next `frames` sample frames (kSoundChannels samples each) into
  // `out`; silence once the sound has ended.
  [[nodiscard]] virtual std::optional<Failure> Read(int64_t frames, float* out) = 0;
};

// The main audio stream of a file, decoded and resampled to the mixing
// format as it is read, no further than that.
class SoundDecoder : public SampleReader {
 public:
  // Nothing in `out` when the file has no audio stream.
  [[nodiscard]] static std::optional<Failure> Open(const std::string& path, const InputAccess& access,
                                                   std::unique_ptr<SoundDecoder>& out);
  ~SoundDecoder() override;

  [[nodiscard]] std::optional<Failure> Read(int64_t frames, float* out) override;
  // Whether everything the file holds has been read.
  bool Ended() const { return ended_ && waiting_.empty(); }

 private:
  SoundDecoder() = default;
  // Decodes the next packet's worth into `waiting_`.
  [[nodiscard]] std::optional<Failure> DecodeMore();

  std::string path_;
  InputFormat format_;
  CodecContext decoder_;
  SwrContext* resampler_ = nullptr;
  Packet packet_;
  Frame frame_;
  int stream_ = -1;
  bool draining_ = false;
  bool ended_ = false;
  Sound waiting_;  // decoded, not yet read
  std::size_t waiting_read_ = 0;
};

// `total` sample frames: `from` up to `offset`, then a crossfade of `fade`
// frames into `to` (linear gains, as ffmpeg's acrossfade by default), then
// the rest of `to`. A side without sound (null) is silence, and so is the
// time after a side's end. `from` is read only as far as the fade's end.
class Crossfade : public SampleReader {
 public:
  Crossfade(SampleReader* from, SampleReader* to, int64_t offset, int64_t fade)
      : from_(from), to_(to), offset_(offset), fade_(fade) {}
  [[nodiscard]] std::optional<Failure> Read(int64_t frames, float* out) override;

 private:
  SampleReader* from_;
  SampleReader* to_;
  int64_t offset_, fade_;
  int64_t done_ = 0;
  Sound outgoing_, incoming_;
};

// A soundtrack of `total` sample frames, cut or padded with silence, fading
// out evenly over the last `fade` of them.
class FadedSoundtrack : public SampleReader {
 public:
  FadedSoundtrack(SampleReader& track, int64_t total, int64_t fade) : track_(track), total_(total), fade_(fade) {}
  [[nodiscard]] std::optional<Failure> Read(int64_t frames, float* out) override;

 private:
  SampleReader& track_;
  int64_t total_, fade_;
  int64_t done_ = 0;
};

}  // namespace orvanta::cli::video
