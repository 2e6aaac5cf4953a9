// SPDX-License-Identifier: MIT
#include "tests/engine/shape_masks.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "engine/frame_schedule.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta::testing {
namespace {

// Checks drawing effects against pixel sets worked out independently with exact integer
// arithmetic. A shape becomes a predicate that tests a pixel's centre in doubled coordinates, and
// predicates can be combined into larger sets. RevealsExactly runs an effect for one frame and
// demands the picture inside the set and the untouched display outside it. RunFrames supplies the
// frames of a run, which EndsWithWholePicture plays in order on one display and one context,
// comparing only the final result.
__extension__ typedef __int128 Wide;

// The two salts must differ. With equal ones display and picture would be identical, and an effect
// that drew nothing would pass.
constexpr uint32_t kDisplaySalt = 11;
constexpr uint32_t kPictureSalt = 29;

}  // namespace

PixelSet NoPixels() {
  return [](int32_t, int32_t) { return false; };
}

PixelSet AllPixels() {
  return [](int32_t, int32_t) { return true; };
}

// Counts the edges at or left of the pixel's centre, signed by direction, and takes a nonzero sum
// as inside. Vertices may run either way round, and parts overlapped in the same direction stay
// filled. With no vertices the set is empty.
PixelSet PolygonPixels(std::vector<Vertex> vertices) {
  return [vertices = std::move(vertices)](int32_t x, int32_t y) {
    // Doubled coordinates put the centre on whole numbers: (2x + 1, 2y + 1).
    const Wide centre_x = 2 * Wide{x} + 1;
    const Wide centre_y = 2 * Wide{y} + 1;
    int winding = 0;
    for (std::size_t index = 0; index < vertices.size(); ++index) {
      Vertex from = vertices[index];
      // The remainder joins the last vertex back to the first.
      Vertex to = vertices[(index + 1) % vertices.size()];
      if (from.y == to.y) continue;
      const int direction = from.y < to.y ? 1 : -1;
      // The direction is noted before the swap. Afterwards to.y - from.y is positive, so
      // multiplying the comparison below by it does not reverse it.
      if (direction < 0) std::swap(from, to);
      // centre_y is odd and doubled vertex rows are even, so a centre never lies level with a
      // vertex and two edges meeting there are not both counted.
      if (centre_y < 2 * Wide{from.y} || centre_y > 2 * Wide{to.y}) continue;
      // The edge crosses the centre's row at doubled x
      // 2 from.x + (centre_y - 2 from.y) (to.x - from.x) / (to.y - from.y);
      // it counts when that lies at or left of the centre.
      const Wide crossing = (centre_y - 2 * Wide{from.y}) * (Wide{to.x} - from.x);
      // Multiplied out to avoid a rounding division. A centre exactly on an edge counts, so left
      // edges belong to the shape and right edges do not: in the triangle (0,0), (4,0), (0,4),
      // pixel (1,2) has its centre on the slope, where -20 <= -20 cancels the left edge and leaves
      // it outside.
      if (crossing <= (centre_x - 2 * Wide{from.x}) * (Wide{to.y} - from.y)) winding += direction;
    }
    return winding != 0;
  };
}

PixelSet TrianglePixels(Vertex a, Vertex b, Vertex c) { return PolygonPixels({a, b, c}); }

// Corner sizes are the full width and height of the corner ellipse, not its radii. Edges may come
// in either order.
PixelSet RoundedBoxPixels(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t corner_width,
                          int64_t corner_height) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Needs the sorted edges, as std::clamp is undefined when its upper bound is below its lower
  // one.
  const int64_t w = std::clamp<int64_t>(corner_width, 0, right - left);
  const int64_t h = std::clamp<int64_t>(corner_height, 0, bottom - top);
  return [=](int32_t x, int32_t y) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    if (w == 0 || h == 0) return true;
    // Offsets from the nearest corner ellipse's centre in doubled
    // coordinates, 0 between the corner centres.
    const Wide centre_x = 2 * Wide{x} + 1;
    const Wide centre_y = 2 * Wide{y} + 1;
    const Wide dx = std::max<Wide>({0, 2 * Wide{left} + w - centre_x, centre_x - (2 * Wide{right} - w)});
    const Wide dy = std::max<Wide>({0, 2 * Wide{top} + h - centre_y, centre_y - (2 * Wide{bottom} - h)});
    // The ellipse equation multiplied by w * w * h * h, boundary included. In a 4 x 4 box with 4 x
    // 4 corners, pixel (0,0) has dx = dy = 3 and 288 > 256, so it is out; pixel (1,0) has dx = 1
    // and 160, so it is in. Sides of 65536 already bring these products to 2^64, hence Wide.
    return dx * dx * h * h + dy * dy * w * w <= Wide{w} * w * h * h;
  };
}

