// SPDX-License-Identifier: MIT
#include "api/seeded_frame.h"

#include <exception>

#include "engine/random.h"

namespace orvanta::api {

// Calls an effect's procedure for one frame and turns whatever it throws into a message; an empty
// result means it returned normally.
std::optional<std::string> DrawSeededFrame(TEffectProc procedure, uint32_t& seed, Bitmap& display,
                                           const Bitmap& picture, const FrameArguments& arguments) {
  // Declared outside the try block, so it lasts through both handlers until the function returns.
  const GeneratorScope generator(seed);
  std::optional<std::string> failure;
  try {
    procedure(display, picture, picture.Width(), picture.Height(), arguments.PartW, arguments.PartH,
              arguments.Progress);
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "the effect raised an error";
  }
  return failure;
}

}  // namespace orvanta::api
