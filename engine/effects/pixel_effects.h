// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/effect.h"
#include "engine/effects/blend_step.h"
#include "engine/effects/compounded_blend.h"
#include "engine/on_demand_form.h"
#include "platform/bitmap.h"
#include "platform/int32.h"
#include "platform/raster_context.h"
#include "platform/stretch_mapping.h"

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

// One frame of Pixelate: the centre rectangle of the Display (or of the
// Picture) stretched over the whole Display and beyond, from the Display
// after a cross-fade of that rectangle toward the Picture by blend_percent
// when that is above 0.
struct PixelateFrame {
  bool from_display;
  int32_t blend_percent;
  raster::AxisStretch columns, rows;  // the stretch along each axis; its source block is the centre
};
PixelateFrame PixelateFrameOf(int32_t W, int32_t H, int32_t PartW, int32_t PartH, int32_t Progress);

// Frame k of Pixelate on demand. The zooms of the first part of the run move
// whole columns and rows, so what they show is the starting picture through
// one map per axis, each line traced back through the frames once; the
// cross-faded frames around the middle and the Picture's own zooms after
// them read a centre that each earlier frame magnified a good deal, so only
// the few distinct lines they read are followed back.
void PixelateOnDemand(const OnDemandFrame& frame);

inline constexpr OnDemandForm Zoomed{OnDemandMethod::Replay, &PixelateOnDemand};
void Dissolve(ORVANTA_EFFECT_PARAMS);
void RandomBarsHorizontal(ORVANTA_EFFECT_PARAMS);
void RandomBarsVertical(ORVANTA_EFFECT_PARAMS);
void ChannelMix(ORVANTA_EFFECT_PARAMS);

// Each byte of every pixel of the Display (32 bits, the Picture's size)
// moved toward the Picture's by the blend step with its weight; split by
// rows among the row threads.
void BlendFrame(const RasterContext& context, Bitmap& Display, const Bitmap& Picture, const ByteWeights& weights);

// The weights one frame of Fade or Channel Mix moves each byte of a pixel
// by (compounded_blend.h), in a Display whose bytes hold the channels in
// that order. Channel Mix reads its order of moving channels from the
// context's pattern seed.
ByteWeights FadeWeights(FrameContext& context, ChannelOrder channels, int32_t Progress);
ByteWeights ChannelMixWeights(FrameContext& context, ChannelOrder channels, int32_t Progress);

// Frame k of a member whose frames are blend steps with these weights: the
// steps of frames 0 to k as one function of two bytes, applied once.
template <ByteWeights (*weights)(FrameContext& context, ChannelOrder channels, int32_t Progress)>
void CompoundedBlendOnDemand(const OnDemandFrame& frame) {
  CompoundedBlend blend;
  for (int32_t index = 0; index <= frame.index; ++index)
    blend.Then(weights(frame.context, frame.display.Channels(), frame.Frame(index).Progress));
  blend.Finish();
  ApplyCompoundedBlend(frame.context, blend, frame.display, frame.picture);
}

template <ByteWeights (*weights)(FrameContext& context, ChannelOrder channels, int32_t Progress)>
inline constexpr OnDemandForm Compounded{OnDemandMethod::Replay, &CompoundedBlendOnDemand<weights>};

}  // namespace orvanta
