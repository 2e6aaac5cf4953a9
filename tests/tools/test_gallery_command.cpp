// The gallery's renderers as processes: stopped with the gallery, and their
// failures passed on. (gallery_test.sh renders a whole gallery with SIGCHLD
// ignored.)
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/bitmap_testing.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta {
namespace {
using testing::RendererTest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A card 48 x 8 makes the viewer's preview 480 x 80: quick renderers.
constexpr const char* kCardSize = "48x8";

class GalleryProcessTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    from_ = WritePicture("a.png", testing::PatternBitmap(16, 8, PixelFormat::Bits24, 1));
    to_ = WritePicture("b.png", testing::PatternBitmap(16, 8, PixelFormat::Bits24, 2));
  }

  // Starts the gallery into folder_/out, its output in folder_/stdout.txt and
  // stderr.txt; prepare runs in the child just before the program starts.
  pid_t StartGallery(const std::function<void()>& prepare, const std::string& from = "") {
    const std::vector<std::string> arguments = {ORVANTA_CLI_PATH, "gallery", "--out", (folder_ / "out").string(),
                                                "--size", kCardSize, "--from", from.empty() ? from_ : from,
                                                "--to", to_, "--jobs", "4"};
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(open((folder_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
      dup2(open((folder_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      prepare();
      std::vector<char*> argv;
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  // The gallery's wait status; a gallery still running after a minute is
  // killed and reported as such.
  static int Finish(pid_t pid) {
    int status = 0;
    for (auto waited = 0ms; waited < 60s; waited += 10ms) {
      if (waitpid(pid, &status, WNOHANG) == pid) return status;
      std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the gallery did not finish within a minute";
    return status;
  }

  std::string Stderr() { return testing::ReadAll(folder_ / "stderr.txt"); }

  std::string from_, to_;
};

// The test process adopts every orphan, so a renderer the gallery left
// running, or ended without reaping, would show up here as our child.
TEST_F(GalleryProcessTest, StopSignalEndsTheRenderersAndLeavesNothing) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(stop));
    const pid_t gallery = StartGallery([] {});
    const fs::path children = "/proc/" + std::to_string(gallery) + "/task/" + std::to_string(gallery) + "/children";
    std::string running;
    for (auto waited = 0ms; running.empty() && waited < 10s; waited += 1ms) {
      std::this_thread::sleep_for(1ms);
      running = testing::ReadAll(children);
    }
    ASSERT_FALSE(running.empty()) << "no renderer started";
    kill(gallery, stop);
    const int status = Finish(gallery);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << Stderr();
    int orphan_status = 0;
    EXPECT_EQ(waitpid(-1, &orphan_status, WNOHANG), -1) << "a renderer outlived the gallery";
    EXPECT_EQ(errno, ECHILD);
    ExpectFolderHolds({"a.png", "b.png"});
  }
}

TEST_F(GalleryProcessTest, RendererFailuresPassOnTheirCodeAndReason) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string from;
    int exit_code;
  };
  const Case cases[] = {
      // Previews cannot grow past 4 KB: the viewer's fail as on a full disk.
      {"output",
       [] {
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{4096, 4096};
         setrlimit(RLIMIT_FSIZE, &limit);
       },
       "", 4},
      {"input", [] {}, (folder_ / "missing.png").string(), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int status = Finish(StartGallery(c.prepare, c.from));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
    // One line: the effect, then the renderer's own message.
    const std::string err = Stderr();
    EXPECT_EQ(err.rfind("orvanta-cli gallery: effect ", 0), 0u) << err;
    EXPECT_NE(err.find(": orvanta-cli render: "), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    ExpectFolderHolds({"a.png", "b.png"});
  }
}

}  // namespace
}  // namespace orvanta
