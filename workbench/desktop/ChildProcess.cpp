#include "desktop/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace workbench {

void TieToParent(pid_t parent) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended between fork() and prctl(); then no signal
  // would come, and the child would be adopted by init instead.
  if (getppid() != parent) _exit(127);
}

void AdoptChildGroup(pid_t child) {
  // EACCES once the child has exec'd; by then it set its group itself.
  setpgid(child, child);
}

namespace {

// Whether `pid` has exited, without reaping it: while it is a zombie its
// pid, and so its group's id, cannot be taken by another process.
bool HasExited(pid_t pid) {
  siginfo_t info{};
  for (;;) {
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid == pid;
    if (errno != EINTR) return true;  // not our child (any more): nothing to wait for
  }
}

int ReapBlocking(pid_t pid) {
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, 0) == pid) return status;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

int ReapChildGroup(pid_t leader, std::chrono::milliseconds wait, bool* exitedByItself) {
  if (leader <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool exited = HasExited(leader);
  while (!exited && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    exited = HasExited(leader);
  }
  if (exitedByItself) *exitedByItself = exited;
  // Whatever the leader started goes too, and the leader itself when it
  // did not end in time.
  kill(-leader, SIGKILL);
  if (!exited) kill(leader, SIGKILL);
  return ReapBlocking(leader);
}

int EndChildGroup(pid_t leader, std::chrono::milliseconds grace) {
  if (leader <= 0) return -1;
  kill(-leader, SIGTERM);
  kill(leader, SIGTERM);
  return ReapChildGroup(leader, grace, nullptr);
}

pid_t SpawnTied(const std::vector<std::string>& argv, const std::string& outputPath, std::string* error) {
  if (argv.empty()) {
    if (error) *error = "nothing to run";
    return -1;
  }
  // Everything the child needs is made before the fork: between fork and
  // exec only async-signal-safe calls are allowed.
  std::vector<char*> args;
  std::vector<std::string> copies = argv;
  for (std::string& arg : copies) args.push_back(arg.data());
  args.push_back(nullptr);
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int output = outputPath.empty() ? open("/dev/null", O_WRONLY | O_CLOEXEC)
                                        : open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (input < 0 || output < 0) {
    if (error) *error = "cannot open the child's streams: " + std::string(std::strerror(errno));
    if (input >= 0) close(input);
    if (output >= 0) close(output);
    return -1;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    TieToParent(parent);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  const int forkErrno = errno;
  close(input);
  close(output);
  if (pid < 0) {
    if (error) *error = "cannot fork: " + std::string(std::strerror(forkErrno));
    return -1;
  }
  AdoptChildGroup(pid);
  return pid;
}

}  // namespace workbench
