#include <cmath>
#include <new>
#include <optional>
#include <string>

#include "api/pixel_rows.h"
#include "api/run_options.h"
#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "orvanta/frame.hpp"

namespace orvanta::api {
namespace {

// The working bitmaps of this thread's calls, kept from call to call while
// the size and format stay: fresh pixel storage for every frame would cost
// more than most effects' drawing (the pages are new to the process each
// time). What they hold never carries from one call into the next.
enum class Scratch { Display, Picture };

Bitmap& ScratchBitmap(Scratch which, int32_t width, int32_t height, PixelFormat format) {
  thread_local Bitmap scratch[2];
  Bitmap& bitmap = scratch[static_cast<int>(which)];
  if (bitmap.Width() != width || bitmap.Height() != height || bitmap.Format() != format) {
    bitmap = Bitmap(width, height, format);
  }
  return bitmap;
}

// Draws one plane of the frame into `out`. The Display starts as `from`;
// the cleared colour of the alpha plane is opaque.
std::optional<std::string> DrawPlane(FrameContext& context, Plane plane, const Image& from, const Image& to,
                                     const Options& options, const EffectInfo& effect, int32_t index,
                                     const Image& out) {
  std::optional<Bitmap> borrowed_out, borrowed_to;
  if (plane == Plane::Colour) {
    borrowed_out = BorrowIfUsable(out, effect.format);
    borrowed_to = BorrowIfUsable(to, effect.format);
  }
  const bool draws_into_out = borrowed_out.has_value();
  Bitmap& display =
      draws_into_out ? *borrowed_out : ScratchBitmap(Scratch::Display, out.Width(), out.Height(), effect.format);
  ImportPlane(context, from, plane, display);
  Bitmap& picture =
      borrowed_to ? *borrowed_to : ScratchBitmap(Scratch::Picture, to.Width(), to.Height(), effect.format);
  if (!borrowed_to) ImportPlane(context, to, plane, picture);
  RunStart start;
  if (options.clear) start.clear = plane == Plane::Colour ? EngineColor(options.clear_rgb) : Color{0xFFFFFF};
  start.seed = options.seed;
  start.pattern_seed = PatternSeedOf(options);
  std::optional<std::string> failure =
      DrawFrameOnDemand(context, effect, PlanOf(options), start, index, display, picture);
  if (draws_into_out) return failure;
  // What an in-order run leaves in the fourth bytes of a 24-bit effect's
  // Display: its own, unless alpha is drawn too.
  if (plane == Plane::Colour && effect.format == PixelFormat::Bits24 && out.BytesPerPixel() == 4 && !options.alpha) {
    ExportColourWithFourth(context, display, from, out);
  } else {
    ExportPlane(context, display, plane, out);
  }
  return failure;
}

std::optional<Outcome> CheckFrame(const Image& from, const Image& to, const Options& options, const Image& out) {
  if (std::optional<Outcome> refusal = CheckOptions(options)) return refusal;
  for (const Image* image : {&to, &out}) {
    if (image->Width() != from.Width() || image->Height() != from.Height()) {
      return Outcome{Status::SizeMismatch, "from is " + std::to_string(from.Width()) + " x " +
                                               std::to_string(from.Height()) + " but " + (image == &to ? "to" : "out") +
                                               " is " + std::to_string(image->Width()) + " x " +
                                               std::to_string(image->Height())};
    }
  }
  if (SharesMemory(out, from) || SharesMemory(out, to)) {
    return Outcome{Status::InvalidArgument, "out shares memory with from or to"};
  }
  return std::nullopt;
}

// Copies a whole picture into `out`, fourth byte included (255 where there
// is none).
void CopyPicture(const Image& picture, const Image& out) {
  const RasterContext context;
  Bitmap& copy = ScratchBitmap(Scratch::Display, picture.Width(), picture.Height(), PixelFormat::Bits32);
  ImportPlane(context, picture, Plane::Colour, copy);
  ExportPlane(context, copy, Plane::Colour, out);
}

template <typename Draw>
Outcome Guarded(Draw&& draw) {
  try {
    return draw();
  } catch (const std::bad_alloc&) {
    return {Status::OutOfMemory, "not enough memory for the working copies of the pictures"};
  }
}

}  // namespace

Result<int32_t> PlanFrameCount(const Options& options) {
  if (std::optional<Outcome> refusal = CheckOptions(options)) return *refusal;
  return PlanOf(options).FrameCount();
}

Outcome DrawFrame(const Image& from, const Image& to, const Options& options, int32_t index, const Image& out) {
  if (std::optional<Outcome> refusal = CheckFrame(from, to, options, out)) return *refusal;
  const int32_t count = PlanOf(options).FrameCount();
  if (index < 0 || index >= count) {
    return {Status::FrameOutOfRange,
            "frame " + std::to_string(index) + " is not from 0 to " + std::to_string(count - 1)};
  }
  return Guarded([&]() -> Outcome {
    const EffectInfo effect = *LookupEffect(options.effect);
    FrameContext context;
    std::optional<std::string> failure = DrawPlane(context, Plane::Colour, from, to, options, effect, index, out);
    if (options.alpha && out.BytesPerPixel() == 4) {
      if (std::optional<std::string> alpha_failure =
              DrawPlane(context, Plane::Alpha, from, to, options, effect, index, out)) {
        if (!failure) failure = std::move(alpha_failure);
      }
    }
    if (failure) return {Status::EffectFailed, EffectFailure(options.effect, index, count, *failure)};
    return {};
  });
}

Outcome DrawAt(const Image& from, const Image& to, const Options& options, double position, const Image& out) {
  if (std::isnan(position)) return {Status::InvalidArgument, "the position is not a number"};
  if (std::optional<Outcome> refusal = CheckFrame(from, to, options, out)) return *refusal;
  if (position < 0 || position > 1) {
    return Guarded([&]() -> Outcome {
      CopyPicture(position < 0 ? from : to, out);
      return {};
    });
  }
  const int32_t last = PlanOf(options).FrameCount() - 1;
  return DrawFrame(from, to, options, static_cast<int32_t>(std::lround(position * last)), out);
}

}  // namespace orvanta::api
