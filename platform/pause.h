// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace orvanta {

// A stop request for a worker thread, with the pause that the request cuts
// short: another thread sets the request, and a pause under way ends at once
// instead of sleeping on. Once set, the request stays set.
class StopSignal {
 public:
  void Request();
  bool Requested() const { return requested_; }

  // Pauses for the given milliseconds; 0 or less only yields the rest of the
  // time slice. Returns whether a stop has been requested, before the pause
  // or during it.
  bool Pause(int32_t milliseconds);

 private:
  std::atomic<bool> requested_{false};
  std::mutex mutex_;  // pairs the request with the wake-up of a pause
  std::condition_variable wake_;
};

}  // namespace orvanta
