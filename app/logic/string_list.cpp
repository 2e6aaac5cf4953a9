// SPDX-License-Identifier: MIT
#include "app/logic/string_list.h"

namespace orvanta::bench {

// Splits a text into lines once, at construction, and then serves them through the list view that
// Get hands out. Reads and writes by index go through Holds, so a bad index yields an empty item
// and a write to it is dropped.
StringList::StringList(std::string_view text) {
  constexpr std::string_view kSeparator = "\r\n";
  for (;;) {
    const std::size_t end = text.find(kSeparator);
    lines_.emplace_back(text.substr(0, end));
    // The rest is stored before leaving, so "a\r\nb\r\n" gives "a", "b" and "", and an empty text
    // gives one empty line.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + kSeparator.size());
  }
}

void StringList::Get(int getter, dataflow::Value& out, uint16_t) {
  out = getter == list ? dataflow::Value(static_cast<dataflow::ListView*>(this)) : dataflow::Value();
}

int32_t StringList::Count() const { return static_cast<int32_t>(lines_.size()); }

dataflow::Item StringList::Get(int32_t index) const {
  if (!Holds(index)) return {};
  return dataflow::Item{lines_[static_cast<std::size_t>(index)]};
}

void StringList::Set(int32_t index, const dataflow::Item& item) {
  if (Holds(index)) lines_[static_cast<std::size_t>(index)] = TextOf(item);
}

void StringList::Add(const dataflow::Item& item) { lines_.push_back(TextOf(item)); }

std::string StringList::TextOf(const dataflow::Item& item) { return dataflow::Value(item).ReadText(); }

}  // namespace orvanta::bench
