// SPDX-License-Identifier: MIT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "engine/frame_schedule.h"
#include "platform/bitmap.h"
#include "platform/row_split.h"
#include "tools/commands.h"
#include "tools/effect_selection.h"
#include "tools/json.h"
#include "tools/memory_references.h"
#include "tools/temporary_output.h"

namespace orvanta::cli {
namespace {

// Each effect runs for at least this long in all, so that a median over
// repetitions means something.
constexpr std::chrono::duration<double> kEffectTime{0.5};
// ... split into this many windows, one in each pass over all the effects;
// an effect's figure is the median of its windows, so that a busy stretch of
// the machine that slows one window does not move it.
constexpr int kEffectWindows = 3;
// The memory references are sampled before every effect and after the
// last, at least this many windows in all.
constexpr int kLeastReferenceWindows = 5;

// ReadOptions fills this from the command line and Bench only reads it. The effects run, and are
// reported, in the order of the list.
struct BenchOptions {
  int32_t width = 1920, height = 1080;
  int32_t step = 4;
  int threads = 1;
  std::vector<int> effects;
  std::optional<std::string> json;
};

// One row of the report. The name is a view and owns no text, so what it points to must outlive
// the row.
struct EffectFigures {
  int number;
  std::string_view name;
  double ms_per_frame;
  double memcpy_window_ms;  // the memcpy window taken just before its first window
};

// The references of the whole run, each effect's time as a multiple of
// them, and the worst and median multiple of each.
struct Ratios {
  // In the same order as the figures it was made from; worst is an index into both, not an effect
  // number.
  std::vector<double> of_effect;
  std::size_t worst = 0;
  double median = 0;
};

// Each size, step and threads value is dereferenced unchecked, so the command line must hold a
// valid value for them, given or default, before this is called. Only the effect list and the JSON
// path may be absent.
std::optional<Failure> ReadOptions(const CommandLine& line, BenchOptions& options) {
  std::tie(options.width, options.height) = *line.Size("size");
  options.step = static_cast<int32_t>(*line.Integer("step"));
  options.threads = static_cast<int>(*line.Integer("threads"));
  if (const std::optional<std::string> list = line.Text("effects")) {
    // The list was checked as the command line was read.
    const std::vector<int32_t> chosen = *ParseEffectSelection(*list);
    options.effects.assign(chosen.begin(), chosen.end());
  } else {
    // Effect numbers start at 1, so the last one is kEffectCount itself.
    for (int number = 1; number <= kEffectCount; ++number) options.effects.push_back(number);
  }
  options.json = line.Text("json");
  return std::nullopt;
}

using Clock = std::chrono::steady_clock;

// The count is a double, so fractions of a millisecond survive; a cast to whole milliseconds would
// turn a 0.4 ms frame into 0.
double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Sorts its own copy, so the caller's order stays as it was. An even count gives the mean of the
// middle two: 1, 2, 4, 9 gives 3. There must be at least one value, since an empty list has no
// middle to read.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A picture whose bytes vary along rows and down columns, so that no effect
// meets a uniform block it could skip.
Bitmap Gradient(int32_t width, int32_t height, PixelFormat format, int salt) {
  Bitmap bitmap(width, height, format);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bitmap.Row(y);
    // The sum wraps at 256 as it is cut to a byte. Byte 2 of row 1 is 14 + 3 + 11 = 28 with salt
    // 11 and 114 with salt 97; two salts that differ by 86 give pictures that differ in every
    // byte.
    for (std::size_t i = 0; i < bitmap.Stride(); ++i)
      row[i] = static_cast<uint8_t>(i * 7 + static_cast<std::size_t>(y) * 3 + static_cast<std::size_t>(salt));
  }
  return bitmap;
}

// The median over whole runs, for one window of time, of a run's time per
// frame. Each run starts from the old picture again; restoring it is not
// timed. An effect that fails in a frame has no figure: the failure ends
// the bench.
std::optional<double> EffectMilliseconds(const EffectInfo& info, const BenchOptions& options,
                                         std::chrono::duration<double> window, std::optional<std::string>& failure) {
  // Both pictures are made in the effect's own pixel format. They, the threads and the context are
  // set up once, ahead of the clock, and serve every run of the window.
  const Bitmap old_picture = Gradient(options.width, options.height, info.format, 11);
  const Bitmap picture = Gradient(options.width, options.height, info.format, 97);
  Bitmap display = old_picture;
  RowThreads threads(options.threads);
  FrameContext context;
  context.SetThreads(&threads);
  std::vector<double> per_frame;
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(window);
  const FramePlan plan = FramePlan::Steps(options.step);
  // The time is checked after a run, so even an effect slower than the window finishes one run and
  // Median has a value to work on.
  do {
    // The run before left its frames in display. The copy comes ahead of the start time, and the
    // sizes agree because display began as a copy of old_picture.
    std::memcpy(display.Bits().data(), old_picture.Bits().data(), old_picture.Bits().size());
    const Clock::time_point start = Clock::now();
    DrawFramesInOrder(context, info, plan, RunStart{}, display, picture,
                      [&](int32_t index, const Bitmap&, const std::optional<std::string>& why) {
                        // The reason is kept in the caller's failure, and the callback's false
                        // answer tells the drawing loop that a frame failed.
                        if (why) failure = EffectFailure(info.number, index, plan.FrameCount(), *why);
                        return !failure;
                      });
    // Checked before the time is stored, so a run that broke off never counts towards the median.
    if (failure) return std::nullopt;
    // The whole run is timed and shared out evenly: 8 ms over 4 frames counts as 2 ms per frame,
    // whatever the single frames took.
    per_frame.push_back(Milliseconds(Clock::now() - start) / plan.FrameCount());
  } while (Clock::now() < end);
  return Median(per_frame);
}

// A ratio of 4 means a frame takes four times as long as the reference: 2 ms against 0.5 ms. The
// figures must not be empty, since both the worst and the median need an entry.
Ratios RatiosTo(const std::vector<EffectFigures>& figures, double reference_ms) {
  Ratios ratios;
  for (const EffectFigures& effect : figures) ratios.of_effect.push_back(effect.ms_per_frame / reference_ms);
  // Of equal largest ratios, max_element gives the first, so a tie goes to the effect that comes
  // earlier in the figures.
  ratios.worst = static_cast<std::size_t>(std::max_element(ratios.of_effect.begin(), ratios.of_effect.end()) -
                                          ratios.of_effect.begin());
  ratios.median = Median(ratios.of_effect);
  return ratios;
}

// The thread count is the caller's to state: 1 for the plain memcpy, the chosen number for the
// other references. snprintf cuts text at the buffer's size, so added fields must still fit.
std::string ReferenceJson(const ReferenceFigures& figures, int threads) {
  char text[256];
  std::snprintf(text, sizeof text,
                "{\"median_ms\": %.4f, \"fastest_ms\": %.4f, \"slowest_ms\": %.4f, \"spread\": %.3f, "
                "\"windows\": %d, \"threads\": %d}",
                figures.median_ms, figures.fastest_ms, figures.slowest_ms, figures.Spread(), figures.windows, threads);
  return text;
}

// The figures of the whole run. `ratio` and `memcpy_ms` are against the
// one-thread memcpy, its median over the run; the threaded and
// read-two-write-one ratios stand beside them.
struct Report {
  // Index i here and in each of_effect list means the same effect; the printing code relies on it.
  std::vector<EffectFigures> figures;
  ReferenceFigures memcpy, three_stream;
  std::optional<ReferenceFigures> threaded_memcpy;
  Ratios to_memcpy, to_three_stream;
  // Set exactly when threaded_memcpy is, so the code that prints may test either one.
  std::optional<Ratios> to_threaded_memcpy;
};

// Builds the text by hand in pieces. Each object stays open until its optional threaded fields are
// in, and the closing braces come afterwards.
std::string Json(const Report& report, const BenchOptions& options) {
  std::string json = "{\n  \"width\": " + std::to_string(options.width) +
                     ", \"height\": " + std::to_string(options.height) + ", \"step\": " + std::to_string(options.step) +
                     ", \"threads\": " + std::to_string(options.threads) + ",\n  \"effects\": [\n";
  char line[512];
  for (std::size_t i = 0; i < report.figures.size(); ++i) {
    const EffectFigures& effect = report.figures[i];
    // memcpy_ms is the run's median and so the same in every row, while memcpy_window_ms belongs
    // to this effect. The name's %s has no quotes around it in the format, so JsonString has to
    // supply them.
    std::snprintf(line, sizeof line,
                  "    {\"number\": %d, \"name\": %s, \"ms_per_frame\": %.4f, \"memcpy_ms\": %.4f, \"ratio\": %.3f, "
                  "\"memcpy_window_ms\": %.4f, \"ratio_three_stream\": %.3f",
                  effect.number, JsonString(effect.name).c_str(), effect.ms_per_frame, report.memcpy.median_ms,
                  report.to_memcpy.of_effect[i], effect.memcpy_window_ms, report.to_three_stream.of_effect[i]);
    json += line;
    if (report.to_threaded_memcpy) {
      std::snprintf(line, sizeof line, ", \"ratio_threaded_memcpy\": %.3f", report.to_threaded_memcpy->of_effect[i]);
      json += line;
    }
    // JSON allows no comma after the last element, so only the rows before it get one.
    json += i + 1 < report.figures.size() ? "},\n" : "}\n";
  }
  // Here worst is worst against the one-thread memcpy; the other references may single out a
  // different effect, so each looks up its own number.
  const EffectFigures& worst = report.figures[report.to_memcpy.worst];
  std::snprintf(line, sizeof line,
                "  ],\n  \"summary\": {\"worst_ratio\": %.3f, \"worst_number\": %d, \"worst_name\": %s, "
                "\"median_ratio\": %.3f,\n    \"worst_ratio_three_stream\": %.3f, \"worst_number_three_stream\": %d, "
                "\"median_ratio_three_stream\": %.3f",
                report.to_memcpy.of_effect[report.to_memcpy.worst], worst.number, JsonString(worst.name).c_str(),
                report.to_memcpy.median, report.to_three_stream.of_effect[report.to_three_stream.worst],
                report.figures[report.to_three_stream.worst].number, report.to_three_stream.median);
  json += line;
  if (report.to_threaded_memcpy) {
    std::snprintf(line, sizeof line,
                  ",\n    \"worst_ratio_threaded_memcpy\": %.3f, \"worst_number_threaded_memcpy\": %d, "
                  "\"median_ratio_threaded_memcpy\": %.3f",
                  report.to_threaded_memcpy->of_effect[report.to_threaded_memcpy->worst],
                  report.figures[report.to_threaded_memcpy->worst].number, report.to_threaded_memcpy->median);
    json += line;
  }
  json += ",\n    \"memcpy\": " + ReferenceJson(report.memcpy, 1);
  if (report.threaded_memcpy)
    json += ",\n    \"threaded_memcpy\": " + ReferenceJson(*report.threaded_memcpy, options.threads);
  // Closes the summary and then the outermost object, so any new summary field must be added
  // before this.
  json += ",\n    \"three_stream\": " + ReferenceJson(report.three_stream, options.threads) + "}\n}\n";
  return json;
}

// Spread is a fraction, printed as a percentage: 0.05 shows as 5 %.
void PrintReference(const char* what, const ReferenceFigures& figures) {
  std::printf("%s %.3f ms: median of %d windows, %.3f to %.3f (spread %.0f %%)\n", what, figures.median_ms,
              figures.windows, figures.fastest_ms, figures.slowest_ms, figures.Spread() * 100);
}

// The ratios must come from this report's own figures, as their worst index is used on both. The
// name is printed with an explicit length because a string_view need not end in a null.
void PrintWorst(const char* what, const Report& report, const Ratios& ratios) {
  const EffectFigures& worst = report.figures[ratios.worst];
  std::printf("worst %s %.2f (effect %d, %.*s), median %.2f\n", what, ratios.of_effect[ratios.worst], worst.number,
              static_cast<int>(worst.name.size()), worst.name.data(), ratios.median);
}

void Print(const Report& report) {
  // The widths match those of the rows below; the optional heading is ten characters, like the
  // space and nine-wide number it stands over.
  std::printf("%-6s %-36s %10s %10s %7s %9s%s\n", "number", "name", "ms/frame", "window ms", "ratio", "3-stream",
              report.to_threaded_memcpy ? "  threaded" : "");
  for (std::size_t i = 0; i < report.figures.size(); ++i) {
    const EffectFigures& effect = report.figures[i];
    std::printf("%-6d %-36.*s %10.3f %10.3f %7.2f %9.2f", effect.number, static_cast<int>(effect.name.size()),
                effect.name.data(), effect.ms_per_frame, effect.memcpy_window_ms, report.to_memcpy.of_effect[i],
                report.to_three_stream.of_effect[i]);
    if (report.to_threaded_memcpy) std::printf(" %9.2f", report.to_threaded_memcpy->of_effect[i]);
    std::printf("\n");
  }
  PrintReference("memcpy", report.memcpy);
  if (report.threaded_memcpy) PrintReference("memcpy on the threads", *report.threaded_memcpy);
  PrintReference("read two, write one on the threads", report.three_stream);
  PrintWorst("ratio", report, report.to_memcpy);
  PrintWorst("ratio to read two, write one", report, report.to_three_stream);
  if (report.to_threaded_memcpy) PrintWorst("ratio to memcpy on the threads", report, *report.to_threaded_memcpy);
}

std::optional<Failure> Bench(const BenchOptions& options) {
  MemoryReferences references(options.width, options.height, options.threads);
  const std::size_t effects = options.effects.size();
  // One sampling point before each effect in each pass, and one after the last.
  const int points = static_cast<int>(effects) * kEffectWindows + 1;
  // Division rounded up. One effect gives 4 points and (5 + 3) / 4 = 2 windows at each, 8 in all;
  // two effects give 7 points, where one window each is enough.
  const int windows_per_point = (kLeastReferenceWindows + points - 1) / points;
  auto sample = [&] {
    for (int i = 0; i < windows_per_point; ++i) references.Sample();
  };
  std::vector<std::vector<double>> effect_windows(effects);
  std::vector<double> memcpy_before(effects);
  // The passes are the outer loop, so an effect's windows lie apart in time with the other effects
  // between them.
  for (int pass = 0; pass < kEffectWindows; ++pass) {
    for (std::size_t i = 0; i < effects; ++i) {
      sample();
      // Read straight after sampling, so it is the newest window, and only in the first pass, so
      // later ones do not replace it.
      if (pass == 0) memcpy_before[i] = references.LastMemcpyMs();
      std::optional<std::string> failure;
      const std::optional<double> figure =
          EffectMilliseconds(*LookupEffect(options.effects[i]), options, kEffectTime / kEffectWindows, failure);
      // A missing figure always comes with a reason, so the dereference holds. One failing effect
      // ends the run before anything is printed or written.
      if (!figure) return Failure{kExitOutput, *failure};
      effect_windows[i].push_back(*figure);
    }
  }
  // The last effect thus has reference windows on both sides too; this is the extra one in points.
  sample();
  Report report;
  for (std::size_t i = 0; i < effects; ++i) {
    const int number = options.effects[i];
    report.figures.push_back({number, LookupEffect(number)->name, Median(effect_windows[i]), memcpy_before[i]});
  }
  // Taken only after the last sample, so that the medians cover the whole run and every effect is
  // measured against the same reference.
  report.memcpy = references.Memcpy();
  report.threaded_memcpy = references.ThreadedMemcpy();
  report.three_stream = references.ThreeStream();
  report.to_memcpy = RatiosTo(report.figures, report.memcpy.median_ms);
  report.to_three_stream = RatiosTo(report.figures, report.three_stream.median_ms);
  if (report.threaded_memcpy) report.to_threaded_memcpy = RatiosTo(report.figures, report.threaded_memcpy->median_ms);
  // Printed before the JSON file is opened, so a file that cannot be written does not cost the
  // user the table.
  Print(report);
  if (options.json) {
    std::optional<TemporaryOutput> file;
    if (auto error = TemporaryOutput::Create(*options.json, TemporaryOutput::Kind::File, file)) {
      return Failure{kExitOutput, *error};
    }
    const std::string text = Json(report, options);
    if (std::fwrite(text.data(), 1, text.size(), file->File()) != text.size()) {
      return Failure{kExitOutput, "cannot write " + *options.json};
    }
    // Commit comes only after the full text was accepted; a short write returns above without
    // reaching it.
    if (auto error = file->Commit()) return Failure{kExitOutput, *error};
  }
  return std::nullopt;
}

}  // namespace

int BenchCommand(int argc, char** argv) { return RunCommand<BenchOptions>("bench", argc, argv, ReadOptions, Bench); }

}  // namespace orvanta::cli
