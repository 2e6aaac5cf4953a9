// SPDX-License-Identifier: MIT
// Still pictures in: our decoders of the formats phones, the web and
// scanners write, beside libavcodec's decoders of the same files (ffmpeg's
// libraries read WebP, TIFF and AVIF stills; HEIF they do not read). Each
// side is timed from the file's bytes in memory to a picture of packed
// 8-bit blue, green, red, as the renderer needs it: for libavcodec the
// demuxer's probing, the decode and libswscale's conversion to BGR24.
//
//   bench_still_decoders [WIDTH HEIGHT]
//
// The picture (default 4000 x 3000, a phone's 12 megapixels) is made in
// memory and coded by ImageMagick into each format: WebP and HEIF and AVIF
// at quality 80, TIFF with LZW. Our HEIF and AVIF decoders use the threads
// libheif starts; libavcodec runs once on one thread and once on the
// threads it picks itself. Pin the program with taskset to compare like
// with like.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "bench/made_picture.h"
#include "bench/repeat_timing.h"
#include "platform/codec.h"

namespace orvanta::bench {
namespace {

constexpr int kRuns = 7;

struct Memory {
  const std::vector<uint8_t>* bytes;
  int64_t position = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int size) {
  auto& memory = *static_cast<Memory*>(opaque);
  const int64_t left = static_cast<int64_t>(memory.bytes->size()) - memory.position;
  if (left <= 0) return AVERROR_EOF;
  const int count = static_cast<int>(std::min<int64_t>(size, left));
  std::copy_n(memory.bytes->data() + memory.position, count, buffer);
  memory.position += count;
  return count;
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
  auto& memory = *static_cast<Memory*>(opaque);
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(memory.bytes->size());
  memory.position = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? memory.position + offset
                    : (whence & ~AVSEEK_FORCE) == SEEK_END ? static_cast<int64_t>(memory.bytes->size()) + offset
                                                           : offset;
  return memory.position;
}

// One picture from the file's bytes into packed BGR24; false when
// libavformat or libavcodec does not read it.
bool DecodeWithLibav(const std::vector<uint8_t>& file, int threads, std::vector<uint8_t>& bgr) {
  Memory memory{&file};
  constexpr int kBuffer = 1 << 16;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
  AVIOContext* io = avio_alloc_context(buffer, kBuffer, 0, &memory, ReadMemory, nullptr, SeekMemory);
  AVFormatContext* format = avformat_alloc_context();
  format->pb = io;
  bool decoded = false;
  if (avformat_open_input(&format, nullptr, nullptr, nullptr) == 0 && avformat_find_stream_info(format, nullptr) >= 0) {
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (context != nullptr && avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0) {
      context->thread_count = threads;
      AVPacket* packet = av_packet_alloc();
      AVFrame* frame = av_frame_alloc();
      if (avcodec_open2(context, codec, nullptr) == 0) {
        while (!decoded && av_read_frame(format, packet) >= 0) {
          if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0) {
            decoded = avcodec_receive_frame(context, frame) == 0;
          }
          av_packet_unref(packet);
        }
        if (!decoded && avcodec_send_packet(context, nullptr) >= 0) decoded = avcodec_receive_frame(context, frame) == 0;
      }
      if (decoded) {
        SwsContext* scale = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                           frame->width, frame->height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr,
                                           nullptr, nullptr);
        bgr.resize(static_cast<std::size_t>(frame->width) * frame->height * 3);
        uint8_t* planes[] = {bgr.data()};
        const int strides[] = {frame->width * 3};
        sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
        sws_freeContext(scale);
      }
      av_frame_free(&frame);
      av_packet_free(&packet);
    }
    avcodec_free_context(&context);
  }
  avformat_close_input(&format);
  av_freep(&io->buffer);
  avio_context_free(&io);
  return decoded;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace
}  // namespace orvanta::bench

int main(int argc, char** argv) {
  using namespace orvanta::bench;
  namespace fs = std::filesystem;
  av_log_set_level(AV_LOG_QUIET);
  const int width = argc > 2 ? std::atoi(argv[1]) : 4000, height = argc > 2 ? std::atoi(argv[2]) : 3000;
  const fs::path folder = fs::temp_directory_path() / ("orvanta-still-decoders-" + std::to_string(getpid()));
  fs::create_directories(folder);
  {
    std::ofstream ppm(folder / "made.ppm", std::ios::binary);
    ppm << "P6\n" << width << " " << height << "\n255\n";
    const std::vector<uint8_t> rgb = MadePixels(width, height);
    ppm.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  }
  struct Format {
    const char* file;
    const char* options;
  };
  const Format formats[] = {{"photo.webp", "-quality 80"},
                            {"scan.tiff", "-compress lzw -depth 8"},
                            {"photo.avif", "-quality 80"},
                            {"photo.heic", "-quality 80"}};
  std::printf("%d x %d; %d runs each, median ms (fastest to slowest)\n", width, height, kRuns);
  for (const Format& format : formats) {
    const fs::path path = folder / format.file;
    const std::string command =
        "convert '" + (folder / "made.ppm").string() + "' " + format.options + " '" + path.string() + "'";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "bench_still_decoders: %s failed\n", command.c_str());
      return 1;
    }
    const std::vector<uint8_t> file = ReadFile(path);
    std::printf("%s, %zu bytes\n", format.file, file.size());
    const auto ours = orvanta::DecodeImageMemory(file.data(), file.size(), format.file);
    if (ours.status != orvanta::DecodeStatus::Ok) {
      std::fprintf(stderr, "bench_still_decoders: %s\n", ours.message.c_str());
      return 1;
    }
    PrintTimes("  ours", TimeRuns(kRuns, [&] { (void)orvanta::DecodeImageMemory(file.data(), file.size(), "x"); }));
    std::vector<uint8_t> bgr;
    if (!DecodeWithLibav(file, 1, bgr)) {
      std::printf("  libavcodec: does not read it\n");
      std::fflush(stdout);
      continue;
    }
    for (const int threads : {1, 0}) {
      PrintTimes(threads == 1 ? "  libavcodec, one thread" : "  libavcodec, its own threads",
                 TimeRuns(kRuns, [&] { (void)DecodeWithLibav(file, threads, bgr); }));
    }
  }
  fs::remove_all(folder);
  return 0;
}
