// SPDX-License-Identifier: MIT
#include "engine/smooth_edges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/row_split.h"

namespace orvanta {
namespace {

constexpr int32_t kScale = kSmoothScale;
// The quarter pixels around a pixel whose first frames tell whether an edge
// passes near it: its own and two on every side.
constexpr int32_t kNearMargin = 2;
// The quarter pixels a pixel's edge is fitted over: its own and a pixel's
// worth on every side.
constexpr int32_t kFitMargin = kScale;
// Beyond this many frames over which an edge crosses one pixel, the frames
// are too close together for one line each to matter: the pixel turns
// evenly from its first quarter pixel's frame to its last one's.
constexpr int32_t kMostFittedFrames = 8;
// The spread of the midpoints across a fitted line, in quarter pixels
// squared, beyond which they do not lie along one straight edge. Midpoints
// of a straight edge lie within half a quarter pixel of it.
constexpr double kMostSpread = 0.3;
// How many squares an edge is followed from a pixel in either direction,
// and the spread of the crossings' weight along it as a share of that.
constexpr int32_t kTraceSteps = 64;
constexpr double kTraceNearness = 0.4;
// How far, on the average, the crossings may miss a fitted curve, as a
// multiple of what their uncertainty gives.
constexpr double kMostMiss = 4.0;
// A quarter pixel outside the picture, in Coverage's states.
constexpr int kOutside = -1;

bool Differ(int one, int other) { return one != kOutside && other != kOutside && one != other; }

// The first frames at four times the size, read with the picture's edges
// repeated beyond it and a pixel never new counted as new at the last frame,
// where every luma frame shows the new picture.
class Fine {
 public:
  Fine(std::span<const uint16_t> first, int32_t W, int32_t H, int32_t frames)
      : first_(first), width_(kScale * W), height_(kScale * H), last_(static_cast<uint16_t>(frames - 1)) {}

  bool Contains(int32_t u, int32_t v) const { return u >= 0 && u < width_ && v >= 0 && v < height_; }

  uint16_t At(int32_t u, int32_t v) const {
    u = std::clamp(u, 0, width_ - 1);
    v = std::clamp(v, 0, height_ - 1);
    const uint16_t frame = first_[static_cast<std::size_t>(v) * static_cast<std::size_t>(width_) + u];
    return std::min(frame, last_);
  }

