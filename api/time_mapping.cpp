// SPDX-License-Identifier: MIT
#include "api/time_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/frame_on_demand.h"
#include "platform/vector_intrinsics.h"

namespace orvanta::api {
namespace {

// The share of the time over which an end that would cut crossfades.
constexpr double kFadeShare = 0.25;
// The share of the largest step between beyond which a step at an end is
// crossfaded. A step into the clip that outgrows every step of the
// transition shows as a cut, and the end must stay within the largest step
// on the viewer's pictures, not only on the noise measured here: a wipe or
// a push at an even pace makes equal steps, and whole pixels or pictures
// whose differences lie elsewhere make its last one a few percent larger
// than the others. Over all effects on other noise and patterns, ends left
// alone below 0.95 of it still came out 1 % larger than every step between;
// below 0.9 they stayed within 0.93 of it.
constexpr double kCutBeyond = 0.9;

// Fade and Channel Mix: each frame closes a share of the gap that is left,
// so equal steps of Progress close most of it early.
constexpr int32_t kCompoundedBlends[] = {119, 172};

// Bytes that differ from their neighbours and from the other picture's in
// every position, from a seed of their own.
void FillWithNoise(Bitmap& bitmap, uint32_t state) {
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.Row(y);
    for (int32_t x = 0; x < bitmap.Width() * bitmap.BytesPerPixel(); ++x) {
      state = state * 1664525u + 1013904223u;
      row[x] = static_cast<uint8_t>(state >> 24);
    }
    // The fourth byte is no colour: alike in both pictures, so whole rows
    // compare.
    if (bitmap.BytesPerPixel() == 4) {
      for (int32_t x = 0; x < bitmap.Width(); ++x) row[x * 4 + 3] = 0;
    }
  }
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  const std::size_t row_bytes = static_cast<std::size_t>(a.Width()) * a.BytesPerPixel();
  for (int32_t y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), row_bytes) != 0) return false;
  }
  return true;
}

// One frame per percent from 0 to 100, every argument at that percent.
FramePlan EveryPercent() {
  std::vector<ListedFrame> frames;
  for (int32_t percent = 0; percent <= 100; ++percent) {
    frames.push_back({static_cast<int32_t>(int64_t{kListedWhole} * percent / 100), percent});
  }
  return FramePlan::Listed(std::move(frames));
}

// The mean difference of the colour bytes of two 32-bit bitmaps, the fourth
// byte of every four left out. The mapping's measures take it three times
// a frame over whole frames, so it sums 16 bytes at a time where it can.
double MeanDifference(const Bitmap& a, const Bitmap& b) {
  const std::span<const uint8_t> a_bytes = a.Bits(), b_bytes = b.Bits();
  int64_t total = 0;
  std::size_t i = 0;
#if defined(ORVANTA_SSE_PATHS)
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  __m128i sums = _mm_setzero_si128();
  for (; i + 16 <= a_bytes.size(); i += 16) {
    const __m128i a16 = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a_bytes.data() + i)), colour);
    const __m128i b16 = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b_bytes.data() + i)), colour);
    sums = _mm_add_epi64(sums, _mm_sad_epu8(a16, b16));
  }
  int64_t halves[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), sums);
  total = halves[0] + halves[1];
#endif
  for (; i < a_bytes.size(); ++i) {
    if (i % 4 != 3) total += std::abs(a_bytes[i] - b_bytes[i]);
  }
  return static_cast<double>(total) / (static_cast<double>(a_bytes.size()) * 3 / 4);
}

// Draws one frame of Progress `Progress` over `display`, as the next frame
// of a run.
void DrawNextFrame(const EffectInfo& effect, int32_t Progress, int32_t revealed, Bitmap& display,
                   const Bitmap& picture) {
  FrameContext context;
  DrawFramesInOrder(context, effect, FramePlan::Listed({{revealed, Progress}}), RunStart{}, display, picture, ToTheEnd);
}

