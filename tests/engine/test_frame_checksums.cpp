// SPDX-License-Identifier: MIT
// Every frame of every effect, at an even and an odd size, hashed and
// compared with the hashes recorded in frame_checksums.txt. The fast paths
// of the raster layer and the effects must leave every pixel as it was; a
// mismatch names the effect, the size and the first differing frame.
//
// To record the file afresh (only when a result is meant to change), run the
// test with ORVANTA_WRITE_CHECKSUMS set to the path to write. The suite runs
// it once more on each vector tier, with ORVANTA_SIMD set.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "platform/row_split.h"
#include "platform/vector_tiers.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

constexpr int32_t kStep = 7;
constexpr uint32_t kPictureHandle = 0x5EED0B17u;
constexpr uint32_t kStartSeed = 0x2468ACE1u;
constexpr std::pair<int32_t, int32_t> kSizes[] = {{64, 40}, {61, 37}};
constexpr std::span<const std::pair<int32_t, int32_t>> kOddSize(kSizes + 1, 1);

// FNV-1a over the pixel memory, rows padding included: the padding must stay
// as the bitmap made it too.
uint32_t FrameHash(const Bitmap& bitmap) {
  uint32_t hash = 2166136261u;
  for (uint8_t byte : bitmap.Bits()) hash = (hash ^ byte) * 16777619u;
  return hash;
}

// How a caller may lay out the memory the effects draw in.
struct MemoryLayout {
  MemoryRows rows;
  ChannelOrder channels;
};
constexpr MemoryLayout kOwnStorage{MemoryRows::BottomUp, ChannelOrder::BlueFirst};

// Red and blue of every pixel of a row traded.
void SwapRedAndBlue(uint8_t* row, int32_t width, int bytes_per_pixel) {
  for (int32_t x = 0; x < width; ++x, row += bytes_per_pixel) std::swap(row[0], row[2]);
}

// The pixels of a bitmap as a caller's memory laid out so holds them, and a
// bitmap over that memory.
class CallerMemory {
 public:
  CallerMemory(const Bitmap& pixels, MemoryLayout layout) : memory_(pixels.Bits().size()) {
    const int32_t height = pixels.Height();
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* row =
          memory_.data() +
          static_cast<std::size_t>(layout.rows == MemoryRows::TopDown ? y : height - 1 - y) * pixels.Stride();
      std::copy_n(pixels.Row(y), pixels.Stride(), row);
      if (layout.channels == ChannelOrder::RedFirst) SwapRedAndBlue(row, pixels.Width(), pixels.BytesPerPixel());
    }
    bitmap_ =
        Bitmap::Borrow(memory_, pixels.Width(), height, pixels.Format(), pixels.Stride(), layout.rows, layout.channels);
  }
  CallerMemory(const CallerMemory&) = delete;
  CallerMemory& operator=(const CallerMemory&) = delete;

  Bitmap& Get() { return *bitmap_; }

 private:
  std::vector<uint8_t> memory_;
  std::optional<Bitmap> bitmap_;
};

// The hash of a frame as the effects' own storage would hold it: rows
// bottom-up, blue first.
uint32_t OwnStorageHash(const Bitmap& frame) {
  if (frame.BottomUp() && frame.Channels() == ChannelOrder::BlueFirst) return FrameHash(frame);
  Bitmap copy = frame;  // a copy lays its rows bottom-up
  if (copy.Channels() == ChannelOrder::RedFirst) {
    for (int32_t y = 0; y < copy.Height(); ++y) SwapRedAndBlue(copy.Row(y), copy.Width(), copy.BytesPerPixel());
  }
  return FrameHash(copy);
}

// "WxH number hash hash ..." for one whole run, drawn as the transition's
// frame loop draws it (a frame that throws ends only that frame), in memory
// laid out as `layout` says.
std::string RunLine(FrameContext& context, const EffectInfo& info, int32_t width, int32_t height, MemoryLayout layout) {
  CallerMemory display(testing::ChecksumPatternBitmap(width, height, info.format, 1), layout);
  CallerMemory picture(testing::ChecksumPatternBitmap(width, height, info.format, 2), layout);
  std::ostringstream line;
  line << width << 'x' << height << ' ' << info.number << std::hex;
  DrawFramesInOrder(context, info, FramePlan::Steps(kStep), RunStart{std::nullopt, kStartSeed, kPictureHandle},
                    display.Get(), picture.Get(), [&](int32_t, const Bitmap& frame, const std::optional<std::string>&) {
                      line << ' ' << OwnStorageHash(frame);
                      return true;
                    });
  return line.str();
}

