// SPDX-License-Identifier: MIT
#include "platform/pause.h"

#include <chrono>
#include <thread>

namespace orvanta {

void StopSignal::Request() {
  {
    // Setting the request under the lock means a pause cannot miss it
    // between testing the request and starting to wait.
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_all();
}

bool StopSignal::Pause(int32_t milliseconds) {
  if (milliseconds <= 0) {
    std::this_thread::yield();
    return requested_;
  }
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return requested_.load(); });
}

}  // namespace orvanta
