// SPDX-License-Identifier: MIT
#include "engine/luma.h"

#include <algorithm>
#include <optional>

#include "engine/catalogue.h"
#include "engine/frame_plan.h"
#include "engine/reveal_trace.h"

namespace orvanta {
namespace {

// A picture with every byte the same; two of them with different bytes
// differ in every byte of every pixel, the fourth one included, so that a
// pixel's value tells which of the two it shows.
Bitmap SolidPicture(int32_t W, int32_t H, PixelFormat format, uint8_t byte) {
  Bitmap picture(W, H, format);
  std::fill(picture.Bits().begin(), picture.Bits().end(), byte);
  return picture;
}

}  // namespace

bool EffectHasLuma(int32_t number) {
  const std::optional<EffectInfo> info = LookupEffect(number);
  return info && info->luma == Luma::Wipe;
}

uint16_t LumaOfFrame(int32_t frame, int32_t frames) {
  const int64_t last = frames - 1;
  return static_cast<uint16_t>((int64_t{2} * kLumaWhite * frame + last) / (2 * last));
}

std::vector<uint16_t> LumaWipe(int32_t number, int32_t W, int32_t H, int32_t frames, uint32_t seed,
                               uint32_t pattern_seed) {
  const PixelFormat format = EffectPixelFormat(number);
  const Bitmap from = SolidPicture(W, H, format, 0x00);
  const Bitmap to = SolidPicture(W, H, format, 0xFF);
  const RevealTrace trace = TraceReveal(number, FramePlan::Eased(frames, Easing::Linear), from, to, seed, pattern_seed);
  std::vector<uint16_t> values(trace.first_new.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = trace.first_new[i] == RevealTrace::kNever ? kLumaWhite : LumaOfFrame(trace.first_new[i], frames);
  }
  return values;
}

}  // namespace orvanta
