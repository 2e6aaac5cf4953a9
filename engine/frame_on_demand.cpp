#include "engine/frame_on_demand.h"

#include <algorithm>
#include <exception>
#include <span>

#include "engine/random.h"
#include "engine/region_toolkit.h"
#include "platform/raster.h"

namespace orvanta {
namespace {

std::optional<std::string> DrawOneFrame(TEffectProc procedure, const FrameArguments& arguments, Bitmap& display,
                                        const Bitmap& picture) {
  try {
    procedure(display, picture, picture.Width(), picture.Height(), arguments.PartW, arguments.PartH,
              arguments.Progress);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "the effect raised an error";
  }
  return std::nullopt;
}

struct NumberRange {
  int32_t first;
  int32_t last;
};

// Shreds, speckles, uneven blinds, rectangle rows and turning shapes only
// ever copy the Picture through a region, but a frame's region need not
// cover the earlier ones' (new random strips, shapes that turn away).
constexpr NumberRange kCollectedEffects[] = {
    {64, 68}, {75, 79}, {94, 98}, {100, 109}, {118, 118}, {124, 127}, {139, 142}, {146, 152},
};

// Frame k needs the pixels the frames before it left: slides, squeezes and
// pushes move the Display's content or draw only the strip that changed,
// unrolls shade what the last frame left, pivots turn it, and the blends
// (Fade, Pixelate, Channel Mix) mix into the previous frame.
constexpr NumberRange kReplayedEffects[] = {
    {3, 4},   {7, 9},   {15, 15},   {20, 21},   {24, 26},   {32, 32},   {39, 42},
    {47, 51}, {57, 57}, {119, 123}, {129, 136}, {168, 168}, {172, 176},
};

bool Listed(std::span<const NumberRange> ranges, int32_t number) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [number](const NumberRange& range) { return number >= range.first && number <= range.last; });
}

// Clears the Display if the run starts so.
void Prepare(const RunStart& start, Bitmap& display) {
  if (start.clear) FillRect(display, Rect{0, 0, display.Width(), display.Height()}, *start.clear);
}

}  // namespace

// The test of frames on demand holds every effect to its method, frame by
// frame against in-order runs.
OnDemandMethod EffectOnDemandMethod(int32_t number) {
  if (Listed(kCollectedEffects, number)) return OnDemandMethod::Collect;
  if (Listed(kReplayedEffects, number)) return OnDemandMethod::Replay;
  return OnDemandMethod::Direct;
}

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
  const OnDemandMethod method = EffectOnDemandMethod(effect.number);
  std::optional<std::string> last_failure;
  if (method == OnDemandMethod::Replay) {
    DrawFramesInOrder(effect, plan, start, display, picture,
                      [&](int32_t drawn, const Bitmap&, const std::optional<std::string>& failure) {
                        if (failure) last_failure = failure;
                        return drawn < index;
                      });
    return last_failure;
  }
  Prepare(start, display);
  uint32_t state = start.seed;
  const GeneratorScope generator(state);
  auto draw = [&](int32_t frame) {
    if (auto failure = DrawOneFrame(effect.proc, plan.Frame(frame, picture.Width(), picture.Height()), display, picture)) {
      last_failure = std::move(failure);
    }
  };
  if (method == OnDemandMethod::Direct) {
    draw(index);
    return last_failure;
  }
  std::optional<Region> revealed;
  {
    const RegionCollector collector;
    for (int32_t frame = 0; frame <= index; ++frame) draw(frame);
    revealed = collector.Collected();
  }
  CopyThroughRegion(display, picture, picture.Width(), picture.Height(), revealed);
  return last_failure;
}

}  // namespace orvanta
