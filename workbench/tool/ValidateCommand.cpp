// vantrel validate: a run of every case with its reports, the replay of one
// sequence, or the list of cases. Without a display it brings up an X
// server of its own, which every case's child inherits.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>

#include "desktop/PrivateDisplay.h"
#include "tool/Arguments.h"
#include "tool/Commands.h"
#include "validator/Validate.h"

namespace workbench::tool {
namespace {

constexpr const char* kValidateUsage =
    "usage: vantrel validate PLUGIN.so [--level quick|deep] [--seed N] [--ops N]\n"
    "         [--group host|sequences|broken-host|bad-input]... [--class NAME (sequences of it only)]...\n"
    "         [--filter TEXT] [--jobs N] [--timeout-scale F] [--json FILE|-] [--junit FILE]\n"
    "         [--verbose] [--echo-stderr]\n"
    "       vantrel validate PLUGIN.so --replay FILE      run one sequence and print its trace\n"
    "       vantrel validate PLUGIN.so --class NAME --sequence-seed N [--level L]\n"
    "       vantrel validate --list                       every case: group, id and what it asserts\n";

// Besides the options of a full run, these fields choose the mode. The list comes first, then a
// replay file, then a sequence seed; with none of them, all selected cases run.
struct ValidateArgs {
  validate::ValidateOptions options{};
  std::string jsonPath{};
  std::string junitPath{};
  std::string replayPath{};
  std::optional<uint64_t> sequenceSeed{};
  bool list = false;
};

// Stores the name, not the level, and only once FindLevel knows it. ValidateCommand looks the name
// up again.
ValueReader LevelName(std::string& out) {
  return [&out](const std::string& value) {
    if (!validate::FindLevel(value)) return false;
    out = value;
    return true;
  };
}

// Reads into a local first, so a refused value leaves out as it was and out may be a different
// integer type from uint64_t.
ValueReader Count(size_t& out) {
  return [&out](const std::string& value) {
    uint64_t number = 0;
    if (!Unsigned(number)(value)) return false;
    out = number;
    return true;
  };
}

// Keeps "not given" apart from a given 0: the seed 0 fills the optional, and ValidateCommand then
// treats it as set.
ValueReader OptionalUnsigned(std::optional<uint64_t>& out) {
  return [&out](const std::string& value) {
    uint64_t number = 0;
    if (!Unsigned(number)(value)) return false;
    out = number;
    return true;
  };
}

// Takes any word, so an unknown group is not refused here. As out is a set, a group named twice
// counts once.
ValueReader Groups(std::set<std::string>& out) {
  return [&out](const std::string& value) {
    out.insert(value);
    return true;
  };
}

// atof gives 0 for text that holds no number, so the test for more than 0 refuses such words along
// with "0" and "-1". "0.5" passes.
ValueReader PositiveScale(double& out) {
  return [&out](const std::string& value) {
    out = std::atof(value.c_str());
    return out > 0;
  };
}

// The readers hold references into parsed, so it must stay alive and in place until Parse has run.
void DescribeValidateArguments(Arguments& arguments, ValidateArgs& parsed) {
  validate::ValidateOptions& options = parsed.options;
  arguments.Option({"--level"}, LevelName(options.level));
  arguments.Option({"--seed"}, OptionalUnsigned(options.seed));
  arguments.Option({"--ops"}, Count(options.totalOps));
  arguments.Option({"--group"}, Groups(options.groups));
  arguments.Option({"--class"}, Texts(options.classes));
  arguments.Option({"--filter"}, Text(options.filter));
  arguments.Option({"--jobs"}, Count(options.jobs));
  arguments.Option({"--timeout-scale"}, PositiveScale(options.timeoutScale));
  arguments.Option({"--json"}, Text(parsed.jsonPath));
  arguments.Option({"--junit"}, Text(parsed.junitPath));
  arguments.Option({"--replay"}, Text(parsed.replayPath));
  arguments.Option({"--sequence-seed"}, OptionalUnsigned(parsed.sequenceSeed));
  arguments.Flag("--verbose", options.verbose);
  arguments.Flag("--echo-stderr", options.echoStderr);
  arguments.Flag("--list", parsed.list);
}

// Tabs separate the three columns, one case to a line. Neither a plug-in nor a display is touched.
int ListCases() {
  for (const validate::CaseListing& listed : validate::ListCases()) {
    std::cout << listed.group << "\t" << listed.name << "\t" << listed.asserts << "\n";
  }
  return 0;
}

// Without a display, an X server of the command's own; false (with the
// reason printed) when none could be started.
bool EnsureDisplay(PrivateDisplay& display) {
  // A DISPLAY that is set but empty counts as missing.
  const char* userDisplay = std::getenv("DISPLAY");
  if (userDisplay && *userDisplay) return true;
  std::string error;
  if (display.Start(&error)) return true;
  std::cerr << "vantrel: no DISPLAY, and " << error << "\n";
  return false;
}

}  // namespace

int ValidateCommand(const std::vector<std::string>& words) {
  // The list needs no plug-in.
  if (words.size() == 1 && words.front() == "--list") return ListCases();
  ValidateArgs parsed;
  Arguments arguments(kValidateUsage, PathWords::NotStartingWithTwoDashes);
  DescribeValidateArguments(arguments, parsed);
  if (!arguments.Parse(words)) return arguments.UsageError();
  // Reached when --list stands among other words, such as a plug-in path.
  if (parsed.list) return ListCases();
  parsed.options.pluginPath = arguments.plugin();
  const std::string& plugin = parsed.options.pluginPath;
  // Dereferenced without a test: a name from the command line has passed LevelName, and the
  // default in ValidateOptions must be one FindLevel knows.
  const validate::Level level = *validate::FindLevel(parsed.options.level);
  // A generated sequence is replayed on one class, so a seed with no --class or with two is a
  // usage error. This is settled before any X server is started.
  if (parsed.sequenceSeed && parsed.options.classes.size() != 1) return arguments.UsageError();

  SetQuietGtkEnvironment();
  // Has to live until the end of the function, since the replays and the full run below all use
  // the server it may have started.
  PrivateDisplay display;
  if (!EnsureDisplay(display)) return 1;
  // A replay file wins over a sequence seed when both are given.
  if (!parsed.replayPath.empty()) return validate::ReplayFile(plugin, parsed.replayPath, level);
  if (parsed.sequenceSeed) {
    return validate::ReplayGeneratedSequence(plugin, parsed.options.classes.front(), *parsed.sequenceSeed, level);
  }
  return validate::RunAndReport(parsed.options, parsed.jsonPath, parsed.junitPath);
}

}  // namespace workbench::tool
