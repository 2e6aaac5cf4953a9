// SPDX-License-Identifier: MIT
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
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class GalleryProcessTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    from_ = WritePicture("a.png", testing::PatternBitmap(16, 8, PixelFormat::Bits24, 1));
    to_ = WritePicture("b.png", testing::PatternBitmap(16, 8, PixelFormat::Bits24, 2));
  }

  // Starts the gallery into folder_/out, its output in folder_/stdout.txt and
  // stderr.txt; prepare runs in the child just before the program starts.
  pid_t StartGallery(const std::function<void()>& prepare, const std::string& from = "",
                     const std::string& size = kCardSize, const std::string& jobs = "4") {
    const std::vector<std::string> arguments = {ORVANTA_CLI_PATH, "gallery", "--out",  (folder_ / "out").string(),
                                                "--size",         size,      "--from", from.empty() ? from_ : from,
                                                "--to",           to_,       "--jobs", jobs};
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

// The picture on standard input reaches every renderer, and an effect that
// fails in a frame fails the gallery as it fails its renderer: exit 4, the
// renderer's line, nothing left behind. (A picture the renderers could not
// read would end it with exit 3 instead.)
TEST_F(GalleryProcessTest, APictureOnStandardInputReachesTheRenderersAndAFailingEffectEndsTheGallery) {
  const std::string picture = from_;
  const int status = Finish(StartGallery(
      [&picture] {
        dup2(open(picture.c_str(), O_RDONLY), STDIN_FILENO);
        setenv("ORVANTA_TEST_RAISING_EFFECT", "1", 1);
      },
      "-"));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4) << Stderr();
  const std::string err = Stderr();
  EXPECT_EQ(err.rfind("orvanta-cli gallery: effect 1: orvanta-cli render: ", 0), 0u) << err;
  EXPECT_NE(err.find(": effect 1 failed in frame "), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  ExpectFolderHolds({"a.png", "b.png"});
}

// Renderers each hold their own pictures and encoder: under an address-space
// limit of 1 GB, 64 at once do not fit, and the viewer's 12288 x 12288
// preview of a 4096 x 4096 card does not fit even alone. (The pictures are
// missing so that the renderers end at once: what counts is how many the
// gallery starts.)
TEST_F(GalleryProcessTest, JobsAreLoweredToWhatFitsInMemory) {
  if (kSanitized) GTEST_SKIP() << "a sanitized program reserves more address space than any limit set here";
  struct Case {
    const char* size;
    int exit_code;
    const char* first_line;
  };
  const Case cases[] = {
      {"512x512", 3, "orvanta-cli gallery: --jobs lowered from 64 to "},
      {"4096x4096", 4, "orvanta-cli gallery: a renderer of the 12288x12288 previews needs about "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const auto limit_address_space = [] {
      const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
      setrlimit(RLIMIT_AS, &limit);
    };
    const int status = Finish(StartGallery(limit_address_space, (folder_ / "missing.png").string(), c.size, "64"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
    const std::string err = Stderr();
    ASSERT_EQ(err.rfind(c.first_line, 0), 0u) << err;
    const int lowered_to = std::atoi(err.c_str() + std::strlen(c.first_line));
    if (c.exit_code == 3) {
      EXPECT_GE(lowered_to, 1) << err;
      EXPECT_LT(lowered_to, 64) << err;
    } else {
      EXPECT_NE(err.find(" MiB of memory, but only "), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    ExpectFolderHolds({"a.png", "b.png"});
  }
}

// Lists every file under `root` with its contents.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    files[fs::relative(entry.path(), root).string()] = entry.is_regular_file() ? testing::ReadAll(entry.path()) : "";
  }
  return files;
}

// Someone who can write the output's folder moves the gallery's temporary
// folder away while the renderers run and puts a symbolic link to a folder
// of theirs in its place. Nothing may be written through the link: the
// gallery goes on writing into the folder it created, wherever it now is,
// and then refuses to move the stranger into place.
TEST_F(GalleryProcessTest, ATemporaryFolderSwappedForALinkIsNotWrittenThrough) {
  // Paths are resolved alike with or without instrumentation; a whole gallery
  // of sanitized renderers takes a minute on a small machine.
  if (kSanitized) GTEST_SKIP() << "a whole gallery is rendered only by uninstrumented programs";
  const fs::path outside = folder_ / "outside";
  fs::create_directories(outside / "previews");
  for (const char* name : {"index.html", "previews/001.webp", "previews/001-large.webp"}) {
    std::ofstream(outside / name) << "not the gallery's";
  }
  const std::map<std::string, std::string> before = FilesUnder(outside);

  const pid_t gallery = StartGallery([] {});
  fs::path temporary;
  for (auto waited = 0ms; temporary.empty() && waited < 10s; waited += 1ms) {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().rfind(".out.partial-", 0) == 0 && fs::exists(entry.path() / "previews")) {
        temporary = entry.path();
      }
    }
    if (temporary.empty()) std::this_thread::sleep_for(1ms);
  }
  ASSERT_FALSE(temporary.empty()) << "no temporary folder with previews appeared";
  fs::rename(temporary, folder_ / "moved");
  fs::create_directory_symlink(outside, temporary);

  const int status = Finish(gallery);
  ASSERT_TRUE(WIFEXITED(status)) << Stderr();
  EXPECT_EQ(WEXITSTATUS(status), 4);
  const std::string err = Stderr();
  EXPECT_NE(err.find("was replaced by something else"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(FilesUnder(outside), before);
  ExpectFolderHolds({"a.png", "b.png", "outside", "moved"});
  // The gallery is complete where it was moved to, without its renderers' logs.
  const std::map<std::string, std::string> written = FilesUnder(folder_ / "moved");
  EXPECT_EQ(written.count("index.html"), 1u);
  EXPECT_EQ(written.count("previews/001.webp"), 1u);
  EXPECT_EQ(written.count("previews/001-large.webp"), 1u);
  EXPECT_EQ(
      std::count_if(written.begin(), written.end(), [](const auto& file) { return file.first.ends_with(".log"); }), 0);
}

}  // namespace
}  // namespace orvanta
