// SPDX-License-Identifier: MIT
// One transition used from several threads at once: what is allowed
// returns, what is not is refused with Busy, and nothing hangs or races.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orvanta/orvanta.h"
#include "orvanta/orvanta.hpp"
#include "tests/api/caller_image.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using api::Status;
using testing::CallerImage;

// A meeting point for a fixed number of threads, used again and again. It
// spins (yielding) rather than sleeping: std::barrier and condition
// variables put the threads to sleep, and waking them would take most of
// these short rounds.
class Rendezvous {
 public:
  explicit Rendezvous(int threads) : threads_(threads) {}
  void ArriveAndWait() {
    const int generation = generation_.load();
    if (arrived_.fetch_add(1) + 1 == threads_) {
      arrived_ = 0;
      ++generation_;
      return;
    }
    while (generation_.load() == generation) std::this_thread::yield();
  }

 private:
  const int threads_;
  std::atomic<int> arrived_{0};
  std::atomic<int> generation_{0};
};

CallerImage Pattern(uint32_t salt) {
  return CallerImage::From(testing::PatternBitmap(4, 4, PixelFormat::Bits24, salt), api::PixelLayout::Bgra32,
                           api::RowOrder::TopDown, 0);
}

// Two threads stop and wait for the same worker run at once, in every
// pairing, ten thousand times: every call returns Ok, and a run that was
// only waited for has drawn all its frames.
TEST(LibraryThreadsTest, StopsAndWaitsFromTwoThreadsAtOnceAllReturn) {
  CallerImage display = Pattern(1), picture = Pattern(2);
  api::Options options;
  // Few frames keep ten thousand rounds quick; the worker's thread is still
  // to be joined whether or not its frames are done when the calls come.
  options.frames = 3;
  constexpr int kRounds = 10000;
  using Call = std::function<api::Outcome(api::Transition&)>;
  const Call stop = [](api::Transition& run) { return run.Stop(); };
  const Call wait = [](api::Transition& run) { return run.Wait(); };
  const std::pair<Call, Call> pairings[] = {{stop, wait}, {wait, wait}, {stop, stop}};

  std::optional<api::Transition> run;
  Rendezvous round(3);
  std::atomic<int> failures{0};
  auto caller = [&](bool first) {
    for (int i = 0; i < kRounds; ++i) {
      round.ArriveAndWait();  // the run has started
      const auto& [a, b] = pairings[i % 3];
      if ((first ? a : b)(*run).status != Status::Ok) ++failures;
      round.ArriveAndWait();  // both calls have returned
    }
  };
  std::thread one(caller, true), two(caller, false);
  int unfinished_waits = 0;
  for (int i = 0; i < kRounds; ++i) {
    api::Result<api::Transition> created = api::Transition::Create(display.Wrap(), picture.Wrap(), options);
    ASSERT_TRUE(created);
    run.emplace(std::move(*created));
    ASSERT_TRUE(run->Start(nullptr));
    round.ArriveAndWait();
    round.ArriveAndWait();
    if (i % 3 == 1 && run->FramesDrawn() != run->FrameCount()) ++unfinished_waits;
    EXPECT_EQ(run->Wait().status, Status::Ok);
    run.reset();
  }
  one.join();
  two.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(unfinished_waits, 0);
}

// Two threads drawing the same run frame by frame: each frame is drawn
// exactly once, and a call that would draw beside the other is refused.
TEST(LibraryThreadsTest, NextFrameFromTwoThreadsDrawsEveryFrameOnce) {
  CallerImage display = Pattern(1), picture = Pattern(2);
  api::Options options;
  options.step = 1;
  for (int round = 0; round < 100; ++round) {
    api::Result<api::Transition> run = api::Transition::Create(display.Wrap(), picture.Wrap(), options);
    ASSERT_TRUE(run);
    std::vector<int32_t> drawn[2];
    std::atomic<int> unexpected{0};
    auto draw = [&](int t) {
      for (;;) {
        const api::Result<api::Frame> frame = run->NextFrame();
        if (frame) {
          drawn[t].push_back(frame->index);
        } else if (frame.Failure().status == Status::Done) {
          return;
        } else if (frame.Failure().status != Status::Busy) {
          ++unexpected;
          return;
        }
      }
    };
    std::thread one(draw, 0), two(draw, 1);
    one.join();
    two.join();
    std::vector<int32_t> all = drawn[0];
    all.insert(all.end(), drawn[1].begin(), drawn[1].end());
    std::sort(all.begin(), all.end());
    std::vector<int32_t> expected(101);
    std::iota(expected.begin(), expected.end(), 0);
    ASSERT_EQ(all, expected) << "round " << round;
    ASSERT_EQ(unexpected, 0);
  }
}

