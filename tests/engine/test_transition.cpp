// SPDX-License-Identifier: MIT
#include "engine/transition.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_schedule.h"
#include "platform/bitmap_point.h"
#include "platform/system_colors.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using dataflow::Value;
using testing::BitmapFrom;
using testing::BitmapsEqual;
using testing::PatternBitmap;

// Long enough for any frame to come on a loaded machine; a hang fails
// instead of stalling the suite.
constexpr auto kPatience = std::chrono::seconds(60);

// Effect 99 stands for a number whose family has no procedure yet.
constexpr int32_t kEffectWithoutProcedure = 99;

// PrintTo uses these values as indices into its array of names, so the order here and the order
// there must stay the same.
enum class Kind { Frame, Refresh, Bitmap, Progress, Name };

// One thing the component did: a procedure call with its arguments, or an
// event with its data.
struct Entry {
  explicit Entry(Kind what, int32_t part_width = 0, int32_t part_height = 0, int32_t progress = 0,
                 std::string words = {})
      : kind(what), PartW(part_width), PartH(part_height), Progress(progress), text(std::move(words)) {}

  Kind kind;
  int32_t PartW;
  int32_t PartH;
  int32_t Progress;  // also the data of onProgress
  std::string text;  // the name of onName; for onBitmap "display", "none" or "other"
  // Filled in by Recorder::Record; entries that a test builds for comparison keep the default id,
  // which stands for no thread.
  std::thread::id thread{};

  // The thread is left out on purpose: expected entries are built without one, so comparing it
  // would make every recorded entry differ. Tests that care about the thread check it separately.
  friend bool operator==(const Entry& a, const Entry& b) {
    return a.kind == b.kind && a.PartW == b.PartW && a.PartH == b.PartH && a.Progress == b.Progress && a.text == b.text;
  }
};

// GoogleTest finds this through argument-dependent lookup and uses it to print entries when an
// expectation fails, so it has to stay in the namespace of Entry.
void PrintTo(const Entry& entry, std::ostream* out) {
  const char* kinds[] = {"frame", "refresh", "bitmap", "progress", "name"};
  *out << kinds[static_cast<int>(entry.kind)];
  if (entry.kind == Kind::Frame) *out << " (" << entry.PartW << ", " << entry.PartH << ", " << entry.Progress << ")";
  if (entry.kind == Kind::Progress) *out << " " << entry.Progress;
  if (!entry.text.empty()) *out << " " << entry.text;
}

Entry FrameEntry(int32_t PartW, int32_t PartH, int32_t Progress) { return Entry(Kind::Frame, PartW, PartH, Progress); }
Entry ProgressEntry(int32_t progress) { return Entry(Kind::Progress, 0, 0, progress); }
Entry NameEntry(std::string name) { return Entry(Kind::Name, 0, 0, 0, std::move(name)); }
const Entry kRefresh(Kind::Refresh);
const Entry kDisplayOut(Kind::Bitmap, 0, 0, 0, "display");

// The frames of an undisturbed run with their events, then onProgress 0.
// Frame k is drawn at k * Step and ends at (k + 1) * Step, held at Step + 100.
std::vector<Entry> RunEntries(int32_t W, int32_t H, int32_t Step) {
  std::vector<Entry> entries;
  for (int32_t k = 0; k < FrameCount(Step); ++k) {
    // The size belongs to the progress at which the frame is drawn, but the procedure and
    // onProgress get the progress after the step. With Step 3, frame 34 is drawn at 102; its end
    // would be 105 and is held at 103.
    const RevealedSize size = RevealedSizeAt(W, H, k * Step);
    const int32_t progress = std::min((k + 1) * Step, Step + 100);
    entries.insert(entries.end(),
                   {FrameEntry(size.PartW, size.PartH, progress), kRefresh, kDisplayOut, ProgressEntry(progress)});
  }
  entries.push_back(ProgressEntry(0));
  return entries;
}

