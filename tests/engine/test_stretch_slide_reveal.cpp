// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/effects/stretch_slide_reveal.h"
#include "engine/frame_schedule.h"
#include "platform/bitmap.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapsEqual;
using testing::PatternBitmap;

// ---------------------------------------------------------------------------
// A reference model of the members: each member's transfers written out as
// plain rectangles, and a per-pixel evaluator of them.

struct Operation {
  enum class Kind { Copy, Stretch, ShadeColumns, ShadeRows, CopyAroundHole } kind;
  // Copy and Stretch: destination (x, y, w, h) from source (sx, sy, sw, sh).
  // Shading: the band starts at x (or y) and is w (or h) lines wide.
  // CopyAroundHole: the hole is (x, y) to (w, h), right and bottom exclusive.
  int32_t x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0, sw = 0, sh = 0;
};

Operation Blt(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) {
  return {Operation::Kind::Copy, x, y, w, h, sx, sy, w, h};
}
Operation Str(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  return {Operation::Kind::Stretch, x, y, w, h, sx, sy, sw, sh};
}
Operation ShadeCols(int32_t x0, int32_t count) { return {Operation::Kind::ShadeColumns, x0, 0, count, 0}; }
Operation ShadeRowBand(int32_t y0, int32_t count) { return {Operation::Kind::ShadeRows, 0, y0, 0, count}; }
Operation CopyAroundHole(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {Operation::Kind::CopyAroundHole, left, top, right, bottom};
}

// The roll width of the unroll members.
int32_t Roll(int32_t size, int32_t part) {
  int32_t roll = size / 10;
  if (part < roll) {
    roll = part;
  } else if (size - part < 2 * roll) {
    roll = (size - part) / 2;
  }
  return roll;
}

