// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/frame_plan.h"

namespace orvanta {

// How the frames of one run are spaced and paced.
struct RunSchedule {
  int32_t width = 0;  // W and H of the run, fixed while it runs
  int32_t height = 0;
  // A schedule fixed for the whole run: its frames in order, then the end.
  // Without one, the fixed-step schedule: each frame advances the progress
  // by `step`, read afresh for every frame, until it reaches Step + 100 (a
  // step of 0 or less never does).
  std::optional<FramePlan> plan;
  std::function<int32_t()> step;
  // The pause before each frame in milliseconds, read afresh every time; 0
  // or less only yields the rest of the time slice. Empty: no pause.
  std::function<int32_t()> pause_ms;
};

// One run of frames on a worker thread: the schedule, the worker, the stop
// request and the calls that draw each frame. It knows nothing of what is
// drawn or where it goes.
//
// on_frame(index, arguments) is called on the worker for every frame; an
// error (exception) it raises ends that frame only and the run goes on.
// on_end is called on the worker once the loop is left, by itself or by a
// stop, and may release the driver's owner (even the driver itself): the
// worker touches nothing of the driver after it.
//
// Stop, Wait, Running and Progress may be called from any number of
// threads at once: one of them joins the worker, the others wait until it
// has. Start is for the owner while no run is under way.
class RunDriver {
 public:
  using FrameCallback = std::function<void(int32_t index, const FrameArguments& arguments)>;
  using EndCallback = std::function<void()>;

  RunDriver() = default;
  // Stops a run under way and waits for it; on the worker itself (from a
  // callback) only asks it to stop, and lets it end on its own.
  ~RunDriver();
  RunDriver(const RunDriver&) = delete;
  RunDriver& operator=(const RunDriver&) = delete;

  // Starts a run on a new worker; a run under way is stopped first.
  void Start(RunSchedule schedule, FrameCallback on_frame, EndCallback on_end);

  // Asks the run to stop after the frame under way and waits until its
  // worker has ended. On the worker itself the request is made but nothing
  // is waited for; returns false then.
  bool Stop();
  // Waits until the run ends by itself (a step of 0 or less never does);
  // false, without waiting, on the worker itself.
  bool Wait();

  bool Running() const;
  bool OnWorker() const;
  // The progress after the frame under way; 0 whenever no run is.
  int32_t Progress() const;

 private:
  // What the worker of one run shares with the driver; it outlives the
  // driver when the driver is released from a callback.
  struct Shared;
  static void RunFrames(const std::shared_ptr<Shared>& shared, const RunSchedule& schedule,
                        const FrameCallback& on_frame, const EndCallback& on_end);
  std::shared_ptr<Shared> Current() const;
  void Join();

  mutable std::mutex mutex_;        // guards everything below
  std::condition_variable joined_;  // a joiner has finished
  std::shared_ptr<Shared> shared_;  // of the current or last run
  std::thread thread_;              // not joined yet, and no one joining it
  bool joining_ = false;
};

}  // namespace orvanta
