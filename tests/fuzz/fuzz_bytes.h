// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvanta::fuzzing {

// A fuzz input read front to back as small choices; zeros once it runs out,
// so that every input, however short, is a whole case.
class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return position_ < size_ ? data_[position_++] : 0; }
  // 0 to `most`.
  int Small(int most) { return Next() % (most + 1); }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace orvanta::fuzzing