std::vector<Operation> MemberOperations(int number, int32_t W, int32_t H, int32_t PartW, int32_t PartH) {
  const int32_t w2 = PartW / 2, h2 = PartH / 2, W2 = W / 2, H2 = H / 2;
  const int32_t cx = (W - PartW) / 2, cy = (H - PartH) / 2;
  const int32_t Rw = Roll(W, PartW), Rh = Roll(H, PartH);
  switch (number) {
    case 1: return {Str(W - PartW, 0, PartW, H, 0, 0, W, H)};
    case 2: return {Str(0, 0, PartW, H, 0, 0, W, H)};
    case 3: return {Blt(W - PartW, 0, W, H, 0, 0)};
    case 4: return {Blt(PartW - W, 0, W, H, 0, 0)};
    case 5: return {Blt(0, 0, PartW, H, 0, 0)};
    case 6: return {Blt(W - PartW, 0, PartW, H, W - PartW, 0)};
    case 7: return {Str(0, 0, 2 * W - PartW, H, 0, 0, PartW, H)};
    case 8: return {Str(PartW - W, 0, 2 * W - PartW, H, W - PartW, 0, PartW, H)};
    case 9: return {Str(PartW - W, 0, 3 * W - 2 * PartW, H, cx, 0, PartW, H)};
    case 10: return {Str(cx, 0, PartW, H, 0, 0, W, H)};
    case 11: return {Blt(cx, 0, PartW, H, cx, 0)};
    case 12: return {Blt(0, 0, w2, H, 0, 0), Blt(W - w2, 0, w2, H, W - w2, 0)};
    case 13: return {Str(0, 0, w2, H, 0, 0, W2, H), Str(W - w2, 0, w2, H, W2, 0, W2, H)};
    case 14:
      return {Str(PartW + Rw - 1, 0, -Rw, H, PartW + Rw, 0, Rw, H), Blt(0, 0, PartW, H, 0, 0), ShadeCols(PartW, Rw)};
    case 15:
      return {Str(W - PartW - 1, 0, -Rw, H, W - PartW - 2 * Rw - 1, 0, Rw, H),
              Blt(W - PartW, 0, PartW, H, W - PartW, 0), ShadeCols(W - PartW - Rw, Rw)};
    case 16: return {Blt(0, 0, PartW, H, 0, 0), Str(PartW, 0, W - PartW, H, PartW, 0, std::min(W - PartW, W / 10), H)};
    case 17: {
      const int32_t s = std::max(W - PartW - W / 10, 0);
      return {Blt(W - PartW, 0, PartW, H, W - PartW, 0), Str(0, 0, W - PartW, H, s, 0, W - PartW - s, H)};
    }
    case 18: return {Str(0, H - PartH, W, PartH, 0, 0, W, H)};
    case 19: return {Str(0, 0, W, PartH, 0, 0, W, H)};
    case 20: return {Blt(0, H - PartH, W, H, 0, 0)};
    case 21: return {Blt(0, PartH - H, W, H, 0, 0)};
    case 22: return {Blt(0, 0, W, PartH, 0, 0)};
    case 23: return {Blt(0, H - PartH, W, PartH, 0, H - PartH)};
    case 24: return {Str(0, 0, W, 2 * H - PartH, 0, 0, W, PartH)};
    case 25: return {Str(0, PartH - H, W, 2 * H - PartH, 0, H - PartH, W, PartH)};
    case 26: return {Str(0, PartH - H, W, 3 * H - 2 * PartH, 0, cy, W, PartH)};
    case 27: return {Str(0, cy, W, PartH, 0, 0, W, H)};
    case 28: return {Blt(0, cy, W, PartH, 0, cy)};
    case 29: return {Blt(0, 0, W, h2, 0, 0), Blt(0, H - h2, W, h2, 0, H - h2)};
    case 30: return {Str(0, 0, W, h2, 0, 0, W, H2), Str(0, H - h2, W, h2, 0, H2, W, H2)};
    case 31:
      return {Str(0, PartH + Rh - 1, W, -Rh, 0, PartH + Rh, W, Rh), Blt(0, 0, W, PartH, 0, 0), ShadeRowBand(PartH, Rh)};
    case 32:
      return {Str(0, H - PartH - 1, W, -Rh, 0, H - PartH - 2 * Rh - 1, W, Rh),
              Blt(0, H - PartH, W, PartH, 0, H - PartH), ShadeRowBand(H - PartH - Rh, Rh)};
    case 33: return {Blt(0, 0, W, PartH, 0, 0), Str(0, PartH, W, H - PartH, 0, PartH, W, std::min(H - PartH, H / 10))};
    case 34: {
      const int32_t s = std::max(H - PartH - H / 10, 0);
      return {Blt(0, H - PartH, W, PartH, 0, H - PartH), Str(0, 0, W, H - PartH, 0, s, W, H - PartH - s)};
    }
    case 35: return {Str(W - PartW, H - PartH, PartW, PartH, 0, 0, W, H)};
    case 36: return {Str(W - PartW, 0, PartW, PartH, 0, 0, W, H)};
    case 37: return {Str(0, 0, PartW, PartH, 0, 0, W, H)};
    case 38: return {Str(0, H - PartH, PartW, PartH, 0, 0, W, H)};
    case 39: return {Blt(W - PartW, H - PartH, W, H, 0, 0)};
    case 40: return {Blt(W - PartW, PartH - H, W, H, 0, 0)};
    case 41: return {Blt(PartW - W, PartH - H, W, H, 0, 0)};
    case 42: return {Blt(PartW - W, H - PartH, W, H, 0, 0)};
    case 43: return {Blt(0, 0, PartW, PartH, 0, 0)};
    case 44: return {Blt(0, H - PartH, PartW, PartH, 0, H - PartH)};
    case 45: return {Blt(W - PartW, H - PartH, PartW, PartH, W - PartW, H - PartH)};
    case 46: return {Blt(W - PartW, 0, PartW, PartH, W - PartW, 0)};
    case 47: return {Str(0, 0, 2 * W - PartW, 2 * H - PartH, 0, 0, PartW, PartH)};
    case 48: return {Str(0, PartH - H, 2 * W - PartW, 2 * H - PartH, 0, H - PartH, PartW, PartH)};
    case 49: return {Str(PartW - W, PartH - H, 2 * W - PartW, 2 * H - PartH, W - PartW, H - PartH, PartW, PartH)};
    case 50: return {Str(PartW - W, 0, 2 * W - PartW, 2 * H - PartH, W - PartW, 0, PartW, PartH)};
    case 51: return {Str(PartW - W, PartH - H, 3 * W - 2 * PartW, 3 * H - 2 * PartH, cx, cy, PartW, PartH)};
    case 52: return {Str(cx, cy, PartW, PartH, 0, 0, W, H)};
    case 53: return {Blt(cx, cy, PartW, PartH, cx, cy)};
    case 54: return {CopyAroundHole(w2, h2, W - w2, H - h2)};
    case 55:
      return {Blt(0, 0, w2, h2, 0, 0), Blt(0, H - h2, w2, h2, 0, H - h2), Blt(W - w2, H - h2, w2, h2, W - w2, H - h2),
              Blt(W - w2, 0, w2, h2, W - w2, 0)};
    case 56:
      return {Str(0, 0, w2, h2, 0, 0, W2, H2), Str(0, H - h2, w2, h2, 0, H2, W2, H2),
              Str(W - w2, H - h2, w2, h2, W2, H2, W2, H2), Str(W - w2, 0, w2, h2, W2, 0, W2, H2)};
    case 57:
      return {Blt(w2 - W2, 0, W2, H2, 0, 0), Blt(W2, h2 - H2, W2, H2, W2, 0), Blt(W - w2, H2, W2, H2, W2, H2),
              Blt(0, H - h2, W2, H2, 0, H2)};
    default: return {};
  }
}

