// SPDX-License-Identifier: MIT
// Drives the MLT transition through MLT's framework in-process with tracks
// whose images answer as the bytes say: any format, any size, any pixels,
// and a buffer that holds what the frame says it holds, no more. The
// transition must draw the frame or refuse it, never read or write past an
// image.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <framework/mlt.h>

#include "transition_orvanta.h"
}

#include "tests/fuzz/fuzz_bytes.h"

namespace {

using orvanta::fuzzing::Bytes;

// What one track answers, kept in its frame's properties for Answer.
struct Track {
  int format, width, height, size;  // size: the bytes its buffer holds
};

int Answer(mlt_frame frame, uint8_t** image, mlt_image_format* format, int* width, int* height, int /*writable*/) {
  mlt_properties properties = MLT_FRAME_PROPERTIES(frame);
  *format = static_cast<mlt_image_format>(mlt_properties_get_int(properties, "answer.format"));
  *width = mlt_properties_get_int(properties, "answer.width");
  *height = mlt_properties_get_int(properties, "answer.height");
  const int size = mlt_properties_get_int(properties, "answer.size");
  const auto seed = static_cast<unsigned>(mlt_properties_get_int(properties, "answer.seed"));
  auto* pixels = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(size) + 1));
  for (int i = 0; i < size; ++i) pixels[i] = static_cast<uint8_t>(seed * 31u + static_cast<unsigned>(i) * 7u);
  // A frame that states its size holds exactly that much.
  mlt_frame_set_image(frame, pixels, size, std::free);
  *image = pixels;
  return 0;
}

mlt_frame TrackFrame(const Track& track, int seed) {
  mlt_frame frame = mlt_frame_init(nullptr);
  mlt_properties properties = MLT_FRAME_PROPERTIES(frame);
  mlt_properties_set_int(properties, "answer.format", track.format);
  mlt_properties_set_int(properties, "answer.width", track.width);
  mlt_properties_set_int(properties, "answer.height", track.height);
  mlt_properties_set_int(properties, "answer.size", track.size);
  mlt_properties_set_int(properties, "answer.seed", seed);
  mlt_frame_push_get_image(frame, Answer);
  return frame;
}

Track ReadTrack(Bytes& bytes) {
  Track track;
  track.format = bytes.Small(mlt_image_invalid);
  track.width = bytes.Small(80) - 2;
  track.height = bytes.Small(80) - 2;
  const int needed =
      track.width > 0 && track.height > 0
          ? mlt_image_format_size(static_cast<mlt_image_format>(track.format), track.width, track.height, nullptr)
          : 0;
  // Mostly what the format needs, sometimes less. A frame that says it
  // holds 0 bytes does not say: the transition cannot tell, so a short
  // buffer always says what it holds.
  track.size = bytes.Next() < 200 ? needed : std::max(1, needed * bytes.Small(7) / 8);
  return track;
}

void Quiet(void*, int, const char*, va_list) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mlt_pool_init();
  mlt_log_set_callback(Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes bytes(data, size);
  const Track a = ReadTrack(bytes), b = bytes.Next() < 128 ? a : ReadTrack(bytes);
  const mlt_image_format asked = bytes.Next() % 2 == 0 ? mlt_image_rgba : mlt_image_rgb;
  char effect[8];
  std::snprintf(effect, sizeof effect, "%d", 1 + bytes.Next() % 176);
  const int length = 1 + bytes.Small(40), position = bytes.Small(50);

  mlt_profile profile = mlt_profile_init(nullptr);
  mlt_transition transition = transition_orvanta_init(profile, mlt_service_transition_type, "orvanta", effect);
  if (transition == nullptr) __builtin_trap();
  mlt_transition_set_in_and_out(transition, 0, length);
  mlt_properties_set_int(MLT_TRANSITION_PROPERTIES(transition), "seed", bytes.Next());
  mlt_frame a_frame = TrackFrame(a, bytes.Next()), b_frame = TrackFrame(b, bytes.Next());
  mlt_frame_set_position(a_frame, position);
  mlt_frame_set_position(b_frame, position);
  mlt_frame shown = mlt_transition_process(transition, a_frame, b_frame);
  uint8_t* image = nullptr;
  mlt_image_format format = asked;
  int width = 64, height = 48;
  mlt_frame_get_image(shown, &image, &format, &width, &height, 0);
  mlt_frame_close(b_frame);
  mlt_frame_close(a_frame);
  mlt_transition_close(transition);
  mlt_profile_close(profile);
  return 0;
}
