// SPDX-License-Identifier: MIT
#include "engine/frame_on_demand.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/region_toolkit.h"
#include "platform/raster.h"

namespace orvanta {

namespace {

// Runs draw, turning what it throws into the frame's failure.
template <typename Draw>
std::optional<std::string> Guarded(const Draw& draw) {
  try {
    draw();
  } catch (const std::bad_alloc&) {
    return "not enough memory to draw the frame";
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "the effect raised an error";
  }
  return std::nullopt;
}

// Sets the context up for the run and clears the Display if the run starts
// so.
void Prepare(FrameContext& context, const RunStart& start, Bitmap& display) {
  context.SetRandomSeed(start.seed);
  context.SetPatternSeed(start.pattern_seed);
  if (start.clear) FillRect(context, display, Rect{0, 0, display.Width(), display.Height()}, *start.clear);
}

constexpr const char* kCancelled = "the drawing was cancelled";

}  // namespace

std::string EffectFailure(int32_t effect, int32_t index, int32_t frame_count, const std::string& why) {
  return "effect " + std::to_string(effect) + " failed in frame " + std::to_string(index + 1) + " of " +
         std::to_string(frame_count) + ": " + why;
}

std::optional<std::string> DrawOneFrame(FrameContext& context, TEffectProc procedure, const FrameArguments& arguments,
                                        Bitmap& display, const Bitmap& picture) {
  return Guarded([&] {
    procedure(context, display, picture, picture.Width(), picture.Height(), arguments.PartW, arguments.PartH,
              arguments.Progress);
  });
}

void DrawFramesInOrder(FrameContext& context, const EffectInfo& effect, const FramePlan& plan, const RunStart& start,
                       Bitmap& display, const Bitmap& picture, const AfterFrame& after_frame) {
  Prepare(context, start, display);
  for (int32_t index = 0; index < plan.FrameCount() && !context.Cancelled(); ++index) {
    const std::optional<std::string> failure =
        DrawOneFrame(context, effect.proc, plan.Frame(index, picture.Width(), picture.Height()), display, picture);
    if (!after_frame(index, display, failure)) return;
  }
}

std::optional<std::string> DrawFrameOnDemand(FrameContext& context, const EffectInfo& effect, const FramePlan& plan,
                                             const RunStart& start, int32_t index, Bitmap& display,
                                             const Bitmap& picture) {
  index = std::clamp(index, 0, plan.FrameCount() - 1);
  if (effect.on_demand.method == OnDemandMethod::Direct) {
    Prepare(context, start, display);
    return DrawOneFrame(context, effect.proc, plan.Frame(index, picture.Width(), picture.Height()), display, picture);
  }
  Prepare(context, start, display);
  if (display.Depth() == ChannelDepth::Bits16) {
    // The closed forms are held byte for byte to the run in order at 8 bits
    // a channel only: a frame of 16-bit channels is that run, drawn up to it.
    for (int32_t frame = 0; frame <= index; ++frame) {
      if (context.Cancelled()) return kCancelled;
      if (std::optional<std::string> failure = DrawOneFrame(
              context, effect.proc, plan.Frame(frame, picture.Width(), picture.Height()), display, picture)) {
        return failure;
      }
    }
    return std::nullopt;
  }
  // Every other row names the closed form that draws frame k at the cost of
  // about one frame (on_demand_form.h).
  if (context.Cancelled()) return kCancelled;
  return Guarded([&] {
    effect.on_demand.draw(OnDemandFrame{context, effect.proc, plan, start, index, display, picture});
  });
}

}  // namespace orvanta
