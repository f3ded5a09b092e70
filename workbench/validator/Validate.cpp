/*
 * Loads a control plug-in into a test host, drives its classes with sequences of operations and
 * turns what the traces and host logs show into passed or failed cases. ValidateCommand parses the
 * arguments, then either replays one sequence or calls RunValidation, which first loads the
 * plug-in in a case of its own to learn its classes. From these it plans random sequence batches
 * and the table cases for broken hosts and bad input, and runs them through RunCases. Every run
 * builds its host with FreshHost, because the old host must be gone before the next exists.
 */
#include "validator/Validate.h"

#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace workbench::validate {

// ---------------------------------------------------------------------------
// Levels

std::optional<Level> FindLevel(const std::string& name) {
  // The "quick" row must stay: RunValidation falls back to it for an unknown name and dereferences
  // this lookup without a test. ValidateCommand turns an unknown name away earlier, by testing the
  // optional.
  if (name == "quick") return Level{"quick", 100000, 150, 20, false, false, 300};
  if (name == "deep") return Level{"deep", 2000000, 400, 20, true, true, 1500};
  return std::nullopt;
}

namespace {

namespace n = abi::names;

// Pads to sixteen digits, so 255 gives 0x00000000000000ff. The prefix, digits and terminator take
// 19 of the 32 bytes. ParseNumber reads the prefix as base 16, so a seed printed in a report can
// be pasted back after --seed.
std::string Hex(uint64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64, value);
  return buffer;
}

// A fresh host with the plug-in loaded; the previous one must be gone first,
// since the newest Host is the one the resolver serves.
std::unique_ptr<Host> FreshHost(std::unique_ptr<Host>& host, const std::string& path,
                                const std::function<void(HostOptions&)>& configure = {}) {
  // Callers write host = FreshHost(host, path). Without this reset the assignment would destroy
  // the old host only after the new one was built, and the two would overlap. It also means that a
  // failed load leaves the caller with no host at all.
  host.reset();
  HostOptions options;
  // The options must be complete before the Host is built from them. An empty function would throw
  // when called, and table rows without special options pass one.
  if (configure) configure(options);
  auto made = std::make_unique<Host>(std::move(options));
  if (!made->Load(path)) return nullptr;
  return made;
}

// Records the failure itself, so a caller just returns on false. The case bodies call it inside
// the process that will draw.
bool StartGtk(CaseReporter& reporter) {
  std::string message;
  if (EnsureGtk(&message)) return true;
  reporter.Fail("GTK could not be initialised (" + message +
                "); run under xvfb-run with NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory");
  return false;
}

// Matches the name anywhere, so a class of either generation counts as long as its name contains
// this text.
bool IsBevelButton(const ClassInfo& cls) { return cls.name.find("BevelButton") != std::string::npos; }

