// SPDX-License-Identifier: MIT
#include "tools/video/sound.h"

namespace orvanta::cli::video {
namespace {

float SampleAt(const Sound* sound, int64_t frame, int channel) {
  if (sound == nullptr || frame < 0) return 0;
  const std::size_t index = static_cast<std::size_t>(frame) * kSoundChannels + channel;
  return index < sound->size() ? (*sound)[index] : 0.0f;
}

}  // namespace

Sound CrossfadeSound(const Sound* from, const Sound* to, int64_t offset, int64_t fade, int64_t total) {
  Sound mixed(static_cast<std::size_t>(total) * kSoundChannels);
  for (int64_t frame = 0; frame < total; ++frame) {
    // The share of `to`: 0 before the fade, rising evenly to 1 at its end.
    float share = 1;
    if (frame < offset)
      share = 0;
    else if (frame < offset + fade)
      share = static_cast<float>(frame - offset) / static_cast<float>(fade);
    for (int channel = 0; channel < kSoundChannels; ++channel) {
      const float outgoing = share < 1 ? SampleAt(from, frame, channel) : 0.0f;
      const float incoming = share > 0 ? SampleAt(to, frame - offset, channel) : 0.0f;
      mixed[static_cast<std::size_t>(frame) * kSoundChannels + channel] = outgoing * (1 - share) + incoming * share;
    }
  }
  return mixed;
}

Sound FitSoundtrack(const Sound& track, int64_t total, int64_t fade) {
  Sound fitted(static_cast<std::size_t>(total) * kSoundChannels);
  for (int64_t frame = 0; frame < total; ++frame) {
    const float gain = frame < total - fade ? 1.0f : static_cast<float>(total - frame) / static_cast<float>(fade);
    for (int channel = 0; channel < kSoundChannels; ++channel) {
      fitted[static_cast<std::size_t>(frame) * kSoundChannels + channel] = SampleAt(&track, frame, channel) * gain;
    }
  }
  return fitted;
}

}  // namespace orvanta::cli::video
