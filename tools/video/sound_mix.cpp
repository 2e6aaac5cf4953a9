// SPDX-License-Identifier: MIT
#include <algorithm>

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

}  // namespace

std::optional<Failure> Crossfade::Read(int64_t frames, float* out) {
  // `from` is read no further than the fade's end: its reader would decode
  // the rest of a long clip for nothing.
  const int64_t outgoing_frames = std::clamp<int64_t>(offset_ + fade_ - done_, 0, frames);
  if (auto failure = ReadFrom(from_, 0, done_, outgoing_frames, outgoing_)) return failure;
  if (auto failure = ReadFrom(to_, offset_, done_, frames, incoming_)) return failure;
  for (int64_t i = 0; i < frames; ++i) {
    const int64_t frame = done_ + i;
    // The share of `to`: 0 before the fade, rising evenly to 1 at its end.
    float share = 1;
    if (frame < offset_)
      share = 0;
    else if (frame < offset_ + fade_)
      share = static_cast<float>(frame - offset_) / static_cast<float>(fade_);
    for (int channel = 0; channel < kSoundChannels; ++channel) {
      const std::size_t at = static_cast<std::size_t>(i) * kSoundChannels + channel;
      const float outgoing = i < outgoing_frames ? outgoing_[at] : 0.0f;
      out[at] = outgoing * (1 - share) + incoming_[at] * share;
    }
  }
  done_ += frames;
  return std::nullopt;
}

std::optional<Failure> FadedSoundtrack::Read(int64_t frames, float* out) {
  const int64_t from_track = std::clamp<int64_t>(total_ - done_, 0, frames);
  if (auto failure = track_.Read(from_track, out)) return failure;
  std::fill(out + static_cast<std::size_t>(from_track) * kSoundChannels,
            out + static_cast<std::size_t>(frames) * kSoundChannels, 0.0f);
  for (int64_t i = 0; i < from_track; ++i) {
    const int64_t frame = done_ + i;
    const float gain = frame < total_ - fade_ ? 1.0f : static_cast<float>(total_ - frame) / static_cast<float>(fade_);
    for (int channel = 0; channel < kSoundChannels; ++channel) out[i * kSoundChannels + channel] *= gain;
  }
  done_ += frames;
  return std::nullopt;
}

}  // namespace orvanta::cli::video