// The Progress of each frame of a compounded blend over `intervals`: the
// blend is run on a model of every pairing of two bytes, 8 apart in each
// picture, and each frame takes the Progress (never less than the last)
// that brings the model's mean difference nearest to the eased share still
// to go; the end's frame takes the least Progress that closes it.
std::vector<int32_t> PaceOfBlend(const EffectInfo& effect, const EasingCurve& easing, int32_t intervals) {
  constexpr int32_t kLevels = 32;
  Bitmap display(kLevels, kLevels, PixelFormat::Bits32), picture(kLevels, kLevels, PixelFormat::Bits32);
  for (int32_t y = 0; y < kLevels; ++y) {
    for (int32_t x = 0; x < kLevels; ++x) {
      const uint32_t old_level = static_cast<uint32_t>(x * 8 + 4), new_level = static_cast<uint32_t>(y * 8 + 4);
      display.SetPixelAt(x, y, old_level * 0x010101u);
      picture.SetPixelAt(x, y, new_level * 0x010101u);
    }
  }
  const double start = MeanDifference(display, picture);
  const auto after = [&](int32_t Progress) {
    Bitmap next = display;
    DrawNextFrame(effect, Progress, 0, next, picture);
    return std::pair{MeanDifference(next, picture), std::move(next)};
  };
  std::vector<int32_t> pace;
  int32_t Progress = 0;
  for (int32_t k = 1; k <= intervals; ++k) {
    const double target = k < intervals ? start * (1 - easing.At(static_cast<double>(k) / intervals)) : 0;
    // The difference left only shrinks as Progress grows: the least
    // Progress that reaches the target, or the one below it if nearer.
    int32_t low = Progress, high = 100;
    while (low < high) {
      const int32_t middle = low + (high - low) / 2;
      if (after(middle).first <= target) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    if (k < intervals && low > Progress &&
        std::fabs(after(low - 1).first - target) < std::fabs(after(low).first - target)) {
      --low;
    }
    Progress = low;
    display = after(Progress).second;
    pace.push_back(Progress);
  }
  return pace;
}

// A cache of a few entries, kept in the order they were last used.
template <typename Key, typename Value>
class RecentlyUsed {
 public:
  std::optional<Value> Find(const Key& key) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
      if (entry->first == key) {
        // Moved to the front without taking or giving back memory.
        entries_.splice(entries_.begin(), entries_, entry);
        return entries_.front().second;
      }
    }
    return std::nullopt;
  }
  void Keep(const Key& key, const Value& value) {
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_.emplace_front(key, value);
    if (entries_.size() > kEntries) entries_.pop_back();
  }

 private:
  static constexpr std::size_t kEntries = 32;
  std::mutex mutex_;
  std::list<std::pair<Key, Value>> entries_;
};

struct ChangeKey {
  int32_t effect, W, H;
  uint32_t seed, pattern_seed;
  friend bool operator==(const ChangeKey&, const ChangeKey&) = default;
};

}  // namespace

PlanTrace TracePlan(const EffectInfo& effect, const FramePlan& plan, int32_t W, int32_t H, uint32_t seed,
                    uint32_t pattern_seed) {
  Bitmap from(W, H, effect.format), to(W, H, effect.format);
  FillWithNoise(from, 0x5eed0001u);
  FillWithNoise(to, 0x5eed0002u);
  PlanTrace trace;
  trace.from_far = {0};
  trace.to_far = {MeanDifference(from, to)};
  trace.steps = {0};
  Bitmap previous = from;
  const int32_t intervals = plan.FrameCount();
  trace.first_new = intervals;
  Bitmap display = from;
  RunStart start;
  start.seed = seed;
  start.pattern_seed = pattern_seed;
  FrameContext context;
  DrawFramesInOrder(context, effect, plan, start, display, to,
                    [&](int32_t index, const Bitmap& frame, const std::optional<std::string>&) {
                      const int32_t k = index + 1;
                      if (k == intervals) {
                        trace.end_reached = SamePixels(frame, to);
                        return true;
                      }
                      trace.from_far.push_back(MeanDifference(frame, from));
                      trace.to_far.push_back(MeanDifference(frame, to));
                      trace.steps.push_back(MeanDifference(frame, previous));
                      if (SamePixels(frame, from)) trace.last_old = k;
                      if (trace.first_new == intervals && SamePixels(frame, to)) trace.first_new = k;
                      previous = frame;
                      return true;
                    });
  trace.from_far.push_back(trace.to_far.front());
  trace.to_far.push_back(0);
  trace.steps.push_back(MeanDifference(previous, to));
  return trace;
}

