// SPDX-License-Identifier: MIT
#include "tests/integrations/gstreamer/gst_pipelines.h"

#include <mutex>

#include <gst/app/gstappsink.h>

namespace orvanta::gst_testing {
namespace {

// Play builds a pipeline from text, seeks it if asked, runs it and tears it down, gathering what
// happened in one PipelineResult. Settle waits out the state change before the seek and the one
// after it. Collect then turns the sink's samples into packed pictures through PictureOf until
// EOS, an error or this limit. Settle and Collect both hand a bus error to KeepError. GStreamer
// has to be initialised before a pipeline is parsed, so Play calls InitGStreamer itself.
constexpr gint64 kPlayLimitMicroseconds = 60 * G_USEC_PER_SEC;

// Copies the sample's first plane, which holds all the pixels of a packed RGB format. When the
// caps are not video or the buffer cannot be mapped, the picture comes back with its defaults: no
// bytes, width and height 0.
Picture PictureOf(GstSample* sample) {
  GstVideoInfo info;
  Picture picture;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return picture;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return picture;
  picture.pts = GST_BUFFER_PTS(buffer);
  picture.format = GST_VIDEO_INFO_FORMAT(&info);
  picture.width = GST_VIDEO_INFO_WIDTH(&info);
  picture.height = GST_VIDEO_INFO_HEIGHT(&info);
  // The bytes of a row that are pixels. BGR at width 5 gives 5 * 3 = 15, while GStreamer's default
  // stride is 16; copying by row leaves the padding byte out.
  const auto row =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0));
  const auto* pixels = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  for (int32_t y = 0; y < picture.height; ++y) {
    const uint8_t* line =
        pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
    picture.bytes.insert(picture.bytes.end(), line, line + row);
  }
  gst_video_frame_unmap(&frame);
  return picture;
}

void KeepError(GstMessage* message, PipelineResult& run) {
  GError* error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  run.error = error->message;
  run.negotiation_error = g_error_matches(error, GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION);
  // The name belongs to the source object, so it is copied into the result while the message still
  // holds that object.
  run.error_source = GST_OBJECT_NAME(GST_MESSAGE_SRC(message));
  g_error_free(error);
}

// Waits for the state change under way; false (with the error kept) when
// it fails.
bool Settle(GstElement* pipeline, GstBus* bus, PipelineResult& run) {
  // Only a reported failure counts: a change still under way after 20 seconds passes as settled.
  if (gst_element_get_state(pipeline, nullptr, nullptr, 20 * GST_SECOND) != GST_STATE_CHANGE_FAILURE) return true;
  if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    KeepError(message, run);
    gst_message_unref(message);
  }
  return false;
}

// With an appsink, samples are pulled and the bus is polled between them; without one, the bus is
// the only thing waited on. Each wait lasts 50 ms at most, so the deadline is checked often.
void Collect(GstBus* bus, GstAppSink* sink, PipelineResult& run) {
  const gint64 deadline = g_get_monotonic_time() + kPlayLimitMicroseconds;
  while (g_get_monotonic_time() < deadline) {
    // Looked at before each pull, so an error ends the run even while samples keep coming.
    if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
      KeepError(message, run);
      gst_message_unref(message);
      return;
    }
    if (!sink) {
      GstMessage* message = gst_bus_timed_pop_filtered(
          bus, 50 * GST_MSECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
      if (!message) continue;
      if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS)
        run.ended = true;
      else
        KeepError(message, run);
      gst_message_unref(message);
      return;
    }
    // Null means either that 50 ms passed or that the stream is over; only the EOS test below
    // tells them apart, and a plain timeout goes round again.
    if (GstSample* sample = gst_app_sink_try_pull_sample(sink, 50 * GST_MSECOND)) {
      if (run.caps.empty()) {
        gchar* caps = gst_caps_to_string(gst_sample_get_caps(sample));
        run.caps = caps;
        g_free(caps);
      }
      run.pictures.push_back(PictureOf(sample));
      gst_sample_unref(sample);
    } else if (gst_app_sink_is_eos(sink)) {
      // An element that fails posts its error before it sends EOS on.
      if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        KeepError(message, run);
        gst_message_unref(message);
        return;
      }
      run.ended = true;
      return;
    }
  }
  // Reached only when the deadline passes; pictures collected so far stay in the result and
  // `ended` stays false.
  run.error = "the pipeline did not end within a minute";
}

}  // namespace

