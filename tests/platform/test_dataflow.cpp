// SPDX-License-Identifier: MIT
#include "platform/dataflow.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bitmap.h"

namespace orvanta::dataflow {
namespace {

// Opens the gate for a test and closes it again, so tests do not depend on
// each other's order.
class GateOpen {
 public:
  // The guard has to be a named local: an unnamed temporary would shut the gate again at the end
  // of its own statement.
  GateOpen() { OpenEventGate(); }
  // Runs on an early return from a failed ASSERT_ too, so the closed-gate test still finds the
  // gate shut.
  ~GateOpen() { CloseEventGate(); }
};

// Records every input call and answers every pull with a fixed value.
class Probe : public Element {
 public:
  struct Call {
    int input;
    std::string text;
    uint16_t index;
  };

  void Input(int input, Value& data, uint16_t index) override {
    // The text is read before Consume drops the current item, so a value holding 5 and then 6 is
    // recorded as "5".
    calls.push_back({input, data.ReadText(), index});
    data.Consume();  // must not reach the firing side's value
  }
  void Get(int getter, Value& out, uint16_t index) override {
    out = answer;
    last_getter = getter;
    last_index = index;
  }

  std::vector<Call> calls;
  Value answer = 7;
  // No link in these tests uses -1 as a getter number, so a pull that never arrived cannot pass
  // for one of getter 0.
  int last_getter = -1;
  uint16_t last_index = 0;
};

struct IntegerCase {
  Value value;
  int32_t expected;
};

TEST(DataflowValue, ReadsAsInteger) {
  // Texts and reals outside the 32-bit range wrap modulo 2^32: 4294967297 is 2^32 + 1 and reads as
  // 1, while -2147483649 + 2^32 gives 2147483647. Reals are rounded first, halves to the even
  // neighbour, so 2.5 gives 2 but 3.5 gives 4.
  const IntegerCase cases[] = {
      {Value(42), 42},
      {Value(-42), -42},
      {Value("+12"), 12},
      {Value("-7x"), -7},
      {Value("12 34"), 12},
      {Value(" 5"), 0},  // leading spaces are not skipped
      {Value("abc"), 0},
      {Value(""), 0},
      {Value("-"), 0},
      {Value("+-3"), 0},
      {Value("007"), 7},
      {Value("2147483647"), 2147483647},
      {Value("2147483648"), INT32_MIN},
      {Value("-2147483648"), INT32_MIN},
      {Value("4294967297"), 1},
      {Value("-4294967297"), -1},
      {Value(2.5), 2},
      {Value(3.5), 4},
      {Value(-2.5), -2},
      {Value(-3.5), -4},
      {Value(2.4999), 2},
      {Value(-0.6), -1},
      {Value(4294967297.0), 1},
      {Value(-2147483649.0), INT32_MAX},
      {Value(1e300), 0},  // a multiple of 2^32
      {Value(), 0},
  };
  for (const IntegerCase& c : cases) {
    // A real reads as empty text, so IsReal is printed as well to tell a failing real from an
    // empty value.
    EXPECT_EQ(c.value.ReadInteger(), c.expected) << c.value.ReadText() << " / real " << c.value.IsReal();
  }
}

TEST(DataflowValue, NonNumbersReadAsZeroAndOnlyIntegersAndTextsAsText) {
  Bitmap bitmap;
  EXPECT_EQ(Value(&bitmap).ReadInteger(), 0);
  EXPECT_EQ(Value(&bitmap).ReadText(), "");
  EXPECT_EQ(Value(2.5).ReadText(), "");
  EXPECT_EQ(Value().ReadText(), "");
  EXPECT_EQ(Value(-15).ReadText(), "-15");
  EXPECT_EQ(Value(" a b ").ReadText(), " a b ");
  EXPECT_EQ(Value(&bitmap).ReadBitmap(), &bitmap);
  EXPECT_EQ(Value(5).ReadBitmap(), nullptr);
  EXPECT_EQ(Value("x").ReadBitmap(), nullptr);
  // A null bitmap pointer makes an empty value, not a bitmap item that holds null.
  EXPECT_TRUE(Value(static_cast<Bitmap*>(nullptr)).IsEmpty());
}

TEST(DataflowValue, ConsumesItemsOneAtATime) {
  Value value(3);
  value.Append(Item{std::string("four")});
  value.Append(Item{});  // an empty item adds nothing
  EXPECT_EQ(value.ReadInteger(), 3);
  value.Consume();
  EXPECT_TRUE(value.IsText());
  EXPECT_EQ(value.ReadText(), "four");
  value.Consume();
  // Two consumes use up the value, which shows that the empty item was not queued.
  EXPECT_TRUE(value.IsEmpty());
  value.Consume();
  EXPECT_TRUE(value.IsEmpty());
}

TEST(DataflowLinks, FireCallsTheInputWithACopyAndTheLinksIndex) {
  GateOpen gate;
  Probe probe;
  Event event;
  event.Fire(1);  // unconnected: nothing happens
  event.Connect(probe, 3, 9);
  Value sent(5);
  sent.Append(Item{int32_t{6}});
  event.Fire(sent);
  // Stops the test before calls[0] is read from an empty vector. A count of one also shows that
  // the event fired before Connect was dropped, not kept for later.
  ASSERT_EQ(probe.calls.size(), 1u);
  EXPECT_EQ(probe.calls[0].input, 3);
  EXPECT_EQ(probe.calls[0].text, "5");
  EXPECT_EQ(probe.calls[0].index, 9);
  EXPECT_EQ(sent.ReadInteger(), 5);  // the input consumed its own copy
  event.Disconnect();
  event.Fire(1);
  EXPECT_EQ(probe.calls.size(), 1u);
}

TEST(DataflowLinks, PullAsksTheGetterWithTheLinksIndex) {
  GateOpen gate;
  Probe probe;
  PullPoint point;
  EXPECT_TRUE(point.Pull().IsEmpty());
  point.Connect(probe, 2, 11);
  EXPECT_EQ(point.Pull().ReadInteger(), 7);
  EXPECT_EQ(probe.last_getter, 2);
  EXPECT_EQ(probe.last_index, 11);
}

TEST(DataflowLinks, ClosedGateDropsEventsAndEmptiesPulls) {
  Probe probe;
  Event event;
  event.Connect(probe, 0);
  PullPoint point;
  point.Connect(probe, 0);
  // Fails at once if an earlier test left the gate open, since the checks below would then test
  // the wrong state.
  ASSERT_FALSE(EventGateOpen());
  event.Fire(1);
  EXPECT_TRUE(probe.calls.empty());
  EXPECT_TRUE(point.Pull().IsEmpty());
  Value data(9);
  // The closed gate makes the pull empty, and an empty value reads as 0. Neither the fallback 4
  // nor the 9 in data is used, and data keeps its item.
  EXPECT_EQ(PullInteger(point, 4, data), 0);  // connected: the fallback is not used
  EXPECT_EQ(data.ReadInteger(), 9);
}

TEST(DataflowLinks, PullIntegerFallsBackAndConsumesTheCallsData) {
  GateOpen gate;
  Probe probe;
  probe.answer = "31 days";
  PullPoint connected;
  connected.Connect(probe, 0);
  PullPoint unconnected;

  // The calls below share this value, so their order matters: only those that are unconnected with
  // fallback 0 take an item from it, first 5, then "6".
  Value data(5);
  data.Append(Item{std::string("6")});
  EXPECT_EQ(PullInteger(connected, 2, data), 31);
  EXPECT_EQ(PullInteger(unconnected, 2, data), 2);  // a fallback other than 0 wins over data
  EXPECT_EQ(data.ReadInteger(), 5);
  EXPECT_EQ(PullInteger(unconnected, 0, data), 5);
  EXPECT_EQ(PullInteger(unconnected, 0, data), 6);
  EXPECT_TRUE(data.IsEmpty());
  EXPECT_EQ(PullInteger(unconnected, 0, data), 0);
  // The test for a fallback is "not 0", so a negative one counts as well.
  EXPECT_EQ(PullInteger(unconnected, -3, data), -3);
}

}  // namespace
}  // namespace orvanta::dataflow
