// SPDX-License-Identifier: MIT
// The renderer's output under attack: names planted by someone else who can
// write the output folder, awkward names and files, and signals the caller
// asked us to ignore.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "tests/support/bitmap_testing.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta {
namespace {
using testing::RendererTest;
using testing::RunResult;
namespace fs = std::filesystem;

// orvanta-cli started in a child that waits for Release before it runs, so
// that the caller knows its process id (and every name derived from it)
// beforehand. `ignored` is a signal the child starts with ignored, as nohup
// does for SIGHUP.
class PausedRenderer {
 public:
  PausedRenderer(const std::vector<std::string>& arguments, int ignored = 0) {
    int gate[2];
    if (pipe(gate) != 0) ADD_FAILURE() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      close(gate[1]);
      char byte;
      while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      if (ignored != 0) std::signal(ignored, SIG_IGN);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>("orvanta-cli"));
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(ORVANTA_CLI_PATH, argv.data());
      _exit(127);
    }
    close(gate[0]);
    release_ = gate[1];
  }
  ~PausedRenderer() {
    if (release_ >= 0) close(release_);
  }

  pid_t Pid() const { return pid_; }
  void Release() {
    close(release_);
    release_ = -1;
  }
  // The exit code, or 128 + the signal that ended it.
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

// Waits until the process holds its unfinished output open inside
// `folder`: under its hidden name, or without a name (shown as "#inode").
// The run is under way then.
bool WaitUntilWriting(pid_t pid, const fs::path& folder) {
  const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  for (int poll = 0; poll < 5000; ++poll) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(descriptors, error)) {
      const fs::path target = fs::read_symlink(entry.path(), error);
      const std::string name = target.filename().string();
      if (!error && target.parent_path() == folder && (name[0] == '.' || name[0] == '#')) return true;
    }
    usleep(1000);
  }
  return false;
}

std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

class OutputSafetyTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    a_ = WritePicture("a.png", testing::PatternBitmap(12, 8, PixelFormat::Bits24, 1));
    b_ = WritePicture("b.png", testing::PatternBitmap(12, 8, PixelFormat::Bits24, 2));
  }
  std::vector<std::string> Render(const std::string& out, std::vector<std::string> extra = {}) const {
    std::vector<std::string> arguments = {"render", "--effect", "5", "--from", a_, "--to", b_, "--out", out};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
  }

  std::string a_, b_;
};

// Someone who can write the output folder plants symbolic links to a file
// and a folder outside it: at the final name, at the name the temporary
// would have if it were derived from the process id (planted again and
// again while the run goes on), and over every temporary the run creates,
// the moment it appears. Whatever happens to the run, nothing outside the
// output folder changes.
TEST_F(OutputSafetyTest, LinksPlantedAtEveryNameTheRunUsesChangeNothingOutsideTheFolder) {
  const fs::path outside = folder_ / "outside", shared = folder_ / "shared";
  fs::create_directories(outside / "folder");
  std::ofstream((outside / "file").string()) << "keep";
  fs::create_directories(shared);
  const std::vector<std::string> before = Listing(outside);

  struct Case {
    const char* name;
    std::vector<std::string> extra;
  };
  const Case cases[] = {{"run.webp", {}}, {"sheet.png", {"--sheet", "2"}}, {"run.y4m", {}}, {"frames", {}}};
  for (int attempt = 0; attempt < 5; ++attempt) {
    for (const Case& c : cases) {
      const fs::path out = shared / c.name;
      // A folder is never put in place of a link, so only files get one.
      if (c.extra.size() != 0 || fs::path(c.name).has_extension()) fs::create_symlink(outside / "file", out);
      PausedRenderer renderer(Render(out.string(), c.extra));
      const fs::path guessed = shared / ("." + std::string(c.name) + ".partial-" + std::to_string(renderer.Pid()));
      std::atomic<bool> finished{false};
      std::thread attacker([&] {
        int swaps = 0;
        while (!finished) {
          symlink((outside / "file").c_str(), guessed.c_str());
          DIR* listing = opendir(shared.c_str());
          if (listing == nullptr) continue;
          while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            const fs::path path = shared / name;
            if (name.rfind("." + std::string(c.name) + ".partial", 0) != 0 || fs::is_symlink(path)) continue;
            const fs::path target = fs::is_directory(path) ? outside / "folder" : outside / "file";
            const fs::path link = shared / ("link-" + std::to_string(++swaps));
            if (symlink(target.c_str(), link.c_str()) == 0 && rename(link.c_str(), path.c_str()) != 0) {
              unlink(link.c_str());
            }
          }
          closedir(listing);
        }
      });
      renderer.Release();
      const int exit_code = renderer.Wait();
      finished = true;
      attacker.join();
      EXPECT_TRUE(exit_code == 0 || exit_code == 4) << c.name << " exit " << exit_code;
      EXPECT_EQ(Listing(outside), before) << c.name;
      EXPECT_TRUE(testing::ReadAll(outside / "file") == "keep") << c.name << ": the file outside was written";
      fs::remove_all(shared);
      fs::create_directories(shared);
    }
  }
}

