// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "platform/program_prefix.h"
#include "tools/child_processes.h"
#include "tools/commands.h"
#include "tools/frame_sink.h"
#include "tools/gallery_page.h"
#include "tools/memory_budget.h"
#include "tools/picture_input.h"
#include "tools/progress_bar.h"
#include "tools/temporary_output.h"
#include "tools/usable_cores.h"

namespace orvanta::cli {
namespace {
namespace fs = std::filesystem;

// The first of `candidates` that holds `marker`.
std::optional<fs::path> FirstHolding(const std::vector<fs::path>& candidates, const char* marker) {
  std::error_code error;
  for (const fs::path& candidate : candidates) {
    if (fs::is_regular_file(candidate / marker, error)) return candidate;
  }
  return std::nullopt;
}

// The bundled photographs: installed beside the program, or in the source
// tree it was built from.
std::optional<fs::path> BundledPhotos() {
  return FirstHolding({ProgramPrefix() / "share" / "orvanta" / "Photos", fs::path(ORVANTA_SOURCE_DIR) / "Photos"},
                      "a.jpg");
}

// The playground page, when the web package was built: installed beside the
// program, or in the build folder it was built in (build/PRESET/web).
std::optional<fs::path> BuiltPlayground() {
  return FirstHolding({ProgramPrefix() / "share" / "orvanta" / "playground", ProgramPrefix() / "web" / "playground"},
                      "index.html");
}

// The previews of one effect, each rendered by a child process of this
// program: every effect run starts from the same random state, as a run of
// `render` does, and several run at once without sharing the effects'
// generator.
struct Job {
  int number;
  std::string log;  // inside the previews folder
};

// The viewer's preview: three times the card's, at least 480 pixels wide, in
// the card's proportions. It plays the same half second as the card's 26
// frames of 20 ms (the test bench's default step and speed) in 13 frames of
// 40 ms, which halves its cost and its size at a sharpness the card lacks.
constexpr int32_t kLargeMinimumWidth = 480;
constexpr const char* kLargeFrames = "13";
constexpr const char* kLargeSpeed = "40";
constexpr const char* kQuality = "80";

std::pair<int32_t, int32_t> LargeSize(std::pair<int32_t, int32_t> card) {
  const int32_t width = std::max(3 * card.first, kLargeMinimumWidth);
  const int64_t height = (static_cast<int64_t>(card.second) * width + card.first / 2) / card.first;
  return {width, static_cast<int32_t>(std::max<int64_t>(1, height))};
}

std::string SizeText(std::pair<int32_t, int32_t> size) {
  return std::to_string(size.first) + "x" + std::to_string(size.second);
}

// The previews of a card: its own, the viewer's, and for the luma effects
// the viewer's with smooth edges, which the viewer's switch shows.
enum class PreviewKind { Card, Large, SmoothLarge };

// previews/094.webp for the card, previews/094-large.webp for the viewer,
// previews/094-large-smooth.webp with smooth edges.
std::string PreviewName(int number, PreviewKind kind) {
  const char* pattern = kind == PreviewKind::Card    ? "%03d.webp"
                        : kind == PreviewKind::Large ? "%03d-large.webp"
                                                     : "%03d-large-smooth.webp";
  char name[32];
  std::snprintf(name, sizeof name, pattern, number);
  return name;
}

// The file `name` inside the open folder `folder`; empty when unreadable.
std::string ReadText(int folder, const std::string& name) {
  std::string result;
  const int descriptor = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return result;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(descriptor, buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(got));
  close(descriptor);
  while (!result.empty() && result.back() == '\n') result.pop_back();
  return result;
}

// Copies the files of `source` (a flat folder) into the open folder
// `folder`, each created there afresh and never through a link; on failure
// the file's name and the reason.
std::optional<std::string> CopyFilesInto(const fs::path& source, int folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::string name = entry.path().filename().string();
    std::FILE* from = std::fopen(entry.path().c_str(), "rb");
    const int descriptor = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* to = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
    if (to == nullptr && descriptor >= 0) close(descriptor);
    bool copied = from != nullptr && to != nullptr;
    char buffer[1 << 16];
    for (std::size_t got = 0; copied && (got = std::fread(buffer, 1, sizeof buffer, from)) > 0;) {
      copied = std::fwrite(buffer, 1, got, to) == got;
    }
    copied = copied && !std::ferror(from);
    const std::string reason = std::strerror(errno);
    if (from != nullptr) std::fclose(from);
    if (to != nullptr && std::fclose(to) != 0) copied = false;
    if (!copied) return name + ": cannot copy: " + reason;
  }
  if (error) return "cannot read " + source.string() + ": " + error.message();
  return std::nullopt;
}

// An open folder, closed with its owner.
struct FolderDescriptor {
  int descriptor;
  ~FolderDescriptor() {
    if (descriptor >= 0) close(descriptor);
  }
};

// Every renderer holds its own pictures and encoder; the viewer's preview,
// the larger of the two, bounds what one of them needs. Renderers draw on as
// many threads as there are cores.
uint64_t RendererMemoryBytes(std::pair<int32_t, int32_t> large_size) {
  OutputOptions output;
  output.out = "preview.webp";
  output.width = large_size.first;
  output.height = large_size.second;
  const int threads = UsableCores();
  return RenderMemoryBytes(large_size.first, large_size.second, threads, OutputMemoryBytes(output));
}

// Lowers `jobs` to as many renderers as fit in the available memory at once;
// a failure when not even one does.
std::optional<Failure> FitJobsInMemory(std::pair<int32_t, int32_t> large_size, int& jobs) {
  const uint64_t one = RendererMemoryBytes(large_size);
  if (auto refusal = RefuseUnlessMemoryFits(one, "a renderer of the " + SizeText(large_size) + " previews")) {
    return Failure{kExitOutput, *refusal};
  }
  const std::optional<uint64_t> available = AvailableMemoryBytes();
  if (!available || *available / one >= static_cast<uint64_t>(jobs)) return std::nullopt;
  const int fitting = static_cast<int>(std::max<uint64_t>(1, *available / one));
  std::fprintf(stderr, "orvanta-cli gallery: --jobs lowered from %d to %d to fit the available memory\n", jobs,
               fitting);
  jobs = fitting;
  return std::nullopt;
}

// Why a renderer failed, with the exit code the gallery passes on: a picture
// it could not read is an input failure; anything else (a preview it could
// not write, a crash) means the gallery cannot be written.
Failure RendererFailure(int folder, const Job& job, int status) {
  std::string reason = ReadText(folder, job.log);
  if (WIFSIGNALED(status) && reason.empty()) {
    reason = std::string("the renderer was ended by signal ") + strsignal(WTERMSIG(status));
  }
  if (reason.empty()) reason = "the renderer failed with exit code " + std::to_string(WEXITSTATUS(status));
  const bool input = WIFEXITED(status) && WEXITSTATUS(status) == kExitInput;
  return {input ? kExitInput : kExitOutput, "effect " + std::to_string(job.number) + ": " + reason};
}

// The renderers run inside the previews folder, opened once, and are given
// only names inside it: whatever is done to the path that leads there while
// they run, they write nowhere else.
struct PreviewPlan {
  int folder;
  std::string from, to;  // absolute
  std::pair<int32_t, int32_t> card_size, large_size;
  int jobs;
};

// Renders both previews of every card, at most plan.jobs at once. The first
// renderer that fails makes the failure; those still running may finish.
// A stop request stops them all at once.
std::optional<Failure> RenderPreviews(ChildProcesses& children, const std::vector<GalleryCard>& cards,
                                      const PreviewPlan& plan) {
  struct Preview {
    int number;
    PreviewKind kind;
  };
  std::vector<Preview> pending;
  for (auto card = cards.rbegin(); card != cards.rend(); ++card) {
    if (!card->smooth.empty()) pending.push_back({card->effect.number, PreviewKind::SmoothLarge});
    pending.push_back({card->effect.number, PreviewKind::Large});
    pending.push_back({card->effect.number, PreviewKind::Card});
  }
  ProgressBar progress(static_cast<int>(pending.size()), "previews");
  progress.Update(0);
  std::map<pid_t, Job> running;
  std::optional<Failure> failure;
  int done = 0;
  while ((!pending.empty() && !failure) || children.Running() != 0) {
    while (!pending.empty() && !failure && static_cast<int>(children.Running()) < plan.jobs) {
      const Preview preview = pending.back();
      pending.pop_back();
      const std::string name = PreviewName(preview.number, preview.kind);
      Job job{preview.number, name + ".log"};
      std::vector<std::string> arguments = {"orvanta-cli", "render",  "--effect", std::to_string(preview.number),
                                            "--from",      plan.from, "--to",     plan.to,
                                            "--quality",   kQuality,  "--out",    name};
      const std::vector<std::string> shape =
          preview.kind == PreviewKind::Card
              ? std::vector<std::string>{"--size", SizeText(plan.card_size)}
              : std::vector<std::string>{"--size",   SizeText(plan.large_size), "--frames", kLargeFrames, "--speed",
                                         kLargeSpeed};
      arguments.insert(arguments.end(), shape.begin(), shape.end());
      if (preview.kind == PreviewKind::SmoothLarge) arguments.emplace_back("--smooth");
      pid_t pid = 0;
      if (auto error = children.Start(arguments, plan.folder, job.log, pid)) {
        failure = Failure{kExitOutput, *error};
        break;
      }
      running.emplace(pid, job);
    }
    if (children.Running() == 0) break;
    const ChildProcesses::Event event = children.WaitForOne();
    if (const auto* stop = std::get_if<ChildProcesses::StopRequested>(&event)) {
      // No renderer may still write into the folder when it is removed on
      // the way out; then the signal ends us.
      children.StopAll();
      return Failure{kExitOutput, std::string("stopped by ") + strsignal(stop->signal_number)};
    }
    if (const auto* lost = std::get_if<ChildProcesses::Lost>(&event)) {
      children.StopAll();
      return failure ? *failure : Failure{kExitOutput, lost->reason};
    }
    const auto& ended = std::get<ChildProcesses::Ended>(event);
    const auto found = running.find(ended.pid);
    const Job job = found->second;
    running.erase(found);
    if (!failure && !(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0)) {
      failure = RendererFailure(plan.folder, job, ended.status);
    }
    unlinkat(plan.folder, job.log.c_str(), 0);
    progress.Update(++done);
  }
  return failure;
}

// The picture on standard input, written into the previews folder for the
// renderers to read: the name they are given for it.
constexpr const char* kStandardInputCopy = "standard-input";

std::optional<Failure> CopyStandardInput(int folder) {
  std::vector<uint8_t> bytes;
  if (std::optional<std::string> error = ReadStandardInput(bytes)) return Failure{kExitInput, *error};
  const int file = openat(folder, kStandardInputCopy, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0)
    return Failure{kExitOutput, std::string("cannot keep the picture of standard input: ") + std::strerror(errno)};
  const bool written = write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (close(file) != 0 || !written) {
    return Failure{kExitOutput, std::string("cannot keep the picture of standard input: ") + std::strerror(errno)};
  }
  return std::nullopt;
}

}  // namespace