// Needs a picture with rows, since Stride divides by the height. Formats not listed, BGRx and BGRA
// among them, keep Bgra32.
api::Image Picture::Image() {
  api::PixelLayout layout = api::PixelLayout::Bgra32;
  switch (format) {
    case GST_VIDEO_FORMAT_RGBx:
    case GST_VIDEO_FORMAT_RGBA: layout = api::PixelLayout::Rgba32; break;
    case GST_VIDEO_FORMAT_BGR: layout = api::PixelLayout::Bgr24; break;
    case GST_VIDEO_FORMAT_RGB: layout = api::PixelLayout::Rgb24; break;
    default: break;
  }
  return *api::Image::Wrap(bytes.data(), bytes.size(), width, height, Stride(), layout, api::RowOrder::TopDown);
}

void InitGStreamer() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Both variables must be set before gst_init, which reads them as it loads the registry. Child
    // processes started later inherit them.
    g_setenv("GST_PLUGIN_PATH", ORVANTA_GST_PLUGIN_DIR, TRUE);
    g_setenv("GST_REGISTRY", ORVANTA_GST_REGISTRY, TRUE);
    gst_init(nullptr, nullptr);
  });
}

// GStreamer's criticals and warnings while a pipeline plays, kept.
void KeepWarning(const gchar* /*domain*/, GLogLevelFlags /*level*/, const gchar* message, gpointer run) {
  static_cast<PipelineResult*>(run)->warnings += std::string(message) + "\n";
}

PipelineResult Play(const std::string& description, const Steps& steps) {
  InitGStreamer();
  PipelineResult run;
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) {
    run.error = error->message;
    g_error_free(error);
    // The parser can return a partly built pipeline along with an error; any error ends the run
    // here.
    if (pipeline) gst_object_unref(pipeline);
    return run;
  }
  const guint handler = g_log_set_handler(
      "GStreamer", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), KeepWarning, &run);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  if (steps.before_playing) steps.before_playing(pipeline);
  bool ready = true;
  if (steps.seek) {
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    // A seek needs a prerolled pipeline, and a flushing seek makes it preroll again, hence a wait
    // on each side. The chain stops at the first step that fails; a refused seek leaves `ready`
    // false without an error message of its own.
    ready = Settle(pipeline, bus, run) &&
            gst_element_seek(pipeline, steps.seek_rate, GST_FORMAT_TIME,
                             static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                             static_cast<gint64>(steps.seek_start), GST_SEEK_TYPE_SET,
                             GST_CLOCK_TIME_IS_VALID(steps.seek_stop) ? static_cast<gint64>(steps.seek_stop) : -1) &&
            Settle(pipeline, bus, run);
  }
  if (ready) {
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    if (steps.once_playing) steps.once_playing(pipeline);
    Collect(bus, sink ? GST_APP_SINK(sink) : nullptr, run);
  }
  // Elements must be back in NULL before their last reference goes.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  if (sink) gst_object_unref(sink);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
  // The handler points at the local `run`, so it has to be gone before Play returns; removed this
  // late, it also keeps warnings logged during teardown.
  g_log_remove_handler("GStreamer", handler);
  return run;
}

// Only the pictures are returned, so a failed run shows as too few of them. At 25 frames a second,
// 3 frames carry the times 0, 40 and 80 ms.
std::vector<Picture> TestSource(const std::string& pattern, const std::string& format, int32_t width, int32_t height,
                                int32_t frames) {
  const PipelineResult run =
      Play("videotestsrc pattern=" + pattern + " num-buffers=" + std::to_string(frames) +
           " ! video/x-raw,format=" + format + ",width=" + std::to_string(width) + ",height=" + std::to_string(height) +
           ",framerate=25/1 ! appsink name=out sync=false");
  return run.pictures;
}

}  // namespace orvanta::gst_testing
