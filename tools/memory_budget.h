#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvanta::cli {

// Bytes this process can still allocate, as far as can be told: the least
// of the memory the system reports available, what the memory cgroup
// allows beyond its usage, and the address-space limit beyond what is
// mapped already. Nothing when none of them can be read.
std::optional<uint64_t> AvailableMemoryBytes();

// Nothing when `needed` bytes fit in the available memory; otherwise the
// message that refuses `what` before any of it is allocated.
std::optional<std::string> RefuseUnlessMemoryFits(uint64_t needed, const std::string& what);

}  // namespace orvanta::cli
