// SPDX-License-Identifier: MIT
#include "engine/effects/rectangle_lists.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/random.h"
#include "tests/engine/shape_masks.h"

namespace orvanta {

// Checks the effects that reveal a picture through lists of rectangles. The first tests call the
// list builders directly through Listed and compare exact coordinates, in order and not cut to the
// picture. The parameterised test takes whole effects from the catalogue, runs them frame by frame
// and compares the pixels with ExpectedPixels, which works out the same grids separately as
// per-pixel rules. The last tests cover pictures too small for bands and progress too large for
// 32-bit widths. PrintTo lets GoogleTest show readable coordinates when a comparison fails.
void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace {

using testing::Frame;
using testing::PixelSet;
using testing::RevealsExactly;
using testing::RunFrames;

using Rects = std::vector<Rect>;

Rects Listed(FrameContext& context, LayoutRectangles add, StripLayout layout, int32_t W, int32_t H, int32_t PartW,
             int32_t PartH, int32_t Progress) {
  // The rectangles are copied out before returning, because Rectangles() only gives a view into
  // this local list.
  TComplexRegion list;
  add(context, list, layout, W, H, PartW, PartH, Progress);
  return Rects(list.Rectangles().begin(), list.Rectangles().end());
}

// ---------------------------------------------------------------------------
// Exact rectangle lists on the 430 x 285 example picture

TEST(RectangleLists, RandomSquaresAreTwelvePixelCellsColumnByColumn) {
  FrameContext context;
  context.SetRandomSeed(7);
  // The cell side is 2 * (285 / 50 + 1) = 12, so 430 x 285 takes 36 columns and 24 rows, the last
  // of them overhanging to 432 and 288. At progress 101 the full grid is expected.
  const Rects cells = Listed(context, &AddRandomSquares, {}, 430, 285, 0, 0, 101);
  // 36 columns of 24 cells, one draw each.
  ASSERT_EQ(cells.size(), 864u);
  EXPECT_EQ(cells[0], (Rect{0, 0, 12, 12}));
  EXPECT_EQ(cells[1], (Rect{0, 12, 12, 24}));
  // Index 24 opens the second column, which fixes the order: down a column first, then one column
  // to the right.
  EXPECT_EQ(cells[24], (Rect{12, 0, 24, 12}));
  EXPECT_EQ(cells[863], (Rect{420, 276, 432, 288}));
  // Replaying 864 draws from the same seed must end in the same generator state, so an extra or a
  // skipped draw would show here even if the rectangles were right.
  const uint32_t after = context.RandomSeed();
  context.SetRandomSeed(7);
  for (int draw = 0; draw < 864; ++draw) RandomInt(context, 100);
  EXPECT_EQ(after, context.RandomSeed());
}

// One builder call and what it must list. The second rectangle fixes the pitch and the order of
// the list, the last one where it stops. PartW and PartH are 0 for the builders that take their
// pitch from the picture size.
struct ListCase {
  const char* name;
  LayoutRectangles add;
  StripLayout layout;
  int32_t PartW, PartH, Progress;
  std::size_t count;
  Rect first, second, last;
};

TEST(RectangleLists, GridsAndPitchesOfTheExamplePicture) {
  FrameContext context;
  const ListCase cases[] = {
      // P = 11: 20 strips, half-width MulDiv(11, 50, 100) = 6.
      {"blind vertically",
       &AddBlinds,
       kVerticalFromLeft,
       0,
       0,
       50,
       20,
       {5, 0, 17, 285},
       {27, 0, 39, 285},
       {423, 0, 435, 285}},
      // P = 8: 18 strips, half-width 4.
      {"blind horizontally",
       &AddBlinds,
       kHorizontalFromTop,
       0,
       0,
       50,
       18,
       {0, 4, 430, 12},
       {0, 20, 430, 28},
       {0, 276, 430, 284}},
      // S = 29: 8 columns of 5 squares, half-width MulDiv(29, 50, 100) = 15.
      {"rectangular shred",
       &AddRectangularShred,
       {},
       0,
       0,
       50,
       40,
       {14, 14, 44, 44},
       {14, 72, 44, 102},
       {420, 246, 450, 276}},
      // R = 14: 8 bands from y = -14 every 42, half-width 7; then blinds
      // every 100 pixels, 50 wide.
      {"bands and blinds from the left",
       &AddBandsAndBlinds,
       kVerticalFromLeft,
       100,
       66,
       50,
       13,
       {0, -21, 430, -7},
       {0, 21, 430, 35},
       {400, 0, 450, 285}},
      {"bands and blinds from the right",
       &AddBandsAndBlinds,
       kVerticalFromRight,
       100,
       66,
       50,
       13,
       {0, -21, 430, -7},
       {0, 21, 430, 35},
       {-20, 0, 30, 285}},
      // R = 21: 8 bands from x = -21 every 63, half-width 11; then blinds
      // every 80 pixels, 40 high.
      {"bands and blinds from the top",
       &AddBandsAndBlinds,
       kHorizontalFromTop,
       121,
       80,
       50,
       12,
       {-32, 0, -10, 285},
       {31, 0, 53, 285},
       {0, 240, 430, 280}},
      {"bands and blinds from the bottom",
       &AddBandsAndBlinds,
       kHorizontalFromBottom,
       121,
       80,
       50,
       12,
       {-32, 0, -10, 285},
       {31, 0, 53, 285},
       {0, 5, 430, 45}},
  };
  for (const ListCase& c : cases) {
    const Rects listed = Listed(context, c.add, c.layout, 430, 285, c.PartW, c.PartH, c.Progress);
    // This must stop the test on a wrong count, because the lines below index the list and would
    // read past a short one.
    ASSERT_EQ(listed.size(), c.count) << c.name;
    EXPECT_EQ(listed[0], c.first) << c.name;
    EXPECT_EQ(listed[1], c.second) << c.name;
    EXPECT_EQ(listed.back(), c.last) << c.name;
  }
}

// From the far edge the strips are listed starting at that edge: on a span of 10 with pitch 3 the
// edges are 10, 7, 4 and 1, and the last strip runs from -1 to 1. Strips that overhang either side
// stay uncut in the list.
TEST(RectangleLists, UnevenBlindsCountTheirPitchFromTheirEdge) {
  FrameContext context;
  // Pitch 3, strips MulDiv(3, 50, 100) = 2 wide.
  EXPECT_EQ(Listed(context, &AddUnevenBlinds, kVerticalFromLeft, 10, 4, 3, 1, 50),
            (Rects{{0, 0, 2, 4}, {3, 0, 5, 4}, {6, 0, 8, 4}, {9, 0, 11, 4}}));
  EXPECT_EQ(Listed(context, &AddUnevenBlinds, kVerticalFromRight, 10, 4, 3, 1, 50),
            (Rects{{8, 0, 10, 4}, {5, 0, 7, 4}, {2, 0, 4, 4}, {-1, 0, 1, 4}}));
  EXPECT_EQ(Listed(context, &AddUnevenBlinds, kHorizontalFromTop, 4, 10, 1, 3, 50),
            (Rects{{0, 0, 4, 2}, {0, 3, 4, 5}, {0, 6, 4, 8}, {0, 9, 4, 11}}));
  EXPECT_EQ(Listed(context, &AddUnevenBlinds, kHorizontalFromBottom, 4, 10, 1, 3, 50),
            (Rects{{0, 8, 4, 10}, {0, 5, 4, 7}, {0, 2, 4, 4}, {0, -1, 4, 1}}));
}

TEST(RectangleLists, NoPitchOrNoBandsAddNothing) {
  FrameContext context;
  for (const StripLayout layout : {kVerticalFromLeft, kVerticalFromRight, kHorizontalFromTop, kHorizontalFromBottom}) {
    EXPECT_TRUE(Listed(context, &AddUnevenBlinds, layout, 40, 30, 0, 0, 4).empty());
    EXPECT_TRUE(Listed(context, &AddBandsAndBlinds, layout, 40, 30, 0, 0, 4).empty());
  }
  // Bands a twentieth of a side under 20 pixels are 0: nothing, blinds
  // included.
  EXPECT_TRUE(Listed(context, &AddBandsAndBlinds, kVerticalFromLeft, 40, 19, 20, 10, 50).empty());
  // The bands are stacked along the side that the blinds run along: the height for vertical
  // blinds, the width for horizontal ones. So here the width of 19 gives 19 / 20 = 0.
  EXPECT_TRUE(Listed(context, &AddBandsAndBlinds, kHorizontalFromBottom, 19, 40, 10, 20, 50).empty());
}

// ---------------------------------------------------------------------------
// Members, pixel for pixel against per-pixel rules

// Progress percent of size with halves rounded up, for sizes and progress
// of 0 and more.
int32_t PercentRoundedUp(int32_t size, int32_t Progress) {
  // Doubling before adding 100 keeps the half exact in integers: 11 at 50 percent is (1100 + 100)
  // / 200 = 6. The 64-bit product leaves room for large sizes. Division truncates towards zero, so
  // negative input would round differently.
  return static_cast<int32_t>((int64_t{2} * size * Progress + 100) / 200);
}

// Whether position lies within half of any of the centres first, first +
// pitch, ... that lie below span.
bool NearACentre(int32_t position, int32_t first, int32_t pitch, int32_t span, int32_t half) {
  // The interval is half-open like a Rect: centre 11 with half 6 takes positions 5 to 16, matching
  // left 5 and right 17. A pitch of 0 would never end the loop.
  for (int32_t centre = first; centre < span; centre += pitch) {
    if (position >= centre - half && position < centre + half) return true;
  }
  return false;
}

// Uneven blinds: whether position lies within width after an edge counted
// from 0 (or within width before an edge counted down from span).
bool InUnevenBlind(int32_t position, bool from_far_edge, int32_t pitch, int32_t span, int32_t width) {
  // Edges count down from span while above 0, so span 10, pitch 3 and width 2 take 8-9, 5-6, 2-3
  // and 0. The pitch must be positive in both directions, or the loops never end.
  if (from_far_edge) {
    for (int32_t edge = span; edge > 0; edge -= pitch) {
      if (position >= edge - width && position < edge) return true;
    }
    return false;
  }
  for (int32_t edge = 0; edge < span; edge += pitch) {
    if (position >= edge && position < edge + width) return true;
  }
  return false;
}

// One catalogue effect and the grid rule it must follow. Only the "uneven" and "bands" rules read
// from_far_edge, and the two square rules give the same pixels whatever vertical says.
struct Member {
  int number;
  const char* rule;  // which per-pixel rule below
  bool vertical;
  bool from_far_edge;
};

// Turns a member and a frame into a test for single pixels. The returned lambdas capture by value,
// because they outlive the locals here, including the table of draws.
PixelSet ExpectedPixels(const Member& m, const Frame& f, uint32_t picture_handle) {
  const std::string rule = m.rule;
  const auto along = [vertical = m.vertical](int32_t x, int32_t y) { return vertical ? x : y; };
  const auto across = [vertical = m.vertical](int32_t x, int32_t y) { return vertical ? y : x; };
  // The blinds repeat along span; span_across is the other side, from which the bands get their
  // size.
  const int32_t span = m.vertical ? f.W : f.H;
  const int32_t span_across = m.vertical ? f.H : f.W;
  if (rule == "squares") {
    const int32_t cell = 2 * (std::min(f.W, f.H) / 50 + 1);
    const int32_t rows = (f.H + cell - 1) / cell;
    std::vector<int32_t> draws;
    // The expected draws come from a generator seeded with the picture handle, not from the
    // caller's random seed.
    FrameContext seeded(0, picture_handle);
    // The draws must be made in this order, columns outside and rows inside, because the lookup
    // below relies on it. On 13 x 9 the cell is 2 and rows is 5, so pixel (5, 3) lies in column 2,
    // row 1 and reads draw 2 * 5 + 1 = 11.
    for (int32_t left = 0; left < f.W; left += cell) {
      for (int32_t top = 0; top < f.H; top += cell) draws.push_back(RandomInt(seeded, 100));
    }
    return [=](int32_t x, int32_t y) { return draws[(x / cell) * rows + y / cell] < f.Progress; };
  }
  if (rule == "blinds") {
    const int32_t pitch = span / 40 + 1;
    const int32_t half = PercentRoundedUp(pitch, f.Progress);
    // Centres lie two pitches apart, so the strips meet when half reaches the pitch at 100
    // percent. The limit is span + pitch because the last centre may lie outside: on a span of 13
    // with pitch 1, pixel 12 is covered only by the centre at 13.
    return [=](int32_t x, int32_t y) { return NearACentre(along(x, y), pitch, 2 * pitch, span + pitch, half); };
  }
  if (rule == "squares grid") {
    const int32_t S = std::min(f.W, f.H) / 10 + 1;
    const int32_t half = PercentRoundedUp(S, f.Progress);
    return [=](int32_t x, int32_t y) {
      // A pixel must be near a centre on both axes, which makes squares; either axis alone would
      // give full strips.
      return NearACentre(x, S, 2 * S, f.W + S, half) && NearACentre(y, S, 2 * S, f.H + S, half);
    };
  }
  const int32_t pitch = m.vertical ? f.PartW : f.PartH;
  const int32_t width = PercentRoundedUp(pitch, f.Progress);
  if (rule == "uneven") {
    // This return also keeps InUnevenBlind from looping forever on a pitch of 0.
    if (pitch == 0) return testing::NoPixels();
    return [=](int32_t x, int32_t y) { return InUnevenBlind(along(x, y), m.from_far_edge, pitch, span, width); };
  }
  // Bands across the blinds, then the blinds.
  const int32_t R = span_across / 20;
  // Without bands the blinds are dropped too, even if their own pitch is positive.
  if (pitch == 0 || R == 0) return testing::NoPixels();
  const int32_t half = PercentRoundedUp(R, f.Progress);
  return [=](int32_t x, int32_t y) {
    // Bands are 3 * R apart but only 2 * R wide at 100 percent, so gaps remain between them. The
    // blinds close these, being as wide as their pitch by then.
    return NearACentre(across(x, y), -R, 3 * R, span_across, half) ||
           InUnevenBlind(along(x, y), m.from_far_edge, pitch, span, width);
  };
}

std::string MemberName(const ::testing::TestParamInfo<Member>& info) {
  // GoogleTest needs unique names of letters, digits and underscores here, so the effect number
  // serves as the name.
  return "Effect" + std::to_string(info.param.number);
}

class RectangleListMemberTest : public ::testing::TestWithParam<Member> {};

// Every frame of runs with steps 7 and 25 on odd and even sizes, one of them
// wide and high enough for bands (R = 1); the last frame of each run covers
// the picture, and random squares leave the generator as they found it.
TEST_P(RectangleListMemberTest, RevealsWhatTheGridRulesGivePixelForPixel) {
  const Member& member = GetParam();
  const std::optional<EffectInfo> info = LookupEffect(member.number);
  ASSERT_TRUE(info && info->proc);
  struct Size {
    int32_t W, H;
  };
  const uint32_t handle = 0xC0FFEE;
  // One context serves all frames, with a random seed that differs from the handle. An effect that
  // seeds from the handle and does not restore the old value fails the 4242 check at once.
  FrameContext context(handle, 4242);
  for (const Size size : {Size{13, 9}, Size{12, 10}, Size{23, 21}, Size{41, 22}}) {
    for (const int32_t step : {7, 25}) {
      const std::vector<Frame> frames = RunFrames(size.W, size.H, step);
      for (const Frame& frame : frames) {
        ASSERT_TRUE(RevealsExactly(context, info->proc, frame, info->format, ExpectedPixels(member, frame, handle)));
        ASSERT_EQ(context.RandomSeed(), 4242u);
      }
      const bool has_bands = std::string(member.rule) == "bands";
      // On 13 x 9 and 12 x 10 the bands effects reveal nothing even in the last frame, so full
      // coverage is asked only where both sides reach 20.
      if (!has_bands || std::min(size.W, size.H) >= 20) {
        EXPECT_TRUE(RevealsExactly(info->proc, frames.back(), info->format, testing::AllPixels(), handle))
            << size.W << " x " << size.H << ", step " << step;
      }
    }
  }
}

const Member kMembers[] = {
    {128, "squares", true, false}, {137, "blinds", true, false},       {138, "blinds", false, false},
    {139, "uneven", true, false},  {140, "uneven", true, true},        {141, "uneven", false, false},
    {142, "uneven", false, true},  {143, "squares grid", true, false}, {146, "bands", true, false},
    {147, "bands", true, true},    {148, "bands", false, false},       {149, "bands", false, true},
};

INSTANTIATE_TEST_SUITE_P(AllMembers, RectangleListMemberTest, ::testing::ValuesIn(kMembers), MemberName);

TEST(RectangleListMembers, BandsOnPicturesUnderTwentyPixelsNeverDraw) {
  for (const int number : {146, 147, 148, 149}) {
    const TEffectProc proc = LookupEffect(number)->proc;
    const bool vertical_blinds = number <= 147;
    // The side that sets the band size is 19 and the other 30, so only the missing bands can keep
    // the picture hidden.
    for (const Frame& frame : RunFrames(vertical_blinds ? 30 : 19, vertical_blinds ? 19 : 30, 7)) {
      EXPECT_TRUE(RevealsExactly(proc, frame, PixelFormat::Bits24, testing::NoPixels())) << number;
    }
  }
}

TEST(RectangleListMembers, EnormousProgressStillCompletesThePicture) {
  // With a huge step the growing width no longer fits a multiply-divide;
  // the last frame must still cover the picture instead of revealing
  // nothing.
  const Frame uneven{13, 9, 20'000'000, 13'846'154, 1'000'100};
  // For 139 the width would be 20,000,000 * 1,000,100 / 100, about 2 * 10^11, far above the 32-bit
  // limit of 2,147,483,647.
  for (const int number : {139, 140, 141, 142, 146, 147, 148, 149}) {
    // The bands effects need both sides at 20 or more to draw at all, so they get a larger picture
    // with the same parts and progress.
    const Frame frame = number >= 146 ? Frame{41, 22, uneven.PartW, uneven.PartH, uneven.Progress} : uneven;
    EXPECT_TRUE(RevealsExactly(LookupEffect(number)->proc, frame, PixelFormat::Bits24, testing::AllPixels())) << number;
  }
  // P = 101 for a picture 4001 wide.
  EXPECT_TRUE(RevealsExactly(LookupEffect(137)->proc, Frame{4001, 1, 4001, 1, 2'147'483'647}, PixelFormat::Bits24,
                             testing::AllPixels()));
}

}  // namespace
}  // namespace orvanta
