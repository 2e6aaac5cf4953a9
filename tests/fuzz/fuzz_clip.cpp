// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the renderer's clip decoder as a file in memory,
// read by libavformat through a custom AVIOContext: it must open it or
// refuse it, measure it, decode its first pictures and turn them into the
// effects' pixels, never crash, read out of bounds or allocate beyond the
// limits. Nothing the bytes name is ever opened: a playlist's or a
// demuxer's side files are refused.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/codec.h"
#include "tools/video/clip_decoder.h"

namespace {

using orvanta::cli::Failure;
using orvanta::cli::kExitInput;
using orvanta::cli::video::ClipDecoder;
using orvanta::cli::video::DecodedPicture;
using orvanta::cli::video::InputFormat;

// Pictures decoded of each input: enough for the decoder's state to matter.
constexpr int kPictures = 6;
// Clips of larger pictures are let through by the pixel limit (100
// megapixels) and the memory available, but decoding one costs more than
// the fuzzer's 1 GiB (a 35-byte GIF of an 84-megapixel screen took 1.05 GB
// under AddressSanitizer): they are opened and measured, not decoded. The
// renderer's tests hold them to the memory available.
constexpr int64_t kMostDecodedPixels = 16'000'000;
constexpr int kBufferSize = 4096;

struct Memory {
  const uint8_t* data;
  std::size_t size;
  std::size_t position = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int size) {
  Memory& memory = *static_cast<Memory*>(opaque);
  const std::size_t left = memory.size - memory.position;
  if (left == 0) return AVERROR_EOF;
  const std::size_t taken = std::min(left, static_cast<std::size_t>(size));
  std::memcpy(buffer, memory.data + memory.position, taken);
  memory.position += taken;
  return static_cast<int>(taken);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
  Memory& memory = *static_cast<Memory*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(memory.size);
  const int64_t base = whence == SEEK_CUR   ? static_cast<int64_t>(memory.position)
                       : whence == SEEK_END ? static_cast<int64_t>(memory.size)
                                            : 0;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
  if (offset > static_cast<int64_t>(memory.size) - base || offset < -base) return AVERROR(EINVAL);
  memory.position = static_cast<std::size_t>(base + offset);
  return static_cast<int64_t>(memory.position);
}

int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

struct ContextFree {
  void operator()(AVIOContext* context) const {
    av_freep(&context->buffer);
    avio_context_free(&context);
  }
};

// The custom contexts outlive the demuxers over them, which do not free
// what they did not open.
struct Inputs {
  std::vector<std::unique_ptr<Memory>> memories;
  std::vector<std::unique_ptr<AVIOContext, ContextFree>> contexts;
};

std::optional<Failure> OpenMemory(const uint8_t* data, std::size_t size, Inputs& inputs, InputFormat& out) {
  inputs.memories.push_back(std::make_unique<Memory>(Memory{data, size}));
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
  AVIOContext* context = buffer != nullptr ? avio_alloc_context(buffer, kBufferSize, 0, inputs.memories.back().get(),
                                                                ReadMemory, nullptr, SeekMemory)
                                           : nullptr;
  if (context == nullptr) {
    av_free(buffer);
    return Failure{kExitInput, "fuzz: out of memory"};
  }
  inputs.contexts.emplace_back(context);
  AVFormatContext* format = avformat_alloc_context();
  if (format == nullptr) return Failure{kExitInput, "fuzz: out of memory"};
  format->pb = context;
  format->io_open = RefuseNestedOpen;
  const int code = avformat_open_input(&format, "", nullptr, nullptr);
  if (code < 0) return Failure{kExitInput, "fuzz: not a clip"};
  out.reset(format);
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvanta::cli::video::PrepareLibraries();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Inputs inputs;
  std::optional<ClipDecoder> clip;
  const auto open = [&](InputFormat& out) { return OpenMemory(data, size, inputs, out); };
  if (ClipDecoder::OpenFrom("fuzz", open, clip)) return 0;
  if (!(clip->Seconds() >= 0)) __builtin_trap();
  if (static_cast<int64_t>(clip->Width()) * clip->Height() > kMostDecodedPixels) return 0;
  for (int i = 0; i < kPictures; ++i) {
    std::optional<DecodedPicture> picture;
    if (clip->Next(picture) || !picture) break;
    const orvanta::Bitmap shown = clip->ToBitmap(*picture->frame);
    if (static_cast<int64_t>(shown.Width()) * shown.Height() > orvanta::kMaxDecodedPixels) __builtin_trap();
  }
  return 0;
}
