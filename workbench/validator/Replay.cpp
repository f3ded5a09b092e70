// Replaying one sequence with its trace, and a whole run with its reports:
// what `vantrel validate` does once its words are read.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "validator/Batches.h"
#include "validator/Sequences.h"
#include "validator/Validate.h"

namespace workbench::validate {

// Returns 1 both when GTK or the plug-in can't start and when the sequence fails; only a passed
// sequence gives 0. The two cases differ in where the text goes: setup problems to the error
// stream, a failed sequence to standard output.
int ReplaySequence(const std::string& path, const Sequence& sequence, const Level& level) {
  std::string message;
  if (!EnsureGtk(&message)) {
    std::cerr << "vantrel: GTK could not be initialised: " << message << "\n";
    return 1;
  }
  std::unique_ptr<Host> host;
  host = FreshHost(host, path);
  if (!host) {
    std::cerr << "vantrel: the plug-in did not load\n";
    return 1;
  }
  RunOptions options = SequenceRunOptions(level);
  // Tracing makes the runner's Note calls collect lines in outcome.trace, which are printed once
  // the run has ended, not while it goes on.
  options.trace = true;
  std::cout << FormatSequence(sequence) << "\n";
  const SequenceOutcome outcome = RunSequence(*host, sequence, options);
  for (const std::string& line : outcome.trace) std::cout << "  " << line << "\n";
  std::cout << (outcome.passed ? "passed" : "failed: " + outcome.problem) << " (" << outcome.opsRun << " ops)\n";
  return outcome.passed ? 0 : 1;
}

// Answers 2 when the text can't be parsed, so a caller can tell a bad replay file from a sequence
// that ran and failed, which gives 1.
int ReplayFile(const std::string& pluginPath, const std::string& replayPath, const Level& level) {
  std::ifstream in(replayPath);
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

int ReplayGeneratedSequence(const std::string& pluginPath, const std::string& className, uint64_t sequenceSeed,
                            const Level& level) {
  // The class list, as the generator saw it, from a plug-in loaded here.
  const std::vector<std::string> classes =
      NotedClasses(RunInSubprocess("host", "classes", LoadCase(pluginPath).body));
  // Seed, class name, class list and level all feed the generator, so each must match the earlier
  // run for the same ops to come out.
  const Sequence sequence = GenerateSequence(sequenceSeed, className, classes, SequenceGeneratorOptions(level));
  return ReplaySequence(pluginPath, sequence, level);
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