// Picks out the procedure calls in their order. The result holds copies, thread included, so a
// temporary log can be passed in and the result still be looped over.
std::vector<Entry> Frames(const std::vector<Entry>& entries) {
  std::vector<Entry> frames;
  for (const Entry& entry : entries) {
    if (entry.kind == Kind::Frame) frames.push_back(entry);
  }
  return frames;
}

// Receives every event of the component and the procedure's calls, from
// whichever thread makes them.
class Recorder : public dataflow::Element {
 public:
  // The values serve both as the input numbers given to Connect and as the choices for
  // failing_input.
  enum InputNumber { kRefreshInput, kBitmapInput, kProgressInput, kNameInput };

  // Only the address of the bitmap matters later, so a test may assign new contents to it but must
  // keep the object itself alive.
  explicit Recorder(const Bitmap& display) : display_(display) {}

  void Input(int input, Value& data, uint16_t) override {
    switch (input) {
      case kRefreshInput: Record(kRefresh); break;
      case kBitmapInput: Record(Entry(Kind::Bitmap, 0, 0, 0, BitmapName(data.ReadBitmap()))); break;
      case kProgressInput: Record(ProgressEntry(data.ReadInteger())); break;
      default: Record(NameEntry(data.ReadText())); break;
    }
    // Thrown after the entry is stored, so a failing handler still leaves its mark in the log. The
    // exception goes up into whichever thread fired the event.
    if (input == failing_input) throw std::runtime_error("handler fails");
  }

  // Must run on the thread whose action is logged, since it takes the thread id from its caller.
  // The lock is given up before the notification, so that a woken waiter does not run straight
  // into a held mutex.
  void Record(Entry entry) {
    entry.thread = std::this_thread::get_id();
    {
      std::lock_guard lock(mutex_);
      entries_.push_back(std::move(entry));
    }
    changed_.notify_all();
  }

  // Counts the frames logged since the last Clear and returns false when kPatience runs out. A
  // frame is logged as its procedure begins, so on return the last one counted may still be under
  // way, with its events yet to come.
  bool WaitForFrames(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return Frames(entries_).size() >= count; });
  }

  // Returns a copy taken under the lock, so a test can look through it while the worker goes on
  // recording.
  std::vector<Entry> Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

  // The default of -1 equals no input number, so no handler fails.
  int failing_input = -1;  // set while no run is under way

 private:
  // Compares addresses, not pixels: a copy of the display with equal contents counts as "other".
  std::string BitmapName(const Bitmap* bitmap) const {
    if (bitmap == nullptr) return "none";
    return bitmap == &display_ ? "display" : "other";
  }

  const Bitmap& display_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> entries_;
};

// Holds the worker inside a frame until the test thread lets it go.
class Checkpoint {
 public:
  // Called on the worker. Waiting gives up the mutex, which lets AwaitArrival see arrived_ and
  // Release get in. There is no time limit here, so a test that sends the worker in has to call
  // Release.
  void Arrive() {
    std::unique_lock lock(mutex_);
    arrived_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
  }
  bool AwaitArrival() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return arrived_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  // Neither flag goes back to false, so a checkpoint serves once: a Release that comes early is
  // not lost, and a second Arrive passes straight through.
  bool arrived_ = false;
  bool released_ = false;
};

using BitmapSource = dataflow::BitmapPoint;

class ValueSource : public dataflow::Element {
 public:
  explicit ValueSource(Value answer) : value(std::move(answer)) {}
  // Hands out a copy for any item number, so repeated pulls get the same answer and a pull cannot
  // use the source up.
  void Get(int, Value& out, uint16_t) override { out = value; }
  Value value;  // changed by the test thread only
};

