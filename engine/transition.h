#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/dataflow.h"

namespace orvanta {

class TransitionWorker;

// The one active object of the engine: each doEffect prepares the Display and
// the Picture it pulls and starts a worker thread that draws the run frame by
// frame with the catalogue's procedure, firing onRefresh, onBitmap and
// onProgress after every frame (on the worker) and onProgress 0 at the end.
class TVexaTransition : public dataflow::Element {
 public:
  // Input numbers in the wiring.
  enum InputNumber { doEffect = 0, doClear = 1, doStep = 2, doSpeed = 3, doColor = 4 };

  TVexaTransition();
  ~TVexaTransition() override;  // stops a run and releases the worker
  TVexaTransition(const TVexaTransition&) = delete;
  TVexaTransition& operator=(const TVexaTransition&) = delete;

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  // Stops a run under way and returns after the worker has ended.
  void Stop();
  // Waits until a run under way ends by itself (the renderer's way to wait).
  void WaitForEnd();
  bool Running() const;

  // Settings, read and written whole from any thread.
  int32_t Step() const { return step_.load(); }
  int32_t Effect() const { return effect_.load(); }
  int32_t Speed() const { return speed_.load(); }
  int32_t Clear() const { return clear_.load(); }
  uint32_t Color() const { return color_.load(); }
  int32_t Progress() const { return progress_.load(); }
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
  friend class TransitionWorker;

  std::atomic<int32_t> step_{0};
  std::atomic<int32_t> effect_{0};
  std::atomic<int32_t> speed_{0};
  std::atomic<int32_t> clear_{0};
  std::atomic<uint32_t> color_{0};
  std::atomic<int32_t> progress_{0};
  int32_t width_ = 0;   // W of the run, fixed while it runs
  int32_t height_ = 0;  // H of the run
  std::unique_ptr<TransitionWorker> worker_;
};

}  // namespace orvanta