void CopyPixel(Bitmap& display, int64_t x, int64_t y, const Bitmap& picture, int64_t sx, int64_t sy) {
  const bool inside = x >= 0 && x < display.Width() && y >= 0 && y < display.Height();
  const bool source_inside = sx >= 0 && sx < picture.Width() && sy >= 0 && sy < picture.Height();
  if (inside && source_inside) {
    display.SetPixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y),
                       picture.PixelAt(static_cast<int32_t>(sx), static_cast<int32_t>(sy)));
  }
}

// Nearest neighbour with centre sampling: destination offset i of a block
// of `lines` lines reads source offset floor((2i + 1) * source_lines / (2 * lines)).
int64_t SourceOffset(int64_t i, int64_t lines, int64_t source_lines) {
  return (2 * i + 1) * source_lines / (2 * lines);
}

// The ramp of the shading helpers, in closed form: the offset at the k-th
// line of the walk (from 1) is -Amount, moved by `step` at every multiple of
// `pace` before it, upwards while that multiple is at most `up_to`.
int32_t RampOffset(int32_t k, int32_t amount, int32_t pace, int32_t step, int32_t up_to) {
  const int32_t ups = std::min(k - 1, up_to) / pace;
  const int32_t downs = (k - 1) / pace - ups;
  return -amount + step * (ups - downs);
}

// Offsets of the roll's shading (Amount 64) for each line of a band of
// `count` lines, from its first line (left or top).
std::vector<int32_t> RollOffsets(Operation::Kind kind, int32_t count) {
  constexpr int32_t kAmount = 64;
  const int32_t half = count / 2;
  const bool steep = kAmount > half;
  const int32_t pace = steep ? 1 : half / kAmount;
  const int32_t step = steep ? kAmount / half : 1;
  std::vector<int32_t> offsets(static_cast<std::size_t>(count));
  for (int32_t k = 1; k <= count; ++k) {
    if (kind == Operation::Kind::ShadeColumns) {
      // Columns turn downwards only after the middle column when steep.
      offsets[static_cast<std::size_t>(k - 1)] = RampOffset(k, kAmount, pace, step, steep ? half : half - 1);
    } else {
      // Rows are walked from the bottom of the band up.
      offsets[static_cast<std::size_t>(count - k)] = RampOffset(k, kAmount, pace, step, half - 1);
    }
  }
  return offsets;
}

uint32_t Shaded(uint32_t pixel, int32_t offset) {
  uint32_t result = pixel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t channel = std::clamp(static_cast<int32_t>((pixel >> shift) & 0xFFu) + offset, 0, 255);
    result |= static_cast<uint32_t>(channel) << shift;
  }
  return result;
}

