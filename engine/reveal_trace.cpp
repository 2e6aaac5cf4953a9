// SPDX-License-Identifier: MIT
#include "engine/reveal_trace.h"

#include <exception>
#include <stdexcept>

#include "engine/catalogue.h"
#include "engine/frame_context.h"
#include "engine/frame_on_demand.h"

namespace orvanta {

namespace {

// Replays an effect frame by frame on a private Display and records, per pixel, the first frame
// that matches the new picture. TraceReveal draws each frame in plan order, then NoteFrame
// compares the whole Display with both pictures through SamePixel. The trace carries over between
// frames, so a frame is judged against what earlier ones recorded.
template <int Bytes>
bool SamePixel(const uint8_t* a, const uint8_t* b) {
  for (int i = 0; i < Bytes; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Notes what one frame shows on every row.
template <int Bytes>
void NoteFrame(const Bitmap& display, const Bitmap& from, const Bitmap& to, int32_t frame, RevealTrace& trace) {
  const int32_t W = to.Width();
  for (int32_t y = 0; y < to.Height(); ++y) {
    const uint8_t* shown = display.Row(y);
    const uint8_t* old_row = from.Row(y);
    const uint8_t* new_row = to.Row(y);
    int32_t* first = trace.first_new.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(W);
    for (int32_t x = 0; x < W; ++x, shown += Bytes, old_row += Bytes, new_row += Bytes) {
      // The new picture is tested first, so a pixel alike in both pictures counts as new from
      // frame 0 and never as taken back.
      if (SamePixel<Bytes>(shown, new_row)) {
        if (first[x] == RevealTrace::kNever) first[x] = frame;
      } else if (SamePixel<Bytes>(shown, old_row)) {
        // A pixel new at frame 3, old at 4 and new at 5 keeps 3 but clears this flag for the whole
        // trace.
        if (first[x] != RevealTrace::kNever) trace.never_taken_back = false;
      } else {
        trace.only_old_or_new = false;
      }
    }
  }
}

}  // namespace

RevealTrace TraceReveal(int32_t number, const FramePlan& plan, const Bitmap& from, const Bitmap& to, uint32_t seed,
                        uint32_t pattern_seed) {
  const int32_t W = to.Width(), H = to.Height();
  RevealTrace trace;
  trace.first_new.assign(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), RevealTrace::kNever);
  const TEffectProc procedure = LookupEffect(number)->proc;
  Bitmap display = from;
  // Built once outside the loop, so all frames share one context and its state.
  FrameContext context(pattern_seed, seed);
  for (int32_t frame = 0; frame < plan.FrameCount(); ++frame) {
    const FrameArguments arguments = plan.Frame(frame, W, H);
    try {
      procedure(context, display, to, W, H, arguments.PartW, arguments.PartH, arguments.Progress);
    } catch (const std::exception& error) {
      // A trace with a frame missing would describe another effect.
      throw std::runtime_error(EffectFailure(number, frame, plan.FrameCount(), error.what()));
    }
    // Any format other than Bits32 is walked at three bytes per pixel.
    if (to.Format() == PixelFormat::Bits32) {
      NoteFrame<4>(display, from, to, frame, trace);
    } else {
      NoteFrame<3>(display, from, to, frame, trace);
    }
  }
  return trace;
}

}  // namespace orvanta
