// SPDX-License-Identifier: MIT
#include "tools/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/vector_intrinsics.h"
#include "tools/vector_clones.h"

namespace orvanta::cli {
namespace {

constexpr int kWeightBits = 14;
constexpr int kMiddleBits = 6;  // fraction bits kept between the passes
constexpr int32_t kUnit = 1 << kWeightBits;

double Lanczos3(double x) {
  x = std::abs(x);
  if (x >= 3) return 0;
  if (x < 1e-12) return 1;
  const double angle = std::numbers::pi * x;
  return 3 * std::sin(angle) * std::sin(angle / 3) / (angle * angle);
}

double CatmullRom(double x) {
  x = std::abs(x);
  if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
  if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
  return 0;
}

// The filter along one axis: for each result pixel, the first source pixel
// it reads and the weights of the pixels from there on, which sum to kUnit.
struct Taps {
  std::vector<int32_t> first;
  std::vector<int32_t> count;
  // stride entries per result pixel, zero past its count; the stride is
  // even, so that the horizontal pass can take the weights in pairs.
  std::vector<int16_t> weights;
  int32_t stride = 0;
};

Taps BuildTaps(int32_t source_size, double origin, double step, int32_t result_size) {
  const bool shrinking = step > 1;
  const double scale = shrinking ? step : 1.0;
  const double support = (shrinking ? 3.0 : 2.0) * scale;
  // Source pixels within the support of any one result pixel.
  const int32_t span = static_cast<int32_t>(std::ceil(2 * support)) + 1;
  Taps taps;
  taps.stride = span + span % 2;
  taps.first.resize(result_size);
  taps.count.resize(result_size);
  taps.weights.assign(static_cast<std::size_t>(result_size) * taps.stride, 0);
  std::vector<double> folded(span);
  std::vector<int32_t> fixed(span);
  for (int32_t i = 0; i < result_size; ++i) {
    // Pixel j's centre is at j in source coordinates.
    const double centre = origin + (i + 0.5) * step - 0.5;
    const auto low = static_cast<int32_t>(std::floor(centre - support)) + 1;
    const int32_t first = std::clamp(low, 0, source_size - 1);
    // Taps beyond an edge fold onto the edge pixel: the edge repeats.
    std::fill(folded.begin(), folded.end(), 0.0);
    double total = 0;
    for (int32_t j = low; j < low + span; ++j) {
      const double weight = shrinking ? Lanczos3((j - centre) / scale) : CatmullRom(j - centre);
      folded[std::clamp(j, 0, source_size - 1) - first] += weight;
      total += weight;
    }
    int32_t sum = 0, largest = 0;
    for (int32_t k = 0; k < span; ++k) {
      fixed[k] = static_cast<int32_t>(std::lround(folded[k] / total * kUnit));
      sum += fixed[k];
      if (std::abs(fixed[k]) > std::abs(fixed[largest])) largest = k;
    }
    // Rounding must not brighten or darken flat areas.
    fixed[largest] += kUnit - sum;
    int32_t begin = 0, end = span;
    while (begin < end - 1 && fixed[begin] == 0) ++begin;
    while (end > begin + 1 && fixed[end - 1] == 0) --end;
    taps.first[i] = first + begin;
    taps.count[i] = end - begin;
    int16_t* weights = &taps.weights[static_cast<std::size_t>(i) * taps.stride];
    for (int32_t k = begin; k < end; ++k) weights[k - begin] = static_cast<int16_t>(fixed[k]);
  }
  return taps;
}

// One result row's vertical pass over the bytes [0, bytes) of the source
// rows the taps name, starting `offset` bytes into each row.
void FilterColumns(const Bitmap& source, const int32_t first, const int32_t count, const int16_t* weights,
                   std::size_t offset, std::size_t bytes, int32_t* sums, int16_t* middle) {
  std::fill(sums, sums + bytes, 0);
  for (int32_t t = 0; t < count; ++t) {
    const int32_t weight = weights[t];
    const uint8_t* in = source.Row(first + t) + offset;
    for (std::size_t i = 0; i < bytes; ++i) sums[i] += weight * in[i];
  }
  constexpr int shift = kWeightBits - kMiddleBits;
  for (std::size_t i = 0; i < bytes; ++i) middle[i] = static_cast<int16_t>((sums[i] + (1 << (shift - 1))) >> shift);
}

uint8_t ToByte(int32_t sum) {
  constexpr int shift = kWeightBits + kMiddleBits;
  return static_cast<uint8_t>(std::clamp((sum + (1 << (shift - 1))) >> shift, 0, 255));
}

// One result row's horizontal pass; `middle` starts at source column
// `column_offset` and has a pixel and more to spare past its last.
void FilterRow(const Taps& taps, const int16_t* middle, int32_t column_offset, int bytes_per_pixel, int32_t width,
               uint8_t* out) {
  for (int32_t x = 0; x < width; ++x, out += 3) {
    const int16_t* weights = &taps.weights[static_cast<std::size_t>(x) * taps.stride];
    const int16_t* in = middle + static_cast<std::ptrdiff_t>(taps.first[x] - column_offset) * bytes_per_pixel;
    int32_t sums[3] = {0, 0, 0};
    for (int32_t t = 0; t < taps.count[x]; ++t, in += bytes_per_pixel) {
      for (int channel = 0; channel < 3; ++channel) sums[channel] += weights[t] * in[channel];
    }
    for (int channel = 0; channel < 3; ++channel) out[channel] = ToByte(sums[channel]);
  }
}

#if defined(ORVANTA_SSE_PATHS)
// The same with SSE2, two taps at a time: the pixels of taps t and t + 1,
// interleaved channel by channel, meet the pair of weights in one
// multiply-add, whose 32-bit sums are the channels (the fourth, the next
// pixel's blue or the unused byte, is dropped). An odd last tap pairs with
// the zero past the pixel's weights.
void FilterRowSse2(const Taps& taps, const int16_t* middle, int32_t column_offset, int bytes_per_pixel, int32_t width,
                   uint8_t* out) {
  const auto load = [](const int16_t* pixel) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel)); };
  for (int32_t x = 0; x < width; ++x, out += 3) {
    const int16_t* weights = &taps.weights[static_cast<std::size_t>(x) * taps.stride];
    const int16_t* in = middle + static_cast<std::ptrdiff_t>(taps.first[x] - column_offset) * bytes_per_pixel;
    __m128i sum = _mm_setzero_si128();
    for (int32_t t = 0; t < taps.count[x]; t += 2, in += 2 * bytes_per_pixel) {
      int32_t pair;
      std::memcpy(&pair, weights + t, sizeof pair);
      const __m128i pixels = _mm_unpacklo_epi16(load(in), load(in + bytes_per_pixel));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(pixels, _mm_set1_epi32(pair)));
    }
    alignas(16) int32_t channels[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(channels), sum);
    out[0] = ToByte(channels[0]);
    out[1] = ToByte(channels[1]);
    out[2] = ToByte(channels[2]);
  }
}
#endif

