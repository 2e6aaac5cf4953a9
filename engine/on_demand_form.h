// SPDX-License-Identifier: MIT
#pragma once

// How frame k of an effect is drawn on demand: what the frame depends on,
// and for the effects whose frames build on the ones before, the closed
// form that draws frame k at the cost of about one frame, byte for byte
// what an in-order run shows after frame k. Each closed form lives beside
// the family it serves; a catalogue row names the one its effect uses.

#include <cstdint>
#include <optional>
#include <type_traits>

#include "engine/effect.h"
#include "engine/frame_context.h"
#include "engine/frame_plan.h"
#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace orvanta {

// What a frame on demand depends on besides its own arguments.
enum class OnDemandMethod : uint8_t {
  // Frame k alone, drawn over the starting picture, already is frame k of
  // the run: every frame redraws from the Picture all that the frames before
  // it changed, and the effect never draws from the shared generator.
  Direct,
  // Every frame only copies the Picture through a region, but a frame's
  // region need not cover the earlier ones' (shreds and speckles draw new
  // random strips, shapes turn away): frame k shows the Picture through the
  // union of the regions of frames 0 to k.
  Collect,
  // The frame needs the pixels the frames before it left: slides, squeezes
  // and pushes move the Display's content or draw only the strip that
  // changed, unrolls shade what the last frame left, pivots turn it, and
  // the blends (Fade, Pixelate, Channel Mix) mix into the previous frame.
  Replay,
};

// What a run starts from besides its two pictures.
struct RunStart {
  std::optional<Color> clear;                   // fills the Display before the first frame
  uint32_t seed = 0;                            // the generator's state before the first frame
  uint32_t pattern_seed = kDefaultPatternSeed;  // what the effects read in place of the Picture's handle
};

// A frame asked for on demand, as a closed form gets it. The Display holds
// the run's starting picture (cleared when the run clears); both bitmaps
// have the effect's pixel format and one size.
struct OnDemandFrame {
  FrameContext& context;  // set up for the run: its generator at the run's seed
  TEffectProc procedure;  // the effect's, for forms that draw some frames as a run would
  const FramePlan& plan;
  const RunStart& start;
  int32_t index;  // 0 to plan.FrameCount() - 1
  Bitmap& display;
  const Bitmap& picture;

  int32_t W() const { return picture.Width(); }
  int32_t H() const { return picture.Height(); }
  FrameArguments Frame(int32_t frame) const { return plan.Frame(frame, W(), H()); }
};

// Turns the frame's Display into frame `index`. It may throw, which ends the
// frame as an effect's error does.
using OnDemandProc = void (*)(const OnDemandFrame& frame);

// The catalogue's rows are built when it compiles, so a row whose frames
// build on earlier frames without its closed form, or a Direct row with one,
// stops the build here. (The check lives in the constructors: comparing a
// function's address with null is no constant in some sanitizer builds.)
// Neither function below is constexpr, so calling one stops the build with
// its name; neither is defined, for neither ever runs.
void ARowWhoseFramesBuildOnEarlierOnesNamesItsClosedForm();
void ADirectRowIsDrawnAloneWithoutAClosedForm();
struct OnDemandForm {
  // A row that gives only the method has no closed form: Direct.
  consteval OnDemandForm(OnDemandMethod method_alone) : method(method_alone) {  // NOLINT: rows name a method
    if (method_alone != OnDemandMethod::Direct) ARowWhoseFramesBuildOnEarlierOnesNamesItsClosedForm();
  }
  // A function or a captureless lambda; never a null pointer.
  template <typename ClosedForm>
  requires(!std::is_null_pointer_v<ClosedForm>) consteval OnDemandForm(OnDemandMethod depends_on,
                                                                       ClosedForm closed_form)
      : method(depends_on), draw(closed_form) {
    if (depends_on == OnDemandMethod::Direct) ADirectRowIsDrawnAloneWithoutAClosedForm();
  }

  OnDemandMethod method;
  OnDemandProc draw = nullptr;
};

}  // namespace orvanta
