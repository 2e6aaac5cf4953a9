// SPDX-License-Identifier: MIT
#include "engine/luma_map.h"

#include <algorithm>
#include <cmath>

#include "engine/catalogue.h"
#include "engine/first_new_frames.h"
#include "engine/luma.h"
#include "engine/smooth_edges.h"
#include "platform/raster_context.h"

namespace orvanta {
namespace {

// An effect whose pattern does not grow with the picture (strips, cells or
// random draws of so many pixels each) draws another pattern at four times
// the size, not a finer one: then its pixels' first frames there miss
// their own by more than a frame in this share of the pixels or more. The
// effects that scale miss in under 1 %, those that do not in 4 % and more.
constexpr double kMostMissedShare = 0.02;

bool FinerOf(std::span<const uint16_t> first, std::span<const uint16_t> fine, int32_t W, int32_t H) {
  const int32_t fine_width = kSmoothScale * W;
  std::size_t missed = 0;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      int32_t lowest = kNeverNew, highest = 0;
      for (int32_t v = 0; v < kSmoothScale; ++v) {
        for (int32_t u = 0; u < kSmoothScale; ++u) {
          const int32_t frame =
              fine[static_cast<std::size_t>(kSmoothScale * y + v) * fine_width + kSmoothScale * x + u];
          lowest = std::min(lowest, frame), highest = std::max(highest, frame);
        }
      }
      const int32_t own = first[static_cast<std::size_t>(y) * W + x];
      if (own + 1 < lowest || own > highest + 1) ++missed;
    }
  }
  return static_cast<double>(missed) <= kMostMissedShare * static_cast<double>(first.size());
}

}  // namespace

LumaMap MakeLumaMap(int32_t W, int32_t H, std::vector<uint16_t> luma, std::vector<uint16_t> edge) {
  LumaMap map;
  map.W = W, map.H = H;
  map.luma = std::move(luma);
  map.edge = std::move(edge);
  const int32_t blocks = map.BlocksPerRow();
  map.block_start.resize(static_cast<std::size_t>(blocks) * H);
  map.block_end.resize(map.block_start.size());
  map.row_start.assign(static_cast<std::size_t>(H), 65535);
  map.row_end.assign(static_cast<std::size_t>(H), 0);
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t block = 0; block < blocks; ++block) {
      int32_t start = 65535, end = 0;
      const int32_t first = block * LumaMap::kBlockPixels, last = std::min(W, first + LumaMap::kBlockPixels);
      for (int32_t x = first; x < last; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * W + x;
        const int32_t half = map.edge.empty() ? 0 : (map.edge[i] + 1) / 2;
        start = std::min(start, map.luma[i] - half);
        end = std::max(end, map.luma[i] + half);
      }
      const std::size_t b = static_cast<std::size_t>(y) * blocks + block;
      map.block_start[b] = static_cast<uint16_t>(std::max(start, 0));
      map.block_end[b] = static_cast<uint16_t>(std::min(end, 65535));
      map.row_start[y] = std::min(map.row_start[y], map.block_start[b]);
      map.row_end[y] = std::max(map.row_end[y], map.block_end[b]);
    }
  }
  return map;
}

LumaMap EffectLumaMap(RasterContext& context, const EffectInfo& effect, const RevealRun& run, bool smooth) {
  const std::vector<uint16_t> first = FirstNewFrames(context, effect, run);
  const int32_t frames = run.plan.FrameCount();
  if (smooth && !first.empty()) {
    RevealRun fine_run = run;
    fine_run.W *= kSmoothScale, fine_run.H *= kSmoothScale;
    const std::vector<uint16_t> fine = FirstNewFrames(context, effect, fine_run);
    if (FinerOf(first, fine, run.W, run.H)) {
      SmoothLuma edges = SmoothEdges(context.Threads(), fine, run.W, run.H, frames);
      return MakeLumaMap(run.W, run.H, std::move(edges.luma), std::move(edges.edge));
    }
  }
  return MakeLumaMap(run.W, run.H, LumaOfFirstFrames(first, frames));
}

