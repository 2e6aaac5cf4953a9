#include "tools/frame_sink.h"

namespace orvanta::cli {
namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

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