class TransitionTest : public ::testing::Test {
 protected:
  TransitionTest() {
    dataflow::OpenEventGate();
    transition = std::make_unique<TVexaTransition>([this](int32_t effect) { return Procedure(effect); });
    transition->points.Display.Connect(display_source, 0);
    transition->points.Picture.Connect(picture_source, 0);
    transition->events.onRefresh.Connect(recorder, Recorder::kRefreshInput);
    transition->events.onBitmap.Connect(recorder, Recorder::kBitmapInput);
    transition->events.onProgress.Connect(recorder, Recorder::kProgressInput);
    transition->events.onName.Connect(recorder, Recorder::kNameInput);
    // The defaults that the tests build on: effect 1 is reported as "Expand from right", and step
    // 4 gives a run of 26 frames.
    transition->SetEffect(1);
    transition->SetStep(4);
  }
  ~TransitionTest() override {
    // Destroying the component stops a run still under way, which fires a closing onProgress. That
    // has to happen while the event gate is open and the recorder and bitmaps still exist.
    transition.reset();
    dataflow::CloseEventGate();
  }

  // Records each call, then runs the test's own part of the frame.
  FrameProcedure Procedure(int32_t effect) {
    if (effect == kEffectWithoutProcedure) return {};
    return [this](FrameContext&, Bitmap& Display, const Bitmap&, int32_t, int32_t, int32_t PartW, int32_t PartH,
                  int32_t Progress) {
      // Logged before the test's own part, so a frame that throws or is held at a checkpoint is
      // already in the log.
      recorder.Record(FrameEntry(PartW, PartH, Progress));
      if (during_frame) during_frame(Display, Progress);
    };
  }

  // Input takes its data by reference and pulls can use it up, so the call works on this
  // function's own copy.
  void Start(Value data = {}) { transition->Input(TVexaTransition::doEffect, data, 0); }

  Bitmap display = PatternBitmap(5, 4, PixelFormat::Bits24, 1);
  Bitmap picture = PatternBitmap(5, 4, PixelFormat::Bits24, 2);
  BitmapSource display_source{display};
  BitmapSource picture_source{picture};
  Recorder recorder{display};
  std::function<void(Bitmap& Display, int32_t Progress)> during_frame;  // set while no run is under way
  // Declared last and so destroyed first, ahead of the bitmaps, sources and recorder that it is
  // connected to.
  std::unique_ptr<TVexaTransition> transition;
};

struct WorkedFrame {
  std::size_t index;
  int32_t PartW, PartH, Progress;
};

struct WorkedRun {
  const char* title;
  int32_t W, H, Step;
  std::size_t frames;
  std::vector<WorkedFrame> worked;
};

// Each run is checked twice. RunEntries covers the whole log but relies on the engine's own
// schedule functions, so an error in those would show up on both sides; the worked frames are
// written out as plain numbers to catch it.
TEST_F(TransitionTest, RunsFollowTheFrameScheduleThenReportProgressZero) {
  // Frame 1 of the first run is drawn at progress 4: 430 * 4 / 100 = 17.2 and 285 * 4 / 100 = 11.4
  // give 17 by 11, passed on with progress 8. Sizes round to the nearest, and with step 3 the last
  // frame, drawn at 102, goes past the picture: 438.6 gives 439.
  const WorkedRun runs[] = {
      {"landscape, step 4",
       430,
       285,
       4,
       26,
       {{0, 0, 0, 4}, {1, 17, 11, 8}, {2, 34, 23, 12}, {23, 396, 262, 96}, {24, 413, 274, 100}, {25, 430, 285, 104}}},
      {"landscape, step 3", 430, 285, 3, 35, {{33, 426, 282, 102}, {34, 439, 291, 103}}},
      {"portrait, step 4", 285, 430, 4, 26, {{1, 11, 17, 8}, {25, 285, 430, 104}}},
      {"empty picture", 0, 0, 4, 26, {{0, 0, -1, 4}, {12, 0, -1, 52}, {25, 0, -1, 104}}},
  };
  for (const WorkedRun& run : runs) {
    SCOPED_TRACE(run.title);
    recorder.Clear();
    picture = Bitmap(run.W, run.H);
    transition->SetStep(run.Step);
    Start();
    transition->WaitForEnd();

    std::vector<Entry> expected{NameEntry("Expand from right")};
    const std::vector<Entry> frames = RunEntries(run.W, run.H, run.Step);
    expected.insert(expected.end(), frames.begin(), frames.end());
    EXPECT_EQ(recorder.Entries(), expected);
    const std::vector<Entry> drawn = Frames(recorder.Entries());
    // Has to stop the test on a mismatch, because the worked frames index into this list.
    ASSERT_EQ(drawn.size(), run.frames);
    for (const WorkedFrame& frame : run.worked) {
      EXPECT_EQ(drawn[frame.index], FrameEntry(frame.PartW, frame.PartH, frame.Progress)) << "frame " << frame.index;
    }
    EXPECT_EQ(transition->Progress(), 0);
    EXPECT_FALSE(transition->Running());
  }
}

