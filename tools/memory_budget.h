// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orvanta::cli {

// Bytes this process can still allocate, as far as can be told: the least
// of the memory the system reports available, what the memory cgroup
// allows beyond its usage, and the address-space limit beyond what is
// mapped already. Nothing when none of them can be read.
std::optional<uint64_t> AvailableMemoryBytes();

// Frames a render draws ahead of its writer share this much memory (two at
// least).
constexpr std::size_t kFramesInFlightBudget = std::size_t{512} << 20;

// Roughly what a render of width x height on `threads` drawing threads holds
// at its peak: the Display and the Picture at 32 bits (and a third while a
// format changes) with the fitting's buffers, the frames in flight, and the
// output's buffers (`output_bytes`).
uint64_t RenderMemoryBytes(int32_t width, int32_t height, int threads, uint64_t output_bytes);

// Nothing when `needed` bytes fit in the available memory; otherwise the
// message that refuses `what` before any of it is allocated.
std::optional<std::string> RefuseUnlessMemoryFits(uint64_t needed, const std::string& what);

}  // namespace orvanta::cli