TEST_F(OutputSafetyTest, AwkwardOutputNamesWorkOrAreRefusedWithoutReplacingAnything) {
  // A trailing slash names the folder itself.
  const fs::path frames = folder_ / "frames";
  RunResult result =
      Run("render --effect 5 --step 50 --from " + a_ + " --to " + b_ + " --out " + frames.string() + "/");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(fs::exists(frames / "frame-0003.png"));

  // The longest legal file name still leaves room for the temporary's.
  const std::string long_name = std::string(245 - 5, 'n') + ".webp";
  result = Run("render --effect 5 --from " + a_ + " --to " + b_ + " --out " + (folder_ / long_name).string());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(fs::is_regular_file(folder_ / long_name));

  result = Run("render --effect 5 --from " + a_ + " --to " + b_ + " --out ''");
  EXPECT_EQ(result.exit_code, 2) << result.err;
  EXPECT_NE(result.err.find("--out"), std::string::npos) << result.err;

  // A FIFO is someone's channel, not an old output to replace.
  const fs::path fifo = folder_ / "channel.y4m";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  result = Run("render --effect 5 --from " + a_ + " --to " + b_ + " --out " + fifo.string());
  EXPECT_EQ(result.exit_code, 4) << result.err;
  EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::is_fifo(fifo));
  ExpectFolderHolds({"a.png", "b.png", "frames", long_name, "channel.y4m"});
}

// A run started with SIGHUP or SIGINT ignored (nohup, a background job)
// survives the signal and completes its output; with the default handling
// the signal ends it and leaves nothing behind.
TEST_F(OutputSafetyTest, IgnoredHangUpAndInterruptStayIgnored) {
  const Bitmap big = testing::PatternBitmap(200, 200, PixelFormat::Bits24, 3);
  const std::string picture = WritePicture("big.png", big);
  for (const int signal_number : {SIGHUP, SIGINT}) {
    for (const bool ignored : {true, false}) {
      const fs::path out = folder_ / "sheet.png";
      fs::remove(out);
      // A temporary left by an earlier case would look like this run's.
      for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.path().filename().string()[0] == '.') fs::remove(entry.path());
      }
      PausedRenderer renderer(
          {"render", "--effect", "119", "--to", picture, "--frames", "10000", "--sheet", "2", "--out", out.string()},
          ignored ? signal_number : 0);
      renderer.Release();
      ASSERT_TRUE(WaitUntilWriting(renderer.Pid(), folder_));
      kill(renderer.Pid(), signal_number);
      const int exit_code = renderer.Wait();
      if (ignored) {
        EXPECT_EQ(exit_code, 0) << strsignal(signal_number);
        EXPECT_TRUE(fs::is_regular_file(out)) << strsignal(signal_number);
      } else {
        EXPECT_EQ(exit_code, 128 + signal_number) << strsignal(signal_number);
        EXPECT_FALSE(fs::exists(out));
      }
      for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
      }
    }
  }
}

// Whatever signal ends a run, a handled one or one no handler sees
// (SIGKILL), nothing of its unfinished output is left behind.
TEST_F(OutputSafetyTest, NoSignalLeavesTheUnfinishedOutputBehind) {
  const std::string picture = WritePicture("big.png", testing::PatternBitmap(200, 200, PixelFormat::Bits24, 3));
  const fs::path out = folder_ / "sheet.png";
  for (const int signal_number : {SIGQUIT, SIGXFSZ, SIGXCPU, SIGALRM, SIGUSR1, SIGKILL}) {
    PausedRenderer renderer(
        {"render", "--effect", "119", "--to", picture, "--frames", "10000", "--sheet", "2", "--out", out.string()});
    renderer.Release();
    ASSERT_TRUE(WaitUntilWriting(renderer.Pid(), folder_)) << strsignal(signal_number);
    kill(renderer.Pid(), signal_number);
    EXPECT_EQ(renderer.Wait(), 128 + signal_number) << strsignal(signal_number);
    EXPECT_EQ(Listing(folder_), (std::vector<std::string>{a_, b_, picture})) << strsignal(signal_number);
  }
}

}  // namespace
}  // namespace orvanta