TEST_F(TransitionTest, GivesBothBitmapsTheEffectsFormatAndTheDisplayThePicturesSize) {
  struct Case {
    int32_t effect;
    PixelFormat before, expected;
  };
  // Each case starts both bitmaps in the format that its effect does not use, so a missing
  // conversion shows. The display also starts at 3 by 2 and has to grow to 5 by 4.
  for (const Case& c :
       {Case{14, PixelFormat::Bits24, PixelFormat::Bits32}, Case{1, PixelFormat::Bits32, PixelFormat::Bits24}}) {
    display = Bitmap(3, 2, c.before);
    picture = PatternBitmap(5, 4, c.before, 2);
    transition->SetEffect(c.effect);
    during_frame = [&](Bitmap& Display, int32_t) {
      EXPECT_EQ(Display.Format(), c.expected);
      EXPECT_EQ(Display.Width(), 5);
      EXPECT_EQ(Display.Height(), 4);
    };
    Start();
    transition->WaitForEnd();
    // Also proves that the expectations inside during_frame were reached, once in each of the 26
    // frames.
    EXPECT_EQ(Frames(recorder.Entries()).size(), 26u);
    EXPECT_EQ(display.Format(), c.expected) << c.effect;
    EXPECT_EQ(picture.Format(), c.expected) << c.effect;
    // Converting the format keeps the colours; the fourth byte is lost.
    const Bitmap converted = BitmapFrom(
        5, 4, c.expected, [](int32_t x, int32_t y) { return testing::PatternPixel(x, y, PixelFormat::Bits24, 2); });
    EXPECT_TRUE(BitmapsEqual(converted, picture)) << c.effect;
    recorder.Clear();
  }
}

TEST_F(TransitionTest, ClearFillsTheDisplayOnTheCallersThreadBeforeTheWorkerStarts) {
  const Bitmap shown = display;
  const Color color = 0x00123456;  // red 0x56, green 0x34, blue 0x12
  // A Color holds red in its lowest byte while a pixel holds blue there, so 0x123456 turns up in
  // the bitmap as 0x563412.
  const Bitmap filled = BitmapFrom(5, 4, PixelFormat::Bits24, [](int32_t, int32_t) { return 0x563412u; });
  struct Case {
    int32_t clear;
    const Bitmap& first_frame_sees;
    bool refreshed_before_worker;
  };
  // Only the positive setting fills the display; -1 behaves like 0.
  for (const Case& c : {Case{0, shown, false}, Case{-1, shown, false}, Case{1, filled, true}}) {
    SCOPED_TRACE(c.clear);
    display = shown;
    recorder.Clear();
    transition->SetClear(c.clear);
    transition->SetColor(color);
    Bitmap seen;
    during_frame = [&](Bitmap& Display, int32_t Progress) {
      // With step 4 the first frame carries progress 4. The copy has to be taken then, inside the
      // frame.
      if (Progress == 4) seen = Display;
    };
    Start();
    transition->WaitForEnd();
    EXPECT_TRUE(BitmapsEqual(c.first_frame_sees, seen));

    const std::vector<Entry> entries = recorder.Entries();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0], NameEntry("Expand from right"));
    EXPECT_EQ(entries[0].thread, std::this_thread::get_id());
    // Filling fires a refresh of its own between the name and the first frame. Without it the
    // first frame follows the name directly, at size 0 by 0.
    EXPECT_EQ(entries[1], c.refreshed_before_worker ? kRefresh : FrameEntry(0, 0, 4));
    if (c.refreshed_before_worker) {
      EXPECT_EQ(entries[1].thread, std::this_thread::get_id());
    }
    for (const Entry& entry : Frames(entries)) EXPECT_NE(entry.thread, std::this_thread::get_id());
    EXPECT_NE(entries.back().thread, std::this_thread::get_id());  // the closing onProgress 0
  }
}

