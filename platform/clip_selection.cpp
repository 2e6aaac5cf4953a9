// The clip of a bitmap's drawing surface.

#include <optional>

#include "platform/raster.h"

namespace orvanta {

void SelectClipRgn(Bitmap& bitmap, const Region* region) {
  if (region == nullptr) {
    bitmap.MutableClip().reset();
  } else {
    bitmap.MutableClip() = *region;
  }
}

void ExcludeClipRect(Bitmap& bitmap, const Rect& rect) {
  std::optional<Region>& clip = bitmap.MutableClip();
  if (!clip) clip = Region(Rect{0, 0, bitmap.Width(), bitmap.Height()});
  // An empty or inverted rectangle gives the empty region: nothing is cut.
  CombineRgn(*clip, *clip, Region(rect), RegionOp::Diff);
}

}  // namespace orvanta
