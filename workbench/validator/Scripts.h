// Full scenarios: every slot, property, method and event of a class driven
// once in a fixed order, and the checks a case makes on what the traced run
// recorded. The complete host runs them as the positive control of the
// broken-host and bad-input cases.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "validator/Sequences.h"

namespace workbench::validate {

struct ScenarioSettings {
  uint32_t enabledRaw = 1;
  uint32_t disabledRaw = 0;
  abi::ControlBounds bounds{10, 20, 0, 0};  // bottom/right 0: the default size
};

// Every slot, every property (set, read, set to null), every method (rows in
// and out of range), handlers for every event, presses with and without
// focus, enabled and disabled, idle steps and both drawing paths.
Sequence FullScenario(const ClassInfo& cls, const ScenarioSettings& settings = {});

// What a case expects of one class's traced run, and of the host after all.
using Problems = std::vector<std::string>;
using ClassCheck = std::function<void(const Host&, const ClassInfo&, const SequenceOutcome&, Problems&)>;
using HostCheck = std::function<void(const Host&, Problems&)>;

struct ScenarioCase {
  std::set<ErrorKind> tolerated{};
  ScenarioSettings settings{};
  ClassCheck perClass{};
  HostCheck afterAll{};
};

ScenarioCase Expect(ClassCheck perClass, HostCheck afterAll = {}, std::set<ErrorKind> tolerated = {});
// Host errors of these kinds are inevitable in this case and do not fail it.
ScenarioCase Tolerate(std::set<ErrorKind> tolerated);

// Runs the full scenario of every class on `host` and reports what broke.
void RunScenarios(Host& host, CaseReporter& reporter, const ScenarioCase& scenario);
// What a check's problem is, without the trace line it quotes.
std::string ProblemFault(const std::string& problem);
// Runs one traced sequence and its check; an empty sequence is skipped.
void RunCheckedSequence(Host& host, CaseReporter& reporter, const ClassInfo& cls, const Sequence& sequence,
                        const RunOptions& options, const ClassCheck& check);

// ---- Checks the cases share --------------------------------------------------

void NoEvents(const Host&, const ClassInfo&, const SequenceOutcome& outcome, Problems& problems);
// Every drawing the sequence recorded `holds`; else the first that does not
// is reported as `fault` with its trace. A sequence that recorded no drawing
// is reported too, so that the check cannot pass for want of one.
void EveryDrawing(const SequenceOutcome& outcome, const std::function<bool(const TraceRecord&)>& holds,
                  const std::string& fault, Problems& problems);
// With `exceptGraphicsMethods`, not checked of the classes that draw
// through the Graphics' own methods.
void NothingDrawnByCairo(bool exceptGraphicsMethods, const ClassInfo& cls, const SequenceOutcome& outcome,
                         Problems& problems);
// A Desktop instance raises its own events, or with `expectClassic` its
// classic twin's.
void DesktopEventsFrom(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& problems,
                       bool expectClassic);
void ClassicEventsFromClassic(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                              Problems& problems);
// No MouseDown while disabled (always, with `alwaysDisabled`), for the
// classes whose traits say they ignore presses while disabled.
void NoMouseDownWhileDisabled(const ClassInfo& cls, const SequenceOutcome& outcome, uint32_t disabledRaw,
                              Problems& problems, bool alwaysDisabled);
void FirstReadIsNull(const ClassInfo& cls, const SequenceOutcome& outcome, const std::string& property,
                     Problems& problems);
void ExpectLine(const SequenceOutcome& outcome, const std::string& line, Problems& problems);
void NoExceptionRaised(const Host& host, Problems& problems);
// For the classes that step at idle.
void StoodStillAtIdle(const ClassInfo& cls, const SequenceOutcome& outcome, Problems& problems);
void SteppedAtMostOnceAtIdle(const ClassInfo& cls, const SequenceOutcome& outcome, Problems& problems);

// The complete host's expectations: things were drawn, events arrived, and
// what the classes' traits promise: timers stepped, ForeColor restored,
// exceptions, pictures and accelerators reached the host.
void CompleteHostClassCheck(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                            Problems& problems);
void CompleteHostCheck(const Host& host, Problems& problems);

}  // namespace workbench::validate
