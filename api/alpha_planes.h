// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/effect.h"
#include "engine/frame_context.h"
#include "engine/frame_plan.h"
#include "orvanta/image.hpp"
#include "orvanta/transition.hpp"
#include "platform/bitmap.h"

namespace orvanta::api {

// The alpha of a run that carries it: the Display's and the Picture's fourth
// bytes spread into bitmaps of the effect's format, drawn frame by frame
// beside the colour with a context of their own that starts every frame
// from the generator state the colour's frame started from, so that every
// pixel's alpha goes where its colour goes.
class AlphaPlanes {
 public:
  // May throw std::bad_alloc.
  AlphaPlanes(const Image& display, const Image& picture, PixelFormat format, const Options& options);

  // Draws the frame's alpha (the Picture's read afresh) from the generator
  // state the colour's frame started from, and writes it into the Display
  // memory's fourth bytes.
  std::optional<std::string> DrawFrame(TEffectProc procedure, uint32_t seed, const FrameArguments& arguments);

 private:
  FrameContext context_;
  Image display_image_;
  Image picture_image_;
  Bitmap display_;
  Bitmap picture_;
};

}  // namespace orvanta::api
