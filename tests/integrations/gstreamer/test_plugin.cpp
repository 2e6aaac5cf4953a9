// SPDX-License-Identifier: MIT
// The plugin as users meet it: gst-inspect-1.0 as its manual, its two
// request pads, and the README's pipeline from two files to an MP4.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include "orvanta/effects.hpp"
#include "orvanta/options.hpp"
#include "tests/integrations/gstreamer/gst_pipelines.h"

namespace orvanta {
namespace {

using gst_testing::Picture;
using gst_testing::PipelineResult;
using gst_testing::Play;

// Checks the element against the library's own option and effect tables, so a row without its
// matching property fails here. Some tests read the element's GParamSpecs in-process; others run
// GStreamer's command-line tools as child processes, which find the same plugin through the
// environment InitGStreamer sets. The last test takes its pipeline from README.md with
// ReadmePipeline, points its files at a temporary folder with InFolder, plays it, and compares the
// frames Decode reads back using MeanDifference.
TEST(GStreamerPlugin, InspectDocumentsThePluginAndEveryProperty) {
  gst_testing::InitGStreamer();
  GstElementFactory* factory = gst_element_factory_find("orvantatransition");
  ASSERT_NE(factory, nullptr);
  GstPlugin* plugin = gst_plugin_feature_get_plugin(GST_PLUGIN_FEATURE(factory));
  ASSERT_NE(plugin, nullptr);
  EXPECT_STREQ(gst_plugin_get_name(plugin), "orvanta");
  EXPECT_STREQ(gst_plugin_get_version(plugin), ORVANTA_VERSION);
  EXPECT_STREQ(gst_plugin_get_license(plugin), "MIT/X11");
  EXPECT_STREQ(gst_plugin_get_origin(plugin), ORVANTA_PACKAGE_ORIGIN);
  EXPECT_TRUE(g_str_has_suffix(gst_plugin_get_filename(plugin), "/libgstorvanta.so"));
  gst_object_unref(plugin);

  gchar* output = nullptr;
  gint status = 0;
  const gchar* argv[] = {"gst-inspect-1.0", "orvantatransition", nullptr};
  // No environment is passed, so the child inherits this process's, with the plugin path and
  // registry file set by InitGStreamer. Without them it would look for the plugin among the
  // installed ones.
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &output,
                           nullptr, &status, nullptr));
  const std::string manual = output;
  g_free(output);
  EXPECT_EQ(status, 0);

  GstElement* element = gst_element_factory_create(factory, nullptr);
  guint count = 0;
  GParamSpec** specs = g_object_class_list_properties(G_OBJECT_GET_CLASS(element), &count);
  std::set<std::string> own;
  for (guint i = 0; i < count; ++i) {
    // The class also lists what it inherits, such as GstObject's `name`; those properties have no
    // row in the option table.
    if (specs[i]->owner_type != G_OBJECT_TYPE(element)) continue;
    own.insert(specs[i]->name);
    // gst-inspect prints the name, the blurb, and then the range and default.
    EXPECT_NE(manual.find(std::string(specs[i]->name)), std::string::npos) << specs[i]->name;
    // The blurb is searched for as one unbroken string, so it must appear in the output exactly as
    // the property states it.
    EXPECT_NE(manual.find(g_param_spec_get_blurb(specs[i])), std::string::npos) << specs[i]->name;
  }
  g_free(specs);
  // Every option the table gives GStreamer, and its earlier name, and no other.
  std::set<std::string> from_table;
  for (const api::OptionDescription& option : api::ListOptions()) {
    if (!option.TakenBy(api::Interface::GStreamer)) continue;
    from_table.insert(api::DashedName(option.name));
    if (!option.alias.empty()) from_table.insert(api::DashedName(option.alias));
  }
  EXPECT_EQ(own, from_table);
  // All 176 effects by number and slug, and the table's ranges and defaults.
  for (const api::EffectDescription& effect : api::ListEffects()) {
    // Effect 84, for example, must appear as "(84): elliptic-reveal-out-from-centre".
    const std::string line = "(" + std::to_string(effect.number) + "): " + std::string(effect.slug);
    EXPECT_NE(manual.find(line), std::string::npos) << line;
  }
  for (const char* line :
       {"Enum \"GstOrvantaTransitionEffect\" Default: 1, \"expand-from-right\"",
        "Range: 1 - 18446744073709551615 Default: 1000000000", "String. Default: \"linear\"",
        "Unsigned Integer. Range: 0 - 4294967295 Default: 0", "Version                  " ORVANTA_VERSION,
        "License                  MIT/X11"}) {
    EXPECT_NE(manual.find(line), std::string::npos) << line;
  }
  gst_object_unref(element);
  gst_object_unref(factory);
}

