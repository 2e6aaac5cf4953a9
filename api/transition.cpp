#include "orvanta/transition.hpp"

#include <atomic>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "platform/bitmap_point.h"
#include "api/alpha_planes.h"
#include "api/run_options.h"
#include "api/seeded_frame.h"
#include "api/working_bitmap.h"
#include "engine/catalogue.h"
#include "engine/frame_plan.h"
#include "engine/frame_schedule.h"
#include "engine/transition.h"
#include "platform/dataflow.h"
#include "platform/raster.h"

namespace orvanta::api {
namespace {

// The run whose frame callback this thread is in, if any: its Stop and Wait
// would wait for the thread they are called on.
thread_local const void* callback_owner = nullptr;

}  // namespace

class Transition::State {
 public:
  State(const Image& display_image, const Image& picture_image, const Options& settings)
      : options(settings),
        plan(PlanOf(settings)),
        procedure(LookupEffect(settings.effect)->proc),
        seed(settings.seed),
        display(display_image, EffectPixelFormat(settings.effect)),
        picture(picture_image, EffectPixelFormat(settings.effect)) {
    // What the component does when it starts a run, done once here for
    // both ways of running.
    if (options.clear) {
      FillRect(display.Get(), Rect{0, 0, display.Get().Width(), display.Get().Height()},
               EngineColor(options.clear_rgb));
    }
    picture.Get().SetHandle(options.handle);
    if (options.alpha && display_image.BytesPerPixel() == 4) {
      alpha.emplace(display_image, picture_image, EffectPixelFormat(settings.effect), options);
    }
  }

  bool WorkerRunning() const { return component && component->Running(); }
  bool InOwnCallback() const { return callback_owner == this; }

  // Draws frame number frames_drawn with the given arguments, puts it into
  // the Display memory and tells the callback, if any.
  std::pair<Frame, std::optional<std::string>> DrawFrame(const FrameArguments& arguments) {
    picture.CopyIn();
    const uint32_t seed_before = seed;
    std::optional<std::string> failure = DrawSeededFrame(procedure, seed, display.Get(), picture.Get(), arguments);
    display.CopyOut();
    if (alpha) {
      std::optional<std::string> alpha_failure = alpha->DrawFrame(procedure, seed_before, arguments);
      if (!failure) failure = std::move(alpha_failure);
    }
    const Frame frame{frames_drawn.load(), arguments.PartW, arguments.PartH, arguments.Progress};
    frames_drawn = frame.index + 1;
    if (on_frame) {
      callback_owner = this;
      try {
        on_frame(frame);
      } catch (...) {
        if (!failure) failure = "the frame callback raised an error";
      }
      callback_owner = nullptr;
    }
    return {frame, std::move(failure)};
  }

  void StartWorker(FrameCallback callback) {
    on_frame = std::move(callback);
    component = std::make_unique<TVexaTransition>([this](int32_t) -> FrameProcedure {
      return [this](Bitmap&, const Bitmap&, int32_t, int32_t, int32_t PartW, int32_t PartH, int32_t Progress) {
        std::optional<std::string> failure = DrawFrame({PartW, PartH, Progress}).second;
        if (failure && !first_failure) first_failure = std::move(failure);
      };
    });
    component->points.Display.Connect(display_point, 0);
    component->points.Picture.Connect(picture_point, 0);
    component->SetEffect(options.effect);
    component->SetFramePlan(plan);
    dataflow::OpenEventGate();
    dataflow::Value nothing;
    component->Input(TVexaTransition::doEffect, nothing, 0);
  }

  const Options options;
  const FramePlan plan;
  const TEffectProc procedure;
  uint32_t seed;  // the run's generator state, between frames
  WorkingBitmap display;
  WorkingBitmap picture;
  std::optional<AlphaPlanes> alpha;  // when the run carries alpha
  std::atomic<int32_t> frames_drawn{0};
  std::atomic<bool> stopped{false};
  FrameCallback on_frame;
  std::optional<std::string> first_failure;  // of a worker run; read after it ended
  dataflow::BitmapPoint display_point{display.Get()};
  dataflow::BitmapPoint picture_point{picture.Get()};
  // Last, so that it stops its worker before anything the worker uses goes.
  std::unique_ptr<TVexaTransition> component;

};

namespace {

const Outcome kMovedFrom{Status::InvalidArgument, "the transition was moved from"};
const Outcome kFromCallback{Status::Busy, "not allowed inside the transition's own frame callback"};

}  // namespace

Result<Transition> Transition::Create(const Image& display, const Image& picture, const Options& options) {
  if (std::optional<Outcome> refusal = CheckRun(options, display, picture)) return *refusal;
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
Transition& Transition::operator=(Transition&& other) noexcept = default;
Transition::~Transition() = default;

int32_t Transition::FrameCount() const { return state_ ? state_->plan.FrameCount() : 0; }

int32_t Transition::FramesDrawn() const { return state_ ? state_->frames_drawn.load() : 0; }

bool Transition::Done() const { return !state_ || state_->stopped || FramesDrawn() >= FrameCount(); }

Result<Frame> Transition::NextFrame() {
  if (!state_) return kMovedFrom;
  if (state_->WorkerRunning()) return Outcome{Status::Busy, "a worker run is under way"};
  if (Done()) return Outcome{Status::Done, "the run has drawn all its frames"};
  const Bitmap& picture = state_->picture.Get();
  auto [frame, failure] = state_->DrawFrame(state_->plan.Frame(FramesDrawn(), picture.Width(), picture.Height()));
  if (failure) return Outcome{Status::EffectFailed, "frame " + std::to_string(frame.index) + ": " + *failure};
  return frame;
}

Outcome Transition::Start(FrameCallback on_frame) {
  if (!state_) return kMovedFrom;
  if (state_->InOwnCallback()) return kFromCallback;
  if (state_->WorkerRunning()) return {Status::Busy, "a worker run is under way"};
  if (Done()) return {Status::Done, "the run is over"};
  if (FramesDrawn() > 0) return {Status::Busy, "the run has begun frame by frame"};
  try {
    state_->StartWorker(std::move(on_frame));
  } catch (const std::exception& error) {
    return {Status::OutOfMemory, error.what()};
  }
  return {};
}

Outcome Transition::Wait() {
  if (!state_) return kMovedFrom;
  if (state_->InOwnCallback()) return kFromCallback;
  if (state_->component) state_->component->WaitForEnd();
  if (state_->first_failure) return {Status::EffectFailed, *state_->first_failure};
  return {};
}

Outcome Transition::Stop() {
  if (!state_) return kMovedFrom;
  if (state_->InOwnCallback()) return kFromCallback;
  state_->stopped = true;
  if (state_->component) state_->component->Stop();
  return {};
}

}  // namespace orvanta::api
