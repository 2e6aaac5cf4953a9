// SPDX-License-Identifier: MIT
// Ten thousand runs started, stopped, restarted, waited for and destroyed in
// a seeded random order, with Step and Speed changed while they run and a
// painter reading the Display under the display lock as the main picture
// does. Meant for ThreadSanitizer as much as for its own checks: at most one
// frame at a time, every frame on bitmaps of the run's size and format,
// nothing fired after a stop has returned, and one closing onProgress 0 for
// every run.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_schedule.h"
#include "engine/transition.h"
#include "platform/bitmap_point.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using dataflow::Value;

constexpr int kRuns = 10'000;
constexpr uint32_t kSeed = 20261222;
constexpr auto kPatience = std::chrono::seconds(60);

using BitmapSource = dataflow::BitmapPoint;

// Counts what the component does, from whichever thread does it.
class Watcher : public dataflow::Element {
 public:
  enum InputNumber { kRefresh, kBitmap, kProgress, kName };

  void Input(int input, Value& data, uint16_t) override {
    if (input == kProgress && data.ReadInteger() == 0) ++zero_progress;
    if (input != kName) {
      std::lock_guard lock(mutex_);
      ++events;
      changed_.notify_all();
    }
  }

  // Procedure calls, counted with the events so a waiter wakes for either.
  void Frame() {
    std::lock_guard lock(mutex_);
    ++frames;
    changed_.notify_all();
  }

  // Waits until the frame count reaches target or the run has ended. A run
  // marks its end after its last event, so the end is polled as well.
  void AwaitFrames(long target, const TVexaTransition& transition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::unique_lock lock(mutex_);
    while (frames < target && transition.Running() && std::chrono::steady_clock::now() < deadline) {
      changed_.wait_for(lock, std::chrono::milliseconds(1));
    }
  }

  long Frames() {
    std::lock_guard lock(mutex_);
    return frames;
  }
  long Events() {
    std::lock_guard lock(mutex_);
    return events;
  }

  // A frame with a step of 0 reports progress 0 too; the rest close runs.
  long Ends() const { return zero_progress - zero_frames; }

  std::atomic<long> zero_progress{0};
  std::atomic<long> zero_frames{0};

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  long frames = 0;
  long events = 0;
};

