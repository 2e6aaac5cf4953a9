// SPDX-License-Identifier: MIT
#include "engine/effects/bands_shreds.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/random.h"
#include "tests/engine/shape_masks.h"

namespace orvanta {

// Checks the bar, shred and speckle patterns in two ways. The first tests run a pattern builder
// through Listed and compare its raw rectangles, in order, with lists worked out by hand or
// replayed from the same seed. The member tests build a pixel mask from separate per-pixel rules,
// run the catalogue's effect on the same frame and compare the two. The random seed in
// FrameContext links both sides, so the expected side must make the same draws in the same order,
// and the seed is set back between the two runs. Printing a Rect as its corners makes failed
// comparisons readable.
void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace {

using testing::Frame;
using testing::PixelSet;
using testing::RevealsExactly;
using testing::RunFrames;

using Rects = std::vector<Rect>;
using PatternRectangles = void (*)(FrameContext&, TComplexRegion&, int32_t, int32_t, int32_t, int32_t, int32_t,
                                   int32_t);

// Calls the builder on an empty region and returns the rectangles as listed, so the tests pin down
// order, overlaps, empty strips and parts outside the picture, which a pixel comparison would not
// show.
Rects Listed(FrameContext& context, PatternRectangles add, int32_t HExt, int32_t VExt, int32_t W, int32_t H,
             int32_t HKind, int32_t VKind) {
  TComplexRegion list;
  add(context, list, HExt, VExt, W, H, HKind, VKind);
  return Rects(list.Rectangles().begin(), list.Rectangles().end());
}

// The state the generator reaches after `draws` more draws from `seed`.
uint32_t SeedAfterDraws(uint32_t seed, int draws) {
  FrameContext context(0, seed);
  // Bound 0 stands in for whatever bound the pattern used, which works only if a draw moves the
  // state alike for every bound. The column speckle test relies on this: it draws with bound 1 and
  // compares with this count.
  for (int draw = 0; draw < draws; ++draw) RandomInt(context, 0);
  return context.RandomSeed();
}

// ---------------------------------------------------------------------------
// Bars: exact rectangle lists

struct ListCase {
  const char* name;
  // Extent 0 with kind 0 switches a direction off. Kind 0 alone does not do so for bars: an extent
  // beyond the picture still lists the full even bands.
  int32_t HExt, VExt, W, H, HKind, VKind;
  Rects expected;
};

// On the 5 wide picture an extent of 7 is in the second half: the even bands are full, and the odd
// ones start at 2 * 5 - 7 = 3 from the far side or end at 7 - 5 = 2 from the near side. Rectangles
// are not cut to the picture, so an odd row at y = 3 is listed although the picture is 3 tall.
TEST(BarsRectangles, FollowTheKindTablesInOrder) {
  FrameContext context;
  // 5 x 3 (and 3 x 5) pictures have bands 1 pixel thick: even rows 0 and 2,
  // odd rows 1 and 3.
  const ListCase cases[] = {
      {"far side, first half", 2, 0, 5, 3, 1, 0, {{3, 0, 5, 1}, {3, 2, 5, 3}}},
      {"near side, first half", 2, 0, 5, 3, 2, 0, {{0, 0, 2, 1}, {0, 2, 2, 3}}},
      {"both sides, odd band listed first", 2, 0, 5, 3, 3, 0, {{0, 1, 2, 2}, {3, 0, 5, 1}, {0, 3, 2, 4}, {3, 2, 5, 3}}},
      {"near then far, first half", 2, 0, 5, 3, 4, 0, {{0, 0, 2, 1}, {0, 2, 2, 3}}},
      {"far then near, first half", 2, 0, 5, 3, 5, 0, {{3, 0, 5, 1}, {3, 2, 5, 3}}},
      {"off", 0, 0, 5, 3, 0, 0, {}},
      {"far side, second half", 7, 0, 5, 3, 1, 0, {{3, 1, 5, 2}, {0, 0, 5, 1}, {3, 3, 5, 4}, {0, 2, 5, 3}}},
      {"near side, second half", 7, 0, 5, 3, 2, 0, {{0, 1, 2, 2}, {0, 0, 5, 1}, {0, 3, 2, 4}, {0, 2, 5, 3}}},
      {"both sides beyond the picture: even bands only", 7, 0, 5, 3, 3, 0, {{0, 0, 5, 1}, {0, 2, 5, 3}}},
      {"near then far, second half from the far side",
       7,
       0,
       5,
       3,
       4,
       0,
       {{3, 1, 5, 2}, {0, 0, 5, 1}, {3, 3, 5, 4}, {0, 2, 5, 3}}},
      {"far then near, second half from the near side",
       7,
       0,
       5,
       3,
       5,
       0,
       {{0, 1, 2, 2}, {0, 0, 5, 1}, {0, 3, 2, 4}, {0, 2, 5, 3}}},
      {"off beyond the picture: full even bands", 7, 0, 5, 3, 0, 0, {{0, 0, 5, 1}, {0, 2, 5, 3}}},
      {"columns, both sides: even column listed first",
       0,
       2,
       3,
       5,
       0,
       3,
       {{0, 3, 1, 5}, {1, 0, 2, 2}, {2, 3, 3, 5}, {3, 0, 4, 2}}},
      {"columns, second half from the bottom",
       0,
       7,
       3,
       5,
       0,
       1,
       {{1, 3, 2, 5}, {0, 0, 1, 5}, {3, 3, 4, 5}, {2, 0, 3, 5}}},
      {"rows first, then columns",
       2,
       1,
       5,
       3,
       2,
       1,
       {{0, 0, 2, 1}, {0, 2, 2, 3}, {0, 2, 1, 3}, {2, 2, 3, 3}, {4, 2, 5, 3}}},
  };
  for (const ListCase& c : cases) {
    EXPECT_EQ(Listed(context, &AddBarsRectangles, c.HExt, c.VExt, c.W, c.H, c.HKind, c.VKind), c.expected) << c.name;
  }
}

TEST(BarsRectangles, BandThicknessOnTheExamplePicture) {
  FrameContext context;
  // 430 x 285: B = 6, rows every 12 pixels while y < 291.
  const Rects rows = Listed(context, &AddBarsRectangles, 100, 0, 430, 285, 1, 0);
  // The starts run from 0 to 288, the last multiple of 12 below 291, which makes 25. That last
  // band lies wholly below the picture and is still listed.
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], (Rect{330, 0, 430, 6}));
  EXPECT_EQ(rows[1], (Rect{330, 12, 430, 18}));
  EXPECT_EQ(rows[24], (Rect{330, 288, 430, 294}));
  // Columns take their thickness from the shorter side too, so they are also 6 wide. The last
  // starts at 36 * 12 = 432, already past the right edge at 430.
  const Rects columns = Listed(context, &AddBarsRectangles, 0, 100, 430, 285, 0, 2);
  ASSERT_EQ(columns.size(), 37u);
  EXPECT_EQ(columns[36], (Rect{432, 0, 438, 100}));
}

