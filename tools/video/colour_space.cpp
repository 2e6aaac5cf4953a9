// SPDX-License-Identifier: MIT
#include "tools/video/colour_space.h"

#include <cmath>
#include <sstream>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace orvanta::cli::video {
namespace {

// Classes of primaries and transfers that mean one thing to a viewer.
enum class Gamut { Standard, Wide, Other };
enum class Curve { Standard, Pq, Hlg, Other };

// Untagged primaries fall in with the standard ones, so an untagged clip matches a BT.709 one.
// Primaries without a case of their own become Other, a class whose members are not
// interchangeable.
Gamut GamutOf(AVColorPrimaries primaries) {
  switch (primaries) {
    case AVCOL_PRI_UNSPECIFIED:
    case AVCOL_PRI_BT709:
    case AVCOL_PRI_BT470M:
    case AVCOL_PRI_BT470BG:
    case AVCOL_PRI_SMPTE170M:
    case AVCOL_PRI_SMPTE240M: return Gamut::Standard;
    case AVCOL_PRI_BT2020: return Gamut::Wide;
    default: return Gamut::Other;
  }
}

// The two BT.2020 transfers count as Standard because they are ordinary dynamic range curves: wide
// primaries alone do not make a clip HDR. PQ and HLG stay apart from each other as well as from
// Standard.
Curve CurveOf(AVColorTransferCharacteristic transfer) {
  switch (transfer) {
    case AVCOL_TRC_UNSPECIFIED:
    case AVCOL_TRC_BT709:
    case AVCOL_TRC_GAMMA22:
    case AVCOL_TRC_GAMMA28:
    case AVCOL_TRC_SMPTE170M:
    case AVCOL_TRC_SMPTE240M:
    case AVCOL_TRC_IEC61966_2_1:
    case AVCOL_TRC_BT2020_10:
    case AVCOL_TRC_BT2020_12: return Curve::Standard;
    case AVCOL_TRC_SMPTE2084: return Curve::Pq;
    case AVCOL_TRC_ARIB_STD_B67: return Curve::Hlg;
    default: return Curve::Other;
  }
}

// FFmpeg names the values it knows; anything else reads as unspecified.
template <typename Value>
Value Known(Value value, const char* (*name)(Value), Value unspecified) {
  return name(value) != nullptr ? value : unspecified;
}

// Rounds to the nearest step, since a product that falls just under a whole number in floating
// point would lose one if cut off. A white point x of 0.3127 at scale 50000 gives 15635.
int64_t Scaled(AVRational value, int64_t scale) { return std::llround(av_q2d(value) * static_cast<double>(scale)); }

}  // namespace

ColourSpace ColourSpaceOf(const AVFrame& frame) {
  return {Known(frame.color_primaries, av_color_primaries_name, AVCOL_PRI_UNSPECIFIED),
          Known(frame.color_trc, av_color_transfer_name, AVCOL_TRC_UNSPECIFIED),
          Known(frame.colorspace, av_color_space_name, AVCOL_SPC_UNSPECIFIED),
          Known(frame.color_range, av_color_range_name, AVCOL_RANGE_UNSPECIFIED)};
}

// Matrix and range take no part in the answer. BT.709 against SMPTE 170M is the same on both
// counts, while BT.2020 PQ against BT.2020 HLG shares the gamut and fails on the curve.
bool SameColours(const ColourSpace& a, const ColourSpace& b) {
  const Gamut gamut = GamutOf(a.primaries);
  const Curve curve = CurveOf(a.transfer);
  // Primaries or transfers of another kind are the same only as themselves.
  const bool same_gamut = gamut == Gamut::Other ? a.primaries == b.primaries : gamut == GamutOf(b.primaries);
  // Testing only a's class for Other is enough: if b alone is Other, the classes differ and the
  // comparison is already false.
  const bool same_curve = curve == Curve::Other ? a.transfer == b.transfer : curve == CurveOf(b.transfer);
  return same_gamut && same_curve;
}

