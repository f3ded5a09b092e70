// Helpers the workbench starts must not outlive what started them. Each
// case watches a pipe whose write end every process involved inherits: the
// read end sees end-of-file only once none of them is left, which is what
// ctest waits for on a test's output.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "desktop/ChildProcess.h"
#include "validator/ValidateRunner.h"

namespace {

using namespace std::chrono_literals;

// A pipe whose write end the processes under test inherit.
class Witness {
 public:
  Witness() { EXPECT_EQ(pipe(fds_), 0); }
  ~Witness() {
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }
  void CloseWriteEnd() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  // True when every holder of the write end is gone within `limit`.
  bool AllGoneWithin(std::chrono::milliseconds limit) {
    pollfd waiting{fds_[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
      char byte;
      if (read(fds_[0], &byte, 1) == 0) return true;
    }
    return false;
  }

 private:
  int fds_[2] = {-1, -1};
};

// Runs `body` in a forked process that then dies by SIGKILL, as a test
// that crashes or is killed by ctest's timeout does; reaps it.
void RunAndDie(const std::function<void()>& body) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    body();
    raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
}

// Well below how long the processes under test would run on their own.
constexpr auto kLimit = 10s;

TEST(ChildProcessTest, ATiedChildEndsWithItsParent) {
  Witness witness;
  RunAndDie([] {
    std::string error;
    const pid_t child = workbench::SpawnTied({"/bin/sleep", "30"}, "", &error);
    if (child < 0) _exit(1);
    // Let it reach exec before the parent goes.
    usleep(200 * 1000);
  });
  witness.CloseWriteEnd();
  EXPECT_TRUE(witness.AllGoneWithin(kLimit)) << "the tied child outlived its parent";
}

TEST(ChildProcessTest, EndingTheGroupEndsWhatTheChildStarted) {
  Witness witness;
  std::string error;
  const pid_t child = workbench::SpawnTied({"/bin/sh", "-c", "sleep 30 & sleep 30 & wait"}, "", &error);
  ASSERT_GT(child, 0) << error;
  witness.CloseWriteEnd();
  std::this_thread::sleep_for(200ms);
  workbench::EndChildGroup(child, 100ms);
  EXPECT_TRUE(witness.AllGoneWithin(kLimit)) << "a process the child started is still running";
}

TEST(ChildProcessTest, AValidationCaseEndsWhenTheRunDies) {
  Witness witness;
  RunAndDie([] {
    // The run dies while the case hangs.
    alarm(1);
    signal(SIGALRM, [](int) { raise(SIGKILL); });
    workbench::validate::SubprocessOptions options;
    options.timeoutSeconds = 30;
    workbench::validate::RunInSubprocess("scratch", "hangs", [](workbench::validate::CaseReporter&) { sleep(30); },
                                         options);
  });
  witness.CloseWriteEnd();
  EXPECT_TRUE(witness.AllGoneWithin(kLimit)) << "the case's child outlived the run";
}

TEST(ChildProcessTest, AValidationCaseThatClosesItsPipesStillTimesOut) {
  workbench::validate::SubprocessOptions options;
  options.timeoutSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  const workbench::validate::CaseResult result = workbench::validate::RunInSubprocess(
      "scratch", "closes its pipes",
      [](workbench::validate::CaseReporter&) {
        for (int fd = 3; fd < 256; ++fd) close(fd);
        close(STDOUT_FILENO);
        close(STDERR_FILENO);
        sleep(30);
      },
      options);
  EXPECT_EQ(result.status, workbench::validate::CaseStatus::TimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit);
}

}  // namespace
