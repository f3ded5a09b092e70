// The levels, the cases of a run and the run itself: the load case first
// (it also tells the classes), then the sequences of every class and the
// rows of the broken-host and bad-input tables, side by side in children.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>

#include "validator/Batches.h"
#include "validator/Sequences.h"
#include "validator/Validate.h"

namespace workbench::validate {

// ---------------------------------------------------------------------------
// Levels

std::optional<Level> FindLevel(const std::string& name) {
  // An unknown name gives nullopt, which lets a caller tell a typing error from a level; Run
  // itself falls back to quick.
  if (name == "quick") {
    return Level{.name = "quick", .totalOps = 100000, .sequenceLength = 150, .sequencesPerHost = 20,
                 .destroyAnyInCallbacks = false, .hugeTexts = false, .shrinkTries = 300};
  }
  if (name == "deep") {
    return Level{.name = "deep", .totalOps = 2000000, .sequenceLength = 400, .sequencesPerHost = 20,
                 .destroyAnyInCallbacks = true, .hugeTexts = true, .shrinkTries = 1500};
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Cases

const char* const kLoadCaseName = "loads and registers its classes";
const char* const kLoadCaseAsserts = "the plug-in loads, registers at least one class and leaves no hold behind";
const char* const kSequencesAsserts =
    "seeded random sequences of host calls on the class break no invariant, crash nothing and leave no hold";

const char* const kLoadCaseId = "load";

// Listing and planning both build the id here, so an id that was listed is one that selects the
// case. The class name keeps its capitals, as it does not pass through CaseIdOf.
std::string SequenceCaseId(const std::string& className) { return "seq-" + className; }

// Makes a lower-case id from a free-form name, joining words with single dashes. "Size -5, HiDPI"
// becomes "size-minus5-hidpi": the space gives a dash, the sign before a digit gives "minus", and
// the comma and space together give one dash. A name with no letter, digit, dot or plus gives an
// empty id, unless a sign stands before a letter or digit.
std::string CaseIdOf(const std::string& name) {
  std::string id;
  for (size_t i = 0; i < name.size(); ++i) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // bytes outside ASCII.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool wordStart = id.empty() || id.back() == '-';
    if (std::isalnum(c)) {
      id.push_back(static_cast<char>(std::tolower(c)));
    } else if (c == '.' || c == '+') {
      // Kept so that names differing only in such a sign, like 1.5 and 15, get different ids.
      id.push_back(static_cast<char>(c));
    } else if (c == '-' && wordStart && i + 1 < name.size() && std::isalnum(static_cast<unsigned char>(name[i + 1]))) {
      // Only a dash that opens a word and touches a letter or digit is a sign; in "a-b" it stays a
      // separator.
      id += "minus";
    } else if (!wordStart) {
      id.push_back('-');
    }
  }
  while (!id.empty() && id.back() == '-') id.pop_back();
  return id;
}

namespace {

// Classes that share one behaviour table run the same callbacks: a fault of
// one is a fault of all of them. Noted as "family NAME NAME...".
void NoteFamilies(const Host& host, CaseReporter& reporter) {
  // Tables are told apart by address alone. With A and C on one table and B on another, the only
  // note is "family A C"; B gets none, and LoadAndListClasses makes it a family of its own.
  std::vector<const void*> tables;
  for (const ClassInfo& cls : host.registry().classes()) {
    if (std::find(tables.begin(), tables.end(), cls.behaviourTable) != tables.end()) continue;
    tables.push_back(cls.behaviourTable);
    std::string note = "family";
    size_t members = 0;
    for (const ClassInfo& other : host.registry().classes()) {
      if (other.behaviourTable != cls.behaviourTable) continue;
      note += " " + other.name;
      ++members;
    }
    if (members > 1) reporter.Note(note);
  }
}

}  // namespace

PlannedCase LoadCase(const std::string& path, double timeoutScale) {
  // The path is captured by value because the case runs after this function has returned.
  return {"host", kLoadCaseName, [path](CaseReporter& reporter) {
            std::unique_ptr<Host> host;
            host = FreshHost(host, path);
            if (!host) {
              reporter.Fail("the plug-in did not load");
              return;
            }
            // Noted before the checks, so the class list reaches the parent even when the case
            // fails further down, and the run can go on with it.
            for (const std::string& name : host->registry().Names()) reporter.Note("class " + name);
            NoteFamilies(*host, reporter);
            if (host->registry().classes().empty()) reporter.Fail("no class was registered");
            // Must come before the errors are read, so that what the final check finds is reported
            // with the rest.
            host->FinalCheck();
            for (const HostError& error : host->errors()) {
              reporter.Fail(Describe(error), {FaultOf(error), error.culprit, {}});
            }
          }, 60.0 * timeoutScale, kLoadCaseId, kLoadCaseAsserts};
}

// Passes over the family notes and strips the prefix: "class Foo" gives "Foo". The prefix must
// match the one LoadCase writes.
std::vector<std::string> NotedClasses(const CaseResult& result) {
  std::vector<std::string> classes;
  for (const std::string& note : result.notes) {
    if (note.rfind("class ", 0) == 0) classes.push_back(note.substr(6));
  }
  return classes;
}

namespace {

// A row's setup on a fresh host with the plug-in loaded, then its check.
void RunOnFreshHost(const TableCase& table, const std::string& path, CaseReporter& reporter) {
  std::unique_ptr<Host> host;
  host = FreshHost(host, path, table.configure);
  if (!host) {
    reporter.Fail("the plug-in did not load");
    return;
  }
  table.run(*host, reporter);
}

// The closure owns copies of the row and the path, as the tables PlanCases walks are temporaries
// that are gone when the case runs.
PlannedCase TableSpec(const TableCase& table, const ValidateOptions& options) {
  const std::string path = options.pluginPath;
  return {table.group, table.name, [table, path](CaseReporter& reporter) {
            if (StartGtk(reporter)) RunOnFreshHost(table, path, reporter);
          }, 120.0 * options.timeoutScale, table.id, table.asserts};
}

}  // namespace

// Runs in the calling process, so a crash takes the caller down with it. Unlike the closure of
// TableSpec it does not call StartGtk, so a row that needs GTK relies on the caller having started
// it.
CaseResult RunTableCase(const TableCase& tableCase, const std::string& pluginPath) {
  return RunInProcess(tableCase.group, tableCase.name,
                      [&](CaseReporter& reporter) { RunOnFreshHost(tableCase, pluginPath, reporter); });
}

std::vector<CaseListing> ListCases(const std::vector<std::string>& classes) {
  std::vector<CaseListing> listing;
  listing.push_back({"host", kLoadCaseId, kLoadCaseName, kLoadCaseAsserts});
  // Without a loaded plug-in the classes are unknown, so one placeholder, seq-CLASS, shows the
  // form of the ids.
  if (classes.empty()) {
    listing.push_back({"sequences", SequenceCaseId("CLASS"), "CLASS (one case per registered class)", kSequencesAsserts});
  }
  for (const std::string& name : classes) listing.push_back({"sequences", SequenceCaseId(name), name, kSequencesAsserts});
  for (const auto& table : {BrokenHostCases(), BadInputCases(), ContractCases()}) {
    for (const TableCase& row : table) listing.push_back({row.group, row.id, row.name, row.asserts});
  }
  return listing;
}

// ---------------------------------------------------------------------------
// The run

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class Run {
 public:
  // Holds the options by reference, so they must outlive the run. An unknown level runs as quick.
  Run(const ValidateOptions& options, std::ostream* progress)
      : options_(options), progress_(progress), level_(FindLevel(options.level).value_or(*FindLevel("quick"))) {
    subprocess_.echoStderr = options.echoStderr;
  }

  RunSummary Go() {
    summary_.plugin = options_.pluginPath;
    summary_.level = options_.level;
    // Has to be settled before planning, since PlanSequences copies it into each batch. A seed
    // drawn from the clock and the process id is kept in the summary, so that the run can be
    // repeated.
    summary_.seed = options_.seed.value_or(
        MixSeed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
                static_cast<uint64_t>(getpid())));
    std::vector<std::string> classes;
    if (LoadAndListClasses(classes)) RunPlannedCases(PlanCases(ChosenClasses(classes)));
    summary_.seconds = SecondsSince(start_);
    return summary_;
  }

 private:
  // In this and the next two filters, empty means no restriction. Groups and case ids must match
  // exactly, names only in part.
  bool Wanted(const std::string& group) const { return options_.groups.empty() || options_.groups.count(group); }
  bool Matches(const std::string& name) const {
    return options_.filter.empty() || name.find(options_.filter) != std::string::npos;
  }
  bool Chosen(const std::string& id) const { return options_.caseId.empty() || options_.caseId == id; }

  void Report(const CaseResult& result) const {
    if (!progress_) return;
    *progress_ << "[" << CaseStatusName(result.status) << "] " << result.group << ": " << result.name << " ("
               << static_cast<int>(result.seconds * 1000) / 1000.0 << " s)" << std::endl;
  }

  // The load case also tells the classes, without GTK in this process; false
  // when the run cannot go on.
  bool LoadAndListClasses(std::vector<std::string>& classes) {
    // Runs even when the filters leave it out, because the sequences need its class list.
    const PlannedCase load = LoadCase(options_.pluginPath, options_.timeoutScale);
    CaseResult loaded = RunCases({load}, 1, subprocess_, [this](const CaseResult& r) { Report(r); }).front();
    classes = NotedClasses(loaded);
    // Each class starts as its own family; the notes then overwrite the shared ones, so this loop
    // must come first.
    for (const std::string& name : classes) summary_.families[name] = name;
    for (const auto& [name, family] : FamiliesFromNotes(loaded.notes)) summary_.families[name] = family;
    // A load case that failed, over a leak for example, does not stop the run as long as it named
    // some classes. When the run does stop, the result is added whatever the filters say, so the
    // summary shows why.
    const bool goOn = loaded.status == CaseStatus::Passed || !classes.empty();
    if ((Wanted("host") && Chosen(loaded.id)) || !goOn) summary_.cases.push_back(loaded);
    return goOn;
  }

  // Follows the order of the options and drops names the plug-in did not register. If none is
  // left, no sequences are planned, but the table rows still are.
  std::vector<std::string> ChosenClasses(const std::vector<std::string>& classes) const {
    if (options_.classes.empty()) return classes;
    std::vector<std::string> chosen;
    for (const std::string& name : options_.classes) {
      if (std::find(classes.begin(), classes.end(), name) != classes.end()) chosen.push_back(name);
    }
    return chosen;
  }

  void PlanSequences(const std::vector<std::string>& classes, std::vector<PlannedCase>& planned) const {
    if (!Wanted("sequences") || classes.empty()) return;
    const size_t totalOps = options_.totalOps ? options_.totalOps : level_.totalOps;
    // Rounded up so the shares cover the total: 100000 ops over 7 classes give 14286 each, 100002
    // together. The share is taken before the name filter, so filtering does not change how far a
    // class runs. Choosing fewer classes does, yet the sequences at the same indices stay the
    // same.
    const size_t perClass = std::max<size_t>(1, (totalOps + classes.size() - 1) / classes.size());
    for (const std::string& name : classes) {
      if (!Matches(name) || !Chosen(SequenceCaseId(name))) continue;
      SequenceBatch batch{options_.pluginPath, name, summary_.seed, perClass, level_};
      // Grows with the work: 14286 ops allow about 263 seconds before scaling.
      const double timeout = (120.0 + 0.01 * static_cast<double>(perClass)) * options_.timeoutScale;
      planned.push_back({"sequences", name, [batch](CaseReporter& reporter) { RunSequenceBatch(batch, reporter); },
                         timeout, SequenceCaseId(name), kSequencesAsserts});
    }
  }

  std::vector<PlannedCase> PlanCases(const std::vector<std::string>& classes) const {
    std::vector<PlannedCase> planned;
    PlanSequences(classes, planned);
    for (const auto& table : {BrokenHostCases(), BadInputCases(), ContractCases()}) {
      for (const TableCase& row : table) {
        if (Wanted(row.group) && Matches(row.name) && Chosen(row.id)) planned.push_back(TableSpec(row, options_));
      }
    }
    return planned;
  }

  void RunPlannedCases(const std::vector<PlannedCase>& planned) {
    // Zero jobs means one per online processor. sysconf answers -1 when it cannot tell, which the
    // lower bound turns into 1.
    const size_t jobs = options_.jobs ? options_.jobs : std::max<long>(1, sysconf(_SC_NPROCESSORS_ONLN));
    std::vector<CaseResult> results = RunCases(planned, jobs, subprocess_, [this](const CaseResult& r) { Report(r); });
    for (CaseResult& result : results) {
      // Only these results lack a reproducer that the child could have found itself. An ordinary
      // failure was already shrunk there, and a table row is its own reproducer.
      const bool died = result.status == CaseStatus::Crashed || result.status == CaseStatus::TimedOut;
      if (result.group == "sequences" && died) {
        if (progress_) {
          *progress_ << "shrinking the sequence that " << CaseStatusName(result.status) << " in " << result.name
                     << std::endl;
        }
        // Runs here in the parent, one dead batch after another once the planned cases are done,
        // and must come before the result is moved into the summary.
        ExplainCrash(result, options_, level_, summary_.seed);
      }
      summary_.cases.push_back(std::move(result));
    }
  }

  const ValidateOptions& options_;
  std::ostream* progress_;
  const Level level_;
  // Set when the object is built, so the reported seconds include the load case and any shrinking.
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  SubprocessOptions subprocess_{};
  RunSummary summary_{};
};

}  // namespace

RunSummary RunValidation(const ValidateOptions& options, std::ostream* progress) {
  return Run(options, progress).Go();
}

}  // namespace workbench::validate
