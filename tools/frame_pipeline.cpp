// SPDX-License-Identifier: MIT
#include "tools/frame_pipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/luma_frame.h"
#include "platform/raster.h"
#include "platform/row_split.h"

namespace orvanta::cli {
namespace {

// Frames drawn ahead of the writer, each in its own slot: frame i lives in
// slot i % size while it waits to be written.
class FrameWindow {
 public:
  FrameWindow(std::size_t slots, const Bitmap& blank) : slots_(slots) {
    for (Slot& slot : slots_) slot.frame = blank;
  }

  std::size_t Size() const { return slots_.size(); }

  // Waits until frame `index` may be drawn into its slot (the writer is
  // done with the frame that used it before) and returns that slot's bitmap;
  // nullptr once the run has failed.
  Bitmap* Claim(int32_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || written_ + static_cast<int32_t>(Size()) > index; });
    return failure_ ? nullptr : &slots_[SlotOf(index)].frame;
  }

  void Ready(int32_t index) {
    {
      const std::lock_guard lock(mutex_);
      slots_[SlotOf(index)].ready = index;
    }
    changed_.notify_all();
  }

  // Waits for frame `index`, drawn; the writer then calls Written. nullptr
  // once the run has failed.
  const Bitmap* Await(int32_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || slots_[SlotOf(index)].ready == index; });
    return failure_ ? nullptr : &slots_[SlotOf(index)].frame;
  }

  // Ends the run for every thread at its next wait, and cancels the drawing
  // threads' contexts, so that a frame drawn with many frames before it
  // stops at its next one; the first failure counts.
  void Fail(std::string message) {
    {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::move(message);
      for (FrameContext* context : drawers_) context->Cancel();
    }
    changed_.notify_all();
  }

  // The context of a drawing thread, for as long as the object lives.
  class Enlisted {
   public:
    Enlisted(FrameWindow& window, FrameContext& context) : window_(window), context_(context) {
      const std::lock_guard lock(window_.mutex_);
      window_.drawers_.push_back(&context_);
      if (window_.failure_) context_.Cancel();
    }
    ~Enlisted() {
      const std::lock_guard lock(window_.mutex_);
      std::erase(window_.drawers_, &context_);
    }
    Enlisted(const Enlisted&) = delete;
    Enlisted& operator=(const Enlisted&) = delete;

   private:
    FrameWindow& window_;
    FrameContext& context_;
  };
  std::optional<std::string> Failure() {
    const std::lock_guard lock(mutex_);
    return failure_;
  }

  void Written(int32_t index) {
    {
      const std::lock_guard lock(mutex_);
      written_ = index + 1;
    }
    changed_.notify_all();
  }

 private:
  struct Slot {
    Bitmap frame;
    int32_t ready = -1;  // the frame the slot holds once drawn
  };
  std::size_t SlotOf(int32_t index) const { return static_cast<std::size_t>(index) % Size(); }

  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int32_t written_ = 0;
  std::optional<std::string> failure_;
  std::vector<FrameContext*> drawers_;
};

// Runs a drawing or writing step; a failure it raises ends the run.
template <typename Step>
void EndingTheRunOnFailure(FrameWindow& window, Step&& step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    window.Fail("not enough memory for the run's frames");
  } catch (const std::exception& error) {
    window.Fail(error.what());
  }
}

std::string FrameFailure(const RenderRun& run, int32_t index, const std::string& why) {
  return EffectFailure(run.effect.number, index, run.plan.FrameCount(), why);
}

// Both bitmaps have the run's size and format.
void CopyPixels(const Bitmap& from, Bitmap& to) {
  std::copy(from.Bits().begin(), from.Bits().end(), to.Bits().begin());
}

void DrawInOrder(const RenderRun& run, int threads, FrameWindow& window) {
  std::optional<RowThreads> row_threads;
  if (threads > 1) row_threads.emplace(threads);
  FrameContext context;
  context.SetThreads(row_threads ? &*row_threads : nullptr);
  const FrameWindow::Enlisted enlisted(window, context);
  Bitmap display = run.display;
  DrawFramesInOrder(context, run.effect, run.plan, run.start, display, run.picture,
                    [&](int32_t index, const Bitmap& frame, const std::optional<std::string>& failure) {
                      if (failure) window.Fail(FrameFailure(run, index, *failure));
                      Bitmap* slot = window.Claim(index);
                      if (slot == nullptr) return false;
                      CopyPixels(frame, *slot);
                      window.Ready(index);
                      return true;
                    });
}