TEST_F(TransitionTest, NewRunStopsTheRunningOneAfterItsFrameAndStartsFromProgressZero) {
  transition->SetStep(0);  // never ends by itself
  Start();
  ASSERT_TRUE(recorder.WaitForFrames(3));
  // Step is 0, so the call's data gives the new run its step.
  Start(Value(4));
  EXPECT_EQ(transition->Step(), 4);
  transition->WaitForEnd();

  const std::vector<Entry> entries = recorder.Entries();
  // How many frames the endless run manages depends on timing, but the second run adds exactly 26,
  // so the rest belong to the first.
  const std::size_t old_frames = Frames(entries).size() - 26;
  ASSERT_GE(old_frames, 3u);
  std::vector<Entry> expected{NameEntry("Expand from right")};
  for (std::size_t k = 0; k < old_frames; ++k) {
    // With step 0 the progress never moves, so each old frame has the same four entries. The exact
    // comparison below thus also shows that the interrupted run finished its last frame and closed
    // with onProgress 0 before the new name was reported.
    expected.insert(expected.end(), {FrameEntry(0, 0, 0), kRefresh, kDisplayOut, ProgressEntry(0)});
  }
  expected.push_back(ProgressEntry(0));
  expected.push_back(NameEntry("Expand from right"));
  const std::vector<Entry> new_run = RunEntries(5, 4, 4);
  expected.insert(expected.end(), new_run.begin(), new_run.end());
  EXPECT_EQ(entries, expected);
}

TEST_F(TransitionTest, StepChangedDuringARunMovesIncrementAndEnd) {
  Checkpoint at_forty;
  picture = Bitmap(430, 285);
  // Holds the worker inside the tenth frame, drawn at 36, so that the new step is certain to
  // arrive before the progress of the next one is worked out.
  during_frame = [&](Bitmap&, int32_t Progress) {
    if (Progress == 40) at_forty.Arrive();
  };
  Start();
  ASSERT_TRUE(at_forty.AwaitArrival());
  Value ten(10);
  transition->Input(TVexaTransition::doStep, ten, 0);
  at_forty.Release();
  transition->WaitForEnd();

  std::vector<int32_t> progress;
  for (const Entry& frame : Frames(recorder.Entries())) progress.push_back(frame.Progress);
  EXPECT_EQ(progress, (std::vector<int32_t>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 50, 60, 70, 80, 90, 100, 110}));
  // The first frame after the change is drawn at 40, so 430 * 40 / 100 = 172 and 285 * 40 / 100 =
  // 114, and it ends at 50 by the new step. The end moves too: the last frame is drawn at 100 and
  // ends at 110.
  EXPECT_EQ(Frames(recorder.Entries())[10], FrameEntry(172, 114, 50));
  EXPECT_EQ(Frames(recorder.Entries()).back(), FrameEntry(430, 285, 110));
}

