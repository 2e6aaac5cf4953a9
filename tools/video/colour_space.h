// SPDX-License-Identifier: MIT
#pragma once

// What the values of a clip's pictures mean, beyond their pixels: the bit
// depth, the colour space tags (primaries, transfer, matrix, range) and the
// HDR metadata of its mastering display and content light level. The
// renderer carries them from its first clip to its output, and refuses two
// sides whose colours mean different things rather than relabel one.

#include <optional>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mastering_display_metadata.h>
}

struct AVStream;

namespace orvanta::cli::video {

struct ColourSpace {
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

// A frame's tags, values this FFmpeg does not know counted as unspecified.
ColourSpace ColourSpaceOf(const AVFrame& frame);

// Whether the colours of two sides mean the same: the same primaries (the
// standard-definition and HD ones, which players treat as one, count as
// one, and untagged ones as those) and the same kind of transfer (PQ, HLG,
// or the curve of standard-dynamic-range video, which untagged video and
// still pictures have).
bool SameColours(const ColourSpace& a, const ColourSpace& b);

// "BT.2020 PQ", "BT.709", "BT.2020 HLG": what the colours are, for a
// message.
std::string DescribeColours(const ColourSpace& colours);

// The bits a channel of the frame's pixels holds: 8, 10, 12, 16.
int BitDepthOf(const AVFrame& frame);

// The HDR metadata of a clip: what its mastering display showed and its
// content light level, where it states them.
struct HdrMetadata {
  std::optional<AVMasteringDisplayMetadata> mastering;
  std::optional<AVContentLightMetadata> light;
};

// The frame's own HDR metadata, over the stream's (`stream` may be null).
HdrMetadata HdrMetadataOf(const AVFrame& frame, const AVStream* stream);

// x265's settings that write the metadata into the stream:
// "master-display=G(x,y)B(x,y)R(x,y)WP(x,y)L(max,min):max-cll=max,average",
// or "" when there is none.
std::string X265HdrSettings(const HdrMetadata& hdr);

}  // namespace orvanta::cli::video
