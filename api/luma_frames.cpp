// SPDX-License-Identifier: MIT
#include "api/luma_frames.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "api/run_options.h"
#include "engine/luma.h"
#include "orvanta/luma.hpp"

namespace orvanta::api {
namespace {

// Beyond this a picture's side is not read: more pixels than any frame has.
constexpr int32_t kLargestPictureSide = 65536;

// A caller's levels at 16 bits, top row first.
std::vector<uint16_t> LevelsOf(const LumaPicture& picture) {
  // Expects a picture that CheckLumaOptions has accepted. The result is packed, with width levels
  // to a row, so any padding in the caller's stride is dropped.
  std::vector<uint16_t> levels(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  const auto* bytes = static_cast<const uint8_t*>(picture.levels);
  for (int32_t y = 0; y < picture.height; ++y) {
    const uint8_t* row = bytes + static_cast<std::size_t>(y) * picture.stride;
    uint16_t* out = levels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    if (picture.bits == 16) {
      // Copying bytes lets a 16-bit row start at any address. The levels are taken in the
      // machine's own byte order.
      std::memcpy(out, row, static_cast<std::size_t>(picture.width) * sizeof(uint16_t));
    } else {
      // An 8-bit level becomes the high byte: 1 gives 256 and 255 gives 65280.
      for (int32_t x = 0; x < picture.width; ++x) out[x] = static_cast<uint16_t>(row[x] << 8);
    }
  }
  return levels;
}

}  // namespace

bool TakesLumaPath(const Options& options) {
  if (options.luma != nullptr) return true;
  // Reverse alone does not lead here, and for an effect without a luma wipe the three settings do
  // not count.
  return EffectHasLuma(options.effect) && (options.softness > 0 || options.smooth || options.invert);
}

std::optional<Outcome> CheckLumaOptions(const Options& options) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(options.softness >= 0 && options.softness <= 1)) {
    return Outcome{Status::InvalidArgument,
                   "softness must be a number from 0 to 1, not " + std::to_string(options.softness)};
  }
  if (const LumaPicture* picture = options.luma) {
    if (picture->levels == nullptr) return Outcome{Status::InvalidArgument, "the wipe picture has no levels"};
    if (picture->bits != 8 && picture->bits != 16) {
      return Outcome{Status::InvalidArgument,
                     "the wipe picture's levels are 8 or 16 bits, not " + std::to_string(picture->bits)};
    }
    if (picture->width < 1 || picture->height < 1 || picture->width > kLargestPictureSide ||
        picture->height > kLargestPictureSide) {
      return Outcome{Status::InvalidArgument, "the wipe picture is " + std::to_string(picture->width) + " x " +
                                                  std::to_string(picture->height) + ": each side must be from 1 to " +
                                                  std::to_string(kLargestPictureSide)};
    }
    // The bits are known to be 8 or 16 by now, so a level is 1 or 2 bytes: a row of 100 levels at
    // 16 bits needs a stride of at least 200.
    if (picture->stride < static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->bits / 8)) {
      return Outcome{Status::InvalidArgument, "the wipe picture's stride is less than a row"};
    }
  }
  return std::nullopt;
}

std::shared_ptr<const LumaMap> LumaMapFor(RasterContext& context, LumaMaps& maps, const Options& options, int32_t W,
                                          int32_t H, LumaTime time) {
  if (const LumaPicture* picture = options.luma) {
    // A picture is converted and fitted anew on each call and is not kept in maps. The effect, the
    // seeds and the time play no part in it.
    return std::make_shared<const LumaMap>(FittedLumaMap(LevelsOf(*picture), picture->width, picture->height, W, H));
  }
  // Softness and inversion are not listed in this request. They reach a frame through
  // LumaSettingsAt instead.
  return maps.Map(context, {options.effect,
                            {W, H, PlanOf(options), options.seed, PatternSeedOf(options)},
                            options.smooth,
                            time == LumaTime::Timeline});
}

LumaSettings LumaSettingsAt(const Options& options, double position) {
  // Comparing the two switches flips invert when reverse is on: exactly one of them on gives true,
  // both or neither gives false.
  return {position, options.softness, options.invert != options.reverse};
}

}  // namespace orvanta::api
