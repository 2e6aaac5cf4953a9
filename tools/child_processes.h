// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace orvanta::cli {

// Child processes of this program, and the signals that concern them.
//
// While the object lives, SIGCHLD is at its default: a process started with
// SIGCHLD ignored would otherwise have its children reaped by the kernel and
// find nothing to wait for. SIGINT, SIGTERM and SIGHUP, unless they were
// ignored at start (nohup, background jobs), are held back and taken, while
// waiting, as a request to stop. On destruction the children still running
// are stopped and reaped, the signals are restored as they were, and a stop
// request that was taken is raised again, so that the program ends as that
// signal would have ended it once everything declared after this object has
// been cleaned up.
class ChildProcesses {
 public:
  ChildProcesses();
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;
  ~ChildProcesses();

  // Runs this program's own binary with arguments (argv[0] first) in the
  // open folder `folder` (AT_FDCWD: ours), standard output to /dev/null and standard error to
  // the new file `log` inside that folder. Relative names the child is given
  // resolve inside the folder itself, whatever becomes of the path it was
  // found by. Fails with a message when the process cannot be started.
  [[nodiscard]] std::optional<std::string> Start(const std::vector<std::string>& arguments, int folder,
                                                 const std::string& log, pid_t& pid);

  struct Ended {
    pid_t pid;
    int status;  // as waitpid gives it
  };
  struct StopRequested {
    int signal_number;
  };
  struct Lost {
    std::string reason;  // the children cannot be waited for any more
  };
  using Event = std::variant<Ended, StopRequested, Lost>;

  // Blocks until one child ends or a stop is requested. Only called while
  // at least one child runs.
  Event WaitForOne();

  // Terminates every child still running and reaps it.
  void StopAll();

  std::size_t Running() const { return running_.size(); }

 private:
  std::set<pid_t> running_;
  sigset_t waited_for_;  // SIGCHLD and the stop signals that are held back
  sigset_t previous_mask_;
  struct sigaction previous_child_action_;
  int stop_signal_ = 0;
};

}  // namespace orvanta::cli
