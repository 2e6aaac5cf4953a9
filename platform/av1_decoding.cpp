// SPDX-License-Identifier: MIT
#include "platform/av1_decoding.h"

#include <dav1d/dav1d.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/codec.h"

namespace orvanta::decoding {
namespace {

// Above the HEIF library's own decoders (100).
constexpr int kPriority = 200;

// The state of one decoding: PushData gathers the compressed bytes here, and nothing is decoded
// until DecodeImage is called.
struct Decoder {
  std::vector<uint8_t> data;
};

heif_error Ok() { return {heif_error_Ok, heif_suberror_Unspecified, "Success"}; }

// The error keeps the pointer, not a copy of the text, so pass string literals or text that
// outlives the error.
heif_error Damaged(const char* message) {
  return {heif_error_Decoder_plugin_error, heif_suberror_Unspecified, message};
}

const char* PluginName() { return "AV1 decoder held to the pixel limit"; }

// The HEIF library picks the decoder with the highest number for a format; 0 says this one cannot
// decode it.
int SupportsFormat(heif_compression_format format) { return format == heif_compression_AV1 ? kPriority : 0; }

heif_error NewDecoder(void** decoder) {
  *decoder = new Decoder;
  return Ok();
}

void FreeDecoder(void* decoder) { delete static_cast<Decoder*>(decoder); }

// Data may come in several pieces: each is appended, so pieces of 100 and 50 bytes are decoded as
// one run of 150.
heif_error PushData(void* decoder, const void* data, size_t size) {
  auto& bytes = static_cast<Decoder*>(decoder)->data;
  const auto* first = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), first, first + size);
  return Ok();
}

struct ContextClose {
  // dav1d_close wants the address of the pointer and sets it to null; here that is only the
  // parameter's own copy.
  void operator()(Dav1dContext* context) const { dav1d_close(&context); }
};
struct PictureUnref {
  void operator()(Dav1dPicture* picture) const { dav1d_picture_unref(picture); }
};

// The first picture of the data, or an error.
heif_error DecodeFirstPicture(const std::vector<uint8_t>& bytes, Dav1dPicture& picture) {
  if (bytes.empty()) return Damaged("AV1 data holds no picture");
  Dav1dSettings settings;
  dav1d_default_settings(&settings);
  // Counted in pixels, width times height, and checked when a frame's header is read, before its
  // memory is allocated.
  settings.frame_size_limit = static_cast<unsigned>(kMaxDecodedPixels);
  settings.all_layers = 0;
  // One frame at a time: the decoder holds no pictures back to work on several frames in parallel.
  settings.max_frame_delay = 1;
  Dav1dContext* opened = nullptr;
  if (dav1d_open(&opened, &settings) != 0) {
    return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "cannot start the AV1 decoder"};
  }
  // Closes the decoder on every return below. The picture handed out keeps its own reference to
  // its memory, so it stays valid afterwards.
  std::unique_ptr<Dav1dContext, ContextClose> context(opened);
  Dav1dData data{};
  uint8_t* copy = dav1d_data_create(&data, bytes.size());
  if (copy == nullptr) return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "no memory for AV1 data"};
  std::memcpy(copy, bytes.data(), bytes.size());
  for (;;) {
    if (data.sz > 0) {
      const int sent = dav1d_send_data(context.get(), &data);
      // EAGAIN is no failure: the decoder takes no more until a picture is fetched, and what it
      // left stays in data for the next round.
      if (sent < 0 && sent != DAV1D_ERR(EAGAIN)) {
        dav1d_data_unref(&data);
        return Damaged("AV1 data is damaged or declares frames over the pixel limit");
      }
    }
    const int got = dav1d_get_picture(context.get(), &picture);
    if (got == 0) {
      // Bytes after the first picture may be left unsent; their buffer is released here.
      dav1d_data_unref(&data);
      return Ok();
    }
    // EAGAIN here asks for more data, so the loop goes on only while some is left; with none left,
    // it would never end.
    if (got != DAV1D_ERR(EAGAIN) || data.sz == 0) {
      dav1d_data_unref(&data);
      return Damaged("AV1 data holds no picture");
    }
  }
}

heif_chroma ChromaOf(Dav1dPixelLayout layout) {
  switch (layout) {
    case DAV1D_PIXEL_LAYOUT_I400: return heif_chroma_monochrome;
    case DAV1D_PIXEL_LAYOUT_I420: return heif_chroma_420;
    case DAV1D_PIXEL_LAYOUT_I422: return heif_chroma_422;
    case DAV1D_PIXEL_LAYOUT_I444: return heif_chroma_444;
  }
  return heif_chroma_undefined;
}

