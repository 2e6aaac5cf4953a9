// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/arguments.h"
#include "tools/command_line.h"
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
  // `out`, `held` of them the sound's own: fewer than asked only once it
  // has ended, the rest silence.
  [[nodiscard]] virtual std::optional<Failure> ReadHeld(int64_t frames, float* out, int64_t& held) = 0;
  // The same where it does not matter where the sound ends.
  [[nodiscard]] std::optional<Failure> Read(int64_t frames, float* out) {
    int64_t held = 0;
    return ReadHeld(frames, out, held);
  }
};

// The main audio stream of a file, decoded and resampled to the mixing
// format as it is read, no further than that.
class SoundDecoder : public SampleReader {
 public:
  // Nothing in `out` when the file has no audio stream.
  [[nodiscard]] static std::optional<Failure> Open(const std::string& path, const InputAccess& access,
                                                   std::unique_ptr<SoundDecoder>& out);
  ~SoundDecoder() override;

  [[nodiscard]] std::optional<Failure> ReadHeld(int64_t frames, float* out, int64_t& held) override;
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

// How a crossfade's two gains move as its share s goes from 0 to 1: equal
// power (cos and sin of s x pi / 2) keeps two unrelated sounds as loud as
// either, their powers adding; linear gains (1 - s and s) suit one sound
// faded into itself but dip about 3 dB in the middle between unrelated ones.
enum class GainCurve { EqualPower, Linear };

// --audio-curve.
GainCurve GainCurveOf(const CommandLine& line);

// Endless sound: `from` up to `offset`, then a crossfade of `fade` frames
// into `to` along `curve`, then the rest of `to`. A side without sound
// (null) is silence, and so is the time after a side's end. `from` is read
// only as far as the fade's end.
class Crossfade : public SampleReader {
 public:
  Crossfade(SampleReader* from, SampleReader* to, int64_t offset, int64_t fade, GainCurve curve)
      : from_(from), to_(to), offset_(offset), fade_(fade), curve_(curve) {}
  [[nodiscard]] std::optional<Failure> ReadHeld(int64_t frames, float* out, int64_t& held) override;

 private:
  SampleReader* from_;
  SampleReader* to_;
  int64_t offset_, fade_;
  GainCurve curve_;
  int64_t done_ = 0;
  Sound outgoing_, incoming_;
};

// One play of a fitted soundtrack, from its start. Outside the class that
// holds it so that it is complete, default member values and all, where
// that class keeps it in a std::optional.
struct SoundtrackPlay {
  std::unique_ptr<SampleReader> reader;
  Sound ahead;  // decoded, from `mixed` on not yet mixed
  std::size_t mixed = 0;
  int64_t position = 0;  // frames of it mixed
  int64_t fade_in = 0;   // the join it starts with
  bool whole = true;     // `ahead` holds it from its start
  bool ended = false;    // its reader has nothing more
};

// A soundtrack fitted to `total` sample frames: played again from its start
// while the show lasts, each end crossfaded along `curve` into the next
// start over `join` frames (at most half the track), faded out evenly over
// the last `fade` frames, and silence after them. Each play is a reader of
// its own, `first` and then what `again` opens, decoded only a join's length
// ahead of the mix (enough to see its end coming), so a long track costs no
// more memory than a short one; a track of up to kHeldTrackFrames is kept
// from its first play instead, so that one of a few samples is not opened
// again for every few samples of the show.
class FittedSoundtrack : public SampleReader {
 public:
  // The track from its start once more.
  using Opener = std::function<std::optional<Failure>(std::unique_ptr<SampleReader>&)>;
  FittedSoundtrack(std::unique_ptr<SampleReader> first, Opener again, int64_t total, int64_t fade, int64_t join,
                   GainCurve curve);
  [[nodiscard]] std::optional<Failure> ReadHeld(int64_t frames, float* out, int64_t& held) override;

  static constexpr int64_t kHeldTrackFrames = 10 * kSoundRate;

 private:
  using Play = SoundtrackPlay;
  // Frames of the play decoded and not yet mixed.
  static int64_t Ahead(const Play& play);
  // Reads on until `frames` are decoded ahead or the play has ended.
  [[nodiscard]] std::optional<Failure> ReadAhead(Play& play, int64_t frames);
  // Adds `count` frames of the play into `out`, faded in at its start and,
  // from `fade_out_start` on, out over `fade_out` frames.
  void MixInto(Play& play, int64_t count, float* out, int64_t fade_out_start, int64_t fade_out) const;

  Opener again_;
  int64_t total_, fade_, join_;
  GainCurve curve_;
  int64_t done_ = 0;
  std::optional<Play> current_, next_;
};

}  // namespace orvanta::cli::video