// The result is the position that SetProperty and GetProperty ops carry as their pick. It returns
// -1 for a class without the property, which the Script helpers take as "skip this step" and the
// checks as "does not apply".
int PropertyIndex(const ClassInfo& cls, const std::string& name) {
  for (size_t i = 0; i < cls.properties.size(); ++i) {
    if (cls.properties[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int MethodIndex(const ClassInfo& cls, const std::string& declaration, bool assign) {
  int index = 0;
  for (const MethodInfo& method : cls.methods) {
    // Assignments number just the methods that have an assign function. With methods A, B and C of
    // which B and C can be assigned, C is index 2 for a call but index 1 for an assignment, so the
    // two kinds of index must not be mixed.
    if (assign && !method.assignFunction) continue;
    if (method.declaration == declaration) return index;
    ++index;
  }
  return -1;
}

// The other generation of a class: same behaviour table, other flag.
const ClassInfo* Twin(const Host& host, const ClassInfo& cls) {
  // The first match wins, and the pointer refers to an element of the host's own class list, so it
  // must not outlive the host.
  for (const ClassInfo& other : host.classes()) {
    if (&other != &cls && other.behaviourTable == cls.behaviourTable && other.IsDesktop() != cls.IsDesktop()) {
      return &other;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Building sequences by hand

class Script {
 public:
  explicit Script(const std::string& className) { sequence_.classes = {className}; }
  Script& Add(OpKind kind, int pick = 0, int variant = 0, int32_t a = 0, int32_t b = 0, int32_t c = 0,
              int32_t d = 0) {
    Op op;
    op.kind = kind;
    // Pick and variant are kept in one byte each, while a to d keep 32 bits. A row of -5 passed as
    // both variant and a therefore arrives as 251 in the variant and as -5 in a.
    op.pick = static_cast<uint8_t>(pick);
    op.variant = static_cast<uint8_t>(variant);
    op.a = a;
    op.b = b;
    op.c = c;
    op.d = d;
    sequence_.ops.push_back(op);
    return *this;
  }
  // A press at a point relative to the control; `menuPlan` tells the menu
  // closer what to do with a legacy menu that opens (0 dismisses it).
  Script& Click(int32_t x, int32_t y, int32_t menuPlan = 0) {
    // The menu plan travels in d of the press alone, since that is the op during which a menu can
    // open. The release repeats the same point, which makes the pair a click and not a drag.
    Add(OpKind::MouseDown, 0, 1, x, y, 0, menuPlan);
    return Add(OpKind::MouseUp, 0, 1, x, y);
  }
  Script& Set(const ClassInfo& cls, const std::string& property, int variant, int32_t a = 0) {
    const int index = PropertyIndex(cls, property);
    // Both arms yield the same Script by reference, so the chain continues unchanged when the
    // property is missing.
    return index < 0 ? *this : Add(OpKind::SetProperty, index, variant, a);
  }
  Script& Get(const ClassInfo& cls, const std::string& property) {
    const int index = PropertyIndex(cls, property);
    return index < 0 ? *this : Add(OpKind::GetProperty, index);
  }
  Script& Call(const ClassInfo& cls, const std::string& declaration, int variant, int32_t a = 0, int32_t b = 0) {
    const int index = MethodIndex(cls, declaration, false);
    return index < 0 ? *this : Add(OpKind::CallMethod, index, variant, a, b);
  }
  Script& Assign(const ClassInfo& cls, const std::string& declaration, int variant, int32_t a = 0) {
    // Looks the method up among the assignable ones, because AssignMethod picks count those alone.
    const int index = MethodIndex(cls, declaration, true);
    return index < 0 ? *this : Add(OpKind::AssignMethod, index, variant, a);
  }
  // Redraw is followed by RedrawAt with zero arguments and again with 5 and 3, so that a drawing
  // which ignores those arguments takes a different path from one that uses them.
  Script& DrawBothWays() {
    Add(OpKind::Redraw);
    Add(OpKind::RedrawAt);
    return Add(OpKind::RedrawAt, 0, 0, 5, 3);
  }
  const Sequence& sequence() const { return sequence_; }

 private:
  Sequence sequence_;
};

// The variant that sets a property to a plain, valid value.
int PlainVariant(const PropertyInfo& property) {
  switch (property.kind) {
    case ValueKind::Single: return 1;  // 12.0
    default: return 0;                 // "OK", the first picture, menu, colour group
  }
}

// The raw values go into the SetEnabled ops as they are. A check that follows the enabled state
// through the trace must be given the same disabledRaw, or it will not recognise the disabled
// stretch.
struct ScenarioSettings {
  uint32_t enabledRaw = 1;
  uint32_t disabledRaw = 0;
  abi::ControlBounds bounds{10, 20, 0, 0};  // bottom/right 0: the default size
};

// Every slot, every property (set, read, set to null), every method (rows in
// and out of range), handlers for every event, presses with and without
// focus, enabled and disabled, idle steps and both drawing paths.
Sequence FullScenario(const ClassInfo& cls, const ScenarioSettings& settings = {}) {
  Script script(cls.name);
  script.Add(OpKind::Create);
  // Handlers go in right after creation, since the event checks read the "event " lines of the
  // trace and would miss whatever was raised before a handler was there.
  for (size_t e = 0; e < cls.events.size(); ++e) script.Add(OpKind::HandleEvent, static_cast<int>(e));
  // These reads come before any property is set. FirstReadIsNull depends on that: it takes the
  // first "get" line of a property as the value of a new instance.
  for (size_t p = 0; p < cls.properties.size(); ++p) script.Add(OpKind::GetProperty, static_cast<int>(p));
  abi::ControlBounds bounds = settings.bounds;
  // Both must be zero to ask for the default size. With top 10, left 20 and a class of 22 by 80,
  // bottom becomes 32 and right 100.
  if (bounds.bottom == 0 && bounds.right == 0) {
    bounds.bottom = static_cast<int16_t>(bounds.top + static_cast<int>(cls.defaultHeight));
    bounds.right = static_cast<int16_t>(bounds.left + static_cast<int>(cls.defaultWidth));
  }
  script.Add(OpKind::SetBounds, 0, 7, bounds.top, bounds.left, bounds.bottom, bounds.right);
  script.Add(OpKind::SetEnabled, 0, 0, static_cast<int32_t>(settings.enabledRaw));
  script.DrawBothWays();
  // Each value is read back at once, so the trace pairs every set with what the control then
  // reports.
  for (size_t p = 0; p < cls.properties.size(); ++p) {
    script.Add(OpKind::SetProperty, static_cast<int>(p), PlainVariant(cls.properties[p]), 1);
    script.Add(OpKind::GetProperty, static_cast<int>(p));
  }
  // 0 and 1 may exist, depending on what the earlier calls added, while 99 and -5 lie outside a
  // short list. CompleteHostCheck relies on these to see an exception raised by List. The row is
  // passed both as variant and as a, so that methods taking a text get a varying one too.
  for (int row : {0, 1, 99, -5}) {
    for (size_t m = 0; m < cls.methods.size(); ++m) script.Add(OpKind::CallMethod, static_cast<int>(m), 0, row, row);
    // Counts the methods with an assign function, as AssignMethod picks run from 0 to that count
    // less one and not over all methods.
    int assignable = 0;
    for (const MethodInfo& method : cls.methods) assignable += method.assignFunction != nullptr;
    for (int m = 0; m < assignable; ++m) script.Add(OpKind::AssignMethod, m, 0, row, row);
  }
  script.DrawBothWays();
  script.Add(OpKind::MouseEnter).Add(OpKind::MouseMove, 0, 1, 5, 5);
  // One press is dragged out to -30, -30 and back in before its release; the next is released at
  // 500, 500, far from where it began. The two together cover a press that ends where it started
  // and one that is abandoned.
  script.Add(OpKind::MouseDown, 0, 1, 5, 5).Add(OpKind::MouseDrag, 0, 1, 6, 6);
  script.Add(OpKind::MouseDrag, 0, 1, -30, -30).Add(OpKind::MouseDrag, 0, 1, 5, 5);
  script.Add(OpKind::MouseUp, 0, 1, 5, 5).Add(OpKind::MouseExit);
  script.Add(OpKind::MouseDown, 0, 1, 5, 5).Add(OpKind::MouseUp, 0, 1, 500, 500);
  script.Click(2, 14);
  script.Add(OpKind::ActionRequested);
  script.Add(OpKind::FocusGained);
  // 32 is the space, 13 the return key and 97 the letter a. They are sent while the control has
  // the focus, between FocusGained and FocusLost.
  for (int key : {32, 13, 30, 31, 97}) script.Add(OpKind::KeyDown, 0, 0, key);
  script.Add(OpKind::Redraw).Add(OpKind::FocusLost);
  // Ovals pairs each idle with the redraw that follows it, so the two must alternate. The redraw
  // two lines up, before any idle, gives it the starting picture.
  for (int step = 0; step < 3; ++step) script.Add(OpKind::Idle, 0, 0, 11).Add(OpKind::Redraw);
  for (int slot = 0; slot < 6; ++slot) script.Add(OpKind::QuietSlot, 0, slot);
  // Read again after the quiet slots, because a slot may put a property back to its default. The
  // check for a missing default font size judges the first FontSize read after the trace line
  // "slot 15".
  for (size_t p = 0; p < cls.properties.size(); ++p) script.Add(OpKind::GetProperty, static_cast<int>(p));
  script.Add(OpKind::NativeHandle).Add(OpKind::AcceptsFocus);
  // From here until the control is enabled again, a press must not raise MouseDown for the classes
  // named in DisabledRaisesNoMouseDown. Focus and a key are tried too while it is disabled.
  script.Add(OpKind::SetEnabled, 0, 0, static_cast<int32_t>(settings.disabledRaw));
  script.Add(OpKind::Redraw).Click(5, 5).Add(OpKind::FocusGained).Add(OpKind::KeyDown, 0, 0, 32);
  script.Add(OpKind::FocusLost);
  script.Add(OpKind::SetEnabled, 0, 0, static_cast<int32_t>(settings.enabledRaw));
  script.Add(OpKind::SetScreen, 0, 1).Click(5, 5).Add(OpKind::SetScreen, 0, 0);
  // Nulls come last, so that the earlier drawings and clicks had texts and pictures to work with.
  // Other kinds are skipped, since they have no null.
  for (size_t p = 0; p < cls.properties.size(); ++p) {
    const ValueKind kind = cls.properties[p].kind;
    if (kind != ValueKind::String && kind != ValueKind::Object) continue;
    script.Add(OpKind::SetProperty, static_cast<int>(p), kNullPick);
    script.Add(OpKind::GetProperty, static_cast<int>(p));
  }
  script.DrawBothWays();
  // Ends the instance inside the sequence. The check for a host without Invalidate reads its
  // counts from the "destroy " line.
  script.Add(OpKind::Destroy);
  return script.sequence();
}

// ---------------------------------------------------------------------------
// Reading traces

std::vector<std::string> Lines(const SequenceOutcome& outcome, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : outcome.trace) {
    // Searching backwards from position 0 can only match at the start, so this is a plain prefix
    // test. "redraw" also takes in lines whose first word is longer, while "redraw " with the
    // space does not.
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

bool Has(const SequenceOutcome& outcome, const std::string& prefix) { return !Lines(outcome, prefix).empty(); }

// The value a trace line "...: ink N, ..." carries for `key`.
std::string Field(const std::string& line, const std::string& key) {
  const size_t at = line.find(key + " ");
  if (at == std::string::npos) return {};
  const size_t start = at + key.size() + 1;
  const size_t end = line.find(',', start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The wheel's dots as drawn just before the first idle call and after each
// idle call: how the wheel stepped.
std::vector<std::string> Ovals(const SequenceOutcome& outcome) {
  std::vector<std::string> ovals;
  std::string before;
  bool idled = false;
  bool afterIdle = false;
  for (const std::string& line : outcome.trace) {
    if (line == "idle") {
      // Taken once, at the first idle. Without this picture a wheel that moved on the first idle
      // and then stopped would look as if it had never moved.
      if (!idled && !before.empty()) ovals.push_back(before);
      idled = afterIdle = true;
      continue;
    }
    if (line.rfind("redraw ", 0) != 0) continue;
    const std::string value = Field(line, "ovals");
    // A redraw without dots leaves afterIdle set, so the next one that has dots still counts as
    // the picture after that idle.
    if (value.empty()) continue;
    if (!idled) before = value;
    if (afterIdle) ovals.push_back(value);
    // Further redraws before the next idle are ignored, as they show no new step.
    afterIdle = false;
  }
  return ovals;
}

// Takes a copy because it sorts. std::unique only drops neighbours that are equal, so {A, B, A}
// must first become {A, A, B} to give 2. An empty list gives 0.
size_t Distinct(std::vector<std::string> values) {
  std::sort(values.begin(), values.end());
  return static_cast<size_t>(std::unique(values.begin(), values.end()) - values.begin());
}

bool IsWheel(const ClassInfo& cls) { return cls.name.find("ProgressWheel") != std::string::npos; }

// ---------------------------------------------------------------------------
// Full scenarios on a host, with checks

using ClassCheck = std::function<void(const Host&, const ClassInfo&, const SequenceOutcome&,
                                      std::vector<std::string>&)>;
using HostCheck = std::function<void(const Host&, std::vector<std::string>&)>;

// A default one asks only that RunSequence passes for every class, with no error kind tolerated.
// An empty perClass or afterAll is skipped.
struct ScenarioCase {
  std::set<ErrorKind> tolerated{};
  ScenarioSettings settings{};
  ClassCheck perClass{};
  HostCheck afterAll{};
};

// Runs all classes one after the other on a single host, so whatever one class leaves behind is
// met by the next. A failed class does not stop the rest, which makes one case report every class
// that fails.
void RunScenarios(Host& host, CaseReporter& reporter, const ScenarioCase& scenario) {
  RunOptions options;
  // The class checks read nothing but the trace, so it must be switched on here.
  options.trace = true;
  options.tolerated = scenario.tolerated;
  for (const ClassInfo& cls : host.classes()) {
    reporter.Progress("full scenario of " + cls.name);
    const Sequence sequence = FullScenario(cls, scenario.settings);
    const SequenceOutcome outcome = RunSequence(host, sequence, options);
    // Counted before the verdict, so the ops of a failed run appear in the totals. One sequence
    // may touch several classes, hence the loop.
    for (const auto& [name, count] : outcome.opsPerClass) reporter.CountOps(name, count);
    if (!outcome.passed) {
      reporter.Fail(cls.name + ": " + outcome.problem);
      // The checks are skipped for a failed run: its problem is already reported, and its trace
      // need not be complete.
      continue;
    }
    std::vector<std::string> problems;
    if (scenario.perClass) scenario.perClass(host, cls, outcome, problems);
    for (const std::string& problem : problems) reporter.Fail(cls.name + ": " + problem);
  }
  std::vector<std::string> problems;
  // Runs even after a failed class, and looks at what the host itself has recorded instead of at
  // one trace.
  if (scenario.afterAll) scenario.afterAll(host, problems);
  for (const std::string& problem : problems) reporter.Fail(problem);
}

// ---- Checks the broken hosts share ----------------------------------------

void NoEvents(const Host&, const ClassInfo&, const SequenceOutcome& outcome, std::vector<std::string>& problems) {
  // Reports the first event alone, since one is enough to fail the class.
  if (Has(outcome, "event ")) problems.push_back("an event reached the program: " + Lines(outcome, "event ")[0]);
}

// Ink other than 0 in any redraw line is the sign of drawing. Wheels can be exempted because they
// still draw when just the Graphics' Handle is missing; without any object methods even they must
// stay blank.
void NothingDrawnByCairo(bool exceptWheels, const ClassInfo& cls, const SequenceOutcome& outcome,
                         std::vector<std::string>& problems) {
  if (exceptWheels && IsWheel(cls)) return;
  for (const std::string& line : Lines(outcome, "redraw")) {
    if (Field(line, "ink") != "0") {
      problems.push_back("drew without a cairo context: " + line);
      return;
    }
  }
}

void DesktopEventsFrom(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                       std::vector<std::string>& problems, bool expectClassic) {
  if (!cls.IsDesktop()) return;
  const ClassInfo* twin = Twin(host, cls);
  // With no twin, or with one events table shared by both generations, the trace cannot show a
  // wrong source, so there is nothing to judge.
  if (!twin || twin->eventsTable == cls.eventsTable) return;
  // The leading " from " ties the name to its place in the line, so a classic name is not found at
  // the end of a longer desktop name. expectClassic is set for hosts that cannot tell a desktop
  // control apart, where its events must come through the twin's table.
  const std::string expected = " from " + (expectClassic ? twin->name : cls.name);
  for (const std::string& line : Lines(outcome, "event ")) {
    if (line.find(expected) == std::string::npos) {
      problems.push_back("expected the events of " + (expectClassic ? twin->name : cls.name) + ", got " + line);
      return;
    }
  }
}

// The counterpart for classic instances. These must use their own table, whatever the host can
// tell about desktop controls.
void ClassicEventsFromClassic(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                              std::vector<std::string>& problems) {
  if (cls.IsDesktop()) return;
  const ClassInfo* twin = Twin(host, cls);
  if (!twin || twin->eventsTable == cls.eventsTable) return;
  for (const std::string& line : Lines(outcome, "event ")) {
    if (line.find(" from " + cls.name) == std::string::npos) {
      problems.push_back("a classic instance raised another table's event: " + line);
      return;
    }
  }
}

// Classes whose presses must not reach the program while disabled.
bool DisabledRaisesNoMouseDown(const ClassInfo& cls) {
  return IsBevelButton(cls) || cls.name == "ImageWell" || cls.name == "DesktopImageViewer" ||
         cls.name == "DesktopSeparator";
}

// Walks the trace in order and keeps the state of the last "enabled " line, judging each MouseDown
// by the state at that moment. Before the first such line the control counts as enabled, unless
// alwaysDisabled is set.
void NoMouseDownWhileDisabled(const ClassInfo& cls, const SequenceOutcome& outcome, uint32_t disabledRaw,
                              std::vector<std::string>& problems, bool alwaysDisabled) {
  if (!DisabledRaisesNoMouseDown(cls)) return;
  bool disabled = alwaysDisabled;
  for (const std::string& line : outcome.trace) {
    if (line.rfind("enabled ", 0) == 0) {
      // The trace shows the raw value in decimal, so a disabledRaw of 0x100 is looked for as
      // "enabled 256". With alwaysDisabled, an "enabled 1" line changes nothing.
      disabled = alwaysDisabled || line == "enabled " + std::to_string(disabledRaw);
    }
    if (disabled && line.rfind("event " + cls.name + ".MouseDown", 0) == 0) {
      problems.push_back("a disabled " + cls.name + " raised MouseDown");
      return;
    }
  }
}

// Works only on a scenario that reads the property before setting it. With no default caption from
// the host the first line must be "get Caption -> null"; an empty text would be a failure, and so
// would the lack of any read.
void FirstReadIsNull(const ClassInfo& cls, const SequenceOutcome& outcome, const std::string& property,
                     std::vector<std::string>& problems) {
  if (PropertyIndex(cls, property) < 0) return;
  const auto lines = Lines(outcome, "get " + property + " -> ");
  if (lines.empty() || lines.front() != "get " + property + " -> null") {
    problems.push_back("a new instance's " + property + " should read null, got " +
                       (lines.empty() ? std::string("nothing") : lines.front()));
  }
}

// ---- The complete host ------------------------------------------------------

void CompleteHostClassCheck(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                            std::vector<std::string>& problems) {
  bool inked = false;
  // One redraw with ink is enough, as some states of a control may rightly leave nothing on the
  // surface.
  for (const std::string& line : Lines(outcome, "redraw")) inked = inked || Field(line, "ink") != "0";
  if (!inked) problems.push_back("nothing was ever drawn");
  // A class without events cannot raise one, so silence is a problem only when it has some.
  if (!cls.events.empty() && !Has(outcome, "event ")) problems.push_back("no event reached the program");
  DesktopEventsFrom(host, cls, outcome, problems, false);
  ClassicEventsFromClassic(host, cls, outcome, problems);
  // The default settings disable with 0, so that is the raw value to follow.
  NoMouseDownWhileDisabled(cls, outcome, 0, problems, false);
  if (IsWheel(cls)) {
    // On a complete host at least one idle must change the dots, so fewer than two different
    // pictures means that the wheel stood still.
    if (Distinct(Ovals(outcome)) < 2) problems.push_back("the wheel never stepped");
    for (const std::string& line : Lines(outcome, "redraw")) {
      // Every redraw has to leave the colour at 123456. On a host where the colour cannot be read,
      // the matching check expects 000000 instead.
      if (Field(line, "fore colour") != "123456") {
        problems.push_back("the drawing did not restore the Graphics' ForeColor: " + line);
        break;
      }
    }
  }
}

void CompleteHostCheck(const Host& host, std::vector<std::string>& problems) {
  // The expectations depend on what the plug-in registers: a plug-in without List is not asked for
  // an exception, and one without Icon or Image not for a picture. The flags are gathered over all
  // classes, since one class that does it is enough.
  bool hasList = false, hasIcon = false, hasCaption = false;
  for (const ClassInfo& cls : host.classes()) {
    hasList = hasList || cls.FindMethod("List(row As Integer) As String");
    hasIcon = hasIcon || cls.FindProperty("Icon") || cls.FindProperty("Image");
    hasCaption = hasCaption || cls.FindProperty("Caption");
  }
  if (hasList && host.raisedExceptions().empty()) problems.push_back("List with a row out of range raised nothing");
  if (hasIcon && host.pictureDraws().empty()) problems.push_back("no picture was ever drawn");
  if (hasCaption && host.acceleratorCalls().empty()) problems.push_back("no accelerator was ever set");
  if (host.classes().empty()) problems.push_back("no class was registered");
}

// ---------------------------------------------------------------------------
// The broken hosts

struct BrokenHost {
  std::string name;
  std::function<void(HostOptions&)> configure;
  ScenarioCase scenario;
};

// Puts a scenario together from checks alone and keeps the default settings. A caller that needs
// other raw values changes them on the result.
ScenarioCase Expect(ClassCheck perClass, HostCheck afterAll = {}, std::set<ErrorKind> tolerated = {}) {
  ScenarioCase scenario;
  scenario.perClass = std::move(perClass);
  scenario.afterAll = std::move(afterAll);
  scenario.tolerated = std::move(tolerated);
  return scenario;
}

// What a host without this entry point still lets the plug-in do, and what
// the neutral result must look like from outside.
ScenarioCase WithoutEntryPoint(const std::string& name) {
  if (name == n::kGetEventInstance) return Expect(NoEvents);
  if (name == n::kSetAccelerator) {
    return Expect({}, [](const Host& host, std::vector<std::string>& problems) {
      if (!host.acceleratorCalls().empty()) problems.push_back("an accelerator was set");
    });
  }
  if (name == n::kDrawPicturePrimitive) {
    return Expect({}, [](const Host& host, std::vector<std::string>& problems) {
      if (!host.pictureDraws().empty()) problems.push_back("a picture was drawn");
    });
  }
  if (name == n::kDefaultControlCaption) {
    // Classes without a Caption are passed over by FirstReadIsNull, so the check can be given to
    // every class.
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      FirstReadIsNull(cls, outcome, "Caption", p);
    });
  }
  if (name == n::kDefaultControlFont) {
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      FirstReadIsNull(cls, outcome, "FontName", p);
    });
  }
  if (name == n::kDefaultControlFontSize) {
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      if (PropertyIndex(cls, "FontSize") < 0) return;
      bool afterSlot15 = false;
      for (const std::string& line : outcome.trace) {
        // Stays set once the line has been seen, so reads before it are ignored. The first
        // FontSize read after it decides, and a trace without "slot 15" raises no problem.
        afterSlot15 = afterSlot15 || line == "slot 15";
        if (afterSlot15 && line.rfind("get FontSize -> ", 0) == 0) {
          if (line != "get FontSize -> 0") p.push_back("after slot 15 without a default size: " + line);
          return;
        }
      }
    });
  }
  if (name == n::kGetControlEnabled) {
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      // Without this entry point the plug-in cannot ask for the state, and the neutral answer is
      // disabled. The flag keeps the check on for the whole trace, even where the trace shows the
      // control being enabled.
      NoMouseDownWhileDisabled(cls, outcome, 0, p, true);
    });
  }
  if (name == n::kPluginObjectType || name == n::kRuntimeObjectIsa) {
    // Without either entry point a desktop instance cannot be recognised, so its events must come
    // from its classic twin. Only the first is also needed to look up the exception's class, which
    // is why it alone forbids raised exceptions.
    return Expect([](const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                     std::vector<std::string>& p) { DesktopEventsFrom(host, cls, outcome, p, true); },
                  name == n::kPluginObjectType
                      ? HostCheck([](const Host& host, std::vector<std::string>& p) {
                          if (!host.raisedExceptions().empty()) p.push_back("an exception was raised without its class");
                        })
                      : HostCheck{});
  }
  // An exception has to be created and then raised, so the loss of either step must leave none in
  // the host's record.
  if (name == n::kCreateInstance || name == n::kRuntimeRaiseException) {
    return Expect({}, [](const Host& host, std::vector<std::string>& p) {
      if (!host.raisedExceptions().empty()) p.push_back("an exception was raised");
    });
  }
  if (name == n::kGetControlVisible || name == n::kGetTabPanelVisible) {
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      // A control whose visibility cannot be asked counts as hidden, and a hidden wheel must not
      // move. Even one change, two different pictures, is too many.
      if (IsWheel(cls) && Distinct(Ovals(outcome)) > 1) p.push_back("the wheel stepped while it counts as hidden");
    });
  }
  if (name == n::kLoadObjectMethod) {
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      // No object method can be reached, so the wheels are not exempted here.
      NothingDrawnByCairo(false, cls, outcome, p);
    });
  }
  if (name == n::kLoadGlobalMethod) {
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      // One change is accepted, the starting picture and one other. A third picture would mean
      // that the wheel goes on without a clock. WithoutMethod sets the same limit when Ticks alone
      // is missing.
      if (IsWheel(cls) && Distinct(Ovals(outcome)) > 2) p.push_back("the wheel kept stepping without the host's Ticks");
    });
  }
  if (name == n::kGetPropValueColor) {
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      if (!IsWheel(cls)) return;
      for (const std::string& line : Lines(outcome, "redraw")) {
        if (Field(line, "fore colour") != "000000") {
          p.push_back("ForeColor should be restored as 0 when it cannot be read: " + line);
          return;
        }
      }
    });
  }
  // Holds the host cannot count make leaks or over-releases unavoidable.
  if (name == n::kLockObject || name == n::kLockString) {
    // A lock that never reaches the host is still matched by an unlock that does, so the count
    // falls below what was taken and an object may be gone while it is in use.
    return Expect({}, {}, {ErrorKind::OverRelease, ErrorKind::DeadHandle});
  }
  // The other way round: locks are counted but cannot be given back, so objects remain at the end.
  if (name == n::kUnlockObject || name == n::kUnlockString) return Expect({}, {}, {ErrorKind::Leak});
  if (name == n::kLockPictureDescription || name == n::kUnlockPictureDescription) {
    return Expect({}, {}, {ErrorKind::PictureDescription});
  }
  if (name == n::kDisposeStringData) return Expect({}, {}, {ErrorKind::StringData});
  return {};
}

