// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A list of text lines, offered to other elements as an array view.
class StringList : public dataflow::Element, public dataflow::ListView {
 public:
  enum GetterNumber { list = 0 };

  // The lines of a text whose lines are separated by carriage return and
  // line feed, with no separator after the last one.
  explicit StringList(std::string_view text);

  void Get(int getter, dataflow::Value& out, uint16_t index) override;

  int32_t Count() const override;
  // The line at a 0-based index as text; nothing outside the list.
  dataflow::Item Get(int32_t index) const override;
  void Set(int32_t index, const dataflow::Item& item) override;
  void Add(const dataflow::Item& item) override;

 private:
  static std::string TextOf(const dataflow::Item& item);
  bool Holds(int32_t index) const { return index >= 0 && static_cast<std::size_t>(index) < lines_.size(); }

  std::vector<std::string> lines_;
};

}  // namespace orvanta::bench