// Each property against its row: type, range, default, and the effect's
// and every choice's values.
TEST(GStreamerPlugin, EveryPropertyHasItsOptionsRangeAndDefault) {
  gst_testing::InitGStreamer();
  GstElement* element = gst_element_factory_make("orvantatransition", nullptr);
  ASSERT_NE(element, nullptr);
  GObjectClass* element_class = G_OBJECT_GET_CLASS(element);
  for (const api::OptionDescription& option : api::ListOptions()) {
    if (!option.TakenBy(api::Interface::GStreamer)) continue;
    SCOPED_TRACE(std::string(option.name));
    // The earlier name is a property of its own, so it must pass the same checks as the current
    // one; most of what follows therefore runs twice for an option that has an alias.
    for (const std::string_view name : {option.name, option.alias}) {
      if (name.empty()) continue;
      GParamSpec* param = g_object_class_find_property(element_class, api::DashedName(name).c_str());
      ASSERT_NE(param, nullptr) << name;
      EXPECT_EQ((param->flags & GST_PARAM_CONTROLLABLE) != 0, option.controllable);
      if (option.type == api::OptionType::Path) {  // a file, none unless set
        // A path has no default to parse, so it is checked here and never reaches the switch
        // below.
        EXPECT_EQ(G_PARAM_SPEC_STRING(param)->default_value, nullptr);
        continue;
      }
      // The table keeps defaults as text. Parsing this one gives the typed value that the cases
      // below read with std::get, each asking for the type its kind of option holds.
      const api::OptionValue fallback = *api::ParseOptionValue(option, option.default_value, option.name);
      switch (option.type) {
        case api::OptionType::Effect: {
          const GParamSpecEnum* effects = G_PARAM_SPEC_ENUM(param);
          // Fatal on a mismatch. With equal counts, finding every table effect by its number below
          // also rules out an enum value the table lacks.
          ASSERT_EQ(effects->enum_class->n_values, static_cast<guint>(api::EffectCount()));
          for (const api::EffectDescription& effect : api::ListEffects()) {
            const GEnumValue* value = g_enum_get_value(effects->enum_class, effect.number);
            ASSERT_NE(value, nullptr) << effect.number;
            EXPECT_EQ(value->value_nick, effect.slug);
          }
          EXPECT_EQ(effects->default_value, std::get<int64_t>(fallback));
          break;
        }
        case api::OptionType::Choice: {
          const GParamSpecEnum* choices = G_PARAM_SPEC_ENUM(param);
          ASSERT_EQ(choices->enum_class->n_values, option.choices.size());
          for (std::size_t i = 0; i < option.choices.size(); ++i) {
            // A choice's enum value is its index in the table's list, so reordering that list
            // changes what a number means to callers who set the property by number.
            EXPECT_STREQ(g_enum_get_value(choices->enum_class, static_cast<gint>(i))->value_nick, option.choices[i]);
          }
          EXPECT_STREQ(g_enum_get_value(choices->enum_class, choices->default_value)->value_nick,
                       std::get<std::string>(fallback).c_str());
          break;
        }
        case api::OptionType::Integer: {
          // Checked before the cast, because the fields read below exist only in an unsigned spec.
          ASSERT_TRUE(G_IS_PARAM_SPEC_UINT(param)) << "a range of unsigned 32-bit numbers";
          const GParamSpecUInt* whole = G_PARAM_SPEC_UINT(param);
          EXPECT_EQ(whole->minimum, option.minimum);
          EXPECT_EQ(whole->maximum, option.maximum);
          EXPECT_EQ(whole->default_value, std::get<int64_t>(fallback));
          break;
        }
        case api::OptionType::Seconds: {
          const GParamSpecUInt64* nanoseconds = G_PARAM_SPEC_UINT64(param);
          // The table counts in seconds and GStreamer in nanoseconds: a default of 1.0 becomes
          // 1000000000. Rounding rather than truncating keeps a product that lands just under a
          // whole number from losing a nanosecond.
          EXPECT_EQ(nanoseconds->minimum, static_cast<guint64>(std::llround(option.minimum * 1e9)));
          // The upper end is the type's own limit, not the table's maximum.
          EXPECT_EQ(nanoseconds->maximum, G_MAXUINT64);
          EXPECT_EQ(nanoseconds->default_value, static_cast<guint64>(std::llround(std::get<double>(fallback) * 1e9)));
          break;
        }
        case api::OptionType::Number: {
          const GParamSpecDouble* number = G_PARAM_SPEC_DOUBLE(param);
          EXPECT_EQ(number->minimum, option.minimum);
          EXPECT_EQ(number->maximum, option.maximum);
          EXPECT_EQ(number->default_value, std::get<double>(fallback));
          break;
        }
        case api::OptionType::Switch:
          EXPECT_EQ(G_PARAM_SPEC_BOOLEAN(param)->default_value != FALSE, std::get<bool>(fallback));
          break;
        case api::OptionType::Easing:  // a preset's name or cubic-bezier(x1, y1, x2, y2)
          EXPECT_STREQ(G_PARAM_SPEC_STRING(param)->default_value, std::get<std::string>(fallback).c_str());
          break;
        // An option type that GStreamer starts to take fails here until it gets a case of its own.
        default: ADD_FAILURE() << "GStreamer takes no option of this type"; break;
      }
    }
  }
  gst_object_unref(element);
}