LumaMap SpreadLumaMap(const LumaMap& map, int32_t frames) {
  int64_t first = 65535, last = 0;
  for (std::size_t i = 0; i < map.luma.size(); ++i) {
    const int64_t half = map.edge.empty() ? 0 : map.edge[i] / 2;
    first = std::min<int64_t>(first, map.luma[i] - half);
    last = std::max<int64_t>(last, map.luma[i] + half);
  }
  if (map.edge.empty()) first -= std::lround(65535.0 / (frames - 1));
  first = std::max<int64_t>(first, 0);
  if (last <= first) return map;
  const double scale = 65535.0 / static_cast<double>(last - first);
  const auto spread = [&](double value) {
    return static_cast<uint16_t>(std::clamp(std::lround(value * scale), 0L, 65535L));
  };
  std::vector<uint16_t> luma(map.luma.size()), edge(map.edge.size());
  for (std::size_t i = 0; i < luma.size(); ++i) luma[i] = spread(static_cast<double>(map.luma[i] - first));
  for (std::size_t i = 0; i < edge.size(); ++i) edge[i] = spread(map.edge[i]);
  return MakeLumaMap(map.W, map.H, std::move(luma), std::move(edge));
}

LumaMap FittedLumaMap(std::span<const uint16_t> values, int32_t width, int32_t height, int32_t W, int32_t H) {
  // Picture pixels per map pixel: the smaller ratio covers both sides; the
  // rest of the other side is cut evenly from its two ends.
  const double step = std::min(static_cast<double>(width) / W, static_cast<double>(height) / H);
  const double left = (width - W * step) / 2, top = (height - H * step) / 2;
  const auto value = [&](int32_t x, int32_t y) {
    return static_cast<double>(
        values[static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)]);
  };
  // One axis at a time: for each map pixel along it, the picture pixels it
  // reads and their weights.
  struct Taps {
    std::vector<int32_t> first;
    std::vector<std::vector<double>> weights;
  };
  const auto taps = [&](int32_t size, double origin) {
    Taps result;
    result.first.resize(size);
    result.weights.resize(size);
    for (int32_t i = 0; i < size; ++i) {
      if (step >= 1) {
        // The picture pixels the map pixel covers, each by its covered part.
        const double begin = origin + i * step, end = begin + step;
        const auto first = static_cast<int32_t>(std::floor(begin));
        result.first[i] = first;
        for (int32_t j = first; j < end; ++j) {
          result.weights[i].push_back((std::min<double>(j + 1, end) - std::max<double>(j, begin)) / step);
        }
      } else {
        // Between the two nearest picture pixels' centres.
        const double centre = origin + (i + 0.5) * step - 0.5;
        const auto first = static_cast<int32_t>(std::floor(centre));
        const double fraction = centre - first;
        result.first[i] = first;
        result.weights[i] = {1 - fraction, fraction};
      }
    }
    return result;
  };
  const Taps across = taps(W, left), down = taps(H, top);
  std::vector<double> rows(static_cast<std::size_t>(height) * W);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      double sum = 0;
      for (std::size_t t = 0; t < across.weights[x].size(); ++t) {
        sum += across.weights[x][t] * value(across.first[x] + static_cast<int32_t>(t), y);
      }
      rows[static_cast<std::size_t>(y) * W + x] = sum;
    }
  }
  std::vector<uint16_t> luma(static_cast<std::size_t>(W) * H);
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      double sum = 0;
      for (std::size_t t = 0; t < down.weights[y].size(); ++t) {
        const int32_t row = std::clamp(down.first[y] + static_cast<int32_t>(t), 0, height - 1);
        sum += down.weights[y][t] * rows[static_cast<std::size_t>(row) * W + x];
      }
      luma[static_cast<std::size_t>(y) * W + x] = static_cast<uint16_t>(std::clamp(std::lround(sum), 0L, 65535L));
    }
  }
  return MakeLumaMap(W, H, std::move(luma));
}

}  // namespace orvanta
