// SPDX-License-Identifier: MIT
// Pictures out: one 1920 x 1080 frame to BT.601 studio-range YUV, 4:2:0 and
// 4:4:4, ours beside libswscale's.
#include <cstdio>
#include <vector>

#include "bench/effect_bench.h"
#include "bench/repeat_timing.h"
#include "tools/outputs/yuv_planes.h"

#ifdef ORVANTA_BENCH_SWSCALE
extern "C" {
#include <libswscale/swscale.h>
}
#endif

namespace orvanta::bench {
namespace {

// Times the conversion of one gradient frame to planar YUV, from 24-bit and 32-bit pixels to 4:2:0
// and 4:4:4, and prints a line for each combination. When ORVANTA_BENCH_SWSCALE is defined,
// libswscale then converts the same 24-bit gradient, with and without accurate rounding. Both
// sides write into one shared set of planes, so each conversion overwrites the last and only the
// times are kept.
constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr int kRuns = 51;

void Run() {
  std::printf("one %d x %d frame to YUV; %d runs, median (fastest to slowest)\n", kWidth, kHeight, kRuns);
  // Sized for 4:4:4, the larger case: 1920 * 1080 * 3 = 6,220,800 bytes. 4:2:0 needs only a
  // quarter of each chroma plane.
  std::vector<uint8_t> planes(std::size_t{kWidth} * kHeight * 3);
  const cli::YuvPlanes yuv{planes.data(), planes.data() + std::size_t{kWidth} * kHeight,
                           planes.data() + std::size_t{kWidth} * kHeight * 2};
  for (const PixelFormat format : {PixelFormat::Bits24, PixelFormat::Bits32}) {
    const Bitmap frame = Gradient(kWidth, kHeight, format, 1);
    for (const cli::Chroma chroma : {cli::Chroma::Yuv420, cli::Chroma::Yuv444}) {
      char what[64];
      std::snprintf(what, sizeof what, "ours, %d bits to %s", static_cast<int>(format),
                    chroma == cli::Chroma::Yuv420 ? "4:2:0" : "4:4:4");
      PrintTimes(what, TimeRuns(kRuns, [&] { cli::ToYuv(frame, chroma, yuv); }));
    }
  }
#ifdef ORVANTA_BENCH_SWSCALE
  // Packed BGR in, rows top-down as swscale reads them; no scaling.
  const Bitmap frame = Gradient(kWidth, kHeight, PixelFormat::Bits24, 1);
  std::vector<uint8_t> packed(std::size_t{kWidth} * kHeight * 3);
  for (int32_t y = 0; y < kHeight; ++y) {
    // Takes just the 5760 pixel bytes of a row, so any row padding stays behind and the stride
    // passed to swscale is exact.
    std::copy_n(frame.Row(y), kWidth * 3, &packed[static_cast<std::size_t>(y) * kWidth * 3]);
  }
  for (const AVPixelFormat target : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV444P}) {
    for (const int flags : {SWS_BILINEAR, SWS_BILINEAR | SWS_ACCURATE_RND}) {
      // Built outside the timed call, so the figures leave out the scaler's setup.
      SwsContext* context =
          sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR24, kWidth, kHeight, target, flags, nullptr, nullptr, nullptr);
      const uint8_t* in[] = {packed.data()};
      const int in_strides[] = {kWidth * 3};
      // 4:2:0 halves chroma across: 960 samples beside 1920 of luma.
      const int chroma_width = target == AV_PIX_FMT_YUV420P ? kWidth / 2 : kWidth;
      uint8_t* out[] = {yuv.luma, yuv.blue, yuv.red};
      const int out_strides[] = {kWidth, chroma_width, chroma_width};
      char what[64];
      std::snprintf(what, sizeof what, "libswscale, 24 bits to %s%s", target == AV_PIX_FMT_YUV420P ? "4:2:0" : "4:4:4",
                    (flags & SWS_ACCURATE_RND) != 0 ? ", accurate" : "");
      PrintTimes(what, TimeRuns(kRuns, [&] { sws_scale(context, in, in_strides, 0, kHeight, out, out_strides); }));
      sws_freeContext(context);
    }
  }
#endif
}

}  // namespace
}  // namespace orvanta::bench

int main() {
  orvanta::bench::Run();
  return 0;
}
