// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace orvanta::cli {

// A file or folder written under a hidden temporary name beside its final
// name, which it takes only on Commit. Until then nothing that looks
// complete exists; if the object dies uncommitted, or the process is
// interrupted, the temporary is removed. Where the file system allows, a
// file has no name at all until Commit, so that it cannot outlive the
// process however that ends.
//
// Others may be able to write the folder the output goes to, so every name
// is resolved against the folder opened once, never as a path again: the
// temporary gets an unpredictable name and is created exclusively, without
// following a symbolic link, and it is written through the descriptor it was
// created with. Whatever is planted at a name, nothing is written outside
// the folder.
class TemporaryOutput {
 public:
  enum class Kind { File, Folder };

  // Creates the temporary; an error message names the final path. An
  // existing file (or symbolic link) at the final path is replaced on
  // Commit; an existing folder only by a folder, and only when empty;
  // anything else (a FIFO, a device, a socket) is refused.
  [[nodiscard]] static std::optional<std::string> Create(const std::string& final_path, Kind kind,
                                                         std::optional<TemporaryOutput>& out);
  TemporaryOutput(TemporaryOutput&& other) noexcept;
  TemporaryOutput& operator=(TemporaryOutput&&) = delete;
  ~TemporaryOutput();

  // The temporary's path: where to write now, or for a file without a
  // name, the name that stands for it (nothing is there).
  const std::string& Path() const { return temporary_; }
  const std::string& FinalPath() const { return final_; }
  std::FILE* File() const { return file_; }  // Kind::File only

  // Kind::Folder only: creates the file `name` inside the temporary folder,
  // exclusively and through the folder's descriptor; nullptr with errno set
  // on failure. The caller closes it.
  std::FILE* CreateInside(const std::string& name) const;
  // Kind::Folder only: creates the folder `name` inside the temporary folder
  // and opens it, the same way; its descriptor, or -1 with errno set. The
  // caller closes it.
  int CreateFolderInside(const std::string& name) const;

  // Closes the file and renames the temporary to the final name.
  [[nodiscard]] std::optional<std::string> Commit();

 private:
  TemporaryOutput(std::string final_path, int parent, std::string final_name, std::string temporary_name,
                  std::string temporary_path, Kind kind, int folder, std::FILE* file);
  void Discard();

  std::string final_;
  int parent_ = -1;         // the folder both names live in
  std::string final_name_;  // inside parent_
  std::string temporary_name_;
  std::string temporary_;  // the temporary's path, for what is written by name
  Kind kind_;
  int folder_ = -1;  // Kind::Folder: the temporary folder itself
  std::FILE* file_ = nullptr;
  bool anonymous_ = false;  // Kind::File without a name until Commit
  bool committed_ = false;
};

}  // namespace orvanta::cli
