// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace orvanta::bench {

// One row of the background colour list as it is defined: a plain colour
// (0x00BBGGRR), a system colour index, or a special value reported as it is.
struct ColorRowDefinition {
  enum class Source : uint8_t { Plain, System, Special };

  std::string_view name;
  Source source;
  uint32_t value;
};

inline constexpr int kColorRowCount = 47;

// The rows in list order.
extern const std::array<ColorRowDefinition, kColorRowCount> kColorRows;

// A row with the colour value it reports.
struct ColorRow {
  std::string_view name;
  uint32_t color;
};

// The rows with system colours resolved from the system colour table now:
// the list keeps these values even if the desktop's colours change later.
std::vector<ColorRow> ResolveColorRows();

}  // namespace orvanta::bench
