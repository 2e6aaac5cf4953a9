// SPDX-License-Identifier: MIT
#include "api/working_bitmap.h"

#include "api/pixel_rows.h"

namespace orvanta::api {
namespace {

// Lets the effects draw straight in the caller's pixels where format and channel order allow, and
// otherwise in a private copy that CopyIn and CopyOut keep in step with the image around each
// frame.
Bitmap MakeBitmap(const RasterContext& context, const Image& image, PixelFormat format,
                  std::optional<ChannelOrder> channels, bool& copied) {
  std::optional<Bitmap> borrowed = BorrowIfUsable(image, format);
  // A borrowable image in another channel order than the one asked for is still copied, since
  // effects read both pictures' bytes alike.
  if (borrowed && (!channels || borrowed->Channels() == *channels)) return std::move(*borrowed);
  copied = true;
  Bitmap copy(image.Width(), image.Height(), format);
  copy.SetChannels(channels.value_or(ChannelOrder::BlueFirst));
  ImportPlane(context, image, Plane::Colour, copy);
  return copy;
}

}  // namespace

// MakeBitmap sets copied_ while bitmap_ is being initialised, so copied_ has to be declared before
// bitmap_; an initialiser running later would overwrite the flag.
WorkingBitmap::WorkingBitmap(const RasterContext& context, const Image& image, PixelFormat format,
                             std::optional<ChannelOrder> channels)
    : image_(image), bitmap_(MakeBitmap(context, image, format, channels, copied_)) {}

// Reads the image again, so a copy picks up what the caller changed between frames.
void WorkingBitmap::CopyIn(const RasterContext& context) {
  if (copied_) ImportPlane(context, image_, Plane::Colour, bitmap_);
}

// Without this a frame drawn in a copy would never reach the caller's image.
void WorkingBitmap::CopyOut(const RasterContext& context) {
  if (copied_) ExportPlane(context, bitmap_, Plane::Colour, image_);
}

}  // namespace orvanta::api
