// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "engine/frame_context.h"
#include "engine/frame_plan.h"
#include "engine/run_driver.h"
#include "platform/bitmap.h"
#include "platform/dataflow.h"

namespace orvanta {

// Draws one frame of an effect; the arguments are those of TEffectProc.
using FrameProcedure = std::function<void(FrameContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W,
                                          int32_t H, int32_t PartW, int32_t PartH, int32_t Progress)>;
// Finds the procedure for an effect number of the catalogue; an empty one
// when the number has none. The component asks it only for numbers the catalogue
// lists, and takes names and pixel formats from the catalogue all the same.
using ProcedureLookup = std::function<FrameProcedure(int32_t effect)>;

// The catalogue's procedure; empty outside the catalogue.
FrameProcedure CatalogueProcedure(int32_t effect);

// The one active object of the engine, wired into the dataflow: each
// doEffect prepares the Display and the Picture it pulls and starts a run of
// the run driver (run_driver.h) that draws frame by frame (see
// frame_schedule.h) on its worker, firing onRefresh, onBitmap and onProgress
// after every frame, on the worker, and onProgress 0 when the run ends.
//
// The component owns the one frame context its effects draw with, made with
// the component: its generator starts at 0 and carries from frame to frame
// and from run to run, and before every frame its pattern seed is set to
// the Picture's handle. Its frames run on the worker alone.
//
// doEffect first stops a run under way and refreshes Effect from its point.
// It then starts no run, and does nothing more, when either bitmap point is
// unconnected or the effect number has no procedure: a number outside the
// catalogue, for which it fires onName with "No effect " and the number (the
// test bench can pass 0, see its wiring), or one a test's lookup has none
// for. It also starts none when a
// connected bitmap point yields no bitmap; Step, Effect and Clear have then
// been pulled already.
//
// A pass of the frame loop draws nothing and fires none of its events when a
// bitmap point yields no bitmap, or one whose size or pixel format is no
// longer the run's: effects rely on both to address pixel memory. An error
// (exception) raised by the procedure or an event handler ends its frame only.
//
// Speed is the pause before each frame in milliseconds; 0 and, since a
// negative pause is meaningless, anything below 0 only yield the rest of the
// time slice. A Step of 0 or less never reaches the end of the run, which
// then goes on until doEffect, Stop or destruction stops it.
//
// This class is the naming boundary: its name and the names of its inputs,
// pull points and events (doEffect, Picture, onRefresh, ...) are the wiring
// contract the test bench and the renderer connect to, and so are Step, W, H,
// PartW, PartH and Progress in an effect's signature. Everything behind them
// uses the house names.
class TVexaTransition : public dataflow::Element {
 public:
  // Input numbers in the wiring.
  enum InputNumber { doEffect = 0, doClear = 1, doStep = 2, doSpeed = 3, doColor = 4 };

  // Tests pass a lookup of their own to watch or break frames.
  explicit TVexaTransition(ProcedureLookup lookup = CatalogueProcedure);
  ~TVexaTransition() override;  // stops a run and releases the worker
  TVexaTransition(const TVexaTransition&) = delete;
  TVexaTransition& operator=(const TVexaTransition&) = delete;

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  // Stops a run under way and returns after the worker has ended. Like
  // WaitForEnd, it may be called from several threads at once; from an
  // event handler on the worker it only asks the run to stop.
  void Stop();
  // Waits until a run under way ends by itself (the renderer's way to wait);
  // a run with a Step of 0 or less never does.
  void WaitForEnd();
  bool Running() const { return driver_.Running(); }

  // A lock the worker holds while a procedure draws into the Display, so
  // that a painter holding it too never sees half a frame. Set it, like the
  // points and events, while no run is under way.
  void SetDisplayLock(std::mutex* lock) { display_lock_ = lock; }

  // A schedule fixed for the whole run (frame_plan.h) in place of the
  // fixed-step one: the run draws the plan's frames in order and ends after
  // its last, and Step is not read. Without one (the default) a run follows
  // Step frame by frame. Set it while no run is under way.
  void SetFramePlan(std::optional<FramePlan> plan) { plan_ = plan; }

  // The context the component's effects draw with; read or change it (to
  // seed the generator, say) only while no run is under way.
  FrameContext& Context() { return context_; }

  // Settings, read and written whole from any thread.
  int32_t Step() const { return step_.load(); }
  int32_t Effect() const { return effect_.load(); }
  int32_t Speed() const { return speed_.load(); }
  int32_t Clear() const { return clear_.load(); }
  uint32_t Color() const { return color_.load(); }
  int32_t Progress() const { return driver_.Progress(); }
  void SetStep(int32_t value) { step_ = value; }
  void SetEffect(int32_t value) { effect_ = value; }
  void SetSpeed(int32_t value) { speed_ = value; }
  void SetClear(int32_t value) { clear_ = value; }
  void SetColor(uint32_t value) { color_ = value; }

  struct PullPoints {
    dataflow::PullPoint Picture, Display, Step, Effect, Speed, Clear, Color;
  } points;
  struct Events {
    dataflow::Event onRefresh, onBitmap, onName, onProgress;
  } events;

 private:
  void StartRun(dataflow::Value& data);
  void DrawFrame(const FrameArguments& arguments, int32_t width, int32_t height);
  FrameProcedure ProcedureFor(int32_t effect) const;
  std::unique_lock<std::mutex> LockDisplay() const;

  const ProcedureLookup lookup_;
  std::mutex* display_lock_ = nullptr;
  std::optional<FramePlan> plan_;
  std::atomic<int32_t> step_{0};
  std::atomic<int32_t> effect_{0};
  std::atomic<int32_t> speed_{0};
  std::atomic<int32_t> clear_{0};
  std::atomic<uint32_t> color_{0};
  FrameContext context_;  // used on the worker only
  // Last, so that it stops its worker before anything the worker uses goes.
  RunDriver driver_;
};

}  // namespace orvanta
