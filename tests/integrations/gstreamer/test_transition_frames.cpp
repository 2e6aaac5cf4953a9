// SPDX-License-Identifier: MIT
// orvantatransition in real pipelines: every output frame against the
// library's own frame at its position, computed from the same two input
// frames; negotiation, a controller, a seek and the end of the stream.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glib/gstdio.h>
#include <gst/controller/gstdirectcontrolbinding.h>
#include <gst/controller/gstinterpolationcontrolsource.h>
#include <gtest/gtest.h>

#include "orvanta/orvanta.hpp"
#include "tests/integrations/gstreamer/gst_pipelines.h"
#include "tests/support/join_checks.h"

namespace orvanta {
namespace {

using gst_testing::Picture;
using gst_testing::PipelineResult;
using gst_testing::Play;
using gst_testing::Steps;
using gst_testing::TestSource;

constexpr GstClockTime kFrameDuration = GST_SECOND / 25;
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr int32_t kTwoSeconds = 50;

// The element's timing as its documentation states it, at 25 frames per
// second: a plan of round(duration x 25) + 1 frames, and at stream time t,
// offset <= t < offset + duration, the library's frame at the position
// (t - offset) / duration. A position of 0 or more is the position instead.
struct Timing {
  GstClockTime offset = GST_SECOND / 2;
  GstClockTime duration = GST_SECOND;
  std::optional<double> position;  // as a controller sets it, at t

