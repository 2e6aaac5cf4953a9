// SPDX-License-Identifier: MIT
// Pushes buffers as the bytes say through the GStreamer element, in-process
// with gst_harness: one of its six formats at a small size, a few frames on
// each input (some shorter than their caps need), the properties set from
// the bytes. The element must end with EOS or an error, never crash, read
// past a buffer, log a critical or hang.
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include <gst/check/gstharness.h>
#include <gst/gst.h>

#include "orvanta_transition.h"
#include "tests/fuzz/fuzz_bytes.h"

namespace {

using orvanta::fuzzing::Bytes;

constexpr GstClockTime kFrame = GST_SECOND / 25;
// Far longer than any input takes: a run still going then has hung.
constexpr gint64 kHungMicroseconds = 20 * G_USEC_PER_SEC;

struct Input {
  std::vector<std::vector<uint8_t>> frames;
};

// Pushes the input's frames, a frame period apart, then EOS. A push the
// element refuses (it has failed, or is stopping) ends the input early.
void Push(GstHarness* harness, const Input& input) {
  for (std::size_t i = 0; i < input.frames.size(); ++i) {
    const std::vector<uint8_t>& bytes = input.frames[i];
    GstBuffer* buffer = bytes.empty() ? gst_buffer_new() : gst_buffer_new_memdup(bytes.data(), bytes.size());
    GST_BUFFER_PTS(buffer) = i * kFrame;
    GST_BUFFER_DURATION(buffer) = kFrame;
    if (gst_harness_push(harness, buffer) != GST_FLOW_OK) break;
  }
  gst_harness_push_event(harness, gst_event_new_eos());
}

Input ReadInput(Bytes& bytes, std::size_t frame_size) {
  Input input;
  const int frames = 1 + bytes.Small(5);
  for (int f = 0; f < frames; ++f) {
    // Mostly whole frames, sometimes cut short.
    const std::size_t size = bytes.Next() < 220 ? frame_size : frame_size * bytes.Small(7) / 8;
    std::vector<uint8_t> frame(size);
    const uint8_t seed = bytes.Next();
    for (std::size_t i = 0; i < size; ++i) frame[i] = static_cast<uint8_t>(seed + i * 13);
    input.frames.push_back(std::move(frame));
  }
  return input;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gst_init(nullptr, nullptr);
  if (!GST_ELEMENT_REGISTER(orvantatransition, nullptr)) __builtin_trap();
  // A critical is a misuse of GStreamer's API: a finding, as a crash is.
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FATAL_MASK));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kFormats[] = {"BGRx", "BGRA", "RGBx", "RGBA", "BGR", "RGB"};
  Bytes bytes(data, size);
  const char* format = kFormats[bytes.Next() % 6];
  const int width = 1 + bytes.Small(47), height = 1 + bytes.Small(47);
  GstVideoInfo info;
  gst_video_info_set_format(&info, gst_video_format_from_string(format), static_cast<guint>(width),
                            static_cast<guint>(height));
  // Ours: the harnesses take references of their own and give them back.
  GstElement* element = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("orvantatransition", nullptr)));
  const double position = bytes.Next() < 128 ? -1.0 : bytes.Next() / 255.0;
  g_object_set(element, "effect", 1 + bytes.Next() % 176, "duration", (1 + bytes.Small(10)) * kFrame, "offset",
               bytes.Small(6) * kFrame, "seed", static_cast<guint>(bytes.Next()), "alpha", bytes.Next() % 2 == 1,
               "position", position, nullptr);
  GstBus* bus = gst_bus_new();
  gst_element_set_bus(element, bus);
  const Input leaving = ReadInput(bytes, GST_VIDEO_INFO_SIZE(&info));
  const Input entering = ReadInput(bytes, GST_VIDEO_INFO_SIZE(&info));

  GstHarness* sink_0 = gst_harness_new_with_element(element, "sink_0", "src");
  GstHarness* sink_1 = gst_harness_new_with_element(element, "sink_1", nullptr);
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, "width", G_TYPE_INT, width,
                                      "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, 25, 1, nullptr);
  gst_harness_set_src_caps(sink_0, gst_caps_ref(caps));
  gst_harness_set_src_caps(sink_1, caps);
  std::thread push_leaving(Push, sink_0, std::cref(leaving)), push_entering(Push, sink_1, std::cref(entering));

  // Every frame that comes out has the output's size, until EOS or an error.
  const gint64 hung = g_get_monotonic_time() + kHungMicroseconds;
  bool over = false;
  while (!over) {
    if (g_get_monotonic_time() > hung) __builtin_trap();
    while (GstBuffer* out = gst_harness_try_pull(sink_0)) {
      if (gst_buffer_get_size(out) != GST_VIDEO_INFO_SIZE(&info)) __builtin_trap();
      gst_buffer_unref(out);
    }
    while (GstEvent* event = gst_harness_try_pull_event(sink_0)) {
      over = over || GST_EVENT_TYPE(event) == GST_EVENT_EOS;
      gst_event_unref(event);
    }
    if (GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
      gst_message_unref(error);
      over = true;
    }
    if (!over) g_usleep(200);
  }
  // Stopping the element releases a push still waiting in it.
  gst_element_set_state(element, GST_STATE_NULL);
  push_leaving.join();
  push_entering.join();
  gst_harness_teardown(sink_1);
  gst_harness_teardown(sink_0);
  gst_element_set_bus(element, nullptr);
  gst_object_unref(bus);
  gst_object_unref(element);
  return 0;
}
