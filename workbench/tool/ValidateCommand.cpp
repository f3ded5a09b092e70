// vantrel validate: a run of every case with its reports, the replay of one
// sequence, or the list of cases. Without a display it brings up an X
// server of its own, which every case's child inherits.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "desktop/PrivateDisplay.h"
#include "tool/Arguments.h"
#include "tool/CommandSupport.h"
#include "tool/Commands.h"
#include "tool/PluginLoading.h"
#include "validator/Validate.h"

namespace workbench::tool {
namespace {

struct ValidateArgs {
  // The readers write straight into these options, which RunAndReport gets once the plug-in's path
  // has been added.
  validate::ValidateOptions options{};
  std::string jsonPath{};
  std::string junitPath{};
  std::string replayPath{};
  // Optional, so that the seed 0 can be told from no seed given.
  std::optional<uint64_t> sequenceSeed{};
  bool list = false;
};

// The groups of cases, in the order a run makes them.
std::vector<std::string> KnownGroups() {
  std::vector<std::string> groups;
  for (const validate::CaseListing& listed : validate::ListCases()) {
    // The linear search keeps the order in which groups first appear, which a std::set would lose
    // by sorting: b, a, b gives b, a.
    if (std::find(groups.begin(), groups.end(), listed.group) == groups.end()) groups.push_back(listed.group);
  }
  return groups;
}

// Keeps the name and not the level, so ValidateCommand looks it up again; refusing unknown names
// here is what lets it use that second result unchecked.
ValueReader LevelName(std::string& out) {
  return [&out](const std::string& value) {
    if (!validate::FindLevel(value)) return std::string("must be quick or deep");
    out = value;
    return std::string();
  };
}

// Checks against the same list the help text shows. As `out` is a set, a group named twice counts
// once.
ValueReader Groups(std::set<std::string>& out) {
  return [&out](const std::string& value) {
    const std::vector<std::string> known = KnownGroups();
    if (std::find(known.begin(), known.end(), value) == known.end()) return "must be " + Alternatives(known);
    out.insert(value);
    return std::string();
  };
}

// Only an empty name can be refused here, since the classes are known only after the plug-in is
// probed; CheckNames does the rest. A name given twice is kept twice.
ValueReader ClassNames(std::vector<std::string>& out) {
  return [&out](const std::string& value) {
    if (value.empty()) return std::string("must name a class");
    out.push_back(value);
    return std::string();
  };
}

// What a plug-in author needs besides the options: the three commands of a
// check, how a finding reads, and what the exit status says.
void DescribeFindingsAndStatuses(Arguments& arguments) {
  arguments.Section("checking a plug-in",
                    "  vantrel validate PLUGIN.so                     every case; the report prints its seed\n"
                    "  vantrel validate PLUGIN.so --seed N --case ID  the same run, only the case named\n"
                    "  vantrel validate PLUGIN.so --replay FILE       a finding's sequence, saved to FILE, with\n"
                    "                                                 its trace");
  arguments.Section("reading a finding",
                    "  Each fault is one finding, however many cases show it, e.g.\n"
                    "    1. Tally and DesktopTally: over-release in REALUnlockObject during redraw\n"
                    "  the classes charged (the generations of one control count as one), the fault, the\n"
                    "  host entry point it was found in and the plug-in's callback that was running. Below\n"
                    "  it: the cases that showed it, what the first expected, what happened, and a\n"
                    "  reproducer: a sequence of host calls to save for --replay, or the command that\n"
                    "  runs the case alone.");
  arguments.ExitStatus(kExitSuccess, "every case passed");
  arguments.ExitStatus(kExitCheckFailed, "a case failed, crashed or timed out (the findings say why), or the plug-in\n"
                                         "     registers no class");
  arguments.ExitStatus(kExitUsage, "bad usage: an unknown option, group, class or case id, a bad value, a --replay\n"
                                   "     file that cannot be read or is no sequence");
  arguments.ExitStatus(kExitNotLoaded, "the plug-in could not be loaded: missing, not a shared library of this\n"
                                       "     machine, no REALPluginMain, or it crashed or hung while loading");
  arguments.ExitStatus(kExitCannotRun, "the workbench could not do its work: no X server could be started");
}

// Runs for the synopsis too, when no plug-in has been named, so nothing here may depend on one:
// KnownGroups asks for the cases without passing any classes.
Arguments DescribeValidateArguments(ValidateArgs& parsed) {
  Arguments arguments("validate",
                      "Drives every class through seeded random sequences of host calls, hosts that lack\n"
                      "each entry point or host method, and a table of bad input, each case in its own\n"
                      "process with a time limit. Without a display it brings up an X server of its own.",
                      PathWords::NotStartingWithTwoDashes);
  // The path can be left out for --list; ValidateCommand itself refuses a run without one.
  arguments.PathIsOptional();
  validate::ValidateOptions& options = parsed.options;
  arguments.Option({"--level"}, "quick|deep", "how much to run (default quick)", LevelName(options.level));
  arguments.Option({"--seed"}, "N", "the seed of the random sequences, as a run prints it (default: fresh)",
                   OptionalUnsigned(options.seed));
  arguments.Option({"--ops"}, "N", "random host calls over all classes, 1 or more (default: the level's)",
                   Count(options.totalOps, 1));
  arguments.Repeated({"--group"}, "NAME", "run only this group: " + Alternatives(KnownGroups()),
                     Groups(options.groups));
  arguments.Repeated({"--class"}, "NAME", "run the sequences of this class only", ClassNames(options.classes));
  arguments.Option({"--filter"}, "TEXT", "run only the cases whose name contains TEXT", NonEmptyText(options.filter));
  arguments.Option({"--case"}, "ID", "run only the case of this id (as --list shows it)", NonEmptyText(options.caseId));
  arguments.Option({"--jobs"}, "N", "cases run at once, 1 or more (default: one per processor)",
                   Count(options.jobs, 1));
  arguments.Option({"--timeout-scale"}, "F", "multiply every case's time limit by F, above 0 (for emulators)",
                   PositiveReal(options.timeoutScale));
  arguments.Option({"--json"}, "FILE|-", "write the report as JSON (\"-\": standard output)", Text(parsed.jsonPath));
  arguments.Option({"--junit"}, "FILE", "write the report as JUnit XML", NonEmptyText(parsed.junitPath));
  arguments.Option({"--replay"}, "FILE", "run the one sequence FILE holds and print its trace",
                   NonEmptyText(parsed.replayPath));
  arguments.Option({"--sequence-seed"}, "N", "with one --class: run the sequence this seed makes, with its trace",
                   OptionalUnsigned(parsed.sequenceSeed));
  arguments.Flag("--verbose", "print more of each case", options.verbose);
  arguments.Flag("--echo-stderr", "pass each case's standard error through", options.echoStderr);
  arguments.Flag("--list",
                 "list every case (id, group, what it asserts; with --json as JSON) and end; with a plug-in, "
                 "one sequence case per class",
                 parsed.list);
  arguments.Form("[PLUGIN.so] --list [--json]");
  DescribeFindingsAndStatuses(arguments);
  return arguments;
}

// With --list, a --json without a file writes to standard output.
std::vector<std::string> ListWords(std::vector<std::string> words) {
  // Without --list the words go through untouched, so a --json lacking its value is left for the
  // parser to judge.
  if (std::find(words.begin(), words.end(), "--list") == words.end()) return words;
  for (size_t i = 0; i < words.size(); ++i) {
    // rfind with position 0 tests for a prefix. So --list --json becomes --list --json -, and
    // --json --list becomes --json - --list, while --json out.json stays as it is. The size test
    // comes first because it guards words[i + 1].
    if (words[i] == "--json" && (i + 1 == words.size() || words[i + 1].rfind("--", 0) == 0)) {
      // The insertion may move the vector's storage, which an index survives and an iterator would
      // not. The next turn meets the new "-" and passes over it.
      words.insert(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, "-");
    }
  }
  return words;
}

int ListCases(const Arguments& arguments, const ValidateArgs& parsed) {
  // Both "-" and no --json at all pass; a file name is refused before anything is listed.
  if (!parsed.jsonPath.empty() && parsed.jsonPath != "-") {
    return arguments.UsageError("--list writes its JSON to standard output only, not to " + parsed.jsonPath);
  }
  // The path may be empty here, and a --json value that got this far does no more than choose
  // JSON.
  const int status = validate::PrintCaseList(arguments.plugin(), !parsed.jsonPath.empty(),
                                            parsed.options.timeoutScale, std::cout, std::cerr);
  return status == 3 ? kExitNotLoaded : status;
}

// No --group at all means that every group is wanted.
bool Wanted(const validate::ValidateOptions& options, const std::string& group) {
  return options.groups.empty() || options.groups.count(group);
}

// A case-sensitive search for the text anywhere in the name: tall is not found in Tally, but all
// is.
bool Matches(const validate::ValidateOptions& options, const std::string& name) {
  return options.filter.empty() || name.find(options.filter) != std::string::npos;
}

// How many cases --group and --filter select: each chosen class's
// sequences and each listed case whose name the filter matches. (The load
// case runs whatever the filter says, as it tells the classes; it counts
// only when the filter names it.)
size_t SelectedCases(const validate::ValidateOptions& options, const std::vector<std::string>& classes) {
  size_t selected = 0;
  for (const validate::CaseListing& listed : validate::ListCases()) {
    if (!Wanted(options, listed.group)) continue;
    // Sequences are matched by class name and not by the listed name. With the classes Dial and
    // Tally and the filter Tal, this entry adds 1; with --class Dial as well it adds 0, as the
    // classes named replace the plug-in's.
    if (listed.group != "sequences") {
      selected += Matches(options, listed.name) ? 1 : 0;
      continue;
    }
    // Both choices are const vectors, so the expression refers to one of them and nothing is
    // copied.
    for (const std::string& name : options.classes.empty() ? classes : options.classes) {
      selected += Matches(options, name) ? 1 : 0;
    }
  }
  return selected;
}

// Puts the separator before each name but the first; no names give an empty text.
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The names the user gave that the plug-in and the tables do not know, as a
// usage error; 0 when all are known.
int CheckNames(const Arguments& arguments, const validate::ValidateOptions& options,
               const std::vector<std::string>& classes) {
  // Comes before the filter's check because SelectedCases takes options.classes as they stand: a
  // misspelt class could match the filter and be counted.
  for (const std::string& name : options.classes) {
    if (std::find(classes.begin(), classes.end(), name) == classes.end()) {
      return arguments.UsageError("--class \"" + name + "\": the plug-in registers no such class; its classes: " +
                                  Listed(classes));
    }
  }
  if (!options.caseId.empty()) {
    bool known = false;
    // ListCases gets the classes the probe found, unlike in KnownGroups, so that the id is looked
    // for among the cases of this plug-in. It must match in full.
    for (const validate::CaseListing& listed : validate::ListCases(classes)) known = known || listed.id == options.caseId;
    if (!known) {
      return arguments.UsageError("--case \"" + options.caseId +
                                  "\": no case has this id; vantrel validate PLUGIN.so --list lists them");
    }
  }
  // A filter that leaves nothing to run is refused as a usage error, so it cannot pass for a run
  // without faults. The words about groups are added only when --group was given.
  if (!options.filter.empty() && SelectedCases(options, classes) == 0) {
    return arguments.UsageError("--filter \"" + options.filter + "\" selects no case" +
                                (options.groups.empty() ? "" : " of the groups chosen") +
                                "; vantrel validate --list lists the cases, and the sequences are named by class: " +
                                Listed(classes));
  }
  return kExitSuccess;
}

}  // namespace

std::string ValidateSynopsis() { return SynopsisOf(DescribeValidateArguments); }

// Cheap refusals come first: the words, then options that do not fit together, then the probe in a
// child, then the names only the plug-in can confirm, and last the display.
// ReadWordsAndProbePlugin does not serve here, because the words are adjusted for --list, the
// command may end without a plug-in, and the probe must give back the class names and take the
// time scale.
int ValidateCommand(const std::vector<std::string>& words) {
  ValidateArgs parsed;
  Arguments arguments = DescribeValidateArguments(parsed);
  if (const Parsed outcome = arguments.Parse(ListWords(words)); outcome != Parsed::Run) return arguments.Finish(outcome);
  // Precedes the test for a missing path, since --list may do without one.
  if (parsed.list) return ListCases(arguments, parsed);
  if (arguments.plugin().empty()) return arguments.UsageError("no plug-in given (PLUGIN.so)");
  parsed.options.pluginPath = arguments.plugin();
  const std::string& plugin = parsed.options.pluginPath;
  // LevelName lets through only names FindLevel knows. The default in ValidateOptions must be one
  // too, as the result is used without a test.
  const validate::Level level = *validate::FindLevel(parsed.options.level);
  // Asked before the probe, so that the mistake costs no load. Two --class options fail it even
  // when they name the same class.
  if (parsed.sequenceSeed && parsed.options.classes.size() != 1) {
    return arguments.UsageError("--sequence-seed needs exactly one --class NAME");
  }

  std::vector<std::string> classes;
  // A plug-in without classes ends the command here, so below this line `classes` holds at least
  // one name.
  if (const int status = ProbePlugin("validate", plugin, &classes, parsed.options.timeoutScale)) return status;
  if (const int status = CheckNames(arguments, parsed.options, classes)) return status;

  SetQuietGtkEnvironment();
  PrivateDisplay display;
  // `display` has to stay alive for the whole run: each return below works out its status first,
  // and only then is it destroyed.
  if (!EnsureDisplay(display)) return kExitCannotRun;
  // Tested first, so --replay wins over --sequence-seed. Either one takes the place of the full
  // run, and the JSON and JUnit paths are then not used.
  if (!parsed.replayPath.empty()) return validate::ReplayFile(plugin, parsed.replayPath, level);
  if (parsed.sequenceSeed) {
    // front() has an element, since exactly one class was required above, and CheckNames has found
    // it among those the plug-in registers.
    return validate::ReplayGeneratedSequence(plugin, parsed.options.classes.front(), *parsed.sequenceSeed, level,
                                             parsed.options.timeoutScale);
  }
  return validate::RunAndReport(parsed.options, parsed.jsonPath, parsed.junitPath);
}

}  // namespace workbench::tool