// The thickness is the shorter side / 50 + 1 in whole numbers: 49 gives 0 + 1, 50 gives 1 + 1 and
// 100 gives 2 + 1. Kind 2 puts the first band at the origin, so its bottom edge is the thickness.
TEST(BarsRectangles, ShorterSideUnderFiftyGivesBandsOnePixelThick) {
  FrameContext context;
  struct Case {
    int32_t W, H, thickness;
  };
  for (const Case c : {Case{49, 100, 1}, Case{100, 49, 1}, Case{50, 100, 2}, Case{100, 100, 3}}) {
    const Rects rows = Listed(context, &AddBarsRectangles, 10, 0, c.W, c.H, 2, 0);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (Rect{0, 0, 10, c.thickness})) << c.W << " x " << c.H;
  }
}

// ---------------------------------------------------------------------------
// Shreds and speckles: exact rectangle lists and draws

TEST(ShredRectangles, ExtentsAtThePictureGiveExactStripsThatStillDraw) {
  FrameContext context;
  // 430 x 285: B = 2, RH = 1 (strips 3 thick overlapping by 1), RW = 0.
  context.SetRandomSeed(77);
  const Rects rows = Listed(context, &AddShredRectangles, 430, 0, 430, 285, 2, 0);
  // Starts 0, 2, ... 284 make 143 strips; the odd height leaves a last strip that reaches past the
  // bottom to 287.
  ASSERT_EQ(rows.size(), 143u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const int32_t y = static_cast<int32_t>(2 * k);
    ASSERT_EQ(rows[k], (Rect{0, y, 430, y + 3})) << k;
  }
  // With the extent at the picture's width the lengths no longer vary, yet one draw per strip is
  // still used up. Dropping these draws would shift the random sequence of later frames.
  EXPECT_EQ(context.RandomSeed(), SeedAfterDraws(77, 143));

  // The width 430 divides evenly by 2, so these strips are 2 wide without overlap. The extent of
  // 300 exceeds the height, which puts their top at 285 - 300 = -15.
  const Rects columns = Listed(context, &AddShredRectangles, 0, 300, 430, 285, 0, 1);
  ASSERT_EQ(columns.size(), 215u);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const int32_t x = static_cast<int32_t>(2 * k);
    ASSERT_EQ(columns[k], (Rect{x, -15, x + 2, 285})) << k;
  }
}

