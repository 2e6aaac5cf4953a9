// SPDX-License-Identifier: MIT
#include "tools/memory_references.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace orvanta::cli {
namespace {

using Clock = std::chrono::steady_clock;
// One window lasts this long and repeats its pass at least kLeastPasses
// times: short, since the windows are many.
constexpr std::chrono::duration<double> kWindowTime{0.02};
constexpr int kLeastPasses = 5;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Pass>
double WindowMs(const Pass& pass) {
  std::vector<double> times;
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(kWindowTime);
  do {
    const Clock::time_point start = Clock::now();
    pass();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  } while (Clock::now() < end || times.size() < kLeastPasses);
  return Median(times);
}

ReferenceFigures Figures(const std::vector<double>& windows) {
  if (windows.empty()) return {};
  const auto [fastest, slowest] = std::minmax_element(windows.begin(), windows.end());
  return {Median(windows), *fastest, *slowest, static_cast<int>(windows.size())};
}

// Reads two and writes one, with as little arithmetic as a byte-wise
// operation allows. Spelt in 16-byte words: a plain byte loop is not
// vectorised at every optimisation level, and a reference that is bound by
// its arithmetic instead of by memory would flatter every effect.
using Word = uint8_t __attribute__((vector_size(16)));

void ThreeStreamRows(const uint8_t* first, const uint8_t* second, uint8_t* target, std::size_t bytes) {
  std::size_t i = 0;
  for (; i + sizeof(Word) <= bytes; i += sizeof(Word)) {
    Word a, b;
    std::memcpy(&a, first + i, sizeof a);
    std::memcpy(&b, second + i, sizeof b);
    const Word c = a ^ b;
    std::memcpy(target + i, &c, sizeof c);
  }
  for (; i < bytes; ++i) target[i] = static_cast<uint8_t>(first[i] ^ second[i]);
}

}  // namespace

MemoryReferences::MemoryReferences(int32_t width, int32_t height, int threads)
    : height_(height),
      row_bytes_(static_cast<std::size_t>(width) * 4),
      first_(row_bytes_ * static_cast<std::size_t>(height), 1),
      second_(first_.size(), 2),
      target_(first_.size(), 3),
      // Split at any size: the reference is the limit of the threads asked for.
      threads_(threads, 1) {}

void MemoryReferences::Sample() {
  memcpy_.push_back(WindowMs([&] { std::memcpy(target_.data(), first_.data(), first_.size()); }));
  auto banded = [&](auto rows_pass) {
    SplitRows(&threads_, height_, static_cast<int64_t>(row_bytes_ / 4), [&](int32_t first_row, int32_t end_row) {
      const std::size_t at = static_cast<std::size_t>(first_row) * row_bytes_;
      rows_pass(at, static_cast<std::size_t>(end_row - first_row) * row_bytes_);
    });
  };
  if (threads_.Count() > 1) {
    threaded_memcpy_.push_back(WindowMs([&] {
      banded([&](std::size_t at, std::size_t bytes) { std::memcpy(target_.data() + at, first_.data() + at, bytes); });
    }));
  }
  three_stream_.push_back(WindowMs([&] {
    banded([&](std::size_t at, std::size_t bytes) {
      ThreeStreamRows(first_.data() + at, second_.data() + at, target_.data() + at, bytes);
    });
  }));
}

ReferenceFigures MemoryReferences::Memcpy() const { return Figures(memcpy_); }

std::optional<ReferenceFigures> MemoryReferences::ThreadedMemcpy() const {
  if (threaded_memcpy_.empty()) return std::nullopt;
  return Figures(threaded_memcpy_);
}

ReferenceFigures MemoryReferences::ThreeStream() const { return Figures(three_stream_); }

}  // namespace orvanta::cli
