// SPDX-License-Identifier: MIT
#pragma once

// A frame of a luma transition: each pixel a mix of the old and the new
// picture, out = old + (new - old) * w, where w, the share of the new
// picture, follows from the pixel's time in the map and the transition's
// position, softness and direction.
//
// The curve is the one MLT's luma transition uses, so that our maps and
// our frames look alike in an editor: with l the pixel's time and p the
// position, both from 0 to 1, and s the softness,
//
//   w = smoothstep(l, l + s, p * (1 + s)),   smoothstep(a, b, x) = t^2 (3 - 2 t),
//                                            t = (x - a) / (b - a) within [0, 1],
//
// so that every pixel has turned from old to new within a stretch s of the
// transition, all of them still old at p = 0 and new at p = 1 (with s = 0
// it is a hard step: new from p >= l on). Inverted, the map is read as
// 1 - l: the pixels that turned last turn first. A smooth map's pixel
// turns over its edge's crossing (luma_map.h): over the stretch from
// l - e / 2 to l + e / 2 + s, straight at s = 0, where its share is the
// part of it the edge has covered, and more and more by the curve above as
// the softness outgrows the edge.
//
// The arithmetic is in integers throughout, the position and softness in
// 65535ths and the shares in 16384ths, so that every processor and every
// vector tier draws the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/luma_map.h"
#include "platform/bitmap.h"
#include "platform/raster_context.h"

namespace orvanta {

struct LumaSettings {
  double position = 0;  // 0 to 1
  double softness = 0;  // 0 to 1
  bool invert = false;
};

// In 65535ths: the position scaled by 1 + softness, and the softness.
struct LumaTimes {
  int32_t position;
  int32_t softness;
};
LumaTimes TimesOf(const LumaSettings& settings);

// The share of the new picture at a pixel of time `luma` and edge `edge`
// (0 for an exact map), in 16384ths.
int32_t LumaShare(const LumaTimes& times, int32_t luma, int32_t edge);

// Turns `display`, which shows the old picture, into the frame: each pixel
// mixed with `picture`'s by the map. Both bitmaps have the map's size, one
// pixel format and one channel order; every byte of a pixel is mixed, the
// fourth of a 32-bit one too. The row threads of the context share the
// rows.
void DrawLumaFrame(RasterContext& context, const LumaMap& map, const LumaSettings& settings, Bitmap& display,
                   const Bitmap& picture);

// The same over rows of any pixels of `bytes` bytes each, every byte mixed
// by its pixel's share (YUYV's chroma by the pixel it sits at, as MLT's
// luma transition mixes it): row y of the old picture, turned into the
// frame, at out + y * out_step, of the new at in + y * in_step.
struct LumaRows {
  uint8_t* out;
  std::ptrdiff_t out_step;
  const uint8_t* in;
  std::ptrdiff_t in_step;
  std::size_t bytes;
};
void DrawLumaRows(RasterContext& context, const LumaMap& map, const LumaSettings& settings, const LumaRows& rows);

// The map an editor's luma transition without softness of its own plays
// as this one does at softness `softness`: each pixel turns there at the
// position where this one shows it half new, (l + s / 2) / (1 + s).
std::vector<uint16_t> SoftenedLuma(const LumaMap& map, double softness, bool invert);

}  // namespace orvanta
