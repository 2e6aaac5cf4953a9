// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/effect.h"
#include "engine/on_demand_form.h"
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

struct EffectInfo {
  int number;
  std::string_view name;
  EffectFamily family;
  PixelFormat format;
  TEffectProc proc;  // draws one frame; every row has one
  Luma luma;
  // How frame k is drawn on demand (engine/on_demand_form.h);
  // tests/api/test_frames_on_demand.cpp holds every effect to its in-order
  // runs.
  OnDemandForm on_demand;
};

// The entry for an effect number, or nothing outside 1 to kEffectCount.
// Looking up costs one index into a constant table.
std::optional<EffectInfo> LookupEffect(int32_t number);

// The pixel format a run of this number uses; 24 bits outside the catalogue.
PixelFormat EffectPixelFormat(int32_t number);

}  // namespace orvanta
