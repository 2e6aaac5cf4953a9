// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/logic/color_rows.h"
#include "app/logic/fan_out.h"
#include "app/logic/index_router.h"
#include "app/logic/interval_timer.h"
#include "app/logic/random_picker.h"
#include "app/logic/string_joiner.h"
#include "app/logic/two_state_toggle.h"
#include "app/logic/wrapping_counter.h"
#include "logic_probe.h"
#include "platform/system_colors.h"

namespace orvanta::bench {
namespace {

using testing::GateOpen;
using testing::Probe;
using Strings = std::vector<std::string>;

// One row of the table. The first two settings are the ends of the range and the last is the
// starting value, which may lie outside it, such as -1 for the photos.
struct CounterCase {
  const char* name;
  WrappingCounter::Settings settings;
  std::vector<int> inputs;  // next, previous, or set with a value below
  int set_value;
  Strings fired;  // "stepped:value" or "set:value"
  int32_t final_value;
};

// A step that would leave the range lands on its other end: 12 goes to 0 in 0 to 12, and previous
// from 0 gives 176 in 1 to 176. Set takes its value as it is, so 200 stays until the next step
// finds it beyond 176 and wraps to 1.
TEST(WrappingCounterTest, StepsWrapAndSetWithoutRangeCheck) {
  const std::vector<CounterCase> cases = {
      {"next from below the range", {1, 176, 1, 0}, {WrappingCounter::next}, 0, {"0:1@0"}, 1},
      {"previous below the minimum", {1, 176, 1, 0}, {WrappingCounter::previous}, 0, {"0:176@0"}, 176},
      {"next past the maximum", {0, 12, 1, 12}, {WrappingCounter::next}, 0, {"0:0@0"}, 0},
      {"set beyond the maximum, then next",
       {1, 176, 1, 5},
       {WrappingCounter::set, WrappingCounter::next},
       200,
       {"1:200@1", "0:1@0"},
       1},
      {"photo counter from its start", {0, 12, 1, -1}, {WrappingCounter::previous}, 0, {"0:12@0"}, 12},
  };
  GateOpen gate;
  for (const CounterCase& test : cases) {
    SCOPED_TRACE(test.name);
    WrappingCounter counter(test.settings);
    Probe probe;
    // Each event gets its own input number and index on the probe, so the recorded text tells them
    // apart: a set to 200 arrives as "1:200@1", a step to 1 as "0:1@0".
    counter.events.stepped.Connect(probe, 0, 0);
    counter.events.set.Connect(probe, 1, 1);
    for (int input : test.inputs) {
      // Only set carries a number; the two steps get an empty value.
      dataflow::Value data = input == WrappingCounter::set ? dataflow::Value(test.set_value) : dataflow::Value();
      counter.Input(input, data, 0);
    }
    EXPECT_EQ(probe.calls, test.fired);
    EXPECT_EQ(counter.Value(), test.final_value);
    // Reads the number a second way, pulled from the counter as another element would do it, and
    // expects the same answer as Value().
    dataflow::PullPoint point;
    point.Connect(counter, WrappingCounter::value);
    EXPECT_EQ(point.Pull().ReadInteger(), test.final_value);
  }
}

// The indexes -1 and 2 lie just outside a router with two outputs and must reach neither probe.
TEST(IndexRouterTest, PassesOnlyToTheIndexedOutput) {
  GateOpen gate;
  for (int32_t index : {-1, 0, 1, 2}) {
    SCOPED_TRACE(index);
    IndexRouter router(2);
    Probe source, first, second;
    // The router does not get its index with the data; it pulls it from this probe, which answers
    // with the value set here.
    source.answer = index;
    router.index.Connect(source, 0);
    router.outputs[0].Connect(first, 0);
    router.outputs[1].Connect(second, 0);
    dataflow::Value data("x");
    router.Input(IndexRouter::route, data, 0);
    EXPECT_EQ(first.calls.size(), index == 0 ? 1u : 0u);
    EXPECT_EQ(second.calls.size(), index == 1 ? 1u : 0u);
  }
}

TEST(FanOutTest, PreludeRunsFirstThenOutputsInOrderFromEveryInput) {
  GateOpen gate;
  FanOut hub(2, 3);
  Probe probe;
  // Output n goes to input n with index n on one shared probe, so the single list of calls also
  // shows the order of the outputs.
  for (uint16_t output = 0; output < 3; ++output) hub.outputs[output].Connect(probe, output, output);
  hub.SetPrelude([&probe] { probe.calls.push_back("prelude"); });
  for (int input : {0, 1, 2}) {
    dataflow::Value data("v");
    hub.Input(input, data, 0);
  }
  // Input 2 does not exist on a hub with two inputs.
  EXPECT_EQ(probe.calls, (Strings{"prelude", "0:v@0", "1:v@1", "2:v@2", "prelude", "0:v@0", "1:v@1", "2:v@2"}));
}

// The first value fires turnedOn and the second turnedOff, although both are 0: the arrival flips
// the state, not the number. The recorded text is empty, so the 0 is not passed on either.
TEST(TwoStateToggleTest, TwoValuesEndWhereItStarted) {
  GateOpen gate;
  TwoStateToggle toggle;
  Probe probe;
  toggle.events.turnedOn.Connect(probe, 0, 0);
  toggle.events.turnedOff.Connect(probe, 1, 1);
  for (dataflow::Value data : {dataflow::Value(0), dataflow::Value(0)}) toggle.Input(TwoStateToggle::toggle, data, 0);
  EXPECT_EQ(probe.calls, (Strings{"0:@0", "1:@1"}));
  EXPECT_FALSE(toggle.On());
}

TEST(RandomPickerTest, SameSequenceFromEveryNewPicker) {
  GateOpen gate;
  // All lie within 1 to 176. The window test counts on the first one, 140, as the effect of the
  // first random Next.
  const Strings expected = {"0:140@0", "0:84@0", "0:150@0", "0:167@0", "0:159@0", "0:156@0", "0:108@0", "0:140@0"};
  for (int start = 0; start < 2; ++start) {
    RandomPicker picker(1.0, 176.0);
    Probe probe;
    picker.picked.Connect(probe, 0);
    for (std::size_t pick = 0; pick < expected.size(); ++pick) {
      dataflow::Value data;
      picker.Input(RandomPicker::pick, data, 0);
    }
    EXPECT_EQ(probe.calls, expected);
  }
}

// The connected point answers 37, so the incoming 5 is left out. The second joiner has no point
// connected, and there the incoming 12 is joined with the fixed "!".
TEST(StringJoinerTest, PartsComeFromPointThenFixedTextThenIncomingValue) {
  GateOpen gate;
  Probe counter, label;
  counter.answer = 37;
  StringJoiner number("Effect № - ", "");
  number.points.second.Connect(counter, 0);
  number.joined.Connect(label, 0);
  dataflow::Value ignored(5);
  number.Input(StringJoiner::join, ignored, 0);

  StringJoiner from_value("", "!");
  from_value.joined.Connect(label, 0);
  dataflow::Value data(12);
  from_value.Input(StringJoiner::join, data, 0);
  EXPECT_EQ(label.calls, (Strings{"0:Effect № - 37@0", "0:12!@0"}));
}

// A tick source the test drives by hand.
class ManualTicks : public TickSource {
 public:
  // Keeps the interval and starts no clock, so time passes only when the test calls Tick.
  void StartTicks(int32_t interval) override { started_with.push_back(interval); }
  void StopTicks() override { ++stops; }
  std::vector<int32_t> started_with;
  int stops = 0;
};

// Ticks again from inside the handling of a tick, as a nested event loop
// would.
class Reentering : public dataflow::Element {
 public:
  explicit Reentering(IntervalTimer*& timer) : timer_(timer) {}
  void Input(int, dataflow::Value&, uint16_t) override {
    ++handled;
    // Only the first tick nests, so the recursion ends even if the timer lets the nested tick
    // through; handled would then reach 2 instead of 1.
    if (handled == 1) timer_->Tick();
  }
  int handled = 0;

