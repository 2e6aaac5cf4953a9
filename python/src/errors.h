// SPDX-License-Identifier: MIT
#pragma once

// Refusals of the library as Python exceptions that carry its message.

#include <stdexcept>
#include <utility>

#include "orvanta/result.hpp"

namespace orvanta::python {

// A frame whose effect raised an error: orvanta.EffectError, a RuntimeError.
class EffectFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws the exception that fits the refusal: MemoryError for OutOfMemory,
// EffectError for a failure inside an effect, RuntimeError for a busy run,
// ValueError for everything the caller passed wrong.
[[noreturn]] void ThrowRefusal(const api::Outcome& refusal);

inline void ThrowIfRefused(const api::Outcome& outcome) {
  if (!outcome) ThrowRefusal(outcome);
}

template <typename T>
T ValueOrThrow(api::Result<T> result) {
  if (!result) ThrowRefusal(result.Failure());
  return std::move(*result);
}

}  // namespace orvanta::python
