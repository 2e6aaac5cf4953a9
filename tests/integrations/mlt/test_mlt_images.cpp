// SPDX-License-Identifier: MIT
// The orvanta transition driven through MLT's framework in-process, between
// frames whose images answer as producers made without MLT's loader do: in
// a format and at a size of their own, whatever they were asked for. Each
// image is allocated to its exact size, so that under AddressSanitizer a
// read or write past it is a finding.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

extern "C" {
#include <framework/mlt.h>

#include "transition_orvanta.h"
}

namespace {

constexpr int kWidth = 64, kHeight = 48;

// Frame properties that tell Answer how to answer.
constexpr char kFormat[] = "answer.format", kWidthName[] = "answer.width", kHeightName[] = "answer.height";

int Answer(mlt_frame frame, uint8_t** image, mlt_image_format* format, int* width, int* height, int /*writable*/) {
  mlt_properties properties = MLT_FRAME_PROPERTIES(frame);
  *format = static_cast<mlt_image_format>(mlt_properties_get_int(properties, kFormat));
  *width = mlt_properties_get_int(properties, kWidthName);
  *height = mlt_properties_get_int(properties, kHeightName);
  const int size = mlt_image_format_size(*format, *width, *height, nullptr);
  auto* pixels = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(size > 0 ? size : 1)));
  std::memset(pixels, 0x5A, static_cast<std::size_t>(size > 0 ? size : 1));
  mlt_frame_set_image(frame, pixels, size, std::free);
  *image = pixels;
  return 0;
}

mlt_frame AnsweringFrame(mlt_image_format format, int width, int height) {
  mlt_frame frame = mlt_frame_init(nullptr);
  mlt_properties properties = MLT_FRAME_PROPERTIES(frame);
  mlt_properties_set_int(properties, kFormat, format);
  mlt_properties_set_int(properties, kWidthName, width);
  mlt_properties_set_int(properties, kHeightName, height);
  mlt_frame_push_get_image(frame, Answer);
  return frame;
}

// What the transition logs, caught instead of printed: an error refuses
// the frame (MLT then shows its own error image in the transition's place).
std::string g_logged;

void KeepLog(void* /*service*/, int level, const char* format, va_list arguments) {
  if (level > MLT_LOG_ERROR) return;
  char line[512];
  std::vsnprintf(line, sizeof line, format, arguments);
  g_logged += line;
}

class MltImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mlt_pool_init();
    mlt_log_set_callback(KeepLog);
  }
  void SetUp() override {
    profile_ = mlt_profile_init(nullptr);
    char effect[] = "fade";
    transition_ = transition_orvanta_init(profile_, mlt_service_transition_type, "orvanta", effect);
    ASSERT_NE(transition_, nullptr);
    mlt_transition_set_in_and_out(transition_, 0, 9);
  }
  void TearDown() override {
    mlt_transition_close(transition_);
    mlt_profile_close(profile_);
  }

  // The transition's image at frame 5 between tracks that answer so, asked
  // for `asked` at 64 x 48: what the transition logged, nothing when it
  // drew the image, whose format and size come back.
  std::string Draw(mlt_image_format a_format, int a_width, int a_height, mlt_image_format b_format, int b_width,
                   int b_height, mlt_image_format asked, mlt_image_format& format, int& width, int& height) {
    mlt_frame a = AnsweringFrame(a_format, a_width, a_height), b = AnsweringFrame(b_format, b_width, b_height);
    mlt_frame_set_position(a, 5);
    mlt_frame_set_position(b, 5);
    mlt_frame shown = mlt_transition_process(transition_, a, b);
    uint8_t* image = nullptr;
    format = asked;
    width = kWidth;
    height = kHeight;
    g_logged.clear();
    const int error = mlt_frame_get_image(shown, &image, &format, &width, &height, 0);
    EXPECT_EQ(error, 0);
    if (g_logged.empty()) {
      // Every byte of the image the transition made is there to be read.
      const int size = mlt_image_format_size(format, width, height, nullptr);
      unsigned sum = 0;
      for (int i = 0; i < size; ++i) sum += image[i];
      EXPECT_GT(sum, 0u);
    }
    mlt_frame_close(b);
    mlt_frame_close(a);
    return g_logged;
  }

  mlt_profile profile_ = nullptr;
  mlt_transition transition_ = nullptr;
};

