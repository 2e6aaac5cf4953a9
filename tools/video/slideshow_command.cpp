// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "orvanta/transition.hpp"
#include "platform/codec.h"
#include "platform/raster.h"
#include "tools/commands.h"
#include "tools/fit.h"
#include "tools/picture_input.h"
#include "tools/progress_bar.h"
#include "tools/video/parallel_frames.h"
#include "tools/video/segment_join.h"
#include "tools/video/show.h"
#include "tools/video/sound.h"
#include "tools/video/video_output.h"

namespace orvanta::cli {
namespace {

// What the command does with the show: all of it, or one segment of it for
// --join to put together with the others.
struct SlideshowOptions {
  video::Show show;
  std::optional<std::pair<int32_t, int32_t>> segment;  // index from 0, count
  std::optional<std::string> join;                     // the segments' folder
};

// --segment I/N: I from 1 to N, N at most the pictures.
std::optional<Failure> ReadSegment(const CommandLine& line, SlideshowOptions& options) {
  const std::optional<std::string> text = line.Text("segment");
  if (!text) return std::nullopt;
  const std::size_t slash = text->find('/');
  const auto pictures = static_cast<int64_t>(options.show.pictures.size());
  const std::optional<int64_t> count =
      slash == std::string::npos ? std::nullopt : ParseInteger(text->substr(slash + 1), 1, pictures);
  const std::optional<int64_t> index =
      count ? ParseInteger(text->substr(0, slash), 1, *count) : std::optional<int64_t>();
  if (!index) {
    return Failure{kExitUsage, "--segment takes I/N: segment I of N, 1 <= I <= N <= " + std::to_string(pictures) +
                                   " (the pictures), not " + *text};
  }
  options.segment = std::pair<int32_t, int32_t>(static_cast<int32_t>(*index - 1), static_cast<int32_t>(*count));
  return std::nullopt;
}

std::optional<Failure> ReadOptions(const CommandLine& line, SlideshowOptions& options) {
  if (auto failure = video::ReadShow(line, options.show)) return failure;
  if (auto failure = ReadSegment(line, options)) return failure;
  options.join = line.Text("join");
  if (options.segment && options.join) {
    return Failure{kExitUsage, "--segment renders a segment and --join joins them: give one of the two"};
  }
  return std::nullopt;
}

// The whole picture scaled to fit inside the size, centred on the colour.
Bitmap FitToContain(const Bitmap& picture, int32_t width, int32_t height, uint32_t clear_rgb) {
  const double scale =
      std::min(static_cast<double>(width) / picture.Width(), static_cast<double>(height) / picture.Height());
  const int32_t inner_width = std::clamp<int32_t>(static_cast<int32_t>(std::lround(picture.Width() * scale)), 1, width);
  const int32_t inner_height =
      std::clamp<int32_t>(static_cast<int32_t>(std::lround(picture.Height() * scale)), 1, height);
  const Bitmap inner = FitToCover(picture, inner_width, inner_height);
  Bitmap framed(width, height, PixelFormat::Bits24);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = framed.Row(y);
    for (int32_t x = 0; x < width; ++x, row += 3) {
      row[0] = static_cast<uint8_t>(clear_rgb);
      row[1] = static_cast<uint8_t>(clear_rgb >> 8);
      row[2] = static_cast<uint8_t>(clear_rgb >> 16);
    }
  }
  RasterContext context;
  BitBlt(context, framed, (width - inner_width) / 2, (height - inner_height) / 2, inner_width, inner_height, inner, 0,
         0);
  return framed;
}

std::optional<Failure> Decode(const std::string& path, Bitmap& out) {
  DecodeResult decoded = DecodePicture(path);
  if (decoded.status != DecodeStatus::Ok) return Failure{kExitInput, decoded.message};
  out = std::move(*decoded.bitmap);
  return std::nullopt;
}

// The picture fitted to the show's size, once for all its frames.
Bitmap Fit(const video::Show& show, const Bitmap& picture) {
  const int32_t width = show.output.width, height = show.output.height;
  return show.contain ? FitToContain(picture, width, height, show.clear_rgb) : FitToCover(picture, width, height);
}

// The span's frames, from its first picture fitted: each picture held, then
// the transition into the next, which is decoded while this one is held.
std::optional<Failure> Render(const video::Show& show, const video::ShowSpan& span, Bitmap current,
                              video::VideoOutput& video) {
  const auto count = static_cast<int32_t>(show.pictures.size());
  Bitmap next;
  int32_t frame = span.first_frame;
  ProgressBar progress(span.end_frame - span.first_frame, "frames");
  for (int32_t k = span.first_picture; k < span.end_picture; ++k) {
    // Held frames are the fitted picture itself, converted for the encoder
    // once: no effect draws them.
    const int32_t transition_start = video::TransitionStart(show, k);
    video::Frame held;
    if (auto failure = video.Converted(current, held)) return failure;
    std::future<std::optional<Failure>> upcoming;
    if (k + 1 < count) {
      upcoming = std::async(std::launch::async, [&show, &next, path = show.pictures[static_cast<std::size_t>(k) + 1]] {
        std::optional<Failure> failure = Decode(path, next);
        if (!failure) next = Fit(show, next);
        return failure;
      });
    }
    std::optional<Failure> holding;
    for (; frame < transition_start && !holding; ++frame) {
      holding = video.Write(*held);
      progress.Update(frame + 1 - span.first_frame);
    }
    if (upcoming.valid()) {
      std::optional<Failure> prepared = upcoming.get();
      if (!holding) holding = std::move(prepared);
    }
    if (holding) return holding;
    if (k + 1 == count) break;
    const int32_t transition_end = video::HoldStart(show, k + 1);
    api::Options effect = show.effect;
    effect.effect = show.transition_effects[static_cast<std::size_t>(k)];
    // The transition's frames are the positions k / transition of the time
    // mapping; the next picture's hold is position 1.
    const int32_t transition = transition_end - transition_start;
    effect.frames = transition + 1;
    video::ParallelFrames drawing(effect, show.output.width, show.output.height);
    Bitmap drawn;
    for (int32_t step = 0; step < transition; ++step, ++frame) {
      drawing.Start(current, next, step);
      // Written as they are done, in order, all of them by the last.
      while (drawing.Full() || (step + 1 == transition && !drawing.Empty())) {
        if (auto failure = drawing.TakeOldest(drawn)) return failure;
        if (auto failure = video.Write(drawn)) return failure;
      }
      progress.Update(frame + 1 - span.first_frame);
    }
    current = std::move(next);
  }
  return std::nullopt;
}

std::optional<Failure> RunSlideshow(SlideshowOptions& options) {
  video::Show& show = options.show;
  video::VideoSettings& output = show.output;
  std::tie(output.width, output.height) = show.size;
  video::MakeSidesFit(output, "slideshow");
  if (options.join) return video::JoinSegments(show, *options.join);
  const video::ShowSpan span =
      options.segment ? video::Segment(show, options.segment->first, options.segment->second) : video::WholeShow(show);
  Bitmap current;
  if (auto failure = Decode(show.pictures[static_cast<std::size_t>(span.first_picture)], current)) return failure;
  current = Fit(show, current);

  // A segment is silent: the join lays the soundtrack over all of them.
  std::optional<video::FittedSoundtrack> soundtrack;
  if (show.audio && !options.segment) {
    if (auto failure = video::ShowSoundtrack(show, soundtrack, output)) return failure;
  }
  std::unique_ptr<video::VideoOutput> video;
  if (auto failure = video::VideoOutput::Open(output, video)) return failure;
  if (auto failure = Render(show, span, std::move(current), *video)) return failure;
  return video->Finish();
}

std::optional<Failure> RunWithinMemory(SlideshowOptions& options) {
  return WithinMemory(options.show.output.out, "the show", [&] { return RunSlideshow(options); });
}

}  // namespace

int SlideshowCommand(int argc, char** argv) {
  video::PrepareLibraries();
  return RunCommand<SlideshowOptions>("slideshow", argc, argv, ReadOptions, RunWithinMemory);
}

}  // namespace orvanta::cli
