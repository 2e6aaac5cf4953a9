/*
 * Looks up the shared flags in parsed Flags and turns their text into typed settings. A reader
 * leaves its output untouched when the flag is absent, so the caller's default stands; a value
 * that does not parse or is out of range comes back as a usage failure that quotes the text.
 * TakeSwitch is different: it works on the raw argument list.
 */
#include "tools/video/video_flags.h"

#include <algorithm>
#include <cstring>

#include "engine/frame_plan.h"
#include "tools/video/time_arguments.h"

namespace orvanta::cli::video {
namespace {

constexpr int64_t kMaxSide = 16384;

}  // namespace

// Only the first match is removed, so a switch given twice leaves one behind. The entries must not
// be null, as strcmp reads each of them up to the match.
bool TakeSwitch(std::vector<char*>& arguments, const char* flag) {
  const auto found = std::find_if(arguments.begin(), arguments.end(),
                                  [&](const char* argument) { return std::strcmp(argument, flag) == 0; });
  if (found == arguments.end()) return false;
  arguments.erase(found);
  return true;
}

std::optional<Failure> ReadSeconds(const Flags& flags, const char* name, bool positive, std::optional<double>& out) {
  const std::string* text = flags.Find(name);
  if (text == nullptr) return std::nullopt;
  out = ParseNonNegative(*text);
  // On failure `out` no longer holds the caller's value: it is empty, or 0 when zero is what was
  // refused.
  if (!out || (positive && *out <= 0)) {
    return Failure{kExitUsage, std::string("--") + name + " must be seconds, " +
                                   (positive ? "more than 0" : "at least 0") + ": " + *text};
  }
  return std::nullopt;
}

std::optional<Failure> ReadRate(const Flags& flags, std::optional<AVRational>& out) {
  const std::string* text = flags.Find("fps");
  if (text == nullptr) return std::nullopt;
  out = ParseRate(*text);
  if (!out) return Failure{kExitUsage, "--fps must be a rate such as 25, 29.97 or 30000/1001: " + *text};
  return std::nullopt;
}

std::optional<Failure> ReadSize(const Flags& flags, std::optional<std::pair<int32_t, int32_t>>& out) {
  const std::string* text = flags.Find("size");
  if (text == nullptr) return std::nullopt;
  out = ParseSize(*text, kMaxSide);
  if (!out) {
    return Failure{kExitUsage,
                   "--size must be WxH with each side from 1 to " + std::to_string(kMaxSide) + ": " + *text};
  }
  return std::nullopt;
}

std::optional<Failure> ReadEasing(const Flags& flags, api::Easing& out) {
  const std::string* text = flags.Find("easing");
  if (text == nullptr) return std::nullopt;
  const std::optional<Easing> chosen = EasingFromName(*text);
  if (!chosen) return Failure{kExitUsage, "--easing must be linear, ease-in, ease-out or ease-in-out: " + *text};
  // The library's easings are the renderer's, in the same order.
  out = static_cast<api::Easing>(*chosen);
  return std::nullopt;
}

std::optional<Failure> ReadSeed(const Flags& flags, api::Options& out) {
  const std::string* text = flags.Find("seed");
  if (text == nullptr) return std::nullopt;
  const auto value = ParseInteger(*text, 0, UINT32_MAX);
  if (!value) return Failure{kExitUsage, "--seed must be a whole number from 0 to 4294967295: " + *text};
  out.seed = static_cast<uint32_t>(*value);
  return std::nullopt;
}

std::optional<Failure> ReadClear(const Flags& flags, std::optional<uint32_t>& out) {
  const std::string* text = flags.Find("clear");
  if (text == nullptr) return std::nullopt;
  const std::optional<uint32_t> bgr = ParseColour(*text);
  if (!bgr) return Failure{kExitUsage, "--clear must be six hex digits RRGGBB: " + *text};
  // Swaps the outer bytes, from red lowest to red highest: 0x0080FF becomes 0xFF8000.
  out = (*bgr & 0xFF) << 16 | (*bgr & 0xFF00) | (*bgr >> 16);
  return std::nullopt;
}

std::optional<Failure> ReadEncoding(const Flags& flags, VideoSettings& out) {
  if (const std::string* crf = flags.Find("crf")) {
    // 63 is the highest level VP9 takes. Zero does more than raise the quality: for an .mkv file
    // it makes VideoOutput::Open pick the lossless ffv1 encoder.
    const std::optional<double> value = ParseNonNegative(*crf);
    if (!value || *value > 63) return Failure{kExitUsage, "--crf must be a number from 0 to 63: " + *crf};
    out.crf = *value;
  }
  // The preset goes through unchecked; VideoOutput::Open hands it on only when it encodes with
  // libx264, and a name that encoder does not know fails when it is opened.
  if (const std::string* preset = flags.Find("preset")) out.preset = *preset;
  return std::nullopt;
}

}  // namespace orvanta::cli::video
