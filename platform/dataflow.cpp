// SPDX-License-Identifier: MIT
#include "platform/dataflow.h"

#include <atomic>
#include <cmath>
#include <utility>

namespace orvanta::dataflow {
namespace {

// Written by the window thread, read by whichever thread fires or pulls.
std::atomic<bool> event_gate_open{false};

// The decimal digits after an optional sign, up to the first other
// character. Accumulating in unsigned arithmetic gives the 32-bit
// wrap-around for long digit strings without overflow.
int32_t ParseLeadingInteger(const std::string& text) {
  std::size_t position = 0;
  bool negative = false;
  // One sign at most is taken, so "-12ab" gives -12 while "+-5" stops at the second sign and gives
  // 0.
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    negative = text[position] == '-';
    ++position;
  }
  uint32_t magnitude = 0;
  for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
    // "4294967301" is 2^32 + 5 and so comes out as 5.
    magnitude = magnitude * 10u + static_cast<uint32_t>(text[position] - '0');
  }
  // Negating before the cast keeps the subtraction unsigned: "-2147483648" has the magnitude 2^31,
  // which a signed int32_t could not hold before its sign is applied.
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

// Nearest integer with halves to the even neighbour, taken modulo 2^32 so
// that no real, however large, converts out of range.
int32_t RoundHalfToEven(double real) {
  // NaN and infinities have no remainder to wrap, and converting NaN to an integer is undefined.
  if (!std::isfinite(real)) return 0;
  const double below = std::floor(real);
  const double fraction = real - below;
  double rounded = below;
  // 2.5 has the even floor 2 and stays 2, 3.5 goes up to 4, and -2.5 has the odd floor -3 and goes
  // up to -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
  constexpr double kTwoTo32 = 4294967296.0;
  double wrapped = std::fmod(rounded, kTwoTo32);
  // fmod keeps the sign of its dividend, so -1 stays -1 here and becomes 4294967295, which the
  // casts turn back into -1.
  if (wrapped < 0.0) wrapped += kTwoTo32;
  return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

}  // namespace

Value::Value(int32_t integer) : items_{Item{integer}} {}
Value::Value(std::string text) : items_{Item{std::move(text)}} {}
// Lets a string literal become a Value implicitly; going through std::string would take two
// user-defined conversions, which the language does not chain. The text must not be null.
Value::Value(const char* text) : Value(std::string(text)) {}
Value::Value(double real) : items_{Item{real}} {}
Value::Value(Bitmap* bitmap) {
  if (bitmap != nullptr) items_.push_back(Item{bitmap});
}
Value::Value(ListView* list) {
  if (list != nullptr) items_.push_back(Item{list});
}
// Goes through Append so that an Empty item gives an empty value.
Value::Value(Item item) { Append(std::move(item)); }

bool Value::IsEmpty() const { return items_.empty(); }

// The reference points into items_ or to the shared empty item, so a later Append or Consume on
// this value may leave it dangling.
const Item& Value::Current() const {
  static const Item kEmpty{};
  return items_.empty() ? kEmpty : items_.front();
}

void Value::Append(Item item) {
  if (std::holds_alternative<Empty>(item.datum)) return;
  items_.push_back(std::move(item));
}

void Value::Consume() {
  if (!items_.empty()) items_.erase(items_.begin());
}

bool Value::IsInteger() const { return std::holds_alternative<int32_t>(Current().datum); }
bool Value::IsText() const { return std::holds_alternative<std::string>(Current().datum); }
bool Value::IsReal() const { return std::holds_alternative<double>(Current().datum); }
bool Value::IsBitmap() const { return std::holds_alternative<Bitmap*>(Current().datum); }
bool Value::IsList() const { return std::holds_alternative<ListView*>(Current().datum); }

int32_t Value::ReadInteger() const {
  const auto& datum = Current().datum;
  if (const auto* integer = std::get_if<int32_t>(&datum)) return *integer;
  if (const auto* text = std::get_if<std::string>(&datum)) return ParseLeadingInteger(*text);
  if (const auto* real = std::get_if<double>(&datum)) return RoundHalfToEven(*real);
  return 0;
}

std::string Value::ReadText() const {
  const auto& datum = Current().datum;
  if (const auto* integer = std::get_if<int32_t>(&datum)) return std::to_string(*integer);
  if (const auto* text = std::get_if<std::string>(&datum)) return *text;
  return {};
}

Bitmap* Value::ReadBitmap() const {
  const auto* bitmap = std::get_if<Bitmap*>(&Current().datum);
  return bitmap != nullptr ? *bitmap : nullptr;
}

ListView* Value::ReadList() const {
  const auto* list = std::get_if<ListView*>(&Current().datum);
  return list != nullptr ? *list : nullptr;
}

void OpenEventGate() { event_gate_open = true; }
void CloseEventGate() { event_gate_open = false; }
bool EventGateOpen() { return event_gate_open; }

void Element::Input(int, Value&, uint16_t) {}
void Element::Get(int, Value& out, uint16_t) { out = Value(); }

// Keeps only the address: the target must outlive the link or be disconnected first. Connecting
// again replaces the earlier link.
void Event::Connect(Element& target, int input, uint16_t index) {
  target_ = &target;
  input_ = input;
  index_ = index;
}

void Event::Disconnect() { target_ = nullptr; }

void Event::Fire(const Value& value) const {
  if (target_ == nullptr || !EventGateOpen()) return;
  // Input takes its data by reference and may consume items from it; the copy keeps the caller's
  // value whole for its next use.
  Value copy = value;
  target_->Input(input_, copy, index_);
}

void PullPoint::Connect(Element& source, int getter, uint16_t index) {
  source_ = &source;
  getter_ = getter;
  index_ = index;
}

void PullPoint::Disconnect() { source_ = nullptr; }

Value PullPoint::Pull() const {
  Value out;
  // The source fills a fresh value, so whatever it leaves untouched reads as empty.
  if (source_ != nullptr && EventGateOpen()) source_->Get(getter_, out, index_);
  return out;
}

int32_t PullInteger(const PullPoint& point, int32_t fallback, Value& data) {
  if (point.Connected()) return point.Pull().ReadInteger();
  if (fallback != 0 || data.IsEmpty()) return fallback;
  // The read comes before Consume, which would drop the item. An item that is no number, such as a
  // bitmap, gives 0 and is consumed all the same.
  const int32_t result = data.ReadInteger();
  data.Consume();
  return result;
}

}  // namespace orvanta::dataflow
