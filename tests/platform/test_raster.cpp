// SPDX-License-Identifier: MIT
#include "platform/raster.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/row_split.h"
#include "platform/system_colors.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapFrom;
using testing::BitmapFrom16;
using testing::BitmapsEqual;
using testing::PatternBitmap;
using testing::PatternPixel;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// ---------------------------------------------------------------------------
// The reference: each destination pixel on its own, straight from the
// mapping rule, with plain division.

struct Transfer {
  int32_t x, y, w, h, sx, sy, sw, sh;
};

std::string Describe(const Transfer& t) {
  std::ostringstream text;
  text << "(" << t.x << ", " << t.y << ", " << t.w << ", " << t.h << " <- " << t.sx << ", " << t.sy << ", " << t.sw
       << ", " << t.sh << ")";
  return text.str();
}

// The source line that destination line `line` reads, if the block covers it.
std::optional<int64_t> SourceLine(int64_t line, int32_t origin, int32_t extent, int32_t source_origin,
                                  int32_t source_extent) {
  // An empty block on either side copies nothing. Returning here also keeps a count of 0 out of
  // the division below.
  if (extent == 0 || source_extent == 0) return std::nullopt;
  // Widening comes before the negation because -kMin, which is 2^31, does not fit in 32 bits.
  const int64_t count = extent < 0 ? -int64_t{extent} : extent;
  const int64_t source_count = source_extent < 0 ? -int64_t{source_extent} : source_extent;
  const int64_t offset = extent > 0 ? line - origin : origin - line;
  if (offset < 0 || offset >= count) return std::nullopt;
  // This is (offset + 1/2) * source_count / count, doubled to stay in integers. For 2 lines onto
  // 5, offset 1 reads 3 * 2 / 10 = 0 and offset 2 reads 5 * 2 / 10 = 1. Even with both counts at
  // 2^31 the product is 2^63 - 2^31, which still fits.
  const int64_t source_offset = (2 * offset + 1) * source_count / (2 * count);
  return source_extent > 0 ? source_origin + source_offset : source_origin - source_offset;
}

// What the destination holds after the stretch, given both bitmaps as they
// were before it and the clip the destination had.
Bitmap ExpectedStretch(const Bitmap& destination, const Bitmap& source, const std::optional<Region>& clip,
                       const Transfer& t) {
  // Every bit of a 16-bit channel, a three-channel source's fourth read as
  // 0 and a three-channel destination's dropped.
  const uint64_t kept = HasFourthChannel(destination.Format()) ? ~uint64_t{0} : 0xFFFFFFFFFFFFull;
  return BitmapFrom16(destination.Width(), destination.Height(), destination.Format(), [&](int32_t x, int32_t y) {
    const std::optional<int64_t> column = SourceLine(x, t.x, t.w, t.sx, t.sw);
    const std::optional<int64_t> row = SourceLine(y, t.y, t.h, t.sy, t.sh);
    const bool inside = column && row && *column >= 0 && *column < source.Width() && *row >= 0 &&
                        *row < source.Height() && (!clip || clip->Contains(x, y));
    return inside ? source.Pixel16At(static_cast<int32_t>(*column), static_cast<int32_t>(*row)) & kept
                  : destination.Pixel16At(x, y);
  });
}

// A block transfer is the stretch of a block onto one of the same size; a
// negative size copies nothing.
Bitmap ExpectedBlit(const Bitmap& destination, const Bitmap& source, const std::optional<Region>& clip,
                    const Transfer& t) {
  // Here a transfer differs from a stretch, where a negative size would mirror.
  if (t.w <= 0 || t.h <= 0) return destination;
  return ExpectedStretch(destination, source, clip, {t.x, t.y, t.w, t.h, t.sx, t.sy, t.w, t.h});
}

// ---------------------------------------------------------------------------
// Exact mappings, along columns and, transposed, along rows.

struct MappingCase {
  const char* name;
  int32_t destination_size, source_size;
  int32_t origin, extent, source_origin, source_extent;
  std::vector<int32_t> reads;  // source line per destination line, -1 = kept
};

