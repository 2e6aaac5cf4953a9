// SPDX-License-Identifier: MIT
#include "engine/effects/pivots_pushes.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapFrom;
using testing::BitmapsEqual;
using testing::SamePixels;
using testing::PatternBitmap;
using testing::PatternPixel;

constexpr uint32_t kOldSalt = 11;
constexpr uint32_t kPictureSalt = 29;

TEffectProc Proc(int number) {
  const std::optional<EffectInfo> info = LookupEffect(number);
  return info ? info->proc : nullptr;
}

struct Size {
  int32_t W, H;
};

// ---------------------------------------------------------------------------
// Pivots.

struct PivotMember {
  int number;
  int turn;  // +1: the angle is (100 - Progress) * pi / 200; -1: its negation
  bool pivot_at_right;
  bool pivot_at_bottom;
};

constexpr PivotMember kPivots[] = {
    {120, +1, false, true},
    {121, -1, false, false},
    {122, -1, true, true},
    {123, +1, true, false},
};

int64_t FloorDivide(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

// The expected frame, from the rotation written out in 64-bit arithmetic
// with an explicit floor division: on pictures this small nothing wraps.
Bitmap ExpectedPivot(const PivotMember& member, Size size, int32_t progress) {
  const long double angle = member.turn * (100 - progress) * std::numbers::pi_v<long double> / 200;
  const auto S = static_cast<int64_t>(std::trunc(std::sin(-angle) * 65536));
  const auto C = static_cast<int64_t>(std::trunc(std::cos(-angle) * 65536));
  const int64_t px = member.pivot_at_right ? size.W : -1;
  const int64_t py = member.pivot_at_bottom ? size.H : -1;
  return BitmapFrom(size.W, size.H, PixelFormat::Bits32, [&](int32_t x, int32_t y) {
    const int64_t dx = x + 1 - px;
    const int64_t dv = py + 1 - y;
    const int64_t sx = px + FloorDivide(dx * C - dv * S, 65536);
    const int64_t sy = py - FloorDivide(dx * S + dv * C, 65536);
    const bool inside = sx >= 0 && sx < size.W && sy >= 0 && sy < size.H;
    return inside ? PatternPixel(static_cast<int32_t>(sx), static_cast<int32_t>(sy), PixelFormat::Bits32, kPictureSalt)
                  : PatternPixel(x, y, PixelFormat::Bits32, kOldSalt);
  });
}

Bitmap RunPivot(int number, Size size, int32_t progress) {
  FrameContext context;
  Bitmap display = PatternBitmap(size.W, size.H, PixelFormat::Bits32, kOldSalt);
  const Bitmap picture = PatternBitmap(size.W, size.H, PixelFormat::Bits32, kPictureSalt);
  Proc(number)(context, display, picture, size.W, size.H, 0, 0, progress);
  return display;
}

// Partway through a run, on the last frame of a run with step 3 (turned
// past rest) and on a picture large enough that a rounded instead of a
// truncated coefficient, or a shift that rounds toward zero, moves pixels.
TEST(Pivot, MatchesTheFixedPointRotationAndKeepsTheUncoveredWedge) {
  for (const PivotMember& member : kPivots) {
    for (const Size size : {Size{7, 5}, Size{6, 4}, Size{201, 150}}) {
      for (const int32_t progress : {60, 85, 103}) {
        SCOPED_TRACE(::testing::Message()
                     << "effect " << member.number << " " << size.W << "x" << size.H << " progress " << progress);
        const Bitmap expected = ExpectedPivot(member, size, progress);
        // The case shows something only if part of the frame is drawn.
        ASSERT_FALSE(SamePixels(PatternBitmap(size.W, size.H, PixelFormat::Bits32, kOldSalt), expected));
        EXPECT_TRUE(BitmapsEqual(expected, RunPivot(member.number, size, progress)));
      }
    }
  }
}

// At rest S = 0 and C = 65536: every pixel takes the Picture pixel one
// column right and one row up, and the top row and the right-hand column
// keep what they held.
TEST(Pivot, AtRestShiftsThePictureByOneColumnAndRow) {
  for (const PivotMember& member : kPivots) {
    for (const Size size : {Size{7, 5}, Size{6, 4}}) {
      SCOPED_TRACE(::testing::Message() << "effect " << member.number << " " << size.W << "x" << size.H);
      const Bitmap expected = BitmapFrom(size.W, size.H, PixelFormat::Bits32, [&](int32_t x, int32_t y) {
        return y == 0 || x == size.W - 1 ? PatternPixel(x, y, PixelFormat::Bits32, kOldSalt)
                                         : PatternPixel(x + 1, y - 1, PixelFormat::Bits32, kPictureSalt);
      });
      EXPECT_TRUE(BitmapsEqual(expected, RunPivot(member.number, size, 100)));
    }
  }
}

TEST(Pivot, AQuarterTurnAwayLeavesTheDisplayAsItWas) {
  for (const PivotMember& member : kPivots) {
    SCOPED_TRACE(::testing::Message() << "effect " << member.number);
    EXPECT_TRUE(BitmapsEqual(PatternBitmap(7, 5, PixelFormat::Bits32, kOldSalt), RunPivot(member.number, {7, 5}, 0)));
  }
}

// ---------------------------------------------------------------------------
// Pushes and slide-outs.

// Where the pixel at offset a along the axis comes from after one frame,
// with L the picture's length along the axis and P the revealed part.
enum class From { Old, Picture };
struct Source {
  From from;
  int32_t at;
};
using AlongMap = Source (*)(int32_t a, int32_t L, int32_t P);

// The raster layer's nearest-neighbour rule: destination line i of a block
// of w lines reads the source line under its centre, of sw lines.
int32_t Sampled(int32_t i, int32_t w, int32_t sw) { return (2 * i + 1) * sw / (2 * w); }

Source PushForward(int32_t a, int32_t L, int32_t P) {
  return a < P ? Source{From::Picture, a + L - P} : Source{From::Old, a - P};
}
Source PushBackward(int32_t a, int32_t L, int32_t P) {
  return a < L - P ? Source{From::Old, a + P} : Source{From::Picture, a - (L - P)};
}
Source SqueezeForward(int32_t a, int32_t L, int32_t P) {
  return a < P ? Source{From::Picture, a + L - P} : Source{From::Old, Sampled(a - P, L - P, L)};
}
Source SqueezeBackward(int32_t a, int32_t L, int32_t P) {
  return a < L - P ? Source{From::Old, Sampled(a, L - P, L)} : Source{From::Picture, a - (L - P)};
}
Source SlideForward(int32_t a, int32_t, int32_t P) {
  return a < P ? Source{From::Picture, a} : Source{From::Old, a - P};
}
Source SlideBackward(int32_t a, int32_t L, int32_t P) {
  return a < L - P ? Source{From::Old, a + P} : Source{From::Picture, a};
}

struct MoveMember {
  int number;
  bool vertical;
  AlongMap map;
};

constexpr MoveMember kMoves[] = {
    {129, false, &PushForward},     {130, false, &PushBackward},   {131, false, &SqueezeForward},
    {132, false, &SqueezeBackward}, {133, true, &PushForward},     {134, true, &PushBackward},
    {135, true, &SqueezeForward},   {136, true, &SqueezeBackward}, {173, false, &SlideForward},
    {174, false, &SlideBackward},   {175, true, &SlideForward},    {176, true, &SlideBackward},
};

// A source outside the picture leaves the pixel as it was.
Bitmap ExpectedMove(const MoveMember& member, Size size, int32_t PartW, int32_t PartH) {
  return BitmapFrom(size.W, size.H, PixelFormat::Bits24, [&](int32_t x, int32_t y) {
    const int32_t along = member.vertical ? y : x;
    const int32_t length = member.vertical ? size.H : size.W;
    const Source source = member.map(along, length, member.vertical ? PartH : PartW);
    if (source.at < 0 || source.at >= length) return PatternPixel(x, y, PixelFormat::Bits24, kOldSalt);
    const int32_t sx = member.vertical ? x : source.at;
    const int32_t sy = member.vertical ? source.at : y;
    return PatternPixel(sx, sy, PixelFormat::Bits24, source.from == From::Old ? kOldSalt : kPictureSalt);
  });
}

// Nothing revealed yet (the squeeze stretches the whole Display onto
// itself), partway, all revealed, and the last frame of a run whose step
// does not divide 100, where the revealed part exceeds the picture. The
// first transfer reads the Display it overwrites.
TEST(Move, ShiftsOrSqueezesTheDisplayAndDrawsThePictureStrip) {
  FrameContext context;
  for (const MoveMember& member : kMoves) {
    for (const Size size : {Size{7, 5}, Size{8, 6}}) {
      const int32_t parts[][2] = {{0, 0}, {3, 2}, {size.W, size.H}, {size.W + 2, size.H + 1}};
      for (const auto& part : parts) {
        SCOPED_TRACE(::testing::Message() << "effect " << member.number << " " << size.W << "x" << size.H << " PartW "
                                          << part[0] << " PartH " << part[1]);
        Bitmap display = PatternBitmap(size.W, size.H, PixelFormat::Bits24, kOldSalt);
        const Bitmap picture = PatternBitmap(size.W, size.H, PixelFormat::Bits24, kPictureSalt);
        Proc(member.number)(context, display, picture, size.W, size.H, part[0], part[1], 50);
        EXPECT_TRUE(BitmapsEqual(ExpectedMove(member, size, part[0], part[1]), display));
      }
    }
  }
}

// The old picture travels by the sum of all frames' parts, and the strips
// of earlier frames travel behind the new one.
TEST(Move, PushRightCarriesEarlierStripsAlong) {
  FrameContext context;
  constexpr int32_t W = 100;
  constexpr int32_t H = 3;
  Bitmap display = PatternBitmap(W, H, PixelFormat::Bits24, kOldSalt);
  const Bitmap picture = PatternBitmap(W, H, PixelFormat::Bits24, kPictureSalt);
  Proc(129)(context, display, picture, W, H, 10, 1, 10);
  Proc(129)(context, display, picture, W, H, 20, 1, 20);
  const Bitmap expected = BitmapFrom(W, H, PixelFormat::Bits24, [](int32_t x, int32_t y) {
    if (x < 20) return PatternPixel(x + 80, y, PixelFormat::Bits24, kPictureSalt);
    if (x < 30) return PatternPixel(x + 70, y, PixelFormat::Bits24, kPictureSalt);
    return PatternPixel(x - 30, y, PixelFormat::Bits24, kOldSalt);
  });
  EXPECT_TRUE(BitmapsEqual(expected, display));
}

}  // namespace
}  // namespace orvanta