// A callback that destroys its own transition: from C the call is refused
// and the run goes on; in C++ the run stops after that frame and the
// transition is freed once its worker has ended.
TEST(LibraryThreadsTest, ACallbackDestroyingItsOwnTransitionNeitherAbortsNorHangs) {
  CallerImage display = Pattern(1), picture = Pattern(2);
  orvanta_image from = display.WrapForC(), to = picture.WrapForC();
  orvanta_options options;
  orvanta_options_init(&options);
  struct Context {
    orvanta_transition* run = nullptr;
    std::vector<orvanta_status> destroyed;
  } context;
  ASSERT_EQ(orvanta_transition_create(&from, &to, &options, &context.run), ORVANTA_OK);
  ASSERT_EQ(orvanta_transition_start(
                context.run,
                [](const orvanta_frame* frame, void* data) {
                  auto* self = static_cast<Context*>(data);
                  if (frame->index < 2) self->destroyed.push_back(orvanta_transition_destroy(self->run));
                },
                &context),
            ORVANTA_OK);
  EXPECT_EQ(orvanta_transition_wait(context.run), ORVANTA_OK);
  EXPECT_EQ(context.destroyed, (std::vector<orvanta_status>{ORVANTA_BUSY, ORVANTA_BUSY}));
  EXPECT_EQ(orvanta_transition_frames_drawn(context.run), orvanta_transition_frame_count(context.run));
  EXPECT_EQ(orvanta_transition_destroy(context.run), ORVANTA_OK);

  // The callback holds the only reference to `alive`: it goes when the
  // transition is freed.
  auto alive = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = alive;
  std::optional<api::Transition> run;
  api::Result<api::Transition> created = api::Transition::Create(display.Wrap(), picture.Wrap(), {});
  ASSERT_TRUE(created);
  run.emplace(std::move(*created));
  std::atomic<int> frames{0};
  std::atomic<bool> reset{false};
  ASSERT_TRUE(run->Start([&run, &frames, &reset, alive = std::move(alive)](const api::Frame&) {
    ++frames;
    run.reset();
    reset = true;
  }));
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((!reset || !watch.expired()) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(frames, 1);
}

// The process's resident memory as the kernel counts it.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their allocators hold on to freed memory
#else
constexpr bool kSanitized = false;
#endif

// Four threads that have each drawn one 4K frame on demand and now sit idle
// hold none of its working memory: the 24-bit working copies a 24-bit
// effect draws in for 32-bit memory (50 MB a frame) go with the call, and a
// frame drawer gives them back when asked.
TEST(LibraryThreadsTest, FramesOnDemandGiveTheirWorkingMemoryBack) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' allocators keep freed memory";
  constexpr int32_t kWidth = 3840, kHeight = 2160;
  constexpr int kThreads = 4;
  constexpr std::size_t kWorkingCopies = std::size_t{2} * kWidth * kHeight * 3;
  const Bitmap pattern = testing::PatternBitmap(kWidth, kHeight, PixelFormat::Bits24, 1);
  CallerImage from = CallerImage::From(pattern, api::PixelLayout::Bgra32, api::RowOrder::TopDown, 0);
  CallerImage to = CallerImage::From(pattern, api::PixelLayout::Bgra32, api::RowOrder::TopDown, 0, 0x80);
  std::vector<CallerImage> outs(kThreads, from);
  api::Options options;
  options.effect = 84;  // 24 bits, drawn directly on demand
  const std::size_t before = ResidentBytes();
  Rendezvous drawn(kThreads + 1), measured(kThreads + 1);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      EXPECT_EQ(
          api::DrawFrame(from.Wrap(), to.Wrap(), options, 13, outs[static_cast<std::size_t>(thread)].Wrap()).status,
          Status::Ok);
      drawn.ArriveAndWait();
      measured.ArriveAndWait();
    });
  }
  drawn.ArriveAndWait();
  const std::size_t idle = ResidentBytes();
  measured.ArriveAndWait();
  for (std::thread& thread : threads) thread.join();
  EXPECT_LT(idle - std::min(idle, before), kWorkingCopies / 4) << "resident before " << before << ", idle " << idle;

  // A drawer keeps its copies between frames, and no more than one frame's.
  api::Result<api::FrameDrawer> drawer = api::FrameDrawer::Create();
  ASSERT_TRUE(drawer);
  for (const int32_t index : {5, 13}) {
    EXPECT_EQ(drawer->DrawFrame(from.Wrap(), to.Wrap(), options, index, outs[0].Wrap()).status, Status::Ok);
    EXPECT_EQ(drawer->MemoryHeld(), kWorkingCopies);
  }
  drawer->ReleaseMemory();
  EXPECT_EQ(drawer->MemoryHeld(), 0u);
  EXPECT_LT(ResidentBytes() - std::min(ResidentBytes(), before), kWorkingCopies / 4);

  // The triangular shred's frames also keep the frame each pixel turns new,
  // two bytes a pixel, which goes back with the rest.
  options.effect = 118;
  EXPECT_EQ(drawer->DrawFrame(from.Wrap(), to.Wrap(), options, 13, outs[0].Wrap()).status, Status::Ok);
  EXPECT_EQ(drawer->MemoryHeld(), kWorkingCopies + std::size_t{2} * kWidth * kHeight);
  drawer->ReleaseMemory();
  EXPECT_EQ(drawer->MemoryHeld(), 0u);
}

