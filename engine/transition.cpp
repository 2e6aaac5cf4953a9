// SPDX-License-Identifier: MIT
#include "engine/transition.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/catalogue.h"
#include "platform/raster.h"
#include "platform/system_colors.h"

namespace orvanta {

namespace {

// Both bitmaps must keep the size and format the run gave them: effects walk
// pixel memory on that assumption.
bool FitsRun(const Bitmap* bitmap, int32_t width, int32_t height, PixelFormat format) {
  return bitmap != nullptr && bitmap->Width() == width && bitmap->Height() == height && bitmap->Format() == format;
}

}  // namespace

FrameProcedure CatalogueProcedure(int32_t effect) {
  const std::optional<EffectInfo> info = LookupEffect(effect);
  if (!info) return {};
  return info->proc;
}

TVexaTransition::TVexaTransition(ProcedureLookup lookup) : lookup_(std::move(lookup)) {}

TVexaTransition::~TVexaTransition() = default;

void TVexaTransition::Input(int input, dataflow::Value& data, uint16_t) {
  switch (input) {
    case doEffect: StartRun(data); break;
    case doClear: clear_ = dataflow::PullInteger(points.Clear, 0, data); break;
    case doStep: step_ = dataflow::PullInteger(points.Step, 0, data); break;
    case doSpeed: speed_ = dataflow::PullInteger(points.Speed, 0, data); break;
    // StartRun does not pull Color, so a run clears with the colour last set here or through
    // SetColor.
    case doColor: color_ = ResolveColor(dataflow::PullInteger(points.Color, 0, data)); break;
    default: break;
  }
}

void TVexaTransition::Stop() { driver_.Stop(); }

void TVexaTransition::WaitForEnd() { driver_.Wait(); }

FrameProcedure TVexaTransition::ProcedureFor(int32_t effect) const {
  if (!LookupEffect(effect)) return {};
  return lookup_(effect);
}

// With no lock set, the returned object owns no mutex, so callers can hold it in either case.
std::unique_lock<std::mutex> TVexaTransition::LockDisplay() const {
  if (display_lock_ == nullptr) return {};
  return std::unique_lock(*display_lock_);
}

void TVexaTransition::StartRun(dataflow::Value& data) {
  driver_.Stop();
  effect_ = dataflow::PullInteger(points.Effect, effect_, data);
  if (!points.Picture.Connected() || !points.Display.Connected()) return;
  if (!LookupEffect(effect_)) {
    // The Display keeps what it shows; the name's place says why nothing runs.
    events.onName.Fire("No effect " + std::to_string(effect_));
    return;
  }
  if (!ProcedureFor(effect_)) return;

  step_ = dataflow::PullInteger(points.Step, step_, data);
  effect_ = dataflow::PullInteger(points.Effect, effect_, data);
  clear_ = dataflow::PullInteger(points.Clear, clear_, data);
  const int32_t effect = effect_;
  const std::optional<EffectInfo> info = LookupEffect(effect);
  Bitmap* picture = points.Picture.Pull().ReadBitmap();
  Bitmap* display = points.Display.Pull().ReadBitmap();
  // A source may yield another number the second time it is pulled.
  if (!info || !ProcedureFor(effect) || picture == nullptr || display == nullptr) return;

  const int32_t width = picture->Width();
  const int32_t height = picture->Height();
  {
    std::unique_lock lock = LockDisplay();
    display->SetFormat(info->format);
    picture->SetFormat(info->format);
    display->SetSize(width, height);
  }
  events.onName.Fire(std::string(info->name));
  if (clear_ > 0) {
    {
      std::unique_lock lock = LockDisplay();
      // No worker runs now, so the context is free for this thread.
      FillRect(context_, *display, Rect{0, 0, width, height}, color_);
    }
    events.onRefresh.Fire();
  }

  RunSchedule schedule{width, height, plan_, [this] { return step_.load(); }, [this] { return speed_.load(); }};
  driver_.Start(
      std::move(schedule),
      [this, width, height](int32_t, const FrameArguments& arguments) { DrawFrame(arguments, width, height); },
      [this] {
        // The scratch memory of a run goes with it: the component may sit
        // idle between runs for as long as the program lives.
        context_.ReleaseScratch();
        events.onProgress.Fire(int32_t{0});
      });
}

// An error (exception) raised here ends the frame only: the driver goes on
// with the run.
void TVexaTransition::DrawFrame(const FrameArguments& arguments, int32_t width, int32_t height) {
  const int32_t effect = effect_;
  const FrameProcedure procedure = ProcedureFor(effect);
  Bitmap* display = points.Display.Pull().ReadBitmap();
  const Bitmap* picture = points.Picture.Pull().ReadBitmap();
  const PixelFormat format = EffectPixelFormat(effect);
  if (!procedure || !FitsRun(display, width, height, format) || !FitsRun(picture, width, height, format)) return;
  {
    std::unique_lock lock = LockDisplay();
    context_.SetPatternSeed(picture->Handle());
    procedure(context_, *display, *picture, width, height, arguments.PartW, arguments.PartH, arguments.Progress);
  }
  events.onRefresh.Fire();
  events.onBitmap.Fire(points.Display.Pull().ReadBitmap());
  events.onProgress.Fire(arguments.Progress);
}

}  // namespace orvanta