TEST(ShredRectangles, RandomLengthsDrawnStripByStripRowsBeforeColumns) {
  FrameContext context;
  // 20 x 3: B = 1, J = 2 across and 0 down (H < 10): each row strip is
  // RandomInt(4) - 2 + HExt long, each column strip exactly VExt.
  context.SetRandomSeed(2024);
  const Rects listed = Listed(context, &AddShredRectangles, 1, 2, 20, 3, 3, 4);
  // Setting the seed back lets the loops below see the numbers the builder drew.
  context.SetRandomSeed(2024);
  Rects expected;
  for (int32_t y = 0; y < 3; ++y) {
    const int32_t half = (RandomInt(context, 4) - 2 + 1) / 2;  // truncated: a length of -1 gives 0
    // Kind 3 grows both ways from the middle, 20 / 2 = 10, left half first. A draw of 3 gives (3 -
    // 2 + 1) / 2 = 1 pixel on either side; a half of 0 still lists two empty rectangles.
    expected.push_back({10 - half, y, 10, y + 1});
    expected.push_back({10, y, 10 + half, y + 1});
  }
  for (int32_t x = 0; x < 20; ++x) {
    // The columns have no jitter but still draw, and only after the last row strip.
    EXPECT_EQ(RandomInt(context, 0), 0);
    // Kind 4 grows in from both edges, the far one listed first; the extent of 2 gives 1 pixel at
    // the bottom and 1 at the top.
    expected.push_back({x, 2, x + 1, 3});
    expected.push_back({x, 0, x + 1, 1});
  }
  EXPECT_EQ(listed, expected);
}

// The shorter side / 200 + 1 gives 1 for 199 and 2 for 200. The remainder of the side being split
// is added as overlap, so the height 301 makes strips 2 + 1 = 3 thick.
TEST(ShredRectangles, StripThicknessBelowAndAtTwoHundred) {
  FrameContext context;
  struct Case {
    int32_t W, H;
    Rect first;
  };
  for (const Case c : {Case{199, 300, {0, 0, 199, 1}}, Case{200, 301, {0, 0, 200, 3}}, Case{9, 4, {0, 0, 9, 1}}}) {
    const Rects rows = Listed(context, &AddShredRectangles, c.W, 0, c.W, c.H, 2, 0);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], c.first) << c.W << " x " << c.H;
  }
  // Under 10 pixels wide there is no jitter even below the picture's width.
  EXPECT_EQ(Listed(context, &AddShredRectangles, 4, 0, 9, 2, 1, 0), (Rects{{5, 0, 9, 1}, {5, 1, 9, 2}}));
}

