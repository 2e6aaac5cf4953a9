// SPDX-License-Identifier: MIT
// Runs one frame of any effect with arguments a run never gives as well as
// the ones it does: pictures from 0 x 0 to 64 x 64, revealed sizes and
// progress that are negative or far beyond the picture. Every effect must
// stay inside its bitmaps, leave the Picture and the surface's clip as they
// were, keep both bitmaps' shape and draw the same frame every time from
// the same state.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

#include "engine/catalogue.h"
#include "engine/frame_context.h"
#include "platform/bitmap.h"

namespace {

using orvanta::Bitmap;

// Mostly values near the picture, where the arithmetic has its edges, and
// now and then any 32-bit value.
int32_t Argument(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return input.ConsumeIntegralInRange<int32_t>(-2, 66);
    case 1: return input.ConsumeIntegralInRange<int32_t>(-300, 300);
    case 2:
      return input.PickValueInArray<int32_t>({std::numeric_limits<int32_t>::min(), -1, 0, 100, 101, 103, 200,
                                              std::numeric_limits<int32_t>::max() - 100,
                                              std::numeric_limits<int32_t>::max()});
    default: return input.ConsumeIntegral<int32_t>();
  }
}

void Fill(Bitmap& bitmap, FuzzedDataProvider& input) {
  const uint32_t salt = input.ConsumeIntegral<uint32_t>();
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      bitmap.SetPixelAt(x, y,
                        (static_cast<uint32_t>(x) * 0x9E3779B1u) ^ (static_cast<uint32_t>(y) * 0x85EBCA77u) ^ salt);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const auto effect = orvanta::LookupEffect(input.ConsumeIntegralInRange<int32_t>(1, orvanta::kEffectCount));
  if (!effect) return 0;
  const int32_t W = input.ConsumeIntegralInRange<int32_t>(0, 64);
  const int32_t H = input.ConsumeIntegralInRange<int32_t>(0, 64);
  const int32_t PartW = Argument(input);
  const int32_t PartH = Argument(input);
  const int32_t Progress = Argument(input);

  Bitmap Display(W, H, effect->format);
  Bitmap Picture(W, H, effect->format);
  Fill(Display, input);
  Fill(Picture, input);
  // Some effects seed the generator from the pattern seed, others draw from
  // its running state: both come from the input.
  orvanta::FrameContext context;
  context.SetPatternSeed(input.ConsumeIntegral<uint32_t>());
  const uint32_t seed = input.ConsumeIntegral<uint32_t>();
  const std::vector<uint8_t> picture_before(Picture.Bits().begin(), Picture.Bits().end());

  // A frame may fail; the component ends that frame only. What it leaves
  // behind is checked all the same.
  const auto draw = [&](Bitmap& target) {
    context.SetRandomSeed(seed);
    try {
      effect->proc(context, target, Picture, W, H, PartW, PartH, Progress);
    } catch (const std::exception&) {
    }
  };
  Bitmap again = Display;
  draw(Display);
  const uint32_t seed_after = context.RandomSeed();
  // Only bars, shreds and speckles draw from the shared generator's running
  // state; every other effect leaves it as it found it.
  if (effect->family != orvanta::EffectFamily::BandsShreds && seed_after != seed) __builtin_trap();
  // The same frame from the same state draws the same pixels: nothing read
  // from memory the frame did not set.
  draw(again);
  if (context.RandomSeed() != seed_after) __builtin_trap();
  if (!std::equal(Display.Bits().begin(), Display.Bits().end(), again.Bits().begin())) __builtin_trap();

  if (Display.Width() != W || Display.Height() != H || Display.Format() != effect->format) __builtin_trap();
  if (Picture.Width() != W || Picture.Height() != H || Picture.Format() != effect->format) __builtin_trap();
  if (!std::equal(picture_before.begin(), picture_before.end(), Picture.Bits().begin())) __builtin_trap();
  return 0;
}
