// SPDX-License-Identifier: MIT
#include "tools/video/time_arguments.h"

#include <charconv>
#include <cmath>

#include "tools/arguments.h"

namespace orvanta::cli::video {
namespace {

// Turns the text of rate and number flags into values, giving nothing for text that does not fit
// as a whole. One strict decimal reader serves both public parsers, which add their own ranges; it
// refuses exponents, trailing characters and infinities.
std::optional<double> ParseDecimal(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<AVRational> ParseRate(const std::string& text) {
  if (const std::size_t slash = text.find('/'); slash != std::string::npos) {
    const auto num = ParseInteger(text.substr(0, slash), 1, INT32_MAX);
    const auto den = ParseInteger(text.substr(slash + 1), 1, INT32_MAX);
    if (!num || !den || *num > *den * kMostFramesPerSecond) return std::nullopt;
    AVRational rate{};
    av_reduce(&rate.num, &rate.den, *num, *den, INT32_MAX);
    return rate;
  }
  const std::optional<double> value = ParseDecimal(text);
  if (!value || *value <= 0 || *value > kMostFramesPerSecond) return std::nullopt;
  for (const int ntsc : {24000, 30000, 60000}) {
    // The tolerance takes in rounded spellings but not the whole rates beside them: 23.98 is about
    // 0.004 from 24000/1001 and becomes it, while 24 is 0.024 away and stays 24.
    if (std::fabs(*value - ntsc / 1001.0) < 0.01) return AVRational{ntsc, 1001};
  }
  return av_d2q(*value, 100000);
}

std::optional<double> ParseNonNegative(const std::string& text) {
  const std::optional<double> value = ParseDecimal(text);
  if (!value || *value < 0) return std::nullopt;
  return value;
}

}  // namespace orvanta::cli::video