struct SpeckleFigures {
  // step is half of cell, so neighbouring rows overlap by half. cells counts the positions beyond
  // the front, and the nearest `dense` of them are chosen more readily than the rest.
  int32_t W, cell, step, cells, dense;
};

TEST(SpeckleRectangles, FrontThenCellsFromTheFarthestWithTheExampleFigures) {
  FrameContext context;
  // 430: D = 43, S = 2, Step = 1, N = 21, T = 16. 800: D = 80, S = 4,
  // Step = 2, N = 20, T = 15.
  const int32_t H = 24;
  const int32_t HExt = 100;
  for (const SpeckleFigures f : {SpeckleFigures{430, 2, 1, 21, 16}, SpeckleFigures{800, 4, 2, 20, 15}}) {
    for (const int32_t kind : {1, 2}) {
      context.SetRandomSeed(99);
      const Rects listed = Listed(context, &AddSpeckleRectangles, HExt, 0, f.W, H, kind, 0);
      context.SetRandomSeed(99);
      Rects expected;
      for (int32_t y = 0; y < H; y += f.step) {
        // With an extent of 100, kind 1 has its front at 330 on the 430 wide picture and the
        // fringe to its left; kind 2 has it at 100 with the fringe to its right.
        const int32_t front = kind == 1 ? f.W - HExt : HExt;
        expected.push_back(kind == 1 ? Rect{front, y, f.W, y + f.cell} : Rect{0, y, front, y + f.cell});
        for (int32_t i = f.cells; i >= 1; --i) {
          // The draw comes before the choice, so a cell that is left out uses up a number as well.
          const int32_t draw = RandomInt(context, i);
          // Up to `dense`, a draw of 0 or 1 keeps the cell; farther out only 0 does, with a bound
          // that grows with i, so the fringe thins out.
          if (i <= f.dense ? draw > 1 : draw != 0) continue;
          // The farthest cell for W = 430, i = 21, starts at 330 - 42 = 288 for kind 1 and at 100
          // + 40 = 140 for kind 2.
          const int32_t left = kind == 1 ? front - i * f.cell : front + (i - 1) * f.cell;
          expected.push_back({left, y, left + f.cell, y + f.cell});
        }
      }
      EXPECT_EQ(listed, expected) << "W " << f.W << ", kind " << kind;
    }
  }
}

TEST(SpeckleRectangles, WithoutFringeOnlyFrontsRemainAndNothingIsDrawn) {
  FrameContext context;
  struct Case {
    const char* name;
    int32_t HExt, VExt, W, H, HKind, VKind;
    Rects expected;
  };
  // The fringe depth is 0 once the extent reaches the picture, and also below 10 pixels, where a
  // tenth rounds down to 0. The cell size stays at its minimum of 2, so fronts are 2 thick and
  // start 1 pixel apart.
  const Case cases[] = {
      {"extent at the picture", 430, 0, 430, 3, 2, 0, {{0, 0, 430, 2}, {0, 1, 430, 3}, {0, 2, 430, 4}}},
      {"narrower than 10", 3, 0, 9, 2, 2, 0, {{0, 0, 3, 2}, {0, 1, 3, 3}}},
      {"columns beyond the picture from the bottom", 0, 40, 2, 30, 0, 1, {{0, -10, 2, 30}, {1, -10, 3, 30}}},
  };
  for (const Case& c : cases) {
    context.SetRandomSeed(5);
    EXPECT_EQ(Listed(context, &AddSpeckleRectangles, c.HExt, c.VExt, c.W, c.H, c.HKind, c.VKind), c.expected) << c.name;
    // Unlike the shreds, speckles without a fringe leave the seed as it was, because draws belong
    // to cells and not to strips.
    EXPECT_EQ(context.RandomSeed(), 5u) << c.name;
  }
}

