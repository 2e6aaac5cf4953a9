// SPDX-License-Identifier: MIT
#include "engine/reveal_history.h"

#include <algorithm>

namespace orvanta {

namespace {

// Negative sides count as 0, and the product is taken in size_t rather than int32_t: 1920 x 1080
// gives 4147200 bytes.
std::size_t MapBytes(const RevealHistory::Key& key) {
  return static_cast<std::size_t>(std::max(key.W, 0)) * static_cast<std::size_t>(std::max(key.H, 0)) * sizeof(uint16_t);
}

}  // namespace

RevealHistory::Run::Run(const Key& run_key)
    : key(run_key), generator(run_key.seed), first_new(MapBytes(run_key) / sizeof(uint16_t), kNever) {}

RevealHistory::Run& RevealHistory::RunFor(const Key& key) {
  const auto found = std::find_if(runs_.begin(), runs_.end(), [&](const auto& run) { return run->key == key; });
  if (found != runs_.end()) {
    // Moves the found run to the front and the ones before it back by one. Only the pointers move,
    // so references to the runs stay valid.
    std::rotate(runs_.begin(), found, found + 1);
    return *runs_.front();
  }
  if (MapBytes(key) > kMostBytes) {
    // Replaces the previous unkept run, so a reference to that one ends here.
    unkept_ = std::make_unique<Run>(key);
    return *unkept_;
  }
  while (!runs_.empty() && (runs_.size() >= kMostRuns || Bytes() + MapBytes(key) > kMostBytes)) runs_.pop_back();
  runs_.insert(runs_.begin(), std::make_unique<Run>(key));
  return *runs_.front();
}

std::size_t RevealHistory::Bytes() const {
  std::size_t bytes = 0;
  for (const auto& run : runs_) bytes += run->first_new.size() * sizeof(uint16_t);
  return bytes;
}

}  // namespace orvanta