void DrawOnDemand(const RenderRun& run, std::atomic<int32_t>& next, FrameWindow& window) {
  FrameContext context;
  const FrameWindow::Enlisted enlisted(window, context);
  const int32_t count = run.plan.FrameCount();
  for (int32_t index = next++; index < count; index = next++) {
    Bitmap* slot = window.Claim(index);
    if (slot == nullptr) return;
    CopyPixels(run.display, *slot);
    if (run.luma) {
      if (run.start.clear) FillRect(context, *slot, Rect{0, 0, slot->Width(), slot->Height()}, *run.start.clear);
      const int32_t last = count - 1;
      const double position = last > 0 ? static_cast<double>(index) / last : 1.0;
      DrawLumaFrame(context, *run.luma, {position, run.softness, run.invert}, *slot, run.picture);
      window.Ready(index);
      continue;
    }
    const int32_t drawn = run.reverse ? count - 1 - index : index;
    if (auto failure = DrawFrameOnDemand(context, run.effect, run.plan, run.start, drawn, *slot, run.picture)) {
      window.Fail(FrameFailure(run, index, *failure));
      return;
    }
    window.Ready(index);
  }
}

// What one frame costs the drawing on one thread, per pixel: the slowest
// effects (the pivots, the squeezes) at 1920 x 1080 with the copy the
// writer reads took about 0.5 ns.
constexpr double kDrawingNanosecondsPerPixel = 0.6;
// A frame of memory the first time it is written (faulted in and copied),
// per pixel, and a frame handed from a drawing thread to the writer.
constexpr double kFreshFrameNanosecondsPerPixel = 1.0;
constexpr double kHandOverNanoseconds = 20000;

}  // namespace

int DefaultThreads(int32_t width, int32_t height, int32_t frames, const OutputSpeed& output, int cores) {
  const double pixels = static_cast<double>(width) * height;
  const double drawing = kDrawingNanosecondsPerPixel * pixels;
  const double writing = output.nanoseconds_per_pixel * pixels / std::max(output.threads, 1);
  // The run's time with `threads` drawing: the slower of the drawing and
  // the writing per frame, and two fresh frames a thread to start with.
  const auto run_time = [&](int threads) {
    const double drawn = threads == 1 ? drawing : drawing / threads + kHandOverNanoseconds;
    return frames * std::max(drawn, writing) + 2.0 * threads * kFreshFrameNanosecondsPerPixel * pixels;
  };
  int best = 1;
  for (int threads = 2; threads <= std::max(1, cores - output.threads); ++threads) {
    if (run_time(threads) < run_time(best)) best = threads;
  }
  return best;
}

std::optional<std::string> RenderFrames(const RenderRun& run, int threads, FrameSink& sink, std::size_t memory_budget) {
  const std::size_t frame_bytes = std::max<std::size_t>(run.display.Bits().size(), 1);
  // Luma frames are each the two pictures mixed: drawn side by side. A run
  // backwards has its last frame first: only frames on demand give it.
  const bool on_demand =
      run.luma || run.reverse || (threads > 1 && run.effect.on_demand.method == OnDemandMethod::Direct);
  const std::size_t wanted = on_demand ? 2 * static_cast<std::size_t>(threads) : 2;
  const std::size_t slots = std::clamp<std::size_t>(memory_budget / frame_bytes, 2, std::max<std::size_t>(wanted, 2));
  FrameWindow window(slots, run.display);
  std::atomic<int32_t> next{0};
  std::vector<std::jthread> drawers;
  // A thread that cannot start fails the run too, so that the ones started
  // before it are not left waiting for frames no one writes.
  EndingTheRunOnFailure(window, [&] {
    if (on_demand) {
      const int count = std::max(1, std::min<int>(threads, static_cast<int>(slots)));
      for (int thread = 0; thread < count; ++thread) {
        drawers.emplace_back([&] { EndingTheRunOnFailure(window, [&] { DrawOnDemand(run, next, window); }); });
      }
    } else {
      drawers.emplace_back([&] { EndingTheRunOnFailure(window, [&] { DrawInOrder(run, threads, window); }); });
    }
  });
  EndingTheRunOnFailure(window, [&] {
    for (int32_t index = 0; index < run.plan.FrameCount(); ++index) {
      const Bitmap* frame = window.Await(index);
      if (frame == nullptr) return;
      sink.Frame(*frame);
      window.Written(index);
    }
  });
  drawers.clear();  // joins them: nothing fails after this
  return window.Failure();
}

}  // namespace orvanta::cli