// The tag names are joined in as C strings and must not be null, which holds for values that came
// through ColourSpaceOf.
std::string DescribeColours(const ColourSpace& colours) {
  std::string gamut;
  switch (GamutOf(colours.primaries)) {
    case Gamut::Standard: gamut = "BT.709"; break;
    case Gamut::Wide: gamut = "BT.2020"; break;
    case Gamut::Other: gamut = std::string(av_color_primaries_name(colours.primaries)) + " primaries"; break;
  }
  // The standard curve adds no words, so wide primaries with an ordinary transfer read as plain
  // "BT.2020".
  switch (CurveOf(colours.transfer)) {
    case Curve::Standard: return gamut;
    case Curve::Pq: return gamut + " PQ";
    case Curve::Hlg: return gamut + " HLG";
    case Curve::Other: return gamut + " with the " + av_color_transfer_name(colours.transfer) + " transfer";
  }
  return gamut;
}

int BitDepthOf(const AVFrame& frame) {
  const AVPixFmtDescriptor* description = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  // The first component (luma in YUV formats) speaks for the whole pixel: yuv420p10 gives 10. A
  // format number FFmpeg has no descriptor for counts as 8 bits.
  return description != nullptr ? description->comp[0].depth : 8;
}

HdrMetadata HdrMetadataOf(const AVFrame& frame, const AVStream* stream) {
  HdrMetadata hdr;
  // Both helpers return a copy of the struct, so the result does not depend on the frame or stream
  // staying alive.
  const auto mastering_of = [](const uint8_t* data) {
    return *reinterpret_cast<const AVMasteringDisplayMetadata*>(data);
  };
  const auto light_of = [](const uint8_t* data) { return *reinterpret_cast<const AVContentLightMetadata*>(data); };
  if (const AVFrameSideData* data = av_frame_get_side_data(&frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
    hdr.mastering = mastering_of(data->data);
  } else if (stream != nullptr) {
    if (const uint8_t* bytes = av_stream_get_side_data(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, nullptr)) {
      hdr.mastering = mastering_of(bytes);
    }
  }
  // Looked up apart from the mastering data, so one may come from the frame and the other from the
  // stream.
  if (const AVFrameSideData* data = av_frame_get_side_data(&frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL)) {
    hdr.light = light_of(data->data);
  } else if (stream != nullptr) {
    if (const uint8_t* bytes = av_stream_get_side_data(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, nullptr)) {
      hdr.light = light_of(bytes);
    }
  }
  return hdr;
}

std::string X265HdrSettings(const HdrMetadata& hdr) {
  std::ostringstream settings;
  // One setting carries both primaries and luminances, so metadata with only one of them writes no
  // master-display part.
  if (hdr.mastering && hdr.mastering->has_primaries && hdr.mastering->has_luminance) {
    // Chromaticities in steps of 0.00002, luminances of 0.0001 cd/m2;
    // FFmpeg keeps the primaries red, green, blue, x265 takes them green,
    // blue, red.
    const AVMasteringDisplayMetadata& m = *hdr.mastering;
    const auto point = [&](const char* name, const AVRational* xy) {
      settings << name << '(' << Scaled(xy[0], 50000) << ',' << Scaled(xy[1], 50000) << ')';
    };
    settings << "master-display=";
    point("G", m.display_primaries[1]);
    point("B", m.display_primaries[2]);
    point("R", m.display_primaries[0]);
    point("WP", m.white_point);
    // The maximum comes first: 1000 and 0.005 cd/m2 become L(10000000,50).
    settings << "L(" << Scaled(m.max_luminance, 10000) << ',' << Scaled(m.min_luminance, 10000) << ')';
  }
  if (hdr.light) {
    // The stream position is above zero only when master-display was written, so light levels on
    // their own start without a colon.
    if (settings.tellp() > 0) settings << ':';
    settings << "max-cll=" << hdr.light->MaxCLL << ',' << hdr.light->MaxFALL;
  }
  return settings.str();
}

}  // namespace orvanta::cli::video
