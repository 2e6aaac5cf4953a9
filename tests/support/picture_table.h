// SPDX-License-Identifier: MIT
#pragma once

// The picture files users actually have, bad and unusual, from cameras,
// phones, the web and scanners, written into a folder by the libraries
// directly, with what reading each one must give. The renderer and the test
// bench's photo source are both checked against this one table.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/orientation.h"
#include "tests/support/bad_pictures.h"
#include "tests/support/camera_pictures.h"

namespace orvanta::testing {

enum class PictureOutcome {
  NoFile,       // nothing to decode: missing, a folder, a path that resolves to nothing
  Undecodable,  // a file that cannot be read or decoded
  Decodes,      // a good picture of the row's size
};

struct PictureCase {
  const char* what;
  std::string name;  // file name inside the folder
  PictureOutcome outcome;
  const char* message;  // part of the decoder's message, for NoFile and Undecodable
  int width = 0, height = 0;
  bool unreadable = false;  // read it with permission bits enforced (see ReadWithPermissionsEnforced)
  // Undecodable for the renderer, which refuses damaged data; the test
  // bench shows it, of width x height, as far as its data goes, as a
  // viewer does.
  bool shown_damaged = false;
};

// Writes the table's files into folder and returns the table.
inline std::vector<PictureCase> WriteBadPictures(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  using namespace bad_pictures;
  const std::vector<uint8_t> good = Jpeg(TJPF_RGB, TJSAMP_420, 0);
  WriteBytes(folder / "empty.jpg", {});
  // Cut inside the coded data, after the headers.
  WriteBytes(folder / "truncated.jpg", {good.begin(), good.end() - static_cast<long>(good.size() / 4)});
  WriteBytes(folder / "text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\n'});
  fs::create_directory(folder / "a.jpg");
  WriteBytes(folder / "unreadable.jpg", good);
  fs::permissions(folder / "unreadable.jpg", fs::perms::none);
  fs::create_symlink("loop.jpg", folder / "loop.jpg");
  WriteBytes(folder / "huge.jpg", WithSize(good, 60000, 60000));
  WriteBytes(folder / "progressive.jpg", Jpeg(TJPF_RGB, TJSAMP_444, TJFLAG_PROGRESSIVE));
  WriteBytes(folder / "grey.jpg", Jpeg(TJPF_GRAY, TJSAMP_GRAY, 0));
  WriteBytes(folder / "cmyk.jpg", Jpeg(TJPF_CMYK, TJSAMP_444, 0));
  std::vector<png_color> palette;
  for (int i = 0; i < 4; ++i)
    palette.push_back({static_cast<png_byte>(60 * i), 90, static_cast<png_byte>(200 - 40 * i)});
  WriteBytes(folder / "palette.png", SimplePng(PNG_FORMAT_RGB_COLORMAP, 1, 1, palette.data(), 4));
  WriteBytes(folder / "alpha.png", SimplePng(PNG_FORMAT_RGBA, 4, 1));
  WriteBytes(folder / "sixteen.png", SimplePng(PNG_FORMAT_RGB | PNG_FORMAT_FLAG_LINEAR, 3, 2));
  WriteInterlacedPng(folder / "interlaced.png");
  WriteBytes(folder / "greedy.png", PngDeclaringAHugeChunk("tEXt"));

  const auto decodes = [](const char* what, const char* name) {
    return PictureCase{what, name, PictureOutcome::Decodes, "", kWidth, kHeight};
  };
  WriteBytes(folder / "sideways.jpg", camera::JpegWithOrientation(6));
  WriteBytes(folder / "phone.heic", camera::HeifWithOrientation(kUpright));
  WriteBytes(folder / "web.avif", camera::AvifWithOrientation(kUpright));
  WriteBytes(folder / "web.webp", camera::WebpWithOrientation(kUpright));
  WriteBytes(folder / "scan.tiff", camera::TiffWithOrientation(kUpright));
  const auto sized = [](const char* what, const char* name, int width, int height) {
    return PictureCase{what, name, PictureOutcome::Decodes, "", width, height};
  };
  return {
      {"missing file", "missing.jpg", PictureOutcome::NoFile, "No such file or directory"},
      {"empty file", "empty.jpg", PictureOutcome::Undecodable, "file is empty"},
      {"truncated JPEG", "truncated.jpg", PictureOutcome::Undecodable, "JPEG data is damaged", kWidth, kHeight, false,
       true},
      {"text file named .jpg", "text.jpg", PictureOutcome::Undecodable, "not a JPEG, PNG, WebP, HEIF, AVIF or TIFF picture"},
      {"folder named a.jpg", "a.jpg", PictureOutcome::NoFile, "not a regular file"},
      {"unreadable file", "unreadable.jpg", PictureOutcome::Undecodable, "Permission denied", 0, 0, true},
      {"symbolic link loop", "loop.jpg", PictureOutcome::NoFile, "Too many levels of symbolic links"},
      {"header claims 60000 x 60000", "huge.jpg", PictureOutcome::Undecodable, "over the limit"},
      {"88-byte PNG declaring a 2 GiB text chunk", "greedy.png", PictureOutcome::Undecodable,
       "longer than the rest of the file"},
      decodes("progressive JPEG", "progressive.jpg"),
      decodes("greyscale JPEG", "grey.jpg"),
      decodes("CMYK JPEG", "cmyk.jpg"),
      decodes("PNG with palette", "palette.png"),
      decodes("PNG with alpha", "alpha.png"),
      decodes("16-bit PNG", "sixteen.png"),
      decodes("interlaced PNG", "interlaced.png"),
      sized("phone photo stored sideways", "sideways.jpg", camera::kHeight, camera::kWidth),
      sized("HEIF", "phone.heic", camera::kWidth, camera::kHeight),
      sized("AVIF", "web.avif", camera::kWidth, camera::kHeight),
      sized("WebP", "web.webp", camera::kWidth, camera::kHeight),
      sized("TIFF", "scan.tiff", camera::kWidth, camera::kHeight),
  };
}

}  // namespace orvanta::testing