void Evaluate(const Operation& op, Bitmap& display, const Bitmap& picture) {
  const int32_t width = display.Width();
  const int32_t height = display.Height();
  switch (op.kind) {
    case Operation::Kind::Copy:
      for (int64_t r = 0; r < op.h; ++r) {
        for (int64_t c = 0; c < op.w; ++c) CopyPixel(display, op.x + c, op.y + r, picture, op.sx + c, op.sy + r);
      }
      return;
    case Operation::Kind::Stretch: {
      if (op.w == 0 || op.h == 0 || op.sw == 0 || op.sh == 0) return;
      const int64_t columns = std::abs(int64_t{op.w}), rows = std::abs(int64_t{op.h});
      for (int64_t i = 0; i < rows; ++i) {
        const int64_t m = SourceOffset(i, rows, std::abs(int64_t{op.sh}));
        const int64_t y = op.h > 0 ? op.y + i : op.y - i;
        const int64_t sy = op.sh > 0 ? op.sy + m : op.sy - m;
        for (int64_t j = 0; j < columns; ++j) {
          const int64_t n = SourceOffset(j, columns, std::abs(int64_t{op.sw}));
          CopyPixel(display, op.w > 0 ? op.x + j : op.x - j, y, picture, op.sw > 0 ? op.sx + n : op.sx - n, sy);
        }
      }
      return;
    }
    case Operation::Kind::ShadeColumns:
    case Operation::Kind::ShadeRows: {
      const bool columns = op.kind == Operation::Kind::ShadeColumns;
      const int32_t count = columns ? op.w : op.h;
      if (count < 2) return;
      const std::vector<int32_t> offsets = RollOffsets(op.kind, count);
      for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          const int32_t line = columns ? x - op.x : y - op.y;
          if (line >= 0 && line < count) {
            display.SetPixelAt(x, y, Shaded(display.PixelAt(x, y), offsets[static_cast<std::size_t>(line)]));
          }
        }
      }
      return;
    }
    case Operation::Kind::CopyAroundHole:
      for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          const bool in_hole = x >= op.x && x < op.w && y >= op.y && y < op.h;
          if (!in_hole) CopyPixel(display, x, y, picture, x, y);
        }
      }
      return;
  }
}

// ---------------------------------------------------------------------------

struct Size {
  int32_t W;
  int32_t H;
};

class StretchSlideRevealMember : public ::testing::TestWithParam<int> {
 protected:
  TEffectProc Proc() const {
    const auto effect = LookupEffect(GetParam());
    return effect ? effect->proc : nullptr;
  }
  PixelFormat Format() const { return EffectPixelFormat(GetParam()); }
};

// From a Display that shows an older picture, each frame must change exactly
// what its transfers cover. Odd and even sizes, a picture taller than wide,
// and sizes with rolls of 2 to 6 lines; the progress runs from the first frame
// through the middle and near the end (a build-up sliver narrower than a
// tenth) to last frames of steps 1, 3 and 10 (PartW past W).
TEST_P(StretchSlideRevealMember, DrawsItsTransfersOverThePreviousPicture) {
  FrameContext context;
  const TEffectProc proc = Proc();
  ASSERT_NE(proc, nullptr);
  for (const Size size : {Size{7, 5}, Size{8, 6}, Size{6, 11}, Size{23, 21}, Size{34, 30}, Size{64, 41}}) {
    const Bitmap picture = PatternBitmap(size.W, size.H, Format(), 2);
    for (const int32_t progress : {0, 37, 50, 95, 100, 102, 109}) {
      const RevealedSize part = RevealedSizeAt(size.W, size.H, progress);
      SCOPED_TRACE(::testing::Message() << size.W << "x" << size.H << " PartW " << part.PartW << " PartH "
                                        << part.PartH);
      Bitmap display = PatternBitmap(size.W, size.H, Format(), 1);
      Bitmap expected = display;
      for (const Operation& op : MemberOperations(GetParam(), size.W, size.H, part.PartW, part.PartH)) {
        Evaluate(op, expected, picture);
      }
      proc(context, display, picture, size.W, size.H, part.PartW, part.PartH, progress + 3);
      EXPECT_TRUE(BitmapsEqual(expected, display));
    }
  }
}

