// SPDX-License-Identifier: MIT
#include "tests/support/lanczos_reference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace orvanta::testing {
namespace {

double Kernel(double x, bool shrinking) {
  x = std::abs(x);
  if (shrinking) {
    if (x >= 3) return 0;
    // The formula below would divide 0 by 0 here and yield NaN.
    if (x == 0) return 1;
    const double angle = std::numbers::pi * x;
    return std::sin(angle) / angle * std::sin(angle / 3) / (angle / 3);
  }
  // Catmull-Rom: the cubic through the samples with slopes from their
  // neighbours.
  if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
  // Both pieces are 0 at x = 1, and this one is 0 again at x = 2, so a result centred exactly on a
  // sample takes that sample alone.
  if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
  return 0;
}

// Weighted sum of `count` samples read by `sample(j)` around the result
// pixel whose centre maps to `centre` (in pixel-centre coordinates).
template <typename Sample>
double Filter(double centre, double step, int32_t size, Sample sample) {
  // A step of exactly 1 counts as enlarging and takes the cubic.
  const bool shrinking = step > 1;
  const double scale = shrinking ? step : 1;
  const double support = (shrinking ? 3 : 2) * scale;
  double sum = 0, total = 0;
  // Rounding outwards may take in samples beyond the support, but the kernel gives them 0. With
  // step 2 and centre 10.5, j runs from 4 to 17, and j = 4 lies 3.25 kernel units away.
  for (auto j = static_cast<int32_t>(std::floor(centre - support)); j <= std::ceil(centre + support); ++j) {
    const double weight = Kernel((j - centre) / scale, shrinking);
    // Only the index is clamped; the weight comes from the unclamped j, which is what repeats the
    // edge pixel. The size must be at least 1.
    sum += weight * sample(std::clamp(j, 0, size - 1));
    total += weight;
  }
  // Sampled kernel weights need not add up to a constant, so dividing by their sum keeps a flat
  // area at its own value.
  return sum / total;
}

}  // namespace

std::vector<double> ReferenceResample(const Bitmap& source, double left, double top, double step_x, double step_y,
                                      int32_t width, int32_t height) {
  const int32_t source_width = source.Width(), source_height = source.Height();
  const int bytes_per_pixel = source.BytesPerPixel();
  // Horizontal pass over every source row, then the vertical one.
  std::vector<double> across(static_cast<std::size_t>(source_height) * width * 3);
  for (int32_t y = 0; y < source_height; ++y) {
    const uint8_t* row = source.Row(y);
    for (int32_t x = 0; x < width; ++x) {
      // The halves convert between pixel edges and centres: with left 0 and step 2, result pixel 0
      // is centred at 0.5, midway between source pixels 0 and 1.
      const double centre = left + (x + 0.5) * step_x - 0.5;
      for (int c = 0; c < 3; ++c) {
        across[(static_cast<std::size_t>(y) * width + x) * 3 + c] = Filter(
            centre, step_x, source_width, [&](int32_t j) { return static_cast<double>(row[j * bytes_per_pixel + c]); });
      }
    }
  }
  std::vector<double> result(static_cast<std::size_t>(height) * width * 3);
  for (int32_t y = 0; y < height; ++y) {
    const double centre = top + (y + 0.5) * step_y - 0.5;
    for (int32_t x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Reads the unrounded, unclamped doubles of the first pass, so values below 0 or above 255
        // carry through to the result.
        result[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
            Filter(centre, step_y, source_height,
                   [&](int32_t j) { return across[(static_cast<std::size_t>(j) * width + x) * 3 + c]; });
      }
    }
  }
  return result;
}

double Psnr(const Bitmap& image, const std::vector<double>& reference) {
  double squares = 0;
  const int bytes_per_pixel = image.BytesPerPixel();
  for (int32_t y = 0; y < image.Height(); ++y) {
    const uint8_t* row = image.Row(y);
    for (int32_t x = 0; x < image.Width(); ++x) {
      for (int c = 0; c < 3; ++c) {
        // The kernels' negative parts can push the reference outside the range a byte can hold,
        // and that excess must not count as the image's error.
        const double expected =
            std::clamp(reference[(static_cast<std::size_t>(y) * image.Width() + x) * 3 + c], 0.0, 255.0);
        const double error = row[x * bytes_per_pixel + c] - expected;
        squares += error * error;
      }
    }
  }
  if (squares == 0) return std::numeric_limits<double>::infinity();
  const double mean = squares / (3.0 * image.Width() * image.Height());
  // If every colour byte is off by 1, the mean is 1 and the result about 48.1 dB.
  return 10 * std::log10(255.0 * 255.0 / mean);
}

}  // namespace orvanta::testing