TEST(StretchBlt, MapsDestinationLinesToSourceLinesByCentreSampling) {
  RasterContext context;
  const MappingCase cases[] = {
      {"magnify 2 to 5", 5, 2, 0, 5, 0, 2, {0, 0, 1, 1, 1}},
      {"magnify 3 to 7", 7, 3, 0, 7, 0, 3, {0, 0, 1, 1, 1, 2, 2}},
      {"shrink 5 to 2", 2, 5, 0, 2, 0, 5, {1, 3}},
      {"shrink 7 to 3", 3, 7, 0, 3, 0, 7, {1, 3, 5}},
      {"mirrored destination", 5, 4, 3, -4, 0, 4, {3, 2, 1, 0, -1}},
      {"mirrored source", 5, 4, 0, 4, 3, -4, {3, 2, 1, 0, -1}},
      {"both mirrored", 5, 4, 3, -4, 3, -4, {0, 1, 2, 3, -1}},
      {"mirrored one-pixel strip", 4, 4, 2, -1, 3, 1, {-1, -1, 3, -1}},
      {"source beyond its bitmap", 4, 3, 0, 4, 1, 4, {1, 2, -1, -1}},
      {"source before its bitmap", 4, 3, 0, 4, -2, 4, {-1, -1, 0, 1}},
      {"destination before its bitmap", 3, 4, -2, 4, 0, 2, {1, 1, -1}},
      {"destination beyond its bitmap", 3, 4, 1, 4, 0, 4, {-1, 0, 1}},
      {"empty source", 4, 4, 0, 4, 0, 0, {-1, -1, -1, -1}},
      {"empty destination", 4, 4, 0, 0, 0, 4, {-1, -1, -1, -1}},
      {"one source line over everything", 3, 2, 0, kMax, 1, 1, {1, 1, 1}},
      {"huge source outside", 3, 3, 0, 3, 0, kMin, {-1, -1, -1}},
  };
  for (const MappingCase& c : cases) {
    // The lines written and the lines they read, without drawing: one run,
    // and the reads of that run.
    const raster::AxisStretch stretch{c.origin, c.extent, c.source_origin, c.source_extent};
    const raster::Interval written = raster::WrittenLines(stretch, c.destination_size, c.source_size);
    std::vector<int32_t> mapped(c.reads.size(), -1);
    if (!written.IsEmpty()) {
      raster::MapLines(stretch, static_cast<int32_t>(written.begin),
                       std::span(mapped).subspan(static_cast<std::size_t>(written.begin),
                                                 static_cast<std::size_t>(written.end - written.begin)));
    }
    EXPECT_EQ(mapped, c.reads) << c.name;
    for (const bool along_rows : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (along_rows ? " along rows" : " along columns"));
      const int32_t across = 2;  // the other axis: a plain copy of 2 lines
      auto transposed = [&](int32_t along, int32_t other) {
        return along_rows ? Point{other, along} : Point{along, other};
      };
      const Point destination_size = transposed(c.destination_size, across);
      const Point source_size = transposed(c.source_size, across);
      Bitmap destination = PatternBitmap(destination_size.x, destination_size.y, PixelFormat::Bits24, 1);
      const Bitmap source = PatternBitmap(source_size.x, source_size.y, PixelFormat::Bits24, 2);
      const Point origin = transposed(c.origin, 0);
      const Point extent = transposed(c.extent, across);
      const Point source_origin = transposed(c.source_origin, 0);
      const Point source_extent = transposed(c.source_extent, across);
      StretchBlt(context, destination, origin.x, origin.y, extent.x, extent.y, source, source_origin.x, source_origin.y,
                 source_extent.x, source_extent.y);
      const Bitmap expected =
          BitmapFrom(destination_size.x, destination_size.y, PixelFormat::Bits24, [&](int32_t x, int32_t y) {
            const int32_t line = along_rows ? y : x;
            const int32_t other = along_rows ? x : y;
            const int32_t read = c.reads[static_cast<std::size_t>(line)];
            if (read < 0) return PatternPixel(x, y, PixelFormat::Bits24, 1);
            const Point from = transposed(read, other);
            return PatternPixel(from.x, from.y, PixelFormat::Bits24, 2);
          });
      EXPECT_TRUE(BitmapsEqual(expected, destination));
    }
  }
}

