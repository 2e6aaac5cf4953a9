#include "orvanta/effects.hpp"

#include <string>

#include "engine/catalogue.h"

namespace orvanta::api {
namespace {

static_assert(kEffectCount == ::orvanta::kEffectCount);

EffectDescription Describe(const EffectInfo& info) {
  return {info.number, info.name, FamilyName(info.family), static_cast<int32_t>(info.format), info.proc != nullptr};
}

}  // namespace

std::vector<EffectDescription> ListEffects() {
  std::vector<EffectDescription> effects;
  effects.reserve(kEffectCount);
  for (int32_t number = 1; number <= kEffectCount; ++number) effects.push_back(Describe(*LookupEffect(number)));
  return effects;
}

Result<EffectDescription> DescribeEffect(int32_t number) {
  const std::optional<EffectInfo> info = LookupEffect(number);
  if (!info) return Outcome{Status::EffectOutOfRange, "effect " + std::to_string(number) + " is not from 1 to 176"};
  return Describe(*info);
}

}  // namespace orvanta::api
