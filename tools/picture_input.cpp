// SPDX-License-Identifier: MIT
#include "tools/picture_input.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <vector>

namespace orvanta::cli {

// Loads a picture from a path or, for "-", from standard input, which is first read whole into
// memory and then decoded from there. Trouble while reading comes back as a message that
// DecodePicture wraps in an Unreadable result, so its callers handle both sources alike.
std::optional<std::string> ReadStandardInput(std::vector<uint8_t>& bytes) {
  // A terminal would only wait for a picture nobody types.
  if (isatty(STDIN_FILENO)) return "standard input is a terminal: pipe a picture into it";
  try {
    uint8_t chunk[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  } catch (const std::bad_alloc&) {
    return "standard input: not enough memory to read the picture";
  }
  // fread returns 0 at the end of input and on an error alike; only ferror tells them apart.
  if (std::ferror(stdin)) return "standard input: cannot be read";
  return std::nullopt;
}

DecodeResult DecodePicture(const std::string& path, std::optional<CoverSize> cover) {
  if (path != "-") return DecodeImageFile(path, cover);
  std::vector<uint8_t> bytes;
  if (std::optional<std::string> error = ReadStandardInput(bytes)) {
    DecodeResult failed;
    failed.status = DecodeStatus::Unreadable;
    failed.message = *error;
    return failed;
  }
  return DecodeImageMemory(bytes.data(), bytes.size(), "standard input", cover);
}

}  // namespace orvanta::cli