// ---------------------------------------------------------------------------
// Seeded sweep against the reference: every pair of formats of one depth,
// clips, blocks reaching out of both bitmaps, extreme coordinates and
// transfers within one bitmap. The 16-bit sweep draws the 8-bit one's cases
// on its own patterns, whose low bytes differ from the high ones.

class SweepRandom {
 public:
  SweepRandom(uint32_t seed, ChannelDepth depth) : state_(seed), depth_(depth) {}
  int32_t Below(int32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int32_t>((static_cast<uint64_t>(state_) * static_cast<uint32_t>(n)) >> 32);
  }
  int32_t Between(int32_t low, int32_t high) { return low + Below(high - low + 1); }
  // Mostly values in [low, high], now and then an extreme one.
  int32_t Coordinate(int32_t low, int32_t high) {
    constexpr int32_t kExtremes[] = {kMin, kMin + 1, -kMax, kMax - 1, kMax};
    return Below(16) == 0 ? kExtremes[Below(5)] : Between(low, high);
  }
  int32_t Origin() { return Coordinate(-3, 7); }
  int32_t Extent() { return Coordinate(-9, 9); }
  PixelFormat Format() { return AtDepth(Below(2) == 0 ? PixelFormat::Bits24 : PixelFormat::Bits32, depth_); }

 private:
  uint32_t state_;
  ChannelDepth depth_;
};

std::optional<Region> RandomClip(SweepRandom& random) {
  RasterContext context;
  const int32_t count = random.Below(4);  // 0: no clip
  if (count == 0) return std::nullopt;
  std::vector<Rect> rectangles;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t left = random.Between(-2, 7);
    const int32_t top = random.Between(-2, 6);
    rectangles.push_back({left, top, left + random.Between(0, 6), top + random.Between(0, 6)});
  }
  return ExtCreateRegion(context, rectangles);
}

enum class Operation { Blit, Stretch };

void SweepAgainstReference(Operation operation, ChannelDepth depth) {
  RasterContext context;
  constexpr uint32_t kSeed = 20240611;
  SweepRandom random(kSeed, depth);
  for (int run = 0; run < 3000; ++run) {
    Bitmap destination = PatternBitmap(random.Between(1, 7), random.Between(1, 6), random.Format(), 1);
    const bool same_bitmap = random.Below(4) == 0;
    const Bitmap other_source = PatternBitmap(random.Between(1, 7), random.Between(1, 6), random.Format(), 2);
    const std::optional<Region> clip = RandomClip(random);
    Transfer t{random.Origin(), random.Origin(), random.Extent(), random.Extent(),
               random.Origin(), random.Origin(), random.Extent(), random.Extent()};
    if (same_bitmap) {
      // Source and destination a few pixels apart, so that they overlap.
      t.sx = random.Between(-2, 5);
      t.sy = random.Between(-2, 5);
      t.x = t.sx + random.Between(-3, 3);
      t.y = t.sy + random.Between(-3, 3);
    }
    if (operation == Operation::Blit) {
      t.sw = t.w;
      t.sh = t.h;
    }
    const Bitmap& source = same_bitmap ? destination : other_source;
    const Bitmap source_before = source;
    const Bitmap expected = operation == Operation::Blit ? ExpectedBlit(destination, source_before, clip, t)
                                                         : ExpectedStretch(destination, source_before, clip, t);
    Surface surface(destination);
    SelectClipRgn(surface, clip ? &*clip : nullptr);
    if (operation == Operation::Blit) {
      BitBlt(context, surface, t.x, t.y, t.w, t.h, source, t.sx, t.sy);
    } else {
      StretchBlt(context, surface, t.x, t.y, t.w, t.h, source, t.sx, t.sy, t.sw, t.sh);
    }
    ASSERT_TRUE(BitmapsEqual(expected, destination))
        << "seed " << kSeed << " run " << run << ": " << Describe(t) << (same_bitmap ? " within one bitmap" : "")
        << (clip ? " clipped" : "") << ", formats " << static_cast<int>(source_before.Format()) << " -> "
        << static_cast<int>(destination.Format());
  }
}

