// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <utility>

#include "platform/bitmap.h"
#include "platform/region.h"

namespace orvanta {

// A drawing surface over a bitmap: the bitmap's pixels and the clip that the
// raster operations (raster.h) honour. The clip is drawing state, not
// content, so it lives here and not in the bitmap: it lasts as long as the
// surface, which an effect makes for the transfers it clips. A frame
// therefore cannot leave its Display clipped, even when a transfer throws,
// and a copy of a bitmap has no clip to lose. A bitmap passed to a raster
// operation directly is drawn as an unclipped surface.
class Surface {
 public:
  explicit Surface(Bitmap& pixels) : pixels_(pixels) {}
  // Clipped to a copy of clip from the start.
  Surface(Bitmap& pixels, Region clip) : pixels_(pixels), clip_(std::move(clip)) {}
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  Bitmap& Pixels() const { return pixels_; }

  // The clip selected with SelectClipRgn or built by ExcludeClipRect; none
  // means the whole bitmap.
  const std::optional<Region>& Clip() const { return clip_; }
  void SetClip(std::optional<Region> clip) { clip_ = std::move(clip); }

 private:
  Bitmap& pixels_;
  std::optional<Region> clip_;
};

}  // namespace orvanta
