// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/effect.h"
#include "engine/effects/blend_step.h"
#include "platform/bitmap.h"
#include "platform/int32.h"
#include "platform/raster_context.h"

// Fade, pixelate, dissolve, random bars and channel mix.
//
// These members compute the frame from the pixels of both bitmaps, which
// they address directly at 32 or 64 bits per pixel (channels blue, green,
// red and a fourth that only whole-pixel copies carry, of 8 or 16 bits). A
// member that walks pixel memory draws nothing when given bitmaps of another
// format, of two formats or of different sizes, rather than run past either
// bitmap's memory.

namespace orvanta {

// The blend step with weight MulDiv(256, percent, 100) on the blue, green
// and red channels of the columns x rows pixels at (origin_x, origin_y), the
// Display taking
// from the Picture at the same place. The part of the rectangle outside
// either bitmap is left out. The rows are shared among the context's row
// threads.
void BlendRect(const RasterContext& context, Bitmap& Display, const Bitmap& Picture, int32_t percent, int32_t origin_x,
               int32_t origin_y, int32_t columns, int32_t rows);

void Fade(ORVANTA_EFFECT_PARAMS);
void Pixelate(ORVANTA_EFFECT_PARAMS);
void Dissolve(ORVANTA_EFFECT_PARAMS);
void RandomBarsHorizontal(ORVANTA_EFFECT_PARAMS);
void RandomBarsVertical(ORVANTA_EFFECT_PARAMS);
void ChannelMix(ORVANTA_EFFECT_PARAMS);

}  // namespace orvanta
