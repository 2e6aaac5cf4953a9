#include "engine/luma.h"

#include <algorithm>
#include <array>

#include "engine/catalogue.h"
#include "engine/frame_plan.h"
#include "engine/reveal_trace.h"

namespace orvanta {
namespace {

// Found by running every effect between two pictures that differ in every
// byte of every pixel (tests/engine/test_luma.cpp proves it at several
// sizes): each of these shows every pixel as old or new in every frame and
// never turns one back. The rest stretch, slide, unroll, pivot, push, fade,
// pixelate or mix channels.
constexpr int kLumaEffects[] = {
    5,   6,   11,  12,  22,  23,  28,  29,  43,  44,  45,  46,  53,  54,  55,   // reveals
    58,  59,  69,  70,  80,  81,  82,  83,  84,  85,                           // curves and ellipses
    110, 111, 112, 113, 114, 115, 116, 117, 118, 144, 145,                     // diagonals and sweeps
    60,  61,  62,  63,  64,  65,  66,  67,  68,  71,  72,  73,  74,  75,  76,   // bars and shreds
    77,  78,  79,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,   // criss-cross
    98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,                // uneven shreds
    124, 125, 126, 127,                                                        // speckles
    128, 137, 138, 139, 140, 141, 142, 143, 146, 147, 148, 149,                // random squares, blinds
    150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164,  // shapes
    165, 166, 167,                                                             //
    169, 170, 171,                                                             // dissolve, random bars
};

constexpr std::array<bool, kEffectCount + 1> BuildLumaFlags() {
  std::array<bool, kEffectCount + 1> flags{};
  for (const int number : kLumaEffects) flags[static_cast<std::size_t>(number)] = true;
  return flags;
}

constexpr std::array<bool, kEffectCount + 1> kHasLuma = BuildLumaFlags();

// A picture with every byte the same; two of them with different bytes
// differ in every byte of every pixel, the fourth one included, so that a
// pixel's value tells which of the two it shows.
Bitmap SolidPicture(int32_t W, int32_t H, PixelFormat format, uint8_t byte) {
  Bitmap picture(W, H, format);
  std::ranges::fill(picture.Bits(), byte);
  return picture;
}

}  // namespace

bool EffectHasLuma(int32_t number) { return number >= 1 && number <= kEffectCount && kHasLuma[static_cast<std::size_t>(number)]; }

uint16_t LumaOfFrame(int32_t frame, int32_t frames) {
  const int64_t last = frames - 1;
  return static_cast<uint16_t>((int64_t{2} * kLumaWhite * frame + last) / (2 * last));
}

std::vector<uint16_t> LumaWipe(int32_t number, int32_t W, int32_t H, int32_t frames, uint32_t seed,
                               uint32_t handle) {
  const PixelFormat format = EffectPixelFormat(number);
  const Bitmap from = SolidPicture(W, H, format, 0x00);
  Bitmap to = SolidPicture(W, H, format, 0xFF);
  to.SetHandle(handle);
  const RevealTrace trace = TraceReveal(number, FramePlan::Eased(frames, Easing::Linear), from, to, seed);
  std::vector<uint16_t> values(trace.first_new.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = trace.first_new[i] == RevealTrace::kNever ? kLumaWhite : LumaOfFrame(trace.first_new[i], frames);
  }
  return values;
}

}  // namespace orvanta