std::vector<std::string> AllLines(FrameContext& context, MemoryLayout layout = kOwnStorage,
                                  std::span<const std::pair<int32_t, int32_t>> sizes = kSizes) {
  std::vector<std::string> lines;
  for (const auto& [width, height] : sizes) {
    for (int number = 1; number <= kEffectCount; ++number) {
      lines.push_back(RunLine(context, *LookupEffect(number), width, height, layout));
    }
  }
  return lines;
}

// "WxH number": the start of a line, naming its run.
std::string LineKey(const std::string& line) { return line.substr(0, line.find(' ', line.find(' ') + 1)); }

// The recorded lines by their key.
std::map<std::string, std::string> RecordedLines() {
  std::map<std::string, std::string> recorded;
  std::ifstream file(ORVANTA_CHECKSUM_FILE);
  std::string line;
  while (std::getline(file, line)) recorded[LineKey(line)] = line;
  return recorded;
}

// The 1-based frame where two lines first differ, counting frame hashes.
int FirstDifferingFrame(const std::string& expected, const std::string& actual) {
  std::istringstream expected_words(expected), actual_words(actual);
  std::string expected_word, actual_word;
  for (int word = -1;; ++word) {
    const bool more_expected = static_cast<bool>(expected_words >> expected_word);
    const bool more_actual = static_cast<bool>(actual_words >> actual_word);
    if (!more_expected && !more_actual) return 0;
    if (more_expected != more_actual || expected_word != actual_word) return word;
  }
}

void ExpectRecorded(const std::vector<std::string>& lines) {
  const std::map<std::string, std::string> recorded = RecordedLines();
  ASSERT_FALSE(recorded.empty()) << "cannot read " << ORVANTA_CHECKSUM_FILE;
  for (const std::string& line : lines) {
    const std::string key = LineKey(line);
    const auto found = recorded.find(key);
    if (found == recorded.end()) {
      ADD_FAILURE() << "no recorded frames for " << key;
      continue;
    }
    EXPECT_EQ(found->second, line) << "size and effect " << key << ": frame "
                                   << FirstDifferingFrame(found->second, line) << " differs";
  }
}

TEST(FrameChecksums, EveryFrameOfEveryEffectIsAsRecorded) {
  FrameContext context;
  const std::vector<std::string> lines = AllLines(context);
  if (const char* path = std::getenv("ORVANTA_WRITE_CHECKSUMS")) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << '\n';
    GTEST_SKIP() << "recorded " << lines.size() << " runs in " << path;
  }
  ExpectRecorded(lines);
}

// The frames above were drawn on the tier ORVANTA_SIMD names, or the
// processor's own where it has less or the variable is not set: a run per
// tier that drew every time on the same one would prove nothing.
TEST(FrameChecksums, DrawnOnTheTierAsked) {
  VectorTier expected = ProcessorVectorTier();
  const char* asked = std::getenv("ORVANTA_SIMD");
  if (asked != nullptr) {
    const std::optional<VectorTier> named = VectorTierNamed(asked);
    ASSERT_TRUE(named) << "ORVANTA_SIMD=" << asked << " names no tier";
    expected = std::min(*named, expected);
  }
  EXPECT_EQ(VectorTierName(ActiveVectorTier()), VectorTierName(expected));
}

// Rows split among threads, however small the loop, give the same frames.
TEST(FrameChecksums, SplittingRowsAmongThreadsChangesNoFrame) {
  FrameContext context;
  RowThreads threads(3, 1);
  context.SetThreads(&threads);
  ExpectRecorded(AllLines(context));
}

// A caller's memory drawn in as it is, rows top-down or red before blue,
// gives the same frames, also with the rows split among threads. The odd
// size alone, whose 24-bit rows are padded, keeps the sanitizer runs short.
TEST(FrameChecksums, MemoryLaidOutOtherwiseChangesNoFrame) {
  constexpr MemoryLayout kTopDownRedFirst{MemoryRows::TopDown, ChannelOrder::RedFirst};
  for (const MemoryLayout layout : {MemoryLayout{MemoryRows::TopDown, ChannelOrder::BlueFirst}, kTopDownRedFirst,
                                    MemoryLayout{MemoryRows::BottomUp, ChannelOrder::RedFirst}}) {
    SCOPED_TRACE(::testing::Message() << (layout.rows == MemoryRows::TopDown ? "top-down" : "bottom-up")
                                      << (layout.channels == ChannelOrder::RedFirst ? ", red first" : ""));
    FrameContext context;
    ExpectRecorded(AllLines(context, layout, kOddSize));
  }
  FrameContext context;
  RowThreads threads(3, 1);
  context.SetThreads(&threads);
  ExpectRecorded(AllLines(context, kTopDownRedFirst, kOddSize));
}

}  // namespace
}  // namespace orvanta
