// SPDX-License-Identifier: MIT
#include "tests/support/join_checks.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace orvanta::testing {

double MeanStep(const RgbFrame& a, const RgbFrame& b) {
  int64_t total = 0;
  // Bytes widen to int before the subtraction, so 3 - 250 is -247 and counts as 247. The loop runs
  // over a's size, so b must be at least as long.
  for (std::size_t i = 0; i < a.size(); ++i) total += std::abs(a[i] - b[i]);
  return a.empty() ? 0 : static_cast<double>(total) / static_cast<double>(a.size());
}

::testing::AssertionResult JoinsWithoutACut(const RgbFrame& a, const std::vector<RgbFrame>& transition,
                                            const RgbFrame& b) {
  // Checked first, since front() needs a frame and the loop below needs a pair to find a largest
  // step.
  if (transition.size() < 2) return ::testing::AssertionFailure() << "fewer than two frames";
  if (transition.front() != a) {
    return ::testing::AssertionFailure() << "the frame at position 0 differs from A by "
                                         << MeanStep(transition.front(), a);
  }
  double largest = 0;
  for (std::size_t k = 1; k < transition.size(); ++k) {
    if (transition[k] == a) return ::testing::AssertionFailure() << "frame " << k << " still is A";
    if (transition[k] == b) return ::testing::AssertionFailure() << "frame " << k << " already is B";
    // At k = 1 this measures the step out of A.
    largest = std::max(largest, MeanStep(transition[k - 1], transition[k]));
  }
  const double into_b = MeanStep(transition.back(), b);
  // Equal is still allowed: after steps of 4 and 6, a step of 6 into B passes and 6.5 fails.
  if (into_b > largest) {
    return ::testing::AssertionFailure() << "the step into B is " << into_b << ", the largest before it " << largest;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace orvanta::testing