TEST(SpeckleRectangles, ColumnCellsAboveABottomFront) {
  FrameContext context;
  // H = 30: D = 3, S = 2, N = 1, T = 1, so the one cell is always chosen.
  context.SetRandomSeed(5);
  EXPECT_EQ(Listed(context, &AddSpeckleRectangles, 0, 10, 2, 30, 0, 1),
            (Rects{{0, 20, 2, 30}, {0, 18, 2, 20}, {1, 20, 3, 30}, {1, 18, 3, 20}}));
  // One draw for each of the two columns, even though the outcome is certain.
  EXPECT_EQ(context.RandomSeed(), SeedAfterDraws(5, 2));
}

// ---------------------------------------------------------------------------
// Members, pixel for pixel against reveal rules written per pixel

enum class Generator { Bars, Shred, Speckle, BothBars };

struct Member {
  int number;
  Generator generator;
  // An extent is its scale times the frame's PartW or PartH. Scale 2 takes bars past the picture
  // size halfway through the run, where the second half of kinds 1, 2, 4 and 5 begins.
  int32_t horizontal_scale, HKind, vertical_scale, VKind;
};

// GoogleTest needs unique names of letters, digits and underscores; the effect number provides
// that as long as no number is repeated in the table.
std::string MemberName(const ::testing::TestParamInfo<Member>& info) {
  return "Effect" + std::to_string(info.param.number);
}

// One direction of a pattern, seen along its extent and across its bands.
struct Direction {
  bool rows;
  // length is the picture's size in the direction the bands grow, across its size over the bands.
  // For columns the two swap, so the rules below need no separate case for them.
  int32_t extent, length, across, kind;
};

Direction RowsOf(int32_t HExt, int32_t W, int32_t H, int32_t HKind) { return {true, HExt, W, H, HKind}; }
Direction ColumnsOf(int32_t VExt, int32_t W, int32_t H, int32_t VKind) { return {false, VExt, H, W, VKind}; }

// Whether a pixel lies in the bars of one direction, decided from its band's
// parity and its distance from the edges.
bool InBars(const Direction& d, int32_t along, int32_t across, int32_t B) {
  const bool even = (across / B) % 2 == 0;
  const bool near = along < d.extent;
  const bool far = along >= d.length - d.extent;
  // An extent equal to the length still belongs to the first half: kinds 1, 2, 4 and 5 then show
  // only the even bands in full, while kind 3 shows both parities.
  if (d.extent <= d.length) {
    switch (d.kind) {
      case 1:
      case 5: return even && far;
      case 2:
      case 4: return even && near;
      case 3: return even ? far : near;
      default: return false;
    }
  }
  // Past the picture's size the even bands are full for every kind, 0 included.
  if (even) return true;
  switch (d.kind) {
    case 1:
    // For length 5 and extent 7 the odd bands show from 3 onwards. Kind 4 began at the near side
    // and finishes from the far one; kind 5 does the reverse.
    case 4: return along >= 2 * d.length - d.extent;
    case 2:
    case 5: return along < d.extent - d.length;
    default: return false;
  }
}

PixelSet BarsPixels(int32_t HExt, int32_t VExt, int32_t W, int32_t H, int32_t HKind, int32_t VKind) {
  const int32_t B = std::min(W, H) / 50 + 1;
  const Direction rows = RowsOf(HExt, W, H, HKind);
  const Direction columns = ColumnsOf(VExt, W, H, VKind);
  // The pixel's coordinates are swapped for columns, whose extent runs along y. Capturing by value
  // keeps the set usable after this function returns.
  return [=](int32_t x, int32_t y) { return InBars(rows, x, y, B) || InBars(columns, y, x, B); };
}

