// SPDX-License-Identifier: MIT
// HEIF (phones' HEVC stills) and AVIF (AV1 stills): one container, whose
// primary picture is read.
#include <algorithm>
#include <memory>

#include <libheif/heif.h>

#include "platform/av1_decoding.h"
#include "platform/decoding.h"
#include "platform/orientation.h"

namespace orvanta::decoding {
namespace {

struct ContextFree {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
  void operator()(const heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// The library registers its codecs once; every later call only counts.
void StartLibraryOnce() {
  static const bool started = [] {
    heif_init(nullptr);
    RegisterBoundedAv1Decoder();
    return true;
  }();
  (void)started;
}

DecodeResult LibraryFailure(const std::string& name, const char* what, const heif_error& error) {
  const bool memory =
      error.code == heif_error_Memory_allocation_error || error.subcode == heif_suberror_Security_limit_exceeded;
  return Failure(memory ? DecodeStatus::TooLarge : DecodeStatus::Corrupt, name,
                 std::string(what) + ": " + error.message);
}

}  // namespace

bool IsHeif(std::span<const uint8_t> file) {
  // A box of type "ftyp" first, naming the brands the file follows.
  if (file.size() < 12 || file[4] != 'f' || file[5] != 't' || file[6] != 'y' || file[7] != 'p') return false;
  const int length = static_cast<int>(std::min<std::size_t>(file.size(), std::size_t{1} << 20));
  const heif_filetype_result kind = heif_check_filetype(file.data(), length);
  return kind == heif_filetype_yes_supported || kind == heif_filetype_yes_unsupported;
}

DecodeResult DecodeHeif(std::span<const uint8_t> file, const std::string& name) {
  StartLibraryOnce();
  std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) return Failure(DecodeStatus::TooLarge, name, "not enough memory to read the file");
  heif_error error = heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr);
  if (error.code != heif_error_Ok) return LibraryFailure(name, "not a readable HEIF or AVIF", error);
  heif_image_handle* primary = nullptr;
  error = heif_context_get_primary_image_handle(context.get(), &primary);
  if (error.code != heif_error_Ok) return LibraryFailure(name, "no primary picture", error);
  std::unique_ptr<const heif_image_handle, HandleRelease> handle(primary);

  // The size after the file's turns and mirrors (its irot and imir boxes),
  // which decoding applies: HEIF keeps its orientation there, and an EXIF
  // orientation beside it only repeats it for older readers.
  const int width = heif_image_handle_get_width(handle.get()), height = heif_image_handle_get_height(handle.get());
  if (width <= 0 || height <= 0) return Failure(DecodeStatus::Corrupt, name, "HEIF picture has no pixels");
  if (auto refusal = RefusalOverPixelLimit(name, width, height)) return std::move(*refusal);

  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) return Failure(DecodeStatus::TooLarge, name, "not enough memory to read the file");
  // Ten- and twelve-bit pictures, which phones take in HDR, come out in 8 bits.
  options->convert_hdr_to_8bit = 1;
  heif_image* decoded_image = nullptr;
  error = heif_decode_image(handle.get(), &decoded_image, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
  std::unique_ptr<heif_image, ImageRelease> decoded(decoded_image);
  if (error.code != heif_error_Ok) return LibraryFailure(name, "HEIF data is damaged", error);
  int stride = 0;
  const uint8_t* pixels = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
  if (pixels == nullptr || heif_image_get_width(decoded.get(), heif_channel_interleaved) != width ||
      heif_image_get_height(decoded.get(), heif_channel_interleaved) != height) {
    return Failure(DecodeStatus::Corrupt, name, "HEIF data is damaged: the decoded picture has another size");
  }

  Bitmap bitmap(width, height, PixelFormat::Bits24);
  const auto row = [&](int32_t y) { return pixels + static_cast<std::ptrdiff_t>(y) * stride; };
  const bool premultiplied = heif_image_is_premultiplied_alpha(decoded.get()) != 0;
  StoreRows(bitmap, 0, height, row, alpha ? 4 : 3, ChannelOrder::Rgb, alpha && !premultiplied);
  return Success(std::move(bitmap), width, height, kUpright);
}

}  // namespace orvanta::decoding
