// SPDX-License-Identifier: MIT
#include "errors.h"

#include <new>
#include <stdexcept>

namespace orvanta::python {

void ThrowRefusal(const api::Outcome& refusal) {
  switch (refusal.status) {
    // pybind11 turns these into MemoryError (without a message),
    // RuntimeError and ValueError.
    case api::Status::OutOfMemory: throw std::bad_alloc();
    case api::Status::EffectFailed: throw EffectFailure(refusal.message);
    case api::Status::Busy: throw std::runtime_error(refusal.message);
    default: throw std::invalid_argument(refusal.message);
  }
}

}  // namespace orvanta::python
