// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/effect.h"
#include "platform/bitmap.h"

namespace orvanta {

// Effects are numbered 1 to kEffectCount, the number of rows of the table
// in catalogue.cpp: a new effect is one more row there and nothing else.
extern const int kEffectCount;

enum class EffectFamily : uint8_t {
  StretchSlideReveal,  // 1 to 57
  BandsShreds,         // bars, criss-cross, uneven shreds, speckles
  CurvesSweeps,        // curves, ellipses, diagonals, sweeps
  Shapes,              // turning shapes, zigzags, diamonds
  PivotsPushes,        // pivots, pushes, slide-outs
  RectangleLists,      // random squares, blinds, rectangle patterns
  PixelEffects,        // fade, pixelate, dissolve, random bars, channel mix
};

std::string_view FamilyName(EffectFamily family);

// Whether one greyscale picture, the time at which each pixel turns,
// describes the effect whole (engine/luma.h): so for the effects that copy
// the Picture in place pixel for pixel and never put an old pixel back; not
// for those that move, stretch or blend pixels.
enum class Luma : uint8_t { NoWipe, Wipe };

// How frame k of an effect is drawn on demand, with nothing kept from an
// earlier call (engine/frame_on_demand.h); tests/api/test_frames_on_demand.cpp
// holds every effect to its method against in-order runs.
enum class OnDemandMethod : uint8_t {
  // Frame k alone, drawn over the starting picture, already is frame k of
  // the run: every frame redraws from the Picture all that the frames before
  // it changed, and the effect never draws from the shared generator.
  Direct,
  // Every frame only copies the Picture through a region, but a frame's
  // region need not cover the earlier ones' (shreds and speckles draw new
  // random strips, shapes turn away): the regions of frames 0 to k are
  // built and united without pixel work, and the Picture copied through the
  // union once.
  Collect,
  // The frame needs the pixels the frames before it left: slides, squeezes
  // and pushes move the Display's content or draw only the strip that
  // changed, unrolls shade what the last frame left, pivots turn it, and
  // the blends (Fade, Pixelate, Channel Mix) mix into the previous frame.
  // Frames 0 to k are drawn in order.
  Replay,
};

struct EffectInfo {
  int number;
  std::string_view name;
  EffectFamily family;
  PixelFormat format;
  TEffectProc proc;  // draws one frame; every row has one
  Luma luma;
  OnDemandMethod on_demand;
};

// The entry for an effect number, or nothing outside 1 to kEffectCount.
// Looking up costs one index into a constant table.
std::optional<EffectInfo> LookupEffect(int32_t number);

// The pixel format a run of this number uses; 24 bits outside the catalogue.
PixelFormat EffectPixelFormat(int32_t number);

}  // namespace orvanta
