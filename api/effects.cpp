// SPDX-License-Identifier: MIT
#include "orvanta/effects.hpp"

#include <string>

#include "engine/catalogue.h"
#include "engine/effect_slugs.h"

namespace orvanta::api {
namespace {

// Gives access to the effect catalogue by number, by text or as a whole list, turning each engine
// entry into the public EffectDescription. Numbers run from 1 to kEffectCount, and a number or
// text that matches no effect comes back as EffectOutOfRange with a message that names this range.
EffectDescription Describe(const EffectInfo& info) {
  return {info.number,
          info.name,
          EffectSlug(info.number),
          FamilyName(info.family),
          static_cast<int32_t>(info.format),
          info.luma == Luma::Wipe};
}

// The numbers a caller may give, for messages: "1 to 176".
std::string EffectRange() { return "1 to " + std::to_string(kEffectCount); }

}  // namespace

int32_t EffectCount() { return kEffectCount; }

std::vector<EffectDescription> ListEffects() {
  std::vector<EffectDescription> effects;
  effects.reserve(kEffectCount);
  // The dereference relies on LookupEffect knowing each number from 1 to kEffectCount. Effect n
  // lands at index n - 1, so effect 1 is at index 0.
  for (int32_t number = 1; number <= kEffectCount; ++number) effects.push_back(Describe(*LookupEffect(number)));
  return effects;
}

Result<EffectDescription> DescribeEffect(int32_t number) {
  const std::optional<EffectInfo> info = LookupEffect(number);
  if (!info)
    return Outcome{Status::EffectOutOfRange, "effect " + std::to_string(number) + " is not from " + EffectRange()};
  return Describe(*info);
}

Result<int32_t> FindEffect(std::string_view slug_or_number) {
  if (const std::optional<int32_t> number = EffectFromText(slug_or_number)) return *number;
  return Outcome{Status::EffectOutOfRange, "no effect is named \"" + std::string(slug_or_number) +
                                               "\" (a number from " + EffectRange() + " or a slug that list prints)"};
}

}  // namespace orvanta::api