PixelSet EllipsePixels(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  // Corners as large as the box leave no straight sides. The differences are made absolute because
  // the edges may still be reversed here.
  return RoundedBoxPixels(left, top, right, bottom, std::abs(right - left), std::abs(bottom - top));
}

PixelSet Union(std::vector<PixelSet> sets) {
  return [sets = std::move(sets)](int32_t x, int32_t y) {
    return std::any_of(sets.begin(), sets.end(), [&](const PixelSet& set) { return set(x, y); });
  };
}

// A pixel is inside when an odd number of sets hold it, so where two overlap it drops out.
PixelSet ExclusiveOr(std::vector<PixelSet> sets) {
  return [sets = std::move(sets)](int32_t x, int32_t y) {
    bool inside = false;
    for (const PixelSet& set : sets) inside = inside != set(x, y);
    return inside;
  };
}

int64_t RoundHalfToEven(long double value) {
  const long double below = std::floor(value);
  const long double fraction = value - below;
  auto result = static_cast<int64_t>(below);
  // 2.5 stays 2 and 3.5 becomes 4. For -2.5 the floor is -3, whose remainder is -1, so the test is
  // against 0 and the result is -2.
  if (fraction > 0.5L || (fraction == 0.5L && result % 2 != 0)) ++result;
  return result;
}

::testing::AssertionResult RevealsExactly(FrameContext& context, TEffectProc proc, const Frame& frame,
                                          PixelFormat format, const PixelSet& revealed) {
  Bitmap display = PatternBitmap(frame.W, frame.H, format, kDisplaySalt);
  const Bitmap picture = PatternBitmap(frame.W, frame.H, format, kPictureSalt);
  proc(context, display, picture, frame.W, frame.H, frame.PartW, frame.PartH, frame.Progress);

  std::ostringstream where;
  where << " (W " << frame.W << ", H " << frame.H << ", PartW " << frame.PartW << ", PartH " << frame.PartH
        << ", Progress " << frame.Progress << ")";
  // Pixels outside the set must keep the display's pattern, so drawing too much fails just as
  // drawing too little does.
  const Bitmap expected = BitmapFrom(frame.W, frame.H, format, [&](int32_t x, int32_t y) {
    return revealed(x, y) ? PatternPixel(x, y, format, kPictureSalt) : PatternPixel(x, y, format, kDisplaySalt);
  });
  ::testing::AssertionResult result = BitmapsEqual(expected, display);
  if (!result) result << where.str();
  return result;
}

::testing::AssertionResult RevealsExactly(TEffectProc proc, const Frame& frame, PixelFormat format,
                                          const PixelSet& revealed, uint32_t picture_handle) {
  // A fresh context for each call, so nothing kept from another frame can affect the result.
  FrameContext context(picture_handle, 0);
  return RevealsExactly(context, proc, frame, format, revealed);
}

std::vector<Frame> RunFrames(int32_t W, int32_t H, int32_t step) {
  std::vector<Frame> frames;
  for (int32_t before = 0; before < EndProgress(step);) {
    const RevealedSize size = RevealedSizeAt(W, H, before);
    const int32_t after = AdvanceProgress(before, step);
    // Each frame pairs the size revealed before the step with the progress reached after it.
    frames.push_back(Frame{W, H, size.PartW, size.PartH, after});
    before = after;
  }
  return frames;
}

std::vector<Frame> SampleRunFrames() {
  struct Size {
    int32_t W, H;
  };
  std::vector<Frame> frames;
  // Even and odd sides, wide and tall, each with two steps: eight runs joined end to end in one
  // list.
  for (const Size size : {Size{12, 8}, Size{13, 9}, Size{9, 14}, Size{45, 32}}) {
    for (const int32_t step : {5, 7}) {
      for (const Frame& frame : RunFrames(size.W, size.H, step)) frames.push_back(frame);
    }
  }
  return frames;
}

::testing::AssertionResult EndsWithWholePicture(TEffectProc proc, PixelFormat format) {
  struct Run {
    int32_t W, H, step;
  };
  for (const Run run : {Run{12, 8, 1}, Run{12, 8, 3}, Run{12, 8, 7}, Run{420, 275, 8}}) {
    // Context and display live for the whole run, so each frame draws over what earlier ones left,
    // and both start anew for the next run.
    FrameContext context;
    Bitmap display = PatternBitmap(run.W, run.H, format, kDisplaySalt);
    const Bitmap picture = PatternBitmap(run.W, run.H, format, kPictureSalt);
    for (const Frame& frame : RunFrames(run.W, run.H, run.step)) {
      proc(context, display, picture, run.W, run.H, frame.PartW, frame.PartH, frame.Progress);
    }
    ::testing::AssertionResult result = BitmapsEqual(picture, display);
    if (!result) return result << " after a run on " << run.W << " x " << run.H << " with step " << run.step;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace orvanta::testing
