/*
 * Runs seeded random sequences of host calls on one class inside a child, and turns a failing
 * sequence into a report with a shorter reproducer. RunSequenceBatch hands the work to Batch,
 * which draws sequences from their index, runs them on a host it renews now and then, and shrinks
 * failures in place. ExplainCrash does the same from the parent when the child died: it rebuilds
 * the sequence from the progress line and the class notes the child left. Both sides share
 * SequenceSeed and the two option functions, and the wording of those notes and progress lines is
 * a contract between them.
 */
#include "validator/Batches.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "validator/Sequences.h"

namespace workbench::validate {

namespace {

// Cuts a problem down to what stays the same between replays: "op 4 (Click): wrong colour in
// Paint" gives "wrong colour". Without "): " the text counts from its start, and without " in " it
// counts to its end.
std::string ProblemKind(const std::string& problem) {
  const size_t at = problem.find("): ");
  const std::string rest = at == std::string::npos ? problem : problem.substr(at + 3);
  return rest.substr(0, rest.find(" in "));
}

std::string FailureReport(const std::string& head, const Sequence& original, const std::string& shortest,
                          size_t shortestOps, const std::string& problem) {
  std::ostringstream out;
  out << head << "\n" << problem << "\nshortest sequence that fails (" << shortestOps << " of "
      << original.ops.size() << " ops; save it and replay with vantrel validate PLUGIN --replay FILE):\n"
      << shortest;
  return out.str();
}

}  // namespace

RunOptions SequenceRunOptions(const Level& level) {
  RunOptions options;
  options.destroyAnyInCallbacks = level.destroyAnyInCallbacks;
  return options;
}

// The batch and ExplainCrash must generate with equal options, or the same seed would yield
// another sequence in the parent.
GeneratorOptions SequenceGeneratorOptions(const Level& level) {
  GeneratorOptions options;
  options.length = level.sequenceLength;
  options.destroyAnyInCallbacks = level.destroyAnyInCallbacks;
  options.hugeTexts = level.hugeTexts;
  return options;
}

namespace {

// Runs a sequence in a child of its own: for crashes, which no host of this
// process survives.
CaseResult RunSequenceInChild(const std::string& path, const Sequence& sequence, const RunOptions& options,
                              double timeout) {
  return RunInSubprocess("shrink", "candidate", [&](CaseReporter& reporter) {
    if (!StartGtk(reporter)) return;
    std::unique_ptr<Host> host;
    host = FreshHost(host, path);
    if (!host) {
      reporter.Fail("the plug-in did not load");
      return;
    }
    const SequenceOutcome outcome = RunSequence(*host, sequence, options);
    if (!outcome.passed) reporter.Fail(outcome.problem, {outcome.fault, outcome.culprit, {}});
  }, SubprocessOptions{timeout, 4096, false});
}

}  // namespace

// After a crash or hang of a batch: reproduce the sequence it was running,
// alone, and shrink it with one child per try.
void ExplainCrash(CaseResult& result, const ValidateOptions& options, const Level& level, uint64_t seed) {
  const std::string& progress = result.lastProgress;
  size_t index = 0;
  // Matches only progress that begins with "sequence N". A child that died while shrinking left
  // "shrinking sequence N", so its result stays as it is.
  if (std::sscanf(progress.c_str(), "sequence %zu", &index) != 1) return;
  std::vector<std::string> classes;
  // The generator needs the class list the child used, in the same order. Batch::Renew noted it
  // before the first sequence.
  for (const std::string& note : result.notes) {
    if (note.rfind("class ", 0) == 0) classes.push_back(note.substr(6));
  }
  const uint64_t sequenceSeed = SequenceSeed(seed, result.name, index);
  const Sequence sequence = GenerateSequence(sequenceSeed, result.name, classes, SequenceGeneratorOptions(level));
  const RunOptions runOptions = SequenceRunOptions(level);
  const double timeout = 30.0 * options.timeoutScale;
  const CaseResult alone = RunSequenceInChild(options.pluginPath, sequence, runOptions, timeout);
  // A crash that turns into a pass, a plain failure or a timeout may depend on the earlier
  // sequences of the batch, so shrinking this one alone would have nothing to hold on to. The
  // message then offers the replay of the whole class.
  if (alone.status != result.status) {
    result.messages.push_back("sequence " + std::to_string(index) + " (sequence seed " + Hex(sequenceSeed) +
                              ") does not " + CaseStatusName(result.status) + " alone; replay the class with --seed " +
                              Hex(seed) + " --class " + result.name);
    return;
  }
  const CaseStatus wanted = result.status;
  // A candidate counts when its child ends with the same status. Each try costs a child, and for a
  // hang the full timeout, hence the cap: the 300 tries of quick and the 1500 of deep both become
  // 200.
  const Sequence shortest = ShrinkSequence(sequence, [&](const Sequence& candidate) {
    return RunSequenceInChild(options.pluginPath, candidate, runOptions, timeout).status == wanted;
  }, std::min<size_t>(level.shrinkTries, 200));
  result.messages.push_back(FailureReport("sequence " + std::to_string(index) + " of " + result.name +
                                              " (sequence seed " + Hex(sequenceSeed) + ") " + CaseStatusName(wanted),
                                          sequence, FormatSequence(shortest), shortest.ops.size(),
                                          alone.messages.empty() ? "" : alone.messages.front()));
  for (Failure& failure : result.failures) {
    if (failure.key.reproducer.empty()) failure.key.reproducer = FormatSequence(shortest);
  }
}

// Depends on nothing but the run's seed, the class and the index, so sequence 57 of a class can be
// rebuilt without running the 56 after the first, and whatever other classes run beside it.
uint64_t SequenceSeed(uint64_t runSeed, const std::string& className, size_t index) {
  return MixSeed(MixSeed(runSeed, className), static_cast<uint64_t>(index));
}

namespace {

// A batch's run of sequences on hosts it renews every few sequences.
class Batch {
 public:
  // Keeps references to the batch and the reporter, so both must outlive this object.
  Batch(const SequenceBatch& batch, CaseReporter& reporter)
      : batch_(batch),
        reporter_(reporter),
        generator_(SequenceGeneratorOptions(batch.level)),
        options_(SequenceRunOptions(batch.level)) {}

