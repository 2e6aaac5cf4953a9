#include "tools/luma_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/effect_slugs.h"
#include "engine/frame_plan.h"
#include "engine/luma.h"
#include "tools/arguments.h"
#include "tools/effect_selection.h"
#include "tools/json.h"
#include "tools/luma_file.h"
#include "tools/temporary_output.h"

namespace orvanta::cli {
namespace {
namespace fs = std::filesystem;

constexpr const char* kLumaUsage =
    "usage: orvanta-cli luma --effect N --size WxH --out FILE.png|FILE.pgm [--frames K] [--seed R] [--handle H]\n"
    "       orvanta-cli luma --all --size WxH --out DIR [--frames K] [--seed R] [--handle H]";

// A run's memory grows with the area (two pictures, the display and a frame
// number per pixel); editors stretch a luma wipe to the video anyway.
constexpr int64_t kMaxLumaSide = 8192;
// The renderer's frame count with --frames when a wipe is exported for an
// editor: 256 steps are more than 8-bit video can show apart.
constexpr int32_t kDefaultLumaFrames = 256;

struct LumaOptions {
  std::optional<int32_t> effect;  // nothing with --all
  int32_t width = 0;
  int32_t height = 0;
  std::string out;
  int32_t frames = kDefaultLumaFrames;
  uint32_t seed = 0;
  uint32_t handle = 0;
};

std::optional<Failure> ReadOptions(int argc, char** argv, LumaOptions& options) {
  // --all is the one flag without a value; the rest are parsed as pairs.
  std::vector<char*> pairs(argv, argv + argc);
  bool all = false;
  for (auto it = pairs.begin() + 2; it != pairs.end();) {
    if (std::strcmp(*it, "--all") != 0) {
      it += 1;
      continue;
    }
    if (all) return Failure{kExitUsage, "--all is given twice"};
    all = true;
    it = pairs.erase(it);
  }
  Flags flags;
  if (auto failure = Flags::Parse(static_cast<int>(pairs.size()), pairs.data(), 2,
                                  {"effect", "size", "out", "frames", "seed", "handle"}, flags)) {
    return failure;
  }
  if (all == flags.Has("effect")) return Failure{kExitUsage, "give either --effect N or --all"};
  for (const char* required : {"size", "out"}) {
    if (!flags.Has(required)) return Failure{kExitUsage, std::string("--") + required + " is required"};
  }
  if (const std::string* text = flags.Find("effect")) {
    const auto number = ParseInteger(*text, INT32_MIN, INT32_MAX);
    if (!number) return Failure{kExitUsage, "--effect must be a whole number: " + *text};
    const std::optional<EffectInfo> info = LookupEffect(static_cast<int32_t>(*number));
    if (!info) return Failure{kExitUsage, "--effect must be from " + EffectNumberRange() + ": " + *text};
    options.effect = info->number;
  }
  const std::string& size = *flags.Find("size");
  const auto parsed_size = ParseSize(size, kMaxLumaSide);
  if (!parsed_size) {
    return Failure{kExitUsage,
                   "--size must be WxH with each side from 1 to " + std::to_string(kMaxLumaSide) + ": " + size};
  }
  options.width = parsed_size->first;
  options.height = parsed_size->second;
  options.out = *flags.Find("out");
  if (options.effect && !LumaFormatOf(options.out)) {
    return Failure{kExitUsage, "--out must name a .png or .pgm file: " + options.out};
  }
  if (const std::string* text = flags.Find("frames")) {
    const auto frames = ParseInteger(*text, kFewestPlannedFrames, kMostPlannedFrames);
    if (!frames) return Failure{kExitUsage, "--frames must be a whole number of frames from 2 to 10000: " + *text};
    options.frames = static_cast<int32_t>(*frames);
  }
  for (auto [name, value] : {std::pair{"seed", &options.seed}, std::pair{"handle", &options.handle}}) {
    const std::string* text = flags.Find(name);
    if (text == nullptr) continue;
    const auto number = ParseInteger(*text, 0, UINT32_MAX);
    if (!number)
      return Failure{kExitUsage, std::string("--") + name + " must be a whole number from 0 to 4294967295: " + *text};
    *value = static_cast<uint32_t>(*number);
  }
  return std::nullopt;
}

std::vector<uint16_t> Wipe(int32_t number, const LumaOptions& options) {
  return LumaWipe(number, options.width, options.height, options.frames, options.seed, options.handle);
}

std::optional<Failure> WriteFile(const std::string& path, LumaFormat format, const LumaOptions& options,
                                 const std::vector<uint16_t>& values) {
  std::optional<TemporaryOutput> output;
  if (auto error = TemporaryOutput::Create(path, TemporaryOutput::Kind::File, output))
    return Failure{kExitOutput, *error};
  if (auto error = WriteLumaFile(output->File(), format, options.width, options.height, values)) {
    return Failure{kExitOutput, path + ": " + *error};
  }
  if (auto error = output->Commit()) return Failure{kExitOutput, *error};
  return std::nullopt;
}

// Plain files inside the temporary folder, which is renamed as a whole;
// created through the folder's own descriptor, never by a path someone
// could redirect.
std::optional<Failure> WriteInFolder(const TemporaryOutput& folder, const std::string& name, LumaFormat format,
                                     const LumaOptions& options, const std::vector<uint16_t>& values) {
  const fs::path path = fs::path(folder.FinalPath()) / name;
  std::FILE* file = folder.CreateInside(name);
  if (file == nullptr) return Failure{kExitOutput, path.string() + ": cannot create: " + std::strerror(errno)};
  std::optional<std::string> error = WriteLumaFile(file, format, options.width, options.height, values);
  if (std::fclose(file) != 0 && !error) error = std::string("cannot write: ") + std::strerror(errno);
  if (error) return Failure{kExitOutput, path.string() + ": " + *error};
  return std::nullopt;
}

// DIR/NNN-slug.png and .pgm for every luma effect, and DIR/index.json
// naming them with the settings they were made with.
std::optional<Failure> WriteAll(const LumaOptions& options) {
  std::optional<TemporaryOutput> folder;
  if (auto error = TemporaryOutput::Create(options.out, TemporaryOutput::Kind::Folder, folder)) {
    return Failure{kExitOutput, *error};
  }
  std::string index =
      "{\"width\": " + std::to_string(options.width) + ", \"height\": " + std::to_string(options.height) +
      ", \"frames\": " + std::to_string(options.frames) + ", \"seed\": " + std::to_string(options.seed) +
      ", \"handle\": " + std::to_string(options.handle) + ",\n \"wipes\": [\n";
  bool first = true;
  for (int32_t number = 1; number <= kEffectCount; ++number) {
    if (!EffectHasLuma(number)) continue;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d-", number);
    const std::string stem = prefix + std::string(EffectSlug(number));
    const std::vector<uint16_t> values = Wipe(number, options);
    for (const auto& [format, extension] : {std::pair{LumaFormat::Png, ".png"}, std::pair{LumaFormat::Pgm, ".pgm"}}) {
      if (auto failure = WriteInFolder(*folder, stem + extension, format, options, values)) {
        return failure;
      }
    }
    const EffectInfo info = *LookupEffect(number);
    index += std::string(first ? "" : ",\n") + "  {\"number\": " + std::to_string(number) +
             ", \"name\": " + JsonString(info.name) + ", \"slug\": " + JsonString(EffectSlug(number)) +
             ", \"family\": " + JsonString(FamilyName(info.family)) + ", \"png\": " + JsonString(stem + ".png") +
             ", \"pgm\": " + JsonString(stem + ".pgm") + "}";
    first = false;
  }
  index += "\n]}\n";
  std::FILE* file = folder->CreateInside("index.json");
  const bool written = file != nullptr && std::fputs(index.c_str(), file) >= 0;
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    return Failure{kExitOutput, options.out + "/index.json: cannot write: " + std::strerror(errno)};
  }
  if (auto error = folder->Commit()) return Failure{kExitOutput, *error};
  return std::nullopt;
}

std::optional<Failure> Run(const LumaOptions& options) {
  if (!options.effect) return WriteAll(options);
  return WriteFile(options.out, *LumaFormatOf(options.out), options, Wipe(*options.effect, options));
}

}  // namespace

int LumaCommand(int argc, char** argv) {
  LumaOptions options;
  std::optional<Failure> failure = ReadOptions(argc, argv, options);
  if (!failure && options.effect && !EffectHasLuma(*options.effect)) {
    // A refusal, not a mistake in the command line: one line, no usage.
    std::fprintf(stderr,
                 "orvanta-cli luma: effect %d (%s) moves, stretches or blends pixels, so no luma wipe describes it\n",
                 *options.effect, std::string(LookupEffect(*options.effect)->name).c_str());
    return kExitUsage;
  }
  if (!failure) failure = Run(options);
  return ExitCode("luma", failure, kLumaUsage);
}

}  // namespace orvanta::cli