int GalleryCommand(int argc, char** argv) {
  const Command& command = *FindCommand("gallery");
  CommandLine line;
  if (const std::optional<int> ended = ReadCommandLine(command, argc, argv, line)) return *ended;
  auto fail = [&command](int code, const std::string& message) { return ExitCode(command, Failure{code, message}); };
  const std::pair<int32_t, int32_t> preview_size = *line.Size("size");
  const std::pair<int32_t, int32_t> large_size = LargeSize(preview_size);
  int jobs = static_cast<int>(line.Integer("jobs").value_or(UsableCores()));
  std::string from = line.Text("from").value_or(""), to = line.Text("to").value_or("");
  if (from == "-" && to == "-")
    return fail(kExitUsage, "standard input holds one picture: give - for --from or for --to");
  if (from.empty() || to.empty()) {
    const std::optional<fs::path> photos = BundledPhotos();
    if (!photos) return fail(kExitInput, "the bundled photographs are not found; give --from and --to");
    if (from.empty()) from = (*photos / "a.jpg").string();
    if (to.empty()) to = (*photos / "b.jpg").string();
  }
  // The renderers start in the previews folder.
  for (std::string* picture : {&from, &to}) {
    *picture = *picture == "-" ? kStandardInputCopy : fs::absolute(*picture).string();
  }
  if (auto failure = FitJobsInMemory(large_size, jobs)) return fail(failure->exit_code, failure->message);

  // Before the folder, so that the folder is gone before a stop request
  // ends the program.
  ChildProcesses children;
  std::optional<TemporaryOutput> folder;
  const std::string out = *line.Text("out");
  if (auto error = TemporaryOutput::Create(out, TemporaryOutput::Kind::Folder, folder)) {
    return fail(kExitOutput, *error);
  }
  const FolderDescriptor previews{folder->CreateFolderInside("previews")};
  if (previews.descriptor < 0) {
    return fail(kExitOutput, folder->FinalPath() + "/previews: cannot create: " + std::strerror(errno));
  }

  std::vector<GalleryCard> cards;
  for (int number = 1; number <= kEffectCount; ++number) {
    const EffectInfo effect = *LookupEffect(number);
    cards.push_back({effect, "previews/" + PreviewName(number, PreviewKind::Card),
                     "previews/" + PreviewName(number, PreviewKind::Large),
                     effect.luma == Luma::Wipe ? "previews/" + PreviewName(number, PreviewKind::SmoothLarge) : ""});
  }
  const bool reads_standard_input = from == kStandardInputCopy || to == kStandardInputCopy;
  if (reads_standard_input) {
    if (auto failure = CopyStandardInput(previews.descriptor)) return fail(failure->exit_code, failure->message);
  }
  const PreviewPlan plan{previews.descriptor, from, to, preview_size, large_size, jobs};
  const std::optional<Failure> failure = RenderPreviews(children, cards, plan);
  if (reads_standard_input) unlinkat(previews.descriptor, kStandardInputCopy, 0);
  if (failure) return fail(failure->exit_code, failure->message);

  // The playground goes with the gallery, which links to it, so that the
  // folder can be put anywhere whole.
  const std::optional<fs::path> playground = BuiltPlayground();
  if (playground) {
    const FolderDescriptor copy{folder->CreateFolderInside("playground")};
    if (copy.descriptor < 0) {
      return fail(kExitOutput, folder->FinalPath() + "/playground: cannot create: " + std::strerror(errno));
    }
    if (auto error = CopyFilesInto(*playground, copy.descriptor)) {
      return fail(kExitOutput, folder->FinalPath() + "/playground/" + *error);
    }
  }

  std::FILE* page = folder->CreateInside("index.html");
  if (page == nullptr) {
    return fail(kExitOutput, folder->FinalPath() + "/index.html: cannot create: " + std::strerror(errno));
  }
  const std::string html = GalleryPage(cards, preview_size, large_size, playground ? "playground/index.html" : "");
  const bool written = std::fwrite(html.data(), 1, html.size(), page) == html.size();
  if (std::fclose(page) != 0 || !written) {
    return fail(kExitOutput, folder->FinalPath() + "/index.html: cannot write: " + std::strerror(errno));
  }
  if (auto error = folder->Commit()) return fail(kExitOutput, *error);
  if (isatty(STDERR_FILENO)) {
    std::fprintf(stderr, "orvanta-cli gallery: %d effects in %s/index.html\n", static_cast<int>(cards.size()),
                 out.c_str());
  }
  return kExitOk;
}

}  // namespace orvanta::cli
