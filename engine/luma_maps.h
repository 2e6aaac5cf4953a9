// SPDX-License-Identifier: MIT
#pragma once

// The luma maps of effects' runs, kept by whoever draws many frames of
// them (a renderer, a frame drawer, a transition) and shared by all its
// drawing threads: each map is computed once, by the first thread that
// asks for it while the others wait for it, and kept while the maps kept
// stay within a budget of bytes, the least recently used leaving first.
// Nothing is kept anywhere else: two owners share no map.
//
// The maps are what a run reveals pixel by pixel and when, holding no
// pixel of either picture, so one map serves any two pictures, still or
// moving, of its size.

#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <mutex>

#include "engine/first_new_frames.h"
#include "engine/luma_map.h"

namespace orvanta {

class RasterContext;

class LumaMaps {
 public:
  // About six exact 1920 x 1080 maps.
  static constexpr std::size_t kDefaultBytes = std::size_t{64} << 20;

  struct Key {
    int32_t effect = 0;
    RevealRun run;
    bool smooth = false;
    bool spread = false;  // SpreadLumaMap
    friend bool operator==(const Key&, const Key&) = default;
  };

  explicit LumaMaps(std::size_t most_bytes = kDefaultBytes) : most_bytes_(most_bytes) {}
  LumaMaps(const LumaMaps&) = delete;
  LumaMaps& operator=(const LumaMaps&) = delete;

  // The map of the key's effect (a luma effect), computed with the row
  // threads of `context` when it is not kept. A map larger than the budget
  // is computed for the caller and not kept. What computing it throws
  // reaches every thread that waited for it, and nothing is kept.
  std::shared_ptr<const LumaMap> Map(RasterContext& context, const Key& key);

  // The bytes of the maps kept.
  std::size_t Bytes() const;
  // Lets every map go; threads still drawing with one keep theirs.
  void Release();

 private:
  struct Entry {
    Key key;
    std::shared_future<std::shared_ptr<const LumaMap>> map;
    std::size_t bytes = 0;  // 0 until computed
  };

  void KeepWithinBudget();  // with mutex_ held

  const std::size_t most_bytes_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // the most recently used first
};

}  // namespace orvanta