  void Run() {
    constexpr size_t kMaxFailures = 3;
    size_t failures = 0;
    // The budget is checked between sequences, so the last one may overshoot it: with 100 ops
    // left, a sequence of 150 still runs whole.
    for (size_t i = 0; ops_ < batch_.ops && failures < kMaxFailures; ++i) {
      // With 20 sequences per host, hosts are renewed at 0, 20, 40 and so on, and also after a
      // failure, which leaves host_ null: if 7 fails, 8 gets a new host and 20 the next.
      if ((!host_ || i % batch_.level.sequencesPerHost == 0) && !Renew(i == 0)) return;
      if (!RunSequenceNumber(i)) ++failures;
    }
  }

 private:
  // A fresh host; false (with the case failed or skipped) when there is none
  // or it lacks the class.
  bool Renew(bool first) {
    host_ = FreshHost(host_, batch_.pluginPath);
    if (!host_) {
      reporter_.Fail("the plug-in did not load");
      return false;
    }
    classes_ = host_->registry().Names();
    if (first) {
      for (const std::string& name : classes_) reporter_.Note("class " + name);
    }
    if (!host_->registry().Find(batch_.className)) {
      reporter_.Skip("no class " + batch_.className);
      return false;
    }
    return true;
  }

  bool RunSequenceNumber(size_t i) {
    const uint64_t seed = SequenceSeed(batch_.seed, batch_.className, i);
    const Sequence sequence = GenerateSequence(seed, batch_.className, classes_, generator_);
    // Must come before the run: if the sequence kills the child, this is the line ExplainCrash
    // parses.
    reporter_.Progress("sequence " + std::to_string(i) + " (sequence seed " + Hex(seed) + ")");
    host_->ClearLogs();
    const SequenceOutcome outcome = RunSequence(*host_, sequence, options_);
    reporter_.CountSequence(batch_.className, 0);
    for (const auto& [name, count] : outcome.opsPerClass) {
      reporter_.CountOps(name, count);
      // Ops on other classes count towards the budget too; replays made while shrinking do not.
      ops_ += count;
    }
    if (outcome.passed) return true;
    ReportFailure(i, seed, sequence, outcome);
    // Replays have replaced the host by now, and the last one ran a failing sequence on it.
    // Dropping it makes Run start the next sequence on a new one.
    host_.reset();
    return false;
  }

  // Replays the failing sequence alone on a fresh host and, when it fails
  // there too, shrinks it.
  void ReportFailure(size_t i, uint64_t seed, const Sequence& sequence, const SequenceOutcome& outcome) {
    const std::string head = "sequence " + std::to_string(i) + " of " + batch_.className + " (sequence seed " +
                             Hex(seed) + ") failed";
    // The shorter sequence must show the same fault (the same callback
    // too), so that the reproducer stands for the finding it is printed in.
    const std::string kind = ProblemKind(outcome.problem);
    // Each try gets a new host, so nothing carries over from the try before. Without a fault to
    // compare, the kind of the problem decides.
    auto failsAlone = [&](const Sequence& candidate) {
      host_ = FreshHost(host_, batch_.pluginPath);
      if (!host_) return false;
      const SequenceOutcome again = RunSequence(*host_, candidate, options_);
      if (again.passed) return false;
      return outcome.fault.empty() ? ProblemKind(again.problem) == kind : again.fault == outcome.fault;
    };
    const std::string culprit = outcome.culprit.empty() ? batch_.className : outcome.culprit;
    // A sequence that needs the state left by earlier ones on its host cannot be shrunk alone; the
    // command that replays the class becomes its reproducer.
    if (!failsAlone(sequence)) {
      const std::string replay = "--seed " + Hex(batch_.seed) + " --class " + batch_.className;
      reporter_.Fail(head + "\n" + outcome.problem + "\nit does not fail alone on a fresh host; replay with " + replay,
                     {outcome.fault, culprit, "vantrel validate PLUGIN " + replay});
      return;
    }
    reporter_.Progress("shrinking sequence " + std::to_string(i));
    const Sequence shortest = ShrinkSequence(sequence, failsAlone, batch_.level.shrinkTries);
    host_ = FreshHost(host_, batch_.pluginPath);
    // One more run of the shortest sequence, only to collect the op names for the printed
    // reproducer. If no host comes up or the run passes, the problem first seen is reported
    // instead.
    RunOptions naming = options_;
    naming.nameOps = true;
    const SequenceOutcome last = host_ ? RunSequence(*host_, shortest, naming) : outcome;
    const std::string reproducer = FormatSequence(shortest, last.opNames);
    reporter_.Fail(FailureReport(head, sequence, reproducer, shortest.ops.size(),
                                 last.passed ? outcome.problem : last.problem),
                   {outcome.fault, culprit, reproducer});
  }

  const SequenceBatch& batch_;
  CaseReporter& reporter_;
  const GeneratorOptions generator_;
  const RunOptions options_;
  std::unique_ptr<Host> host_{};
  std::vector<std::string> classes_{};
  size_t ops_ = 0;
};

}  // namespace

void RunSequenceBatch(const SequenceBatch& batch, CaseReporter& reporter) {
  if (!StartGtk(reporter)) return;
  Batch(batch, reporter).Run();
}

}  // namespace workbench::validate
