// SPDX-License-Identifier: MIT
#pragma once

// A luma map: for every pixel of a W x H frame, when in the course of a
// transition it turns from the old picture to the new one, 0 at the start
// and 65535 at the end. An effect's map comes from the frames at which its
// run first shows each pixel new (first_new_frames.h); a wipe picture's is
// its grey levels. A frame at any point of the transition is then a mix of
// the two pictures pixel by pixel (luma_frame.h), and softness spreads each
// pixel's turn over a stretch of time.
//
// A smooth map also knows, per pixel, how long the edge takes to pass over
// it: an edge pixel then shows the share of the new picture that the edge
// has covered, instead of turning at once.

#include <cstdint>
#include <span>
#include <vector>

namespace orvanta {

class RasterContext;
struct EffectInfo;
struct RevealRun;

struct LumaMap {
  // Pixels are grouped in runs of kBlockPixels along a row, the last run of
  // a row shorter, so that a frame can pass over the runs that are wholly
  // old or wholly new without weighing each pixel.
  static constexpr int32_t kBlockPixels = 32;

  int32_t W = 0, H = 0;
  // Per pixel, top row first: the time its edge passes its centre.
  std::vector<uint16_t> luma;
  // Empty, or per pixel the time the edge takes to cross it whole, in the
  // same units: the pixel turns from old to new over luma - edge / 2 to
  // luma + edge / 2.
  std::vector<uint16_t> edge;
  // Per run of pixels, row by row: the earliest time any of its pixels
  // starts to turn and the latest time any of them finishes.
  std::vector<uint16_t> block_start, block_end;
  // The same for whole rows.
  std::vector<uint16_t> row_start, row_end;

  int32_t BlocksPerRow() const { return (W + kBlockPixels - 1) / kBlockPixels; }
  std::size_t Bytes() const {
    return (luma.size() + edge.size() + block_start.size() + block_end.size() + row_start.size() + row_end.size()) *
           sizeof(uint16_t);
  }
};

// The map of the values, with its runs' bounds; edge is empty or one value
// per pixel.
LumaMap MakeLumaMap(int32_t W, int32_t H, std::vector<uint16_t> luma, std::vector<uint16_t> edge = {});

// The map of a luma effect's run: exact, every pixel turning at the frame
// the effect shows it new; or smooth, its edges followed at 4 x 4 points of
// every pixel (smooth_edges.h).
LumaMap EffectLumaMap(RasterContext& context, const EffectInfo& effect, const RevealRun& run, bool smooth);

// The map spread over the whole transition, as a timeline plays an effect
// (api/time_mapping.h): the last time at which no pixel has begun to turn
// becomes 0 and the time the last one has turned 65535, so that the
// effect's visible change fills the transition. For an exact map of a plan
// of `frames` frames the former is the frame before the first that shows a
// pixel new.
LumaMap SpreadLumaMap(const LumaMap& map, int32_t frames);

// A greyscale picture as a map of a W x H frame, fitted as pictures are:
// scaled to cover the frame and cut to its middle. Shrinking averages the
// picture's pixels over each of the map's, enlarging interpolates between
// the nearest four; neither overshoots, which would make pixels by a hard
// step in the picture turn before or after both sides of it. `values` are
// width x height, top row first, 0 to 65535.
LumaMap FittedLumaMap(std::span<const uint16_t> values, int32_t width, int32_t height, int32_t W, int32_t H);

}  // namespace orvanta
