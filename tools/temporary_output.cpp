// SPDX-License-Identifier: MIT
#include "tools/temporary_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace orvanta::cli {
namespace {

// Where the file system can make a file without a name (O_TMPFILE), the
// output is written there and given its name only on Commit: nothing can
// be left behind, not even by SIGKILL or an abort. Elsewhere a run that a
// signal ends removes its named temporary file. Folders are left under
// their hidden temporary name: removing a tree is not safe in a signal
// handler, and the name already says the output is incomplete.
// The name is set before the file is created, so that no moment passes in
// which the file exists and a signal would leave it behind.
int g_interrupted_folder = -1;
char g_interrupted_file[NAME_MAX + 1];
volatile std::sig_atomic_t g_watching = 0;  // the two above are complete

void RemoveTemporaryAndExit(int signal_number) {
  if (g_watching != 0) unlinkat(g_interrupted_folder, g_interrupted_file, 0);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// A signal that was ignored when the program started (nohup, a background
// job) stays ignored: whoever started us asked for the run to survive it.
void CatchUnlessIgnored(int signal_number) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  std::signal(signal_number, RemoveTemporaryAndExit);
}

// Every signal whose default action ends the process, but for those that
// report a fault in the program itself (a handler could not run safely).
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGABRT,   SIGXFSZ,
                                  SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};

void WatchForInterrupts(int folder, const std::string& name) {
  if (name.size() >= sizeof g_interrupted_file) return;
  g_watching = 0;
  g_interrupted_folder = folder;
  std::memcpy(g_interrupted_file, name.c_str(), name.size() + 1);
  g_watching = 1;
  for (const int signal_number : kEndingSignals) CatchUnlessIgnored(signal_number);
}

void StopWatching() { g_watching = 0; }

constexpr const char kPartial[] = ".partial-";
constexpr std::size_t kRandomLetters = 10;

