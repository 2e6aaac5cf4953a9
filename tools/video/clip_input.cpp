// SPDX-License-Identifier: MIT
#include "tools/video/clip_input.h"

#include <sys/stat.h>

#include <cmath>
#include <sstream>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "platform/codec.h"

namespace orvanta::cli::video {
namespace {

struct DictionaryFree {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};
using Dictionary = std::unique_ptr<AVDictionary, DictionaryFree>;

bool Allows(const InputAccess& access, const std::string& protocol) {
  std::istringstream names(access.protocols);
  for (std::string name; std::getline(names, name, ',');) {
    if (name == protocol) return true;
  }
  return false;
}

int BestStream(AVFormatContext& format, AVMediaType type, int related) {
  const int found = av_find_best_stream(&format, type, -1, related, nullptr, 0);
  return found >= 0 ? found : -1;
}

void Choose(AVFormatContext& format, StreamKinds kinds, ChosenStreams& out) {
  out.video = kinds != StreamKinds::Audio ? BestStream(format, AVMEDIA_TYPE_VIDEO, -1) : -1;
  out.audio = kinds != StreamKinds::Video ? BestStream(format, AVMEDIA_TYPE_AUDIO, out.video) : -1;
}

bool IsInputProtocol(const std::string& name) {
  void* position = nullptr;
  while (const char* protocol = avio_enum_protocols(&position, 0)) {
    if (name == protocol) return true;
  }
  return false;
}

// What a protocol runs over, which the list must name as well.
const char* CarriersOf(const std::string& protocol) {
  if (protocol == "http") return "tcp";
  if (protocol == "https") return "tls,tcp";
  return nullptr;
}

}  // namespace

void PrepareLibraries() {
  constexpr std::size_t kLargestPictureBytes = static_cast<std::size_t>(kMaxDecodedPixels) * 8;
  av_log_set_level(AV_LOG_QUIET);
  av_max_alloc(kLargestPictureBytes);
}

std::optional<Failure> MakeInputAccess(const std::optional<std::string>& allowed, std::optional<double> timeout_seconds,
                                       InputAccess& out) {
  out = InputAccess{};
  if (!allowed) return std::nullopt;
  std::istringstream names(*allowed);
  for (std::string name; std::getline(names, name, ',');) {
    if (!IsInputProtocol(name)) {
      return Failure{kExitUsage, "--allow-protocols must name protocols such as http,https, not " + name};
    }
    if (Allows(out, name)) continue;
    out.protocols += "," + name;
    if (const char* carriers = CarriersOf(name)) out.protocols += std::string(",") + carriers;
  }
  out.timeout_seconds = timeout_seconds;
  return std::nullopt;
}

std::optional<Failure> OpenInput(const std::string& path, const InputAccess& access, InputFormat& out) {
  const char* protocol = avio_find_protocol_name(path.c_str());
  if (protocol == nullptr) return Failure{kExitInput, path + ": no protocol reads this name"};
  if (!Allows(access, protocol)) {
    return Failure{kExitInput,
                   path + ": only local files are read unless --allow-protocols names " + std::string(protocol)};
  }
  // A local name must be a regular file, or no file at all (an image
  // sequence's pattern): reading a FIFO would wait for a writer for ever,
  // and a device never ends.
  const std::string local = path.rfind("file:", 0) == 0 ? path.substr(5) : path;
  struct stat info {};
  if (std::string(protocol) == "file" && stat(local.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return Failure{kExitInput, path + ": not a regular file"};
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", access.protocols.c_str(), 0);
  if (access.timeout_seconds) {
    // Both the wait for a connection and each read after it, in
    // microseconds.
    const std::string microseconds = std::to_string(std::llround(*access.timeout_seconds * 1e6));
    av_dict_set(&options, "timeout", microseconds.c_str(), 0);
    av_dict_set(&options, "rw_timeout", microseconds.c_str(), 0);
  }
  AVFormatContext* opened = nullptr;
  const int code = avformat_open_input(&opened, path.c_str(), nullptr, &options);
  const Dictionary unused(options);
  if (code < 0 && std::string(protocol) != "file") {
    return Failure{kExitInput, path + ": cannot be read (" + ErrorText(code) + ")"};
  }
  if (code < 0) return Failure{kExitInput, path + ": neither a picture nor a clip (" + ErrorText(code) + ")"};
  out.reset(opened);
  return std::nullopt;
}

std::optional<Failure> ChooseStreams(AVFormatContext& format, StreamKinds kinds, const std::string& name,
                                     ChosenStreams& out) {
  if ((format.ctx_flags & AVFMTCTX_NOHEADER) == 0) {
    Choose(format, kinds, out);
    for (unsigned i = 0; i < format.nb_streams; ++i) {
      if (static_cast<int>(i) == out.video || static_cast<int>(i) == out.audio) continue;
      // Nothing of a stream set aside is read, and with no codec named the
      // probe opens no decoder for it.
      AVStream& stream = *format.streams[i];
      stream.discard = AVDISCARD_ALL;
      stream.codecpar->codec_type = AVMEDIA_TYPE_DATA;
      stream.codecpar->codec_id = AV_CODEC_ID_NONE;
    }
  }
  const int code = avformat_find_stream_info(&format, nullptr);
  if (code < 0) return Failure{kExitInput, name + ": cannot read the clip's streams (" + ErrorText(code) + ")"};
  // The probe completes what the header left open (and finds the streams
  // of a file without one), so the choice is made again from what it knows.
  Choose(format, kinds, out);
  return std::nullopt;
}

}  // namespace orvanta::cli::video
