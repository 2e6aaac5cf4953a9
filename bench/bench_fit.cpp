// SPDX-License-Identifier: MIT
// Pictures in: decoding a 12-megapixel JPEG and fitting it to 1920 x 1080
// (cover and centre-crop), ours beside libswscale's Lanczos, each result's
// PSNR against the double-precision Lanczos-3 of tests/support.
//
//   bench_fit [PICTURE.jpg]
//
// Without a picture a 4000 x 3000 one is made in memory.
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/made_picture.h"
#include "bench/repeat_timing.h"
#include "platform/codec.h"
#include "tests/support/lanczos_reference.h"
#include "tools/fit.h"

#ifdef ORVANTA_BENCH_SWSCALE
extern "C" {
#include <libswscale/swscale.h>
}
#endif

namespace orvanta::bench {
namespace {

// Times the decoding and resizing of one JPEG and scores the resized pictures by PSNR. The main
// function reads the file or has MadePicture code one, and Run then decodes it both whole and
// reduced and fits each result to the same output size. CoverWindow gives the part of a picture
// that the output shows, which the reference filter and the libswscale path both start from. The
// libswscale path is built in only when ORVANTA_BENCH_SWSCALE is defined, and keeps a reference of
// its own.
constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr int kRuns = 9;

// The made picture, JPEG-coded at quality 92.
std::vector<uint8_t> MadePicture() {
  constexpr int width = 4000, height = 3000;
  const std::vector<uint8_t> rgb = MadePixels(width, height);
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // The null pointer and zero size let TurboJPEG allocate the output, so tjFree must release it
  // once the bytes are copied. The pitch of 0 means rows packed without padding.
  tjCompress2(encoder, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 92, 0);
  std::vector<uint8_t> bytes(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(encoder);
  return bytes;
}

// The top left corner in source pixels, and the source pixels that one output pixel covers along
// either axis.
struct Window {
  double left, top, step;
};

Window CoverWindow(const Bitmap& picture) {
  // The smaller ratio keeps the window inside the picture. For 4000 x 3000 the ratios are 2.083
  // and 2.778; the step of 2.083 uses the full width and 2250 rows, leaving 375 rows off at the
  // top and at the bottom.
  const double step =
      std::min(static_cast<double>(picture.Width()) / kWidth, static_cast<double>(picture.Height()) / kHeight);
  return {(picture.Width() - kWidth * step) / 2, (picture.Height() - kHeight * step) / 2, step};
}

Bitmap Decode(const std::vector<uint8_t>& file, std::optional<CoverSize> cover) {
  return *DecodeImageMemory(file.data(), file.size(), "picture", cover).bitmap;
}

#ifdef ORVANTA_BENCH_SWSCALE
// libswscale's Lanczos-3 from the whole pixels of the cover window (it takes
// no fractional crop) at its most accurate settings, packed BGR in and out,
// chroma never subsampled on the way; timed under `label`.
struct SwscaleFit {
  Bitmap result{kWidth, kHeight, PixelFormat::Bits24};
  // Rounding the window to whole pixels can shift it, so comparing with the unrounded window's
  // reference would count that shift as filter error.
  std::vector<double> reference;  // the double-precision filter over the same window
};

SwscaleFit FitWithSwscale(const Bitmap& picture, const char* label, int runs) {
  const Window window = CoverWindow(picture);
  const int left = static_cast<int>(std::lround(window.left)), top = static_cast<int>(std::lround(window.top));
  const int width = static_cast<int>(std::lround(kWidth * window.step));
  const int height = static_cast<int>(std::lround(kHeight * window.step));
  // Top-down rows, as swscale reads them.
  std::vector<uint8_t> in(static_cast<std::size_t>(width) * height * 3), out(std::size_t{kWidth} * kHeight * 3);
  for (int y = 0; y < height; ++y) {
    // Counts three bytes a pixel, so the picture must be a 24-bit one.
    std::copy_n(picture.Row(top + y) + left * 3, width * 3, &in[static_cast<std::size_t>(y) * width * 3]);
  }
  // Made outside the timed call, so the figures leave out the cost of setting up the filters.
  SwsContext* context = sws_getContext(width, height, AV_PIX_FMT_BGR24, kWidth, kHeight, AV_PIX_FMT_BGR24,
                                       SWS_LANCZOS | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP,
                                       nullptr, nullptr, nullptr);
  const uint8_t* in_planes[] = {in.data()};
  const int in_strides[] = {width * 3};
  uint8_t* out_planes[] = {out.data()};
  const int out_strides[] = {kWidth * 3};
  PrintTimes(label,
             TimeRuns(runs, [&] { sws_scale(context, in_planes, in_strides, 0, height, out_planes, out_strides); }));
  sws_freeContext(context);
  SwscaleFit fit;
  // Row places each top-down output row in the bitmap's own layout.
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(&out[static_cast<std::size_t>(y) * kWidth * 3], kWidth * 3, fit.result.Row(y));
  // The two steps are worked out separately because rounding width and height can make them differ
  // slightly.
  fit.reference = testing::ReferenceResample(picture, left, top, static_cast<double>(width) / kWidth,
                                             static_cast<double>(height) / kHeight, kWidth, kHeight);
  return fit;
}
#endif

void Run(const std::vector<uint8_t>& file) {
  const Bitmap whole = Decode(file, std::nullopt);
  const Bitmap reduced = Decode(file, CoverSize{kWidth, kHeight});
  std::printf("%d x %d JPEG (%zu bytes) to %d x %d; %d runs, median (fastest to slowest)\n", whole.Width(),
              whole.Height(), file.size(), kWidth, kHeight, kRuns);
  PrintTimes("decode whole", TimeRuns(kRuns, [&] { (void)Decode(file, std::nullopt); }));
  PrintTimes("decode reduced while decoding", TimeRuns(kRuns, [&] { (void)Decode(file, CoverSize{kWidth, kHeight}); }));

  // The resamplers on the whole decode, where the cover window is the
  // same for everyone.
  const Window window = CoverWindow(whole);
  // Computed once from the whole decode and used again below to score the fit of the reduced one.
  const std::vector<double> reference =
      testing::ReferenceResample(whole, window.left, window.top, window.step, window.step, kWidth, kHeight);
  std::printf("whole decode %d x %d, step %.3f; reduced decode %d x %d, step %.3f\n", whole.Width(), whole.Height(),
              window.step, reduced.Width(), reduced.Height(), CoverWindow(reduced).step);
  // Each timed run assigns its picture here, so the last one is left for the PSNR.
  Bitmap ours;
  PrintTimes("resize of the whole decode: ours",
             TimeRuns(kRuns, [&] { ours = cli::FitToCover(whole, kWidth, kHeight); }));
  std::printf("PSNR against double-precision Lanczos-3: ours %.2f dB\n", testing::Psnr(ours, reference));
#ifdef ORVANTA_BENCH_SWSCALE
  const SwscaleFit swscale = FitWithSwscale(whole, "resize of the whole decode: libswscale", kRuns);
  std::printf("PSNR against double-precision Lanczos-3: libswscale %.2f dB\n",
              testing::Psnr(swscale.result, swscale.reference));
#endif

  // This overwrites ours, so the score of the whole decode's fit has to be printed before it.
  PrintTimes("resize of the reduced decode: ours",
             TimeRuns(kRuns, [&] { ours = cli::FitToCover(reduced, kWidth, kHeight); }));
#ifdef ORVANTA_BENCH_SWSCALE
  (void)FitWithSwscale(reduced, "resize of the reduced decode: libswscale", kRuns);
#endif
  // This figure takes in what the reduced decode loses as well as the error of the resize.
  std::printf("PSNR of reduced decode + ours against whole decode + double-precision Lanczos-3: %.2f dB\n",
              testing::Psnr(ours, reference));
  // Decodes afresh in each run, so the time covers the path from JPEG bytes to fitted picture.
  PrintTimes("pictures in: reduced decode + ours", TimeRuns(kRuns, [&] {
               (void)cli::FitToCover(Decode(file, CoverSize{kWidth, kHeight}), kWidth, kHeight);
             }));
}

}  // namespace
}  // namespace orvanta::bench

int main(int argc, char** argv) {
  std::vector<uint8_t> file;
  if (argc > 1) {
    // Binary mode keeps the JPEG bytes free of newline translation on platforms that do it.
    std::ifstream in(argv[1], std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    file = orvanta::bench::MadePicture();
  }
  orvanta::bench::Run(file);
  return 0;
}
