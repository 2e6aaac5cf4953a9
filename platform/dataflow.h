// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace orvanta {

class Bitmap;

namespace dataflow {

// One tagged datum. A bitmap or a list is a reference the value does not own.
class ListView;

struct Empty {
  friend bool operator==(Empty, Empty) { return true; }
};
struct Item {
  std::variant<Empty, int32_t, std::string, double, Bitmap*, ListView*> datum;
};

// A list that elements share by reference (the array reader reads the photo
// list through it).
class ListView {
 public:
  virtual ~ListView() = default;
  virtual int32_t Count() const = 0;
  virtual Item Get(int32_t index) const = 0;
  virtual void Set(int32_t index, const Item& item) = 0;
  virtual void Add(const Item& item) = 0;
};

// A data value: the current item and possibly further items behind it, which
// an input consumes one at a time.
class Value {
 public:
  Value() = default;
  Value(int32_t integer);   // NOLINT: values are built implicitly
  Value(std::string text);  // NOLINT
  Value(const char* text);  // NOLINT
  Value(double real);       // NOLINT
  Value(Bitmap* bitmap);    // NOLINT: nullptr gives an empty value
  Value(ListView* list);    // NOLINT: nullptr gives an empty value
  Value(Item item);         // NOLINT

  bool IsEmpty() const;
  // The current item; an empty value's is Empty.
  const Item& Current() const;
  // Appends an item behind the ones already there; an Empty item adds
  // nothing, so a value never holds empty items.
  void Append(Item item);
  // Drops the current item: the next one becomes current, or the value
  // becomes empty.
  void Consume();

  bool IsInteger() const;
  bool IsText() const;
  bool IsReal() const;
  bool IsBitmap() const;
  bool IsList() const;

  // Read as integer: an integer unchanged; a text: an optional leading "+" or
  // "-" and the decimal digits up to the first other character (no digits: 0,
  // no skipping of spaces, 32-bit wrap-around); a real rounded to the nearest
  // integer, halves to even (reals beyond 32 bits wrap around like texts do;
  // NaN and infinities give 0); anything else 0.
  int32_t ReadInteger() const;
  // Read as text: an integer in decimal, a text unchanged, anything else "".
  std::string ReadText() const;
  // The bitmap of a bitmap value, otherwise nullptr.
  Bitmap* ReadBitmap() const;
  ListView* ReadList() const;

 private:
  std::vector<Item> items_;  // items_[0] is current; empty means no value
};

// The process-wide switch that is closed at program start, opened by the
// start step and closed when the main window handles its close request.
// While it is closed, firing does nothing and a pull from a connected point
// yields an empty value.
void OpenEventGate();
void CloseEventGate();
bool EventGateOpen();

// An element: inputs that take a value and the index of the link they came
// by, and getters that fill in a value for a pull.
class Element {
 public:
  virtual ~Element() = default;
  // Called by a link with the target input's number in this element.
  virtual void Input(int input, Value& data, uint16_t index);
  // Called by a pull with the getter's number in this element.
  virtual void Get(int getter, Value& out, uint16_t index);
};

// An event: a link to another element's input. Firing calls that input
// synchronously with a copy of the value and returns when it (and all it
// fired in turn) has returned. Unconnected, it does nothing.
class Event {
 public:
  void Connect(Element& target, int input, uint16_t index = 0);
  void Disconnect();
  bool Connected() const { return target_ != nullptr; }
  void Fire(const Value& value = Value()) const;

 private:
  Element* target_ = nullptr;
  int input_ = 0;
  uint16_t index_ = 0;
};

// A pull point: a link to another element's getter. Unconnected, it yields
// nothing and the owner uses its fallback.
class PullPoint {
 public:
  void Connect(Element& source, int getter, uint16_t index = 0);
  void Disconnect();
  bool Connected() const { return source_ != nullptr; }
  // The value the source yields (empty when the gate is closed or the point
  // is unconnected).
  Value Pull() const;

 private:
  Element* source_ = nullptr;
  int getter_ = 0;
  uint16_t index_ = 0;
};

// Pull integer from a point with a fallback, the rule every input of a
// component follows:
// 1. a connected point gives its source's value read as integer (empty, and
//    so 0, while the event gate is closed: the fallback is not used);
// 2. otherwise the fallback, when it is not 0 or the call's data is empty;
// 3. otherwise the call's data read as integer, and the data is consumed, so
//    that a later pull in the same call sees the items behind it.
int32_t PullInteger(const PullPoint& point, int32_t fallback, Value& data);

}  // namespace dataflow
}  // namespace orvanta