// Positions drawn from several threads at once, each thread on effects and
// sizes of its own and all of them more than the time mapping keeps: the
// mappings measured, kept and passed over at the same time give each
// thread the frames it gets alone.
TEST(LibraryThreadsTest, PositionsFromSeveralThreadsAreTheFramesOfOne) {
  constexpr int kThreads = 4;
  const auto draw = [](int thread, int round) {
    const int32_t width = 6 + (thread + round) % 9, height = 4 + round % 5;
    CallerImage from = CallerImage::From(testing::PatternBitmap(width, height, PixelFormat::Bits24, 1),
                                         api::PixelLayout::Bgra32, api::RowOrder::TopDown, 0);
    CallerImage to = CallerImage::From(testing::PatternBitmap(width, height, PixelFormat::Bits24, 2),
                                       api::PixelLayout::Bgra32, api::RowOrder::TopDown, 0);
    CallerImage out = from;
    api::Options options;
    options.effect = 1 + (37 * thread + 11 * round) % api::EffectCount();
    options.frames = 5 + round % 3;
    EXPECT_TRUE(api::DrawAt(from.Wrap(), to.Wrap(), options, 0.5, out.Wrap()));
    return out.memory;
  };
  constexpr int kRounds = 12;
  std::vector<std::vector<std::vector<uint8_t>>> alone(kThreads), together(kThreads);
  for (int thread = 0; thread < kThreads; ++thread) {
    for (int round = 0; round < kRounds; ++round) alone[thread].push_back(draw(thread, round));
  }
  Rendezvous start(kThreads);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      start.ArriveAndWait();
      for (int round = 0; round < kRounds; ++round) together[thread].push_back(draw(thread, round));
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(together, alone);
}

// Drawers on several threads sharing one cache of luma maps, too small to
// keep them all, so that maps are computed, waited for and let go while
// others draw with them: each thread gets the soft and smooth frames it
// gets alone with a drawer of its own.
TEST(LibraryThreadsTest, DrawersSharingLumaMapsDrawTheFramesOfOne) {
  constexpr int kThreads = 4, kRounds = 8;
  // About three exact maps of the larger size.
  constexpr std::size_t kBudget = 3 * 28 * 16 * sizeof(uint16_t);
  const std::shared_ptr<api::LumaCache> shared = api::LumaCache::Create(kBudget);
  const auto draw = [](api::FrameDrawer& drawer, int thread, int round) {
    const int32_t width = 24 + 4 * ((thread + round) % 2), height = 16;
    CallerImage from = CallerImage::From(testing::PatternBitmap(width, height, PixelFormat::Bits24, 1),
                                         api::PixelLayout::Bgra32, api::RowOrder::TopDown, 0);
    CallerImage to = CallerImage::From(testing::PatternBitmap(width, height, PixelFormat::Bits24, 2),
                                       api::PixelLayout::Bgra32, api::RowOrder::TopDown, 0);
    CallerImage out = from;
    api::Options options;
    options.effect = std::array{5, 84, 110, 150}[(thread + round) % 4];
    options.softness = 0.25;
    options.smooth = round % 3 == 0;
    EXPECT_TRUE(drawer.DrawAt(from.Wrap(), to.Wrap(), options, 0.1 * (1 + round % 9), out.Wrap()));
    return out.memory;
  };
  std::vector<std::vector<std::vector<uint8_t>>> alone(kThreads), together(kThreads);
  for (int thread = 0; thread < kThreads; ++thread) {
    api::Result<api::FrameDrawer> drawer = api::FrameDrawer::Create();
    ASSERT_TRUE(drawer);
    for (int round = 0; round < kRounds; ++round) alone[thread].push_back(draw(*drawer, thread, round));
  }
  Rendezvous start(kThreads);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      api::Result<api::FrameDrawer> drawer = api::FrameDrawer::Create(1, shared);
      start.ArriveAndWait();
      if (!drawer) return;
      for (int round = 0; round < kRounds; ++round) together[thread].push_back(draw(*drawer, thread, round));
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(together, alone);
  EXPECT_LE(shared->Bytes(), kBudget);
}

}  // namespace
}  // namespace orvanta