// ".NAME.partial-XXXXXXXXXX" with letters no one can guess, NAME shortened
// so that the whole fits a file name (a final name may itself be close to
// the limit).
std::string HiddenName(const std::string& final_name) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char noise[kRandomLetters];
  std::size_t filled = 0;
  while (filled < sizeof noise) {
    const ssize_t got = getrandom(noise + filled, sizeof noise - filled, 0);
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  const std::size_t room = NAME_MAX - 1 - (sizeof kPartial - 1) - kRandomLetters;
  // Built piece by piece: GCC 12 misreads a chain of string additions
  // starting with a literal as an overlapping copy (-Wrestrict).
  std::string name = ".";
  name += final_name.substr(0, room);
  name += kPartial;
  for (const unsigned char byte : noise) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// Removes `name` inside `folder` and, when it is a folder, everything in it,
// never following a symbolic link.
void RemoveTreeAt(int folder, const std::string& name) {
  if (unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR) return;
  const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (inner < 0) return;
  std::vector<std::string> entries;
  if (DIR* listing = fdopendir(inner)) {
    while (const dirent* entry = readdir(listing)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        entries.emplace_back(entry->d_name);
      }
    }
    for (const std::string& entry : entries) RemoveTreeAt(dirfd(listing), entry);
    closedir(listing);
  } else {
    close(inner);
  }
  unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

bool FolderIsEmpty(int parent, const std::string& name) {
  const int inner = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (inner < 0) return false;
  DIR* listing = fdopendir(inner);
  if (listing == nullptr) {
    close(inner);
    return false;
  }
  bool empty = true;
  while (const dirent* entry = readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
  }
  closedir(listing);
  return empty;
}

// What stands at the final name now may stay only if Commit can replace it.
std::optional<std::string> CheckFinalName(int parent, const std::string& name, TemporaryOutput::Kind kind,
                                          const std::string& final_path) {
  struct stat info {};
  if (fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (kind == TemporaryOutput::Kind::Folder) {
    if (!S_ISDIR(info.st_mode)) return final_path + ": exists and is not a folder";
    if (!FolderIsEmpty(parent, name)) return final_path + ": folder exists and is not empty";
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) return final_path + ": is a folder";
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    return final_path + ": exists and is not a regular file; refusing to replace it";
  }
  return std::nullopt;
}

// A file without a name in `parent`, or -1 where the file system cannot
// make one. It is given its name through /proc, which needs no privilege,
// so without /proc it is not made at all.
int CreateAnonymousFile(int parent) {
  if (access("/proc/self/fd", X_OK) != 0) return -1;
  // Readable too: a muxer reads back what it wrote (to move an index to
  // the front), and it may only do so through this descriptor.
  return openat(parent, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

// Gives the file without a name `name` in `parent`, which must be free;
// false with errno set.
bool LinkAnonymousFile(std::FILE* file, int parent, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fileno(file));
  return linkat(AT_FDCWD, self.c_str(), parent, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

std::optional<std::string> TemporaryOutput::Create(const std::string& final_path, Kind kind,
                                                   std::optional<TemporaryOutput>& out) {
  // "frames/" names the folder "frames".
  std::string trimmed = final_path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::size_t slash = trimmed.rfind('/');
  const std::string parent_path = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
  const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." || name == "/") {
    return final_path + ": names a folder that cannot be replaced; give a new name";
  }
  if (name.size() > NAME_MAX)
    return final_path + ": the file name is longer than " + std::to_string(NAME_MAX) + " bytes";
  auto beside = [&](const std::string& hidden) {
    return slash == std::string::npos ? hidden : parent_path + "/" + hidden;
  };
  const char* what = kind == Kind::File ? "output file" : "output folder";
  // Beside the target, so the final rename stays on one file system.
  const int parent = open(parent_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return final_path + ": cannot create " + what + ": " + std::strerror(errno);
  if (auto refusal = CheckFinalName(parent, name, kind, final_path)) {
    close(parent);
    return refusal;
  }
  // Exclusive creation never follows a symbolic link and never reuses a
  // name; a clash with a name someone else chose only means another try.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string hidden = HiddenName(name);
    if (kind == Kind::File) {
      if (const int anonymous = CreateAnonymousFile(parent); anonymous >= 0) {
        std::FILE* file = fdopen(anonymous, "wb");
        if (file == nullptr) {
          close(anonymous);
          break;
        }
        out.emplace(TemporaryOutput(final_path, parent, name, hidden, beside(hidden), kind, -1, file));
        out->anonymous_ = true;
        return std::nullopt;
      }
      WatchForInterrupts(parent, hidden);
      // Readable too: a muxer reads back what it wrote (to move an index
      // to the front), and it may only do so through this descriptor.
      const int descriptor = openat(parent, hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (descriptor < 0) StopWatching();
      if (descriptor < 0 && errno == EEXIST) continue;
      if (descriptor < 0) break;
      std::FILE* file = fdopen(descriptor, "wb");
      if (file == nullptr) {
        StopWatching();
        close(descriptor);
        unlinkat(parent, hidden.c_str(), 0);
        break;
      }
      out.emplace(TemporaryOutput(final_path, parent, name, hidden, beside(hidden), kind, -1, file));
      return std::nullopt;
    }
    if (mkdirat(parent, hidden.c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;
      break;
    }
    const int folder = openat(parent, hidden.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) break;
    out.emplace(TemporaryOutput(final_path, parent, name, hidden, beside(hidden), kind, folder, nullptr));
    return std::nullopt;
  }
  const int error = errno;
  close(parent);
  return final_path + ": cannot create " + what + ": " + std::strerror(error);
}

TemporaryOutput::TemporaryOutput(std::string final_path, int parent, std::string final_name, std::string temporary_name,
                                 std::string temporary_path, Kind kind, int folder, std::FILE* file)
    : final_(std::move(final_path)),
      parent_(parent),
      final_name_(std::move(final_name)),
      temporary_name_(std::move(temporary_name)),
      temporary_(std::move(temporary_path)),
      kind_(kind),
      folder_(folder),
      file_(file) {}

TemporaryOutput::TemporaryOutput(TemporaryOutput&& other) noexcept
    : final_(std::move(other.final_)),
      parent_(other.parent_),
      final_name_(std::move(other.final_name_)),
      temporary_name_(std::move(other.temporary_name_)),
      temporary_(std::move(other.temporary_)),
      kind_(other.kind_),
      folder_(other.folder_),
      file_(other.file_),
      anonymous_(other.anonymous_),
      committed_(other.committed_) {
  other.parent_ = -1;
  other.folder_ = -1;
  other.file_ = nullptr;
  other.committed_ = true;  // the moved-from object owns nothing to discard
}

TemporaryOutput::~TemporaryOutput() {
  if (!committed_) Discard();
  if (folder_ >= 0) close(folder_);
  if (parent_ >= 0) close(parent_);
}

std::FILE* TemporaryOutput::CreateInside(const std::string& name) const {
  const int descriptor = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) close(descriptor);
  return file;
}

int TemporaryOutput::CreateFolderInside(const std::string& name) const {
  if (mkdirat(folder_, name.c_str(), 0777) != 0) return -1;
  return openat(folder_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void TemporaryOutput::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (parent_ < 0 || anonymous_) return;
  if (kind_ == Kind::File) {
    StopWatching();
    unlinkat(parent_, temporary_name_.c_str(), 0);
  } else {
    RemoveTreeAt(parent_, temporary_name_);
  }
}

std::optional<std::string> TemporaryOutput::Commit() {
  // Someone who can write the folder can put something else under the
  // temporary name; what is renamed into place must still be what was
  // written, or the run would report as done an output it never made.
  struct stat written_here {};
  const bool known = fstat(file_ != nullptr ? fileno(file_) : folder_, &written_here) == 0;
  if (file_ != nullptr) {
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    const int error = errno;
    if (!written) return final_ + ": cannot write output: " + std::strerror(error);
    // A file without a name takes the final one at once where none stands
    // there yet, and otherwise the hidden one, to replace the old file in
    // one rename as a named temporary does. The hidden name was never
    // used: only a planted file stands there, and linking never replaces.
    if (anonymous_ && LinkAnonymousFile(file_, parent_, final_name_)) {
      std::fclose(file_);
      file_ = nullptr;
      committed_ = true;
      return std::nullopt;
    }
    if (anonymous_) {
      if (errno != EEXIST || !LinkAnonymousFile(file_, parent_, temporary_name_)) {
        return final_ + ": cannot move the finished output into place: " + std::strerror(errno);
      }
      anonymous_ = false;  // named now, and removed as a named one is
    }
    std::fclose(file_);
    file_ = nullptr;
  }
  struct stat at_name {};
  if (!known || fstatat(parent_, temporary_name_.c_str(), &at_name, AT_SYMLINK_NOFOLLOW) != 0 ||
      at_name.st_dev != written_here.st_dev || at_name.st_ino != written_here.st_ino) {
    return final_ + ": the unfinished output was replaced by something else; nothing was moved into place";
  }
  // A file replaces an older file (or a symbolic link, not what it points
  // to); a folder may replace an empty one (checked in Create).
  if (renameat(parent_, temporary_name_.c_str(), parent_, final_name_.c_str()) != 0) {
    return final_ + ": cannot move the finished output into place: " + std::strerror(errno);
  }
  // The swap may also come between that check and the rename; then what
  // stands at the final name now is not what was written.
  committed_ = true;
  if (kind_ == Kind::File) StopWatching();
  if (fstatat(parent_, final_name_.c_str(), &at_name, AT_SYMLINK_NOFOLLOW) != 0 ||
      at_name.st_dev != written_here.st_dev || at_name.st_ino != written_here.st_ino) {
    return final_ + ": the unfinished output was replaced by something else while it was moved into place";
  }
  return std::nullopt;
}

}  // namespace orvanta::cli
