// SPDX-License-Identifier: MIT
#include "video_image.h"

#include <cstring>

namespace orvanta::gst {

namespace {

// The 16-bit formats of the machine's byte order.
#if G_BYTE_ORDER == G_LITTLE_ENDIAN
constexpr GstVideoFormat kNativeRgba64 = GST_VIDEO_FORMAT_RGBA64_LE, kNativeBgra64 = GST_VIDEO_FORMAT_BGRA64_LE,
                         kNativeArgb64 = GST_VIDEO_FORMAT_ARGB64_LE, kNativeAbgr64 = GST_VIDEO_FORMAT_ABGR64_LE;
#else
constexpr GstVideoFormat kNativeRgba64 = GST_VIDEO_FORMAT_RGBA64_BE, kNativeBgra64 = GST_VIDEO_FORMAT_BGRA64_BE,
                         kNativeArgb64 = GST_VIDEO_FORMAT_ARGB64_BE, kNativeAbgr64 = GST_VIDEO_FORMAT_ABGR64_BE;
#endif

api::Result<api::Image> WrapRows(void* pixels, gint width, gint height, std::size_t stride, std::size_t pixel_bytes,
                                 api::PixelLayout layout) {
  const std::size_t row = static_cast<std::size_t>(width) * pixel_bytes;
  const std::size_t size = stride * static_cast<std::size_t>(height - 1) + row;
  return api::Image::Wrap(pixels, size, width, height, stride, layout, api::RowOrder::TopDown);
}

}  // namespace

std::optional<api::PixelLayout> LayoutOf(GstVideoFormat format) {
  switch (format) {
    case GST_VIDEO_FORMAT_BGRx:
    case GST_VIDEO_FORMAT_BGRA: return api::PixelLayout::Bgra32;
    case GST_VIDEO_FORMAT_RGBx:
    case GST_VIDEO_FORMAT_RGBA: return api::PixelLayout::Rgba32;
    case GST_VIDEO_FORMAT_BGR: return api::PixelLayout::Bgr24;
    case GST_VIDEO_FORMAT_RGB: return api::PixelLayout::Rgb24;
    default:
      if (format == kNativeRgba64) return api::PixelLayout::Rgba64;
      if (format == kNativeBgra64) return api::PixelLayout::Bgra64;
      return std::nullopt;
  }
}

std::optional<api::PixelLayout> AlphaFirstLayout(GstVideoFormat format) {
  // ARGB64 is ARGB64 in the machine's byte order under an older name.
  if (format == GST_VIDEO_FORMAT_ARGB64 || format == kNativeArgb64) return api::PixelLayout::Rgba64;
  if (format == kNativeAbgr64) return api::PixelLayout::Bgra64;
  return std::nullopt;
}

api::Result<api::Image> WrapFrame(const GstVideoFrame& frame) {
  const std::optional<api::PixelLayout> layout = LayoutOf(GST_VIDEO_FRAME_FORMAT(&frame));
  if (!layout) {
    return api::Outcome{api::Status::InvalidArgument,
                        std::string("no layout for ") + gst_video_format_to_string(GST_VIDEO_FRAME_FORMAT(&frame))};
  }
  return WrapRows(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0), GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                  static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0)),
                  static_cast<std::size_t>(GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0)), *layout);
}

api::Result<api::Image> AlphaLastCopies::In(const GstVideoFrame& frame, int slot) {
  const std::optional<api::PixelLayout> layout = AlphaFirstLayout(GST_VIDEO_FRAME_FORMAT(&frame));
  if (!layout) {
    return api::Outcome{api::Status::InvalidArgument,
                        std::string("no layout for ") + gst_video_format_to_string(GST_VIDEO_FRAME_FORMAT(&frame))};
  }
  layout_ = *layout;
  const gint width = GST_VIDEO_FRAME_WIDTH(&frame), height = GST_VIDEO_FRAME_HEIGHT(&frame);
  const auto row_values = static_cast<std::size_t>(width) * 4;
  std::vector<uint16_t>& copy = slots_[slot];
  copy.resize(row_values * static_cast<std::size_t>(height));
  const auto stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
  const auto* pixels = static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  for (gint y = 0; y < height; ++y) {
    uint16_t* to = copy.data() + static_cast<std::size_t>(y) * row_values;
    // Each pixel's four values moved one place along, the first last.
    std::memcpy(to, pixels + static_cast<std::size_t>(y) * stride, row_values * 2);
    for (std::size_t value = 0; value < row_values; value += 4) {
      const uint16_t alpha = to[value];
      to[value] = to[value + 1];
      to[value + 1] = to[value + 2];
      to[value + 2] = to[value + 3];
      to[value + 3] = alpha;
    }
  }
  return WrapRows(copy.data(), width, height, row_values * 2, 8, layout_);
}

void AlphaLastCopies::Out(GstVideoFrame& frame) const {
  const gint width = GST_VIDEO_FRAME_WIDTH(&frame), height = GST_VIDEO_FRAME_HEIGHT(&frame);
  const auto row_values = static_cast<std::size_t>(width) * 4;
  const auto stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
  auto* pixels = static_cast<guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  for (gint y = 0; y < height; ++y) {
    const uint16_t* from = slots_[2].data() + static_cast<std::size_t>(y) * row_values;
    guint8* to = pixels + static_cast<std::size_t>(y) * stride;
    for (std::size_t value = 0; value < row_values; value += 4) {
      const uint16_t pixel[4] = {from[value + 3], from[value], from[value + 1], from[value + 2]};
      std::memcpy(to + 2 * value, pixel, sizeof pixel);
    }
  }
}

void AlphaLastCopies::Release() {
  for (std::vector<uint16_t>& slot : slots_) slot = {};
}

void FillBlack(GstVideoFrame& frame) {
  const gint height = GST_VIDEO_FRAME_HEIGHT(&frame);
  const auto stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
  const auto pixel = static_cast<std::size_t>(GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0));
  const std::size_t row = static_cast<std::size_t>(GST_VIDEO_FRAME_WIDTH(&frame)) * pixel;
  // The fourth channel: the alpha where the format has one, else the
  // padding byte that the 32-bit formats here keep last.
  const bool has_alpha = GST_VIDEO_FORMAT_INFO_HAS_ALPHA(frame.info.finfo);
  const std::size_t fourth = has_alpha ? static_cast<std::size_t>(GST_VIDEO_FRAME_COMP_POFFSET(&frame, 3)) : 3;
  const std::size_t fourth_bytes = has_alpha && GST_VIDEO_FRAME_COMP_DEPTH(&frame, 3) > 8 ? 2 : 1;
  auto* pixels = static_cast<guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  for (gint y = 0; y < height; ++y) {
    guint8* line = pixels + static_cast<std::size_t>(y) * stride;
    std::memset(line, 0, row);
    if (pixel == 4 || pixel == 8) {
      for (std::size_t x = fourth; x < row; x += pixel) std::memset(line + x, 0xFF, fourth_bytes);
    }
  }
}

bool SameShape(const GstVideoInfo& a, const GstVideoInfo& b) {
  return GST_VIDEO_INFO_FORMAT(&a) == GST_VIDEO_INFO_FORMAT(&b) &&
         GST_VIDEO_INFO_WIDTH(&a) == GST_VIDEO_INFO_WIDTH(&b) && GST_VIDEO_INFO_HEIGHT(&a) == GST_VIDEO_INFO_HEIGHT(&b);
}

}  // namespace orvanta::gst
