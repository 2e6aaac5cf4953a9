// SPDX-License-Identifier: MIT
#include "tools/memory_budget.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace orvanta::cli {
namespace {

// The number after `key` on its line of a /proc file, in the file's unit.
std::optional<uint64_t> ProcField(const char* path, const std::string& key) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    // Searching backwards from position 0 can match only at the start of the line. stoull skips
    // the blanks after the key and stops at the unit, so "VmSize:   1234 kB" gives 1234.
    if (line.rfind(key, 0) == 0) return std::stoull(line.substr(key.size()));
  }
  return std::nullopt;
}

std::optional<uint64_t> NumberIn(const char* path) {
  std::ifstream file(path);
  uint64_t value = 0;
  if (file >> value) return value;
  return std::nullopt;  // also cgroup v2's "max"
}

// The memory cgroup's limit beyond its usage, cgroup v2 or v1.
std::optional<uint64_t> CgroupRoom() {
  // The v2 pair comes first; the v1 pair is read only when v2 did not give both numbers.
  for (const auto& [limit_path, usage_path] :
       {std::pair{"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"},
        std::pair{"/sys/fs/cgroup/memory/memory.limit_in_bytes", "/sys/fs/cgroup/memory/memory.usage_in_bytes"}}) {
    const std::optional<uint64_t> limit = NumberIn(limit_path), usage = NumberIn(usage_path);
    // Usage can exceed the limit, and the unsigned difference would then wrap to a huge number, so
    // that case counts as no room.
    if (limit && usage) return *limit > *usage ? *limit - *usage : 0;
  }
  return std::nullopt;
}

std::optional<uint64_t> AddressSpaceRoom() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  // The file gives VmSize in units of 1024 bytes. If it can't be read, nothing counts as mapped
  // and the whole limit is taken as room.
  const uint64_t mapped = ProcField("/proc/self/status", "VmSize:").value_or(0) * 1024;
  return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
}

// Rounds up, so 1 byte reads 1 MiB and 1048577 bytes read 2 MiB.
std::string MiB(uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

}  // namespace

std::optional<uint64_t> AvailableMemoryBytes() {
  std::optional<uint64_t> room;
  // Keeps the smallest figure so far; an unknown one leaves room as it was.
  const auto consider = [&room](std::optional<uint64_t> bytes) {
    if (bytes) room = room ? std::min(*room, *bytes) : *bytes;
  };
  const std::optional<uint64_t> available_kib = ProcField("/proc/meminfo", "MemAvailable:");
  if (available_kib) consider(*available_kib * 1024);
  consider(CgroupRoom());
  consider(AddressSpaceRoom());
  return room;
}

uint64_t RenderMemoryBytes(int32_t width, int32_t height, int threads, uint64_t output_bytes) {
  // Widened before multiplying, since the product of two 32-bit sizes could overflow. For 1920 x
  // 1080 and 8 threads, run is 2073600: 24883200 bytes for three 32-bit frames, 12441600 for the 6
  // bytes per pixel of buffers and 132710400 in flight, below the cap, make 170035200 plus the
  // output.
  const uint64_t run = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  const uint64_t in_flight = std::min<uint64_t>(kFramesInFlightBudget, 2 * static_cast<uint64_t>(threads) * 4 * run);
  return 3 * 4 * run + 2 * 3 * run + in_flight + output_bytes;
}

std::optional<std::string> RefuseUnlessMemoryFits(uint64_t needed, const std::string& what) {
  const std::optional<uint64_t> available = AvailableMemoryBytes();
  // With no known limit the work goes ahead, as there is nothing to measure it against.
  if (!available || needed <= *available) return std::nullopt;
  return what + " needs about " + MiB(needed) + " of memory, but only " + MiB(*available) + " are available";
}

}  // namespace orvanta::cli
