// SPDX-License-Identifier: MIT
#pragma once

// Owning handles for the FFmpeg objects the video paths use: each frees its
// object with the call FFmpeg pairs with the one that made it.

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace orvanta::cli::video {

struct InputFormatClose {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// A demuxer opened with avformat_open_input.
using InputFormat = std::unique_ptr<AVFormatContext, InputFormatClose>;

struct OutputFormatFree {
  void operator()(AVFormatContext* context) const {
    if (context->pb != nullptr && (context->oformat->flags & AVFMT_NOFILE) == 0) avio_closep(&context->pb);
    avformat_free_context(context);
  }
};
// A muxer made with avformat_alloc_output_context2, with the file it opened.
using OutputFormat = std::unique_ptr<AVFormatContext, OutputFormatFree>;

struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;

struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

struct ScalerFree {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using Scaler = std::unique_ptr<SwsContext, ScalerFree>;

// FFmpeg's text for an error code.
inline std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace orvanta::cli::video
