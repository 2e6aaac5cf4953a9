// SPDX-License-Identifier: MIT
// ChildProcesses on its own: the wait that finds no child to wait for. The
// child it starts is this test program again, asked only to list its tests.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "tools/child_processes.h"

namespace orvanta::cli {
namespace {

TEST(ChildProcesses, AChildThatCannotBeWaitedForIsAnError) {
  const std::string log = (std::filesystem::temp_directory_path() / ("child-" + std::to_string(getpid()))).string();
  ChildProcesses children;
  pid_t pid = 0;
  ASSERT_FALSE(children.Start({"child", "--gtest_list_tests"}, AT_FDCWD, log, pid).has_value());
  // Someone else reaps it, as the kernel does when SIGCHLD is ignored: the
  // wait must end with an error instead of waiting or retrying for ever.
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const ChildProcesses::Event event = children.WaitForOne();
  const auto* lost = std::get_if<ChildProcesses::Lost>(&event);
  ASSERT_NE(lost, nullptr);
  EXPECT_NE(lost->reason.find("No child processes"), std::string::npos) << lost->reason;
  std::filesystem::remove(log);
}

}  // namespace
}  // namespace orvanta::cli