TEST(BitBlt, MatchesTheReferenceOnASeededSweep) {
  for (const ChannelDepth depth : {ChannelDepth::Bits8, ChannelDepth::Bits16}) {
    SweepAgainstReference(Operation::Blit, depth);
  }
}

TEST(StretchBlt, MatchesTheReferenceOnASeededSweep) {
  for (const ChannelDepth depth : {ChannelDepth::Bits8, ChannelDepth::Bits16}) {
    SweepAgainstReference(Operation::Stretch, depth);
  }
}

// ---------------------------------------------------------------------------
// Transfers within one bitmap.

TEST(BitBlt, WithinOneBitmapReadsTheUnchangedSourceInEveryDirection) {
  RasterContext context;
  // Two clip boxes in one band: a walk box by box instead of row by row, or
  // a walk from the wrong side, would read pixels that the other box has
  // already overwritten.
  const Region split_band = ExtCreateRegion(context, std::vector<Rect>{{0, 0, 3, 6}, {4, 0, 7, 6}});
  // Unclipped rows moved up or down are split into bands of two rows on
  // three threads: a band reads rows that the others overwrite.
  RowThreads threads(3, 1);
  context.SetThreads(&threads);
  for (const bool clipped : {false, true}) {
    for (int32_t dy = -2; dy <= 2; dy += 1) {
      for (int32_t dx = -2; dx <= 2; dx += 1) {
        SCOPED_TRACE(::testing::Message() << "shift " << dx << ", " << dy << (clipped ? " clipped" : ""));
        Bitmap bitmap = PatternBitmap(7, 6, PixelFormat::Bits32, 5);
        const std::optional<Region> clip = clipped ? std::optional<Region>(split_band) : std::nullopt;
        const Transfer t{dx, dy, 7, 6, 0, 0, 7, 6};
        const Bitmap expected = ExpectedBlit(bitmap, Bitmap(bitmap), clip, t);
        Surface surface(bitmap);
        SelectClipRgn(surface, clip ? &*clip : nullptr);
        BitBlt(context, surface, t.x, t.y, t.w, t.h, bitmap, t.sx, t.sy);
        EXPECT_TRUE(BitmapsEqual(expected, bitmap));
      }
    }
  }
}

TEST(BitBlt, PushRightMovesTheWholeDisplayByTheRevealedWidthEachFrame) {
  RasterContext context;
  // Two frames of a push to the right: the old picture and the strip drawn
  // on the first frame move along behind the newly drawn strip.
  constexpr int32_t kWidth = 100;
  constexpr int32_t kHeight = 3;
  Bitmap display = PatternBitmap(kWidth, kHeight, PixelFormat::Bits24, 1);
  const Bitmap picture = PatternBitmap(kWidth, kHeight, PixelFormat::Bits24, 2);
  for (const int32_t part_width : {10, 20}) {
    BitBlt(context, display, part_width, 0, kWidth - part_width, kHeight, display, 0, 0);
    BitBlt(context, display, 0, 0, part_width, kHeight, picture, kWidth - part_width, 0);
  }
  EXPECT_TRUE(BitmapsEqual(BitmapFrom(kWidth, kHeight, PixelFormat::Bits24,
                                      [](int32_t x, int32_t y) {
                                        if (x < 20) return PatternPixel(x + 80, y, PixelFormat::Bits24, 2);
                                        if (x < 30) return PatternPixel(x + 70, y, PixelFormat::Bits24, 2);
                                        return PatternPixel(x - 30, y, PixelFormat::Bits24, 1);
                                      }),
                           display));
}

