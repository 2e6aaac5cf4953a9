// SPDX-License-Identifier: MIT
#include "video_image.h"

#include <cstring>

namespace orvanta::gst {

// Alpha and padding formats share a layout because their colour bytes lie in the same order.
// WrapFrame turns an empty result into an error. A format added here must keep its pixels packed
// in plane 0, the one plane WrapFrame and FillBlack use.
std::optional<api::PixelLayout> LayoutOf(GstVideoFormat format) {
  switch (format) {
    case GST_VIDEO_FORMAT_BGRx:
    case GST_VIDEO_FORMAT_BGRA: return api::PixelLayout::Bgra32;
    case GST_VIDEO_FORMAT_RGBx:
    case GST_VIDEO_FORMAT_RGBA: return api::PixelLayout::Rgba32;
    case GST_VIDEO_FORMAT_BGR: return api::PixelLayout::Bgr24;
    case GST_VIDEO_FORMAT_RGB: return api::PixelLayout::Rgb24;
    default: return std::nullopt;
  }
}

api::Result<api::Image> WrapFrame(const GstVideoFrame& frame) {
  const std::optional<api::PixelLayout> layout = LayoutOf(GST_VIDEO_FRAME_FORMAT(&frame));
  if (!layout) {
    return api::Outcome{api::Status::InvalidArgument,
                        std::string("no layout for ") + gst_video_format_to_string(GST_VIDEO_FRAME_FORMAT(&frame))};
  }
  const gint width = GST_VIDEO_FRAME_WIDTH(&frame);
  const gint height = GST_VIDEO_FRAME_HEIGHT(&frame);
  const auto stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
  const auto row = static_cast<std::size_t>(width) * static_cast<std::size_t>(GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0));
  // The last row counts its pixels but not its padding. BGR at width 5, height 3 and stride 16 has
  // rows of 15 bytes, so size is 16 * 2 + 15 = 47. The height must be at least 1.
  const std::size_t size = stride * static_cast<std::size_t>(height - 1) + row;
  return api::Image::Wrap(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0), size, width, height, stride, *layout,
                          api::RowOrder::TopDown);
}

void FillBlack(GstVideoFrame& frame) {
  const gint height = GST_VIDEO_FRAME_HEIGHT(&frame);
  const auto stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
  const auto pixel = static_cast<std::size_t>(GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0));
  const std::size_t row = static_cast<std::size_t>(GST_VIDEO_FRAME_WIDTH(&frame)) * pixel;
  auto* pixels = static_cast<guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  for (gint y = 0; y < height; ++y) {
    guint8* line = pixels + static_cast<std::size_t>(y) * stride;
    // Clears only the pixels, so the padding up to the stride keeps its bytes.
    std::memset(line, 0, row);
    // Every 32-bit format here keeps its fourth byte last.
    if (pixel == 4) {
      // The memset left these bytes at 0, which is transparent where they hold alpha.
      for (std::size_t x = 3; x < row; x += 4) line[x] = 0xFF;
    }
  }
}

// Strides are not compared, so equal shapes may still need each frame's own stride to step through
// rows.
bool SameShape(const GstVideoInfo& a, const GstVideoInfo& b) {
  return GST_VIDEO_INFO_FORMAT(&a) == GST_VIDEO_INFO_FORMAT(&b) &&
         GST_VIDEO_INFO_WIDTH(&a) == GST_VIDEO_INFO_WIDTH(&b) && GST_VIDEO_INFO_HEIGHT(&a) == GST_VIDEO_INFO_HEIGHT(&b);
}

}  // namespace orvanta::gst