// Does for methods looked up by their declaration what WithoutEntryPoint does for entry points.
// Names without a branch only have to run through.
ScenarioCase WithoutMethod(const std::string& declaration) {
  if (declaration == n::kGraphicsHandle) {
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      NothingDrawnByCairo(true, cls, outcome, p);
    });
  }
  if (declaration == n::kInvalidate) {
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      // The counts on the "destroy " line show whether the control fell back to Refresh. "Refresh
      // 0," means that it never did, and anything but "true arguments 0" that it asked for an
      // immediate redraw.
      if (!IsBevelButton(cls)) return;
      for (const std::string& line : Lines(outcome, "destroy ")) {
        if (line.find("Refresh 0,") != std::string::npos) p.push_back("no redraw was asked for through Refresh");
        if (line.find("true arguments 0") == std::string::npos) p.push_back("Refresh was asked to redraw at once");
      }
    });
  }
  if (declaration == n::kTicks) {
    return Expect([](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, std::vector<std::string>& p) {
      if (IsWheel(cls) && Distinct(Ovals(outcome)) > 2) p.push_back("the wheel kept stepping without the host's Ticks");
    });
  }
  // The remaining methods have no result that is checked from outside, so getting through the
  // scenario is enough.
  return {};
}

std::vector<BrokenHost> BrokenHosts() {
  std::vector<BrokenHost> hosts;
  for (std::string_view entry : n::kEntryPoints) {
    const std::string name(entry);
    if (name == n::kPluginRegisterControl) continue;  // a case of its own below
    // The lambda keeps its own copy of the name, since it runs long after this loop has ended.
    hosts.push_back({"without " + name, [name](HostOptions& o) { o.omittedEntryPoints.insert(name); },
                     WithoutEntryPoint(name)});
  }
  for (const char* declaration :
       {n::kInvalidate, n::kRefresh, n::kGraphicsHandle, n::kDrawString, n::kStringWidth, n::kFillOval,
        n::kPerformAction, n::kPopupMenuItem, n::kPopupDesktopMenuItem, n::kColorConvert, n::kLenB,
        n::kTextColor, n::kTicks}) {
    const std::string text = declaration;
    hosts.push_back({"without method " + text, [text](HostOptions& o) { o.omittedMethods.insert(text); },
                     WithoutMethod(text)});
  }
  // With both ways of asking for a redraw gone there is no fallback left to look for, so just a
  // clean pass through the scenario is asked.
  hosts.push_back({"without Invalidate or Refresh", [](HostOptions& o) {
                     o.omittedMethods.insert(n::kInvalidate);
                     o.omittedMethods.insert(n::kRefresh);
                   }, {}});
  {
    // 0x100 is not zero as a whole number, yet its low byte is 0; 0x101 has a low byte of 1. A
    // plug-in that reads the whole value instead of the one byte of a Boolean takes false for
    // true, and then raises MouseDown while disabled.
    ScenarioCase scenario = Expect([](const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                                      std::vector<std::string>& p) {
      DesktopEventsFrom(host, cls, outcome, p, false);
      ClassicEventsFromClassic(host, cls, outcome, p);
      NoMouseDownWhileDisabled(cls, outcome, 0x100, p, false);
    });
    // The scenario must enable and disable with the same raw values that the host answers with,
    // and the check above is given the same 0x100.
    scenario.settings.enabledRaw = 0x101;
    scenario.settings.disabledRaw = 0x100;
    hosts.push_back({"Boolean results with high bits set (0x101 true, 0x100 false)", [](HostOptions& o) {
                       o.trueValue = 0x101;
                       o.falseValue = 0x100;
                     }, scenario});
  }
  hosts.push_back({"REALGetControlGraphics answers null", [](HostOptions& o) { o.controlScreens = false; }, {}});
  hosts.push_back({"REALGetControlHandle answers null", [](HostOptions& o) { o.widgetMode = WidgetMode::None; }, {}});
  hosts.push_back({"native widgets without a GDK window",
                   [](HostOptions& o) { o.widgetMode = WidgetMode::Unrealised; }, {}});
  // A Handle of 0 must have the same effect as a missing Handle method, so the expectation is
  // shared.
  hosts.push_back({"Graphics whose Handle answers 0", [](HostOptions& o) { o.graphicsHandle = HandleMode::Zero; },
                   WithoutMethod(n::kGraphicsHandle)});
  // Without this class there is nothing to compare an instance with, so desktop controls fall back
  // to the events of their classic twins, as when the type lookup itself is missing.
  hosts.push_back({"no class DesktopUIControl",
                   [](HostOptions& o) { o.omittedClasses.insert(n::kDesktopUIControl); },
                   Expect([](const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                             std::vector<std::string>& p) { DesktopEventsFrom(host, cls, outcome, p, true); })});
  hosts.push_back({"no class OutOfBoundsException",
                   [](HostOptions& o) { o.omittedClasses.insert(n::kOutOfBoundsException); },
                   Expect({}, [](const Host& host, std::vector<std::string>& p) {
                     if (!host.raisedExceptions().empty()) p.push_back("an exception was raised without its class");
                   })});
  hosts.push_back({"HiDPI screens (scale 2)", [](HostOptions& o) { o.scale = 2.0; }, {}});
  hosts.push_back({"Graphics translated, zoomed and clipped inside a larger surface", [](HostOptions& o) {
                     o.surroundings = Surroundings{13, 9, 1.5, Insets{3, 2, 5, 4}};
                   }, {}});
  return hosts;
}