TEST_P(StretchSlideRevealMember, LeavesThePictureAtFullSizeOnEvenSizes) {
  FrameContext context;
  const TEffectProc proc = Proc();
  ASSERT_NE(proc, nullptr);
  for (const Size size : {Size{8, 6}, Size{6, 10}, Size{40, 24}}) {
    SCOPED_TRACE(::testing::Message() << size.W << "x" << size.H);
    const Bitmap picture = PatternBitmap(size.W, size.H, Format(), 2);
    Bitmap display = PatternBitmap(size.W, size.H, Format(), 1);
    proc(context, display, picture, size.W, size.H, size.W, size.H, 100);
    EXPECT_TRUE(BitmapsEqual(picture, display));
  }
}

// A run with a very large step can hand a member a revealed size of -1 (the
// multiply-divide overflowed) or one far beyond the picture; the member must
// get through such a frame without reading or writing outside either bitmap
// (which the sanitizer builds catch).
TEST_P(StretchSlideRevealMember, GetsThroughRevealedSizesFarOutsideThePicture) {
  FrameContext context;
  const TEffectProc proc = Proc();
  ASSERT_NE(proc, nullptr);
  const Bitmap picture = PatternBitmap(25, 22, Format(), 2);
  for (const int32_t part : {-1, 100000000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(part);
    Bitmap display = PatternBitmap(25, 22, Format(), 1);
    EXPECT_NO_THROW(proc(context, display, picture, 25, 22, part, part, std::numeric_limits<int32_t>::max()));
  }
}

INSTANTIATE_TEST_SUITE_P(Members, StretchSlideRevealMember, ::testing::Range(1, 58),
                         [](const ::testing::TestParamInfo<int>& member) {
                           return "Effect" + std::to_string(member.param);
                         });

// ---------------------------------------------------------------------------
// The roll of "Unroll from left" on a 430-pixel-wide picture: a tenth of the
// width, narrowed at the start to what is revealed and near the end to half
// of what is left. The roll's pixels are the Picture's, so they carry its
// fourth byte of 0; the untouched Display carries 0xAB.

TEST(UnrollFromLeftTest, RollIsATenthNarrowedAtBothEnds) {
  FrameContext context;
  constexpr int32_t kWidth = 430;
  const Bitmap picture = testing::BitmapFrom(kWidth, 2, PixelFormat::Bits32, [](int32_t x, int32_t y) {
    return testing::PatternPixel(x, y, PixelFormat::Bits32, 2) & 0x00FFFFFFu;
  });
  const struct {
    int32_t part_width;
    int32_t roll;
  } cases[] = {{0, 0},    {1, 1},    {42, 42},  {43, 43}, {200, 43}, {344, 43},
               {345, 42}, {347, 41}, {400, 15}, {429, 0}, {430, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part_width);
    Bitmap display = testing::BitmapFrom(kWidth, 2, PixelFormat::Bits32, [](int32_t, int32_t) { return 0xAB336699u; });
    LookupEffect(14)->proc(context, display, picture, kWidth, 2, c.part_width, 0, 0);
    int32_t drawn = 0;
    while (drawn < kWidth && (display.PixelAt(drawn, 0) >> 24) == 0) ++drawn;
    EXPECT_EQ(drawn, c.part_width + c.roll);
  }
}

// ---------------------------------------------------------------------------
// The shading helpers on a band that starts at line 2 of a bitmap five lines
// longer than the band and seven pixels across, so that a line holds a whole
// vector block and a tail at 24 and at 32 bits. Every pixel starts as blue
// 128, green 5, red 254 and a fourth byte of 0x5A, so offsets show exactly in
// blue and clamp at both ends in green and red.

enum class Helper { Columns, Rows };

struct ShadeCase {
  Helper helper;
  uint8_t amount;
  int32_t count;
  std::vector<int32_t> offsets;  // from the band's first column (top row)
};

TEST(ShadeTest, AppliesTheRampOfEachHelper) {
  FrameContext context;
  const std::vector<ShadeCase> cases = {
      {Helper::Columns, 64, 10, {-64, -52, -40, -28, -16, -4, -16, -28, -40, -52}},
      {Helper::Rows, 64, 10, {-76, -64, -52, -40, -28, -16, -28, -40, -52, -64}},
      {Helper::Columns, 64, 3, {-64, 0, -64}},
      {Helper::Rows, 64, 3, {-192, -128, -64}},
      {Helper::Columns, 64, 2, {-64, 0}},
      {Helper::Rows, 64, 2, {-128, -64}},
      // Gentle ramps (Amount at most half the band): one step every half / Amount lines.
      {Helper::Columns, 2, 10, {-2, -2, -1, -1, 0, 0, -1, -1, -2, -2}},
      {Helper::Rows, 2, 10, {-2, -2, -1, -1, 0, 0, -1, -1, -2, -2}},
      // When Amount does not divide half the ramp climbs past 0 and brightens.
      {Helper::Columns, 4, 14, {-4, -3, -2, -1, 0, 1, 2, 1, 0, -1, -2, -3, -4, -5}},
      {Helper::Rows, 4, 14, {-5, -4, -3, -2, -1, 0, 1, 2, 1, 0, -1, -2, -3, -4}},
      // Nothing happens for Amount 0 or fewer than two lines.
      {Helper::Columns, 0, 10, std::vector<int32_t>(10, 0)},
      {Helper::Rows, 0, 10, std::vector<int32_t>(10, 0)},
      {Helper::Columns, 64, 1, {0}},
      {Helper::Rows, 64, 1, {0}},
      {Helper::Columns, 64, -3, {}},
  };
  constexpr int32_t kFirst = 2;
  for (const PixelFormat format : {PixelFormat::Bits32, PixelFormat::Bits24}) {
    const uint32_t start = format == PixelFormat::Bits32 ? 0x5AFE0580u : 0x00FE0580u;
    for (const ShadeCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << (c.helper == Helper::Columns ? "columns" : "rows") << " amount "
                                        << int{c.amount} << " count " << c.count << " at " << static_cast<int>(format));
      const auto lines = static_cast<int32_t>(c.offsets.size()) + 5;
      const bool columns = c.helper == Helper::Columns;
      const int32_t width = columns ? lines : 7;
      const int32_t height = columns ? 7 : lines;
      Bitmap bitmap = testing::BitmapFrom(width, height, format, [&](int32_t, int32_t) { return start; });
      if (columns) {
        ShadeColumns(context, bitmap, c.amount, kFirst, c.count);
      } else {
        ShadeRows(context, bitmap, c.amount, kFirst, c.count);
      }
      const Bitmap expected = testing::BitmapFrom(width, height, format, [&](int32_t x, int32_t y) {
        const int32_t line = (columns ? x : y) - kFirst;
        const bool in_band = line >= 0 && line < static_cast<int32_t>(c.offsets.size());
        return in_band ? Shaded(start, c.offsets[static_cast<std::size_t>(line)]) : start;
      });
      EXPECT_TRUE(BitmapsEqual(expected, bitmap));
    }
  }
}