TEST(GStreamerPlugin, OffersTwoInputsAndTakesEffectsAndOldNames) {
  gst_testing::InitGStreamer();
  GstElement* element = gst_element_factory_make("orvantatransition", nullptr);
  ASSERT_NE(element, nullptr);
  GstPad* leaving = gst_element_request_pad_simple(element, "sink_%u");
  GstPad* entering = gst_element_request_pad_simple(element, "sink_%u");
  ASSERT_NE(leaving, nullptr);
  ASSERT_NE(entering, nullptr);
  EXPECT_STREQ(GST_PAD_NAME(leaving), "sink_0");
  EXPECT_STREQ(GST_PAD_NAME(entering), "sink_1");
  // Both inputs are taken, so a third is refused whether it is asked for by template or by a name
  // of its own.
  EXPECT_EQ(gst_element_request_pad_simple(element, "sink_%u"), nullptr);
  EXPECT_EQ(gst_element_request_pad_simple(element, "sink_2"), nullptr);

  // As gst-launch-1.0 and parse_launch set it: by slug or by number.
  gst_util_set_object_arg(G_OBJECT(element), "effect", "elliptic-reveal-out-from-centre");
  // g_object_get writes an enum property as an int, so the variable must be a gint.
  gint effect = 0;
  g_object_get(element, "effect", &effect, nullptr);
  EXPECT_EQ(effect, 84);
  gst_util_set_object_arg(G_OBJECT(element), "effect", "119");
  g_object_get(element, "effect", &effect, nullptr);
  EXPECT_EQ(effect, 119);
  // The pattern seed's earlier name sets and shows the same value.
  g_object_set(element, "handle", 7u, nullptr);
  guint pattern_seed = 0;
  g_object_get(element, "pattern-seed", &pattern_seed, nullptr);
  EXPECT_EQ(pattern_seed, 7u);
  g_object_set(element, "pattern-seed", 9u, nullptr);
  guint handle = 0;
  g_object_get(element, "handle", &handle, nullptr);
  EXPECT_EQ(handle, 9u);

  // Releasing a pad takes it off the element but does not drop the reference the request returned,
  // so each pad is also unreferenced.
  gst_element_release_request_pad(element, leaving);
  gst_element_release_request_pad(element, entering);
  gst_object_unref(leaving);
  gst_object_unref(entering);
  gst_object_unref(element);
}