// ---------------------------------------------------------------------------
// Bad input

struct InputRow {
  std::string name;
  std::set<ErrorKind> tolerated;
  // Builds the row's sequence for one class; an empty sequence skips it.
  std::function<Sequence(const ClassInfo&)> build;
  ClassCheck check;
};

std::string FloatText(float value) {
  std::ostringstream out;
  // Uses the stream's default of six significant digits, so 12.0 becomes "12". Names and expected
  // trace lines are both built with it, and the expected text has to match the trace exactly.
  out << value;
  return out.str();
}

void ExpectLine(const SequenceOutcome& outcome, const std::string& line, std::vector<std::string>& problems) {
  // Compares whole lines anywhere in the trace, so the order is not checked and a longer line that
  // begins the same does not count.
  for (const std::string& traced : outcome.trace) {
    if (traced == line) return;
  }
  problems.push_back("expected \"" + line + "\" in the trace");
}

std::vector<InputRow> InputRows() {
  std::vector<InputRow> rows;
  for (size_t t = 0; t < Texts().size(); ++t) {
    const TextValue& text = Texts()[t];
    // The position in Texts() doubles as the variant of the op. The lambdas copy it together with
    // the description, because they run after the loop is over.
    const int variant = static_cast<int>(t);
    const std::string described = DescribeText(text.bytes);
    // Font names are texts too, but no host has a font of a mebibyte's name.
    const bool fontName = text.bytes.size() <= 4096;
    rows.push_back({std::string(fontName ? "caption and font name: " : "caption: ") + text.name, {},
                    [variant, fontName](const ClassInfo& cls) {
                      // The check below repeats this test, as a class may lack the property and
                      // then has no line to look for.
                      if (PropertyIndex(cls, "Caption") < 0) return Sequence{};
                      Script s(cls.name);
                      s.Add(OpKind::Create).Add(OpKind::SetBounds, 0, 7, 0, 0, 22, 60);
                      s.Set(cls, "Caption", variant).Get(cls, "Caption");
                      // FontName and TextFont get the same text, so the read that follows must
                      // show it whichever of the two was set last.
                      if (fontName) s.Set(cls, "FontName", variant).Set(cls, "TextFont", variant).Get(cls, "FontName");
                      s.DrawBothWays().Add(OpKind::QuietSlot, 0, 3).Add(OpKind::FocusGained);
                      s.Click(5, 5).Add(OpKind::KeyDown, 0, 0, 32);
                      // Adds a picture and another caption position after the text has been set,
                      // so that text and picture are laid out together once.
                      s.Set(cls, "CaptionPosition", 0, 2).Set(cls, "Icon", 0).Add(OpKind::Redraw);
                      return s.sequence();
                    },
                    [described, fontName](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome,
                                          std::vector<std::string>& p) {
                      if (PropertyIndex(cls, "Caption") < 0) return;
                      ExpectLine(outcome, "get Caption -> " + described, p);
                      if (fontName) ExpectLine(outcome, "get FontName -> " + described, p);
                    }});
    rows.push_back({std::string("row text: ") + text.name, {},
                    [variant](const ClassInfo& cls) {
                      if (MethodIndex(cls, "AddRow(text As String)", false) < 0) return Sequence{};
                      Script s(cls.name);
                      s.Add(OpKind::Create).Add(OpKind::SetBounds, 0, 7, 0, 0, 22, 60);
                      s.Call(cls, "AddRow(text As String)", variant).Call(cls, "AddSeparator", 0);
                      // InsertRow at 0 puts the same text in front of the row added before, so the
                      // read of row 0 must return it.
                      s.Call(cls, "InsertRow(row As Integer, text As String)", variant, 0, 0);
                      s.Call(cls, "List(row As Integer) As String", 0, 0);
                      // The second read must give the same text as the first, and for that the
                      // assignment takes a variant one lower than AddRow does: text 3 is assigned
                      // with variant 2. Text 0 has no lower number and takes kNullPick - 1.
                      s.Assign(cls, "List(row As Integer) As String", variant - 1 < 0 ? kNullPick - 1 : variant - 1, 2);
                      s.Call(cls, "List(row As Integer) As String", 0, 2);
                      s.Set(cls, "MenuStyle", 0, 1);
                      // The first plan is 1 | 24 = 25 and the second 0, so one menu gets a choice
                      // and the next is dismissed. MenuValue is read only after both.
                      s.Click(5, 5, 1 | (3 << 3)).Click(5, 5, 0);
                      s.Get(cls, "MenuValue").Add(OpKind::Redraw);
                      return s.sequence();
                    },
                    [described](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome,
                                std::vector<std::string>& p) {
                      if (MethodIndex(cls, "AddRow(text As String)", false) < 0) return;
                      const auto lines = Lines(outcome, "call List(row As Integer) As String");
                      const std::string expected = "call List(row As Integer) As String -> " + described;
                      // The first line is the read after the insertion and the second the read
                      // after the assignment, so fewer than two lines or a difference in either
                      // fails the row.
                      if (lines.size() < 2 || lines[0] != expected || lines[1] != expected) {
                        p.push_back("a row's text did not come back as set (" + expected + ")");
                      }
                    }});
  }
  for (size_t f = 0; f < FontSizes().size(); ++f) {
    const float size = FontSizes()[f];
    const int variant = static_cast<int>(f);
    rows.push_back({"font size " + FloatText(size), {},
                    [variant](const ClassInfo& cls) {
                      if (PropertyIndex(cls, "FontSize") < 0) return Sequence{};
                      Script s(cls.name);
                      s.Add(OpKind::Create).Add(OpKind::SetBounds, 0, 7, 0, 0, 22, 60);
                      // FontSize is read before TextSize is set, so the value checked below comes
                      // from the first assignment alone.
                      s.Set(cls, "FontSize", variant).Get(cls, "FontSize").Set(cls, "TextSize", variant);
                      // Each of the six unit values is drawn, since the size may be converted
                      // differently for each one.
                      for (int unit = 0; unit < 6; ++unit) s.Set(cls, "FontUnit", 0, unit).DrawBothWays();
                      s.Add(OpKind::QuietSlot, 0, 4).DrawBothWays();
                      return s.sequence();
                    },
                    [size](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome,
                           std::vector<std::string>& p) {
                      if (PropertyIndex(cls, "FontSize") < 0) return;
                      ExpectLine(outcome, "get FontSize -> " + FloatText(size), p);
                    }});
  }
  for (size_t i = 0; i < PictureSizes().size(); ++i) {
    const PictureSize picture = PictureSizes()[i];
    const int variant = static_cast<int>(i);
    const std::string label = std::to_string(picture.width) + "x" + std::to_string(picture.height);
    rows.push_back({"picture " + label, {},
                    [variant](const ClassInfo& cls) {
                      // Icon wins when a class has both. The check has to make the same choice, or
                      // it would look for a line that this script never produces.
                      const std::string property = PropertyIndex(cls, "Icon") >= 0    ? "Icon"
                                                   : PropertyIndex(cls, "Image") >= 0 ? "Image"
                                                                                      : "";
                      if (property.empty()) return Sequence{};
                      Script s(cls.name);
                      s.Add(OpKind::Create).Add(OpKind::SetBounds, 0, 7, 10, 10, 42, 42);
                      s.Set(cls, property, variant).Get(cls, property).DrawBothWays();
                      for (int position = 0; position < 6; ++position) {
                        // Steps through positions 0 to 5 and alignments 0, 2, 4 and so on up to 10
                        // together. A class that lacks one of the two properties still gets the
                        // other and the redraw.
                        s.Set(cls, "CaptionPosition", 0, position).Set(cls, "IconAlignment", 0, position * 2);
                        s.Add(OpKind::Redraw);
                      }
                      // Sets the picture the control already holds, then null, so the hold on the
                      // old one must be given up correctly both times. The drawing after that has
                      // no picture.
                      s.Click(5, 5).Set(cls, property, variant).Set(cls, property, kNullPick).DrawBothWays();
                      return s.sequence();
                    },
                    [label](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome,
                            std::vector<std::string>& p) {
                      const std::string property = PropertyIndex(cls, "Icon") >= 0    ? "Icon"
                                                   : PropertyIndex(cls, "Image") >= 0 ? "Image"
                                                                                      : "";
                      if (property.empty()) return;
                      ExpectLine(outcome, "get " + property + " -> Picture " + label, p);
                    }});
  }
  rows.push_back({"null for every string and object property", {},
                  [](const ClassInfo& cls) {
                    Script s(cls.name);
                    s.Add(OpKind::Create);
                    for (size_t p = 0; p < cls.properties.size(); ++p) {
                      const ValueKind kind = cls.properties[p].kind;
                      // Goes by the kind and not by the name, so the row covers whatever
                      // properties a class brings.
                      if (kind != ValueKind::String && kind != ValueKind::Object) continue;
                      s.Add(OpKind::SetProperty, static_cast<int>(p), kNullPick);
                      s.Add(OpKind::GetProperty, static_cast<int>(p));
                    }
                    s.DrawBothWays().Click(5, 5).Add(OpKind::QuietSlot, 0, 3).Add(OpKind::QuietSlot, 0, 4);
                    return s.sequence();
                  },
                  {}});
  rows.push_back({"null row texts and receivers", {},
                  [](const ClassInfo& cls) {
                    if (cls.methods.empty()) return Sequence{};
                    Script s(cls.name);
                    s.Add(OpKind::Create);
                    // The second round meets the rows, if any, that the first one left, so each
                    // method runs on a list in two different states.
                    for (int round = 0; round < 2; ++round) {
                      for (size_t m = 0; m < cls.methods.size(); ++m) {
                        s.Add(OpKind::CallMethod, static_cast<int>(m), kNullPick, 0, 0);
                      }
                    }
                    s.Assign(cls, "List(row As Integer) As String", kNullPick, 0);
                    s.Set(cls, "MenuStyle", 0, 1).Click(5, 5, 1).Add(OpKind::ActionRequested).DrawBothWays();
                    return s.sequence();
                  },
                  {}});
  // A host always has a Graphics when it asks for a drawing; a null one must
  // not crash the plug-in, which may hand it back to the host unread.
  rows.push_back({"null Graphics to redraw and redrawAt", {ErrorKind::NullHandle},
                  [](const ClassInfo& cls) {
                    Script s(cls.name);
                    s.Add(OpKind::Create).Add(OpKind::Redraw, 0, 0, 0, 0, kNullGraphics);
                    s.Add(OpKind::RedrawAt, 0, 0, 0, 0, kNullGraphics);
                    return s.sequence();
                  },
                  {}});
  const std::pair<const char*, abi::ControlBounds> bounds[] = {
      {"bounds of zero size", {10, 10, 10, 10}},
      {"negative bounds", {40, 50, 10, 5}},
      {"bounds at the 16-bit extremes", {-32768, -32768, -32752, 32767}},
      {"bounds at the far corner", {32700, 32700, 32767, 32767}},
  };
  for (const auto& [label, box] : bounds) {
    // A structured binding cannot be captured by a lambda in C++17, so the box gets a plain copy
    // first.
    const abi::ControlBounds copy = box;
    rows.push_back({label, {},
                    [copy](const ClassInfo& cls) {
                      ScenarioSettings settings;
                      settings.bounds = copy;
                      // FullScenario reads a bottom and right of 0 as a wish for the default size.
                      // A right edge of 1 keeps such a box as odd as it was meant to be.
                      if (settings.bounds.bottom == 0 && settings.bounds.right == 0) settings.bounds.right = 1;
                      return FullScenario(cls, settings);
                    },
                    {}});
  }
  return rows;
}

