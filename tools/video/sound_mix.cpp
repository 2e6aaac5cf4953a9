// SPDX-License-Identifier: MIT
#include "tools/video/sound.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvanta::cli::video {
namespace {

float SampleAt(const Sound* sound, int64_t frame, int channel) {
  if (sound == nullptr || frame < 0) return 0;
  const std::size_t index = static_cast<std::size_t>(frame) * kSoundChannels + channel;
  return index < sound->size() ? (*sound)[index] : 0.0f;
}

// The gains of the outgoing and the incoming sound at `share` of the way.
std::pair<float, float> Gains(GainCurve curve, double share) {
  if (curve == GainCurve::Linear) return {static_cast<float>(1 - share), static_cast<float>(share)};
  constexpr double kQuarterTurn = 1.5707963267948966;
  return {static_cast<float>(std::cos(share * kQuarterTurn)), static_cast<float>(std::sin(share * kQuarterTurn))};
}

}  // namespace

GainCurve GainCurveOf(const CommandLine& line) {
  return line.Text("audio_curve") == "linear" ? GainCurve::Linear : GainCurve::EqualPower;
}

Sound CrossfadeSound(const Sound* from, const Sound* to, int64_t offset, int64_t fade, int64_t total, GainCurve curve) {
  Sound mixed(static_cast<std::size_t>(total) * kSoundChannels);
  for (int64_t frame = 0; frame < total; ++frame) {
    // The share of `to`: 0 before the fade, rising evenly to 1 at its end.
    double share = 1;
    if (frame < offset)
      share = 0;
    else if (frame < offset + fade)
      share = static_cast<double>(frame - offset) / static_cast<double>(fade);
    const auto [outgoing_gain, incoming_gain] = Gains(curve, share);
    for (int channel = 0; channel < kSoundChannels; ++channel) {
      const float outgoing = share < 1 ? SampleAt(from, frame, channel) : 0.0f;
      const float incoming = share > 0 ? SampleAt(to, frame - offset, channel) : 0.0f;
      mixed[static_cast<std::size_t>(frame) * kSoundChannels + channel] =
          outgoing * outgoing_gain + incoming * incoming_gain;
    }
  }
  return mixed;
}

Sound FitSoundtrack(const Sound& track, int64_t total, int64_t fade, int64_t join, GainCurve curve) {
  const auto length = static_cast<int64_t>(track.size() / kSoundChannels);
  join = std::min(join, length / 2);
  Sound fitted(static_cast<std::size_t>(total) * kSoundChannels);
  // Each play starts `join` frames before the one before it ends.
  for (int64_t start = 0; length > 0 && start < total; start += length - join) {
    for (int64_t frame = 0; frame < length && start + frame < total; ++frame) {
      float gain = 1;
      if (start > 0 && frame < join) gain = Gains(curve, static_cast<double>(frame) / static_cast<double>(join)).second;
      if (start + length - join < total && frame >= length - join) {
        gain = Gains(curve, static_cast<double>(frame - (length - join)) / static_cast<double>(join)).first;
      }
      for (int channel = 0; channel < kSoundChannels; ++channel) {
        fitted[static_cast<std::size_t>(start + frame) * kSoundChannels + channel] +=
            SampleAt(&track, frame, channel) * gain;
      }
    }
  }
  for (int64_t frame = std::max<int64_t>(0, total - fade); frame < total; ++frame) {
    const float gain = static_cast<float>(total - frame) / static_cast<float>(fade);
    for (int channel = 0; channel < kSoundChannels; ++channel) {
      fitted[static_cast<std::size_t>(frame) * kSoundChannels + channel] *= gain;
    }
  }
  return fitted;
}

}  // namespace orvanta::cli::video
