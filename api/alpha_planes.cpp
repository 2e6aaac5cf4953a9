// SPDX-License-Identifier: MIT
#include "api/alpha_planes.h"

#include "api/pixel_rows.h"
#include "api/run_options.h"
#include "engine/frame_on_demand.h"
#include "platform/raster.h"

namespace orvanta::api {

// Carries the alpha of a run through the same effect as its colour. The constructor loads the
// Display's alpha once; each DrawFrame then builds on what the one before left in display_.
AlphaPlanes::AlphaPlanes(const Image& display, const Image& picture, PixelFormat format, const Options& options)
    : context_(PatternSeedOf(options), options.seed),
      display_image_(display),
      picture_image_(picture),
      display_(display.Width(), display.Height(), format),
      picture_(picture.Width(), picture.Height(), format) {
  ImportPlane(context_, display, Plane::Alpha, display_);
  // A cleared Display is opaque.
  if (options.clear) FillRect(context_, display_, Rect{0, 0, display_.Width(), display_.Height()}, Color{0xFFFFFF});
}

std::optional<std::string> AlphaPlanes::DrawFrame(TEffectProc procedure, uint32_t seed,
                                                  const FrameArguments& arguments) {
  ImportPlane(context_, picture_image_, Plane::Alpha, picture_);
  // Set for each frame, since this context's generator would otherwise run on from the previous
  // one.
  context_.SetRandomSeed(seed);
  std::optional<std::string> failure = DrawOneFrame(context_, procedure, arguments, display_, picture_);
  // Exported even after a failure, so the Display then holds whatever the effect had drawn.
  ExportPlane(context_, display_, Plane::Alpha, display_image_);
  return failure;
}

}  // namespace orvanta::api