// ---------------------------------------------------------------------------
// Random sequences

std::string ProblemKind(const std::string& problem) {
  const size_t at = problem.find("): ");
  const std::string rest = at == std::string::npos ? problem : problem.substr(at + 3);
  return rest.substr(0, rest.find(" in "));
}

std::string FailureReport(const std::string& head, const Sequence& original, const Sequence& shortest,
                          const std::string& problem) {
  std::ostringstream out;
  out << head << "\n" << problem << "\nshortest sequence that fails (" << shortest.ops.size() << " of "
      << original.ops.size() << " ops; save it and replay with vantrel validate PLUGIN --replay FILE):\n"
      << FormatSequence(shortest);
  return out.str();
}

// destroyAnyInCallbacks goes into both the run options and the generator options below. The two
// have to agree for a sequence to mean the same when it is replayed.
RunOptions SequenceRunOptions(const Level& level) {
  RunOptions options;
  options.destroyAnyInCallbacks = level.destroyAnyInCallbacks;
  return options;
}

// Length and the two flags shape what is generated, so a seed gives the same sequence again only
// at the same level.
GeneratorOptions SequenceGeneratorOptions(const Level& level) {
  GeneratorOptions options;
  options.length = level.sequenceLength;
  options.destroyAnyInCallbacks = level.destroyAnyInCallbacks;
  options.hugeTexts = level.hugeTexts;
  return options;
}

