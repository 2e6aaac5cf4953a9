// SPDX-License-Identifier: MIT
#include "tools/frame_sink.h"
#include "tools/usable_cores.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace orvanta::cli {
namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

enum class Output { Sheet, Y4m, Webp, SinglePng, PngFolder };

// The output a name chooses, as OpenFrameSink documents it.
Output OutputOf(const OutputOptions& options) {
  const std::string& name = options.out;
  if (options.sheet_frames > 0) return Output::Sheet;
  if (name == "-" || EndsWith(name, ".y4m")) return Output::Y4m;
  if (EndsWith(name, ".webp")) return Output::Webp;
  if (EndsWith(name, ".png")) return Output::SinglePng;
  return Output::PngFolder;
}

}  // namespace

std::optional<std::string> RefuseUnknownOutput(const std::string& name) {
  const std::string leaf = std::filesystem::path(name).filename().string();
  const std::size_t dot = leaf.rfind('.');
  if (name == "-" || dot == std::string::npos || dot == 0) return std::nullopt;
  const std::string extension = leaf.substr(dot);
  for (const char* known : {".y4m", ".webp", ".png", ".mp4", ".mkv", ".webm", ".mov"}) {
    if (extension == known) return std::nullopt;
  }
  return name + ": nothing writes " + extension +
         " files; give a folder, NAME.webp, NAME.y4m, -, NAME.png with --sheet, or NAME.mp4, .mkv, .webm or .mov";
}

uint64_t OutputMemoryBytes(const OutputOptions& options) {
  const uint64_t pixels = static_cast<uint64_t>(options.width) * static_cast<uint64_t>(options.height);
  const Output output = OutputOf(options);
  if (output == Output::Sheet) {
    // The sheet is at most 1600 pixels wide, its tiles scaled down to fit,
    // and one frame at a time is fitted to a tile.
    const double tiles = std::max(1, std::min(options.sheet_frames, options.frame_count));
    const double scale = std::min(1.0, 1600.0 / (std::ceil(std::sqrt(tiles)) * options.width));
    const double sheet = tiles * (options.width * scale + 8) * (options.height * scale + 40);
    return static_cast<uint64_t>(3 * sheet) + 2 * 4 * pixels;
  }
  if (output == Output::Y4m) return 2 * pixels;
  // The encoder keeps its canvases and candidate frames in 32 bits.
  if (output == Output::Webp) return 6 * 4 * pixels + 3 * pixels;
  // Frames are encoded as many at once as there are cores, each a copy of
  // the frame, its RGB rows and the encoded PNG.
  return static_cast<uint64_t>(UsableCores()) * (4 + 2 * 3) * pixels;
}

// The YUV conversion and the write of a frame took about 1.9 ms at
// 1920 x 1080; a PNG frame about 0.4 s of one core, frames encoded on every
// core at once; a WebP frame 25 ms and more (the first, lossless, much
// more). A contact sheet scales down only the frames it shows.
OutputSpeed SpeedOfOutput(const OutputOptions& options) {
  switch (OutputOf(options)) {
    case Output::Sheet: return {0.0, 1};
    case Output::Y4m: return {0.9, 1};
    case Output::Webp: return {12.0, 1};
    case Output::SinglePng:
    case Output::PngFolder: return {200.0, UsableCores()};
  }
  return {0.0, 1};
}

std::optional<std::string> OpenFrameSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out) {
  switch (OutputOf(options)) {
    case Output::Sheet:
      if (!EndsWith(options.out, ".png")) return options.out + ": a contact sheet is written as NAME.png";
      return OpenSheetSink(options, out);
    case Output::Y4m: return OpenY4mSink(options, out);
    case Output::Webp: return OpenWebpSink(options, out);
    case Output::SinglePng: return options.out + ": a single PNG is a contact sheet: give --sheet K";
    case Output::PngFolder: return OpenPngFolderSink(options, out);
  }
  return OpenPngFolderSink(options, out);
}

}  // namespace orvanta::cli