TEST_F(TransitionTest, StopEndsARunOfNonPositiveStepAfterTheFrameUnderWay) {
  transition->SetStep(-3);
  Start();
  ASSERT_TRUE(recorder.WaitForFrames(2));
  EXPECT_TRUE(transition->Running());
  transition->Stop();
  EXPECT_FALSE(transition->Running());
  EXPECT_EQ(transition->Progress(), 0);

  const std::vector<Entry> entries = recorder.Entries();
  const std::size_t frames = Frames(entries).size();
  // One name, four entries for each frame and the closing onProgress: a frame cut off halfway
  // would break this count.
  ASSERT_EQ(entries.size(), 1 + 4 * frames + 1);
  for (std::size_t k = 0; k < frames; ++k) {
    const int32_t progress = -3 * static_cast<int32_t>(k + 1);
    // The procedure gets the progress after the step, so adding 3 leads back to where the frame
    // was drawn: frame 0 at 0, ending at -3, then frame 1 at -3, ending at -6.
    const RevealedSize size = RevealedSizeAt(5, 4, progress + 3);
    EXPECT_LE(size.PartW, 0);
    const std::vector<Entry> group(entries.begin() + 1 + 4 * k, entries.begin() + 5 + 4 * k);
    EXPECT_EQ(group, (std::vector<Entry>{FrameEntry(size.PartW, size.PartH, progress), kRefresh, kDisplayOut,
                                         ProgressEntry(progress)}));
  }
  EXPECT_EQ(entries.back(), ProgressEntry(0));
}

TEST_F(TransitionTest, StopCutsThePauseShortAndDrawsNothing) {
  transition->Stop();  // nothing under way: nothing happens
  EXPECT_TRUE(recorder.Entries().empty());
  transition->SetSpeed(INT32_MAX);  // weeks: only the stop request can end it
  Start();
  EXPECT_TRUE(transition->Running());
  transition->Stop();
  EXPECT_FALSE(transition->Running());
  // No frame is logged, so the pause comes before the first drawing, yet a run stopped this early
  // still closes with onProgress 0.
  EXPECT_EQ(recorder.Entries(), (std::vector<Entry>{NameEntry("Expand from right"), ProgressEntry(0)}));
}

TEST_F(TransitionTest, DestructionStopsTheRun) {
  transition->SetStep(0);
  Start();
  ASSERT_TRUE(recorder.WaitForFrames(2));
  transition.reset();
  const std::vector<Entry> entries = recorder.Entries();
  // The worker has ended once reset returns, so the log is final and has to consist of whole
  // frames.
  EXPECT_EQ(entries.size(), 1 + 4 * Frames(entries).size() + 1);
  EXPECT_EQ(entries.back(), ProgressEntry(0));
}

