// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "api/pixel_rows.h"
#include "api/run_options.h"
#include "api/time_mapping.h"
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
std::optional<std::string> DrawPlane(Plane plane, const Image& from, const Image& to, const Options& options,
                                     const EffectInfo& effect, const FramePlan& plan, int32_t index, const Image& out) {
  std::optional<Bitmap> borrowed_out, borrowed_to;
  if (plane == Plane::Colour) {
    borrowed_out = BorrowIfUsable(out, effect.format);
    borrowed_to = BorrowIfUsable(to, effect.format);
  }
  const bool draws_into_out = borrowed_out.has_value();
  Bitmap& display =
      draws_into_out ? *borrowed_out : ScratchBitmap(Scratch::Display, out.Width(), out.Height(), effect.format);
  ImportPlane(from, plane, display);
  Bitmap& picture =
      borrowed_to ? *borrowed_to : ScratchBitmap(Scratch::Picture, to.Width(), to.Height(), effect.format);
  if (!borrowed_to) ImportPlane(to, plane, picture);
  picture.SetHandle(PatternSeedOf(options));
  RunStart start;
  if (options.clear) start.clear = plane == Plane::Colour ? EngineColor(options.clear_rgb) : Color{0xFFFFFF};
  start.seed = options.seed;
  std::optional<std::string> failure = DrawFrameOnDemand(effect, plan, start, index, display, picture);
  if (draws_into_out) return failure;
  // What an in-order run leaves in the fourth bytes of a 24-bit effect's
  // Display: its own, unless alpha is drawn too.
  if (plane == Plane::Colour && effect.format == PixelFormat::Bits24 && out.BytesPerPixel() == 4 && !options.alpha) {
    ExportColourWithFourth(display, from, out);
  } else {
    ExportPlane(display, plane, out);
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
  Bitmap& copy = ScratchBitmap(Scratch::Display, picture.Width(), picture.Height(), PixelFormat::Bits32);
  ImportPlane(picture, Plane::Colour, copy);
  ExportPlane(copy, Plane::Colour, out);
}

// Both planes of frame `index` of `plan` into `out`; the message of the
// effect's failure, if it raised one.
std::optional<std::string> DrawPlanned(const Image& from, const Image& to, const Options& options,
                                       const FramePlan& plan, int32_t index, const Image& out) {
  const EffectInfo effect = *LookupEffect(options.effect);
  std::optional<std::string> failure = DrawPlane(Plane::Colour, from, to, options, effect, plan, index, out);
  if (options.alpha && out.BytesPerPixel() == 4) {
    if (std::optional<std::string> alpha_failure =
            DrawPlane(Plane::Alpha, from, to, options, effect, plan, index, out)) {
      if (!failure) failure = std::move(alpha_failure);
    }
  }
  return failure;
}

// Crossfades the frame in `out` with `picture`: `share` of the picture,
// byte by byte (the fourth byte too when it is alpha).
void Crossfade(const Image& picture, double share, bool alpha, const Image& out) {
  Bitmap mixed(out.Width(), out.Height(), PixelFormat::Bits32), other(out.Width(), out.Height(), PixelFormat::Bits32);
  ImportPlane(out, Plane::Colour, mixed);
  ImportPlane(picture, Plane::Colour, other);
  const std::span<const uint8_t> other_bytes = other.Bits();
  const std::span<uint8_t> mixed_bytes = mixed.Bits();
  const std::size_t blended = alpha && out.BytesPerPixel() == 4 ? 4 : 3;
  for (std::size_t i = 0; i < mixed_bytes.size(); ++i) {
    if (i % 4 >= blended) continue;
    mixed_bytes[i] = static_cast<uint8_t>(std::lround(mixed_bytes[i] + share * (other_bytes[i] - mixed_bytes[i])));
  }
  ExportPlane(mixed, Plane::Colour, out);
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
  const FramePlan plan = PlanOf(options);
  const int32_t count = plan.FrameCount();
  if (index < 0 || index >= count) {
    return {Status::FrameOutOfRange,
            "frame " + std::to_string(index) + " is not from 0 to " + std::to_string(count - 1)};
  }
  return Guarded([&]() -> Outcome {
    // Backwards, frame k is the forward frame count - 1 - k from `to` to
    // `from`.
    const std::optional<std::string> failure = options.reverse
                                                   ? DrawPlanned(to, from, options, plan, count - 1 - index, out)
                                                   : DrawPlanned(from, to, options, plan, index, out);
    if (failure) return {Status::EffectFailed, EffectFailure(options.effect, index, count, *failure)};
    return {};
  });
}

Outcome DrawAt(const Image& from, const Image& to, const Options& options, double position, const Image& out) {
  if (std::isnan(position)) return {Status::InvalidArgument, "the position is not a number"};
  if (std::optional<Outcome> refusal = CheckFrame(from, to, options, out)) return *refusal;
  return Guarded([&]() -> Outcome {
    const TimeMapping mapping =
        MappingFor({options.effect, CurveOf(options).value(), options.reverse, PlanOf(options).FrameCount() - 1,
                    out.Width(), out.Height(), options.seed, PatternSeedOf(options)});
    const Shown shown = mapping.At(position);
    if (shown.picture != Shown::Picture::Frame) {
      CopyPicture(shown.picture == Shown::Picture::From ? from : to, out);
      return {};
    }
    const Image& start = shown.swapped ? to : from;
    const Image& target = shown.swapped ? from : to;
    std::optional<std::string> failure = DrawPlanned(start, target, options, mapping.Plan(), shown.index, out);
    if (shown.end_share > 0) Crossfade(target, shown.end_share, options.alpha, out);
    if (shown.start_share > 0) Crossfade(start, shown.start_share, options.alpha, out);
    if (failure) {
      // Counted as the caller counts the frames: position k / M is frame k
      // of 0 to M.
      const int32_t intervals = mapping.Intervals();
      return {Status::EffectFailed,
              EffectFailure(options.effect, static_cast<int32_t>(std::lround(position * intervals)), intervals + 1,
                            *failure)};
    }
    return {};
  });
}

}  // namespace orvanta::api