TEST(StretchBlt, WithinOneBitmapStretchesTheUnchangedSource) {
  RasterContext context;
  struct Case {
    const char* name;
    Transfer t;
  };
  // A zoom into the centre, a squeeze, a mirror in place and a magnified
  // corner spreading over itself, on odd and even sizes.
  const Case cases[] = {
      {"zoom into the centre", {-4, -2, 15, 10, 2, 1, 3, 4}},
      {"squeeze right", {2, 0, 5, 6, 0, 0, 7, 6}},
      {"mirror in place", {6, 5, -7, -6, 0, 0, 7, 6}},
      {"corner spreading", {0, 0, 7, 6, 1, 1, 2, 2}},
      {"shift by a stretch of equal size", {1, 1, 6, 5, 0, 0, 6, 5}},
      {"squeeze down", {0, 2, 7, 4, 0, 0, 7, 6}},
      {"squeeze up", {0, 0, 7, 3, 0, 0, 7, 6}},
      {"rows magnified downwards, shifted right", {1, 1, 6, 5, 0, 0, 6, 3}},
      {"rows read on both sides", {0, 1, 7, 4, 0, 0, 7, 6}},
      {"squeezed into the middle column, which it reads", {3, 0, 1, 6, 0, 0, 7, 6}},
  };
  // Rows redrawn in place are split into bands of one or two rows on three
  // threads: a band reads rows that the others overwrite.
  for (const int thread_count : {1, 3}) {
    RowThreads threads(thread_count, 1);
    context.SetThreads(&threads);
    for (const Case& c : cases) {
      for (const auto& [width, height] : {std::pair{7, 6}, std::pair{8, 5}}) {
        for (const PixelFormat format :
             {PixelFormat::Bits24, PixelFormat::Bits32, PixelFormat::Bits48, PixelFormat::Bits64}) {
          SCOPED_TRACE(::testing::Message() << c.name << " on " << width << " x " << height << " at "
                                            << static_cast<int>(format) << " bits, " << thread_count << " threads");
          Bitmap bitmap = PatternBitmap(width, height, format, 6);
          const Bitmap expected = ExpectedStretch(bitmap, Bitmap(bitmap), std::nullopt, c.t);
          StretchBlt(context, bitmap, c.t.x, c.t.y, c.t.w, c.t.h, bitmap, c.t.sx, c.t.sy, c.t.sw, c.t.sh);
          EXPECT_TRUE(BitmapsEqual(expected, bitmap));
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Pixel formats.

TEST(BitBlt, ConvertsBetweenPixelFormats) {
  RasterContext context;
  // A 24-bit source's fourth byte reads as 0; a 24-bit destination drops it.
  const Bitmap narrow = PatternBitmap(3, 2, PixelFormat::Bits24, 1);
  Bitmap wide = PatternBitmap(3, 2, PixelFormat::Bits32, 2);
  DrawBitmap(context, wide, 0, 0, narrow);
  EXPECT_TRUE(BitmapsEqual(BitmapFrom(3, 2, PixelFormat::Bits32,
                                      [](int32_t x, int32_t y) { return PatternPixel(x, y, PixelFormat::Bits24, 1); }),
                           wide));

  const Bitmap patterned = PatternBitmap(3, 2, PixelFormat::Bits32, 3);
  Bitmap narrowed(3, 2, PixelFormat::Bits24);
  StretchBlt(context, narrowed, 2, 0, -3, 2, patterned, 0, 0, 3, 2);
  EXPECT_TRUE(BitmapsEqual(
      BitmapFrom(3, 2, PixelFormat::Bits24,
                 [](int32_t x, int32_t y) { return PatternPixel(2 - x, y, PixelFormat::Bits32, 3) & 0x00FFFFFFu; }),
      narrowed));
}

// Between depths a plain copy widens each channel x 257 or rounds it to the
// nearest 8-bit value; a stretch keeps to one depth.
TEST(BitBlt, ConvertsBetweenDepths) {
  RasterContext context;
  const Bitmap eight = PatternBitmap(5, 3, PixelFormat::Bits32, 7);
  Bitmap wide(5, 3, PixelFormat::Bits48);
  DrawBitmap(context, wide, 0, 0, eight);
  EXPECT_TRUE(BitmapsEqual(BitmapFrom16(5, 3, PixelFormat::Bits48,
                                        [&](int32_t x, int32_t y) {
                                          const uint32_t pixel = eight.PixelAt(x, y);
                                          uint64_t widened = 0;
                                          for (int channel = 0; channel < 3; ++channel) {
                                            widened |= uint64_t{(pixel >> (8 * channel) & 0xFF) * 257u}
                                                       << (16 * channel);
                                          }
                                          return widened;
                                        }),
                           wide));
  // Every 16-bit value to its nearest 8-bit one, none halfway.
  Bitmap all_values(256, 256, PixelFormat::Bits48);
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 256; ++x)
      all_values.SetPixel16At(x, y, static_cast<uint64_t>(y * 256 + x) * 0x000100010001ull);
  }
  Bitmap narrowed(256, 256, PixelFormat::Bits32);
  DrawBitmap(context, narrowed, 0, 0, all_values);
  for (int32_t value = 0; value < 65536; ++value) {
    const auto nearest = static_cast<uint32_t>(std::lround(value / 257.0));
    ASSERT_EQ(narrowed.PixelAt(value % 256, value / 256), nearest * 0x010101u) << value;
  }
  // A change of format across depths and back keeps the pixels exactly.
  Bitmap round_trip = eight;
  round_trip.SetFormat(PixelFormat::Bits64);
  round_trip.SetFormat(PixelFormat::Bits32);
  EXPECT_TRUE(BitmapsEqual(eight, round_trip));
}

// ---------------------------------------------------------------------------
// Fills and clips.

TEST(FillRect, FillsTheClippedRectangleWithTheColourBytesAndAZeroFourthByte) {
  RasterContext context;
  // 0x00BBGGRR: red 0x11, green 0x22, blue 0x33.
  constexpr Color kColor = 0x00332211u;
  const Region clip = ExtCreateRegion(context, std::vector<Rect>{{0, 0, 2, 5}, {3, 2, 9, 3}});
  for (const PixelFormat format :
       {PixelFormat::Bits24, PixelFormat::Bits32, PixelFormat::Bits48, PixelFormat::Bits64}) {
    for (const bool clipped : {false, true}) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(format) << (clipped ? " clipped" : ""));
      Bitmap bitmap = PatternBitmap(5, 4, format, 4);
      Surface surface(bitmap);
      if (clipped) SelectClipRgn(surface, &clip);
      FillRect(context, surface, {1, -3, 9, 3}, kColor);
      FillRect(context, surface, {4, 4, 0, 0}, kColor);  // inverted: nothing
      // At 16 bits each byte of the colour x 257.
      const Bitmap pattern = PatternBitmap(5, 4, format, 4);
      EXPECT_TRUE(BitmapsEqual(BitmapFrom16(5, 4, format,
                                            [&](int32_t x, int32_t y) {
                                              const bool filled = x >= 1 && y < 3 && (!clipped || clip.Contains(x, y));
                                              return filled ? 0x1111'2222'3333ull : pattern.Pixel16At(x, y);
                                            }),
                               bitmap));
    }
  }
}

TEST(FillRect, TakesSystemColoursThroughTheTable) {
  RasterContext context;
  // Settings hold system colours as negative values whose low byte is the
  // index; the test bench refreshes the table from the desktop.
  const Color saved = GetSysColor(15);
  SetSysColor(15, 0x00102030u);
  struct Case {
    int32_t setting;
    Color resolved;
  };
  const Case cases[] = {
      {0x00123456, 0x00123456u},
      {0, 0},
      {static_cast<int32_t>(0x8000000Fu), 0x00102030u},
      {static_cast<int32_t>(0xFF00000Fu), 0x00102030u},
      {-1, 0},  // index 255 lies outside the table
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveColor(c.setting), c.resolved) << c.setting;

  Bitmap bitmap(2, 1);
  FillRect(context, bitmap, {0, 0, 2, 1}, ResolveColor(static_cast<int32_t>(0x8000000Fu)));
  EXPECT_EQ(bitmap.PixelAt(1, 0), 0x00302010u);

  SetSysColor(kSystemColorCount, 0x00FFFFFFu);  // ignored
  EXPECT_EQ(GetSysColor(kSystemColorCount), 0u);
  EXPECT_EQ(GetSysColor(-1), 0u);
  SetSysColor(15, saved);
  EXPECT_EQ(GetSysColor(15), saved);
}

TEST(SelectClipRgn, TakesACopyAndNoRegionRemovesTheClip) {
  RasterContext context;
  Region region(Rect{1, 1, 3, 3});
  Bitmap bitmap(4, 4);
  Surface surface(bitmap);
  SelectClipRgn(surface, &region);
  region.Translate(1, 0);
  ASSERT_TRUE(surface.Clip().has_value());
  EXPECT_EQ(*surface.Clip(), Region(Rect{1, 1, 3, 3}));

  const Bitmap picture = PatternBitmap(4, 4, PixelFormat::Bits24, 8);
  DrawBitmap(context, surface, 0, 0, picture);
  EXPECT_TRUE(BitmapsEqual(BitmapFrom(4, 4, PixelFormat::Bits24,
                                      [&](int32_t x, int32_t y) {
                                        const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
                                        return inside ? PatternPixel(x, y, PixelFormat::Bits24, 8) : 0u;
                                      }),
                           bitmap));
  SelectClipRgn(surface, nullptr);
  EXPECT_FALSE(surface.Clip().has_value());
  DrawBitmap(context, surface, 0, 0, picture);
  EXPECT_TRUE(BitmapsEqual(picture, bitmap));
}

TEST(ExcludeClipRect, CutsTheRectangleOutOfTheClipOrOfTheWholeSurface) {
  RasterContext context;
  struct Case {
    const char* name;
    std::optional<Rect> selected;
    Rect excluded;
    Region expected;
  };
  const Case cases[] = {
      {"no clip selected",
       std::nullopt,
       {1, 1, 3, 2},
       ExtCreateRegion(context, std::vector<Rect>{{0, 0, 4, 1}, {0, 1, 1, 2}, {3, 1, 4, 2}, {0, 2, 4, 3}})},
      {"within a selected clip",
       Rect{0, 0, 2, 3},
       {1, 1, 3, 2},
       ExtCreateRegion(context, std::vector<Rect>{{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 2, 2, 3}})},
      {"empty rectangle", std::nullopt, {2, 2, 2, 2}, Region(Rect{0, 0, 4, 3})},
      {"inverted rectangle", Rect{0, 0, 2, 3}, {3, 2, 1, 1}, Region(Rect{0, 0, 2, 3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap bitmap(4, 3);
    Surface surface(bitmap);
    if (c.selected) {
      const Region selected(*c.selected);
      SelectClipRgn(surface, &selected);
    }
    ExcludeClipRect(surface, c.excluded);
    ASSERT_TRUE(surface.Clip().has_value());
    EXPECT_EQ(*surface.Clip(), c.expected);
  }
}

// The clip lives with the surface, so a frame that throws half-way leaves
// nothing behind: the bitmap is drawn whole again at once.
TEST(Surface, TheClipEndsWithTheSurfaceAlsoWhenATransferThrows) {
  RasterContext context;
  Bitmap bitmap(3, 3);
  const Bitmap picture = PatternBitmap(3, 3, PixelFormat::Bits24, 8);
  EXPECT_THROW(
      {
        Surface clipped(bitmap, Region(Rect{0, 0, 1, 1}));
        DrawBitmap(context, clipped, 0, 0, picture);
        throw std::runtime_error("interrupted frame");
      },
      std::runtime_error);
  EXPECT_EQ(bitmap.PixelAt(0, 0), picture.PixelAt(0, 0));
  EXPECT_EQ(bitmap.PixelAt(1, 1), 0u);
  DrawBitmap(context, bitmap, 0, 0, picture);
  EXPECT_TRUE(BitmapsEqual(picture, bitmap));
}

}  // namespace
}  // namespace orvanta
