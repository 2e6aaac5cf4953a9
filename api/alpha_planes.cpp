// SPDX-License-Identifier: MIT
#include "api/alpha_planes.h"

#include "api/pixel_rows.h"
#include "api/run_options.h"
#include "api/seeded_frame.h"
#include "platform/raster.h"

namespace orvanta::api {

AlphaPlanes::AlphaPlanes(const Image& display, const Image& picture, PixelFormat format, const Options& options)
    : display_image_(display),
      picture_image_(picture),
      display_(display.Width(), display.Height(), format),
      picture_(picture.Width(), picture.Height(), format) {
  ImportPlane(display, Plane::Alpha, display_);
  // A cleared Display is opaque.
  if (options.clear) FillRect(display_, Rect{0, 0, display_.Width(), display_.Height()}, Color{0xFFFFFF});
  picture_.SetHandle(PatternSeedOf(options));
}

std::optional<std::string> AlphaPlanes::DrawFrame(TEffectProc procedure, uint32_t seed,
                                                  const FrameArguments& arguments) {
  ImportPlane(picture_image_, Plane::Alpha, picture_);
  std::optional<std::string> failure = DrawSeededFrame(procedure, seed, display_, picture_, arguments);
  ExportPlane(display_, Plane::Alpha, display_image_);
  return failure;
}

}  // namespace orvanta::api