// The unroll members keep their bands inside the bitmap; a band that reaches
// past it anyway is cut to the bitmap and keeps its ramp.
TEST(ShadeTest, BandsReachingPastTheBitmapAreCutToIt) {
  FrameContext context;
  const uint32_t start = 0x5A808080u;
  Bitmap columns = testing::BitmapFrom(4, 2, PixelFormat::Bits32, [&](int32_t, int32_t) { return start; });
  ShadeColumns(context, columns, 64, -3, 10);
  const int32_t column_offsets[] = {-28, -16, -4, -16};
  EXPECT_TRUE(BitmapsEqual(testing::BitmapFrom(4, 2, PixelFormat::Bits32,
                                               [&](int32_t x, int32_t) { return Shaded(start, column_offsets[x]); }),
                           columns));

  Bitmap rows = testing::BitmapFrom(2, 4, PixelFormat::Bits32, [&](int32_t, int32_t) { return start; });
  ShadeRows(context, rows, 64, 2, 10);
  const int32_t row_offsets[] = {0, 0, -76, -64};
  EXPECT_TRUE(BitmapsEqual(
      testing::BitmapFrom(2, 4, PixelFormat::Bits32, [&](int32_t, int32_t y) { return Shaded(start, row_offsets[y]); }),
      rows));
}

}  // namespace
}  // namespace orvanta
