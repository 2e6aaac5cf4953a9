#include "engine/frame_on_demand.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/random.h"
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

std::optional<std::string> DrawOneFrame(TEffectProc procedure, const FrameArguments& arguments, Bitmap& display,
                                        const Bitmap& picture) {
  return Guarded([&] {
    procedure(display, picture, picture.Width(), picture.Height(), arguments.PartW, arguments.PartH,
              arguments.Progress);
  });
}

// Clears the Display if the run starts so.
void Prepare(const RunStart& start, Bitmap& display) {
  if (start.clear) FillRect(display, Rect{0, 0, display.Width(), display.Height()}, *start.clear);
}

}  // namespace

void DrawFramesInOrder(const EffectInfo& effect, const FramePlan& plan, const RunStart& start, Bitmap& display,
                       const Bitmap& picture, const AfterFrame& after_frame) {
  Prepare(start, display);
  uint32_t state = start.seed;
  const GeneratorScope generator(state);
  for (int32_t index = 0; index < plan.FrameCount(); ++index) {
    const std::optional<std::string> failure =
        DrawOneFrame(effect.proc, plan.Frame(index, picture.Width(), picture.Height()), display, picture);
    if (!after_frame(index, display, failure)) return;
  }
}

std::optional<std::string> DrawFrameOnDemand(const EffectInfo& effect, const FramePlan& plan, const RunStart& start,
                                             int32_t index, Bitmap& display, const Bitmap& picture) {
  index = std::clamp(index, 0, plan.FrameCount() - 1);
  if (effect.on_demand.method == OnDemandMethod::Direct) {
    Prepare(start, display);
    uint32_t state = start.seed;
    const GeneratorScope generator(state);
    return DrawOneFrame(effect.proc, plan.Frame(index, picture.Width(), picture.Height()), display, picture);
  }
  if (effect.on_demand.draw != nullptr) {
    Prepare(start, display);
    uint32_t state = start.seed;
    const GeneratorScope generator(state);
    return Guarded([&] { effect.on_demand.draw(OnDemandFrame{effect.proc, plan, start, index, display, picture}); });
  }
  std::optional<std::string> last_failure;
  auto frames_up_to_index = [&] {
    DrawFramesInOrder(effect, plan, start, display, picture,
                      [&](int32_t drawn, const Bitmap&, const std::optional<std::string>& failure) {
                        if (failure) last_failure = failure;
                        return drawn < index;
                      });
  };
  if (effect.on_demand.method == OnDemandMethod::Replay) {
    frames_up_to_index();
    return last_failure;
  }
  // Collect: the same frames with their copies gathered into one region.
  std::optional<Region> revealed;
  {
    const RegionCollector collector;
    frames_up_to_index();
    revealed = collector.Collected();
  }
  CopyThroughRegion(display, picture, picture.Width(), picture.Height(), revealed);
  return last_failure;
}

}  // namespace orvanta