// Runs a sequence in a child of its own: for crashes, which no host of this
// process survives.
CaseResult RunSequenceInChild(const std::string& path, const Sequence& sequence, const RunOptions& options,
                              double timeout) {
  return RunInSubprocess("shrink", "candidate", [&](CaseReporter& reporter) {
    // GTK is started inside the child, which leaves this process without it.
    if (!StartGtk(reporter)) return;
    std::unique_ptr<Host> host;
    host = FreshHost(host, path);
    if (!host) {
      reporter.Fail("the plug-in did not load");
      return;
    }
    const SequenceOutcome outcome = RunSequence(*host, sequence, options);
    if (!outcome.passed) reporter.Fail(outcome.problem);
  }, SubprocessOptions{timeout, 4096, false});
}

// After a crash or hang of a batch: reproduce the sequence it was running,
// alone, and shrink it with one child per try.
void ExplainCrash(CaseResult& result, const ValidateOptions& options, const Level& level, uint64_t seed) {
  const std::string& progress = result.lastProgress;
  size_t index = 0;
  // Reads the number from the progress text of RunSequenceBatch, such as "sequence 41 (sequence
  // seed ...)" for 41. A batch that stopped while shrinking begins its text with another word, so
  // nothing is explained then.
  if (std::sscanf(progress.c_str(), "sequence %zu", &index) != 1) return;
  std::vector<std::string> classes;
  for (const std::string& note : result.notes) {
    // The batch noted its classes in the order in which the host gave them. The generator gets
    // that same list, or it could build another sequence from the same seed.
    if (note.rfind("class ", 0) == 0) classes.push_back(note.substr(6));
  }
  // In the sequences group the case is named after its class, so seed, name and index are all it
  // takes to build the sequence again.
  const uint64_t sequenceSeed = SequenceSeed(seed, result.name, index);
  const Sequence sequence = GenerateSequence(sequenceSeed, result.name, classes, SequenceGeneratorOptions(level));
  const RunOptions runOptions = SequenceRunOptions(level);
  const double timeout = 30.0 * options.timeoutScale;
  const CaseResult alone = RunSequenceInChild(options.pluginPath, sequence, runOptions, timeout);
  // A run that ends differently alone depends on the sequences before it on the same host.
  // Shrinking would have nothing to hold on to, so the report says how to replay the whole class
  // instead.
  if (alone.status != result.status) {
    result.messages.push_back("sequence " + std::to_string(index) + " (sequence seed " + Hex(sequenceSeed) +
                              ") does not " + CaseStatusName(result.status) + " alone; replay the class with --seed " +
                              Hex(seed) + " --class " + result.name);
    return;
  }
  const CaseStatus wanted = result.status;
  const Sequence shortest = ShrinkSequence(sequence, [&](const Sequence& candidate) {
    // Only the status is compared, because a crash or timeout leaves no problem text to tell its
    // kind by.
    return RunSequenceInChild(options.pluginPath, candidate, runOptions, timeout).status == wanted;
  }, std::min<size_t>(level.shrinkTries, 200));
  result.messages.push_back(FailureReport("sequence " + std::to_string(index) + " of " + result.name +
                                              " (sequence seed " + Hex(sequenceSeed) + ") " + CaseStatusName(wanted),
                                          sequence, shortest, alone.messages.empty() ? "" : alone.messages.front()));
}

// ---------------------------------------------------------------------------
// Cases

PlannedCase LoadCase(const std::string& path) {
  return {"host", "loads and registers its classes", [path](CaseReporter& reporter) {
            std::unique_ptr<Host> host;
            host = FreshHost(host, path);
            if (!host) {
              reporter.Fail("the plug-in did not load");
              return;
            }
            for (const std::string& name : host->ClassNames()) reporter.Note("class " + name);
            if (host->classes().empty()) reporter.Fail("no class was registered");
            // Asks the host for its closing check before the errors are read, so that what it
            // finds is reported as well.
            host->FinalCheck();
            for (const HostError& error : host->errors()) reporter.Fail(Describe(error));
          }, 60.0};
}

