// The `vantrel validate` command line: a run with its reports, the replay of
// one sequence, or the list of cases. Without a display it brings up an X
// server of its own, which every case's child inherits.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "desktop/PrivateDisplay.h"
#include "validator/Batches.h"
#include "validator/Sequences.h"
#include "validator/Validate.h"

namespace workbench::validate {

namespace {

// Answers 2, the exit code for a command line that could not be used, so that a script can tell it
// from 1, a run that failed or could not start.
int ValidateUsage() {
  std::cerr << "usage: vantrel validate PLUGIN.so [--level quick|deep] [--seed N] [--ops N]\n"
               "         [--group host|sequences|broken-host|bad-input]... [--class NAME (sequences of it only)]...\n"
               "         [--filter TEXT] [--jobs N] [--timeout-scale F] [--json FILE|-] [--junit FILE]\n"
               "         [--verbose] [--echo-stderr]\n"
               "       vantrel validate PLUGIN.so --replay FILE      run one sequence and print its trace\n"
               "       vantrel validate PLUGIN.so --class NAME --sequence-seed N [--level L]\n"
               "       vantrel validate --list                       every case: group, id and what it asserts\n";
  return 2;
}

// Base 0 lets the prefix choose the base, so "0x10" gives 16 and "010" gives 8. The whole text
// must be used up: "12x" stops after two characters and is refused, though value already holds 12.
// Empty text makes stoull throw, which also ends as false.
bool ParseNumber(const std::string& text, uint64_t& value) {
  try {
    size_t used = 0;
    value = std::stoull(text, &used, 0);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

struct ValidateArgs {
  ValidateOptions options{};
  std::string jsonPath{};
  std::string junitPath{};
  std::string replayPath{};
  // Optional, because 0 is a seed like any other and must differ from no seed given.
  std::optional<uint64_t> sequenceSeed{};
  bool list = false;
};

// Reads one flag that takes a value; false when the value is missing or wrong.
bool ReadValueFlag(const std::string& flag, const std::string& text, ValidateArgs& out) {
  ValidateOptions& options = out.options;
  uint64_t number = 0;
  // In these lines the comma expression stores the value only after the check on its left has
  // passed, then answers true. A refused value leaves the option as it was.
  if (flag == "--level") return FindLevel(text) && (options.level = text, true);
  if (flag == "--seed") return ParseNumber(text, number) && (options.seed = number, true);
  if (flag == "--ops") return ParseNumber(text, number) && (options.totalOps = number, true);
  if (flag == "--jobs") return ParseNumber(text, number) && (options.jobs = number, true);
  if (flag == "--sequence-seed") return ParseNumber(text, number) && (out.sequenceSeed = number, true);
  // Groups and classes add up when the flag is repeated; for the other flags the last one wins. A
  // class named twice counts twice, which matters to ReplaySeed.
  if (flag == "--group") return options.groups.insert(text), true;
  if (flag == "--class") return options.classes.push_back(text), true;
  if (flag == "--filter") return options.filter = text, true;
  if (flag == "--json") return out.jsonPath = text, true;
  if (flag == "--junit") return out.junitPath = text, true;
  if (flag == "--replay") return out.replayPath = text, true;
  if (flag == "--timeout-scale") {
    // atof answers 0 for text that is no number, so the test below refuses that together with zero
    // and negative factors.
    options.timeoutScale = std::atof(text.c_str());
    return options.timeoutScale > 0;
  }
  return false;
}

// Must name the same flags as ReadValueFlag. One missing here is never handed its value and ends
// as a usage error; one missing there is refused after its value was taken.
bool IsValueFlag(const std::string& arg) {
  for (const char* flag : {"--level", "--seed", "--ops", "--jobs", "--sequence-seed", "--group", "--class",
                           "--filter", "--json", "--junit", "--replay", "--timeout-scale"}) {
    if (arg == flag) return true;
  }
  return false;
}

std::optional<ValidateArgs> ParseValidateArgs(const std::vector<std::string>& args) {
  ValidateArgs parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (IsValueFlag(arg)) {
      // The bounds test comes first, so ++i cannot step past the end. The next argument is taken
      // as the value even if it begins with dashes.
      if (i + 1 >= args.size() || !ReadValueFlag(arg, args[++i], parsed)) return std::nullopt;
    } else if (arg == "--verbose") {
      parsed.options.verbose = true;
    } else if (arg == "--echo-stderr") {
      parsed.options.echoStderr = true;
    } else if (arg == "--list") {
      parsed.list = true;
    } else if (parsed.options.pluginPath.empty() && arg.rfind("--", 0) != 0) {
      parsed.options.pluginPath = arg;
    } else {
      return std::nullopt;
    }
  }
  // Only --list works without a plug-in, since it just prints the known cases.
  if (parsed.options.pluginPath.empty() && !parsed.list) return std::nullopt;
  return parsed;
}

int ListCasesCommand() {
  for (const CaseListing& listed : ListCases()) {
    std::cout << listed.group << "\t" << listed.name << "\t" << listed.asserts << "\n";
  }
  return 0;
}

int ReplayOne(const std::string& path, const Sequence& sequence, const Level& level) {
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
  options.trace = true;
  // This is the form ParseSequence reads, so a sequence made from a seed can be saved, edited and
  // given to --replay.
  std::cout << FormatSequence(sequence) << "\n";
  const SequenceOutcome outcome = RunSequence(*host, sequence, options);
  for (const std::string& line : outcome.trace) std::cout << "  " << line << "\n";
  std::cout << (outcome.passed ? "passed" : "failed: " + outcome.problem) << " (" << outcome.opsRun << " ops)\n";
  return outcome.passed ? 0 : 1;
}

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
  return ReplayOne(pluginPath, *sequence, level);
}

int ReplaySeed(const ValidateOptions& options, uint64_t sequenceSeed, const Level& level) {
  // The generator builds a sequence around one main class, so exactly one --class is needed.
  if (options.classes.size() != 1) return ValidateUsage();
  // The class list, as the generator saw it, from a plug-in loaded here.
  const std::vector<std::string> classes =
      NotedClasses(RunInSubprocess("host", "classes", LoadCase(options.pluginPath).body));
  // The seed repeats a sequence only with the same main class, level and class list, order
  // included, because the generator picks the second class by index.
  const Sequence sequence =
      GenerateSequence(sequenceSeed, options.classes.front(), classes, SequenceGeneratorOptions(level));
  return ReplayOne(options.pluginPath, sequence, level);
}

int RunAndReport(const ValidateArgs& args) {
  // With "--json -" standard output must hold nothing but the JSON, so progress and the text
  // report are both dropped.
  const bool jsonToStdout = args.jsonPath == "-";
  std::ostream* progress = jsonToStdout ? nullptr : &std::cerr;
  const RunSummary summary = RunValidation(args.options, progress);
  if (!args.jsonPath.empty()) {
    if (jsonToStdout) {
      WriteJsonReport(summary, std::cout);
    } else {
      std::ofstream out(args.jsonPath);
      WriteJsonReport(summary, out);
    }
  }
  if (!args.junitPath.empty()) {
    std::ofstream out(args.junitPath);
    WriteJUnitReport(summary, out);
  }
  if (!jsonToStdout) WriteTextReport(summary, std::cout, args.options.verbose);
  return summary.Passed() ? 0 : 1;
}

}  // namespace

int ValidateCommand(const std::vector<std::string>& args) {
  const std::optional<ValidateArgs> parsed = ParseValidateArgs(args);
  if (!parsed) return ValidateUsage();
  // Handled before any display or GTK set-up, so the list can be printed on a machine without
  // either.
  if (parsed->list) return ListCasesCommand();
  const Level level = *FindLevel(parsed->options.level);

  SetQuietGtkEnvironment();
  // Lives until this function returns, so a server started below stays up for the whole run or
  // replay.
  PrivateDisplay display;
  const char* userDisplay = std::getenv("DISPLAY");
  std::string error;
  // An empty DISPLAY counts as none. Start is reached only in that case, so a user's own display
  // is left in use.
  if ((!userDisplay || !*userDisplay) && !display.Start(&error)) {
    std::cerr << "vantrel: no DISPLAY, and " << error << "\n";
    return 1;
  }
  // A replay file takes precedence when a sequence seed is given too.
  if (!parsed->replayPath.empty()) return ReplayFile(parsed->options.pluginPath, parsed->replayPath, level);
  if (parsed->sequenceSeed) return ReplaySeed(parsed->options, *parsed->sequenceSeed, level);
  return RunAndReport(*parsed);
}

}  // namespace workbench::validate