// A mask painted strip by strip; drawing its random lengths in the order
// the patterns are defined in.
class PaintedPixels {
 public:
  PaintedPixels(int32_t W, int32_t H) : W_(W), bits_(std::make_shared<std::vector<bool>>(W * H)) {}

  // Marks the pixels of one band (across from start to end) whose position
  // along passes the test.
  template <typename Inside>
  void PaintBand(const Direction& d, int32_t start, int32_t end, const Inside& inside) {
    // Bands may begin or end outside the picture, so they are cut here before the bits are
    // indexed.
    for (int32_t across = std::max(start, 0); across < std::min(end, d.across); ++across) {
      for (int32_t along = 0; along < d.length; ++along) {
        if (!inside(along)) continue;
        const int32_t x = d.rows ? along : across;
        const int32_t y = d.rows ? across : along;
        (*bits_)[y * W_ + x] = true;
      }
    }
  }

  PixelSet Set() const {
    // The set shares ownership of the bits and so outlives the painter, which is a local in
    // ExpectedPixels. Later painting would show in it too. The lookup has no range check: x and y
    // must lie in the picture.
    return [bits = bits_, W = W_](int32_t x, int32_t y) { return (*bits)[y * W + x]; };
  }

 private:
  int32_t W_;
  std::shared_ptr<std::vector<bool>> bits_;
};

void PaintShreds(FrameContext& context, PaintedPixels& painted, const Direction& d, int32_t B) {
  // A direction that is off must return before drawing, or the seed would move on for nothing.
  if (d.kind == 0) return;
  // Without jitter the bound below is 0, but the draw is still made, as the builder does.
  const int32_t jitter = d.extent < d.length ? d.length / 10 : 0;
  const int32_t middle = d.length / 2;
  for (int32_t start = 0; start < d.across; start += B) {
    const int32_t strip = RandomInt(context, 2 * jitter) - jitter + d.extent;
    const int32_t half = strip / 2;
    // The remainder across % B is added to each strip, so strips overlap when the size does not
    // divide evenly. Overlaps do no harm because painting only sets bits.
    painted.PaintBand(d, start, start + B + d.across % B, [&](int32_t along) {
      switch (d.kind) {
        case 1: return along >= d.length - strip;
        case 2: return along < strip;
        case 3: return along >= middle - half && along < middle + half;
        default: return along >= d.length - half || along < half;
      }
    });
  }
}

void PaintSpeckles(FrameContext& context, PaintedPixels& painted, const Direction& d) {
  if (d.kind == 0) return;
  const int32_t depth = d.extent < d.length ? d.length / 10 : 0;
  // The minimum of 2 also keeps the step cell / 2 at 1 or more; with 0 the loop over the strips
  // would not advance.
  const int32_t cell = std::max(depth / 20, 2);
  const int32_t cells = depth / cell;
  const int32_t dense = 3 * depth / (4 * cell);
  for (int32_t start = 0; start < d.across; start += cell / 2) {
    // The extra entry lets cells be indexed from 1, as they are numbered; entry 0 is not used.
    std::vector<bool> chosen(cells + 1);
    for (int32_t i = cells; i >= 1; --i) {
      const int32_t draw = RandomInt(context, i);
      chosen[i] = i <= dense ? draw <= 1 : draw == 0;
    }
    painted.PaintBand(d, start, start + cell, [&](int32_t along) {
      // Distance from the front, counted from 0 at the front's edge.
      const int32_t beyond = d.kind == 1 ? d.length - d.extent - 1 - along : along - d.extent;
      if (beyond < 0) return true;
      // With cells of 2 pixels, distances 0 and 1 fall in cell 1, and 2 and 3 in cell 2.
      const int32_t i = beyond / cell + 1;
      return i <= cells && chosen[i];
    });
  }
}