 private:
  std::span<const uint16_t> first_;
  int32_t width_, height_;
  uint16_t last_;
};

// The area of the square [0, side]^2 where n . (q - point) >= 0.
double HalfPlaneArea(double side, double nx, double ny, double px, double py) {
  const std::array<std::array<double, 2>, 4> square{{{0, 0}, {side, 0}, {side, side}, {0, side}}};
  std::array<std::array<double, 2>, 8> kept{};
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    const auto& a = square[i];
    const auto& b = square[(i + 1) % 4];
    const double da = nx * (a[0] - px) + ny * (a[1] - py);
    const double db = nx * (b[0] - px) + ny * (b[1] - py);
    if (da >= 0) kept[count++] = a;
    if ((da >= 0) != (db >= 0)) {
      const double t = da / (da - db);
      kept[count++] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
    }
  }
  double twice = 0;
  for (int i = 0; i < count; ++i) {
    const auto& a = kept[i];
    const auto& b = kept[(i + 1) % count];
    twice += a[0] * b[1] - b[0] * a[1];
  }
  return std::abs(twice) / 2;
}

// A point where the edge crosses between two neighbouring quarter pixels,
// in quarter pixels from the pixel's top-left corner: midway between
// their centres, to within half a quarter pixel along the line through
// them. `across` is whether the two lie side by side (the point is then
// uncertain in x) or one above the other (in y).
struct Crossing {
  double x, y;
  bool across;
};

// The edge followed from one crossing through the squares between four
// quarter pixels' centres, each of which it enters through one side and
// leaves through another, up to kTraceSteps squares in both directions; a
// square it crosses twice, the picture's border or a square without a way
// on ends a direction. `state(u, v)` is 0 or 1 for old or new, kOutside
// beyond the picture.
template <typename State>
std::vector<Crossing> TraceEdge(const State& state, const Crossing& start) {
  // A square is named by its top-left quarter pixel; its sides are 0 top,
  // 1 right, 2 bottom and 3 left.
  struct Side {
    int32_t du1, dv1, du2, dv2;  // the two quarter pixels it lies between
    int32_t step_u, step_v;      // to the square beyond it
  };
  static constexpr std::array<Side, 4> kSides{
      {{0, 0, 1, 0, 0, -1}, {1, 0, 1, 1, 1, 0}, {0, 1, 1, 1, 0, 1}, {0, 0, 0, 1, -1, 0}}};
  const auto crosses = [&](int32_t u, int32_t v, int side) {
    const Side& s = kSides[side];
    return Differ(state(u + s.du1, v + s.dv1), state(u + s.du2, v + s.dv2));
  };
  const auto crossing = [](int32_t u, int32_t v, int side) {
    const Side& s = kSides[side];
    return Crossing{u + (s.du1 + s.du2) / 2.0 + 0.5, v + (s.dv1 + s.dv2) / 2.0 + 0.5, s.dv1 == s.dv2};
  };
  std::vector<Crossing> found{start};
  // The two squares the start lies between, each entered through the side
  // they share.
  const auto u = static_cast<int32_t>(std::floor(start.x - 0.5)), v = static_cast<int32_t>(std::floor(start.y - 0.5));
  const std::array<std::array<int32_t, 3>, 2> entries =
      start.across ? std::array<std::array<int32_t, 3>, 2>{{{u, v, 0}, {u, v - 1, 2}}}
                   : std::array<std::array<int32_t, 3>, 2>{{{u, v, 3}, {u - 1, v, 1}}};
  for (const auto& entry : entries) {
    int32_t cu = entry[0], cv = entry[1];
    int in = entry[2];
    for (int32_t step = 0; step < kTraceSteps; ++step) {
      int out = -1, ways = 0;
      for (int side = 0; side < 4; ++side) {
        if (crosses(cu, cv, side)) {
          ++ways;
          if (side != in) out = side;
        }
      }
      if (ways != 2 || out < 0) break;
      found.push_back(crossing(cu, cv, out));
      cu += kSides[out].step_u, cv += kSides[out].step_v;
      in = (out + 2) % 4;
    }
  }
  return found;
}

struct Line {
  double x, y;    // a point on it
  double nx, ny;  // its unit normal
};

// The crossings near a pixel do not place a straight edge to better than
// an eighth of the pixel's share where the edge runs level, upright or at
// another simple slope: the pattern of quarter pixels repeats, and every
// position of the edge within one step of it gives the same pattern. Along
// a curve the pattern slips as the slope changes, and along a straight edge
// the steps are exact where they fall, so the crossings followed further
// along the edge (TraceEdge) place it: a parabola through them in the frame
// of the first line, each crossing weighted by how well it places the edge
// across and by how near it lies, gives the edge's place and slope at the
// pixel's middle. Nothing when they do not lie along one curve.
std::optional<Line> FollowedEdge(std::span<const Crossing> crossings, const Line& first) {
  if (crossings.size() < 5) return std::nullopt;
  const double tx = first.ny, ty = -first.nx;  // along the first line
  const double reach = kTraceNearness * kTraceSteps;
  std::array<double, 5> powers{};
  std::array<double, 3> moments{};
  const auto weight_of = [&](const Crossing& c, double along) {
    const double error = c.across ? first.nx : first.ny;
    const double t = along / reach;
    const double uncertainty = 0.25 * error * error + 0.01;
    return std::exp(-t * t / 2) / (uncertainty * uncertainty);
  };
  for (const Crossing& c : crossings) {
    const double along = (c.x - first.x) * tx + (c.y - first.y) * ty;
    const double across = (c.x - first.x) * first.nx + (c.y - first.y) * first.ny;
    const double t = along / reach;
    double power = weight_of(c, along);
    for (std::size_t k = 0; k < powers.size(); ++k, power *= t) {
      powers[k] += power;
      if (k < moments.size()) moments[k] += power * across;
    }
  }
  // The normal equations of across = c0 + c1 t + c2 t^2, by Cramer's rule.
  const std::array<std::array<double, 3>, 3> m{
      {{powers[0], powers[1], powers[2]}, {powers[1], powers[2], powers[3]}, {powers[2], powers[3], powers[4]}}};
  const auto determinant = [](const std::array<std::array<double, 3>, 3>& q) {
    return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
           q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
  };
  const double whole = determinant(m);
  if (!(std::abs(whole) > 1e-12 * powers[0] * powers[0] * powers[0])) return std::nullopt;
  std::array<double, 3> c{};
  for (std::size_t k = 0; k < 3; ++k) {
    auto replaced = m;
    for (std::size_t row = 0; row < 3; ++row) replaced[row][k] = moments[row];
    c[k] = determinant(replaced) / whole;
  }
  // Each crossing should miss the curve by no more than its own
  // uncertainty across it.
  double total = 0, misses = 0;
  for (const Crossing& p : crossings) {
    const double along = (p.x - first.x) * tx + (p.y - first.y) * ty;
    const double across = (p.x - first.x) * first.nx + (p.y - first.y) * first.ny;
    const double t = along / reach;
    const double miss = across - (c[0] + c[1] * t + c[2] * t * t);
    const double weight = weight_of(p, along);
    total += weight * (0.25 * (p.across ? first.nx * first.nx : first.ny * first.ny) + 0.01);  // NOLINT
    misses += weight * miss * miss;
  }
  if (misses > kMostMiss * total) return std::nullopt;
  // At the pixel's middle, along the first line.
  const double middle = (kScale / 2.0 - first.x) * tx + (kScale / 2.0 - first.y) * ty;
  const double t = middle / reach;
  const double across = c[0] + c[1] * t + c[2] * t * t;
  const double rise = (c[1] + 2 * c[2] * t) / reach;
  const double length = std::hypot(1.0, rise);
  return Line{first.x + middle * tx + across * first.nx, first.y + middle * ty + across * first.ny,
              (first.nx - rise * tx) / length, (first.ny - rise * ty) / length};
}

// The share of pixel (x, y) that shows the new picture at frame `frame`.
double Coverage(const Fine& fine, int32_t x, int32_t y, int32_t frame) {
  const int32_t u0 = kScale * x, v0 = kScale * y;
  const auto inside = [&](int32_t u, int32_t v) { return fine.At(u0 + u, v0 + v) <= frame; };
  // Old or new, or outside the picture, where the edge is not seen: the
  // quarter pixels there only repeat the picture's own edge.
  const auto state = [&](int32_t u, int32_t v) {
    return fine.Contains(u0 + u, v0 + v) ? static_cast<int>(inside(u, v)) : kOutside;
  };
  int own = 0;
  for (int32_t v = 0; v < kScale; ++v) {
    for (int32_t u = 0; u < kScale; ++u) own += inside(u, v) ? 1 : 0;
  }
  const double counted = own / static_cast<double>(kScale * kScale);
  std::array<Crossing, std::size_t{2} * (kScale + 2 * kFitMargin) * (kScale + 2 * kFitMargin)> crossings{};
  std::size_t count = 0;
  constexpr int32_t kLow = -kFitMargin, kHigh = kScale + kFitMargin;
  for (int32_t v = kLow; v < kHigh; ++v) {
    for (int32_t u = kLow; u < kHigh; ++u) {
      const int here = state(u, v);
      if (here == kOutside) continue;
      if (u + 1 < kHigh && Differ(here, state(u + 1, v))) crossings[count++] = {u + 1.0, v + 0.5, true};
      if (v + 1 < kHigh && Differ(here, state(u, v + 1))) crossings[count++] = {u + 0.5, v + 1.0, false};
    }
  }
  if (count < 3) return counted;
  // A straight line through the crossings near the pixel.
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Crossing& c = crossings[i];
    n += 1, sx += c.x, sy += c.y, sxx += c.x * c.x, sxy += c.x * c.y, syy += c.y * c.y;
  }
  const double mx = sx / n, my = sy / n;
  const double cxx = sxx / n - mx * mx, cxy = sxy / n - mx * my, cyy = syy / n - my * my;
  // It runs along their principal axis; its normal is the direction in
  // which they spread least.
  const double angle = std::atan2(2 * cxy, cxx - cyy) / 2;
  Line line{mx, my, -std::sin(angle), std::cos(angle)};
  const double spread = cxx * line.nx * line.nx + 2 * cxy * line.nx * line.ny + cyy * line.ny * line.ny;
  if (spread > kMostSpread) return counted;
  // Placed better by the crossings further along.
  const Crossing* nearest =
      std::min_element(crossings.begin(), crossings.begin() + count, [](const auto& a, const auto& b) {
        return std::hypot(a.x - kScale / 2.0, a.y - kScale / 2.0) < std::hypot(b.x - kScale / 2.0, b.y - kScale / 2.0);
      });
  if (const std::optional<Line> followed = FollowedEdge(TraceEdge(state, *nearest), line)) line = *followed;
  const double nx = line.nx, ny = line.ny;
  // Which side is new: the one the quarter pixels shown new lie on.
  double side = 0;
  for (int32_t v = kLow; v < kHigh; ++v) {
    for (int32_t u = kLow; u < kHigh; ++u) {
      const int here = state(u, v);
      if (here == kOutside) continue;
      const double distance = nx * (u + 0.5 - line.x) + ny * (v + 0.5 - line.y);
      side += here != 0 ? distance : -distance;
    }
  }
  const double sign = side >= 0 ? 1 : -1;
  return HalfPlaneArea(kScale, sign * nx, sign * ny, line.x, line.y) / (kScale * kScale);
}