const char* Name(mlt_image_format format) { return mlt_image_format_name(format); }

// Every pair of formats the two tracks may answer in, RGBA, RGB or yuv422
// asked for: drawn when both answer in one of the formats the transition
// draws (the one A answered in), refused otherwise, never read or written
// past. Soft luma frames are drawn in yuv422 too, the effects' own frames
// only in RGB and RGBA.
TEST_F(MltImages, EveryFormatATrackAnswersInIsDrawnOrRefused) {
  const mlt_image_format formats[] = {mlt_image_rgb,   mlt_image_rgba,           mlt_image_yuv422,   mlt_image_yuv420p,
                                      mlt_image_movit, mlt_image_opengl_texture, mlt_image_yuv422p16};
  for (const bool luma : {false, true}) {
    mlt_properties properties = MLT_TRANSITION_PROPERTIES(transition_);
    mlt_properties_set(properties, "effect", luma ? "84" : "fade");
    mlt_properties_set(properties, "softness", luma ? "0.3" : "0");
    for (const mlt_image_format asked : {mlt_image_rgba, mlt_image_rgb, mlt_image_yuv422}) {
      for (const mlt_image_format a : formats) {
        for (const mlt_image_format b : formats) {
          mlt_image_format format = mlt_image_none;
          int width = 0, height = 0;
          const std::string logged = Draw(a, kWidth, kHeight, b, kWidth, kHeight, asked, format, width, height);
          const bool drawable =
              (a == mlt_image_rgb || a == mlt_image_rgba || (luma && a == mlt_image_yuv422)) && b == a;
          const std::string pair =
              std::string(Name(a)) + " and " + Name(b) + ", " + Name(asked) + " asked for" + (luma ? ", soft" : "");
          EXPECT_EQ(logged.empty(), drawable) << pair << ": " << logged;
          if (drawable) {
            EXPECT_EQ(format, a) << pair;
            EXPECT_EQ(width, kWidth) << pair;
            EXPECT_EQ(height, kHeight) << pair;
          }
        }
      }
    }
  }
}

// A track may answer at a size of its own: the transition takes A's, and B
// must match it; nothing is read past either image. After a refusal MLT
// fills an image of its own at the size the transition leaves it, which
// must be the one asked for, not a track's (at 40 x -2 MLT cleared a
// negative number of bytes).
TEST_F(MltImages, TheTracksSizesAreAsAnsweredAndMustMatch) {
  const struct {
    int a_width, a_height, b_width, b_height;
    bool drawn;
  } cases[] = {{2000, 1100, 2000, 1100, true}, {2000, 1100, 64, 48, false}, {64, 48, 2000, 1100, false},
               {0, 48, 0, 48, false},          {64, -1, 64, -1, false},     {40, -2, 40, -2, false}};
  for (const mlt_image_format answered : {mlt_image_rgb, mlt_image_rgba, mlt_image_movit}) {
    for (const auto& test : cases) {
      mlt_image_format format = mlt_image_none;
      int width = 0, height = 0;
      const std::string logged = Draw(answered, test.a_width, test.a_height, answered, test.b_width, test.b_height,
                                      mlt_image_rgba, format, width, height);
      const bool drawn = test.drawn && answered != mlt_image_movit;
      const std::string what = std::to_string(test.a_width) + "x" + std::to_string(test.a_height) + " and " +
                               std::to_string(test.b_width) + "x" + std::to_string(test.b_height) + " in " +
                               Name(answered);
      EXPECT_EQ(logged.empty(), drawn) << what << ": " << logged;
      EXPECT_EQ(width, drawn ? test.a_width : kWidth) << what;
      EXPECT_EQ(height, drawn ? test.a_height : kHeight) << what;
    }
  }
}

}  // namespace