EndFades FadesOf(const PlanTrace& trace) {
  const auto intervals = static_cast<int32_t>(trace.steps.size()) - 1;
  EndFades fades{std::vector<double>(intervals + 1), std::vector<double>(intervals + 1)};
  if (intervals < 2) return fades;
  double between = 0;
  for (int32_t k = 2; k < intervals; ++k) between = std::max(between, trace.steps[k]);
  const int32_t fading = std::max<int32_t>(1, static_cast<int32_t>(std::lround(intervals * kFadeShare)));
  // The share that brings a frame `far` from a picture to `wanted` from it.
  const auto mixed = [](double far, double wanted) { return far > wanted ? 1 - wanted / far : 0.0; };
  // The share of its distance at the fade's far side that a frame
  // `from_end` steps from the end keeps: the steps shrink towards the end
  // (1, 2, 3 parts of 6 over three frames), so the one at the end is half
  // the one before it and stays below the steps between on pictures whose
  // differences lie otherwise than in the measure. Even steps would make
  // it as large as they are, and a few percent larger on other pictures.
  const auto gathered = [&](int32_t from_end) {
    return static_cast<double>(from_end) * (from_end + 1) / (static_cast<double>(fading) * (fading + 1));
  };
  if (trace.steps[1] > kCutBeyond * between) {
    for (int32_t k = 1; k < fading; ++k) {
      fades.from[k] = mixed(trace.from_far[k], trace.from_far[fading] * gathered(k));
    }
  }
  const int32_t first = intervals - fading;
  for (int32_t k = first + 1; k < intervals; ++k) {
    if (!trace.end_reached) {
      // What the last frame leaves undone, `to` takes over evenly.
      fades.to[k] = static_cast<double>(k - first) / (fading + 1);
    } else if (trace.steps[intervals] > kCutBeyond * between) {
      fades.to[k] = mixed(trace.to_far[k], trace.to_far[first] * gathered(intervals - k));
    }
  }
  return fades;
}

bool PacedByBlend(int32_t effect) {
  return std::find(std::begin(kCompoundedBlends), std::end(kCompoundedBlends), effect) != std::end(kCompoundedBlends);
}

VisibleChange MeasureVisibleChange(const EffectInfo& effect, int32_t W, int32_t H, uint32_t seed,
                                   uint32_t pattern_seed) {
  Bitmap from(W, H, effect.format), to(W, H, effect.format);
  FillWithNoise(from, 0x5eed0001u);
  FillWithNoise(to, 0x5eed0002u);
  Bitmap display = from;
  VisibleChange change{0, 100};
  bool changed = false;
  std::optional<int32_t> new_since;
  RunStart start;
  start.seed = seed;
  start.pattern_seed = pattern_seed;
  FrameContext context;
  DrawFramesInOrder(context, effect, EveryPercent(), start, display, to,
                    [&](int32_t percent, const Bitmap& frame, const std::optional<std::string>&) {
                      if (!changed && SamePixels(frame, from)) change.still_old = percent;
                      changed = changed || change.still_old != percent;
                      if (SamePixels(frame, to)) {
                        if (!new_since) new_since = percent;
                      } else {
                        new_since.reset();
                      }
                      return true;
                    });
  if (new_since) change.all_new = *new_since;
  // An effect that changes in one step has no frame between its two ends.
  change.all_new = std::max(change.all_new, change.still_old + 1);
  return change;
}