 private:
  IntervalTimer*& timer_;
};

TEST(IntervalTimerTest, TicksOnlyWhileStartedAndDropsOverlappingTicks) {
  GateOpen gate;
  ManualTicks source;
  IntervalTimer timer(3000, source);
  IntervalTimer* self = &timer;
  Reentering handler(self);
  timer.tick.Connect(handler, 0);

  timer.Tick();
  EXPECT_EQ(handler.handled, 0);
  dataflow::Value none;
  timer.Input(IntervalTimer::start, none, 0);
  EXPECT_EQ(source.started_with, std::vector<int32_t>{3000});
  timer.Tick();
  EXPECT_EQ(handler.handled, 1);  // the nested tick was dropped
  // Dropping lasts only while a tick is being handled; once that has returned, the next one
  // passes.
  timer.Tick();
  EXPECT_EQ(handler.handled, 2);
  timer.Input(IntervalTimer::stop, none, 1);
  timer.Tick();
  EXPECT_EQ(handler.handled, 2);
  EXPECT_EQ(source.stops, 1);
}

TEST(ColorRowsTest, PlainSystemAndSpecialRowsReportTheirValues) {
  const Color saved = GetSysColor(15);
  // A marker colour shows that the BtnFace row is read from the system table when the rows are
  // resolved. The old colour goes back before the first check, since a failing ASSERT leaves the
  // test at once.
  SetSysColor(15, 0x00ABCDEF);
  const std::vector<ColorRow> rows = ResolveColorRows();
  SetSysColor(15, saved);
  ASSERT_EQ(rows.size(), 47u);
  struct Expected {
    std::size_t row;  // 1-based, as the list shows them
    std::string_view name;
    uint32_t color;
  };
  for (const Expected& expected :
       {Expected{1, "Black", 0x000000}, Expected{10, "Red", 0x0000FF}, Expected{18, "SkyBlue", 0xF0CAA6},
        Expected{25, "BtnFace", 0x00ABCDEF}, Expected{30, "Default", 0x20000000}, Expected{41, "None", 0x1FFFFFFF},
        Expected{42, "ScrollBar", GetSysColor(0)}, Expected{47, "WindowText", GetSysColor(8)}}) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(rows[expected.row - 1].name, expected.name);
    EXPECT_EQ(rows[expected.row - 1].color, expected.color);
  }
}

}  // namespace
}  // namespace orvanta::bench
