// SPDX-License-Identifier: MIT
#include "orvanta/transition.hpp"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "api/alpha_planes.h"
#include "api/luma_frames.h"
#include "api/run_options.h"
#include "api/working_bitmap.h"
#include "engine/catalogue.h"
#include "engine/frame_context.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "engine/frame_schedule.h"
#include "engine/run_driver.h"
#include "platform/raster.h"

namespace orvanta::api {

class Transition::State {
 public:
  State(const Image& display_image, const Image& picture_image, const Options& settings)
      : options(settings),
        plan(PlanOf(settings)),
        procedure(LookupEffect(settings.effect)->proc),
        context(PatternSeedOf(settings), settings.seed),
        display(context, display_image, EffectPixelFormat(settings.effect)),
        // The effects read the Picture's bytes as the Display's.
        picture(context, picture_image, EffectPixelFormat(settings.effect), display.Get().Channels()) {
    // What the component does when it starts a run, done once here for
    // both ways of running.
    if (options.clear) {
      FillRect(context, display.Get(), Rect{0, 0, display.Get().Width(), display.Get().Height()},
               EngineColor(options.clear_rgb));
    }
    if (options.alpha && display_image.BytesPerPixel() == 4) {
      alpha.emplace(display_image, picture_image, EffectPixelFormat(settings.effect), options);
    }
    // A luma frame is a mix of the two pictures: the first one is kept.
    if (TakesLumaPath(options)) start = display.Get();
  }

  // Frame `index` of a luma run over the Display: the start mixed with the
  // Picture at the frame's time on the plan.
  std::optional<std::string> DrawLumaFrame(int32_t index) {
    Bitmap& shown = display.Get();
    try {
      if (!luma_map) luma_map = LumaMapFor(context, luma_maps, options, shown.Width(), shown.Height(), LumaTime::Plan);
    } catch (const std::runtime_error& failure) {
      return failure.what();
    } catch (const std::bad_alloc&) {
      return "not enough memory for the luma map";
    }
    BitBlt(context, shown, 0, 0, shown.Width(), shown.Height(), *start, 0, 0);
    const int32_t count = plan.FrameCount();
    ::orvanta::DrawLumaFrame(context, *luma_map, LumaSettingsAt(options, static_cast<double>(index) / (count - 1)),
                             shown, picture.Get());
    return std::nullopt;
  }

  // Who draws the frames: nobody yet, a NextFrame under way, or the worker
  // (for good, once started).
  enum class Mode { Idle, Stepping, Worker };

  // Draws frame `index` with the given arguments, puts it into the Display
  // memory and tells the callback, if any.
  std::pair<Frame, std::optional<std::string>> DrawFrame(int32_t index, const FrameArguments& arguments) {
    picture.CopyIn(context);
    const uint32_t seed_before = context.RandomSeed();
    std::optional<std::string> failure =
        start ? DrawLumaFrame(index) : DrawOneFrame(context, procedure, arguments, display.Get(), picture.Get());
    display.CopyOut(context);
    if (alpha) {
      std::optional<std::string> alpha_failure = alpha->DrawFrame(procedure, seed_before, arguments);
      if (!failure) failure = std::move(alpha_failure);
    }
    const Frame frame{index, arguments.PartW, arguments.PartH, arguments.Progress};
    frames_drawn = index + 1;
    if (on_frame) {
      try {
        on_frame(frame);
      } catch (...) {
        if (!failure) failure = "the frame callback raised an error";
      }
    }
    return {frame, std::move(failure)};
  }

  void StartWorker(FrameCallback callback) {
    on_frame = std::move(callback);
    const Bitmap& bitmap = picture.Get();
    driver.Start(
        RunSchedule{bitmap.Width(), bitmap.Height(), plan, {}, {}},
        [this](int32_t index, const FrameArguments& arguments) {
          std::optional<std::string> failure = DrawFrame(index, arguments).second;
          const std::lock_guard lock(failure_lock);
          if (failure && !first_failure) first_failure = Failure(index, *failure);
        },
        [this] {
          // The transition was destroyed from its own callback: this is the
          // first moment it can go.
          const std::unique_ptr<State> released = std::move(release_at_end);
        });
  }

  // The message of a frame whose effect raised an error.
  std::string Failure(int32_t index, const std::string& why) const {
    return EffectFailure(options.effect, index, plan.FrameCount(), why);
  }

  std::optional<std::string> FirstFailure() {
    const std::lock_guard lock(failure_lock);
    return first_failure;
  }

  // Counts the calls that may block (Stop, Wait) so that destruction can
  // wait until the last has left.
  class Call {
   public:
    explicit Call(State& state) : state_(state) {
      const std::lock_guard lock(state_.calls_lock);
      ++state_.calls;
    }
    ~Call() {
      const std::lock_guard lock(state_.calls_lock);
      if (--state_.calls == 0) state_.calls_left.notify_all();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    State& state_;
  };

  // Stops a worker run and waits for it and for every call still under way.
  void StopForDestruction() {
    stopped = true;
    driver.Stop();
    std::unique_lock lock(calls_lock);
    calls_left.wait(lock, [this] { return calls == 0; });
  }