// Wraps a table row as a case that brings up GTK and a host of its own. Table and path are
// captured as copies because the body runs later.
PlannedCase TableSpec(const TableCase& table, const ValidateOptions& options) {
  const std::string path = options.pluginPath;
  return {table.group, table.name, [table, path](CaseReporter& reporter) {
            if (!StartGtk(reporter)) return;
            std::unique_ptr<Host> host;
            host = FreshHost(host, path, table.configure);
            if (!host) {
              reporter.Fail("the plug-in did not load");
              return;
            }
            table.run(*host, reporter);
          }, 120.0 * options.timeoutScale};
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables

std::vector<TableCase> BrokenHostCases() {
  std::vector<TableCase> cases;
  cases.push_back({"host", "a complete host runs every class", {}, [](Host& host, CaseReporter& reporter) {
                     // The one host with nothing missing, where the expected results must really
                     // appear. The broken ones mostly ask that something is absent.
                     ScenarioCase scenario = Expect(CompleteHostClassCheck, CompleteHostCheck);
                     RunScenarios(host, reporter, scenario);
                   }});
  cases.push_back({"broken-host", "without PluginRegisterControl",
                   [](HostOptions& o) { o.omittedEntryPoints.insert(n::kPluginRegisterControl); },
                   [](Host& host, CaseReporter& reporter) {
                     if (!host.classes().empty()) reporter.Fail("classes were registered");
                     const int asked = host.ResolveCount(n::kPluginRegisterControl);
                     // One question means that the first answer was kept. At least two are needed
                     // to show that the plug-in asks again for a later class.
                     if (asked < 2) {
                       reporter.Fail("the resolver was asked " + std::to_string(asked) +
                                     " time(s) for PluginRegisterControl, not again at each registration");
                     }
                   }});
  cases.push_back({"broken-host", "a resolver that knows no name",
                   [](HostOptions& o) {
                     for (std::string_view name : n::kEntryPoints) o.omittedEntryPoints.insert(std::string(name));
                   },
                   [](Host& host, CaseReporter& reporter) {
                     if (!host.classes().empty()) reporter.Fail("classes were registered");
                   }});
  for (BrokenHost& broken : BrokenHosts()) {
    // The lambda needs its own copy, since the list of broken hosts is gone once this function
    // returns.
    const ScenarioCase scenario = broken.scenario;
    cases.push_back({"broken-host", broken.name, broken.configure, [scenario](Host& host, CaseReporter& reporter) {
                       RunScenarios(host, reporter, scenario);
                     }});
  }
  return cases;
}

std::vector<TableCase> BadInputCases() {
  std::vector<TableCase> cases;
  for (const InputRow& row : InputRows()) {
    cases.push_back({"bad-input", row.name, {}, [row](Host& host, CaseReporter& reporter) {
                       RunOptions options;
                       options.trace = true;
                       options.tolerated = row.tolerated;
                       // All classes share the row's host. An empty sequence marks a class the
                       // input does not apply to, and it is skipped without a note.
                       for (const ClassInfo& cls : host.classes()) {
                         const Sequence sequence = row.build(cls);
                         if (sequence.ops.empty()) continue;
                         reporter.Progress(row.name + " on " + cls.name);
                         const SequenceOutcome outcome = RunSequence(host, sequence, options);
                         for (const auto& [name, count] : outcome.opsPerClass) reporter.CountOps(name, count);
                         if (!outcome.passed) {
                           reporter.Fail(cls.name + ": " + outcome.problem);
                           // As in RunScenarios, a failed run is reported once and not checked
                           // further.
                           continue;
                         }
                         std::vector<std::string> problems;
                         if (row.check) row.check(host, cls, outcome, problems);
                         for (const std::string& problem : problems) reporter.Fail(cls.name + ": " + problem);
                       }
                     }});
  }
  return cases;
}

// Runs a row in the calling process. It does not start GTK as TableSpec does, so a caller whose
// row draws has to do that first.
CaseResult RunTableCase(const TableCase& tableCase, const std::string& pluginPath) {
  return RunInProcess(tableCase.group, tableCase.name, [&](CaseReporter& reporter) {
    std::unique_ptr<Host> host;
    host = FreshHost(host, pluginPath, tableCase.configure);
    if (!host) {
      reporter.Fail("the plug-in did not load");
      return;
    }
    tableCase.run(*host, reporter);
  });
}

uint64_t SequenceSeed(uint64_t runSeed, const std::string& className, size_t index) {
  // Mixes in the class and then the index, so each sequence has a seed of its own and can be built
  // again without running those before it.
  return MixSeed(MixSeed(runSeed, className), static_cast<uint64_t>(index));
}

void RunSequenceBatch(const SequenceBatch& batch, CaseReporter& reporter) {
  if (!StartGtk(reporter)) return;
  const GeneratorOptions generator = SequenceGeneratorOptions(batch.level);
  const RunOptions options = SequenceRunOptions(batch.level);
  std::unique_ptr<Host> host;
  std::vector<std::string> classes;
  size_t failures = 0;
  size_t ops = 0;
  constexpr size_t kMaxFailures = 3;
  // Ends when enough ops have run or three sequences have failed, so a badly broken plug-in does
  // not spend its time on shrinking. The ops of replays and shrinking are not counted.
  for (size_t i = 0; ops < batch.ops && failures < kMaxFailures; ++i) {
    // A host serves several sequences, which lets faults that build up between them show. It is
    // replaced after sequencesPerHost of them, and also after a failure, since that leaves none.
    if (!host || i % batch.level.sequencesPerHost == 0) {
      host = FreshHost(host, batch.pluginPath);
      if (!host) {
        reporter.Fail("the plug-in did not load");
        return;
      }
      classes = host->ClassNames();
      // Noted once per batch. ExplainCrash needs the list if the batch dies.
      if (i == 0) {
        for (const std::string& name : classes) reporter.Note("class " + name);
      }
      if (!host->FindClass(batch.className)) {
        reporter.Skip("no class " + batch.className);
        return;
      }
    }
    const uint64_t seed = SequenceSeed(batch.seed, batch.className, i);
    const Sequence sequence = GenerateSequence(seed, batch.className, classes, generator);
    // Must be set before the run: after a crash this text is all that tells ExplainCrash which
    // sequence was running. Its opening "sequence N" has to keep its form.
    reporter.Progress("sequence " + std::to_string(i) + " (sequence seed " + Hex(seed) + ")");
    host->ClearLogs();
    const SequenceOutcome outcome = RunSequence(*host, sequence, options);
    reporter.CountSequence(batch.className, 0);
    for (const auto& [name, count] : outcome.opsPerClass) {
      reporter.CountOps(name, count);
      ops += count;
    }
    if (outcome.passed) continue;

    ++failures;
    const std::string head = "sequence " + std::to_string(i) + " of " + batch.className + " (sequence seed " +
                             Hex(seed) + ") failed";
    const std::string kind = ProblemKind(outcome.problem);
    // Takes the place of the batch's host with a fresh one for each try. The failure must be of
    // the same kind, or shrinking could wander off to another fault and report that one.
    auto failsAlone = [&](const Sequence& candidate) {
      host = FreshHost(host, batch.pluginPath);
      if (!host) return false;
      const SequenceOutcome again = RunSequence(*host, candidate, options);
      return !again.passed && ProblemKind(again.problem) == kind;
    };
    // A failure that needs the earlier sequences cannot be shrunk by itself, so the whole class is
    // offered for replay with the run's seed.
    if (!failsAlone(sequence)) {
      reporter.Fail(head + "\n" + outcome.problem + "\nit does not fail alone on a fresh host; replay with --seed " +
                    Hex(batch.seed) + " --class " + batch.className);
    } else {
      reporter.Progress("shrinking sequence " + std::to_string(i));
      const Sequence shortest = ShrinkSequence(sequence, failsAlone, batch.level.shrinkTries);
      host = FreshHost(host, batch.pluginPath);
      // Runs the shortest form once more to get its own problem text, because the original text
      // names ops that may be gone. If the plug-in does not load or the run passes, the original
      // problem is used.
      const SequenceOutcome last = host ? RunSequence(*host, shortest, options) : outcome;
      reporter.Fail(FailureReport(head, sequence, shortest, last.passed ? outcome.problem : last.problem));
    }
    // The host has seen a failure, so it is dropped. The test at the head of the loop then builds
    // a new one for the next sequence.
    host.reset();
  }
}

// ---------------------------------------------------------------------------
// The run

RunSummary RunValidation(const ValidateOptions& options, std::ostream* progress) {
  const auto start = std::chrono::steady_clock::now();
  RunSummary summary;
  summary.plugin = options.pluginPath;
  summary.level = options.level;
  const Level level = FindLevel(options.level).value_or(*FindLevel("quick"));
  // Without a given seed, the clock and the process id are mixed, so runs started at the same
  // moment still differ. The seed is kept in the summary so that the run can be repeated.
  summary.seed = options.seed.value_or(
      MixSeed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
              static_cast<uint64_t>(getpid())));
  // sysconf answers -1 when it cannot tell, and the lower limit turns that into one job.
  const size_t jobs = options.jobs ? options.jobs : std::max<long>(1, sysconf(_SC_NPROCESSORS_ONLN));
  SubprocessOptions subprocess;
  subprocess.echoStderr = options.echoStderr;
  auto report = [&](const CaseResult& result) {
    if (progress) {
      *progress << "[" << CaseStatusName(result.status) << "] " << result.group << ": " << result.name << " ("
                << static_cast<int>(result.seconds * 1000) / 1000.0 << " s)" << std::endl;
    }
  };
  // No group named means all of them.
  auto wanted = [&](const std::string& group) { return options.groups.empty() || options.groups.count(group); };

  // The load case also tells the classes, without GTK in this process.
  PlannedCase load = LoadCase(options.pluginPath);
  load.timeoutSeconds *= options.timeoutScale;
  // Runs alone and first, since the planning below needs the class names from its notes.
  CaseResult loaded = RunCases({load}, 1, subprocess, report).front();
  std::vector<std::string> classes;
  for (const std::string& note : loaded.notes) {
    if (note.rfind("class ", 0) == 0) classes.push_back(note.substr(6));
  }
  if (wanted("host")) summary.cases.push_back(loaded);
  // A failed load that still named classes does not end the run, as those can be tested. With none
  // there is nothing to plan. The result is then added even if the host group was not asked for,
  // so that the summary shows the failure.
  if (loaded.status != CaseStatus::Passed && classes.empty()) {
    if (!wanted("host")) summary.cases.push_back(loaded);
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return summary;
  }
  if (!options.classes.empty()) {
    std::vector<std::string> chosen;
    for (const std::string& name : options.classes) {
      // Names the plug-in does not register are dropped. If none is left, no sequence cases are
      // planned, while the tables still run on all classes.
      if (std::find(classes.begin(), classes.end(), name) != classes.end()) chosen.push_back(name);
    }
    classes = chosen;
  }

  std::vector<PlannedCase> plannedCases;
  auto matches = [&](const std::string& name) {
    return options.filter.empty() || name.find(options.filter) != std::string::npos;
  };
  const size_t totalOps = options.totalOps ? options.totalOps : level.totalOps;
  if (wanted("sequences") && !classes.empty()) {
    // Rounds up, so the classes together reach at least the total: 100000 ops over 12 classes
    // gives 100011 / 12 = 8334 each. The share is worked out before the filter, so filtering
    // classes out does not give the others more.
    const size_t perClass = std::max<size_t>(1, (totalOps + classes.size() - 1) / classes.size());
    for (const std::string& name : classes) {
      if (!matches(name)) continue;
      SequenceBatch batch{options.pluginPath, name, summary.seed, perClass, level};
      // 120 s plus 10 ms for each op, so 8334 ops get about 203 s before the scale is applied.
      const double timeout = (120.0 + 0.01 * static_cast<double>(perClass)) * options.timeoutScale;
      plannedCases.push_back({"sequences", name, [batch](CaseReporter& reporter) { RunSequenceBatch(batch, reporter); },
                       timeout});
    }
  }
  auto addTable = [&](const std::vector<TableCase>& table) {
    for (const TableCase& row : table) {
      // Group and filter must both agree. The filter looks at the row's name here and at the class
      // name for sequences.
      if (wanted(row.group) && matches(row.name)) plannedCases.push_back(TableSpec(row, options));
    }
  };
  addTable(BrokenHostCases());
  addTable(BadInputCases());

  std::vector<CaseResult> results = RunCases(plannedCases, jobs, subprocess, report);
  for (CaseResult& result : results) {
    // Done after all cases have ended, one at a time, because each explanation starts many
    // processes of its own. It adds its messages to the result before that is moved into the
    // summary.
    if (result.group == "sequences" && (result.status == CaseStatus::Crashed || result.status == CaseStatus::TimedOut)) {
      if (progress) *progress << "shrinking the sequence that " << CaseStatusName(result.status) << " in " << result.name << std::endl;
      ExplainCrash(result, options, level, summary.seed);
    }
    summary.cases.push_back(std::move(result));
  }
  summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return summary;
}

