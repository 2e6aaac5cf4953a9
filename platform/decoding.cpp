// SPDX-License-Identifier: MIT
#include "platform/decoding.h"

#include <utility>

#include "platform/orientation.h"

namespace orvanta::decoding {

DecodeResult Failure(DecodeStatus status, const std::string& name, const std::string& why) {
  DecodeResult result;
  result.status = status;
  result.message = name + ": " + why;
  return result;
}

DecodeResult Success(Bitmap bitmap, int32_t stored_width, int32_t stored_height, int orientation) {
  DecodeResult result;
  result.bitmap = Upright(std::move(bitmap), orientation);
  const bool swapped = SwapsSides(orientation);
  result.stored_width = swapped ? stored_height : stored_width;
  result.stored_height = swapped ? stored_width : stored_height;
  return result;
}

std::optional<DecodeResult> RefusalOverPixelLimit(const std::string& name, int64_t width, int64_t height) {
  if (width * height <= kMaxDecodedPixels) return std::nullopt;
  return Failure(DecodeStatus::TooLarge, name,
                 "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels is over the limit of " + std::to_string(kMaxDecodedPixels / 1'000'000) + " megapixels");
}

}  // namespace orvanta::decoding
