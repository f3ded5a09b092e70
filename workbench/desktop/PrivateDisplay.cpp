/*
 * Starts Xvfb as a child process and learns its display number through a pipe. Start forks, the
 * child execs the server with the pipe's write end, and the parent waits in ReadDisplayNumber for
 * a whole line of digits. DISPLAY is set only after that, so GTK has to be initialised after Start
 * returns true. pid_ is stored before the wait, so the destructor also ends a server that never
 * answered.
 */
#include "desktop/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "desktop/ChildProcess.h"

namespace workbench {
namespace {

constexpr int kXvfbStartTimeoutMs = 30000;

// Reads the display number Xvfb writes to -displayfd, a line of digits.
std::optional<std::string> ReadDisplayNumber(int fd) {
  std::string digits;
  pollfd waiting{fd, POLLIN, 0};
  // The timeout covers the wait for each byte, not for the whole line. If the child exits without
  // writing, read returns 0 at end of file and the loop ends at once.
  while (poll(&waiting, 1, kXvfbStartTimeoutMs) > 0) {
    char c;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return digits.empty() ? std::nullopt : std::optional<std::string>(digits);
    digits.push_back(c);
  }
  return std::nullopt;
}

[[noreturn]] void ExecXvfb(pid_t parent, int displayFd) {
  // The server goes with the process that started it, however that ends.
  TieToParent(parent);
  const int devnull = open("/dev/null", O_RDWR);
  if (devnull >= 0) {
    dup2(devnull, STDIN_FILENO);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
  }
  const std::string fd = std::to_string(displayFd);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                        nullptr};
  execvp("Xvfb", const_cast<char* const*>(argv));
  // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers the child
  // inherited from its parent.
  _exit(127);
}

}  // namespace

PrivateDisplay::~PrivateDisplay() {
  if (pid_ <= 0) return;
  EndChildGroup(pid_, std::chrono::seconds(2));
}

bool PrivateDisplay::Start(std::string* error) {
  int fds[2];
  if (pipe(fds) != 0) {
    if (error) *error = "cannot make a pipe for Xvfb";
    return false;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    ExecXvfb(parent, fds[1]);
  }
  if (pid > 0) AdoptChildGroup(pid);
  // The parent has to drop its copy of the write end, or a dead child would never show up as end
  // of file.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    if (error) *error = "cannot start Xvfb";
    return false;
  }
  pid_ = pid;
  const std::optional<std::string> number = ReadDisplayNumber(fds[0]);
  close(fds[0]);
  if (!number) {
    if (error) *error = "Xvfb did not start (is it installed? scripts/install-deps.sh installs it)";
    return false;
  }
  display_ = ":" + *number;
  setenv("DISPLAY", display_.c_str(), 1);
  return true;
}

void SetQuietGtkEnvironment() {
  setenv("NO_AT_BRIDGE", "1", 0);
  setenv("GTK_A11Y", "none", 0);
  setenv("GSETTINGS_BACKEND", "memory", 0);
}

}  // namespace workbench
