// SPDX-License-Identifier: MIT
#pragma once

// How the video paths open what libavformat reads: which protocols it may
// use, and which of a file's streams it looks into.

#include <functional>
#include <optional>
#include <string>

#include "tools/arguments.h"
#include "tools/video/libav_handles.h"

namespace orvanta::cli::video {

// What an input may be read through. Local files only, unless the user
// names other protocols; every nested open (a playlist's entries, a
// demuxer's side files) is held to the same list.
struct InputAccess {
  std::string protocols = "file";  // comma-separated, as libavformat's protocol whitelist
  // How long a protocol may wait for the other end, in seconds; nothing
  // for protocols' own (none for a local file).
  std::optional<double> timeout_seconds;
};

// --allow-protocols and --network-timeout as an InputAccess: every name
// must be a protocol libavformat reads through; http and https bring the
// carriers they run over.
[[nodiscard]] std::optional<Failure> MakeInputAccess(const std::optional<std::string>& allowed,
                                                     std::optional<double> timeout_seconds, InputAccess& out);

// Sets up FFmpeg's libraries for the video commands, once, before anything
// is opened: no log of their own, as every failure is told in one line of
// ours, and no single allocation larger than the largest picture the pixel
// limit lets through needs (100 megapixels of 8 bytes), where a 2 KB MP4
// had libavformat ask for 1.2 GB while it read the header.
void PrepareLibraries();

// Opens `path` with libavformat under `access`. A name whose protocol is
// not allowed (http://, concat:, subfile:, pipe:) is refused before
// anything is opened, with a message that says how to allow it.
[[nodiscard]] std::optional<Failure> OpenInput(const std::string& path, const InputAccess& access, InputFormat& out);

// Opens one more demuxer over the same input: the clip decoder reads the
// file twice, once to measure it and once to decode it.
using InputOpener = std::function<std::optional<Failure>(InputFormat& out)>;

// The streams a reader takes from an input: the best one of each kind it
// asks for, -1 where there is none.
struct ChosenStreams {
  int video = -1;
  int audio = -1;
};
enum class StreamKinds { Video, Audio, VideoAndAudio };

// Chooses the streams and reads what their decoders need. Only those are
// looked into: where the header names every stream, the others are set
// aside before libavformat probes the file, which would otherwise open a
// decoder for each of them (a file of 1,000 streams asked for 1.5 GB).
[[nodiscard]] std::optional<Failure> ChooseStreams(AVFormatContext& format, StreamKinds kinds, const std::string& name,
                                                   ChosenStreams& out);

}  // namespace orvanta::cli::video