  int32_t PlanFrames() const { return static_cast<int32_t>((duration * 25 + GST_SECOND / 2) / GST_SECOND) + 1; }
};

// Output frame t: sink_0's frame before the offset, sink_1's after the
// transition, and in between the library's frame from both.
std::vector<uint8_t> ExpectedFrame(Picture from, Picture to, api::Options options, const Timing& timing,
                                   GstClockTime t) {
  if (!timing.position && t < timing.offset) return from.bytes;
  if (!timing.position && t - timing.offset >= timing.duration) return to.bytes;
  options.frames = timing.PlanFrames();
  Picture out = from;
  const double position = timing.position
                              ? *timing.position
                              : static_cast<double>(t - timing.offset) / static_cast<double>(timing.duration);
  const api::Outcome drawn = api::DrawAt(from.Image(), to.Image(), options, position, out.Image());
  EXPECT_TRUE(drawn) << drawn.message;
  return out.bytes;
}

// An input's frame at t; a stream that has ended shows its last frame.
const Picture& FrameAt(const std::vector<Picture>& input, GstClockTime t) {
  return input[std::min<std::size_t>(t / kFrameDuration, input.size() - 1)];
}

// Every output frame, in order from `first`, against its expectation; stops
// at the first that differs and names its first differing byte.
// Played backwards (`backwards`), the frames come from `first` down.
void ExpectFrames(const PipelineResult& run, const std::vector<Picture>& leaving, const std::vector<Picture>& entering,
                  const api::Options& options, Timing timing, std::size_t count, GstClockTime first = 0,
                  double (*position_at)(GstClockTime) = nullptr, bool backwards = false) {
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.warnings, "");
  EXPECT_TRUE(run.ended);
  ASSERT_EQ(run.pictures.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const GstClockTime t = backwards ? first - i * kFrameDuration : first + i * kFrameDuration;
    ASSERT_EQ(run.pictures[i].pts, t) << "frame " << i;
    if (position_at) timing.position = position_at(t);
    const std::vector<uint8_t> expected = ExpectedFrame(FrameAt(leaving, t), FrameAt(entering, t), options, timing, t);
    const std::vector<uint8_t>& actual = run.pictures[i].bytes;
    ASSERT_EQ(actual.size(), expected.size()) << "frame " << i;
    const auto differ = std::mismatch(actual.begin(), actual.end(), expected.begin());
    ASSERT_TRUE(differ.first == actual.end())
        << "frame " << i << " at " << GST_TIME_AS_MSECONDS(t) << " ms differs first at byte "
        << (differ.first - actual.begin()) << ": " << int{*differ.first} << " instead of " << int{*differ.second};
  }
}

std::string Source(const std::string& settings, const std::string& format, int32_t frames, int32_t width = kWidth,
                   int32_t height = kHeight) {
  return "videotestsrc pattern=" + settings + " num-buffers=" + std::to_string(frames) +
         " ! video/x-raw,format=" + format + ",width=" + std::to_string(width) + ",height=" + std::to_string(height) +
         ",framerate=25/1";
}

std::string TransitionPipeline(const std::string& leaving, const std::string& entering, const std::string& properties) {
  return leaving + " ! t.sink_0 " + entering + " ! t.sink_1 orvantatransition name=t " + properties +
         " ! appsink name=out sync=false";
}

const char* EasingName(api::Easing easing) {
  switch (easing) {
    case api::Easing::EaseIn: return "ease-in";
    case api::Easing::EaseOut: return "ease-out";
    case api::Easing::EaseInOut: return "ease-in-out";
    default: return "linear";
  }
}

std::string Properties(const api::Options& options, const Timing& timing) {
  return "effect=" + std::to_string(options.effect) + " easing=" + EasingName(options.easing) +
         " seed=" + std::to_string(options.seed) + " handle=" + std::to_string(options.pattern_seed) +
         " alpha=" + (options.alpha ? "true" : "false") + " offset=" + std::to_string(timing.offset) +
         " duration=" + std::to_string(timing.duration) + " softness=" + std::to_string(options.softness) +
         " smooth=" + (options.smooth ? "true" : "false") + " invert=" + (options.invert ? "true" : "false");
}

api::Options EffectOptions(int32_t effect, api::Easing easing = api::Easing::Linear, uint32_t seed = 0,
                           uint32_t handle = 0, bool alpha = false) {
  api::Options options{};
  options.effect = effect;
  options.easing = easing;
  options.seed = seed;
  options.pattern_seed = handle;
  options.alpha = alpha;
  return options;
}

api::Options Soft(api::Options options, double softness, bool smooth, bool invert) {
  options.softness = softness;
  options.smooth = smooth;
  options.invert = invert;
  return options;
}

// The six formats, each with an effect of another kind, drawn straight or
// replayed, 24 or 32 bits, eased, seeded, with a handle and with alpha.
struct FrameCase {
  const char* what;
  const char* format;
  const char* leaving;  // videotestsrc settings
  api::Options options;
};

const FrameCase kFrameCases[] = {
    {"elliptic reveal in BGRx", "BGRx", "ball", EffectOptions(84)},
    {"slide, replayed, eased in and out, in RGB", "RGB", "ball", EffectOptions(3, api::Easing::EaseInOut)},
    {"fade of translucent BGRA with alpha", "BGRA", "ball background-color=0x80203040 foreground-color=0xc0f0e0d0",
     EffectOptions(119, api::Easing::Linear, 0, 0, true)},
    {"dissolve with a seed and a handle in RGBA", "RGBA", "ball", EffectOptions(169, api::Easing::EaseIn, 7, 11)},
    {"pixelate eased out in BGR", "BGR", "ball", EffectOptions(168, api::Easing::EaseOut)},
    {"spiral with a seed in RGBx", "RGBx", "ball", EffectOptions(152, api::Easing::Linear, 5)},
    {"soft elliptic reveal in BGRA", "BGRA", "ball", Soft(EffectOptions(84), 0.3, false, false)},
    {"smooth inverted diagonal in RGB", "RGB", "ball", Soft(EffectOptions(110), 0, true, true)},
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.what; }

class TransitionFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(TransitionFrames, EveryFrameIsTheLibrarysFrameAtItsTime) {
  const FrameCase& c = GetParam();
  const Timing timing;
  const std::vector<Picture> leaving = TestSource(c.leaving, c.format, kWidth, kHeight, kTwoSeconds);
  const std::vector<Picture> entering = TestSource("smpte75", c.format, kWidth, kHeight, kTwoSeconds);
  const PipelineResult run =
      Play(TransitionPipeline(Source(c.leaving, c.format, kTwoSeconds), Source("smpte75", c.format, kTwoSeconds),
                              Properties(c.options, timing)));
  EXPECT_NE(run.caps.find(std::string("format=(string)") + c.format), std::string::npos) << run.caps;
  ExpectFrames(run, leaving, entering, c.options, timing, kTwoSeconds);
}

INSTANTIATE_TEST_SUITE_P(SixFormats, TransitionFrames, ::testing::ValuesIn(kFrameCases),
                         [](const ::testing::TestParamInfo<FrameCase>& param) {
                           return std::string(param.param.format) + "_" + std::to_string(param.index);
                         });

// A wipe picture of the luma property, a radial one drawn here, plays as
// the library draws it.
TEST(TransitionWipe, AWipePictureIsTheLibrarysWipe) {
  const std::string path = ::testing::TempDir() + "radial.pgm";
  {
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << kWidth << " " << kHeight << "\n65535\n";
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const double distance = std::hypot(x + 0.5 - kWidth / 2.0, y + 0.5 - kHeight / 2.0) / (kWidth / 2.0);
        const auto level = static_cast<uint16_t>(std::lround(65535 * std::min(1.0, distance)));
        out.put(static_cast<char>(level >> 8)).put(static_cast<char>(level & 0xFF));
      }
    }
  }
  const api::Result<api::LumaFile> file = api::LoadLumaFile(path);
  ASSERT_TRUE(file) << file.Failure().message;
  const api::LumaPicture picture = file->Picture();
  api::Options options = Soft(EffectOptions(1), 0.2, false, false);
  options.luma = &picture;
  const Timing timing;
  const std::vector<Picture> leaving = TestSource("ball", "BGRx", kWidth, kHeight, kTwoSeconds);
  const std::vector<Picture> entering = TestSource("smpte75", "BGRx", kWidth, kHeight, kTwoSeconds);
  const PipelineResult run =
      Play(TransitionPipeline(Source("ball", "BGRx", kTwoSeconds), Source("smpte75", "BGRx", kTwoSeconds),
                              Properties(options, timing) + " luma=" + path));
  ExpectFrames(run, leaving, entering, options, timing, kTwoSeconds);
}