// The row filter of the tier, both inlined into the loop over the rows.
void FilterRowOnTier([[maybe_unused]] bool sse2, const Taps& taps, const int16_t* middle, int32_t column_offset,
                     int bytes_per_pixel, int32_t width, uint8_t* out) {
#if defined(ORVANTA_SSE_PATHS)
  if (sse2) return FilterRowSse2(taps, middle, column_offset, bytes_per_pixel, width, out);
#endif
  FilterRow(taps, middle, column_offset, bytes_per_pixel, width, out);
}

}  // namespace

Bitmap Resample(const Bitmap& source, double left, double top, double step, int32_t width, int32_t height) {
  Bitmap result(width, height, PixelFormat::Bits24);
  if (source.Width() <= 0 || source.Height() <= 0 || width <= 0 || height <= 0 || !(step > 0)) return result;
  const Taps across = BuildTaps(source.Width(), left, step, width);
  const Taps down = BuildTaps(source.Height(), top, step, height);

  // Only the columns the horizontal pass reads go through the vertical one.
  int32_t column_low = source.Width(), column_high = 0;
  for (int32_t x = 0; x < width; ++x) {
    column_low = std::min(column_low, across.first[x]);
    column_high = std::max(column_high, across.first[x] + across.count[x]);
  }
  const int bytes_per_pixel = source.BytesPerPixel();
  const std::size_t offset = static_cast<std::size_t>(column_low) * bytes_per_pixel;
  const std::size_t bytes = static_cast<std::size_t>(column_high - column_low) * bytes_per_pixel;
  std::vector<int32_t> sums(bytes);
  std::vector<int16_t> middle(bytes + 2 * static_cast<std::size_t>(bytes_per_pixel));
  const bool sse2 = HasSse2();
  for (int32_t y = 0; y < height; ++y) {
    CallOnBestTier<&FilterColumns>(source, down.first[y], down.count[y],
                                   &down.weights[static_cast<std::size_t>(y) * down.stride], offset, bytes, sums.data(),
                                   middle.data());
    FilterRowOnTier(sse2, across, middle.data(), column_low, bytes_per_pixel, width, result.Row(y));
  }
  return result;
}

}  // namespace orvanta::cli
