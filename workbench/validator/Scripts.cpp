/*
 * Builds one long scenario for a class, runs it on a host and judges the resulting trace and host
 * logs. The scenario creates a control, works through its properties, methods, input and disabled
 * states, and destroys it; its order matters, because several checks rely on what was done before
 * a record was made. RunScenarios does this for each registered class, then runs one check over
 * the whole host. Checks share a list of problems: they append texts, often as "FAULT: DETAIL",
 * and the runner turns each text into a reported failure.
 */
#include "validator/Scripts.h"

namespace workbench::validate {

namespace {

// Creates the instance, gives every event a handler, reads every property
// and places the control.
void OpenScenario(Script& script, const ClassInfo& cls, const ScenarioSettings& settings) {
  // The instance must exist before the ops that follow can act on it.
  script.Add(OpKind::Create);
  // Handlers come before any input, so that the events raised later have a receiver and can be
  // recorded.
  for (size_t e = 0; e < cls.events.size(); ++e) script.Add(OpKind::HandleEvent, static_cast<int>(e));
  // These reads must stay ahead of the first SetProperty: FirstReadIsNull judges a property's
  // first read as the value of a new instance.
  for (size_t p = 0; p < cls.properties.size(); ++p) script.Add(OpKind::GetProperty, static_cast<int>(p));
  abi::ControlBounds bounds = settings.bounds;
  // Bottom and right both zero ask for the class's default size, measured from the given corner:
  // top 10 with a default height of 22 gives bottom 32.
  if (bounds.bottom == 0 && bounds.right == 0) {
    bounds.bottom = static_cast<int16_t>(bounds.top + static_cast<int>(cls.defaultHeight));
    bounds.right = static_cast<int16_t>(bounds.left + static_cast<int>(cls.defaultWidth));
  }
  script.Add(OpKind::SetBounds, 0, 7, bounds.top, bounds.left, bounds.bottom, bounds.right);
  script.Add(OpKind::SetEnabled, 0, 0, static_cast<int32_t>(settings.enabledRaw));
  script.DrawBothWays();
}

// Every property set to a plain value and read back; every method called
// and assigned with rows in and out of range.
void SetPropertiesAndCallMethods(Script& script, const ClassInfo& cls) {
  for (size_t p = 0; p < cls.properties.size(); ++p) {
    // Each set is followed at once by a read of the same property, so the trace shows what the
    // control made of the value.
    script.Add(OpKind::SetProperty, static_cast<int>(p), PlainVariant(cls.properties[p]), 1);
    script.Add(OpKind::GetProperty, static_cast<int>(p));
  }
  // Rows 99 and -5 are the ones meant to be out of range; CompleteHostCheck expects an exception
  // in the host's log when a class raises on such rows.
  for (int row : {0, 1, 99, -5}) {
    for (size_t m = 0; m < cls.methods.size(); ++m) script.Add(OpKind::CallMethod, static_cast<int>(m), 0, row, row);
    // An assignment's operand counts only methods that have an assign function, so the loop runs
    // over that number and not over all methods.
    int assignable = 0;
    for (const MethodInfo& method : cls.methods) assignable += method.assignFunction != nullptr;
    for (int m = 0; m < assignable; ++m) script.Add(OpKind::AssignMethod, m, 0, row, row);
  }
  script.DrawBothWays();
}

// The mouse in, across, out and back, presses released inside and outside,
// then focus, keys, idle steps and the quiet slots.
void DriveInput(Script& script, const ClassInfo& cls) {
  // With this flag the points are taken from the control's corner, so the script works wherever
  // the bounds placed it.
  constexpr int r = PointerOperands::kRelative;
  script.Add(OpKind::MouseEnter).Add(OpKind::MouseMove, 0, r, 5, 5);
  script.Add(OpKind::MouseDown, 0, r, 5, 5).Add(OpKind::MouseDrag, 0, r, 6, 6);
  // The drag leaves past the top left corner and returns before the release, so this press ends
  // inside; the press two lines below ends far from the corner instead.
  script.Add(OpKind::MouseDrag, 0, r, -30, -30).Add(OpKind::MouseDrag, 0, r, 5, 5);
  script.Add(OpKind::MouseUp, 0, r, 5, 5).Add(OpKind::MouseExit);
  script.Add(OpKind::MouseDown, 0, r, 5, 5).Add(OpKind::MouseUp, 0, r, 500, 500);
  script.Click(2, 14);
  script.Add(OpKind::ActionRequested);
  script.Add(OpKind::FocusGained);
  for (int key : {32, 13, 30, 31, 97}) script.Add(OpKind::KeyDown, 0, 0, key);
  script.Add(OpKind::Redraw).Add(OpKind::FocusLost);
  // A redraw follows every idle step, since a step shows in the trace only through the dots of a
  // later drawing. The idle checks compare these drawings.
  for (int step = 0; step < 3; ++step) script.Add(OpKind::Idle, 0, 0, 11).Add(OpKind::Redraw);
  for (int slot = 0; slot < 6; ++slot) script.Add(OpKind::QuietSlot, 0, slot);
  // The second round of reads records what the input changed in the properties.
  for (size_t p = 0; p < cls.properties.size(); ++p) script.Add(OpKind::GetProperty, static_cast<int>(p));
  script.Add(OpKind::NativeHandle).Add(OpKind::AcceptsFocus);
}

// Presses and keys while disabled and without a screen; then null for every
// string and object property, a last drawing and the end.
void CloseScenario(Script& script, const ClassInfo& cls, const ScenarioSettings& settings) {
  script.Add(OpKind::SetEnabled, 0, 0, static_cast<int32_t>(settings.disabledRaw));
  // The press made here while disabled is what NoMouseDownWhileDisabled looks for; without it that
  // check reports a problem.
  script.Add(OpKind::Redraw).Click(5, 5).Add(OpKind::FocusGained).Add(OpKind::KeyDown, 0, 0, 32);
  script.Add(OpKind::FocusLost);
  // Enabled again first, so that the presses without a screen test the missing screen and not the
  // disabled state.
  script.Add(OpKind::SetEnabled, 0, 0, static_cast<int32_t>(settings.enabledRaw));
  script.Add(OpKind::SetScreen, 0, ScreenOperands::kNoScreen).Click(5, 5);
  script.Add(OpKind::SetScreen, 0, ScreenOperands::kRestore);
  for (size_t p = 0; p < cls.properties.size(); ++p) {
    const ValueKind kind = cls.properties[p].kind;
    // Only strings and objects are given null; the other kinds are skipped.
    if (kind != ValueKind::String && kind != ValueKind::Object) continue;
    script.Add(OpKind::SetProperty, static_cast<int>(p), kNullPick);
    script.Add(OpKind::GetProperty, static_cast<int>(p));
  }
  // Drawn once more while the properties are null, before Destroy takes the instance away.
  script.DrawBothWays();
  script.Add(OpKind::Destroy);
}

}  // namespace

Sequence FullScenario(const ClassInfo& cls, const ScenarioSettings& settings) {
  Script script(cls.name);
  OpenScenario(script, cls, settings);
  SetPropertiesAndCallMethods(script, cls);
  DriveInput(script, cls);
  CloseScenario(script, cls, settings);
  return script.sequence();
}

// ---------------------------------------------------------------------------
// Running scenarios with checks

ScenarioCase Expect(ClassCheck perClass, HostCheck afterAll, std::set<ErrorKind> tolerated) {
  // Either check may be empty; the runners test each one before calling it.
  ScenarioCase scenario;
  scenario.perClass = std::move(perClass);
  scenario.afterAll = std::move(afterAll);
  scenario.tolerated = std::move(tolerated);
  return scenario;
}

// With no checks of its own, such a scenario fails only when a sequence itself does not pass.
ScenarioCase Tolerate(std::set<ErrorKind> tolerated) { return Expect({}, {}, std::move(tolerated)); }

// Keeps the part before the first ": ", so "drew without a cairo context: ..." yields "drew
// without a cairo context". A problem without that separator is its own fault, because find then
// returns npos and substr keeps the whole text.
std::string ProblemFault(const std::string& problem) { return problem.substr(0, problem.find(": ")); }

void RunCheckedSequence(Host& host, CaseReporter& reporter, const ClassInfo& cls, const Sequence& sequence,
                        const RunOptions& options, const ClassCheck& check) {
  // An empty sequence is neither run nor checked, so it reports nothing.
  if (sequence.ops.empty()) return;
  const SequenceOutcome outcome = RunSequence(host, sequence, options);
  // Ops are counted before the outcome is judged, so a failed run still adds to the counts.
  for (const auto& [name, count] : outcome.opsPerClass) reporter.CountOps(name, count);
  if (!outcome.passed) {
    // A failed run is reported once and its check is skipped. The class under test stands in when
    // the outcome names no culprit.
    reporter.Fail(cls.name + ": " + outcome.problem,
                  {outcome.fault, outcome.culprit.empty() ? cls.name : outcome.culprit, {}});
    return;
  }
  Problems problems;
  if (check) check(host, cls, outcome, problems);
  for (const std::string& problem : problems) reporter.Fail(cls.name + ": " + problem, {ProblemFault(problem), cls.name, {}});
}

void RunScenarios(Host& host, CaseReporter& reporter, const ScenarioCase& scenario) {
  RunOptions options;
  // The checks read trace records, so without tracing they would have nothing to judge.
  options.trace = true;
  options.tolerated = scenario.tolerated;
  for (const ClassInfo& cls : host.registry().classes()) {
    reporter.Progress("full scenario of " + cls.name);
    RunCheckedSequence(host, reporter, cls, FullScenario(cls, scenario.settings), options, scenario.perClass);
  }
  Problems problems;
  // Runs once after the last class, and its problems are reported without a class because they
  // concern the whole host.
  if (scenario.afterAll) scenario.afterAll(host, problems);
  for (const std::string& problem : problems) reporter.Fail(problem, {ProblemFault(problem), {}, {}});
}

// ---- Checks the broken hosts share ----------------------------------------

// Read from the host's own log of raised events as well as from the trace,
// so that an event the trace failed to record still counts.
void NoEvents(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& problems) {
  const std::vector<TraceRecord> events = RecordsOf(outcome, TraceKind::Event);
  if (!events.empty()) {
    problems.push_back("an event reached the program: " + TraceText(events[0]));
    return;
  }
  for (const RaisedEvent& event : host.logs().events()) {
    // The log can hold events of other classes, so only those of this class count.
    if (event.className == cls.name) {
      problems.push_back("an event reached the program: " + event.name + " (not in the trace)");
      return;
    }
  }
}

// Reports the first drawing that breaks the condition and stops, to keep one fault from filling
// the report. An empty trace is a problem too, since the loop would otherwise accept it silently.
void EveryDrawing(const SequenceOutcome& outcome, const std::function<bool(const TraceRecord&)>& holds,
                  const std::string& fault, Problems& problems) {
  const std::vector<TraceRecord> drawings = Drawings(outcome);
  if (drawings.empty()) problems.push_back("no drawing was recorded");
  for (const TraceRecord& drawing : drawings) {
    if (!holds(drawing)) {
      problems.push_back(fault + ": " + TraceText(drawing));
      return;
    }
  }
}

void NothingDrawnByCairo(bool exceptGraphicsMethods, const ClassInfo& cls, const SequenceOutcome& outcome,
                         Problems& problems) {
  // Classes that draw through the Graphics' own methods can leave ink without cairo, so a caller
  // may exempt them; for these even a missing drawing goes unreported.
  if (exceptGraphicsMethods && Traits(cls).drawsThroughGraphicsMethods) return;
  EveryDrawing(outcome, [](const TraceRecord& drawing) { return drawing.ink == 0; }, "drew without a cairo context",
               problems);
}

namespace {

// The events the trace recorded. The host logs every event a handler
// received; an instance of the class that got more than the trace holds is
// a problem, so a trace that lost its event records cannot pass.
std::vector<TraceRecord> RecordedEvents(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                                        Problems& problems) {
  std::vector<TraceRecord> events = RecordsOf(outcome, TraceKind::Event);
  size_t logged = 0;
  // The comparison adds 1 for each logged event of this class and 0 for the others.
  for (const RaisedEvent& event : host.logs().events()) logged += event.className == cls.name;
  if (logged > events.size()) {
    problems.push_back(std::to_string(logged) + " event(s) reached the program, the trace recorded " +
                       std::to_string(events.size()));
  }
  return events;
}

}  // namespace

// Checks which class's events a desktop instance raises: the classic twin's when expectClassic is
// set, otherwise its own. Without a twin, or when both share one events table, there is no
// difference to test and the check passes.
void DesktopEventsFrom(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                       Problems& problems, bool expectClassic) {
  if (!cls.IsDesktop()) return;
  const ClassInfo* twin = Twin(host, cls);
  if (!twin || twin->eventsTable == cls.eventsTable) return;
  const std::string& expected = expectClassic ? twin->name : cls.name;
  for (const TraceRecord& event : RecordedEvents(host, cls, outcome, problems)) {
    if (event.eventClass != expected) {
      problems.push_back("expected the events of " + expected + ", got " + TraceText(event));
      return;
    }
  }
}

// The counterpart for classic classes: each recorded event must carry the instance's own class,
// and the first that doesn't is reported. It applies under the same condition, a twin with a
// different events table.
void ClassicEventsFromClassic(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                              Problems& problems) {
  if (cls.IsDesktop()) return;
  const ClassInfo* twin = Twin(host, cls);
  if (!twin || twin->eventsTable == cls.eventsTable) return;
  for (const TraceRecord& event : RecordedEvents(host, cls, outcome, problems)) {
    if (event.eventClass != cls.name) {
      problems.push_back("a classic instance raised another table's event: " + TraceText(event));
      return;
    }
  }
}

// Walks the records in order and carries the enabled state along, so each press and event is
// judged by the last Enabled record before it. With alwaysDisabled the state never changes to
// enabled.
void NoMouseDownWhileDisabled(const ClassInfo& cls, const SequenceOutcome& outcome, uint32_t disabledRaw,
                              Problems& problems, bool alwaysDisabled) {
  if (!Traits(cls).noMouseDownWhileDisabled) return;
  bool disabled = alwaysDisabled;
  bool pressedWhileDisabled = false;
  for (const TraceRecord& record : outcome.records) {
    if (record.kind == TraceKind::Enabled) {
      // Only the exact raw value counts as disabled. The cast matches the one used when the script
      // stored it, so a raw value with the top bit set still compares equal.
      disabled = alwaysDisabled || record.number == static_cast<int32_t>(disabledRaw);
    }
    pressedWhileDisabled = pressedWhileDisabled || (disabled && record.kind == TraceKind::MouseDown);
    if (disabled && record.kind == TraceKind::Event && record.name == cls.name + ".MouseDown") {
      problems.push_back("a disabled " + cls.name + " raised MouseDown");
      return;
    }
  }
  // Without a press while disabled the loop had nothing to catch, so passing would prove nothing.
  if (!pressedWhileDisabled) problems.push_back("no press while disabled was recorded");
}

// Skips classes that lack the property. For the others only the first read counts, because later
// ones follow the script's own sets; no read at all is also a problem.
void FirstReadIsNull(const ClassInfo& cls, const SequenceOutcome& outcome, const std::string& property,
                     Problems& problems) {
  if (PropertyIndex(cls, property) < 0) return;
  for (const TraceRecord& read : RecordsOf(outcome, TraceKind::Get)) {
    if (read.name != property) continue;
    if (read.value != "null") problems.push_back("a new instance's " + property + " should read null, got " + TraceText(read));
    return;
  }
  problems.push_back("a new instance's " + property + " should read null, got nothing");
}

// ---- The complete host ------------------------------------------------------

void CompleteHostClassCheck(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                            Problems& problems) {
  bool inked = false;
  for (const TraceRecord& drawing : Drawings(outcome)) inked = inked || drawing.ink != 0;
  // One drawing with ink is enough; others may be blank.
  if (!inked) problems.push_back("nothing was ever drawn");
  if (!cls.events.empty() && RecordsOf(outcome, TraceKind::Event).empty()) {
    problems.push_back("no event reached the program");
  }
  DesktopEventsFrom(host, cls, outcome, problems, false);
  ClassicEventsFromClassic(host, cls, outcome, problems);
  // The complete host's disabled state is the raw value 0, so any other recorded value counts as
  // enabled.
  NoMouseDownWhileDisabled(cls, outcome, 0, problems, false);
  // Fewer than two different sets of dots means that no idle step changed the drawing.
  if (Traits(cls).stepsAtIdle && Distinct(Ovals(outcome)) < 2) problems.push_back("it never stepped at idle");
  if (Traits(cls).drawsThroughGraphicsMethods) {
    for (const TraceRecord& drawing : Drawings(outcome)) {
      // The marker is the ForeColor a traced drawing starts with, so another colour afterwards
      // means the control changed it and left it changed.
      if (drawing.foreColor != kTraceMarkerColor) {
        problems.push_back("the drawing did not restore the Graphics' ForeColor: " + TraceText(drawing));
        break;
      }
    }
  }
}

// Gathers what the registered classes can do and demands each log entry only if some class should
// cause it, so a plug-in without pictures is not failed for drawing none.
void CompleteHostCheck(const Host& host, Problems& problems) {
  bool raisesOnBadRow = false, drawsPictures = false, setsAccelerator = false;
  for (const ClassInfo& cls : host.registry().classes()) {
    raisesOnBadRow = raisesOnBadRow || Traits(cls).raisesOnRowOutOfRange;
    drawsPictures = drawsPictures || Traits(cls).drawsPicturesThroughHost;
    setsAccelerator = setsAccelerator || Traits(cls).acceleratorFromCaption;
  }
  if (raisesOnBadRow && host.logs().raisedExceptions().empty()) problems.push_back("List with a row out of range raised nothing");
  if (drawsPictures && host.logs().pictureDraws().empty()) problems.push_back("no picture was ever drawn");
  if (setsAccelerator && host.logs().acceleratorCalls().empty()) problems.push_back("no accelerator was ever set");
  // With no class the per-class loop never runs, and without this line an empty registry would
  // pass.
  if (host.registry().classes().empty()) problems.push_back("no class was registered");
}


// The whole line must match exactly, but it may stand anywhere in the trace.
void ExpectLine(const SequenceOutcome& outcome, const std::string& line, Problems& problems) {
  for (const std::string& traced : outcome.trace) {
    if (traced == line) return;
  }
  problems.push_back("expected \"" + line + "\" in the trace");
}

void NoExceptionRaised(const Host& host, Problems& problems) {
  if (!host.logs().raisedExceptions().empty()) problems.push_back("an exception was raised without its class");
}

namespace {

// The dots drawn before and after each idle step; none recorded is a
// problem, since a class that steps at idle draws its dots on every redraw.
std::vector<OvalColours> RecordedOvals(const SequenceOutcome& outcome, Problems& problems) {
  std::vector<OvalColours> ovals = Ovals(outcome);
  if (ovals.empty()) problems.push_back("no drawing of the dots it steps was recorded");
  return ovals;
}

}  // namespace

// One set of dots throughout means it stood still; a second one shows a step. The trait is tested
// first, so a class that doesn't step is not blamed for missing dots.
void StoodStillAtIdle(const ClassInfo& cls, const SequenceOutcome& outcome, Problems& problems) {
  if (Traits(cls).stepsAtIdle && Distinct(RecordedOvals(outcome, problems)) > 1) {
    problems.push_back("it stepped at idle while it counts as hidden");
  }
}

void SteppedAtMostOnceAtIdle(const ClassInfo& cls, const SequenceOutcome& outcome, Problems& problems) {
  // Two sets are allowed, the dots before and after a single step: A, B, B passes, while A, B, C
  // shows a second step and is reported.
  if (Traits(cls).stepsAtIdle && Distinct(RecordedOvals(outcome, problems)) > 2) {
    problems.push_back("it kept stepping at idle without the host's Ticks");
  }
}

}  // namespace workbench::validate