TEST_F(TransitionTest, AFailureEndsItsFrameOnly) {
  struct Case {
    const char* title;
    bool procedure_throws;
    int failing_input;
    std::vector<Entry> per_frame;  // what each frame leaves before it fails
  };
  // The recorder logs an event before it throws, so the failing event is the last entry of its
  // frame; the events after it, onProgress included, are skipped.
  const Case cases[] = {
      {"procedure", true, -1, {}},
      {"onRefresh handler", false, Recorder::kRefreshInput, {kRefresh}},
      {"onBitmap handler", false, Recorder::kBitmapInput, {kRefresh, kDisplayOut}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    recorder.Clear();
    recorder.failing_input = c.failing_input;
    during_frame = [&](Bitmap&, int32_t) {
      if (c.procedure_throws) throw std::runtime_error("frame fails");
    };
    Start();
    transition->WaitForEnd();

    std::vector<Entry> expected{NameEntry("Expand from right")};
    // The progress and sizes move on as in an undisturbed run, so all 26 procedure calls are still
    // expected.
    for (const Entry& frame : Frames(RunEntries(5, 4, 4))) {
      expected.push_back(frame);
      expected.insert(expected.end(), c.per_frame.begin(), c.per_frame.end());
    }
    expected.push_back(ProgressEntry(0));
    EXPECT_EQ(recorder.Entries(), expected);
    EXPECT_EQ(transition->Progress(), 0);
  }
}

TEST_F(TransitionTest, UnconnectedBitmapPointStopsTheRunAndOnlyRefreshesEffect) {
  using Points = TVexaTransition::PullPoints;
  struct Case {
    dataflow::PullPoint Points::*point;
    BitmapSource& source;
    const char* handed_out;  // onBitmap pulls the Display again after the unwiring
  };
  for (const Case& c :
       {Case{&Points::Display, display_source, "none"}, Case{&Points::Picture, picture_source, "display"}}) {
    dataflow::PullPoint& point = transition->points.*c.point;
    recorder.Clear();
    ValueSource effect(1), step(9);
    transition->points.Effect.Connect(effect, 0);
    // With the Step point unconnected the first run takes this 0 and does not end by itself, so
    // the second Start finds it still running.
    transition->SetStep(0);
    // Unwired from the worker itself, between its frames, so that no other
    // thread touches the link while the run is under way.
    during_frame = [&](Bitmap&, int32_t) { point.Disconnect(); };
    Start();
    ASSERT_TRUE(recorder.WaitForFrames(1));
    // Offers a step of 9 that must not be taken: Step is expected to stay 0 because the call gives
    // up at the missing bitmap.
    transition->points.Step.Connect(step, 0);
    effect.value = Value(14);
    Start();

    EXPECT_FALSE(transition->Running());
    // The effect number is stored even though no run can start, but its 32-bit format is not
    // applied to the display and no second name is reported.
    EXPECT_EQ(transition->Effect(), 14);
    EXPECT_EQ(transition->Step(), 0);
    EXPECT_EQ(display.Format(), PixelFormat::Bits24);
    // The passes after the unwiring drew nothing and fired nothing.
    EXPECT_EQ(recorder.Entries(),
              (std::vector<Entry>{NameEntry("Expand from right"), FrameEntry(0, 0, 0), kRefresh,
                                  Entry(Kind::Bitmap, 0, 0, 0, c.handed_out), ProgressEntry(0), ProgressEntry(0)}));
    // Puts the wiring back for the next case, whose first run needs both bitmaps and the step of
    // 0.
    point.Connect(c.source, 0);
    transition->points.Step.Disconnect();
  }
}

// A number the catalogue lacks says so where the name goes; one whose
// family has no procedure says nothing.
TEST_F(TransitionTest, EffectWithoutProcedureStartsNoRun) {
  display = PatternBitmap(3, 2, PixelFormat::Bits24, 1);
  const Bitmap untouched = display;
  const struct {
    int32_t number;
    std::vector<Entry> entries;
  } cases[] = {{0, {NameEntry("No effect 0")}},
               {kEffectCount + 1, {NameEntry("No effect " + std::to_string(kEffectCount + 1))}},
               {-5, {NameEntry("No effect -5")}},
               {kEffectWithoutProcedure, {}}};
  for (const auto& c : cases) {
    ValueSource effect(c.number), step(9);
    transition->points.Effect.Connect(effect, 0);
    transition->points.Step.Connect(step, 0);
    recorder.Clear();
    Start();
    EXPECT_EQ(transition->Effect(), c.number);
    // The connected source offers 9, so a Step still at 4 shows that the call ended before pulling
    // it. The 3 by 2 display likewise keeps its size and pixels.
    EXPECT_EQ(transition->Step(), 4) << c.number;
    EXPECT_FALSE(transition->Running()) << c.number;
    EXPECT_EQ(recorder.Entries(), c.entries) << c.number;
    EXPECT_TRUE(BitmapsEqual(untouched, display)) << c.number;
  }
}

TEST_F(TransitionTest, DoEffectPullsFromTheCallsDataWhereTheFallbackIsZero) {
  TVexaTransition fresh([this](int32_t effect) { return Procedure(effect); });
  fresh.points.Display.Connect(display_source, 0);
  fresh.points.Picture.Connect(picture_source, 0);
  // Only the name is connected, so the log holds that one event and the frames. The component also
  // skips the fixture's SetEffect and SetStep, leaving no stored values to hide a wrong pull.
  fresh.events.onName.Connect(recorder, Recorder::kNameInput);
  // Effect takes the 7, Step the 9; the second pull of Effect falls back to
  // the 7 and Clear finds the data used up.
  Value data(7);
  data.Append(dataflow::Item{int32_t{9}});
  fresh.Input(TVexaTransition::doEffect, data, 0);
  fresh.WaitForEnd();
  EXPECT_TRUE(data.IsEmpty());
  EXPECT_EQ(fresh.Effect(), 7);
  EXPECT_EQ(fresh.Step(), 9);
  EXPECT_EQ(fresh.Clear(), 0);
  const std::vector<Entry> entries = recorder.Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0], NameEntry("Expand in from right"));
  // Step 9 draws at 0, 9 and so on up to 108, which makes 13 frames; the last one ends at 109, the
  // step plus 100.
  EXPECT_EQ(Frames(entries).size(), 13u);
}