// A frame whose effect raised an error is the stream's error: gst-launch-1.0
// stops with the element's message naming the effect and the frame (the
// first frame, at position 0, is sink_0's own).
TEST(GStreamerPlugin, AFrameWhoseEffectFailsEndsTheStreamWithAnError) {
  gst_testing::InitGStreamer();
  // Set in a copy of the environment that goes to the child alone, so effect 84 does not raise in
  // this process's other tests. The number matches effect=84 in the command below.
  gchar** environment = g_environ_setenv(g_get_environ(), "ORVANTA_TEST_RAISING_EFFECT", "84", TRUE);
  const std::string sources =
      "videotestsrc num-buffers=10 ! video/x-raw,format=BGRx,width=32,height=24,framerate=25/1 ! t.sink_0 "
      "videotestsrc num-buffers=10 pattern=smpte ! video/x-raw,format=BGRx,width=32,height=24,framerate=25/1 ! "
      "t.sink_1 orvantatransition name=t effect=84 duration=200000000 ! fakesink";
  gchar** words = nullptr;
  // Split into words by GLib and run without a shell, so the "!" between elements reaches the
  // program as it is.
  ASSERT_TRUE(g_shell_parse_argv(("gst-launch-1.0 " + sources).c_str(), nullptr, &words, nullptr));
  gchar* output = nullptr;
  gchar* errors = nullptr;
  gint status = 0;
  ASSERT_TRUE(g_spawn_sync(nullptr, words, environment, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &output, &errors,
                           &status, nullptr));
  const std::string said = std::string(output) + errors;
  g_free(output);
  g_free(errors);
  g_strfreev(words);
  g_strfreev(environment);
  // False for a non-zero exit status as well as for a child ended by a signal.
  EXPECT_FALSE(g_spawn_check_wait_status(status, nullptr));
  EXPECT_NE(said.find("Could not draw transition 84"), std::string::npos) << said;
  // 200 ms at 40 ms a frame is 5 steps, so 6 frames counting both ends. The first shows sink_0's
  // picture without the effect, which makes frame 2 the first that can fail.
  EXPECT_NE(said.find("effect 84 failed in frame 2 of 6: the effect raised an error on purpose"), std::string::npos)
      << said;
}

// The README's gst-launch-1.0 command, its continuation lines joined and
// the program's name and -e left out.
std::string ReadmePipeline() {
  std::ifstream readme(ORVANTA_SOURCE_DIR "/README.md");
  std::string line;
  std::string command;
  while (std::getline(readme, line)) {
    // Lines are skipped until one begins with the command, indented by four spaces. Once `command`
    // holds something, this test lets every further line through.
    if (command.empty() && line.find("    gst-launch-1.0 -e ") != 0) continue;
    const bool continued = !line.empty() && line.back() == '\\';
    // The backslash is dropped and a space added, so the last word of one line and the first of
    // the next stay apart.
    command += line.substr(0, line.size() - (continued ? 1 : 0)) + " ";
    if (!continued) break;
  }
  const std::string program = "gst-launch-1.0 -e ";
  const std::size_t start = command.find(program);
  // Cuts off the four spaces of indentation and the 18 characters of the program's part, so the
  // text starts at character 22. A README without the command gives an empty string, which the
  // test's first assertion reports.
  return start == std::string::npos ? "" : command.substr(start + program.size());
}

std::string InFolder(std::string pipeline, const std::string& folder) {
  // "location=" is 9 characters long, so the folder goes in right behind it: location=a.mp4
  // becomes location=DIR/a.mp4. The search resumes one character on, past the match just handled,
  // so each one is changed once.
  for (std::size_t at = pipeline.find("location="); at != std::string::npos; at = pipeline.find("location=", at + 1)) {
    pipeline.insert(at + 9, folder + "/");
  }
  return pipeline;
}

