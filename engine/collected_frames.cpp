// SPDX-License-Identifier: MIT
#include "engine/collected_frames.h"

#include <bit>
#include <cstring>
#include <optional>

#include "engine/region_toolkit.h"
#include "engine/reveal_history.h"
#include "platform/vector_intrinsics.h"

namespace orvanta {
namespace {

// Frames from run.collected to last, each region's new pixels marked with
// the frame, the generator carried on from where the run left it.
void Collect(const OnDemandFrame& frame, RevealHistory::Run& run, int32_t last) {
  const int32_t W = frame.W(), H = frame.H();
  const uint32_t saved = frame.context.RandomSeed();
  // The effect draws its random numbers from the run's generator, so frame `run.collected`
  // continues the sequence where the previous frame ended. The context's own seed is put back at
  // the end.
  frame.context.SetRandomSeed(run.generator);
  for (int32_t index = run.collected; index <= last; ++index) {
    std::optional<Region> region;
    {
      const RegionCollector collector(frame.context);
      const FrameArguments arguments = frame.Frame(index);
      frame.procedure(frame.context, frame.display, frame.picture, W, H, arguments.PartW, arguments.PartH,
                      arguments.Progress);
      region = collector.Collected();
    }
    Region fresh;
    // Taking away what earlier frames revealed means each pixel is marked once, with the earliest
    // frame that shows it. This must come before `run.revealed` absorbs the region below.
    CombineRgn(fresh, *region, run.revealed, RegionOp::Diff);
    for (const Rect& rect : fresh.Rectangles()) {
      for (int32_t y = rect.top; y < rect.bottom; ++y) {
        // Rows are stored bottom-up: with H = 4, y = 3 starts at offset 0 and y = 0 at 3 * W.
        // CollectFramesOnDemand reads them by the same formula.
        uint16_t* row = run.first_new.data() + static_cast<std::size_t>(H - 1 - y) * static_cast<std::size_t>(W);
        std::fill(row + rect.left, row + rect.right, static_cast<uint16_t>(index));
      }
    }
    CombineRgn(run.revealed, run.revealed, *region, RegionOp::Or);
    // `collected` is the next frame to run, so a later call resumes here.
    run.collected = index + 1;
  }
  run.generator = frame.context.RandomSeed();
  frame.context.SetRandomSeed(saved);
}

// Bit x of the words: row[x] is at most `last`.
void MarkRevealed(const uint16_t* row, int32_t W, uint16_t last, uint64_t* words) {
  int32_t x = 0;
#if defined(ORVANTA_SSE_PATHS)
  // Values stay below 2^15, so a signed comparison serves.
  const __m128i limit = _mm_set1_epi16(static_cast<int16_t>(last + 1));
  const int32_t vector_end = HasSse2() ? W : 0;
  // Whole groups of 16 pixels only; the scalar loop below takes the rest. With W = 100 this covers
  // 96 pixels and leaves 4.
  for (; x + 16 <= vector_end; x += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 8));
    // Each comparison gives -1 or 0 per pixel, which the saturating pack keeps as a byte, `low`
    // first, so mask bit i belongs to pixel x + i.
    const __m128i below = _mm_packs_epi16(_mm_cmplt_epi16(low, limit), _mm_cmplt_epi16(high, limit));
    const auto bits = static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(below)));
    // x is a multiple of 16, so the 16 bits never straddle two words: x = 80 goes to word 1,
    // shifted by 16.
    words[x / 64] |= bits << (x % 64);
  }
#endif
  for (; x < W; ++x) {
    if (row[x] <= last) words[x / 64] |= uint64_t{1} << (x % 64);
  }
}

}  // namespace

void CollectFramesOnDemand(const OnDemandFrame& frame) {
  const int32_t W = frame.W(), H = frame.H();
  if (W <= 0 || H <= 0) return;
  RevealHistory::Run& run = frame.context.Reveals().RunFor(
      {reinterpret_cast<const void*>(frame.procedure), W, H, frame.plan, frame.start.seed, frame.start.pattern_seed});
  // With frames 0 to 9 collected, frame 12 runs 10, 11 and 12, while frame 4 runs nothing and is
  // answered from the stored frame numbers.
  if (run.collected <= frame.index) Collect(frame, run, frame.index);
  // Row by row, the runs of pixels new by frame k, copied from the Picture;
  // bottom-up, which walks pixel memory upwards, as the hardware prefetchers
  // follow best.
  const auto last = static_cast<uint16_t>(frame.index);
  const auto bytes = static_cast<std::size_t>(frame.display.BytesPerPixel());
  std::vector<uint64_t> words((static_cast<std::size_t>(W) + 63) / 64);
  for (int32_t y = H - 1; y >= 0; --y) {
    // MarkRevealed only sets bits, so the previous row's must be cleared first.
    std::fill(words.begin(), words.end(), 0);
    MarkRevealed(run.first_new.data() + static_cast<std::size_t>(H - 1 - y) * static_cast<std::size_t>(W), W, last,
                 words.data());
    uint8_t* to = frame.display.Row(y);
    const uint8_t* from = frame.picture.Row(y);
    int32_t x = 0;
    while (x < W) {
      const auto word = static_cast<std::size_t>(x) / 64;
      const uint64_t rest = words[word] >> (x % 64);
      if (rest == 0) {
        // Nothing is left in this word, so go on to the next one's first pixel; that may lie past
        // W, which ends the row.
        x = static_cast<int32_t>(64 * (word + 1));
        continue;
      }
      x += std::countr_zero(rest);
      int32_t end = x;
      // A run may cross words, but countr_one stops at the end of one because the shift brings in
      // zeros. For bits 60 to 70, end goes from 60 to 64, then to 71, where the clear bit stops
      // it.
      while (end < W && ((words[static_cast<std::size_t>(end) / 64] >> (end % 64)) & 1) != 0) {
        const uint64_t ones = words[static_cast<std::size_t>(end) / 64] >> (end % 64);
        end += std::countr_one(ones);
      }
      end = std::min(end, W);
      std::memcpy(to + static_cast<std::size_t>(x) * bytes, from + static_cast<std::size_t>(x) * bytes,
                  static_cast<std::size_t>(end - x) * bytes);
      x = end;
    }
  }
}

}  // namespace orvanta
