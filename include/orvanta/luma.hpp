// SPDX-License-Identifier: MIT
#pragma once

// Luma wipes: one greyscale picture that describes a pixel-by-pixel reveal
// whole, for editors that play such pictures between any two clips, and
// the soft and smooth frames the library draws from them.
//
// A luma frame mixes the two pictures pixel by pixel, out = from + (to -
// from) w, with the curve of MLT's luma transition: for a pixel of level l
// (0 to 1: its value over 65535) at position p with softness s,
//
//   w = smoothstep(l, l + s, p (1 + s)),   smoothstep(a, b, x) = t^2 (3 - 2 t),
//                                           t = (x - a) / (b - a) held within 0 and 1,
//
// so every pixel turns within a stretch s of the transition, all old at
// p = 0 and all new at p = 1; at s = 0 a hard step, new from p >= l.
// Inverted, l is read as 1 - l. With smooth edges a pixel whose edge takes
// the time e to pass over it turns over l - e / 2 to l + e / 2 + s, in a
// straight line at s = 0 (the share of it the edge has covered), bending
// to the curve above as the softness outgrows e.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "orvanta/export.h"
#include "orvanta/result.hpp"
#include "orvanta/transition.hpp"

namespace orvanta::api {

struct LumaOptions {
  int32_t frames = 256;  // the linear plan the wipe is sampled on, 2 to 10000
  uint32_t seed = 0;     // as Options::seed and Options::pattern_seed
  uint32_t pattern_seed = 0;
  // As Options': a softened wipe, smooth edges, the wipe inverted.
  double softness = 0;
  bool smooth = false;
  bool invert = false;
};

// The luma wipe of `effect` at width x height: width * height values, top
// row first, round(65535 * i / (frames - 1)) where i is the first frame of
// the plan that shows the new picture at that pixel, and 65535 where the run
// never does (orvanta-cli luma writes the same values). With smooth edges
// an edge pixel's value is the time its edge passes its middle. Inverted,
// 65535 less the value. Softened, each pixel's value is where the soft
// transition shows it half new, (l + s / 2) / (1 + s), so that a player
// with no softness of its own turns it then. Refusals: EffectOutOfRange,
// InvalidArgument for an effect that moves, stretches or blends pixels
// (EffectDescription::luma is false), for a side outside 1 to 8192 and for
// a softness outside 0 to 1, FramesOutOfRange.
ORVANTA_API Result<std::vector<uint16_t>> LumaWipe(int32_t effect, int32_t width, int32_t height,
                                                   const LumaOptions& options = {});

// The map the frames of `effect` drawn with `options` at width x height mix
// by (DrawAt, and every interface that places a transition on a timeline):
// the wipe of the options' plan, smooth with options.smooth and inverted
// with options.invert or options.reverse, spread over the whole
// transition as the time mapping spreads an effect's frames (frame.hpp),
// so that position p of the curve above is the transition's own. Feeding
// it to MLT's luma transition with the same softness gives our frames.
// Refusals: as LumaWipe, and those of the options.
ORVANTA_API Result<std::vector<uint16_t>> LumaMapOf(int32_t effect, int32_t width, int32_t height,
                                                    const Options& options);

// A caller's greyscale wipe picture (Options::luma): width x height levels
// of `bits` bits (8 or 16), top row first, `stride` bytes from one row to
// the next, 16-bit levels in the machine's byte order. An 8-bit level v
// stands for v * 256, as editors read their 8-bit luma files. Fitted to the
// frame as the renderer fits pictures: scaled to cover it and cut to its
// middle (averaging when shrinking, interpolating between the nearest four
// when enlarging, neither of which overshoots).
struct LumaPicture {
  const void* levels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  std::size_t stride = 0;
  int32_t bits = 16;
};

// A wipe picture read from a file: binary or plain PGM, PNG of any depth,
// JPEG and the other pictures the renderer reads, at the depth the file
// stores (levels scaled to 16 bits), including editors' own luma files. A
// picture stored as colour is taken when every pixel is grey. Refused with
// InvalidArgument and one line naming the file: one that cannot be read or
// decoded, one that is not greyscale, one without pixels.
struct LumaFile {
  std::vector<uint16_t> levels;  // width * height, top row first
  int32_t width = 0;
  int32_t height = 0;
  int32_t stored_bits = 8;  // what the file holds: 8 or 16

  LumaPicture Picture() const { return {levels.data(), width, height, static_cast<std::size_t>(width) * 2, 16}; }
};
ORVANTA_API Result<LumaFile> LoadLumaFile(const std::string& path);

}  // namespace orvanta::api
