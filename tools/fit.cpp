#include "tools/fit.h"

#include <pixman.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace orvanta::cli {
namespace {

struct ImageUnref {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using Image = std::unique_ptr<pixman_image_t, ImageUnref>;

// pixman walks rows top-down with x8r8g8b8 pixels, which in memory are
// blue, green, red, unused: the bitmap's 32-bit layout, rows reversed.
std::vector<uint32_t> TopDownPixels(const Bitmap& picture) {
  const int32_t width = picture.Width();
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * picture.Height());
  const int bytes_per_pixel = picture.BytesPerPixel();
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const uint8_t* in = picture.Row(y);
    uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x, in += bytes_per_pixel) out[x] = in[0] | in[1] << 8 | in[2] << 16;
  }
  return pixels;
}

}  // namespace

Bitmap FitToCover(const Bitmap& picture, int32_t width, int32_t height) {
  if (picture.Width() == width && picture.Height() == height) {
    Bitmap copy = picture;
    copy.SetFormat(PixelFormat::Bits24);
    return copy;
  }
  Bitmap result(width, height, PixelFormat::Bits24);
  if (picture.Width() <= 0 || picture.Height() <= 0 || width <= 0 || height <= 0) return result;

  // Source pixels per result pixel: the smaller ratio covers both sides.
  const double step = std::min(static_cast<double>(picture.Width()) / width,
                               static_cast<double>(picture.Height()) / height);
  const double crop_x = (picture.Width() - width * step) / 2;
  const double crop_y = (picture.Height() - height * step) / 2;

  std::vector<uint32_t> source_pixels = TopDownPixels(picture);
  Image source(pixman_image_create_bits(PIXMAN_x8r8g8b8, picture.Width(), picture.Height(), source_pixels.data(),
                                        picture.Width() * 4));
  std::vector<uint32_t> target_pixels(static_cast<std::size_t>(width) * height);
  Image target(pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, target_pixels.data(), width * 4));

  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  transform.matrix[0][0] = pixman_double_to_fixed(step);
  transform.matrix[1][1] = pixman_double_to_fixed(step);
  transform.matrix[0][2] = pixman_double_to_fixed(crop_x);
  transform.matrix[1][2] = pixman_double_to_fixed(crop_y);
  pixman_image_set_transform(source.get(), &transform);
  pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);

  const bool shrinking = step > 1.0;
  int filter_values = 0;
  pixman_fixed_t* filter = pixman_filter_create_separable_convolution(
      &filter_values, pixman_double_to_fixed(std::max(step, 1.0)), pixman_double_to_fixed(std::max(step, 1.0)),
      PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_CUBIC, shrinking ? PIXMAN_KERNEL_LANCZOS3 : PIXMAN_KERNEL_IMPULSE,
      shrinking ? PIXMAN_KERNEL_LANCZOS3 : PIXMAN_KERNEL_IMPULSE, 4, 4);
  pixman_image_set_filter(source.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, filter, filter_values);
  std::free(filter);

  pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(), 0, 0, 0, 0, 0, 0, width, height);

  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* in = target_pixels.data() + static_cast<std::size_t>(y) * width;
    uint8_t* out = result.Row(y);
    for (int32_t x = 0; x < width; ++x, out += 3) {
      out[0] = static_cast<uint8_t>(in[x]);
      out[1] = static_cast<uint8_t>(in[x] >> 8);
      out[2] = static_cast<uint8_t>(in[x] >> 16);
    }
  }
  return result;
}

}  // namespace orvanta::cli
