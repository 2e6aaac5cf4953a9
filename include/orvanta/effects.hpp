// SPDX-License-Identifier: MIT
#pragma once

// The effects the library knows.

#include <cstdint>
#include <string_view>
#include <vector>

#include "orvanta/export.h"
#include "orvanta/result.hpp"

namespace orvanta::api {

struct EffectDescription {
  int32_t number;         // 1 to EffectCount()
  std::string_view name;  // not unique: the number identifies the effect
  std::string_view slug;  // unique, for command lines and properties: "expand-from-right"
  std::string_view family;
  int32_t bits_per_pixel;  // 24 or 32: the pixel format the effect works on
  // One greyscale picture, the time at which each pixel turns, describes the
  // effect whole: it shows every pixel as old or new and never turns one
  // back (orvanta-cli luma writes that picture).
  bool luma;
};

// Effects are numbered 1 to EffectCount() (176 in this version).
ORVANTA_API int32_t EffectCount();

// All effects in number order. The texts are constants of the library.
ORVANTA_API std::vector<EffectDescription> ListEffects();

// One effect; EffectOutOfRange outside 1 to EffectCount().
ORVANTA_API Result<EffectDescription> DescribeEffect(int32_t number);
// The effect a slug or a number written as text names; EffectOutOfRange
// when it names none.
ORVANTA_API Result<int32_t> FindEffect(std::string_view slug_or_number);

}  // namespace orvanta::api
