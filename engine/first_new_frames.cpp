// SPDX-License-Identifier: MIT
#include "engine/first_new_frames.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/frame_on_demand.h"
#include "engine/region_toolkit.h"

namespace orvanta {
namespace {

std::size_t PixelCount(const RevealRun& run) {
  return static_cast<std::size_t>(run.W) * static_cast<std::size_t>(run.H);
}

void DrawFrame(FrameContext& context, const EffectInfo& effect, const RevealRun& run, int32_t index, Bitmap& display,
               const Bitmap& picture) {
  const std::optional<std::string> failure =
      DrawOneFrame(context, effect.proc, run.plan.Frame(index, run.W, run.H), display, picture);
  if (failure) throw std::runtime_error(EffectFailure(effect.number, index, run.plan.FrameCount(), *failure));
}

// Every pixel's bytes set to `code`'s three low bytes (and the fourth to 0).
void Fill(Bitmap& bitmap, uint32_t code) {
  if (bitmap.Format() == PixelFormat::Bits32) {
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(bitmap.Row(y));
      std::fill(row, row + bitmap.Width(), code & 0xFFFFFF);
    }
    return;
  }
  uint8_t* first = bitmap.Row(0);
  for (int32_t x = 0; x < bitmap.Width(); ++x) {
    first[3 * x] = static_cast<uint8_t>(code);
    first[3 * x + 1] = static_cast<uint8_t>(code >> 8);
    first[3 * x + 2] = static_cast<uint8_t>(code >> 16);
  }
  for (int32_t y = 1; y < bitmap.Height(); ++y)
    std::memcpy(bitmap.Row(y), first, 3 * static_cast<std::size_t>(bitmap.Width()));
}

uint32_t CodeAt(const uint8_t* pixel) { return pixel[0] | uint32_t{pixel[1]} << 8 | uint32_t{pixel[2]} << 16; }

// Whether the effect draws a frame through regions only: its last frame,
// which reveals the most, drawn with a collector, leaves the Display as it
// was.
bool DrawsThroughRegionsOnly(RasterContext& context, const EffectInfo& effect, const RevealRun& run) {
  Bitmap display(run.W, run.H, effect.format);
  Bitmap picture(run.W, run.H, effect.format);
  std::fill(picture.Bits().begin(), picture.Bits().end(), uint8_t{0xFF});
  FrameContext probe(run.pattern_seed, run.seed);
  probe.SetThreads(context.Threads());
  const RegionCollector collector(probe);
  DrawFrame(probe, effect, run, run.plan.FrameCount() - 1, display, picture);
  const std::span<const uint8_t> bytes = display.Bits();
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; });
}

// Frame by frame, the part of the frame's region that no frame before it
// covered turns new.
void CollectRegions(RasterContext& context, const EffectInfo& effect, const RevealRun& run,
                    std::vector<uint16_t>& first) {
  // The collector keeps every frame from the pixels: both stay blank.
  Bitmap display(run.W, run.H, effect.format);
  const Bitmap picture(run.W, run.H, effect.format);
  FrameContext frames(run.pattern_seed, run.seed);
  frames.SetThreads(context.Threads());
  Region revealed;
  for (int32_t index = 0; index < run.plan.FrameCount(); ++index) {
    std::optional<Region> region;
    {
      const RegionCollector collector(frames);
      DrawFrame(frames, effect, run, index, display, picture);
      region = collector.Collected();
    }
    Region fresh;
    CombineRgn(fresh, *region, revealed, RegionOp::Diff);
    for (const Rect& rect : fresh.Rectangles()) {
      for (int32_t y = rect.top; y < rect.bottom; ++y) {
        uint16_t* row = first.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(run.W);
        std::fill(row + rect.left, row + rect.right, static_cast<uint16_t>(index));
      }
    }
    CombineRgn(revealed, revealed, *region, RegionOp::Or);
  }
}

// Calls note(x, code, row) for every pixel of the Display, row by row.
template <typename Note>
void ReadCodes(const Bitmap& display, std::vector<uint16_t>& first, Note&& note) {
  const int bytes = display.BytesPerPixel();
  const auto width = static_cast<std::size_t>(display.Width());
  for (int32_t y = 0; y < display.Height(); ++y) {
    const uint8_t* pixel = display.Row(y);
    uint16_t* row = first.data() + static_cast<std::size_t>(y) * width;
    for (std::size_t x = 0; x < width; ++x, pixel += bytes) note(row[x], CodeAt(pixel));
  }
}

// Frame k draws a Picture whose pixels all hold k, so that a pixel shows the
// number of the frame that last wrote it. Frames that are whole by
// themselves (OnDemandMethod::Direct: each covers all that the ones before
// it revealed, and they draw nothing at random) are drawn from the last to
// the first, which leaves each pixel the first frame that wrote it; the
// others in order, each pixel noted when it first shows its frame.
// With `in_order`, every effect's frames are drawn first to last, so that
// the first frame to fail is the one named.
void DrawCodedFrames(RasterContext& context, const EffectInfo& effect, const RevealRun& run, bool in_order,
                     std::vector<uint16_t>& first) {
  constexpr uint32_t kOldCode = 0xFFFFFF;  // no frame's number
  Bitmap display(run.W, run.H, effect.format);
  Bitmap picture(run.W, run.H, effect.format);
  Fill(display, kOldCode);
  FrameContext frames(run.pattern_seed, run.seed);
  frames.SetThreads(context.Threads());
  const int32_t count = run.plan.FrameCount();
  if (effect.on_demand.method == OnDemandMethod::Direct && !in_order) {
    for (int32_t index = count - 1; index >= 0; --index) {
      Fill(picture, static_cast<uint32_t>(index));
      DrawFrame(frames, effect, run, index, display, picture);
    }
    ReadCodes(display, first, [](uint16_t& frame, uint32_t code) {
      if (code != kOldCode) frame = static_cast<uint16_t>(code);
    });
    return;
  }
  for (int32_t index = 0; index < count; ++index) {
    const auto code = static_cast<uint32_t>(index);
    Fill(picture, code);
    DrawFrame(frames, effect, run, index, display, picture);
    ReadCodes(display, first, [code](uint16_t& frame, uint32_t shown) {
      if (frame == kNeverNew && shown == code) frame = static_cast<uint16_t>(code);
    });
  }
}

}  // namespace

std::vector<uint16_t> FirstNewFrames(RasterContext& context, const EffectInfo& effect, const RevealRun& run) {
  std::vector<uint16_t> first(PixelCount(run), kNeverNew);
  if (first.empty()) return first;
  try {
    if (DrawsThroughRegionsOnly(context, effect, run)) {
      CollectRegions(context, effect, run, first);
    } else {
      DrawCodedFrames(context, effect, run, false, first);
    }
  } catch (const std::runtime_error&) {
    // A frame failed, perhaps out of order: the run again in order names
    // the first that fails, as a run would.
    std::fill(first.begin(), first.end(), kNeverNew);
    DrawCodedFrames(context, effect, run, true, first);
  }
  return first;
}

}  // namespace orvanta
