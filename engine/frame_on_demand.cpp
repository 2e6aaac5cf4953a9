#include "engine/frame_on_demand.h"

#include <algorithm>
#include <exception>

#include "engine/random.h"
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

// The effects whose frame k needs the frames before it: slides, squeezes
// and pushes that move the Display's content or draw only the strip that
// changed, unrolls whose roll shades what the last frame left, shreds and
// speckles that draw new rectangles from the shared generator every frame,
// pivots, rotating shapes that give back what they covered, and the blends
// (Fade, Pixelate, Channel Mix) that mix into the previous frame. The test
// of frames on demand holds every other effect to the Direct method.
struct NumberRange {
  int32_t first;
  int32_t last;
};
constexpr NumberRange kReplayedEffects[] = {
    {3, 4},    {7, 9},     {15, 15},   {20, 21},   {24, 26},   {32, 32},   {39, 42},
    {47, 51},  {57, 57},   {64, 68},   {75, 79},   {94, 98},   {100, 109}, {118, 127},
    {129, 136}, {139, 142}, {146, 152}, {168, 168}, {172, 176},
};

}  // namespace

OnDemandMethod EffectOnDemandMethod(int32_t number) {
  for (const NumberRange& range : kReplayedEffects) {
    if (number >= range.first && number <= range.last) return OnDemandMethod::Replay;
  }
  return OnDemandMethod::Direct;
}

void DrawFramesInOrder(const EffectInfo& effect, const FramePlan& plan, const RunStart& start, Bitmap& display,
                       const Bitmap& picture, const AfterFrame& after_frame) {
  if (start.clear) FillRect(display, Rect{0, 0, display.Width(), display.Height()}, *start.clear);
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
  std::optional<std::string> last_failure;
  if (EffectOnDemandMethod(effect.number) == OnDemandMethod::Replay) {
    DrawFramesInOrder(effect, plan, start, display, picture,
                      [&](int32_t drawn, const Bitmap&, const std::optional<std::string>& failure) {
                        if (failure) last_failure = failure;
                        return drawn < index;
                      });
    return last_failure;
  }
  if (start.clear) FillRect(display, Rect{0, 0, display.Width(), display.Height()}, *start.clear);
  uint32_t state = start.seed;
  const GeneratorScope generator(state);
  return DrawOneFrame(effect.proc, plan.Frame(index, picture.Width(), picture.Height()), display, picture);
}

}  // namespace orvanta