TimeMapping TimeMapping::Make(const EffectInfo& effect, const EasingCurve& easing, bool reverse, int32_t intervals,
                              VisibleChange change) {
  intervals = std::max(intervals, 1);
  std::vector<ListedFrame> frames;
  const auto share = [&](int32_t k) { return easing.At(static_cast<double>(k) / intervals); };
  if (PacedByBlend(effect.number)) {
    const std::vector<int32_t> pace = PaceOfBlend(effect, easing, intervals);
    for (int32_t k = 1; k <= intervals; ++k) {
      frames.push_back({static_cast<int32_t>(std::llround(share(k) * kListedWhole)), pace[k - 1]});
    }
  } else {
    const double first = change.still_old, last = change.all_new;
    for (int32_t k = 1; k <= intervals; ++k) {
      double percent = first + (last - first) * share(k);
      // Between the ends, a frame of a state known to be neither picture.
      if (k < intervals && last - first >= 2) percent = std::clamp(percent, first + 1, last - 1);
      frames.push_back({static_cast<int32_t>(std::llround(percent / 100 * kListedWhole)),
                        static_cast<int32_t>(std::lround(percent))});
    }
  }
  return TimeMapping(FramePlan::Listed(std::move(frames)), intervals, reverse);
}

Shown TimeMapping::At(double position) const {
  if (!(position >= 0)) return {Shown::Picture::From};
  if (position > 1) return {Shown::Picture::To};
  int32_t k = static_cast<int32_t>(std::lround(position * intervals_));
  if (reverse_) k = intervals_ - k;
  if (k <= 0) return {reverse_ ? Shown::Picture::To : Shown::Picture::From};
  if (k >= intervals_) return {reverse_ ? Shown::Picture::From : Shown::Picture::To};
  Shown shown{Shown::Picture::Frame, k - 1, reverse_};
  if (!fades_.from.empty()) {
    shown.start_share = fades_.from[static_cast<std::size_t>(k)];
    shown.end_share = fades_.to[static_cast<std::size_t>(k)];
  }
  return shown;
}

namespace {

VisibleChange CachedVisibleChange(const EffectInfo& effect, const MappingRequest& request) {
  static RecentlyUsed<ChangeKey, VisibleChange> changes;
  const ChangeKey key{request.effect, request.W, request.H, request.seed, request.pattern_seed};
  if (std::optional<VisibleChange> measured = changes.Find(key)) return *measured;
  const VisibleChange change = MeasureVisibleChange(effect, request.W, request.H, request.seed, request.pattern_seed);
  changes.Keep(key, change);
  return change;
}

// The mapping of an effect paced by its visible change, with the
// crossfades its ends need.
TimeMapping MeasuredMapping(const EffectInfo& effect, const MappingRequest& request) {
  VisibleChange change = CachedVisibleChange(effect, request);
  TimeMapping mapping = TimeMapping::Make(effect, request.easing, request.reverse, request.intervals, change);
  PlanTrace trace = TracePlan(effect, mapping.Plan(), request.W, request.H, request.seed, request.pattern_seed);
  // The effects that unite the regions of all their frames so far show more
  // of the new picture after a few frames apart than after many close
  // together, so the change measured one percent at a time may end (or
  // begin) later on the mapping's plan than it does: the plan is drawn
  // again over what its own frames show, a few times at most.
  for (int32_t again = 0; again < 3 && (trace.first_new < request.intervals || trace.last_old > 0); ++again) {
    const FramePlan& plan = mapping.Plan();
    if (trace.first_new < request.intervals) change.all_new = plan.Frame(trace.first_new - 1, 100, 100).Progress;
    if (trace.last_old > 0) change.still_old = plan.Frame(trace.last_old - 1, 100, 100).Progress;
    change.all_new = std::max(change.all_new, change.still_old + 1);
    mapping = TimeMapping::Make(effect, request.easing, request.reverse, request.intervals, change);
    trace = TracePlan(effect, mapping.Plan(), request.W, request.H, request.seed, request.pattern_seed);
  }
  return mapping.WithFades(FadesOf(trace));
}

}  // namespace

TimeMapping MappingFor(const MappingRequest& request) {
  static RecentlyUsed<MappingRequest, TimeMapping> mappings;
  if (std::optional<TimeMapping> kept = mappings.Find(request)) return *kept;
  const EffectInfo effect = *LookupEffect(request.effect);
  // A blend paced by its own arithmetic reaches both ends evenly already.
  const TimeMapping mapping = PacedByBlend(request.effect) ? TimeMapping::Make(effect, request.easing, request.reverse,
                                                                               request.intervals, VisibleChange{})
                                                           : MeasuredMapping(effect, request);
  mappings.Keep(request, mapping);
  return mapping;
}

}  // namespace orvanta::api
