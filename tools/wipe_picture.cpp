// SPDX-License-Identifier: MIT
#include "tools/wipe_picture.h"

#include <string>

namespace orvanta::cli {

// Loads the named luma file into a heap-held WipePicture; with no name given or a failed load,
// `wipe` and the options stay untouched.
std::optional<Failure> ReadWipePicture(const CommandLine& line, std::unique_ptr<WipePicture>& wipe,
                                       api::Options& options) {
  const std::optional<std::string> path = line.WipePicture();
  if (!path) return std::nullopt;
  api::Result<api::LumaFile> file = api::LoadLumaFile(*path);
  if (!file) return Failure{kExitInput, file.Failure().message};
  wipe = std::make_unique<WipePicture>();
  wipe->file = std::move(*file);
  wipe->picture = wipe->file.Picture();
  // Points into the heap object, so it stays valid when `wipe` is moved, but not once that is
  // reset.
  options.luma = &wipe->picture;
  return std::nullopt;
}

}  // namespace orvanta::cli
