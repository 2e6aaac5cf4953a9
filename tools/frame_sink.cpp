// SPDX-License-Identifier: MIT
#include "tools/frame_sink.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>

namespace orvanta::cli {
namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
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
  const std::string& name = options.out;
  if (options.sheet_frames > 0) {
    // The sheet is at most 1600 pixels wide, its tiles scaled down to fit,
    // and one frame at a time is fitted to a tile.
    const double tiles = std::max(1, std::min(options.sheet_frames, options.frame_count));
    const double scale = std::min(1.0, 1600.0 / (std::ceil(std::sqrt(tiles)) * options.width));
    const double sheet = tiles * (options.width * scale + 8) * (options.height * scale + 40);
    return static_cast<uint64_t>(3 * sheet) + 2 * 4 * pixels;
  }
  if (name == "-" || EndsWith(name, ".y4m")) return 2 * pixels;
  // The encoder keeps its canvases and candidate frames in 32 bits.
  if (EndsWith(name, ".webp")) return 6 * 4 * pixels + 3 * pixels;
  // Frames are encoded as many at once as there are cores, each a copy of
  // the frame, its RGB rows and the encoded PNG.
  return std::max(1u, std::thread::hardware_concurrency()) * (4 + 2 * 3) * pixels;
}

std::optional<std::string> OpenFrameSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out) {
  const std::string& name = options.out;
  if (options.sheet_frames > 0) {
    if (!EndsWith(name, ".png")) return name + ": a contact sheet is written as NAME.png";
    return OpenSheetSink(options, out);
  }
  if (name == "-" || EndsWith(name, ".y4m")) return OpenY4mSink(options, out);
  if (EndsWith(name, ".webp")) return OpenWebpSink(options, out);
  if (EndsWith(name, ".png")) return name + ": a single PNG is a contact sheet: give --sheet K";
  return OpenPngFolderSink(options, out);
}

}  // namespace orvanta::cli
