#include "errors.h"

#include <new>
#include <stdexcept>

#include <pybind11/pybind11.h>

namespace orvanta::python {

void ThrowRefusal(const api::Outcome& refusal) {
  switch (refusal.status) {
    case api::Status::OutOfMemory:
      // pybind11 turns std::bad_alloc into MemoryError, without a message.
      throw std::bad_alloc();
    case api::Status::EffectFailed:
    case api::Status::Busy:
      throw std::runtime_error(refusal.message);
    default:
      throw pybind11::value_error(refusal.message);
  }
}

}  // namespace orvanta::python
