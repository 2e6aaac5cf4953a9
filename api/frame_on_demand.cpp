// SPDX-License-Identifier: MIT
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "api/luma_frames.h"
#include "api/pixel_rows.h"
#include "api/run_options.h"
#include "api/time_mapping.h"
#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "orvanta/frame.hpp"
#include "platform/raster.h"
#include "platform/row_split.h"

namespace orvanta::api {

class LumaCache::State {
 public:
  explicit State(std::size_t bytes) : maps(bytes) {}
  LumaMaps maps;
};

LumaCache::LumaCache(std::unique_ptr<State> state) : state_(std::move(state)) {}
LumaCache::~LumaCache() = default;

std::shared_ptr<LumaCache> LumaCache::Create(std::size_t bytes) {
  return std::shared_ptr<LumaCache>(new LumaCache(std::make_unique<State>(bytes)));
}

std::size_t LumaCache::Bytes() const { return state_->maps.Bytes(); }
void LumaCache::Release() { state_->maps.Release(); }

class FrameDrawer::State {
 public:
  State(int32_t threads, std::shared_ptr<LumaCache> shared)
      : own_cache(!shared),
        luma_cache(shared ? std::move(shared) : LumaCache::Create()),
        maps(luma_cache->state_->maps) {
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

  // Draws one plane of the frame into `out` with draw(start, display,
  // picture). The Display starts as `from`; the cleared colour of the alpha
  // plane is opaque.
  template <typename Draw>
  std::optional<std::string> DrawPlane(Plane plane, const Image& from, const Image& to, const Options& options,
                                       PixelFormat format, const Draw& draw, const Image& out) {
    std::optional<Bitmap> borrowed_out, borrowed_to;
    if (plane == Plane::Colour) borrowed_out = BorrowIfUsable(out, format);
    const bool draws_into_out = borrowed_out.has_value();
    Bitmap& display = draws_into_out ? *borrowed_out : Working(display_copy, out.Width(), out.Height(), format);
    ImportPlane(context, from, plane, display);
    // The Picture is read where it is when its bytes mean what the
    // Display's do.
    if (plane == Plane::Colour) borrowed_to = BorrowIfUsable(to, format);
    if (borrowed_to && borrowed_to->Channels() != display.Channels()) borrowed_to.reset();
    Bitmap& picture = borrowed_to ? *borrowed_to : Working(picture_copy, to.Width(), to.Height(), format);
    if (!borrowed_to) {
      picture.SetChannels(display.Channels());
      ImportPlane(context, to, plane, picture);
    }
    RunStart start;
    if (options.clear) start.clear = plane == Plane::Colour ? EngineColor(options.clear_rgb) : Color{0xFFFFFF};
    start.seed = options.seed;
    start.pattern_seed = PatternSeedOf(options);
    std::optional<std::string> failure = draw(start, display, picture);
    if (draws_into_out) return failure;
    // What an in-order run leaves in the fourth channel of a three-channel
    // effect's Display: its own, unless alpha is drawn too.
    if (plane == Plane::Colour && !HasFourthChannel(format) && out.HasFourthChannel() && !options.alpha) {
      ExportColourWithFourth(context, display, from, out);
    } else {
      ExportPlane(context, display, plane, out);
    }
    return failure;
  }

  // Both planes of the frame into `out`: the colour, and the alpha when
  // there is one to draw; the first failure's message.
  template <typename Draw>
  std::optional<std::string> DrawPlanes(const Image& from, const Image& to, const Options& options, PixelFormat format,
                                        const Draw& draw, const Image& out) {
    std::optional<std::string> failure = DrawPlane(Plane::Colour, from, to, options, format, draw, out);
    if (options.alpha && out.HasFourthChannel()) {
      if (std::optional<std::string> alpha_failure = DrawPlane(Plane::Alpha, from, to, options, format, draw, out)) {
        if (!failure) failure = std::move(alpha_failure);
      }
    }
    return failure;
  }

  // Frame `index` of `plan` into `out`.
  std::optional<std::string> DrawPlanned(const Image& from, const Image& to, const Options& options,
                                         const FramePlan& plan, int32_t index, const Image& out) {
    const EffectInfo effect = *LookupEffect(options.effect);
    return DrawPlanes(
        from, to, options, WorkingFormat(effect.number, out),
        [&](const RunStart& start, Bitmap& display, const Bitmap& picture) {
          return DrawFrameOnDemand(context, effect, plan, start, index, display, picture);
        },
        out);
  }

  // The luma frame at `position` into `out` (luma_frames.h). The map mixes
  // bytes, so the frame is drawn at 8 bits a channel whatever out's depth.
  void DrawLuma(const Image& from, const Image& to, const Options& options, double position, LumaTime time,
                const Image& out) {
    const std::shared_ptr<const LumaMap> map = LumaMapFor(context, maps, options, out.Width(), out.Height(), time);
    const LumaSettings settings = LumaSettingsAt(options, position);
    DrawPlanes(
        from, to, options, EffectPixelFormat(options.effect),
        [&](const RunStart& start, Bitmap& display, const Bitmap& picture) -> std::optional<std::string> {
          if (start.clear) FillRect(context, display, Rect{0, 0, display.Width(), display.Height()}, *start.clear);
          DrawLumaFrame(context, *map, settings, display, picture);
          return std::nullopt;
        },
        out);
  }

  // The luma frame at `position` over images of two-byte pixels
  // (PixelLayout::Yuyv422), mixed where they are: `out` first takes `from`,
  // or at either end the picture shown there.
  void DrawLumaBytes(const Image& from, const Image& to, const Options& options, double position, LumaTime time,
                     const Image& out) {
    const auto first_row = [](const Image& image) {
      auto* bytes = static_cast<uint8_t*>(image.Pixels());
      return image.Rows() == RowOrder::TopDown ? bytes : bytes + (image.Height() - 1) * image.Stride();
    };
    const auto step = [](const Image& image) {
      const auto stride = static_cast<std::ptrdiff_t>(image.Stride());
      return image.Rows() == RowOrder::TopDown ? stride : -stride;
    };
    const Image& start = position >= 1 ? to : from;
    const auto row_bytes = static_cast<std::size_t>(out.Width()) * 2;
    for (int32_t y = 0; y < out.Height(); ++y) {
      std::memcpy(first_row(out) + y * step(out), first_row(start) + y * step(start), row_bytes);
    }
    if (position <= 0 || position >= 1) return;
    const std::shared_ptr<const LumaMap> map = LumaMapFor(context, maps, options, out.Width(), out.Height(), time);
    DrawLumaRows(context, *map, LumaSettingsAt(options, position),
                 {first_row(out), step(out), first_row(to), step(to), 2});
  }

  // Copies a whole picture into `out`, fourth channel included (opaque
  // where there is none), at out's depth.
  void CopyPicture(const Image& picture, const Image& out) {
    Bitmap& copy = Working(display_copy, picture.Width(), picture.Height(),
                           out.ChannelBytes() == 2 ? PixelFormat::Bits64 : PixelFormat::Bits32);
    ImportPlane(context, picture, Plane::Colour, copy);
    ExportPlane(context, copy, Plane::Colour, out);
  }

  // Crossfades the frame in `out` with `picture`: `share` of the picture,
  // channel by channel (the fourth too when it is alpha), at out's depth.
  void Crossfade(const Image& picture, double share, bool alpha, const Image& out) {
    const PixelFormat format = out.ChannelBytes() == 2 ? PixelFormat::Bits64 : PixelFormat::Bits32;
    Bitmap& mixed = Working(display_copy, out.Width(), out.Height(), format);
    Bitmap& other = Working(picture_copy, out.Width(), out.Height(), format);
    mixed.SetChannels(ChannelOrder::BlueFirst);
    other.SetChannels(ChannelOrder::BlueFirst);
    ImportPlane(context, out, Plane::Colour, mixed);
    ImportPlane(context, picture, Plane::Colour, other);
    const std::size_t blended = alpha && out.HasFourthChannel() ? 4 : 3;
    const std::span<const uint8_t> other_bytes = other.Bits();
    const std::span<uint8_t> mixed_bytes = mixed.Bits();
    if (format == PixelFormat::Bits64) {
      auto* mixed_channels = reinterpret_cast<uint16_t*>(mixed_bytes.data());
      const auto* other_channels = reinterpret_cast<const uint16_t*>(other_bytes.data());
      for (std::size_t i = 0; i < mixed_bytes.size() / 2; ++i) {
        if (i % 4 >= blended) continue;
        mixed_channels[i] =
            static_cast<uint16_t>(std::lround(mixed_channels[i] + share * (other_channels[i] - mixed_channels[i])));
      }
    } else {
      const auto mix = [share](int32_t frame_byte, int32_t picture_byte) {
        return static_cast<uint8_t>(std::lround(frame_byte + share * (picture_byte - frame_byte)));
      };
      // A frame of more bytes than there are pairs of two bytes looks each
      // mix up in a table of all pairs, worked out once by the same
      // arithmetic: rounding millions of bytes one by one cost more than the
      // frame.
      constexpr std::size_t kPairs = 256 * 256;
      std::vector<uint8_t> mixes;
      if (mixed_bytes.size() > kPairs) {
        mixes.resize(kPairs);
        for (int32_t frame_byte = 0; frame_byte < 256; ++frame_byte) {
          for (int32_t picture_byte = 0; picture_byte < 256; ++picture_byte) {
            mixes[static_cast<std::size_t>(frame_byte * 256 + picture_byte)] = mix(frame_byte, picture_byte);
          }
        }
      }
      for (std::size_t i = 0; i < mixed_bytes.size(); ++i) {
        if (i % 4 >= blended) continue;
        mixed_bytes[i] = mixes.empty() ? mix(mixed_bytes[i], other_bytes[i])
                                       : mixes[std::size_t{mixed_bytes[i]} * 256 + other_bytes[i]];
      }
    }
    ExportPlane(context, mixed, Plane::Colour, out);
  }

  std::optional<RowThreads> row_threads;
  FrameContext context;
  // The luma maps: the drawer's own, or a cache it shares, which its
  // ReleaseMemory leaves to the others.
  bool own_cache;
  std::shared_ptr<LumaCache> luma_cache;
  LumaMaps& maps;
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
  const auto yuyv = [](const Image& image) { return image.Layout() == PixelLayout::Yuyv422; };
  if (yuyv(from) || yuyv(to) || yuyv(out)) {
    if (!(yuyv(from) && yuyv(to) && yuyv(out)) || !TakesLumaPath(options) || options.clear) {
      return Outcome{Status::InvalidArgument,
                     "Yuyv422 images are drawn as luma frames alone (softness, smooth edges, an inverted wipe or a "
                     "wipe picture, without clear), all three in it"};
    }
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

Result<FrameDrawer> FrameDrawer::Create(int32_t threads, std::shared_ptr<LumaCache> maps) {
  if (threads < 1 || threads > kMostDrawerThreads) {
    return Outcome{Status::InvalidArgument, "threads must be from 1 to " + std::to_string(kMostDrawerThreads) +
                                                ", not " + std::to_string(threads)};
  }
  try {
    return FrameDrawer(std::make_unique<State>(threads, std::move(maps)));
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
    if (out.Layout() == PixelLayout::Yuyv422) {
      state_->DrawLumaBytes(from, to, options, count > 1 ? static_cast<double>(index) / (count - 1) : 1.0,
                            LumaTime::Plan, out);
      return {};
    }
    if (TakesLumaPath(options)) {
      state_->DrawLuma(from, to, options, count > 1 ? static_cast<double>(index) / (count - 1) : 1.0, LumaTime::Plan,
                       out);
      return {};
    }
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
    if (out.Layout() == PixelLayout::Yuyv422) {
      state_->DrawLumaBytes(from, to, options, position, LumaTime::Timeline, out);
      return {};
    }
    // Position 0 and 1 are the two pictures, whatever the softness.
    if (TakesLumaPath(options) && position > 0 && position < 1) {
      state_->DrawLuma(from, to, options, position, LumaTime::Timeline, out);
      return {};
    }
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
    std::optional<std::string> failure = state_->DrawPlanned(start, target, options, mapping.Plan(), shown.index, out);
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
         state_->context.Reveals().Bytes() + (state_->own_cache ? state_->maps.Bytes() : 0);
}

void FrameDrawer::ReleaseMemory() {
  if (!state_) return;
  static_cast<void>(Taken(state_->drawing, [&]() -> Outcome {
    state_->display_copy = Bitmap();
    state_->picture_copy = Bitmap();
    state_->context.ReleaseScratch();
    state_->context.Reveals().Release();
    if (state_->own_cache) state_->maps.Release();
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