TEST(TransitionStressTest, TenThousandRunsStartedStoppedAndRestartedWithSettingsChangedOnTheWay) {
  SCOPED_TRACE(::testing::Message() << "seed " << kSeed);
  dataflow::OpenEventGate();
  std::mt19937 random(kSeed);
  const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
  const auto pick = [&](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };

  std::mutex display_lock;
  Bitmap display;
  Bitmap picture = testing::PatternBitmap(3, 2, PixelFormat::Bits24, 2);
  BitmapSource display_source(display), picture_source(picture);
  Watcher watcher;
  std::atomic<int> in_frame{0};
  std::atomic<long> overlapping{0}, misshapen{0};

  // Every number gets a procedure that checks what the frame contract
  // promises it; the catalogue still supplies names and formats.
  const ProcedureLookup lookup = [&](int32_t effect) -> FrameProcedure {
    const PixelFormat format = EffectPixelFormat(effect);
    return [&, format](FrameContext&, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H, int32_t, int32_t,
                       int32_t Progress) {
      if (Progress == 0) ++watcher.zero_frames;
      if (in_frame.fetch_add(1) != 0) ++overlapping;
      if (Display.Width() != W || Display.Height() != H || Picture.Width() != W || Picture.Height() != H ||
          Display.Format() != format || Picture.Format() != format) {
        ++misshapen;
      }
      if (W > 0 && H > 0) Display.SetPixelAt(0, 0, Picture.PixelAt(W - 1, H - 1));
      in_frame.fetch_sub(1);
      watcher.Frame();
    };
  };
  const auto make_transition = [&] {
    auto transition = std::make_unique<TVexaTransition>(lookup);
    transition->points.Display.Connect(display_source, 0);
    transition->points.Picture.Connect(picture_source, 0);
    transition->events.onRefresh.Connect(watcher, Watcher::kRefresh);
    transition->events.onBitmap.Connect(watcher, Watcher::kBitmap);
    transition->events.onProgress.Connect(watcher, Watcher::kProgress);
    transition->events.onName.Connect(watcher, Watcher::kName);
    transition->SetDisplayLock(&display_lock);
    return transition;
  };

  // The main picture's painting: reads the whole Display under the lock.
  std::atomic<bool> painting{true};
  std::atomic<uint64_t> painted{0};
  std::thread painter([&] {
    while (painting) {
      {
        std::lock_guard lock(display_lock);
        uint64_t sum = 0;
        for (const uint8_t byte : display.Bits()) sum += byte;
        painted += sum;
      }
      std::this_thread::yield();
    }
  });

  const auto setting = [&](TVexaTransition& transition, int input, int32_t value) {
    Value data(value);
    transition.Input(input, data, 0);
  };
  // Mostly ordinary steps, now and then none, a negative one or a huge one.
  const auto any_step = [&] {
    if (chance(80)) return pick(1, 120);
    return pick(0, 3) == 0 ? pick(-50, 0) : pick(0, 1) == 0 ? int32_t{kLargestStep} : pick(121, 100'000);
  };

  std::unique_ptr<TVexaTransition> transition = make_transition();
  long stopped_events = -1;  // events counted when the last stop returned
  long events_after_stop = 0;
  for (int run = 0; run < kRuns; ++run) {
    if (stopped_events >= 0 && watcher.Events() != stopped_events) ++events_after_stop;
    stopped_events = -1;
    if (chance(10)) {
      // A new photo: the test bench stops the run before it replaces it.
      transition->Stop();
      picture = testing::PatternBitmap(pick(0, 6), pick(0, 6), PixelFormat::Bits24, static_cast<uint32_t>(run));
    }
    transition->SetEffect(pick(1, kEffectCount));
    setting(*transition, TVexaTransition::doStep, any_step());
    setting(*transition, TVexaTransition::doSpeed, chance(90) ? 0 : -1);
    setting(*transition, TVexaTransition::doClear, pick(0, 1));
    Value none;
    transition->Input(TVexaTransition::doEffect, none, 0);

    // Let it draw a few frames, changing the settings between them.
    for (int changes = pick(0, 3); changes > 0; --changes) {
      watcher.AwaitFrames(watcher.Frames() + pick(0, 2), *transition);
      if (chance(50)) setting(*transition, TVexaTransition::doStep, any_step());
      if (chance(50)) setting(*transition, TVexaTransition::doSpeed, pick(-3, 0));
    }

    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2:
        transition->Stop();
        EXPECT_FALSE(transition->Running());
        stopped_events = watcher.Events();
        break;
      case 3:
        // A step that ends the run within a few frames, even when a
        // negative step has taken the progress far below zero.
        setting(*transition, TVexaTransition::doStep, transition->Progress() < -10'000 ? kLargestStep : pick(25, 200));
        transition->WaitForEnd();
        stopped_events = watcher.Events();
        break;
      case 4:
        // A long pause that only a stop can cut short.
        if (run % 100 == 0) {
          setting(*transition, TVexaTransition::doSpeed, 600'000);
          transition->Stop();
          stopped_events = watcher.Events();
        }
        break;
      case 5:
        if (run % 50 == 0) {
          transition.reset();  // destruction stops the run
          stopped_events = watcher.Events();
          transition = make_transition();
        }
        break;
      default: break;  // the next start stops this run
    }
  }
  transition.reset();
  painting = false;
  painter.join();
  dataflow::CloseEventGate();

  EXPECT_EQ(watcher.Ends(), kRuns);  // one closing onProgress 0 per run
  EXPECT_EQ(overlapping.load(), 0);
  EXPECT_EQ(misshapen.load(), 0);
  EXPECT_EQ(events_after_stop, 0);
  EXPECT_GT(watcher.Frames(), kRuns);
  RecordProperty("runs", kRuns);
  RecordProperty("frames", static_cast<int>(watcher.Frames()));
}

}  // namespace
}  // namespace orvanta