// ---------------------------------------------------------------------------
// The command line

namespace {

int ValidateUsage() {
  std::cerr << "usage: vantrel validate PLUGIN.so [--level quick|deep] [--seed N] [--ops N]\n"
               "         [--group host|sequences|broken-host|bad-input]... [--class NAME (sequences of it only)]...\n"
               "         [--filter TEXT] [--jobs N] [--timeout-scale F] [--json FILE|-] [--junit FILE]\n"
               "         [--verbose] [--echo-stderr]\n"
               "       vantrel validate PLUGIN.so --replay FILE      run one sequence and print its trace\n"
               "       vantrel validate PLUGIN.so --class NAME --sequence-seed N [--level L]\n";
  // 2 marks a wrong call, as against 1 for a validation that failed.
  return 2;
}

bool ParseNumber(const std::string& text, uint64_t& value) {
  try {
    size_t used = 0;
    // Base 0 accepts decimal and 0x numbers. The length test turns away trailing text: "12x" uses
    // two of its three characters. Text without digits or out of range throws, which also gives
    // false.
    value = std::stoull(text, &used, 0);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

// Runs in this process with the trace on, so a debugger can be attached and a crash ends the
// command itself. Returns 0 if the sequence passes and 1 if it fails or cannot start.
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
  std::cout << FormatSequence(sequence) << "\n";
  const SequenceOutcome outcome = RunSequence(*host, sequence, options);
  for (const std::string& line : outcome.trace) std::cout << "  " << line << "\n";
  std::cout << (outcome.passed ? "passed" : "failed: " + outcome.problem) << " (" << outcome.opsRun << " ops)\n";
  return outcome.passed ? 0 : 1;
}

}  // namespace

int ValidateCommand(const std::vector<std::string>& args) {
  ValidateOptions options;
  std::string jsonPath, junitPath, replayPath;
  std::optional<uint64_t> sequenceSeed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument and moves past it, or gives false at the end of the list. If the
    // value then proves unusable, no later branch matches the same option, so the loop ends in the
    // usage text.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string text;
    uint64_t number = 0;
    if (arg == "--level" && value(text) && FindLevel(text)) {
      options.level = text;
    } else if (arg == "--seed" && value(text) && ParseNumber(text, number)) {
      options.seed = number;
    } else if (arg == "--ops" && value(text) && ParseNumber(text, number)) {
      options.totalOps = number;
    } else if (arg == "--group" && value(text)) {
      options.groups.insert(text);
    } else if (arg == "--class" && value(text)) {
      options.classes.push_back(text);
    } else if (arg == "--filter" && value(text)) {
      options.filter = text;
    } else if (arg == "--jobs" && value(text) && ParseNumber(text, number)) {
      options.jobs = number;
    } else if (arg == "--timeout-scale" && value(text)) {
      options.timeoutScale = std::atof(text.c_str());
      // atof gives 0 for text that is no number, so this test catches that as well as zero and
      // negative factors.
      if (options.timeoutScale <= 0) return ValidateUsage();
    } else if (arg == "--json" && value(text)) {
      jsonPath = text;
    } else if (arg == "--junit" && value(text)) {
      junitPath = text;
    } else if (arg == "--replay" && value(text)) {
      replayPath = text;
    } else if (arg == "--sequence-seed" && value(text) && ParseNumber(text, number)) {
      sequenceSeed = number;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--echo-stderr") {
      options.echoStderr = true;
    } else if (options.pluginPath.empty() && arg.rfind("--", 0) != 0) {
      options.pluginPath = arg;
    } else {
      return ValidateUsage();
    }
  }
  if (options.pluginPath.empty()) return ValidateUsage();
  // Each --level has passed the same lookup in the loop, so a value given there is known to exist
  // here.
  const Level level = *FindLevel(options.level);

  // Comes before the sequence seed, so a file wins when both are given. A file that cannot be
  // opened reads as empty text and is left to the parser.
  if (!replayPath.empty()) {
    std::ifstream in(replayPath);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<Sequence> sequence = ParseSequence(text.str(), &error);
    if (!sequence) {
      std::cerr << "vantrel: " << replayPath << ": " << error << "\n";
      return 2;
    }
    return ReplayOne(options.pluginPath, *sequence, level);
  }
  if (sequenceSeed) {
    // A sequence seed already includes its class, but the generator needs the name too, so exactly
    // one has to be given.
    if (options.classes.size() != 1) return ValidateUsage();
    std::vector<std::string> classes;
    {
      // The class list, as the generator saw it, from a plug-in loaded here.
      CaseResult loaded = RunInSubprocess("host", "classes", LoadCase(options.pluginPath).body);
      for (const std::string& note : loaded.notes) {
        if (note.rfind("class ", 0) == 0) classes.push_back(note.substr(6));
      }
    }
    // Uses the options of the chosen level, so --level must be the one under which the seed was
    // reported.
    const Sequence sequence =
        GenerateSequence(*sequenceSeed, options.classes.front(), classes, SequenceGeneratorOptions(level));
    return ReplayOne(options.pluginPath, sequence, level);
  }

  // With "-" the JSON has standard output to itself: the text report is left out so that the
  // output can be parsed, and progress is turned off as well.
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
  if (!junitPath.empty()) {
    std::ofstream out(junitPath);
    WriteJUnitReport(summary, out);
  }
  if (!jsonToStdout) WriteTextReport(summary, std::cout, options.verbose);
  return summary.Passed() ? 0 : 1;
}

}  // namespace workbench::validate
