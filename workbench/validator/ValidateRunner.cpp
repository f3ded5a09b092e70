/*
 * Runs each planned case in a forked child and turns what the child sends back into a CaseResult.
 * In the child, CaseReporter writes escaped "key value" lines to a report pipe, while stdout and
 * stderr share a second pipe; the parent polls both, and Apply folds each complete line into the
 * result. RunCases keeps up to `jobs` children going and kills late ones; once both pipes of a
 * child are closed, Finish reaps it and adds a failure if it ended badly. RunInProcess feeds the
 * same lines straight to Apply, without a child, a time limit or crash handling.
 */
#include "validator/ValidateRunner.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

#include "desktop/ChildProcess.h"
#include "host/CallbackNote.h"

namespace workbench::validate {
namespace {

// Report lines are "key value\n"; the value escapes backslash and newline.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      // A raw tab separates the fields of a "charge" line, so a tab inside a field must not travel
      // as itself.
      out += "\\t";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Undoes Escape in one pass from the left, so an escaped backslash followed by an "n" comes back
// as those two characters, not as a newline. A lone backslash at the end is kept.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char c = text[i + 1];
      out.push_back(c == 'n' ? '\n' : c == 't' ? '\t' : c);
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// A pipe may take only part of the bytes, so this loops until all are written. A write interrupted
// by a signal is retried; any other error ends the loop without telling the caller.
void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// A failure's key travels as "charge FAULT<tab>CULPRIT<tab>REPRODUCER",
// each field escaped, just before its "fail" line.
std::vector<std::string> SplitTabs(const std::string& text) {
  // Starting with one empty field keeps empty fields in place: "a<tab><tab>b" gives three, the
  // middle one empty.
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

// Applies one report line to the result; true for the final "done" line.
bool Apply(const std::string& line, CaseResult& result, FailureKey& pendingKey) {
  const size_t space = line.find(' ');
  const std::string key = line.substr(0, space);
  const std::string raw = space == std::string::npos ? "" : line.substr(space + 1);
  const std::string value = Unescape(raw);
  if (key == "charge") {
    // Splits the raw text and unescapes afterwards; the other way round, a tab inside a field
    // would count as a separator.
    std::vector<std::string> fields = SplitTabs(raw);
    // Pads a short line with empty fields, so the three indexes below are valid.
    fields.resize(3);
    pendingKey = {Unescape(fields[0]), Unescape(fields[1]), Unescape(fields[2])};
  } else if (key == "fail") {
    result.status = CaseStatus::Failed;
    result.messages.push_back(value);
    result.failures.push_back({std::move(pendingKey), value});
    // A key serves one failure only: the next "fail" line without a "charge" before it gets an
    // empty key.
    pendingKey = {};
  } else if (key == "skip") {
    // A skip never hides an earlier failure, though its reason is still listed; a failure after a
    // skip does replace the status.
    if (result.status == CaseStatus::Passed) result.status = CaseStatus::Skipped;
    result.messages.push_back(value);
  } else if (key == "progress") {
    result.lastProgress = value;
  } else if (key == "note") {
    result.notes.push_back(value);
  } else if (key == "sequence" || key == "ops") {
    std::istringstream words(value);
    std::string className;
    size_t count = 0;
    words >> className >> count;
    // "sequence Tally 12" adds one sequence and 12 ops to Tally; "ops Tally 12" adds the ops
    // alone.
    if (key == "sequence") ++result.sequencesPerClass[className];
    result.opsPerClass[className] += count;
  } else if (key == "done") {
    return true;
  }
  return false;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string SignalName(int signal) {
  const char* name = strsignal(signal);
  return std::string(name ? name : "signal") + " (signal " + std::to_string(signal) + ")";
}

}  // namespace

const char* CaseStatusName(CaseStatus status) {
  switch (status) {
    case CaseStatus::Passed: return "passed";
    case CaseStatus::Failed: return "failed";
    case CaseStatus::Crashed: return "crashed";
    case CaseStatus::TimedOut: return "timed out";
    case CaseStatus::Skipped: return "skipped";
  }
  return "?";
}

void CaseReporter::Write(const std::string& key, const std::string& value) {
  sink_(key + " " + Escape(value));
}

void CaseReporter::Fail(const std::string& message, const FailureKey& key) {
  failed_ = true;
  if (!key.fault.empty() || !key.culprit.empty() || !key.reproducer.empty()) {
    // Goes to the sink directly, since Write would escape the separating tabs along with the
    // fields.
    sink_("charge " + Escape(key.fault) + "\t" + Escape(key.culprit) + "\t" + Escape(key.reproducer));
  }
  Write("fail", message);
}

void CaseReporter::Skip(const std::string& reason) { Write("skip", reason); }

void CaseReporter::Progress(const std::string& note) { Write("progress", note); }

void CaseReporter::Note(const std::string& note) { Write("note", note); }

void CaseReporter::CountSequence(const std::string& className, size_t ops) {
  Write("sequence", className + " " + std::to_string(ops));
}

void CaseReporter::CountOps(const std::string& className, size_t ops) {
  Write("ops", className + " " + std::to_string(ops));
}

namespace {

// A running child and what it has reported so far.
// A running case. It leads a process group of its own, tied to this
// process: whatever way the run ends, the case and anything it started end
// with it.
struct Child {
  // Owns a process, two descriptors and a mapping, so a copy would release them twice.
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid > 0 && !reaped) EndChildGroup(pid, std::chrono::milliseconds(0));
    for (int fd : {reportFd, errorFd}) {
      if (fd >= 0) close(fd);
    }
    if (note) munmap(note, kNoteSize);
  }

  static constexpr size_t kNoteSize = 512;

  pid_t pid = -1;
  // Set once Finish has collected the process; after that the system may give the pid to another
  // process, so the destructor must not signal it.
  bool reaped = false;
  // For both descriptors -1 means closed; the child counts as running while either is open.
  int reportFd = -1;
  int errorFd = -1;
  // Shared with the child: the callback it is in (host/CallbackNote.h).
  char* note = nullptr;
  std::chrono::steady_clock::time_point start{};
  double timeoutSeconds = 60.0;
  // The start of a report line whose newline has not arrived yet.
  std::string pending{};
  // Kept between reads, as a "charge" line and its "fail" line may arrive in different ones.
  FailureKey pendingKey{};
  bool done = false;
  bool timedOut = false;
  CaseResult result{};
};

// A child ends with _exit, which skips LeakSanitizer's check at exit: in a
// sanitizer build the child asks for the check itself.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

void CheckLeaksBeforeExit(CaseReporter& reporter) {
  // The weak symbol is null when no LeakSanitizer is linked in, so it is tested before the call.
  if (__lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check() != 0) {
    reporter.Fail("LeakSanitizer found leaks (see the child's output)");
  }
}

// The first line of a sanitizer's report in what the child printed, if any.
std::string SanitizerReport(const std::string& output) {
  for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
    const size_t at = output.find(marker);
    if (at == std::string::npos) continue;
    const size_t start = output.rfind('\n', at);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    // Takes the whole line around the marker, so "a.cpp:3: runtime error: x" keeps its file name.
    // With no newline after it, the length is huge and substr stops at the end of the text.
    return output.substr(begin, output.find('\n', at) - begin);
  }
  return {};
}

// Returns true in the parent once the child runs. On false, pid and descriptors are still -1 and
// the pipes are closed here, so the destructor has at most the note to unmap.
bool StartChild(const PlannedCase& planned, Child& child) {
  child.result.group = planned.group;
  child.result.name = planned.name;
  child.result.id = planned.id;
  child.result.asserts = planned.asserts;
  child.timeoutSeconds = planned.timeoutSeconds;
  child.start = std::chrono::steady_clock::now();
  int report[2];
  int errors[2];
  if (pipe(report) != 0) return false;
  if (pipe(errors) != 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  // A shared mapping outlives the child's death, so the parent can still read which callback it
  // was in. If mapping fails, the case runs without a note.
  void* shared = mmap(nullptr, Child::kNoteSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  child.note = shared == MAP_FAILED ? nullptr : static_cast<char*>(shared);
  if (child.note) child.note[0] = '\0';
  // Text still buffered at the fork would be copied into the child and printed a second time by
  // its own flush.
  std::fflush(nullptr);
  // Taken before the fork, so the child knows its real parent even if that one is gone by the time
  // it runs.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {report[0], report[1], errors[0], errors[1]}) close(fd);
    return false;
  }
  if (pid == 0) {
    TieToParent(parent);
    close(report[0]);
    close(errors[0]);
    // Nothing the case prints reaches this process's streams directly:
    // both go through the pipe.
    dup2(errors[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    close(errors[1]);
    KeepCallbackNoteIn(child.note, child.note ? Child::kNoteSize : 0);
    const int fd = report[1];
    CaseReporter reporter([fd](const std::string& line) { WriteAll(fd, line + "\n"); });
    planned.body(reporter);
    CheckLeaksBeforeExit(reporter);
    // Written last, after the leak check: its arrival tells the parent that the body ran to its
    // end.
    WriteAll(fd, "done \n");
    // _exit does not flush stdio, so text the case printed would be lost without this.
    std::fflush(nullptr);
    _exit(0);
  }
  AdoptChildGroup(pid);
  // While the parent held a write end, its reads would never reach end of file and the case would
  // run into its time limit.
  close(report[1]);
  close(errors[1]);
  child.pid = pid;
  child.reportFd = report[0];
  child.errorFd = errors[0];
  return true;
}

bool Running(const Child& child) { return child.reportFd >= 0 || child.errorFd >= 0; }

// `fd` refers to the child's own field, so setting it to -1 at end of file or on an error is what
// marks that pipe as closed.
void ReadFrom(Child& child, int& fd, const SubprocessOptions& options) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return;
  if (n <= 0) {
    close(fd);
    fd = -1;
    return;
  }
  if (fd == child.reportFd) {
    child.pending.append(buffer, static_cast<size_t>(n));
    // One read can bring several lines or part of one: "fail a<newline>no" applies "fail a" and
    // keeps "no" for the next read.
    for (size_t newline; (newline = child.pending.find('\n')) != std::string::npos;) {
      // Apply stands left of the || so that lines after "done" are still applied.
      child.done = Apply(child.pending.substr(0, newline), child.result, child.pendingKey) || child.done;
      child.pending.erase(0, newline + 1);
    }
    return;
  }
  if (options.echoStderr) WriteAll(STDERR_FILENO, std::string(buffer, static_cast<size_t>(n)));
  std::string& tail = child.result.stderrTail;
  tail.append(buffer, static_cast<size_t>(n));
  // Cuts only past twice the limit, so that not every read moves the text: with a limit of 1000,
  // 2001 bytes shrink to the last 1000. Finish makes the final cut.
  if (tail.size() > 2 * options.stderrTailBytes) tail.erase(0, tail.size() - options.stderrTailBytes);
}

// Waits up to `waitMs` for output of any running child and reads it.
void PumpChildren(std::vector<Child*>& children, int waitMs, const SubprocessOptions& options) {
  std::vector<pollfd> fds;
  std::vector<std::pair<Child*, int*>> owners;
  for (Child* child : children) {
    for (int* fd : {&child->reportFd, &child->errorFd}) {
      if (*fd < 0) continue;
      fds.push_back({*fd, POLLIN, 0});
      owners.emplace_back(child, fd);
    }
  }
  if (fds.empty()) return;
  const int ready = poll(fds.data(), fds.size(), waitMs);
  if (ready <= 0) return;
  for (size_t i = 0; i < fds.size(); ++i) {
    // A closed pipe may report POLLHUP without POLLIN; the read then meets end of file and closes
    // the descriptor.
    if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(*owners[i].first, *owners[i].second, options);
  }
}

void KillIfLate(Child& child) {
  if (child.timedOut || SecondsSince(child.start) < child.timeoutSeconds) return;
  child.timedOut = true;
  // The negative pid reaches the whole process group; the second call reaches the child even if
  // that group does not exist.
  kill(-child.pid, SIGKILL);
  kill(child.pid, SIGKILL);
  // Closing the pipes unread lets Finish run at once, even if some process still holds a write
  // end.
  for (int* fd : {&child.reportFd, &child.errorFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

// Where a child that died was: the callback of the class its note names.
struct DiedIn {
  std::string className{};
  std::string callback{};
};

// A case that ended badly: the way it ended is its failure, charged to the
// class whose callback it died in, else to the class of a sequence case, or
// to the class a table case was busy with when its last progress note names
// one ("... of CLASS", "... on CLASS"); the parent settles which words are
// classes. The callback, when known, is part of the fault.
void AddEnding(CaseResult& result, CaseStatus status, const std::string& ending, const std::string& where,
               const DiedIn& in) {
  // Replaces whatever status the reports had set; failures reported before the ending stay in the
  // list.
  result.status = status;
  const std::string callback = in.callback.empty() ? "" : " in " + in.callback;
  const std::string of = in.className.empty() ? "" : " of " + in.className;
  result.messages.push_back(ending + callback + of + where);
  const std::string& progress = result.lastProgress;
  const size_t space = progress.rfind(' ');
  std::string culprit = space == std::string::npos ? std::string() : progress.substr(space + 1);
  // Later assignments win: the class from the callback note comes first, then the name of a
  // sequence case, then the last word of the progress note.
  if (result.group == "sequences") culprit = result.name;
  if (!in.className.empty()) culprit = in.className;
  // The fault leaves out `where`, so the same ending during different steps has the same fault
  // text; the message keeps the detail.
  FailureKey key{ending + callback, culprit, {}};
  result.failures.push_back({std::move(key), result.messages.back()});
}

CaseResult Finish(Child& child, const SubprocessOptions& options) {
  // Both pipes are closed. A child that closed them itself and lives on is
  // given the rest of its time limit, then killed.
  const double left = child.timedOut ? 0.0 : std::max(0.0, child.timeoutSeconds - SecondsSince(child.start));
  bool exited = false;
  const int status = ReapChildGroup(child.pid, std::chrono::milliseconds(std::lround(left * 1000)), &exited);
  child.reaped = true;
  // A child that outlived the rest of its limit counts as timed out, even if it had closed its
  // pipes in time.
  if (!exited) child.timedOut = true;
  CaseResult& result = child.result;
  if (result.stderrTail.size() > options.stderrTailBytes) {
    result.stderrTail.erase(0, result.stderrTail.size() - options.stderrTailBytes);
  }
  result.seconds = SecondsSince(child.start);
  const std::string where = result.lastProgress.empty() ? "" : " during " + result.lastProgress;
  DiedIn in;
  ReadCallbackNote(child.note, child.note ? Child::kNoteSize : 0, in.className, in.callback);
  char limit[32];
  std::snprintf(limit, sizeof limit, "%.0f", child.timeoutSeconds);
  if (child.timedOut) {
    // Tested first because a child killed for lateness also shows a signal and would otherwise be
    // listed as a crash.
    AddEnding(result, CaseStatus::TimedOut, "timed out", std::string(" after ") + limit + " s" + where, in);
  } else if (WIFSIGNALED(status)) {
    AddEnding(result, CaseStatus::Crashed, "crashed with " + SignalName(WTERMSIG(status)), where, in);
  } else if (!child.done && !SanitizerReport(result.stderrTail).empty()) {
    // A sanitizer may end the process with a plain exit status, so its printed report is what
    // tells. Leaks found by the child's own check come with "done" and have their failure already.
    AddEnding(result, CaseStatus::Crashed, "crashed with a sanitizer report",
              where + ": " + SanitizerReport(result.stderrTail), in);
  } else if (!child.done || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) {
    // Also covers status 0 without "done", as when the body itself calls exit(0).
    const std::string exit = "the child exited with status " +
                             std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + " before it finished";
    AddEnding(result, CaseStatus::Crashed, exit, where, in);
  }
  return result;
}

CaseResult NotStarted(const PlannedCase& planned) {
  CaseResult result;
  result.group = planned.group;
  result.name = planned.name;
  result.id = planned.id;
  result.asserts = planned.asserts;
  result.status = CaseStatus::Crashed;
  result.messages.push_back("could not start a child process for the case");
  return result;
}

}  // namespace

// Results keep the order of `cases`, while `finished` is called in the order in which cases end.
std::vector<CaseResult> RunCases(const std::vector<PlannedCase>& cases, size_t jobs,
                                 const SubprocessOptions& options,
                                 const std::function<void(const CaseResult&)>& finished) {
  std::vector<CaseResult> results(cases.size());
  // Slot i belongs to case i and is null before its start and after its finish.
  std::vector<std::unique_ptr<Child>> running(cases.size());
  size_t next = 0;
  size_t active = 0;
  size_t completed = 0;
  // With zero jobs no case would ever start and the loop below would not end.
  jobs = std::max<size_t>(jobs, 1);
  while (completed < cases.size()) {
    while (active < jobs && next < cases.size()) {
      running[next] = std::make_unique<Child>();
      if (StartChild(cases[next], *running[next])) {
        ++active;
      } else {
        results[next] = NotStarted(cases[next]);
        running[next].reset();
        // A failed start counts as completed but takes no job slot, so the inner loop goes
        // straight on to the next case.
        ++completed;
        if (finished) finished(results[next]);
      }
      ++next;
    }
    std::vector<Child*> children;
    for (auto& child : running) {
      if (child) children.push_back(child.get());
    }
    // The 100 ms cap lets time limits be checked even when all children are silent.
    PumpChildren(children, 100, options);
    for (size_t i = 0; i < running.size(); ++i) {
      if (!running[i]) continue;
      // Comes before the Running test, so a child killed here is finished in the same round.
      KillIfLate(*running[i]);
      if (Running(*running[i])) continue;
      results[i] = Finish(*running[i], options);
      running[i].reset();
      --active;
      ++completed;
      if (finished) finished(results[i]);
    }
  }
  return results;
}

CaseResult RunInSubprocess(const std::string& group, const std::string& name,
                           const std::function<void(CaseReporter&)>& body,
                           const SubprocessOptions& options) {
  PlannedCase planned{group, name, body, options.timeoutSeconds};
  return RunCases({planned}, 1, options).front();
}

CaseResult RunInProcess(const std::string& group, const std::string& name,
                        const std::function<void(CaseReporter&)>& body) {
  CaseResult result;
  result.group = group;
  result.name = name;
  const auto start = std::chrono::steady_clock::now();
  FailureKey pendingKey;
  // Apply's return value is ignored: no "done" line is sent here, and a return from the body is
  // the end of the case.
  CaseReporter reporter([&](const std::string& line) { Apply(line, result, pendingKey); });
  body(reporter);
  result.seconds = SecondsSince(start);
  return result;
}

}  // namespace workbench::validate
