#include "engine/transition.h"

#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/catalogue.h"
#include "engine/frame_schedule.h"
#include "platform/int32.h"
#include "platform/pause.h"
#include "platform/raster.h"
#include "platform/system_colors.h"

namespace orvanta {

// The thread of one run and the request that stops it. The object outlives
// its thread until the next run starts or the component is freed.
class TransitionWorker {
 public:
  StopSignal stop;
  std::thread thread;
};

namespace {

// Both bitmaps must keep the size and format the run gave them: effects walk
// pixel memory on that assumption.
bool FitsRun(const Bitmap* bitmap, int32_t width, int32_t height, PixelFormat format) {
  return bitmap != nullptr && bitmap->Width() == width && bitmap->Height() == height && bitmap->Format() == format;
}

}  // namespace

FrameProcedure CatalogueProcedure(int32_t effect) {
  const std::optional<EffectInfo> info = LookupEffect(effect);
  if (!info || info->proc == nullptr) return {};
  return info->proc;
}

TVexaTransition::TVexaTransition(ProcedureLookup lookup) : lookup_(std::move(lookup)) {}

TVexaTransition::~TVexaTransition() { StopWorker(); }

void TVexaTransition::Input(int input, dataflow::Value& data, uint16_t) {
  switch (input) {
    case doEffect:
      StartRun(data);
      break;
    case doClear:
      clear_ = dataflow::PullInteger(points.Clear, 0, data);
      break;
    case doStep:
      step_ = dataflow::PullInteger(points.Step, 0, data);
      break;
    case doSpeed:
      speed_ = dataflow::PullInteger(points.Speed, 0, data);
      break;
    case doColor:
      color_ = ResolveColor(dataflow::PullInteger(points.Color, 0, data));
      break;
    default:
      break;
  }
}

void TVexaTransition::Stop() { StopWorker(); }

void TVexaTransition::WaitForEnd() {
  if (worker_ && worker_->thread.joinable()) worker_->thread.join();
}

void TVexaTransition::StopWorker() {
  if (!worker_) return;
  worker_->stop.Request();
  if (worker_->thread.joinable()) worker_->thread.join();
}

FrameProcedure TVexaTransition::ProcedureFor(int32_t effect) const {
  if (!LookupEffect(effect)) return {};
  return lookup_(effect);
}

std::unique_lock<std::mutex> TVexaTransition::LockDisplay() const {
  if (display_lock_ == nullptr) return {};
  return std::unique_lock(*display_lock_);
}

void TVexaTransition::StartRun(dataflow::Value& data) {
  StopWorker();
  effect_ = dataflow::PullInteger(points.Effect, effect_, data);
  if (!points.Picture.Connected() || !points.Display.Connected() || !ProcedureFor(effect_)) return;

  step_ = dataflow::PullInteger(points.Step, step_, data);
  effect_ = dataflow::PullInteger(points.Effect, effect_, data);
  clear_ = dataflow::PullInteger(points.Clear, clear_, data);
  const int32_t effect = effect_;
  const std::optional<EffectInfo> info = LookupEffect(effect);
  Bitmap* picture = points.Picture.Pull().ReadBitmap();
  Bitmap* display = points.Display.Pull().ReadBitmap();
  // A source may yield another number the second time it is pulled.
  if (!info || !ProcedureFor(effect) || picture == nullptr || display == nullptr) return;

  width_ = picture->Width();
  height_ = picture->Height();
  {
    std::unique_lock lock = LockDisplay();
    display->SetFormat(info->format);
    picture->SetFormat(info->format);
    display->SetSize(width_, height_);
  }
  events.onName.Fire(std::string(info->name));
  if (clear_ > 0) {
    {
      std::unique_lock lock = LockDisplay();
      FillRect(*display, Rect{0, 0, width_, height_}, color_);
    }
    events.onRefresh.Fire();
  }

  worker_ = std::make_unique<TransitionWorker>();
  running_ = true;
  worker_->thread = std::thread(&TVexaTransition::RunFrames, this, std::ref(*worker_));
}

void TVexaTransition::RunFrames(TransitionWorker& worker) {
  int32_t frames_drawn = 0;
  do {
    if (worker.stop.Pause(speed_)) break;
    DrawFrame(frames_drawn);
    // Only a plan reads the count, and a plan ends long before it could
    // wrap; a step run below 1 goes on for ever.
    frames_drawn = WrapAdd(frames_drawn, 1);
  } while (!worker.stop.Requested() && !RunComplete(frames_drawn));
  try {
    events.onProgress.Fire(int32_t{0});
  } catch (...) {
    // A failing handler must not take the process down with the thread.
  }
  progress_ = 0;
  running_ = false;
}

// The fixed-step schedule reads Step afresh for every frame, so a change
// during the run applies from the next frame on; a plan is fixed.
FrameArguments TVexaTransition::NextFrameArguments(int32_t frame) {
  if (plan_) return plan_->Frame(frame, width_, height_);
  const int32_t before = progress_;
  const RevealedSize size = RevealedSizeAt(width_, height_, before);
  return {size.PartW, size.PartH, AdvanceProgress(before, step_)};
}

bool TVexaTransition::RunComplete(int32_t frames_drawn) const {
  if (plan_) return frames_drawn >= plan_->FrameCount();
  return progress_ >= EndProgress(step_);
}

void TVexaTransition::DrawFrame(int32_t frame) {
  try {
    const FrameArguments arguments = NextFrameArguments(frame);
    const int32_t after = arguments.Progress;
    progress_ = after;

    const int32_t effect = effect_;
    const FrameProcedure procedure = ProcedureFor(effect);
    Bitmap* display = points.Display.Pull().ReadBitmap();
    const Bitmap* picture = points.Picture.Pull().ReadBitmap();
    const PixelFormat format = EffectPixelFormat(effect);
    if (!procedure || !FitsRun(display, width_, height_, format) || !FitsRun(picture, width_, height_, format)) {
      return;
    }
    {
      std::unique_lock lock = LockDisplay();
      procedure(*display, *picture, width_, height_, arguments.PartW, arguments.PartH, after);
    }
    events.onRefresh.Fire();
    events.onBitmap.Fire(points.Display.Pull().ReadBitmap());
    events.onProgress.Fire(after);
  } catch (...) {
    // An error ends this frame only: nothing is reported and the run goes on.
  }
}

}  // namespace orvanta
