// SPDX-License-Identifier: MIT
#include "engine/run_driver.h"

#include <atomic>
#include <utility>

#include "engine/frame_schedule.h"
#include "platform/int32.h"
#include "platform/pause.h"

namespace orvanta {

struct RunDriver::Shared {
  StopSignal stop;
  std::atomic<bool> running{true};
  std::atomic<int32_t> progress{0};
  std::atomic<std::thread::id> worker{};
};

RunDriver::~RunDriver() {
  if (!OnWorker()) {
    Stop();
    return;
  }
  // Released from its own callback: the worker cannot wait for itself, so
  // it is asked to stop and left to end on its own; it only touches what
  // it shares with the driver, which it keeps alive.
  Current()->stop.Request();
  const std::lock_guard lock(mutex_);
  if (thread_.joinable()) thread_.detach();
}

std::shared_ptr<RunDriver::Shared> RunDriver::Current() const {
  const std::lock_guard lock(mutex_);
  return shared_;
}

bool RunDriver::Running() const {
  const std::shared_ptr<Shared> shared = Current();
  return shared && shared->running;
}

bool RunDriver::OnWorker() const {
  const std::shared_ptr<Shared> shared = Current();
  return shared && shared->worker == std::this_thread::get_id();
}

int32_t RunDriver::Progress() const {
  const std::shared_ptr<Shared> shared = Current();
  return shared ? shared->progress.load() : 0;
}

void RunDriver::Start(RunSchedule schedule, FrameCallback on_frame, EndCallback on_end) {
  Stop();
  auto shared = std::make_shared<Shared>();
  const std::lock_guard lock(mutex_);
  shared_ = shared;
  thread_ = std::thread([shared, schedule = std::move(schedule), on_frame = std::move(on_frame),
                         on_end = std::move(on_end)] { RunFrames(shared, schedule, on_frame, on_end); });
}

bool RunDriver::Stop() {
  const std::shared_ptr<Shared> shared = Current();
  if (!shared) return true;
  shared->stop.Request();
  if (shared->worker == std::this_thread::get_id()) return false;
  Join();
  return true;
}

bool RunDriver::Wait() {
  const std::shared_ptr<Shared> shared = Current();
  if (!shared) return true;
  if (shared->worker == std::this_thread::get_id()) return false;
  Join();
  return true;
}

// The first caller joins the thread; any other waits until it has, so that
// no thread is joined twice and every caller returns once the worker ended.
void RunDriver::Join() {
  std::unique_lock lock(mutex_);
  if (joining_) {
    joined_.wait(lock, [this] { return !joining_; });
    return;
  }
  if (!thread_.joinable()) return;
  joining_ = true;
  std::thread worker = std::move(thread_);
  lock.unlock();
  worker.join();
  lock.lock();
  joining_ = false;
  joined_.notify_all();
}

void RunDriver::RunFrames(const std::shared_ptr<Shared>& shared, const RunSchedule& schedule,
                          const FrameCallback& on_frame, const EndCallback& on_end) {
  shared->worker = std::this_thread::get_id();
  const std::optional<FramePlan>& plan = schedule.plan;
  int32_t frames_drawn = 0;
  // Only a plan reads the count, and a plan ends long before it could wrap;
  // a step run below 1 goes on for ever.
  auto complete = [&] {
    if (plan) return frames_drawn >= plan->FrameCount();
    return shared->progress >= EndProgress(schedule.step());
  };
  do {
    if (shared->stop.Pause(schedule.pause_ms ? schedule.pause_ms() : 0)) break;
    try {
      FrameArguments arguments{};
      if (plan) {
        arguments = plan->Frame(frames_drawn, schedule.width, schedule.height);
      } else {
        // Step is read afresh for every frame, so a change during the run
        // applies from the next frame on.
        const int32_t before = shared->progress;
        const RevealedSize size = RevealedSizeAt(schedule.width, schedule.height, before);
        arguments = {size.PartW, size.PartH, AdvanceProgress(before, schedule.step())};
      }
      shared->progress = arguments.Progress;
      on_frame(frames_drawn, arguments);
    } catch (...) {
      // An error ends this frame only; the run goes on.
    }
    frames_drawn = WrapAdd(frames_drawn, 1);
  } while (!shared->stop.Requested() && !complete());
  try {
    if (on_end) on_end();
  } catch (...) {
    // A failing handler must not take the process down with the thread.
  }
  shared->progress = 0;
  shared->running = false;
}

}  // namespace orvanta
