// SPDX-License-Identifier: MIT
#include "tools/video/segment_join.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tools/video/libav_handles.h"
#include "tools/video/video_output.h"

namespace orvanta::cli::video {
namespace {

// A segment's file, opened, and its video stream.
struct SegmentFile {
  std::string path;
  InputFormat format;
  // Points into the context that format owns, so it is valid only while format holds it.
  AVStream* stream = nullptr;
};

std::optional<Failure> OpenSegment(const std::string& path, SegmentFile& out) {
  out.path = path;
  AVFormatContext* opened = nullptr;
  // On failure FFmpeg leaves nothing to close, so the owning handle takes the context only after
  // the check.
  int code = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
  if (code < 0) return Failure{kExitInput, path + ": cannot open the segment (" + ErrorText(code) + ")"};
  out.format.reset(opened);
  code = avformat_find_stream_info(opened, nullptr);
  if (code < 0) return Failure{kExitInput, path + ": cannot read the segment's streams (" + ErrorText(code) + ")"};
  code = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (code < 0) return Failure{kExitInput, path + ": has no video stream"};
  out.stream = opened->streams[code];
  return std::nullopt;
}

// Whether two segments' pictures were encoded alike, so that one decoder
// set up from the first segment's parameters reads them all.
bool EncodedAlike(const AVCodecParameters& first, const AVCodecParameters& other) {
  // The bytes are compared only once the sizes match, and not at all for size 0, where extradata
  // may be null.
  return first.codec_id == other.codec_id && first.format == other.format && first.width == other.width &&
         first.height == other.height && first.video_delay == other.video_delay &&
         first.extradata_size == other.extradata_size &&
         (first.extradata_size == 0 || std::memcmp(first.extradata, other.extradata, first.extradata_size) == 0);
}

// Copies a segment's packets into the output, moved to its place in the
// show, and checks that it shows each of its frames once, from a key frame.
std::optional<Failure> CopySegment(SegmentFile& segment, const ShowSpan& span, int32_t index, int32_t count,
                                   AVRational rate, VideoOutput& output) {
  const int32_t frames = span.end_frame - span.first_frame;
  const std::string where = segment.path + ": segment " + std::to_string(index + 1) + " of " + std::to_string(count);
  // One flag for each frame of the span, since packets can arrive out of display order and a
  // repeat has to be noticed.
  std::vector<bool> shown(static_cast<std::size_t>(frames));
  int32_t copied = 0;
  // Rescaling to this unit turns a timestamp into a frame number: at 25 frames a second, pts 1024
  // in a time base of 1/12800 is 0.08 s, frame 2.
  const AVRational frame_time = av_inv_q(rate);
  Packet packet(av_packet_alloc());
  if (!packet) return Failure{kExitOutput, "out of memory"};
  while (true) {
    const int code = av_read_frame(segment.format.get(), packet.get());
    if (code == AVERROR_EOF) break;
    if (code < 0) return Failure{kExitInput, where + ": cannot be read (" + ErrorText(code) + ")"};
    // Packets of other streams are dropped before copied counts them, so the key frame test below
    // meets the first video packet.
    if (packet->stream_index != segment.stream->index) {
      av_packet_unref(packet.get());
      continue;
    }
    if (copied == 0 && (packet->flags & AV_PKT_FLAG_KEY) == 0) {
      return Failure{kExitInput, where + ": does not start on a key frame"};
    }
    // A packet without a timestamp becomes frame -1, which the range test refuses.
    const int64_t frame =
        packet->pts == AV_NOPTS_VALUE ? -1 : av_rescale_q(packet->pts, segment.stream->time_base, frame_time);
    // The range tests come first because they keep the index into shown within bounds.
    if (frame < 0 || frame >= frames || shown[static_cast<std::size_t>(frame)]) {
      return Failure{kExitInput, where + ": holds a frame outside its " + std::to_string(frames) + " or twice"};
    }
    shown[static_cast<std::size_t>(frame)] = true;
    ++copied;
    // Packets come in decoding order, one a frame; each is decoded as late
    // as the encoder's reordering allows, as the encoder itself times them.
    // Not every container keeps those times, so they are made anew.
    const int64_t decoded = copied - 1 - segment.stream->codecpar->video_delay;
    // A frame can't be decoded after it is shown. Packets showing frames 0, 2, 1 with a
    // video_delay of 0 get decoding times 0, 1, 2, and the third is refused as 2 > 1; with a delay
    // of 1 the times are -1, 0, 1 and all pass.
    if (decoded > frame) {
      return Failure{kExitInput, where + ": reorders its frames further than its encoder said it would"};
    }
    // Both times are now in frames from the show's start. Decoding times keep rising across a
    // join: with a delay of 2, a first segment of 100 frames ends at 97 and the next starts at 98.
    packet->pts = span.first_frame + frame;
    packet->dts = span.first_frame + decoded;
    packet->duration = 1;
    // The byte position belonged to the segment's file and means nothing in the output, so it is
    // set to unknown.
    packet->pos = -1;
    if (auto failure = output.WriteCopied(*packet)) return failure;
  }
  // Repeats and strays were refused above, so equal counts mean that each frame came exactly once.
  if (copied != frames) {
    return Failure{kExitInput, where + ": has " + std::to_string(copied) + " frames where the show has " +
                                   std::to_string(frames) + " for it"};
  }
  return std::nullopt;
}

}  // namespace

std::string SegmentPath(const Show& show, const std::string& folder, int32_t index) {
  const std::string& out = show.output.out;
  // For an output of show.mp4, index 2 in folder parts gives parts/2.mp4. The name must contain a
  // dot, or substr throws; ReadShow checks the name beforehand.
  return folder + "/" + std::to_string(index) + out.substr(out.rfind('.'));
}

std::optional<Failure> JoinSegments(const Show& show, const std::string& folder) {
  // Counting stops at the first missing number: files 1, 2 and 4 count as two segments. The count
  // also decides which frames each segment must hold.
  int32_t count = 0;
  while (access(SegmentPath(show, folder, count + 1).c_str(), F_OK) == 0) ++count;
  // The substr drops the leading "./", so that the message names just the file, such as 1.mp4.
  if (count == 0) return Failure{kExitInput, folder + ": holds no " + SegmentPath(show, ".", 1).substr(2)};
  const auto pictures = static_cast<int32_t>(show.pictures.size());
  // With more segments than pictures, Segment would give some of them no picture at all.
  if (count > pictures) {
    return Failure{kExitInput, folder + ": holds " + std::to_string(count) + " segments for a show of " +
                                   std::to_string(pictures) + " pictures"};
  }
  // Stays open for the whole join, because parameters refers to its stream and every later segment
  // is compared with it.
  SegmentFile first;
  if (auto failure = OpenSegment(SegmentPath(show, folder, 1), first)) return failure;
  const AVCodecParameters& parameters = *first.stream->codecpar;
  if (parameters.width != show.output.width || parameters.height != show.output.height) {
    return Failure{kExitInput, first.path + ": is " + std::to_string(parameters.width) + "x" +
                                   std::to_string(parameters.height) + ", not the show's " +
                                   std::to_string(show.output.width) + "x" + std::to_string(show.output.height)};
  }
  VideoSettings settings = show.output;
  // Declared before output so that it is destroyed after it: settings.sound points into this
  // object.
  std::optional<FittedSoundtrack> soundtrack;
  if (show.audio) {
    if (auto failure = ShowSoundtrack(show, soundtrack, settings)) return failure;
  }
  std::unique_ptr<VideoOutput> output;
  if (auto failure = VideoOutput::OpenCopy(settings, parameters, output)) return failure;
  for (int32_t index = 0; index < count; ++index) {
    SegmentFile opened;
    // Segment 1 is already open and is read from there; each other one is opened for its own turn
    // and closed at the end of it.
    SegmentFile& segment = index == 0 ? first : opened;
    if (index > 0) {
      if (auto failure = OpenSegment(SegmentPath(show, folder, index + 1), segment)) return failure;
      if (!EncodedAlike(parameters, *segment.stream->codecpar)) {
        return Failure{kExitInput, segment.path + ": is not encoded as segment 1 is"};
      }
    }
    const ShowSpan span = Segment(show, index, count);
    if (auto failure = CopySegment(segment, span, index, count, show.rate, *output)) return failure;
  }
  return output->Finish();
}

}  // namespace orvanta::cli::video
