// SPDX-License-Identifier: MIT
#include "tools/usable_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace orvanta::cli {
namespace {

// A renderer pinned to one core (a cluster worker, a job under taskset)
// must plan its threads for that core, not for every core of the machine.
TEST(UsableCores, AreThoseOfTheAffinityMask) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(UsableCores(), CPU_COUNT(&before));

  const int current = sched_getcpu();
  ASSERT_GE(current, 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(current, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int pinned = UsableCores();
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(pinned, 1);
}

}  // namespace
}  // namespace orvanta::cli
