// Running one validation case in a child process with a time limit, so that
// a crash or a hang of the plug-in is reported instead of ending the run.
//
// The child is a fork of the caller: the caller must not have initialised
// GTK (the child does, after the fork, with a display connection of its
// own). The child reports through a pipe with a CaseReporter; the parent
// collects the report, the child's standard error (its last few KiB) and how
// the child ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace workbench::validate {

enum class CaseStatus { Passed, Failed, Crashed, TimedOut, Skipped };

const char* CaseStatusName(CaseStatus status);  // "passed", "failed", "crashed", ...

// What one failure is charged to: the words every sighting of the same
// fault shares ("leaks a Picture hold"), the class whose instance holds it
// or whose callback went wrong (empty: none), and the shortest way to make
// it happen again.
struct FailureKey {
  std::string fault{};
  std::string culprit{};
  std::string reproducer{};
};

struct Failure {
  FailureKey key{};
  std::string message{};  // what happened, in full
};

struct CaseResult {
  std::string group{};  // "sequences", "broken-host", "bad-input", "host"
  std::string id{};     // short and stable: what --case takes
  std::string name{};
  std::string asserts{};  // what the case expects, in one sentence
  CaseStatus status = CaseStatus::Passed;
  double seconds = 0.0;
  std::vector<std::string> messages{};  // why it failed, and what reproduces it
  std::vector<Failure> failures{};      // the same failures, each with what it is charged to
  std::string lastProgress{};           // the child's last progress note
  std::string stderrTail{};             // for crashes: what the child printed last
  std::vector<std::string> notes{};     // what the case found out (class names ...)
  // Figures (sequences and ops per class).
  std::map<std::string, size_t> sequencesPerClass{};
  std::map<std::string, size_t> opsPerClass{};
};

// What the body of a case reports: to the parent through a pipe, or
// straight into the result when it runs in this process.
class CaseReporter {
 public:
  explicit CaseReporter(std::function<void(const std::string& line)> sink) : sink_(std::move(sink)) {}
  void Fail(const std::string& message, const FailureKey& key = {});
  void Skip(const std::string& reason);
  // The last note is kept by the parent: after a crash it tells where.
  void Progress(const std::string& note);
  void Note(const std::string& note);
  void CountSequence(const std::string& className, size_t ops);
  void CountOps(const std::string& className, size_t ops);
  bool failed() const { return failed_; }

 private:
  void Write(const std::string& key, const std::string& value);
  std::function<void(const std::string& line)> sink_;
  bool failed_ = false;
};

struct SubprocessOptions {
  double timeoutSeconds = 60.0;
  size_t stderrTailBytes = 16384;
  bool echoStderr = false;  // also copy the child's standard error to ours
};

// One case to run: its name and what the child does.
struct PlannedCase {
  std::string group{};
  std::string name{};
  std::function<void(CaseReporter&)> body{};
  double timeoutSeconds = 60.0;
  std::string id{};
  std::string asserts{};
};

// Runs the cases, up to `jobs` children at a time, and returns their results
// in the order of `cases`. `finished` (if given) is told of each result as
// it comes.
std::vector<CaseResult> RunCases(const std::vector<PlannedCase>& cases, size_t jobs,
                                 const SubprocessOptions& options,
                                 const std::function<void(const CaseResult&)>& finished = {});

// Forks, runs `body` in the child and waits for it. The case passes when the
// child finishes `body` without a Fail; a signal or an exit before the end
// is "crashed", the time limit "timed out".
CaseResult RunInSubprocess(const std::string& group, const std::string& name,
                           const std::function<void(CaseReporter&)>& body,
                           const SubprocessOptions& options = {});

// The same in this process (for a caller that has GTK already, and for the
// fuzzer): no protection against crashes or hangs.
CaseResult RunInProcess(const std::string& group, const std::string& name,
                        const std::function<void(CaseReporter&)>& body);

}  // namespace workbench::validate