  const Options options;
  const FramePlan plan;
  const TEffectProc procedure;
  // What the run's frames draw with; its generator state carries from frame
  // to frame. Used by one drawing thread at a time (NextFrame and the worker
  // take turns through `mode`).
  FrameContext context;
  WorkingBitmap display;
  WorkingBitmap picture;
  std::optional<AlphaPlanes> alpha;  // when the run carries alpha
  // A run of luma frames: its first picture, and the map it mixes by.
  std::optional<Bitmap> start;
  LumaMaps luma_maps;
  std::shared_ptr<const LumaMap> luma_map;
  std::atomic<int32_t> frames_drawn{0};
  std::atomic<bool> stopped{false};
  std::atomic<Mode> mode{Mode::Idle};
  FrameCallback on_frame;
  std::mutex failure_lock;
  std::optional<std::string> first_failure;  // of a worker run
  std::mutex calls_lock;
  std::condition_variable calls_left;
  int calls = 0;
  std::unique_ptr<State> release_at_end;  // set only by a destruction from the callback
  // Last, so that it stops its worker before anything the worker uses goes.
  RunDriver driver;
};

namespace {

const Outcome kMovedFrom{Status::InvalidArgument, "the transition was moved from"};
const Outcome kFromCallback{Status::Busy, "not allowed inside the transition's own frame callback"};
const Outcome kWorkerRunning{Status::Busy, "a worker run is under way"};
const Outcome kOtherThreadDrawing{Status::Busy, "another thread is drawing a frame of this transition"};

}  // namespace

Result<Transition> Transition::Create(const Image& display, const Image& picture, const Options& options) {
  if (std::optional<Outcome> refusal = CheckRun(options, display, picture)) return *refusal;
  if (options.reverse) {
    return Outcome{Status::InvalidArgument,
                   "a Transition draws each frame over the last, so it cannot run backwards: draw the frames of "
                   "reverse with DrawFrame or DrawAt"};
  }
  if (TakesLumaPath(options) && options.alpha) {
    return Outcome{Status::InvalidArgument,
                   "a Transition carries alpha with the effects' own frames only: draw soft or smooth edges and wipe "
                   "pictures with alpha with DrawFrame or DrawAt"};
  }
  try {
    return Transition(std::make_unique<State>(display, picture, options));
  } catch (const std::bad_alloc&) {
    return Outcome{Status::OutOfMemory, "not enough memory for the working copies of the pictures"};
  } catch (const std::exception& error) {
    return Outcome{Status::OutOfMemory, error.what()};
  }
}

Transition::Transition(std::unique_ptr<State> state) : state_(std::move(state)) {}
Transition::Transition(Transition&& other) noexcept = default;

Transition& Transition::operator=(Transition&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::move(other.state_);
  }
  return *this;
}

Transition::~Transition() { Release(); }

void Transition::Release() noexcept {
  if (!state_) return;
  if (state_->driver.OnWorker()) {
    // From the transition's own callback its worker cannot be waited for;
    // it is asked to stop and frees the state itself once it has.
    state_->stopped = true;
    state_->driver.Stop();
    State& state = *state_;
    state.release_at_end = std::move(state_);
    return;
  }
  state_->StopForDestruction();
  state_.reset();
}

bool Transition::InOwnFrameCallback() const { return state_ && state_->driver.OnWorker(); }

int32_t Transition::FrameCount() const { return state_ ? state_->plan.FrameCount() : 0; }

int32_t Transition::FramesDrawn() const { return state_ ? state_->frames_drawn.load() : 0; }

bool Transition::Done() const { return !state_ || state_->stopped || FramesDrawn() >= FrameCount(); }

Result<Frame> Transition::NextFrame() {
  if (!state_) return kMovedFrom;
  State::Mode expected = State::Mode::Idle;
  if (!state_->mode.compare_exchange_strong(expected, State::Mode::Stepping)) {
    if (expected == State::Mode::Stepping) return kOtherThreadDrawing;
    if (state_->driver.Running()) return kWorkerRunning;
    return Outcome{Status::Done, "the run has drawn all its frames"};
  }
  struct BackToIdle {
    State& state;
    ~BackToIdle() { state.mode = State::Mode::Idle; }
  } back_to_idle{*state_};
  if (Done()) return Outcome{Status::Done, "the run has drawn all its frames"};
  const Bitmap& picture = state_->picture.Get();
  const int32_t index = FramesDrawn();
  auto [frame, failure] = state_->DrawFrame(index, state_->plan.Frame(index, picture.Width(), picture.Height()));
  if (failure) return Outcome{Status::EffectFailed, state_->Failure(frame.index, *failure)};
  return frame;
}

Outcome Transition::Start(FrameCallback on_frame) {
  if (!state_) return kMovedFrom;
  if (state_->driver.OnWorker()) return kFromCallback;
  State::Mode expected = State::Mode::Idle;
  if (!state_->mode.compare_exchange_strong(expected, State::Mode::Worker)) {
    if (expected == State::Mode::Stepping) return kOtherThreadDrawing;
    if (state_->driver.Running()) return kWorkerRunning;
    return {Status::Done, "the run is over"};
  }
  Outcome refusal;
  if (Done())
    refusal = {Status::Done, "the run is over"};
  else if (FramesDrawn() > 0)
    refusal = {Status::Busy, "the run has begun frame by frame"};
  if (refusal.status == Status::Ok) {
    try {
      state_->StartWorker(std::move(on_frame));
      return {};
    } catch (const std::exception& error) {
      refusal = {Status::OutOfMemory, error.what()};
    }
  }
  state_->mode = State::Mode::Idle;
  return refusal;
}

Outcome Transition::Wait() {
  if (!state_) return kMovedFrom;
  const State::Call call(*state_);
  if (!state_->driver.Wait()) return kFromCallback;
  if (std::optional<std::string> failure = state_->FirstFailure()) return {Status::EffectFailed, *failure};
  return {};
}

Outcome Transition::Stop() {
  if (!state_) return kMovedFrom;
  if (state_->driver.OnWorker()) return kFromCallback;
  const State::Call call(*state_);
  state_->stopped = true;
  state_->driver.Stop();
  return {};
}

}  // namespace orvanta::api
