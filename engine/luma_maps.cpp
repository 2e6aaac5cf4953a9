// SPDX-License-Identifier: MIT
#include "engine/luma_maps.h"

#include <algorithm>
#include <exception>

#include "engine/catalogue.h"

namespace orvanta {

// The first caller for a key inserts an unfinished entry under the mutex and computes outside it,
// so requests for other keys go on meanwhile; a later caller takes the entry's future and waits
// with the mutex free.
std::shared_ptr<const LumaMap> LumaMaps::Map(RasterContext& context, const Key& key) {
  std::promise<std::shared_ptr<const LumaMap>> promise;
  std::shared_future<std::shared_ptr<const LumaMap>> waiting;
  {
    const std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.key == key; });
    if (found != entries_.end()) {
      // Splicing relinks the node without copying it, so `found` stays valid for the next line.
      entries_.splice(entries_.begin(), entries_, found);
      waiting = found->map;
    } else {
      entries_.push_front({key, promise.get_future().share(), 0});
    }
  }
  if (waiting.valid()) return waiting.get();
  try {
    LumaMap made = EffectLumaMap(context, *LookupEffect(key.effect), key.run, key.smooth);
    if (key.spread) made = SpreadLumaMap(made, key.run.plan.FrameCount());
    auto map = std::make_shared<const LumaMap>(std::move(made));
    promise.set_value(map);
    const std::lock_guard lock(mutex_);
    // The entry is looked up again because the mutex was free during the computation and other
    // threads may have reordered the list.
    const auto entry =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& other) { return other.key == key; });
    if (entry != entries_.end()) entry->bytes = map->Bytes();
    KeepWithinBudget();
    return map;
  } catch (...) {
    // Waiting threads get the exception through their futures; removing the entry lets a later
    // request compute the map afresh.
    promise.set_exception(std::current_exception());
    const std::lock_guard lock(mutex_);
    entries_.remove_if([&](const Entry& entry) { return entry.key == key; });
    throw;
  }
}

void LumaMaps::KeepWithinBudget() {
  std::size_t kept = 0;
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    // Walks from the most recently used. With a budget of 64 and sizes 40, 30, 20, the 30 would
    // make 70 and leaves, then the 20 makes 60 and stays.
    kept += entry->bytes;
    // Maps still being computed take nothing yet and stay.
    if (entry->bytes > 0 && kept > most_bytes_) {
      kept -= entry->bytes;
      entry = entries_.erase(entry);
    } else {
      ++entry;
    }
  }
}

std::size_t LumaMaps::Bytes() const {
  const std::lock_guard lock(mutex_);
  std::size_t bytes = 0;
  for (const Entry& entry : entries_) bytes += entry.bytes;
  return bytes;
}

void LumaMaps::Release() {
  const std::lock_guard lock(mutex_);
  // Maps under way stay, so that their threads still find them.
  entries_.remove_if([](const Entry& entry) { return entry.bytes > 0; });
}

}  // namespace orvanta
