// SPDX-License-Identifier: MIT
#include "tools/video/parallel_frames.h"

#include <algorithm>

#include "orvanta/frame.hpp"
#include "tools/usable_cores.h"
#include "tools/video/bitmap_image.h"

namespace orvanta::cli::video {
namespace {

// Three pictures a frame in flight: both sides and the drawn one.
constexpr std::size_t kBytesInFlight = std::size_t{256} << 20;
constexpr std::size_t kMostAtOnce = 8;

}  // namespace

struct ParallelFrames::Job {
  Bitmap from, to, out;
  int32_t index = 0;
  std::future<api::Outcome> outcome;
};

ParallelFrames::ParallelFrames(const api::Options& options, int32_t width, int32_t height) : options_(options) {
  const std::size_t frame_bytes =
      std::size_t{3} * 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const auto cores = static_cast<std::size_t>(UsableCores());
  limit_ =
      std::clamp<std::size_t>(std::min(cores, kBytesInFlight / std::max<std::size_t>(frame_bytes, 1)), 1, kMostAtOnce);
}

ParallelFrames::~ParallelFrames() {
  // A job must not outlive the pictures it draws with.
  for (const auto& job : jobs_) job->outcome.wait();
}

void ParallelFrames::Start(const Bitmap& from, const Bitmap& to, int32_t k) {
  auto job = std::make_unique<Job>();
  job->from = from;
  job->to = to;
  job->out = Bitmap(from.Width(), from.Height(), PixelFormat::Bits24);
  job->index = k;
  Job& started = *job;
  job->outcome = std::async(std::launch::async, [this, &started] {
    const double position = static_cast<double>(started.index) / (options_.frames - 1);
    api::Result<api::FrameDrawer> drawer = api::FrameDrawer::Create(1, maps_);
    if (!drawer) return drawer.Failure();
    return drawer->DrawAt(ImageOf(started.from), ImageOf(started.to), options_, position, ImageOf(started.out));
  });
  jobs_.push_back(std::move(job));
}

std::optional<Failure> ParallelFrames::TakeOldest(Bitmap& out) {
  std::unique_ptr<Job> job = std::move(jobs_.front());
  jobs_.pop_front();
  const api::Outcome outcome = job->outcome.get();
  // A frame whose effect failed ends the video, as any frame not drawn: a
  // video is never written with a frame half drawn.
  if (outcome.status == api::Status::EffectFailed) return Failure{kExitOutput, outcome.message};
  if (!outcome) {
    return Failure{kExitOutput,
                   "cannot draw transition frame " + std::to_string(job->index + 1) + ": " + outcome.message};
  }
  out = std::move(job->out);
  return std::nullopt;
}

}  // namespace orvanta::cli::video