// For shreds and speckles this moves the context's seed on, rows before columns; the caller has to
// set it back before running the effect.
PixelSet ExpectedPixels(FrameContext& context, const Member& m, const Frame& f) {
  const int32_t HExt = m.horizontal_scale * f.PartW;
  const int32_t VExt = m.vertical_scale * f.PartH;
  switch (m.generator) {
    case Generator::Bars: return BarsPixels(HExt, VExt, f.W, f.H, m.HKind, m.VKind);
    case Generator::BothBars: {
      const PixelSet first = BarsPixels(HExt, VExt, f.W, f.H, 1, 1);
      const PixelSet second = BarsPixels(HExt, VExt, f.W, f.H, 2, 2);
      // A pixel shows only where the far-side and near-side patterns both cover it. The kinds are
      // fixed at 1 and 2 above, so the member's own kinds are ignored.
      return [=](int32_t x, int32_t y) { return first(x, y) && second(x, y); };
    }
    case Generator::Shred: {
      PaintedPixels painted(f.W, f.H);
      const int32_t B = std::min(f.W, f.H) / 200 + 1;
      PaintShreds(context, painted, RowsOf(HExt, f.W, f.H, m.HKind), B);
      PaintShreds(context, painted, ColumnsOf(VExt, f.W, f.H, m.VKind), B);
      return painted.Set();
    }
    case Generator::Speckle: {
      PaintedPixels painted(f.W, f.H);
      PaintSpeckles(context, painted, RowsOf(HExt, f.W, f.H, m.HKind));
      PaintSpeckles(context, painted, ColumnsOf(VExt, f.W, f.H, m.VKind));
      return painted.Set();
    }
  }
  return testing::NoPixels();
}

class BandsShredsMember : public ::testing::TestWithParam<Member> {};

// Every frame of runs with a step that divides 100 (the half-way point and a
// last frame exactly at the picture size) and one that does not (a last
// frame beyond it), on odd and even sizes, with bands 1 and 2 pixels thick
// and speckle fringes across and down. The random members must make the
// same draws as the per-pixel rules, frame after frame.
TEST_P(BandsShredsMember, RevealsWhatThePatternRulesGivePixelForPixel) {
  // One context serves all sizes, steps and frames, so a wrong number of draws is caught at the
  // frame where it happens.
  FrameContext context;
  const Member& member = GetParam();
  const std::optional<EffectInfo> info = LookupEffect(member.number);
  ASSERT_TRUE(info && info->proc);
  struct Size {
    int32_t W, H;
  };
  context.SetRandomSeed(31337);
  for (const Size size : {Size{13, 9}, Size{12, 10}, Size{53, 51}, Size{61, 7}, Size{7, 61}}) {
    for (const int32_t step : {7, 25}) {
      for (const Frame& frame : RunFrames(size.W, size.H, step)) {
        const uint32_t before = context.RandomSeed();
        const PixelSet expected = ExpectedPixels(context, member, frame);
        const uint32_t after = context.RandomSeed();
        // The expected mask has already used this frame's numbers; going back to `before` gives
        // the effect the same ones. Both must then finish at `after`.
        context.SetRandomSeed(before);
        ASSERT_TRUE(RevealsExactly(context, info->proc, frame, info->format, expected));
        ASSERT_EQ(context.RandomSeed(), after) << "draws differ at progress " << frame.Progress;
      }
    }
  }
}

constexpr Generator kBars = Generator::Bars;
constexpr Generator kShred = Generator::Shred;
constexpr Generator kSpeckle = Generator::Speckle;

