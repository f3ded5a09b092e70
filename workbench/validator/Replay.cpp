// Replaying one sequence with its trace, and a whole run with its reports:
// what `vantrel validate` does once its words are read.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "desktop/Json.h"
#include "validator/Batches.h"
#include "validator/Sequences.h"
#include "validator/Validate.h"

namespace workbench::validate {

namespace {

std::string Commented(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\n# ") : std::string(1, c);
  return out;
}

// The replay itself, in the child: what it prints goes back as notes.
void ReplayInChild(const std::string& path, const Sequence& sequence, const Level& level, CaseReporter& reporter) {
  std::string message;
  if (!EnsureGtk(&message)) {
    std::cerr << "vantrel: GTK could not be initialised: " << message << "\n";
    reporter.Fail("GTK could not be initialised");
    return;
  }
  std::unique_ptr<Host> host;
  host = FreshHost(host, path);
  if (!host) {
    std::cerr << "vantrel: the plug-in did not load\n";
    reporter.Fail("the plug-in did not load");
    return;
  }
  RunOptions options = SequenceRunOptions(level);
  options.trace = true;
  options.nameOps = true;
  // The ops named as they ran, then the trace and the verdict as comments:
  // saved as it stands, the output replays with --replay.
  const SequenceOutcome outcome = RunSequence(*host, sequence, options);
  reporter.Note(FormatSequence(sequence, outcome.opNames));
  for (const std::string& line : outcome.trace) reporter.Note("#   " + line);
  // A failure names its fault as the run's finding does.
  const std::string fault = outcome.fault.empty() ? "" : " (" + outcome.fault + ")";
  const std::string verdict = outcome.passed ? "passed" : "failed" + fault + ": " + outcome.problem;
  reporter.Note("# " + Commented(verdict) + " (" + std::to_string(outcome.opsRun) + " ops)");
  if (!outcome.passed) reporter.Fail(outcome.problem);
}

constexpr double kReplaySeconds = 120.0;

}  // namespace

// The sequence runs in a child, so that a sequence that crashes or hangs
// the plug-in is reported as such (with the callback it died in) instead of
// taking this process with it.
int ReplaySequence(const std::string& path, const Sequence& sequence, const Level& level) {
  const CaseResult result = RunInSubprocess(
      "replay", "sequence", [&](CaseReporter& reporter) { ReplayInChild(path, sequence, level, reporter); },
      SubprocessOptions{kReplaySeconds, 16384, true});
  for (const std::string& line : result.notes) std::cout << line << "\n";
  if (result.status == CaseStatus::Crashed || result.status == CaseStatus::TimedOut) {
    std::cout << FormatSequence(sequence) << "\n";
    for (const std::string& message : result.messages) std::cout << "# " << Commented(message) << "\n";
  }
  return result.status == CaseStatus::Passed ? 0 : 1;
}

int ReplayFile(const std::string& pluginPath, const std::string& replayPath, const Level& level) {
  std::string reason;
  struct stat info {};
  if (stat(replayPath.c_str(), &info) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    reason = "it is a directory";
  }
  std::ifstream in(replayPath);
  if (reason.empty() && !in) reason = std::strerror(errno);
  if (!reason.empty()) {
    std::cerr << "vantrel: cannot read the sequence file " << replayPath << ": " << reason << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const std::optional<Sequence> sequence = ParseSequence(text.str(), &error);
  if (!sequence) {
    std::cerr << "vantrel: " << replayPath << ": " << error << "\n";
    return 2;
  }
  return ReplaySequence(pluginPath, *sequence, level);
}

namespace {

// The classes a plug-in registers, read by the load case in a child (this
// process must not start GTK before the cases fork).
std::vector<std::string> ClassesOf(const std::string& pluginPath, double timeoutScale) {
  return NotedClasses(RunCases({LoadCase(pluginPath, timeoutScale)}, 1, SubprocessOptions{}).front());
}

}  // namespace

int ReplayGeneratedSequence(const std::string& pluginPath, const std::string& className, uint64_t sequenceSeed,
                            const Level& level, double timeoutScale) {
  // The class list, as the generator saw it.
  const std::vector<std::string> classes = ClassesOf(pluginPath, timeoutScale);
  const Sequence sequence = GenerateSequence(sequenceSeed, className, classes, SequenceGeneratorOptions(level));
  return ReplaySequence(pluginPath, sequence, level);
}

int PrintCaseList(const std::string& pluginPath, bool json, double timeoutScale, std::ostream& out,
                  std::ostream& errors) {
  std::vector<std::string> classes;
  if (!pluginPath.empty()) {
    classes = ClassesOf(pluginPath, timeoutScale);
    if (classes.empty()) {
      errors << "vantrel validate: " << pluginPath << ": the plug-in did not load or registers no class\n";
      return 3;
    }
  }
  const std::vector<CaseListing> listing = ListCases(classes);
  if (!json) {
    for (const CaseListing& listed : listing) out << listed.id << "\t" << listed.group << "\t" << listed.asserts << "\n";
    return 0;
  }
  JsonWriter writer(out);
  writer.BeginArray();
  for (const CaseListing& listed : listing) {
    writer.BeginObject(JsonWriter::Layout::Inline);
    writer.Key("id").String(listed.id).Key("group").String(listed.group);
    writer.Key("name").String(listed.name).Key("asserts").String(listed.asserts);
    writer.EndObject();
  }
  writer.EndArray();
  return 0;
}

int RunAndReport(const ValidateOptions& options, const std::string& jsonPath, const std::string& junitPath) {
  // With "-" the JSON report owns standard output: progress is switched off and the text report at
  // the end is skipped.
  const bool jsonToStdout = jsonPath == "-";
  std::ostream* progress = jsonToStdout ? nullptr : &std::cerr;
  const RunSummary summary = RunValidation(options, progress);
  if (!jsonPath.empty()) {
    if (jsonToStdout) {
      WriteJsonReport(summary, std::cout);
    } else {
      std::ofstream out(jsonPath);
      WriteJsonReport(summary, out);
    }
  }
  // The "-" convention holds for JSON only; here it would name an ordinary file.
  if (!junitPath.empty()) {
    std::ofstream out(junitPath);
    WriteJUnitReport(summary, out);
  }
  if (!jsonToStdout) WriteTextReport(summary, std::cout, options.verbose);
  return summary.Passed() ? 0 : 1;
}

}  // namespace workbench::validate
