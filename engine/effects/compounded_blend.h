// SPDX-License-Identifier: MIT
#pragma once

// Frames of blend steps, one after the other, as one function of two bytes.
//
// A frame of Fade or Channel Mix moves each colour byte d of the Display
// toward the Picture's byte s by the blend step with the frame's weight k for
// that byte: d + ((s - d) * k >> 8), wrapping modulo 256. Frame n of a run
// is then F(s, d0) for the starting byte d0, where F is the steps of frames
// 0 to n one after the other, the same for every pixel: so a frame on demand
// is one pass through F, built without touching a pixel.
//
// F is cheap to build. With 0 <= k <= 256 a step never passes s, and the gap
// g = s - d only shrinks: to g - floor(g * k / 256), which depends on g
// alone. So while every weight is within 0 to 256, F(s, d) = s - G(s - d)
// for one map G of the 511 gaps, and G, which never decreases, shrinks to a
// few values within a few frames: composing it costs a few thousand steps
// however long the run. A weight of 256 closes every gap, after which the
// byte is the Picture's whatever follows.
//
// A weight above 256 (past 100 percent, on the last frames) overshoots and
// wraps, and the gap alone no longer tells the next one. Such frames come
// last and are few; from the first of them on F(s, d) = T(s, s - G(s - d))
// for their steps T, which for each value G takes is a table of s: with few
// values (a long run has closed all gaps to 0 or 1) the pass looks up the
// value's class and then its table. Otherwise the gap pass is followed by
// those frames' plain blends.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/raster_context.h"

namespace orvanta {

inline constexpr int kBlendBytes = 4;

// The weight each byte of a pixel (blue, green, red, fourth) moves by in one
// frame: 0 keeps the byte, 256 takes the Picture's.
using ByteWeights = std::array<int32_t, kBlendBytes>;

// What the frames so far did to one byte position.
class ByteHistory {
 public:
  // A class kernel looks up at most this many tables of s.
  static constexpr std::size_t kMostClasses = 4;

  enum class Kind : uint8_t {
    Kept,     // every weight was 0: the starting byte
    Taken,    // a weight closed every gap: the Picture's byte
    Gap,      // s - G(s - d): PositiveGaps and NegativeGaps
    Classed,  // ClassTables()[class of s - d][s]
  };

  // One more frame moving this byte by a weight from 0 to 256.
  void Then(int32_t weight);
  // Fills the tables below after the last frame; `tail` are the weights of
  // the frames from the first one above 256 on, which a Classed byte takes
  // into its tables. Returns false, leaving the byte a Gap, when G takes
  // more values than a class kernel looks up.
  bool Finish(const std::vector<int32_t>& tail);

  Kind kind() const { return kind_; }
  // For Gap: G(g) for g = s - d >= 0, and -G(g) for g = s - d <= 0 (by -g),
  // both 0 to 255, so that the byte is s - positive[s - d] + negative[d - s].
  // For Classed: the class of the gap, the same way round.
  const std::array<uint8_t, 256>& PositiveGaps() const { return positive_; }
  const std::array<uint8_t, 256>& NegativeGaps() const { return negative_; }
  const std::vector<std::array<uint8_t, 256>>& ClassTables() const { return classes_; }
  // F(s, d), whatever the kind.
  uint8_t Of(uint8_t s, uint8_t d) const;

  friend bool operator==(const ByteHistory&, const ByteHistory&) = default;

 private:
  // G as runs of equal values over the gaps from -255 up: G never decreases,
  // so equal values lie side by side and a step acts on each run once.
  struct Run {
    int32_t first_gap;
    int32_t gap;  // G over the run
    friend bool operator==(const Run&, const Run&) = default;
  };
  // Calls visit(gap, run index) for every gap from -255 up.
  template <typename Visit>
  void ForEachGap(const Visit& visit) const;

  Kind kind_ = Kind::Kept;
  std::vector<Run> runs_;
  std::array<uint8_t, 256> positive_{};
  std::array<uint8_t, 256> negative_{};
  std::vector<std::array<uint8_t, 256>> classes_;
};

// What frames of blend steps did to the four bytes of a pixel.
class CompoundedBlend {
 public:
  void Then(const ByteWeights& weights);
  // After the last frame, before the passes.
  void Finish();

  const ByteHistory& Byte(std::size_t byte) const { return bytes_[shares_[byte]]; }
  // The frames from the first weight above 256 on that the byte tables do
  // not take in, blended one by one after the pass.
  const std::vector<ByteWeights>& PlainTail() const { return plain_tail_; }

 private:
  std::array<ByteHistory, kBlendBytes> bytes_;
  // Bytes with the same weights so far share the first one's history.
  std::array<std::size_t, kBlendBytes> shares_{};
  std::vector<ByteWeights> tail_;
  std::vector<ByteWeights> plain_tail_;
};

// Every pixel of the Display (32 bits, the Picture's size) becomes F(s, d)
// byte by byte, for a finished blend. Split by rows among the row threads.
void ApplyCompoundedBlend(const RasterContext& context, const CompoundedBlend& blend, Bitmap& Display,
                          const Bitmap& Picture);

// The same, one byte at a time through ByteHistory::Of: the reference the
// fast passes are held to.
void ApplyCompoundedBlendByBytes(const RasterContext& context, const CompoundedBlend& blend, Bitmap& Display,
                                 const Bitmap& Picture);

}  // namespace orvanta
