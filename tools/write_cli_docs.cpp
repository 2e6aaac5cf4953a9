// SPDX-License-Identifier: MIT
// Writes orvanta-cli's manual page and bash completion from the option
// table, when the program is built:
//   write_cli_docs MANUAL_PAGE COMPLETION
#include <cstdio>
#include <string>

#include "tools/command_help.h"

namespace {

bool Write(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: write_cli_docs MANUAL_PAGE COMPLETION\n", stderr);
    return 2;
  }
  if (!Write(argv[1], orvanta::cli::ManualPage()) || !Write(argv[2], orvanta::cli::BashCompletion())) {
    std::perror("write_cli_docs");
    return 1;
  }
  return 0;
}