TEST_F(TransitionTest, SettingInputsPullWithFallbackZero) {
  ValueSource source("6 frames");
  struct Case {
    int input;
    bool connected;
    Value data;
    int32_t expected;
  };
  // A connected source wins over the call's data, so 12 gives way to the 6 read from "6 frames".
  // Text counts by its leading number, 2.5 is cut to 2, and empty data gives 0.
  const Case cases[] = {
      {TVexaTransition::doStep, false, Value(12), 12},      {TVexaTransition::doStep, true, Value(12), 6},
      {TVexaTransition::doSpeed, false, Value("35ms"), 35}, {TVexaTransition::doSpeed, false, Value(), 0},
      {TVexaTransition::doClear, false, Value(2.5), 2},     {TVexaTransition::doClear, true, Value(), 6},
  };
  for (const Case& c : cases) {
    TVexaTransition subject;
    dataflow::PullPoint* point = c.input == TVexaTransition::doStep    ? &subject.points.Step
                                 : c.input == TVexaTransition::doSpeed ? &subject.points.Speed
                                                                       : &subject.points.Clear;
    if (c.connected) point->Connect(source, 0);
    // A copy, because Input may use up what it is given while the failure message still reads the
    // case's original data.
    Value data = c.data;
    subject.Input(c.input, data, 0);
    const int32_t stored = c.input == TVexaTransition::doStep    ? subject.Step()
                           : c.input == TVexaTransition::doSpeed ? subject.Speed()
                                                                 : subject.Clear();
    EXPECT_EQ(stored, c.expected) << "input " << c.input << ", data " << c.data.ReadText();
    EXPECT_FALSE(subject.Running());
  }
}

TEST_F(TransitionTest, ColorResolvesSystemColourCodes) {
  // The colour table outlives this test, so the old entry is kept here and put back at the end.
  const Color saved = GetSysColor(15);
  SetSysColor(15, 0x00ABCDEF);
  struct Case {
    int32_t data;
    Color expected;
  };
  // Negative numbers are system colour codes whose low byte is the index: 0x8000000F and -241,
  // which is 0xFFFFFF0F, both end in 0x0F and select entry 15. The other values are used as
  // colours unchanged.
  for (const Case& c : {Case{static_cast<int32_t>(0x8000000Fu), 0x00ABCDEF}, Case{-241, 0x00ABCDEF},
                        Case{0x00102030, 0x00102030}, Case{0, 0}}) {
    Value data(c.data);
    transition->Input(TVexaTransition::doColor, data, 0);
    EXPECT_EQ(transition->Color(), c.expected) << c.data;
  }
  SetSysColor(15, saved);
}

TEST_F(TransitionTest, TheWorkerHoldsTheDisplayLockWhileItDraws) {
  std::mutex display_lock;
  transition->SetDisplayLock(&display_lock);
  Checkpoint drawing;
  during_frame = [&](Bitmap&, int32_t Progress) {
    if (Progress == 8) drawing.Arrive();
  };
  Start();
  ASSERT_TRUE(drawing.AwaitArrival());
  // The worker is parked inside its second frame, so a failed attempt from this thread means that
  // the worker owns the mutex.
  EXPECT_FALSE(display_lock.try_lock());
  drawing.Release();
  transition->WaitForEnd();
  // After the run the lock has to be free again. An assertion is needed because unlocking a mutex
  // that this thread does not hold is undefined.
  ASSERT_TRUE(display_lock.try_lock());
  display_lock.unlock();
}

}  // namespace
}  // namespace orvanta
