// SPDX-License-Identifier: MIT
#pragma once

// A decode in a child process, to see how much memory it asked for: the
// child's peak starts at its parent's size, and it reports how far the
// decode raised that peak.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codec.h"

namespace orvanta::testing {

// The most address space the process has held, in bytes: a large
// allocation counts here even when its pages are never touched.
inline int64_t PeakVirtualMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmPeak:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
  }
  return -1;
}

struct ChildDecode {
  int64_t peak_rise = -1;    // bytes
  bool as_expected = false;  // the status, and a message holding the text
};

inline ChildDecode DecodeInChild(const std::vector<uint8_t>& file, DecodeStatus status, const char* message) {
  int report[2];
  if (pipe(report) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int64_t before = PeakVirtualMemory();
    const DecodeResult result = DecodeImageMemory(file.data(), file.size(), "pic");
    const int64_t figures[2] = {PeakVirtualMemory() - before,
                                result.status == status && result.message.find(message) != std::string::npos};
    if (write(report[1], figures, sizeof figures) != sizeof figures) _exit(2);
    _exit(0);
  }
  close(report[1]);
  int64_t figures[2] = {-1, 0};
  const bool reported = read(report[0], figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  close(report[0]);
  waitpid(child, nullptr, 0);
  if (!reported) return {};
  return {figures[0], figures[1] == 1};
}

}  // namespace orvanta::testing
