// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/catalogue.h"
#include "engine/effect_slugs.h"
#include "engine/first_new_frames.h"
#include "engine/frame_plan.h"
#include "engine/luma.h"
#include "engine/luma_frame.h"
#include "engine/luma_map.h"
#include "tools/commands.h"
#include "tools/json.h"
#include "tools/luma_file.h"
#include "tools/temporary_output.h"

namespace orvanta::cli {
namespace {
namespace fs = std::filesystem;

// Turns effects into 16-bit grey wipe images: one effect into a single .png or .pgm file, or with
// --all each luma effect into a folder in both formats, with an index. ReadOptions fills
// LumaOptions from the command line, then Run refuses an effect without luma and hands over to
// WriteFile or WriteAll, which share the values Wipe computes. Both write to a TemporaryOutput and
// call Commit last, once the writes have succeeded. Problems travel back as a Failure holding an
// exit code and a message.
struct LumaOptions {
  std::optional<int32_t> effect;  // nothing with --all
  int32_t width = 0;
  int32_t height = 0;
  std::string out;
  int32_t frames = 0;
  uint32_t seed = 0;
  uint32_t pattern_seed = 0;
  double softness = 0;
  bool smooth = false;
  bool invert = false;
};

std::optional<Failure> ReadOptions(const CommandLine& line, LumaOptions& options) {
  const bool all = line.Switch("all").value_or(false);
  // Equal values mean both flags were given (true and true) or neither was (false and false), so
  // one test refuses both cases. Past it, a missing --all guarantees that the effect has a value
  // to read.
  if (all == line.Has("effect")) return Failure{kExitUsage, "give either --effect N or --all"};
  if (!all) options.effect = static_cast<int32_t>(*line.Integer("effect"));
  std::tie(options.width, options.height) = *line.Size("size");
  options.out = *line.Text("out");
  // Only a single effect needs a known extension, since with --all the name is that of a folder.
  // Run relies on this check when it dereferences the format.
  if (options.effect && !LumaFormatOf(options.out)) {
    return Failure{kExitUsage, "--out must name a .png or .pgm file: " + options.out};
  }
  options.frames = static_cast<int32_t>(*line.Integer("frames"));
  options.seed = static_cast<uint32_t>(*line.Integer("seed"));
  options.pattern_seed = static_cast<uint32_t>(*line.Integer("pattern_seed"));
  options.softness = *line.Number("softness");
  options.smooth = *line.Switch("smooth");
  options.invert = *line.Switch("invert");
  return std::nullopt;
}

// Draws the effect's luma map for a linear run of the chosen length and seeds, then applies
// softness and inversion to the finished map. The number must be in the catalogue, because the
// lookup is dereferenced unchecked.
std::vector<uint16_t> Wipe(int32_t number, const LumaOptions& options) {
  RasterContext context;
  const RevealRun run{options.width, options.height, FramePlan::Eased(options.frames, Easing::Linear), options.seed,
                      options.pattern_seed};
  return SoftenedLuma(EffectLumaMap(context, *LookupEffect(number), run, options.smooth), options.softness,
                      options.invert);
}

// Any error returns before Commit, so the output is committed only when the whole file was
// written. The messages from Create and Commit are passed on as they are, while those of the
// writer get the path put in front.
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
  // This path serves the messages only; the file itself is created by name through the folder.
  const fs::path path = fs::path(folder.FinalPath()) / name;
  std::FILE* file = folder.CreateInside(name);
  if (file == nullptr) return Failure{kExitOutput, path.string() + ": cannot create: " + std::strerror(errno)};
  std::optional<std::string> error = WriteLumaFile(file, format, options.width, options.height, values);
  // Buffered data may reach the disk only in fclose, so its result counts as a write too. It runs
  // even after a failed write, to release the file, but the earlier error is the one kept.
  if (std::fclose(file) != 0 && !error) error = std::string("cannot write: ") + std::strerror(errno);
  if (error) return Failure{kExitOutput, path.string() + ": " + *error};
  return std::nullopt;
}

// A decimal as JSON writes it, as short as it is exact to six digits.
std::string Decimal(double value) {
  // The longest results, such as -1.23457e-308, take 13 characters, so the buffer has room to
  // spare. 0.25 stays 0.25, and 0.1234567 becomes 0.123457.
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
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
      ", \"pattern_seed\": " + std::to_string(options.pattern_seed) +
      // The pattern seed's earlier name, kept until 1.0 as the flags keep it.
      ", \"handle\": " + std::to_string(options.pattern_seed) + ", \"softness\": " + Decimal(options.softness) +
      ", \"smooth\": " + (options.smooth ? "true" : "false") + ", \"invert\": " + (options.invert ? "true" : "false") +
      ",\n \"wipes\": [\n";
  // Effects without luma are skipped, so the loop can't tell which entry will be the last; the
  // comma therefore goes in front of each entry but the first.
  bool first = true;
  for (int32_t number = 1; number <= kEffectCount; ++number) {
    if (!EffectHasLuma(number)) continue;
    char prefix[16];
    // Padding to three digits makes the names sort by effect number: 7 gives 007- and 12 gives
    // 012-.
    std::snprintf(prefix, sizeof prefix, "%03d-", number);
    const std::string stem = prefix + std::string(EffectSlug(number));
    // Computed once and written in both formats, so the two files of an effect hold the same
    // values.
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
  // The order of these tests matters: a null file must not reach fclose, and fclose comes before
  // the look at written so that the file is closed even when fputs failed.
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    return Failure{kExitOutput, options.out + "/index.json: cannot write: " + std::strerror(errno)};
  }
  // Must stay after the index is closed, since the folder is renamed as a whole and should hold
  // complete files by then.
  if (auto error = folder->Commit()) return Failure{kExitOutput, *error};
  return std::nullopt;
}

std::optional<Failure> Run(const LumaOptions& options) {
  // A refusal, not a mistake in the command line, but a usage error all the same.
  if (options.effect && !EffectHasLuma(*options.effect)) {
    return Failure{kExitUsage, "effect " + std::to_string(*options.effect) + " (" +
                                   std::string(LookupEffect(*options.effect)->name) +
                                   ") moves, stretches or blends pixels, so no luma wipe describes it"};
  }
  // Computing a wipe or building the index can throw, for instance when a large size exhausts
  // memory; caught here, that ends as a message and an exit code like other failures.
  try {
    if (!options.effect) return WriteAll(options);
    return WriteFile(options.out, *LumaFormatOf(options.out), options, Wipe(*options.effect, options));
  } catch (const std::bad_alloc&) {
    return Failure{kExitOutput, options.out + ": not enough memory for the wipe"};
  } catch (const std::runtime_error& error) {
    return Failure{kExitOutput, error.what()};
  }
}

}  // namespace

int LumaCommand(int argc, char** argv) { return RunCommand<LumaOptions>("luma", argc, argv, ReadOptions, Run); }

}  // namespace orvanta::cli
