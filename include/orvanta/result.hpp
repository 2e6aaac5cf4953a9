// SPDX-License-Identifier: MIT
#pragma once

// How the library reports failure: every call that can fail returns a value
// that carries a status and a message; nothing throws across the library's
// boundary and misuse never crashes.

#include <optional>
#include <string>
#include <utility>

namespace orvanta::api {

// The same numbers as the C interface's orvanta_status.
enum class Status : int {
  Ok = 0,
  Done = 1,               // the run has drawn all its frames
  InvalidArgument = -1,   // a missing buffer, a bad layout or size, overlapping buffers
  BufferTooSmall = -2,    // fewer bytes than the stated size and stride need
  EffectOutOfRange = -3,  // an effect number outside 1 to EffectCount()
  StepOutOfRange = -5,    // a step below 1 (or too large to end the run)
  FramesOutOfRange = -6,  // a frame count other than 0 or 2 to 10000
  SizeMismatch = -7,      // the Display and the Picture differ in size
  Busy = -8,              // the call does not fit what the run is doing
  OutOfMemory = -9,
  EffectFailed = -10,     // an effect raised an error in a frame; the run goes on
  FrameOutOfRange = -11,  // a frame index outside the plan
};

// A status and, unless it is Ok, a message saying what went wrong.
struct Outcome {
  Status status = Status::Ok;
  std::string message;

  explicit operator bool() const { return status == Status::Ok; }
};

// A value, or the Outcome that says why there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}              // NOLINT: results are built implicitly
  Result(Outcome failure) : failure_(std::move(failure)) {}  // NOLINT

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Status Ok with no message when there is a value.
  const Outcome& Failure() const { return failure_; }

 private:
  std::optional<T> value_;
  Outcome failure_;
};

}  // namespace orvanta::api