// Copies one plane of the picture into the image, as the HEIF library's own
// decoder hands it on: samples of more than 8 bits as 16-bit words.
heif_error CopyPlane(heif_image* image, heif_channel channel, const void* source, ptrdiff_t source_stride, int width,
                     int height, int bits) {
  heif_error added = heif_image_add_plane(image, channel, width, height, bits);
  if (added.code != heif_error_Ok) return added;
  int stride = 0;
  uint8_t* rows = heif_image_get_plane(image, channel, &stride);
  if (rows == nullptr) return Damaged("no plane for the AV1 picture");
  // A row 101 samples wide takes 101 bytes at 8 bits and 202 at 10 bits. Source and target strides
  // may be wider and differ, hence the copy row by row.
  const std::size_t row_bytes = static_cast<std::size_t>(width) * (bits > 8 ? 2 : 1);
  for (int y = 0; y < height; ++y) {
    std::memcpy(rows + static_cast<std::ptrdiff_t>(y) * stride,
                static_cast<const uint8_t*>(source) + static_cast<std::ptrdiff_t>(y) * source_stride, row_bytes);
  }
  return Ok();
}

heif_error DecodeImage(void* decoder, heif_image** out) {
  Dav1dPicture decoded{};
  if (heif_error failed = DecodeFirstPicture(static_cast<Decoder*>(decoder)->data, decoded);
      failed.code != heif_error_Ok) {
    return failed;
  }
  // Made only after a success, when there is a reference to drop. It gives back the picture's
  // memory, not the struct, which is a local variable.
  std::unique_ptr<Dav1dPicture, PictureUnref> picture(&decoded);
  const Dav1dPictureParameters& p = decoded.p;
  const heif_chroma chroma = ChromaOf(p.layout);
  const bool monochrome = chroma == heif_chroma_monochrome;
  heif_image* image = nullptr;
  if (heif_error created =
          heif_image_create(p.w, p.h, monochrome ? heif_colorspace_monochrome : heif_colorspace_YCbCr, chroma, &image);
      created.code != heif_error_Ok) {
    return created;
  }
  // Until the end the image belongs to this function, so a failed plane must release it; the
  // caller's pointer is set only for a finished image.
  const auto fail = [&](heif_error error) {
    heif_image_release(image);
    return error;
  };
  if (heif_error copied = CopyPlane(image, heif_channel_Y, decoded.data[0], decoded.stride[0], p.w, p.h, p.bpc);
      copied.code != heif_error_Ok) {
    return fail(copied);
  }
  if (!monochrome) {
    // Halved sizes round up so that an odd last column or row keeps its colour: 5 x 3 pixels have
    // 3 x 2 chroma samples in 4:2:0, 3 x 3 in 4:2:2 and 5 x 3 in 4:4:4.
    const int chroma_width = p.layout == DAV1D_PIXEL_LAYOUT_I444 ? p.w : (p.w + 1) / 2;
    const int chroma_height = p.layout == DAV1D_PIXEL_LAYOUT_I420 ? (p.h + 1) / 2 : p.h;
    for (const auto& [channel, plane] : {std::pair{heif_channel_Cb, 1}, std::pair{heif_channel_Cr, 2}}) {
      // Both chroma planes share the one stride, stride[1].
      if (heif_error copied =
              CopyPlane(image, channel, decoded.data[plane], decoded.stride[1], chroma_width, chroma_height, p.bpc);
          copied.code != heif_error_Ok) {
        return fail(copied);
      }
    }
  }
  // The colours the AV1 data itself declares, as the library's decoder
  // gives them; a colour box of the file, where there is one, takes over.
  if (decoded.seq_hdr != nullptr) {
    heif_color_profile_nclx* colours = heif_nclx_color_profile_alloc();
    // Without memory for the profile the image is still returned, only without these colours.
    if (colours != nullptr) {
      heif_nclx_color_profile_set_color_primaries(colours, static_cast<uint16_t>(decoded.seq_hdr->pri));
      heif_nclx_color_profile_set_transfer_characteristics(colours, static_cast<uint16_t>(decoded.seq_hdr->trc));
      heif_nclx_color_profile_set_matrix_coefficients(colours, static_cast<uint16_t>(decoded.seq_hdr->mtrx));
      colours->full_range_flag = static_cast<uint8_t>(decoded.seq_hdr->color_range);
      heif_image_set_nclx_color_profile(image, colours);
      heif_nclx_color_profile_free(colours);
    }
  }
  *out = image;
  return Ok();
}

// The strictness asked for is ignored: damaged data is treated the same either way.
void SetStrictDecoding(void*, int) {}

const heif_decoder_plugin kPlugin{
    3,           PluginName, nullptr,     nullptr,           SupportsFormat, NewDecoder,
    FreeDecoder, PushData,   DecodeImage, SetStrictDecoding, "bounded-av1",
};

}  // namespace

// The library is given a pointer to the plugin table, which is static and so lasts as long as the
// program.
void RegisterBoundedAv1Decoder() { heif_register_decoder_plugin(&kPlugin); }

}  // namespace orvanta::decoding
