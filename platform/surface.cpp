// SPDX-License-Identifier: MIT
// The clip of a drawing surface.

#include "platform/surface.h"

#include <optional>
#include <utility>

#include "platform/raster.h"

namespace orvanta {

void SelectClipRgn(Surface& surface, const Region* region) {
  surface.SetClip(region == nullptr ? std::nullopt : std::optional<Region>(*region));
}

void ExcludeClipRect(Surface& surface, const Rect& rect) {
  const Bitmap& pixels = surface.Pixels();
  Region clip = surface.Clip() ? *surface.Clip() : Region(Rect{0, 0, pixels.Width(), pixels.Height()});
  // An empty or inverted rectangle gives the empty region: nothing is cut.
  CombineRgn(clip, clip, Region(rect), RegionOp::Diff);
  surface.SetClip(std::move(clip));
}

}  // namespace orvanta