struct Ramp {
  double middle, width;  // in luma units
};

// A ramp that turns at frame `frame` at once, seen from the plan's frames:
// old at the frame before, new at that frame, with a unit to spare at both
// ends for the rounding of the frames' positions and of the ramp.
Ramp Turning(double frame, double step) { return {(frame - 0.5) * step, step - 2}; }

// The ramp through the shares at frames first to last, which lie strictly
// between 0 and 1, that still shows the pixel old at the frame before first
// and new at the frame after last.
Ramp Through(int32_t first, double share_first, int32_t last, double share_last, double step) {
  double width = step;  // one frame over which the share grows from share_first to 1
  if (last > first && share_last > share_first) width = (last - first) * step / (share_last - share_first);
  width = std::min({width, step / share_first, step / (1 - share_last)});
  return {first * step + (0.5 - share_first) * width, width};
}

Ramp PixelRamp(const Fine& fine, int32_t x, int32_t y, double step) {
  uint16_t lowest = 0xFFFF, highest = 0;
  for (int32_t v = -kNearMargin; v < kScale + kNearMargin; ++v) {
    for (int32_t u = -kNearMargin; u < kScale + kNearMargin; ++u) {
      const uint16_t frame = fine.At(kScale * x + u, kScale * y + v);
      lowest = std::min(lowest, frame), highest = std::max(highest, frame);
    }
  }
  if (lowest == highest) return Turning(lowest, step);
  if (highest - lowest > kMostFittedFrames) {
    uint16_t own_lowest = 0xFFFF, own_highest = 0;
    for (int32_t v = 0; v < kScale; ++v) {
      for (int32_t u = 0; u < kScale; ++u) {
        const uint16_t frame = fine.At(kScale * x + u, kScale * y + v);
        own_lowest = std::min(own_lowest, frame), own_highest = std::max(own_highest, frame);
      }
    }
    const double start = (own_lowest - 1) * step, end = own_highest * step;
    return {(start + end) / 2, end - start};
  }
  // The shares at the frames from lowest to highest - 1, made to grow.
  int32_t first = -1, last = -1;
  double share_first = 0, share_last = 0, share = 0;
  constexpr double kWhole = 1.0 / 1024;  // closer to 0 or 1 than this is 0 or 1
  for (int32_t frame = lowest; frame < highest; ++frame) {
    share = std::max(share, Coverage(fine, x, y, frame));
    if (share <= kWhole) continue;
    if (share >= 1 - kWhole) break;
    if (first < 0) first = frame, share_first = share;
    last = frame, share_last = share;
  }
  if (first < 0) {
    // No frame shows it partly: it turns at the first that shows it whole.
    int32_t whole = highest;
    for (int32_t frame = lowest; frame < highest; ++frame) {
      if (Coverage(fine, x, y, frame) >= 1 - kWhole) {
        whole = frame;
        break;
      }
    }
    return Turning(whole, step);
  }
  return Through(first, share_first, last, share_last, step);
}

uint16_t ToLuma(double value) { return static_cast<uint16_t>(std::clamp(std::lround(value), 0L, 65535L)); }

}  // namespace

SmoothLuma SmoothEdges(RowThreads* threads, std::span<const uint16_t> fine_first, int32_t W, int32_t H,
                       int32_t frames) {
  const Fine fine(fine_first, W, H, frames);
  const double step = 65535.0 / (frames - 1);
  SmoothLuma result;
  const std::size_t pixels = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
  result.luma.resize(pixels);
  result.edge.resize(pixels);
  SplitRows(threads, H, int64_t{kScale * kScale} * W, [&](int32_t first_row, int32_t end_row) {
    for (int32_t y = first_row; y < end_row; ++y) {
      for (int32_t x = 0; x < W; ++x) {
        Ramp ramp = PixelRamp(fine, x, y, step);
        // Within the transition: old at its start, new at its end.
        ramp.width = std::min(ramp.width, 65535.0);
        ramp.middle = std::clamp(ramp.middle, ramp.width / 2, 65535 - ramp.width / 2);
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + x;
        result.luma[i] = ToLuma(ramp.middle);
        result.edge[i] = ToLuma(ramp.width);
      }
    }
  });
  return result;
}

}  // namespace orvanta
