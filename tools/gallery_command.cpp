#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/catalogue.h"
#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/gallery_page.h"
#include "tools/temporary_output.h"

extern char** environ;

namespace orvanta::cli {
namespace {
namespace fs = std::filesystem;

constexpr const char* kGalleryUsage =
    "usage: orvanta-cli gallery --out DIR [--size WxH] [--from A] [--to B] [--jobs N]";
constexpr const char* kDefaultSize = "210x138";

// The bundled photographs: installed beside the program, or in the source
// tree it was built from.
std::optional<fs::path> BundledPhotos() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  std::vector<fs::path> candidates;
  if (!error) candidates.push_back(program.parent_path().parent_path() / "share" / "orvanta" / "Photos");
  candidates.push_back(fs::path(ORVANTA_SOURCE_DIR) / "Photos");
  for (const fs::path& candidate : candidates) {
    if (fs::is_regular_file(candidate / "a.jpg", error)) return candidate;
  }
  return std::nullopt;
}

// One preview, rendered by a child process of this program: every effect
// run starts from the same random state, as a run of `render` does, and
// several run at once without sharing the effects' generator.
struct Job {
  int number;
  pid_t pid;
  std::string log;
};

std::optional<std::string> Spawn(const std::vector<std::string>& arguments, const std::string& log, pid_t& pid) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int status = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) return "cannot start a renderer: " + std::string(std::strerror(status));
  return std::nullopt;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string result = text.str();
  while (!result.empty() && result.back() == '\n') result.pop_back();
  return result;
}

class ProgressBar {
 public:
  explicit ProgressBar(int total) : total_(total), shown_(isatty(STDERR_FILENO)) {}
  void Update(int done) const {
    if (!shown_) return;
    constexpr int kWidth = 40;
    const int filled = done * kWidth / total_;
    std::fprintf(stderr, "\r[%s%s] %d/%d effects", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), done, total_);
    if (done == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  int total_;
  bool shown_;
};

}  // namespace

int GalleryCommand(int argc, char** argv) {
  auto fail = [](int code, const std::string& message) {
    std::fprintf(stderr, "orvanta-cli gallery: %s\n", message.c_str());
    if (code == kExitUsage) std::fprintf(stderr, "%s\n", kGalleryUsage);
    return code;
  };
  Flags flags;
  if (auto failure = Flags::Parse(argc, argv, 2, {"out", "size", "from", "to", "jobs"}, flags)) {
    return fail(failure->exit_code, failure->message);
  }
  if (!flags.Has("out")) return fail(kExitUsage, "--out is required");
  const std::string size = flags.Has("size") ? *flags.Find("size") : kDefaultSize;
  const auto preview_size = ParseSize(size, 4096);
  if (!preview_size) return fail(kExitUsage, "--size must be WxH with each side from 1 to 4096: " + size);
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (const std::string* text = flags.Find("jobs")) {
    const auto value = ParseInteger(*text, 1, 256);
    if (!value) return fail(kExitUsage, "--jobs must be a whole number from 1 to 256: " + *text);
    jobs = static_cast<int>(*value);
  }
  std::string from, to;
  if (!flags.Has("from") || !flags.Has("to")) {
    const std::optional<fs::path> photos = BundledPhotos();
    if (!photos) return fail(kExitInput, "the bundled photographs are not found; give --from and --to");
    from = (*photos / "a.jpg").string();
    to = (*photos / "b.jpg").string();
  }
  if (const std::string* text = flags.Find("from")) from = *text;
  if (const std::string* text = flags.Find("to")) to = *text;

  std::optional<TemporaryOutput> folder;
  if (auto error = TemporaryOutput::Create(*flags.Find("out"), TemporaryOutput::Kind::Folder, folder)) {
    return fail(kExitOutput, *error);
  }
  const fs::path previews = fs::path(folder->Path()) / "previews";
  fs::create_directory(previews);

  std::vector<GalleryCard> cards;
  std::vector<int> pending;
  for (int number = kEffectCount; number >= 1; --number) {
    if (LookupEffect(number)->proc != nullptr) pending.push_back(number);
  }
  const int total = static_cast<int>(pending.size());
  const ProgressBar progress(total);
  progress.Update(0);
  std::map<pid_t, Job> running;
  std::optional<std::string> failure;
  int done = 0;
  while ((!pending.empty() && !failure) || !running.empty()) {
    while (!pending.empty() && !failure && static_cast<int>(running.size()) < jobs) {
      const int number = pending.back();
      pending.pop_back();
      char name[32];
      std::snprintf(name, sizeof name, "%03d.webp", number);
      cards.push_back({*LookupEffect(number), std::string("previews/") + name});
      Job job{number, 0, (previews / (std::to_string(number) + ".log")).string()};
      const std::vector<std::string> arguments = {"orvanta-cli", "render", "--effect", std::to_string(number),
                                                  "--from", from, "--to", to, "--size", size, "--quality", "80",
                                                  "--out", (previews / name).string()};
      if (auto error = Spawn(arguments, job.log, job.pid)) {
        failure = error;
        break;
      }
      running.emplace(job.pid, job);
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    const auto found = running.find(pid);
    if (found == running.end()) continue;
    const Job job = found->second;
    running.erase(found);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      if (!failure) failure = "effect " + std::to_string(job.number) + ": " + ReadText(job.log);
    }
    fs::remove(job.log);
    progress.Update(++done);
  }
  if (failure) return fail(kExitInput, *failure);

  std::sort(cards.begin(), cards.end(),
            [](const GalleryCard& a, const GalleryCard& b) { return a.effect.number < b.effect.number; });
  std::ofstream page(fs::path(folder->Path()) / "index.html");
  page << GalleryPage(cards, preview_size->first, preview_size->second);
  page.close();
  if (!page) return fail(kExitOutput, folder->FinalPath() + "/index.html: cannot write");
  if (auto error = folder->Commit()) return fail(kExitOutput, *error);
  if (isatty(STDERR_FILENO)) {
    std::fprintf(stderr, "orvanta-cli gallery: %d effects in %s/index.html\n", total, flags.Find("out")->c_str());
  }
  return kExitOk;
}

}  // namespace orvanta::cli