// The mean absolute difference per byte, from 0 for equal pictures up to 255. `b` needs at least
// as many bytes as `a`; Decode ensures that by giving every frame the same size and format, 320 *
// 240 * 4 = 307200 bytes.
double MeanDifference(const Picture& a, const Picture& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.bytes.size(); ++i) sum += std::abs(int{a.bytes[i]} - int{b.bytes[i]});
  return sum / static_cast<double>(a.bytes.size());
}

// The file's frames, scaled to 320 x 240 as the pipeline scales b.
std::vector<Picture> Decode(const std::string& file) {
  // Errors are dropped here, so a file that cannot be decoded shows up as a wrong frame count in
  // the caller's size checks.
  return Play("filesrc location=" + file +
              " ! decodebin ! videoconvert ! videoscale ! video/x-raw,format=BGRx,width=320,height=240 ! appsink "
              "name=out sync=false")
      .pictures;
}

TEST(GStreamerReadme, TheReadmePipelineWritesAnMp4WithTheTransition) {
  const std::string pipeline = ReadmePipeline();
  ASSERT_NE(pipeline.find("orvantatransition"), std::string::npos) << pipeline;
  gchar* folder = g_dir_make_tmp("orvanta-readme-XXXXXX", nullptr);
  ASSERT_NE(folder, nullptr);
  const std::string dir = folder;
  g_free(folder);
  // Three seconds each, both moving: a's ball and b's bars sliding along.
  for (const auto& [name, source] :
       {std::pair{"a.mp4", "pattern=ball ! video/x-raw,width=320,height=240"},
        std::pair{"b.mp4", "pattern=smpte horizontal-speed=4 ! video/x-raw,width=640,height=360"}}) {
    // 75 buffers at 25 frames a second make the three seconds. Playing to EOS matters because
    // mp4mux completes the file only then; a run cut short leaves one that cannot be read back.
    const PipelineResult made =
        Play("videotestsrc num-buffers=75 " + std::string(source) +
             ",framerate=25/1 ! videoconvert ! video/x-raw,format=I420 ! x264enc ! mp4mux ! filesink "
             "location=" +
             dir + "/" + name);
    ASSERT_TRUE(made.ended) << made.error;
  }
  const PipelineResult run = Play(InFolder(pipeline, dir));
  EXPECT_EQ(run.error, "");
  EXPECT_TRUE(run.ended);

  // As the text says: a's first second, the fade into b from b's start,
  // then the rest of b, 25 frames plus b's 75.
  const std::vector<Picture> out = Decode(dir + "/out.mp4");
  const std::vector<Picture> a = Decode(dir + "/a.mp4");
  const std::vector<Picture> b = Decode(dir + "/b.mp4");
  // The counts are asserted, not just expected, because the comparisons below index up to frame
  // 62.
  ASSERT_EQ(out.size(), 100u);
  ASSERT_EQ(a.size(), 75u);
  ASSERT_EQ(b.size(), 75u);
  EXPECT_EQ(out[0].width, 320);
  EXPECT_EQ(out[0].height, 240);
  // Through two lossy encodings: a before the fade; after it b's frame of
  // 25 frames earlier, not b's frame of the same time.
  EXPECT_LT(MeanDifference(out[12], a[12]), 4.0);
  // b starts at output frame 25, so output frame 62 is b's frame 62 - 25 = 37. The one-second fade
  // covers frames 25 to 50, so by 62 only b is showing.
  EXPECT_LT(MeanDifference(out[62], b[37]), 4.0);
  // Works only because b's bars move: with a still picture, frames 37 and 62 would be alike and a
  // wrong offset would go unnoticed.
  EXPECT_GT(MeanDifference(out[62], b[62]), 4.0 * MeanDifference(out[62], b[37]));
  for (const char* name : {"a.mp4", "b.mp4", "out.mp4"}) g_remove((dir + "/" + name).c_str());
  // Removes only an empty folder, so the three files have to go first.
  g_rmdir(dir.c_str());
}

}  // namespace
}  // namespace orvanta
