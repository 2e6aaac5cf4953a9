#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace orvanta::cli {

// A file or folder written under a hidden temporary name beside its final
// name, which it takes only on Commit. Until then nothing that looks
// complete exists; if the object dies uncommitted, or the process is
// interrupted, the temporary is removed.
class TemporaryOutput {
 public:
  enum class Kind { File, Folder };

  // Creates the temporary; an error message names the final path.
  [[nodiscard]] static std::optional<std::string> Create(const std::string& final_path, Kind kind,
                                                         std::optional<TemporaryOutput>& out);
  TemporaryOutput(TemporaryOutput&& other) noexcept;
  TemporaryOutput& operator=(TemporaryOutput&&) = delete;
  ~TemporaryOutput();

  const std::string& Path() const { return temporary_; }   // where to write now
  const std::string& FinalPath() const { return final_; }
  std::FILE* File() const { return file_; }               // Kind::File only

  // Closes the file and renames the temporary to the final name.
  [[nodiscard]] std::optional<std::string> Commit();

 private:
  TemporaryOutput(std::string final_path, std::string temporary, Kind kind, std::FILE* file);
  void Discard();

  std::string final_;
  std::string temporary_;
  Kind kind_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

}  // namespace orvanta::cli
