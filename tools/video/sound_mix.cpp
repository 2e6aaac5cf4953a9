// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "tools/video/sound.h"

namespace orvanta::cli::video {
namespace {

// Frames [first, first + count) of a reader whose frame 0 is frame `start`
// of the mix, read on into `buffer`; silence before its start and for a
// reader that is not there. Those past its start are read from it, in order.
std::optional<Failure> ReadFrom(SampleReader* reader, int64_t start, int64_t first, int64_t count, Sound& buffer) {
  buffer.assign(static_cast<std::size_t>(count) * kSoundChannels, 0.0f);
  const int64_t skipped = std::clamp<int64_t>(start - first, 0, count);
  if (reader == nullptr || skipped == count) return std::nullopt;
  return reader->Read(count - skipped, buffer.data() + static_cast<std::size_t>(skipped) * kSoundChannels);
}

// The gains of the outgoing and the incoming sound at `share` of the way.
std::pair<float, float> Gains(GainCurve curve, double share) {
  if (curve == GainCurve::Linear) return {static_cast<float>(1 - share), static_cast<float>(share)};
  constexpr double kQuarterTurn = 1.5707963267948966;
  return {static_cast<float>(std::cos(share * kQuarterTurn)), static_cast<float>(std::sin(share * kQuarterTurn))};
}

// Sample frames a play of the soundtrack is read by, so that its decoder is
// not asked for a frame at a time.
constexpr int64_t kReadPiece = 4096;

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

}  // namespace

GainCurve GainCurveOf(const CommandLine& line) {
  return line.Text("audio_curve") == "linear" ? GainCurve::Linear : GainCurve::EqualPower;
}

std::optional<Failure> Crossfade::ReadHeld(int64_t frames, float* out, int64_t& held) {
  held = frames;
  // `from` is read no further than the fade's end: its reader would decode
  // the rest of a long clip for nothing.
  const int64_t outgoing_frames = std::clamp<int64_t>(offset_ + fade_ - done_, 0, frames);
  if (auto failure = ReadFrom(from_, 0, done_, outgoing_frames, outgoing_)) return failure;
  if (auto failure = ReadFrom(to_, offset_, done_, frames, incoming_)) return failure;
  for (int64_t i = 0; i < frames; ++i) {
    const int64_t frame = done_ + i;
    // The share of `to`: 0 before the fade, rising evenly to 1 at its end.
    double share = 1;
    if (frame < offset_)
      share = 0;
    else if (frame < offset_ + fade_)
      share = static_cast<double>(frame - offset_) / static_cast<double>(fade_);
    const auto [outgoing_gain, incoming_gain] = Gains(curve_, share);
    for (int channel = 0; channel < kSoundChannels; ++channel) {
      const std::size_t at = static_cast<std::size_t>(i) * kSoundChannels + channel;
      const float outgoing = i < outgoing_frames ? outgoing_[at] : 0.0f;
      out[at] = outgoing * outgoing_gain + incoming_[at] * incoming_gain;
    }
  }
  done_ += frames;
  return std::nullopt;
}

FittedSoundtrack::FittedSoundtrack(std::unique_ptr<SampleReader> first, Opener again, int64_t total, int64_t fade,
                                   int64_t join, GainCurve curve)
    : again_(std::move(again)), total_(total), fade_(fade), join_(std::max<int64_t>(0, join)), curve_(curve) {
  current_.emplace();
  current_->reader = std::move(first);
  current_->ended = current_->reader == nullptr;
}

int64_t FittedSoundtrack::Ahead(const Play& play) {
  return static_cast<int64_t>((play.ahead.size() - play.mixed) / kSoundChannels);
}

std::optional<Failure> FittedSoundtrack::ReadAhead(Play& play, int64_t frames) {
  while (!play.ended && Ahead(play) < frames) {
    // What is mixed is let go of once it is the larger part, so that each
    // sample is moved no more than about once however long the join.
    // A short track is kept whole for the plays after it.
    const bool short_so_far = play.ahead.size() <= static_cast<std::size_t>(kHeldTrackFrames) * kSoundChannels;
    if (play.mixed > 0 && play.mixed >= play.ahead.size() / 2 && !(play.whole && short_so_far)) {
      play.whole = false;
      play.ahead.erase(play.ahead.begin(), play.ahead.begin() + static_cast<std::ptrdiff_t>(play.mixed));
      play.mixed = 0;
    }
    // A piece at a time: a short track must not cost a long join's room.
    const std::size_t start = play.ahead.size();
    play.ahead.resize(start + static_cast<std::size_t>(kReadPiece) * kSoundChannels);
    int64_t held = 0;
    if (auto failure = play.reader->ReadHeld(kReadPiece, play.ahead.data() + start, held)) return failure;
    play.ahead.resize(start + static_cast<std::size_t>(held) * kSoundChannels);
    if (held < kReadPiece) {
      play.ended = true;
      play.reader.reset();
    }
  }
  return std::nullopt;
}

void FittedSoundtrack::MixInto(Play& play, int64_t count, float* out, int64_t fade_out_start, int64_t fade_out) const {
  const int64_t mixed = std::min(count, Ahead(play));
  const float* ahead = play.ahead.data() + play.mixed;
  for (int64_t i = 0; i < mixed; ++i) {
    const int64_t frame = play.position + i;
    float gain = 1;
    if (frame < play.fade_in)
      gain = Gains(curve_, static_cast<double>(frame) / static_cast<double>(play.fade_in)).second;
    if (frame >= fade_out_start) {
      gain = Gains(curve_, static_cast<double>(frame - fade_out_start) / static_cast<double>(fade_out)).first;
    }
    for (int channel = 0; channel < kSoundChannels; ++channel) {
      const std::size_t at = static_cast<std::size_t>(i) * kSoundChannels + channel;
      out[at] += ahead[at] * gain;
    }
  }
  play.mixed += static_cast<std::size_t>(mixed) * kSoundChannels;
  play.position += mixed;
}

std::optional<Failure> FittedSoundtrack::ReadHeld(int64_t frames, float* out, int64_t& held) {
  held = frames;
  std::fill(out, out + static_cast<std::size_t>(frames) * kSoundChannels, 0.0f);
  int64_t at = 0;
  while (at < frames && done_ + at < total_ && current_) {
    Play& play = *current_;
    if (auto failure = ReadAhead(play, join_ + 1)) return failure;
    int64_t count = std::min(frames - at, total_ - done_ - at);
    int64_t fade_out_start = kNever, fade_out = 0;
    bool joining = false;
    if (!play.ended) {
      // Nothing up to a join before the last frame decoded can be in the
      // fade into the next play.
      count = std::min(count, Ahead(play) - join_);
    } else {
      const int64_t length = play.position + Ahead(play);
      const int64_t join = std::min(join_, length / 2);
      // The next play starts with this one's join, if the show lasts until
      // then; a track of no sound is not played again.
      const int64_t play_start = done_ + at - play.position;
      if (length - join > 0 && play_start + length - join < total_) fade_out_start = length - join, fade_out = join;
      if (play.position < fade_out_start) {
        count = std::min(count, std::min(fade_out_start, length) - play.position);
      } else {
        joining = true;
        count = std::min(count, length - play.position);
        if (!next_) {
          next_.emplace();
          next_->fade_in = join;
          if (play.whole && length <= kHeldTrackFrames) {
            next_->ahead = play.ahead;
            next_->ended = true;
          } else {
            if (auto failure = again_(next_->reader)) return failure;
            next_->ended = next_->reader == nullptr;
          }
        }
      }
      if (count == 0) {
        // This play is over; the next, if any, goes on from its join.
        current_ = std::move(next_);
        next_.reset();
        continue;
      }
    }
    MixInto(play, count, out + static_cast<std::size_t>(at) * kSoundChannels, fade_out_start, fade_out);
    if (joining) {
      if (auto failure = ReadAhead(*next_, count)) return failure;
      MixInto(*next_, count, out + static_cast<std::size_t>(at) * kSoundChannels, kNever, 0);
    }
    at += count;
  }
  for (int64_t i = 0; i < frames; ++i) {
    const int64_t frame = done_ + i;
    if (frame < total_ - fade_ || frame >= total_) continue;
    const float gain = static_cast<float>(total_ - frame) / static_cast<float>(fade_);
    for (int channel = 0; channel < kSoundChannels; ++channel) out[i * kSoundChannels + channel] *= gain;
  }
  done_ += frames;
  return std::nullopt;
}

}  // namespace orvanta::cli::video
