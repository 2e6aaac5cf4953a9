// SPDX-License-Identifier: MIT
// Builds rectangle-list, ellipse, rounded-rectangle and polygon regions from
// arbitrary arguments and checks every pixel of a window against a
// brute-force test of the shape's definition, written here in exact integer
// arithmetic in doubled coordinates, where the centre of pixel (x, y) is
// (2x + 1, 2y + 1). Shapes with far-off coordinates are built cut to the
// window, so the cost stays that of the window's rows.
#include <fuzzer/FuzzedDataProvider.h>
#include <pixman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/region_toolkit.h"
#include "platform/region.h"

namespace {

using orvanta::Point;
using orvanta::Rect;
using orvanta::Region;

__extension__ typedef __int128 Signed128;
__extension__ typedef unsigned __int128 Unsigned128;

// Shapes with near coordinates lie wholly inside this window.
constexpr int32_t kNear = 12;
constexpr Rect kWindow{-kNear - 4, -kNear - 4, 3 * kNear + 4, 3 * kNear + 4};
constexpr int32_t kWindowWidth = kWindow.right - kWindow.left;

using PixelTest = std::function<bool(int32_t x, int32_t y)>;

struct Coordinates {
  FuzzedDataProvider& input;
  bool near;

  int32_t Next() {
    return near ? input.ConsumeIntegralInRange<int32_t>(-kNear, 3 * kNear) : input.ConsumeIntegral<int32_t>();
  }
};

// A rectangle inside the window, possibly empty.
Rect ClipIn(FuzzedDataProvider& input) {
  const auto coordinate = [&](int32_t low, int32_t high) { return input.ConsumeIntegralInRange<int32_t>(low, high); };
  const int32_t left = coordinate(kWindow.left, kWindow.right), top = coordinate(kWindow.top, kWindow.bottom);
  return Rect{left, top, coordinate(left, kWindow.right), coordinate(top, kWindow.bottom)};
}

bool Within(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool InRect(const Rect& rect, int32_t x, int32_t y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

Rect Ordered(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The region is well formed, holds nothing outside limit and exactly the
// pixels of the window that test accepts.
void Check(const Region& region, const Rect& limit, const PixelTest& test) {
  Region copy = region;
  if (!pixman_region32_selfcheck(copy.Native())) __builtin_trap();
  if (!region.IsEmpty() && !Within(region.Bounds(), limit)) __builtin_trap();
  std::vector<bool> covered(static_cast<std::size_t>(kWindowWidth) * (kWindow.bottom - kWindow.top));
  for (const Rect& rect : region.Rectangles()) {
    for (int32_t y = std::max(rect.top, kWindow.top); y < std::min(rect.bottom, kWindow.bottom); ++y) {
      for (int32_t x = std::max(rect.left, kWindow.left); x < std::min(rect.right, kWindow.right); ++x) {
        covered[static_cast<std::size_t>((y - kWindow.top) * kWindowWidth + (x - kWindow.left))] = true;
      }
    }
  }
  for (int32_t y = kWindow.top; y < kWindow.bottom; ++y) {
    for (int32_t x = kWindow.left; x < kWindow.right; ++x) {
      if (covered[static_cast<std::size_t>((y - kWindow.top) * kWindowWidth + (x - kWindow.left))] != test(x, y)) {
        __builtin_trap();
      }
    }
  }
}

// Inside the ellipse of semi-axes a and b (doubled units) centred at the
// origin, boundary included: X^2 b^2 + Y^2 a^2 <= a^2 b^2, compared as
// X^2 b^2 <= a^2 (b^2 - Y^2) so no product leaves 128 bits.
bool InEllipse(int64_t X, int64_t Y, int64_t a, int64_t b) {
  if (X < -a || X > a || Y < -b || Y > b) return false;
  const auto square = [](int64_t v) { return static_cast<Unsigned128>(static_cast<Signed128>(v) * v); };
  return square(X) * square(b) <= square(a) * (square(b) - square(Y));
}

// Distance of a doubled centre coordinate from the span between two corner
// centres; 0 between them.
int64_t Beyond(int64_t centre, int64_t low, int64_t high) {
  return centre < low ? centre - low : centre > high ? centre - high : 0;
}

// The box with corners that are quarters of an ellipse corner_width by
// corner_height, each cut to the box's size; no corner width or height
// leaves the box square.
PixelTest RoundedBoxTest(const Rect& box, int64_t corner_width, int64_t corner_height) {
  const int64_t width = int64_t{box.right} - box.left, height = int64_t{box.bottom} - box.top;
  const int64_t a = std::clamp<int64_t>(corner_width, 0, width), b = std::clamp<int64_t>(corner_height, 0, height);
  return [=](int32_t x, int32_t y) {
    if (a == 0 || b == 0) return true;
    const int64_t X = Beyond(2 * int64_t{x} + 1, 2 * int64_t{box.left} + a, 2 * int64_t{box.right} - a);
    const int64_t Y = Beyond(2 * int64_t{y} + 1, 2 * int64_t{box.top} + b, 2 * int64_t{box.bottom} - b);
    return InEllipse(X, Y, a, b);
  };
}

// Non-zero winding at the pixel's centre; an edge crossing the centre's row
// at or left of the centre counts +1 going down and -1 going up.
bool InPolygon(const std::vector<Point>& points, int32_t x, int32_t y) {
  const Signed128 cx = 2 * Signed128{x} + 1, cy = 2 * Signed128{y} + 1;
  int winding = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& from = points[i];
    const Point& to = points[(i + 1) % points.size()];
    const Signed128 y0 = 2 * Signed128{from.y}, y1 = 2 * Signed128{to.y};
    if (!((y0 < cy && cy < y1) || (y1 < cy && cy < y0))) continue;
    // 2 * crossing = 2 x0 + (cy - y0) (x1 - x0) / (y1 - y0), compared with
    // cx after multiplying by y1 - y0 (in single units).
    const Signed128 dy = Signed128{to.y} - from.y;
    const Signed128 crossing = 2 * Signed128{from.x} * dy + (cy - y0) * (Signed128{to.x} - from.x);
    const bool at_or_left = dy > 0 ? crossing <= cx * dy : crossing >= cx * dy;
    if (at_or_left) winding += dy > 0 ? 1 : -1;
  }
  return winding != 0;
}

void CheckRectangleList(FuzzedDataProvider& input) {
  const orvanta::RasterContext context;
  std::vector<Rect> rects(input.ConsumeIntegralInRange<std::size_t>(0, 40));
  orvanta::TComplexRegion collected;
  Rect bounds{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
              std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
  for (Rect& rect : rects) {
    Coordinates next{input, input.ConsumeIntegralInRange<int>(0, 7) != 0};
    rect = Rect{next.Next(), next.Next(), next.Next(), next.Next()};
    collected.AddRect(rect.left, rect.top, rect.right, rect.bottom);
    if (rect.IsEmpty()) continue;
    bounds = Rect{std::min(bounds.left, rect.left), std::min(bounds.top, rect.top), std::max(bounds.right, rect.right),
                  std::max(bounds.bottom, rect.bottom)};
  }
  const Region region = orvanta::ExtCreateRegion(context, rects);
  // The bounds of the union are exact wherever its rectangles lie, and it
  // is empty exactly when every rectangle is.
  const bool any = bounds.left < bounds.right;
  if (region.IsEmpty() == any || (any && !(region.Bounds() == bounds))) __builtin_trap();
  Check(region, bounds, [&](int32_t x, int32_t y) {
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& rect) { return InRect(rect, x, y); });
  });
  const auto built = collected.CreateRegion(context);
  if (built.has_value() == rects.empty()) __builtin_trap();
  if (built && !(*built == region)) __builtin_trap();
}

// A shape built whole and cut to a clip inside the window: near shapes
// must lie inside the window, and the cut one must be the whole one's part
// inside the clip. Far shapes are only built cut, at the window's cost.
void CheckShape(FuzzedDataProvider& input, bool near, const PixelTest& test, const std::function<Region()>& whole,
                const std::function<Region(const Rect&)>& cut) {
  const Rect clip = ClipIn(input);
  const Region clipped = cut(clip);
  Check(clipped, clip, [&](int32_t x, int32_t y) { return InRect(clip, x, y) && test(x, y); });
  if (!near) return;
  const Region full = whole();
  Check(full, kWindow, test);
  Region expected;
  orvanta::CombineRgn(expected, full, Region(clip), orvanta::RegionOp::And);
  if (!(expected == clipped)) __builtin_trap();
}

void CheckRoundedBox(FuzzedDataProvider& input, bool ellipse) {
  const orvanta::RasterContext context;
  Coordinates next{input, input.ConsumeBool()};
  const int32_t left = next.Next(), top = next.Next(), right = next.Next(), bottom = next.Next();
  const Rect box = Ordered(left, top, right, bottom);
  if (ellipse) {
    const PixelTest inside = RoundedBoxTest(box, int64_t{box.right} - box.left, int64_t{box.bottom} - box.top);
    CheckShape(
        input, next.near, [&](int32_t x, int32_t y) { return InRect(box, x, y) && inside(x, y); },
        [&] { return orvanta::CreateEllipticRgn(context, left, top, right, bottom); },
        [&](const Rect& clip) { return orvanta::CreateEllipticRgn(context, left, top, right, bottom, clip); });
    return;
  }
  const int32_t corner_width = next.Next(), corner_height = next.Next();
  const PixelTest inside = RoundedBoxTest(box, corner_width, corner_height);
  CheckShape(
      input, next.near, [&](int32_t x, int32_t y) { return InRect(box, x, y) && inside(x, y); },
      [&] { return orvanta::CreateRoundRectRgn(context, left, top, right, bottom, corner_width, corner_height); },
      [&](const Rect& clip) {
        return orvanta::CreateRoundRectRgn(context, left, top, right, bottom, corner_width, corner_height, clip);
      });
}

void CheckPolygon(FuzzedDataProvider& input) {
  const orvanta::RasterContext context;
  Coordinates next{input, input.ConsumeIntegralInRange<int>(0, 3) != 0};
  std::vector<Point> points(input.ConsumeIntegralInRange<std::size_t>(0, 12));
  std::vector<int32_t> flat;
  for (Point& point : points) {
    point = Point{next.Next(), next.Next()};
    flat.insert(flat.end(), {point.x, point.y});
  }
  CheckShape(
      input, next.near, [&](int32_t x, int32_t y) { return InPolygon(points, x, y); },
      [&] { return orvanta::CreatePolygonRgn(context, points); },
      [&](const Rect& clip) {
        // The toolkit's flat coordinate list is the same polygon.
        const Region cut = orvanta::CreatePolygonRgn(context, points, clip);
        if (!(orvanta::PolygonRegion(context, flat, clip) == cut)) __builtin_trap();
        return cut;
      });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: CheckRectangleList(input); break;
    case 1: CheckRoundedBox(input, true); break;
    case 2: CheckRoundedBox(input, false); break;
    default: CheckPolygon(input); break;
  }
  return 0;
}