// Bars in one direction need scale 0 as well as kind 0 for the other, since a kind of 0 past the
// picture still fills even bands. Speckles are switched off by kind 0 alone, so their scale may
// stay 1.
const Member kMembers[] = {
    {60, kBars, 2, 1, 0, 0},     {61, kBars, 2, 2, 0, 0},
    {62, kBars, 2, 4, 0, 0},     {63, kBars, 2, 5, 0, 0},
    {64, kBars, 1, 3, 0, 0},     {65, kShred, 1, 1, 0, 0},
    {66, kShred, 1, 2, 0, 0},    {67, kShred, 1, 3, 0, 0},
    {68, kShred, 1, 4, 0, 0},    {71, kBars, 0, 0, 2, 1},
    {72, kBars, 0, 0, 2, 2},     {73, kBars, 0, 0, 2, 4},
    {74, kBars, 0, 0, 2, 5},     {75, kBars, 0, 0, 1, 3},
    {76, kShred, 0, 0, 1, 1},    {77, kShred, 0, 0, 1, 2},
    {78, kShred, 0, 0, 1, 3},    {79, kShred, 0, 0, 1, 4},
    {86, kBars, 2, 1, 2, 1},     {87, kBars, 2, 1, 2, 2},
    {88, kBars, 2, 2, 2, 1},     {89, kBars, 2, 2, 2, 2},
    {90, kBars, 2, 4, 2, 4},     {91, kBars, 2, 4, 2, 5},
    {92, kBars, 2, 5, 2, 4},     {93, kBars, 2, 5, 2, 5},
    {94, kBars, 1, 1, 1, 3},     {95, kBars, 1, 2, 1, 3},
    {96, kBars, 1, 3, 1, 1},     {97, kBars, 1, 3, 1, 2},
    {98, kBars, 1, 3, 1, 3},     {99, Generator::BothBars, 2, 0, 2, 0},
    {100, kShred, 1, 1, 1, 1},   {101, kShred, 1, 1, 1, 2},
    {102, kShred, 1, 2, 1, 1},   {103, kShred, 1, 2, 1, 2},
    {104, kShred, 1, 1, 1, 3},   {105, kShred, 1, 2, 1, 3},
    {106, kShred, 1, 3, 1, 1},   {107, kShred, 1, 3, 1, 2},
    {108, kShred, 1, 3, 1, 3},   {109, kShred, 1, 4, 1, 4},
    {124, kSpeckle, 1, 1, 1, 0}, {125, kSpeckle, 1, 2, 1, 0},
    {126, kSpeckle, 1, 0, 1, 1}, {127, kSpeckle, 1, 0, 1, 2},
};

INSTANTIATE_TEST_SUITE_P(AllMembers, BandsShredsMember, ::testing::ValuesIn(kMembers), MemberName);

// At the full size, scale 2 gives an extent of 26 on the 13 wide picture, so odd bands of kind 1
// start at 2 * 13 - 26 = 0 and fill the gaps. Kind 3 gets there with scale 1, its even and odd
// bands each spanning the full length.
TEST(BandsShredsMembers, BarsCoverThePictureWhenTheRevealedSizeIsThePicture) {
  for (const Member& member : kMembers) {
    if (member.generator != Generator::Bars && member.generator != Generator::BothBars) continue;
    const TEffectProc proc = LookupEffect(member.number)->proc;
    for (const Frame frame : {Frame{13, 9, 13, 9, 100}, Frame{53, 51, 53, 51, 100}}) {
      EXPECT_TRUE(RevealsExactly(proc, frame, PixelFormat::Bits24, testing::AllPixels())) << member.number;
    }
  }
}

TEST(BandsShredsMembers, EnormousRevealedSizesCompleteThePicture) {
  // A run with a huge step reveals far more than the picture on its last
  // frame; doubling such an extent must neither overflow nor leave gaps.
  for (const int number : {60, 63, 71, 86, 99, 100, 124}) {
    const TEffectProc proc = LookupEffect(number)->proc;
    // Twice 1,500,000,000 is 3,000,000,000, more than a signed 32-bit integer holds. The height
    // keeps the 13 to 9 ratio, and its double still fits.
    const Frame frame{13, 9, 1'500'000'000, 1'038'461'538, 2'000'000'000};
    EXPECT_TRUE(RevealsExactly(proc, frame, PixelFormat::Bits24, testing::AllPixels())) << number;
  }
}

}  // namespace
}  // namespace orvanta