// All 176, named by their slugs, on small pictures.
TEST(TransitionEffects, EveryEffectByItsNameIsTheLibrarysEffect) {
  constexpr int32_t kSmallWidth = 48;
  constexpr int32_t kSmallHeight = 36;
  constexpr int32_t kFrames = 12;
  Timing timing;
  timing.offset = 2 * kFrameDuration;
  timing.duration = 8 * kFrameDuration;
  const std::vector<Picture> leaving = TestSource("ball", "BGRx", kSmallWidth, kSmallHeight, kFrames);
  const std::vector<Picture> entering = TestSource("smpte75", "BGRx", kSmallWidth, kSmallHeight, kFrames);
  for (const api::EffectDescription& effect : api::ListEffects()) {
    SCOPED_TRACE(std::string(effect.slug));
    const PipelineResult run =
        Play(TransitionPipeline(Source("ball", "BGRx", kFrames, kSmallWidth, kSmallHeight),
                                Source("smpte75", "BGRx", kFrames, kSmallWidth, kSmallHeight),
                                "effect=" + std::string(effect.slug) + " offset=" + std::to_string(timing.offset) +
                                    " duration=" + std::to_string(timing.duration)));
    ExpectFrames(run, leaving, entering, EffectOptions(effect.number), timing, kFrames);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A join of two still pictures of noise for every effect: the transition
// starts on sink_0's picture itself and leaves no cut into sink_1's
// (tests/support/join_checks.h).
TEST(TransitionJoins, EveryEffectJoinsTwoStillsWithoutACut) {
  constexpr int32_t kBefore = 2, kTransition = 10, kFrames = kBefore + kTransition + 2;
  // Each source's snow is the same: the entering one's is twice as coarse.
  const std::string frozen =
      " ! video/x-raw,format=RGB,width=160,height=100,framerate=25/1 ! imagefreeze num-buffers=" +
      std::to_string(kFrames);
  const std::string leaving = "videotestsrc pattern=snow num-buffers=1" + frozen;
  const std::string entering =
      "videotestsrc pattern=snow num-buffers=1 ! video/x-raw,width=80,height=50 ! videoscale method=nearest-neighbour" +
      frozen;
  for (const api::EffectDescription& effect : api::ListEffects()) {
    SCOPED_TRACE(std::string(effect.slug));
    const PipelineResult run = Play(TransitionPipeline(
        leaving, entering,
        "effect=" + std::string(effect.slug) + " offset=" + std::to_string(kBefore * kFrameDuration) +
            " duration=" + std::to_string(kTransition * kFrameDuration)));
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.pictures.size(), static_cast<std::size_t>(kFrames));
    std::vector<testing::RgbFrame> transition;
    for (int32_t k = kBefore; k < kBefore + kTransition; ++k) transition.push_back(run.pictures[k].bytes);
    EXPECT_TRUE(testing::JoinsWithoutACut(run.pictures.front().bytes, transition, run.pictures.back().bytes));
    EXPECT_EQ(run.pictures[kBefore + kTransition].bytes, run.pictures.back().bytes);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A controller's curve decides the frame: the position runs from 1 down to
// 0 over two seconds, backwards through a plan of 31 frames (1.2 s), so the
// frames follow the curve and not the time. No frame lands half-way
// between two of the plan's, where rounding could go either way.
TEST(TransitionPosition, AControllerCurveDecidesTheFrame) {
  Timing timing;
  timing.duration = 1200 * GST_MSECOND;
  const api::Options options = EffectOptions(84);
  const std::vector<Picture> leaving = TestSource("ball", "BGRx", kWidth, kHeight, kTwoSeconds);
  const std::vector<Picture> entering = TestSource("smpte75", "BGRx", kWidth, kHeight, kTwoSeconds);
  Steps steps;
  steps.before_playing = [](GstElement* pipeline) {
    GstElement* transition = gst_bin_get_by_name(GST_BIN(pipeline), "t");
    GstControlSource* curve = gst_interpolation_control_source_new();
    g_object_set(curve, "mode", GST_INTERPOLATION_MODE_LINEAR, nullptr);
    gst_timed_value_control_source_set(GST_TIMED_VALUE_CONTROL_SOURCE(curve), 0, 1.0);
    gst_timed_value_control_source_set(GST_TIMED_VALUE_CONTROL_SOURCE(curve), 2 * GST_SECOND, 0.0);
    gst_object_add_control_binding(GST_OBJECT(transition),
                                   gst_direct_control_binding_new_absolute(GST_OBJECT(transition), "position", curve));
    gst_object_unref(curve);
    gst_object_unref(transition);
  };
  const PipelineResult run =
      Play(TransitionPipeline(Source("ball", "BGRx", kTwoSeconds), Source("smpte75", "BGRx", kTwoSeconds),
                              Properties(options, timing)),
           steps);
  ExpectFrames(run, leaving, entering, options, timing, kTwoSeconds, 0,
               [](GstClockTime t) { return 1.0 - static_cast<double>(t) / static_cast<double>(2 * GST_SECOND); });
}

// A flushing seek gives the frames for where it lands: into the middle of
// the transition, the first at 1 s is the plan's frame 13 of 26; played
// backwards over the first two seconds, the frames it shows forwards, last
// first, ending after the one at 0. The sources of a backwards run are
// endless (-1): a count would include the frames prerolled before the seek.
TEST(TransitionSeek, ASeekShowsTheFramesOfItsPositionInEitherDirection) {
  const struct {
    const char* what;
    int32_t effect;
    const char* format;
    GstClockTime start;
    double rate;
    int32_t source_frames;
    GstClockTime first;  // the first output frame's time
    std::size_t count;
  } cases[] = {{"forwards from 1 s", 110, "RGBx", GST_SECOND, 1.0, kTwoSeconds, GST_SECOND, 25},
               {"backwards from 2 s", 84, "BGRx", 0, -1.0, -1, 2 * GST_SECOND - kFrameDuration, kTwoSeconds}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    const Timing timing;
    const api::Options options = EffectOptions(test.effect);
    const std::vector<Picture> leaving = TestSource("ball", test.format, kWidth, kHeight, kTwoSeconds);
    const std::vector<Picture> entering = TestSource("smpte75", test.format, kWidth, kHeight, kTwoSeconds);
    Steps steps;
    steps.seek = true;
    steps.seek_start = test.start;
    steps.seek_stop = 2 * GST_SECOND;
    steps.seek_rate = test.rate;
    const PipelineResult run =
        Play(TransitionPipeline(Source("ball", test.format, test.source_frames),
                                Source("smpte75", test.format, test.source_frames), Properties(options, timing)),
             steps);
    ExpectFrames(run, leaving, entering, options, timing, test.count, test.first, nullptr, test.rate < 0);
  }
}

// The element ends with the stream it shows, and a stream that ends during
// the transition keeps its last frame there.
struct EndCase {
  const char* name;
  const char* what;
  int32_t leaving_frames;
  int32_t entering_frames;
  std::size_t output_frames;
};

const EndCase kEndCases[] = {
    {"Together", "both two seconds", kTwoSeconds, kTwoSeconds, 50},
    {"LeavingLonger", "sink_0 longer: ends with sink_1", 100, kTwoSeconds, 50},
    {"LeavingBeforeOffset", "sink_0 ends before the offset: ends there", 10, kTwoSeconds, 10},
    {"LeavingInTransition", "sink_0 ends in the transition: its last frame stays", 25, kTwoSeconds, 50},
    {"EnteringInTransition", "sink_1 ends in the transition: ends when it would show alone", kTwoSeconds, 25, 38},
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.what; }

class TransitionEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(TransitionEnd, EndsWithTheStreamShown) {
  const EndCase& c = GetParam();
  const Timing timing;
  const api::Options options = EffectOptions(5);
  const std::vector<Picture> leaving = TestSource("ball", "BGRx", kWidth, kHeight, c.leaving_frames);
  const std::vector<Picture> entering = TestSource("smpte75", "BGRx", kWidth, kHeight, c.entering_frames);
  const PipelineResult run =
      Play(TransitionPipeline(Source("ball", "BGRx", c.leaving_frames), Source("smpte75", "BGRx", c.entering_frames),
                              Properties(options, timing)));
  ExpectFrames(run, leaving, entering, options, timing, c.output_frames);
}

INSTANTIATE_TEST_SUITE_P(Streams, TransitionEnd, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

// sink_0 gives the output its format: with only sink_1 linked the element
// waits for it, then ends in an error that says so (the run is bounded to
// a minute); a sink_0 linked while sink_1's frames wait is taken.
TEST(TransitionInputs, WithoutSinkZeroTheElementWaitsForItThenFails) {
  const std::string alone = "videotestsrc num-buffers=30 ! t.sink_1 orvantatransition name=t ! appsink name=out";
  const PipelineResult missing = Play(alone + " sync=false");
  EXPECT_EQ(missing.error, "sink_0 is missing: only sink_1 is linked");
  EXPECT_EQ(missing.error_source, "t");
  EXPECT_TRUE(missing.pictures.empty());

  Steps steps;
  steps.once_playing = [](GstElement* pipeline) {
    g_usleep(500 * 1000);
    GstElement* late = gst_parse_bin_from_description("videotestsrc num-buffers=30", TRUE, nullptr);
    GstElement* transition = gst_bin_get_by_name(GST_BIN(pipeline), "t");
    gst_bin_add(GST_BIN(pipeline), late);
    EXPECT_TRUE(gst_element_link_pads(late, nullptr, transition, "sink_0"));
    gst_element_sync_state_with_parent(late);
    gst_object_unref(transition);
  };
  const PipelineResult waited = Play(alone + " sync=false async=false", steps);
  EXPECT_EQ(waited.error, "");
  EXPECT_TRUE(waited.ended);
  EXPECT_EQ(waited.pictures.size(), 30u);
}

// Negotiation: sink_0 decides the output's caps and sink_1 is converted to
// them when it can be; when it cannot, the element says which inputs differ.
TEST(TransitionNegotiation, NegotiatesWithoutCaps) {
  const PipelineResult run = Play(
      "videotestsrc num-buffers=3 ! t.sink_0 videotestsrc num-buffers=3 pattern=ball ! t.sink_1 "
      "orvantatransition name=t ! appsink name=out sync=false");
  EXPECT_EQ(run.error, "");
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.pictures.size(), 3u);
}

TEST(TransitionNegotiation, TheOutputTakesTheFirstInputsCaps) {
  const PipelineResult run =
      Play(Source("ball", "BGRA", 10) + " ! t.sink_0 " +
           "videotestsrc pattern=smpte num-buffers=12 ! video/x-raw,format=RGB,width=640,height=480,framerate=30/1 ! "
           "videoconvert ! videoscale ! t.sink_1 orvantatransition name=t ! appsink name=out sync=false");
  EXPECT_EQ(run.error, "");
  EXPECT_NE(run.caps.find("format=(string)BGRA"), std::string::npos) << run.caps;
  EXPECT_NE(run.caps.find("width=(int)320, height=(int)240"), std::string::npos) << run.caps;
  EXPECT_NE(run.caps.find("framerate=(fraction)25/1"), std::string::npos) << run.caps;
  EXPECT_EQ(run.pictures.size(), 10u);
}

// sink_1 negotiates first, with nothing upstream of sink_0 yet to say what
// it will be, and keeps its 640 x 480; sink_0 then comes at 320 x 240, and
// sink_1's upstream is asked to scale to it. Every frame is still the
// library's frame from the two inputs, sink_1 scaled as videoscale scales it.
TEST(TransitionNegotiation, SinkOneFollowsASinkZeroThatNegotiatesLater) {
  const Timing timing;
  const api::Options options = EffectOptions(84);
  const std::string entering_source =
      "videotestsrc pattern=smpte75 num-buffers=50 ! video/x-raw,format=BGRx,width=640,height=480,framerate=25/1 ! "
      "videoconvert ! videoscale";
  const std::vector<Picture> leaving = TestSource("ball", "BGRx", kWidth, kHeight, kTwoSeconds);
  const std::vector<Picture> entering =
      Play(entering_source + " ! video/x-raw,width=320,height=240 ! appsink name=out sync=false").pictures;
  Steps steps;
  GstPad* leaving_pad = nullptr;
  steps.before_playing = [&leaving_pad](GstElement* pipeline) {
    GstElement* transition = gst_bin_get_by_name(GST_BIN(pipeline), "t");
    leaving_pad = gst_element_request_pad_simple(transition, "sink_0");
    gst_object_unref(transition);
  };
  steps.once_playing = [&leaving_pad](GstElement* pipeline) {
    GstElement* transition = gst_bin_get_by_name(GST_BIN(pipeline), "t");
    GstPad* entering_pad = gst_element_get_static_pad(transition, "sink_1");
    GstCaps* caps = nullptr;
    for (int wait = 0; wait < 200 && !(caps = gst_pad_get_current_caps(entering_pad)); ++wait) g_usleep(10000);
    ASSERT_NE(caps, nullptr);
    gint width = 0;
    gst_structure_get_int(gst_caps_get_structure(caps, 0), "width", &width);
    EXPECT_EQ(width, 640);
    gst_caps_unref(caps);
    // The caps need an element after them to apply inside a bin.
    GstElement* source =
        gst_parse_bin_from_description((Source("ball", "BGRx", kTwoSeconds) + " ! identity").c_str(), TRUE, nullptr);
    gst_bin_add(GST_BIN(pipeline), source);
    GstPad* source_pad = gst_element_get_static_pad(source, "src");
    EXPECT_EQ(gst_pad_link(source_pad, leaving_pad), GST_PAD_LINK_OK);
    gst_element_sync_state_with_parent(source);
    gst_object_unref(source_pad);
    gst_object_unref(leaving_pad);
    gst_object_unref(entering_pad);
    gst_object_unref(transition);
  };
  const PipelineResult run = Play(entering_source + " ! t.sink_1 orvantatransition name=t " +
                                      Properties(options, timing) + " ! appsink name=out sync=false",
                                  steps);
  EXPECT_NE(run.caps.find("width=(int)320, height=(int)240"), std::string::npos) << run.caps;
  ExpectFrames(run, leaving, entering, options, timing, kTwoSeconds);
}

struct MismatchCase {
  const char* what;
  std::string leaving;
  std::string entering;
  const char* message;
};

TEST(TransitionNegotiation, InputsThatCannotMatchAreRefusedWithTheirShapes) {
  const MismatchCase cases[] = {
      {"sizes", Source("ball", "BGRx", 5), Source("smpte75", "BGRx", 5, 640, 480),
       "sink_1 is 640 x 480 BGRx but sink_0 is 320 x 240 BGRx"},
      {"formats", Source("ball", "BGRx", 5), Source("smpte75", "RGB", 5),
       "sink_1 is 320 x 240 RGB but sink_0 is 320 x 240 BGRx"},
      {"a convertible sink_0 and a fixed sink_1",
       "videotestsrc num-buffers=5 ! video/x-raw,format=BGRx,width=320,height=240 ! videoconvert ! videoscale",
       Source("smpte75", "BGRx", 5, 640, 480), "sink_1 is 640 x 480 BGRx but sink_0 is 320 x 240 BGRx"},
  };
  for (const MismatchCase& c : cases) {
    // Either input may negotiate first; the answer is the same.
    for (int attempt = 0; attempt < 4; ++attempt) {
      SCOPED_TRACE(std::string(c.what) + ", attempt " + std::to_string(attempt));
      const PipelineResult run = Play(TransitionPipeline(c.leaving, c.entering, ""));
      EXPECT_EQ(run.error_source, "t");
      EXPECT_TRUE(run.negotiation_error);
      EXPECT_NE(run.error.find(c.message), std::string::npos) << run.error;
      EXPECT_TRUE(run.pictures.empty());
    }
  }
}

// The two ways to line up the streams. Without more, both start together
// and the transition shows sink_1 from `offset` on, its first seconds
// unseen, as clips of one scene taken together need. With sink_1::offset
// (the pad's own running-time offset, as compositor users set it) at the
// transition's offset, sink_1 starts with the transition, as `render` joins
// two clips: the frames are those of render outside the transition, and in
// it the library's frames from sink_1's first pictures on.
TEST(TransitionOffset, TheEnteringPadsOffsetStartsItWithTheTransitionAsRenderDoes) {
  gchar* made = g_dir_make_tmp("orvanta-offset-XXXXXX", nullptr);
  ASSERT_NE(made, nullptr);
  const std::string folder = made;
  g_free(made);
  // Lossless clips, so that both sides read the very same pixels.
  for (const auto& [name, source] : {std::pair{"a.mkv", "testsrc2"}, std::pair{"b.mkv", "testsrc"}}) {
    const std::string command = std::string("ffmpeg -nostdin -v error -y -f lavfi -i ") + source +
                                "=s=320x240:r=25:d=2 -c:v ffv1 -pix_fmt bgr0 '" + folder + "/" + name + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  const auto clip = [&folder](const char* name) {
    return "filesrc location=" + folder + "/" + name +
           " ! matroskademux ! avdec_ffv1 ! videoconvert ! video/x-raw,format=BGRx";
  };
  const std::vector<Picture> a = Play(clip("a.mkv") + " ! appsink name=out sync=false").pictures;
  const std::vector<Picture> b = Play(clip("b.mkv") + " ! appsink name=out sync=false").pictures;
  ASSERT_EQ(a.size(), 50u);
  ASSERT_EQ(b.size(), 50u);

  // A second of a, 12 frames of transition, then b from its 13th picture.
  Timing timing;
  timing.offset = GST_SECOND;
  timing.duration = 12 * kFrameDuration;
  const api::Options options = EffectOptions(84);
  const PipelineResult run =
      Play(clip("a.mkv") + " ! t.sink_0 " + clip("b.mkv") + " ! t.sink_1 orvantatransition name=t sink_1::offset=" +
           std::to_string(timing.offset) + " " + Properties(options, timing) + " ! appsink name=out sync=false");
  // sink_1's picture k shows at the offset plus k frames.
  std::vector<Picture> shifted(25, b.front());
  shifted.insert(shifted.end(), b.begin(), b.end());
  ExpectFrames(run, a, shifted, options, timing, 75);

  const std::string rendered = folder + "/rendered.mkv";
  const std::string command = std::string(ORVANTA_CLI_PATH) + " render --effect 84 --from " + folder + "/a.mkv --to " +
                              folder + "/b.mkv --offset 1 --duration 0.48 --crf 0 --no-audio --out " + rendered;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<Picture> by_render =
      Play("filesrc location=" + rendered +
           " ! matroskademux ! avdec_ffv1 ! videoconvert ! video/x-raw,format=BGRx ! appsink name=out sync=false")
          .pictures;
  ASSERT_EQ(by_render.size(), run.pictures.size());
  for (std::size_t i = 0; i < by_render.size(); ++i) {
    if (i >= 25 && i < 37) continue;  // the transition: render's plan has a frame fewer
    EXPECT_TRUE(by_render[i].bytes == run.pictures[i].bytes) << "frame " << i;
  }
  for (const char* name : {"a.mkv", "b.mkv", "rendered.mkv"}) g_remove((folder + "/" + name).c_str());
  g_rmdir(folder.c_str());
}

// Decoded files of two sizes, each only converted in format before its
// input: the decoders' caps queries promise any size, so the entering
// stream is asked to negotiate sink_0's, which it cannot. That ends with the
// element's error naming both, not with black frames where sink_1 would show.
TEST(TransitionNegotiation, DecodedFilesOfTwoSizesAreRefusedWithTheirShapes) {
  gchar* made = g_dir_make_tmp("orvanta-sizes-XXXXXX", nullptr);
  ASSERT_NE(made, nullptr);
  const std::string folder = made;
  g_free(made);
  for (const char* size : {"320x240", "640x480"}) {
    const std::string side(size);
    const PipelineResult written =
        Play("videotestsrc num-buffers=25 ! video/x-raw,width=" + side.substr(0, 3) + ",height=" + side.substr(4) +
             ",framerate=25/1 ! videoconvert ! x264enc ! mp4mux ! filesink location=" + folder + "/" + side + ".mp4");
    ASSERT_TRUE(written.ended) << written.error;
  }
  const PipelineResult run = Play("uridecodebin uri=file://" + folder + "/320x240.mp4 ! videoconvert ! t.sink_0 " +
                                  "uridecodebin uri=file://" + folder + "/640x480.mp4 ! videoconvert ! t.sink_1 " +
                                  "orvantatransition name=t offset=0 ! appsink name=out sync=false");
  EXPECT_EQ(run.error_source, "t");
  EXPECT_TRUE(run.negotiation_error);
  EXPECT_NE(run.error.find("sink_1 is 640 x 480"), std::string::npos) << run.error;
  EXPECT_NE(run.error.find("sink_0 is 320 x 240"), std::string::npos) << run.error;
  EXPECT_FALSE(run.ended);
  for (const char* name : {"320x240.mp4", "640x480.mp4"}) g_remove((folder + "/" + name).c_str());
  g_rmdir(folder.c_str());
}

}  // namespace
}  // namespace orvanta
