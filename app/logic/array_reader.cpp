// SPDX-License-Identifier: MIT
#include "app/logic/array_reader.h"

#include <variant>

namespace orvanta::bench {

// Pulls the position only once a list is there, and returns without firing on a negative or too
// large position or an empty item; otherwise the item moves into the fired value.
void ArrayReader::Input(int input, dataflow::Value&, uint16_t) {
  if (input != read) return;
  dataflow::ListView* list = points.list.Pull().ReadList();
  if (list == nullptr) return;
  const int32_t position = points.index.Pull().ReadInteger();
  if (position < 0 || position >= list->Count()) return;
  dataflow::Item item = list->Get(position);
  if (std::holds_alternative<dataflow::Empty>(item.datum)) return;
  readEvent.Fire(dataflow::Value(std::move(item)));
}

}  // namespace orvanta::bench
