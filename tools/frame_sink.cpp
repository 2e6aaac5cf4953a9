#include "tools/frame_sink.h"

#include <filesystem>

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
