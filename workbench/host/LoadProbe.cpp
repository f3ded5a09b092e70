/*
 * Forks a child that loads the library and writes its result into a pipe, while the parent reads
 * until end of file or a deadline. A child still busy at the deadline is killed; the child is then
 * reaped, and its text and exit status become a LoadProbe. The report is plain lines: "loaded" and
 * the class names, or "refused" and a reason. The order matters: the parent closes its own write
 * end before it reads, and reaps the child before it removes the folder the child used.
 */
#include "host/LoadProbe.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "host/Host.h"

namespace workbench {
namespace {

constexpr double kDefaultTimeoutSeconds = 30.0;

std::string TemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// A folder of the probe's own for the child's copy of the library; empty
// when none could be made (the child then uses TMPDIR, as a Host does).
std::string MakeProbeFolder() {
  // mkdtemp replaces the X's in place, so it gets a writable, null-terminated copy.
  std::string pattern = TemporaryDirectory() + "/vantrel-load-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

void WriteAll(int fd, const std::string& text) {
  // A pipe may take fewer bytes than offered; `done` keeps the place for the next write.
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The child: load, then tell the parent "loaded" and one class per line,
// or "refused" and the reason.
[[noreturn]] void LoadInChild(const std::string& path, const std::string& folder, int out) {
  // Set after the fork, so the parent's own TMPDIR stays as it was.
  if (!folder.empty()) setenv("TMPDIR", folder.c_str(), 1);
  // The host is never destroyed: the child ends as soon as it has told,
  // so that nothing but the load itself can fail here.
  Host* host = new Host;
  std::string report;
  if (host->Load(path)) {
    report = "loaded\n";
    for (const std::string& name : host->registry().Names()) report += name + "\n";
  } else {
    report = "refused\n" + host->loadError() + "\n";
  }
  WriteAll(out, report);
  close(out);
  // Unlike exit, _exit runs no atexit handlers or static destructors, the library's included.
  _exit(0);
}

// Reads what the child writes until it closes its end or the time is up;
// false when the time ran out.
bool ReadUntilClosed(int in, double timeoutSeconds, std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{in, POLLIN, 0};
    // Waits at most a second a round; the time left is worked out afresh from the deadline, so
    // interruptions and empty rounds do not extend it.
    const int polled = poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (polled < 0 && errno != EINTR) return true;
    if (polled <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes means the write end is closed, whether the child told its result or died;
    // ReadReport tells the two apart.
    if (n <= 0) return true;
    text.append(buffer, static_cast<size_t>(n));
  }
}

std::string SignalText(int signal) {
  const char* name = strsignal(signal);
  return "signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : std::string());
}

std::string SecondsText(double seconds) {
  std::ostringstream text;
  text << seconds;
  return text.str();
}

LoadProbe ReadReport(const std::string& path, const std::string& text, int status) {
  LoadProbe probe;
  std::istringstream lines(text);
  std::string first;
  std::getline(lines, first);
  // A signal outweighs the text: a child that died of one counts as crashed whatever it wrote
  // before.
  if (WIFSIGNALED(status)) {
    probe.outcome = ProbeOutcome::Crashed;
    probe.message = path + ": crashed while loading, " + SignalText(WTERMSIG(status)) +
                    " (in the dynamic loader, a constructor of the library or REALPluginMain)";
  } else if (first == "loaded") {
    probe.outcome = ProbeOutcome::Loaded;
    for (std::string name; std::getline(lines, name);) probe.classes.push_back(name);
  } else if (first == "refused") {
    std::getline(lines, probe.message);
  } else {
    probe.outcome = ProbeOutcome::Crashed;
    probe.message = path + ": ended the process while loading (exit status " +
                    std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
  }
  return probe;
}

}  // namespace

double LoadTimeoutSeconds() {
  const char* text = std::getenv("VANTREL_LOAD_TIMEOUT");
  if (!text) return kDefaultTimeoutSeconds;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // The whole text must be a number: "10" gives 10, while "10s", "0", "-5" and an empty value give
  // the default.
  return end && !*end && seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}

LoadProbe ProbeLoad(const std::string& path, double timeoutSeconds) {
  int fds[2];
  if (pipe(fds) != 0) return {ProbeOutcome::Refused, path + ": cannot load it: no pipe to a child process", {}};
  const std::string folder = MakeProbeFolder();
  // Empties the stdio buffers before the fork; otherwise both processes would hold the same
  // pending output.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // A process group of its own lets the parent's kill reach processes the library started too.
    setpgid(0, 0);
    LoadInChild(path, folder, fds[1]);
  }
  // While the parent kept this end open, reading would never meet end of file.
  close(fds[1]);
  std::string text;
  bool finished = child > 0 && ReadUntilClosed(fds[0], timeoutSeconds, text);
  close(fds[0]);
  int status = 0;
  if (child > 0) {
    if (!finished) {
      // The group first, then the child alone, in case it was not yet leading its group.
      kill(-child, SIGKILL);
      kill(child, SIGKILL);
    }
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (!folder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // Checked only here, so that the pipe and the folder are cleaned up after a failed fork as well.
  if (child < 0) return {ProbeOutcome::Refused, path + ": cannot load it: no child process could be made", {}};
  if (!finished) {
    return {ProbeOutcome::Hung,
            path + ": did not finish loading within " + SecondsText(timeoutSeconds) +
                " s (a constructor of the library or REALPluginMain does not return; VANTREL_LOAD_TIMEOUT sets "
                "the limit)",
            {}};
  }
  return ReadReport(path, text, status);
}

}  // namespace workbench
