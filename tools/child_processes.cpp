// SPDX-License-Identifier: MIT
#include "tools/child_processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Starts copies of this program as children and turns their endings and incoming stop signals into
// one stream of events. The constructor blocks the signals to wait for and saves the earlier
// state. Start records each new pid in running_, WaitForOne takes a pid out again as it reaps it,
// and StopAll ends whatever is left. The destructor calls StopAll first and then puts the saved
// signal state back.
extern char** environ;

namespace orvanta::cli {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool IgnoredAtStart(int signal_number) {
  // A null new action makes sigaction only read the current one.
  struct sigaction action {};
  return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// Retries a wait that a signal interrupted.
pid_t Reap(pid_t pid, int& status, int options) {
  pid_t result;
  do {
    result = waitpid(pid, &status, options);
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

ChildProcesses::ChildProcesses() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGCHLD, &default_action, &previous_child_action_);

  sigemptyset(&waited_for_);
  sigaddset(&waited_for_, SIGCHLD);
  for (const int signal_number : kStopSignals) {
    if (!IgnoredAtStart(signal_number)) sigaddset(&waited_for_, signal_number);
  }
  // Held back, SIGCHLD stays pending even at its default disposition, so a
  // child that ends between two waits is not missed.
  pthread_sigmask(SIG_BLOCK, &waited_for_, &previous_mask_);
}

ChildProcesses::~ChildProcesses() {
  StopAll();
  sigaction(SIGCHLD, &previous_child_action_, nullptr);
  pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
  // Raised after the old mask is back, since a signal that is still blocked would merely stay
  // pending.
  if (stop_signal_ != 0) raise(stop_signal_);
}

std::optional<std::string> ChildProcesses::Start(const std::vector<std::string>& arguments, int folder,
                                                 const std::string& log, pid_t& pid) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order they are added, so the change of folder has to precede the
  // opening of a relative log name.
  if (folder != AT_FDCWD) posix_spawn_file_actions_addfchdir_np(&actions, folder);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                                   0644);
  // The child gets the signal mask we started with, and SIGCHLD and SIGTERM
  // at their defaults, so that StopAll's SIGTERM ends it whatever we inherited.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGCHLD);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &previous_mask_);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const int status = posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno.
  if (status != 0) return "cannot start a renderer: " + std::string(std::strerror(status));
  running_.insert(pid);
  return std::nullopt;
}

ChildProcesses::Event ChildProcesses::WaitForOne() {
  for (;;) {
    int status = 0;
    // Ended children are looked for before sleeping. Pending SIGCHLDs merge into one, so when two
    // children end together the second is found here on the next call, without a signal of its
    // own.
    const pid_t pid = Reap(-1, status, WNOHANG);
    if (pid < 0) return Lost{std::string("cannot wait for the renderers: ") + std::strerror(errno)};
    if (pid > 0) {
      if (running_.erase(pid) == 0) continue;  // not one of ours
      return Ended{pid, status};
    }
    siginfo_t info;
    const int signal_number = sigwaitinfo(&waited_for_, &info);
    if (signal_number > 0 && signal_number != SIGCHLD) {
      stop_signal_ = signal_number;
      return StopRequested{signal_number};
    }
  }
}

void ChildProcesses::StopAll() {
  // All are signalled before the first wait, so they wind down side by side. A pid in running_ has
  // not been reaped here, so the kernel still keeps it for that child.
  for (const pid_t pid : running_) kill(pid, SIGTERM);
  for (const pid_t pid : running_) {
    int status = 0;
    Reap(pid, status, 0);
  }
  running_.clear();
}

}  // namespace orvanta::cli
