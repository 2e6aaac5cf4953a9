// SPDX-License-Identifier: MIT
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "api/pixel_rows.h"
#include "api/run_options.h"
#include "api/time_mapping.h"
#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "orvanta/frame.hpp"
#include "platform/row_split.h"

namespace orvanta::api {

class FrameDrawer::State {
 public:
  explicit State(int32_t threads) {
    if (threads > 1) row_threads.emplace(threads);
    context.SetThreads(row_threads ? &*row_threads : nullptr);
  }

  // The working copy of a caller's image, kept from call to call while the
  // size and format stay: fresh pixel storage for every frame would cost
  // more than most effects' drawing (the pages are new to the process each
  // time). What it holds never carries from one call into the next.
  static Bitmap& Working(Bitmap& kept, int32_t width, int32_t height, PixelFormat format) {
    if (kept.Width() != width || kept.Height() != height || kept.Format() != format) {
      kept = Bitmap();  // the old storage goes before the new is taken
      kept = Bitmap(width, height, format);
    }
    return kept;
  }

  // Draws one plane of the frame into `out`. The Display starts as `from`;
  // the cleared colour of the alpha plane is opaque.
  std::optional<std::string> DrawPlane(Plane plane, const Image& from, const Image& to, const Options& options,
                                       const EffectInfo& effect, const FramePlan& plan, int32_t index,
                                       const Image& out) {
    std::optional<Bitmap> borrowed_out, borrowed_to;
    if (plane == Plane::Colour) borrowed_out = BorrowIfUsable(out, effect.format);
    const bool draws_into_out = borrowed_out.has_value();
    Bitmap& display = draws_into_out ? *borrowed_out : Working(display_copy, out.Width(), out.Height(), effect.format);
    ImportPlane(context, from, plane, display);
    // The Picture is read where it is when its bytes mean what the
    // Display's do.
    if (plane == Plane::Colour) borrowed_to = BorrowIfUsable(to, effect.format);
    if (borrowed_to && borrowed_to->Channels() != display.Channels()) borrowed_to.reset();
    Bitmap& picture = borrowed_to ? *borrowed_to : Working(picture_copy, to.Width(), to.Height(), effect.format);
    if (!borrowed_to) {
      picture.SetChannels(display.Channels());
      ImportPlane(context, to, plane, picture);
    }
    RunStart start;
    if (options.clear) start.clear = plane == Plane::Colour ? EngineColor(options.clear_rgb) : Color{0xFFFFFF};
    start.seed = options.seed;
    start.pattern_seed = PatternSeedOf(options);
    std::optional<std::string> failure = DrawFrameOnDemand(context, effect, plan, start, index, display, picture);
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

  // Copies a whole picture into `out`, fourth byte included (255 where there
  // is none).
  void CopyPicture(const Image& picture, const Image& out) {
    Bitmap& copy = Working(display_copy, picture.Width(), picture.Height(), PixelFormat::Bits32);
    ImportPlane(context, picture, Plane::Colour, copy);
    ExportPlane(context, copy, Plane::Colour, out);
  }

  // Crossfades the frame in `out` with `picture`: `share` of the picture,
  // byte by byte (the fourth byte too when it is alpha).
  void Crossfade(const Image& picture, double share, bool alpha, const Image& out) {
    Bitmap& mixed = Working(display_copy, out.Width(), out.Height(), PixelFormat::Bits32);
    Bitmap& other = Working(picture_copy, out.Width(), out.Height(), PixelFormat::Bits32);
    ImportPlane(context, out, Plane::Colour, mixed);
    ImportPlane(context, picture, Plane::Colour, other);
    const std::span<const uint8_t> other_bytes = other.Bits();
    const std::span<uint8_t> mixed_bytes = mixed.Bits();
    const std::size_t blended = alpha && out.BytesPerPixel() == 4 ? 4 : 3;
    for (std::size_t i = 0; i < mixed_bytes.size(); ++i) {
      if (i % 4 >= blended) continue;
      mixed_bytes[i] = static_cast<uint8_t>(std::lround(mixed_bytes[i] + share * (other_bytes[i] - mixed_bytes[i])));
    }
    ExportPlane(context, mixed, Plane::Colour, out);
  }

  std::optional<RowThreads> row_threads;
  FrameContext context;
  Bitmap display_copy, picture_copy;
  std::atomic<bool> drawing{false};
};

namespace {

constexpr int32_t kMostDrawerThreads = 64;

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

template <typename Draw>
Outcome Guarded(Draw&& draw) {
  try {
    return draw();
  } catch (const std::bad_alloc&) {
    return {Status::OutOfMemory, "not enough memory for the working copies of the pictures"};
  }
}

// Runs a drawing call with the drawer taken for it: refused while another
// thread draws with it.
template <typename Draw>
Outcome Taken(std::atomic<bool>& drawing, Draw&& draw) {
  if (drawing.exchange(true)) return {Status::Busy, "another thread is drawing with this frame drawer"};
  struct Free {
    std::atomic<bool>& drawing;
    ~Free() { drawing = false; }
  } free{drawing};
  return Guarded(draw);
}

}  // namespace

Result<int32_t> PlanFrameCount(const Options& options) {
  if (std::optional<Outcome> refusal = CheckOptions(options)) return *refusal;
  return PlanOf(options).FrameCount();
}

Result<FrameDrawer> FrameDrawer::Create(int32_t threads) {
  if (threads < 1 || threads > kMostDrawerThreads) {
    return Outcome{Status::InvalidArgument, "threads must be from 1 to " + std::to_string(kMostDrawerThreads) +
                                                ", not " + std::to_string(threads)};
  }
  try {
    return FrameDrawer(std::make_unique<State>(threads));
  } catch (const std::exception& error) {
    return Outcome{Status::OutOfMemory, std::string("cannot start the drawer's threads: ") + error.what()};
  }
}

FrameDrawer::FrameDrawer(std::unique_ptr<State> state) : state_(std::move(state)) {}
FrameDrawer::FrameDrawer(FrameDrawer&& other) noexcept = default;
FrameDrawer& FrameDrawer::operator=(FrameDrawer&& other) noexcept = default;
FrameDrawer::~FrameDrawer() = default;

Outcome FrameDrawer::DrawFrame(const Image& from, const Image& to, const Options& options, int32_t index,
                               const Image& out) {
  if (!state_) return {Status::InvalidArgument, "the frame drawer was moved from"};
  if (std::optional<Outcome> refusal = CheckFrame(from, to, options, out)) return *refusal;
  const FramePlan plan = PlanOf(options);
  const int32_t count = plan.FrameCount();
  if (index < 0 || index >= count) {
    return {Status::FrameOutOfRange,
            "frame " + std::to_string(index) + " is not from 0 to " + std::to_string(count - 1)};
  }
  return Taken(state_->drawing, [&]() -> Outcome {
    // Backwards, frame k is the forward frame count - 1 - k from `to` to
    // `from`.
    const std::optional<std::string> failure =
        options.reverse ? state_->DrawPlanned(to, from, options, plan, count - 1 - index, out)
                        : state_->DrawPlanned(from, to, options, plan, index, out);
    if (failure) return {Status::EffectFailed, EffectFailure(options.effect, index, count, *failure)};
    return {};
  });
}

Outcome FrameDrawer::DrawAt(const Image& from, const Image& to, const Options& options, double position,
                            const Image& out) {
  if (!state_) return {Status::InvalidArgument, "the frame drawer was moved from"};
  if (std::isnan(position)) return {Status::InvalidArgument, "the position is not a number"};
  if (std::optional<Outcome> refusal = CheckFrame(from, to, options, out)) return *refusal;
  return Taken(state_->drawing, [&]() -> Outcome {
    const TimeMapping mapping =
        MappingFor({options.effect, CurveOf(options).value(), options.reverse, PlanOf(options).FrameCount() - 1,
                    out.Width(), out.Height(), options.seed, PatternSeedOf(options)});
    const Shown shown = mapping.At(position);
    if (shown.picture != Shown::Picture::Frame) {
      state_->CopyPicture(shown.picture == Shown::Picture::From ? from : to, out);
      return {};
    }
    const Image& start = shown.swapped ? to : from;
    const Image& target = shown.swapped ? from : to;
    const std::optional<std::string> failure =
        state_->DrawPlanned(start, target, options, mapping.Plan(), shown.index, out);
    if (shown.end_share > 0) state_->Crossfade(target, shown.end_share, options.alpha, out);
    if (shown.start_share > 0) state_->Crossfade(start, shown.start_share, options.alpha, out);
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

std::size_t FrameDrawer::MemoryHeld() const {
  if (!state_) return 0;
  return state_->display_copy.Bits().size() + state_->picture_copy.Bits().size() + state_->context.ScratchBytes() +
         state_->context.Reveals().Bytes();
}

void FrameDrawer::ReleaseMemory() {
  if (!state_) return;
  static_cast<void>(Taken(state_->drawing, [&]() -> Outcome {
    state_->display_copy = Bitmap();
    state_->picture_copy = Bitmap();
    state_->context.ReleaseScratch();
    state_->context.Reveals().Release();
    return {};
  }));
}

Outcome DrawFrame(const Image& from, const Image& to, const Options& options, int32_t index, const Image& out) {
  Result<FrameDrawer> drawer = FrameDrawer::Create();
  if (!drawer) return drawer.Failure();
  return drawer->DrawFrame(from, to, options, index, out);
}

Outcome DrawAt(const Image& from, const Image& to, const Options& options, double position, const Image& out) {
  Result<FrameDrawer> drawer = FrameDrawer::Create();
  if (!drawer) return drawer.Failure();
  return drawer->DrawAt(from, to, options, position, out);
}

}  // namespace orvanta::api
