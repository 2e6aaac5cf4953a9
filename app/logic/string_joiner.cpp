// SPDX-License-Identifier: MIT
#include "app/logic/string_joiner.h"

#include <utility>

namespace orvanta::bench {
namespace {

// Builds one text from two parts and fires it through joined. Input asks Part for the halves one
// after the other, and both calls share the same incoming value.
std::string Part(const dataflow::PullPoint& point, const std::string& fixed, dataflow::Value& data) {
  if (point.Connected()) return point.Pull().ReadText();
  if (!fixed.empty()) return fixed;
  // The incoming value's items are used up one per part.
  std::string text = data.ReadText();
  data.Consume();
  return text;
}

}  // namespace

StringJoiner::StringJoiner(std::string first, std::string second)
    : first_(std::move(first)), second_(std::move(second)) {}

void StringJoiner::Input(int input, dataflow::Value& data, uint16_t) {
  if (input != join) return;
  // The first part must be fetched first: when neither part is connected or fixed, it uses up one
  // item and the second part reads what follows.
  std::string text = Part(points.first, first_, data);
  text += Part(points.second, second_, data);
  joined.Fire(std::move(text));
}

}  // namespace orvanta::bench
