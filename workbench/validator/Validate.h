// `vantrel validate PLUGIN.so`: everything the workbench knows about a
// plug-in's reliability, as one run of cases, each in its own child process
// with a time limit.
//
//   host         the plug-in loads and registers; a complete host runs a full
//                scenario of every class (the positive control of the
//                broken-host cases): events arrive, things are drawn, no
//                unknown name is asked for, host-owned record bytes stay
//                untouched, every call comes on the GUI thread
//   sequences    seeded random sequences of host calls, per class
//   broken-host  hosts without one entry point or host method each, and
//                hosts that answer oddly; a full scenario of every class,
//                with the neutral results checked
//   bad-input    one table of texts, font sizes, pictures and null handles
//   contract     what the host model defines for every control, whatever its
//                class: ink on the control's rectangle, redrawAt at the
//                bounds minus the origin, Boolean answers by their low byte,
//                event arguments in full, no object used after its holds end
//
// The run prints its seed; `--seed` replays it. A sequence that fails is
// shrunk to the shortest one that still fails, and printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host/Host.h"
#include "validator/ValidateRandom.h"
#include "validator/ValidateReport.h"
#include "validator/ValidateRunner.h"

namespace workbench::validate {

struct Level {
  std::string name;
  size_t totalOps;           // random ops over all classes
  size_t sequenceLength;
  size_t sequencesPerHost;   // a fresh plug-in copy after this many
  bool destroyAnyInCallbacks;
  bool hugeTexts;
  size_t shrinkTries;
};

// "quick" (every commit: 100 000 ops) and "deep" (on demand).
std::optional<Level> FindLevel(const std::string& name);

struct ValidateOptions {
  std::string pluginPath{};
  std::string level = "quick";
  std::optional<uint64_t> seed{};  // default: from the clock, printed
  size_t totalOps = 0;             // 0: the level's budget
  std::set<std::string> groups{};  // empty: every group
  std::vector<std::string> classes{};  // empty: every registered class
  std::string filter{};            // run only cases whose name contains it
  std::string caseId{};            // run only the case of this id
  size_t jobs = 0;                 // 0: one per processor
  double timeoutScale = 1.0;       // for slow machines and emulators
  bool verbose = false;
  bool echoStderr = false;
};

// Runs the cases; `progress` (if given) gets a line per finished case.
RunSummary RunValidation(const ValidateOptions& options, std::ostream* progress);

// One named case of the broken-host and bad-input tables, for tests that
// run a single row in their own process.
struct TableCase {
  std::string group;
  std::string id;  // short and stable: what --case takes
  std::string name;
  std::string asserts;  // one sentence: what the case checks
  // Runs on a fresh host (options set by `configure`) with the plug-in
  // loaded; reports failures.
  std::function<void(HostOptions&)> configure;
  std::function<void(Host&, CaseReporter&)> run;
};
std::vector<TableCase> BrokenHostCases();
std::vector<TableCase> BadInputCases();
// What the host model defines for every control, checked for every class.
std::vector<TableCase> ContractCases();
// Runs one table case in this process (GTK must be initialised).
CaseResult RunTableCase(const TableCase& tableCase, const std::string& pluginPath);

// Every case a run may make, by group, id and what it asserts, in the order
// of a run (the sequences stand for one case per class).
struct CaseListing {
  std::string group;
  std::string id;
  std::string name;
  std::string asserts;
};
// `classes`: the sequence cases of these classes; none: one row standing
// for them all.
std::vector<CaseListing> ListCases(const std::vector<std::string>& classes = {});
// The id of the sequences of a class.
std::string SequenceCaseId(const std::string& className);
// An id made of a name: lower case, words joined by '-', a sign before a
// number spelt "minus".
std::string CaseIdOf(const std::string& name);

// `vantrel validate --list`: id, group and what each case asserts, one a
// line, or JSON; the classes come from `pluginPath` when it is given, loaded
// within the load case's time limit times `timeoutScale`. Returns the exit
// status (3: the plug-in did not load).
int PrintCaseList(const std::string& pluginPath, bool json, double timeoutScale, std::ostream& out,
                  std::ostream& errors);

// The case that loads the plug-in and notes its classes ("class NAME"), its
// time limit multiplied by `timeoutScale`, and the classes a result noted.
PlannedCase LoadCase(const std::string& path, double timeoutScale);
std::vector<std::string> NotedClasses(const CaseResult& result);

// The sequences of one class, as a child runs them.
struct SequenceBatch {
  std::string pluginPath;
  std::string className;
  uint64_t seed;          // the run's seed; each sequence's seed derives from it
  size_t ops;             // sequences run until this many ops were made
  Level level;
};
void RunSequenceBatch(const SequenceBatch& batch, CaseReporter& reporter);
// The seed of sequence `index` of a class.
uint64_t SequenceSeed(uint64_t runSeed, const std::string& className, size_t index);

// What `vantrel validate` does once its words are read; each returns the
// exit status (0 passed, 1 failed, 2 a file that is no sequence).
// One sequence on a fresh host in this process, printed with its trace.
int ReplaySequence(const std::string& pluginPath, const Sequence& sequence, const Level& level);
// The sequence a file holds in its text form.
int ReplayFile(const std::string& pluginPath, const std::string& replayPath, const Level& level);
// The sequence the generator makes of a sequence seed for a class (the
// class list it needs is read within the load case's time limit times
// `timeoutScale`).
int ReplayGeneratedSequence(const std::string& pluginPath, const std::string& className, uint64_t sequenceSeed,
                            const Level& level, double timeoutScale);
// A whole run with its reports: JSON to a file or "-" (standard output,
// then without progress and text report), JUnit XML to a file.
int RunAndReport(const ValidateOptions& options, const std::string& jsonPath, const std::string& junitPath);

}  // namespace workbench::validate
