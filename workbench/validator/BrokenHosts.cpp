// The broken hosts: each lacks one entry point or host method, or answers
// oddly, and runs the full scenario of every class. Each row says what the
// plug-in must still do there, sets the host up and checks it.
#include <string_view>

#include "validator/Validate.h"
#include "validator/Scripts.h"

namespace workbench::validate {

namespace {

namespace n = abi::names;

// ---------------------------------------------------------------------------
// Expectations

void NoAccelerator(const Host& host, Problems& p) {
  // Reads the log of the whole host rather than one class's outcome, which is why this check, like
  // the next two, goes in as the second argument of Expect.
  if (!host.logs().acceleratorCalls().empty()) p.push_back("an accelerator was set");
}

void NoPicture(const Host& host, Problems& p) {
  if (!host.logs().pictureDraws().empty()) p.push_back("a picture was drawn");
}

void NoException(const Host& host, Problems& p) {
  if (!host.logs().raisedExceptions().empty()) p.push_back("an exception was raised");
}

// Classes whose traits do not take the caption from the host pass unchecked, as the host's missing
// default does not concern them.
void CaptionReadsNull(const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
  if (Traits(cls).captionFromHostDefault) FirstReadIsNull(cls, outcome, "Caption", p);
}

void FontNameReadsNull(const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
  if (Traits(cls).fontFromHostDefaults) FirstReadIsNull(cls, outcome, "FontName", p);
}

// Walks the records in order and judges only the first read of FontSize that follows a call of
// slot 15. Get "12", Slot15, Get "0" passes, since the first read comes too early to count. If
// slot 15 or a later read is absent, that is a problem too, so the check cannot pass for want of
// evidence.
void FontSizeZeroAfterSlot15(const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
  if (!Traits(cls).fontFromHostDefaults || PropertyIndex(cls, "FontSize") < 0) return;
  bool afterSlot15 = false;
  for (const TraceRecord& record : outcome.records) {
    // Once set, the flag stays set for the rest of the walk.
    afterSlot15 = afterSlot15 || record.kind == TraceKind::Slot15;
    if (afterSlot15 && record.kind == TraceKind::Get && record.name == "FontSize") {
      if (record.value != "0") p.push_back("after slot 15 without a default size: " + TraceText(record));
      return;
    }
  }
  p.push_back(afterSlot15 ? "no read of FontSize after slot 15 was recorded" : "no call of slot 15 was recorded");
}

void NeverMouseDown(const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
  NoMouseDownWhileDisabled(cls, outcome, 0, p, true);
}

// The last argument is true where Desktop instances are expected to raise the classic events;
// HighBitBooleansRead, which expects events as usual, passes false.
void DesktopRaisesClassicEvents(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome,
                                Problems& p) {
  DesktopEventsFrom(host, cls, outcome, p, true);
}

void StandsStill(const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
  StoodStillAtIdle(cls, outcome, p);
}

void StepsAtMostOnce(const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
  SteppedAtMostOnceAtIdle(cls, outcome, p);
}

// Allows no class to draw with cairo. The variant below passes true instead, which spares the
// classes that draw through the Graphics' methods.
void NoCairoDrawing(const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
  NothingDrawnByCairo(false, cls, outcome, p);
}

void NoCairoDrawingButGraphicsMethods(const Host&, const ClassInfo& cls, const SequenceOutcome& outcome,
                                      Problems& p) {
  NothingDrawnByCairo(true, cls, outcome, p);
}

// Classes that draw through the Graphics' methods change its ForeColor and put the former colour
// back. When that colour cannot be read they have 0 to put back, so each drawing must show 0.
void ForeColorRestoredAsZero(const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
  if (!Traits(cls).drawsThroughGraphicsMethods) return;
  EveryDrawing(outcome, [](const TraceRecord& drawing) { return drawing.foreColor == 0; },
               "ForeColor should be restored as 0 when it cannot be read", p);
}

// The Destroy record carries the totals of an instance's redraw requests, so the check looks there
// and not at single calls. Without such a record the loop would have nothing to judge and the
// check would pass by default, hence the problem for an empty list.
void RedrawsThroughRefresh(const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
  if (!Traits(cls).redrawsThroughInvalidate) return;
  const std::vector<TraceRecord> ends = RecordsOf(outcome, TraceKind::Destroy);
  if (ends.empty()) p.push_back("no record of the instance's redraw requests at its end");
  for (const TraceRecord& end : ends) {
    if (end.refreshes == 0) p.push_back("no redraw was asked for through Refresh");
    // A single Refresh with true is enough to fail, however many came with false.
    if (end.trueArguments != 0) p.push_back("Refresh was asked to redraw at once");
  }
}

// Events must arrive as on a complete host, and 0x100 must count as disabled although it is not
// zero. The value passed to the last check has to equal disabledRaw in HighBitBooleanScenario.
void HighBitBooleansRead(const Host& host, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
  DesktopEventsFrom(host, cls, outcome, p, false);
  ClassicEventsFromClassic(host, cls, outcome, p);
  NoMouseDownWhileDisabled(cls, outcome, 0x100, p, false);
}

// The low bytes carry the meaning: 0x101 ends in 01 and is true, 0x100 ends in 00 and is false.
// Code that tests the whole integer would take both for true. The high-bit-booleans row gives the
// host's own Boolean results the same two values.
ScenarioCase HighBitBooleanScenario() {
  ScenarioCase scenario = Expect(HighBitBooleansRead);
  scenario.settings.enabledRaw = 0x101;
  scenario.settings.disabledRaw = 0x100;
  return scenario;
}

// ---------------------------------------------------------------------------
// Hosts without one entry point

struct MissingEntryPoint {
  // A view, so it must point at text that outlives the row, such as the name constants.
  std::string_view name;
  const char* asserts;
  ScenarioCase expectation;
};

const char* const kRunsAnyway = "every class runs its full scenario without a crash or a host error";
const char* const kOnlyGraphicsMethods = "nothing is drawn with cairo but by the classes that draw through the Graphics' methods";

// Lists only entry points whose absence has an effect worth checking; the others get the plain
// expectation from WithoutEntryPoint. A class check is the first argument of Expect, a check on
// the whole host the second.
std::vector<MissingEntryPoint> MissingEntryPoints() {
  // With the lock gone and the unlock still there, counts only go down. A handle with one hold
  // loses it when the plug-in unlocks what it could not lock, and the owner's own release then
  // comes one too many or meets a dead handle.
  const std::set<ErrorKind> holds = {ErrorKind::OverRelease, ErrorKind::DeadHandle};
  return {
      {n::kGetEventInstance, "no event reaches the program", Expect(NoEvents)},
      {n::kSetAccelerator, "no accelerator is set", Expect({}, NoAccelerator)},
      {n::kDrawPicturePrimitive, "no picture is drawn", Expect({}, NoPicture)},
      {n::kDefaultControlCaption, "a new instance's Caption reads null where it is the host's default",
       Expect(CaptionReadsNull)},
      {n::kDefaultControlFont, "a new instance's FontName reads null where it is the host's default",
       Expect(FontNameReadsNull)},
      {n::kDefaultControlFontSize, "FontSize reads 0 after slot 15 where it is the host's default",
       Expect(FontSizeZeroAfterSlot15)},
      {n::kGetControlEnabled, "the classes that ignore presses while disabled raise no MouseDown",
       Expect(NeverMouseDown)},
      {n::kPluginObjectType, "Desktop instances raise the classic events, and no exception is raised",
       Expect(DesktopRaisesClassicEvents, NoExceptionRaised)},
      {n::kRuntimeObjectIsa, "Desktop instances raise the classic events", Expect(DesktopRaisesClassicEvents)},
      {n::kCreateInstance, "no exception is raised", Expect({}, NoException)},
      {n::kRuntimeRaiseException, "no exception is raised", Expect({}, NoException)},
      {n::kGetControlVisible, "the classes that step at idle stand still", Expect(StandsStill)},
      {n::kGetTabPanelVisible, "the classes that step at idle stand still", Expect(StandsStill)},
      {n::kLoadObjectMethod, "nothing is drawn with cairo", Expect(NoCairoDrawing)},
      {n::kLoadGlobalMethod, "the classes that step at idle step at most once", Expect(StepsAtMostOnce)},
      {n::kGetPropValueColor, "the classes that draw through the Graphics' methods restore ForeColor as 0",
       Expect(ForeColorRestoredAsZero)},
      // Holds the host cannot count make leaks or over-releases unavoidable.
      {n::kLockObject, "the full scenarios run; over-releases are inevitable", Tolerate(holds)},
      {n::kLockString, "the full scenarios run; over-releases are inevitable", Tolerate(holds)},
      {n::kUnlockObject, "the full scenarios run; leaks are inevitable", Tolerate({ErrorKind::Leak})},
      {n::kUnlockString, "the full scenarios run; leaks are inevitable", Tolerate({ErrorKind::Leak})},
      {n::kLockPictureDescription, "the full scenarios run; unbalanced picture descriptions are inevitable",
       Tolerate({ErrorKind::PictureDescription})},
      {n::kUnlockPictureDescription, "the full scenarios run; unbalanced picture descriptions are inevitable",
       Tolerate({ErrorKind::PictureDescription})},
      {n::kDisposeStringData, "the full scenarios run; undisposed string data is inevitable",
       Tolerate({ErrorKind::StringData})},
  };
}

// The row of an entry point the table names, or the plain expectation.
MissingEntryPoint WithoutEntryPoint(std::string_view name) {
  // Returns a copy, since the table is a temporary that ends with the loop.
  for (MissingEntryPoint& row : MissingEntryPoints()) {
    if (row.name == name) return row;
  }
  // Reached by entry points without a row above, so a name added to kEntryPoints gets a case of
  // its own without a change here.
  return {name, kRunsAnyway, {}};
}

// Builds a case whose run plays the scenario for the host's classes. The id is what a user names
// to pick this one case, so changing it breaks saved commands. The group defaults to the broken
// hosts; the complete host passes its own.
TableCase ScenarioRow(std::string id, std::string name, std::string asserts,
                      std::function<void(HostOptions&)> configure, const ScenarioCase& scenario,
                      std::string group = "broken-host") {
  // The scenario is captured by value because callers pass temporaries, while the row is run long
  // after they are gone.
  return {std::move(group), std::move(id), std::move(name), std::move(asserts), std::move(configure),
          [scenario](Host& host, CaseReporter& reporter) { RunScenarios(host, reporter, scenario); }};
}

void AddEntryPointRows(std::vector<TableCase>& rows) {
  for (std::string_view entry : n::kEntryPoints) {
    // Without this entry point no class registers, so a scenario would have nothing to run;
    // AddRegistrationRows checks that host instead.
    if (entry == n::kPluginRegisterControl) continue;  // a row of its own
    const MissingEntryPoint row = WithoutEntryPoint(entry);
    // An owned string, so that the closure kept in the row does not hang on a view.
    const std::string name(entry);
    rows.push_back(ScenarioRow("no-" + name, "without " + name, row.asserts,
                               [name](HostOptions& o) { o.omittedEntryPoints.insert(name); }, row.expectation));
  }
}

// ---------------------------------------------------------------------------
// Hosts without one method

struct MissingMethod {
  // Written by hand, as a method's declaration, unlike an entry point's name, makes no usable id.
  const char* id;
  const char* declaration;
  const char* asserts;
  ScenarioCase expectation;
};

// Rows with an empty expectation ask only that the full scenarios run through. The others reuse
// checks from the entry point table where losing a method has the same effect as losing an entry
// point, as with Ticks and the classes that step at idle.
std::vector<MissingMethod> MissingMethods() {
  return {
      {"no-method-invalidate", n::kInvalidate, "the classes that redraw through Invalidate ask through Refresh, with false",
       Expect(RedrawsThroughRefresh)},
      {"no-method-refresh", n::kRefresh, kRunsAnyway, {}},
      {"no-method-graphics-handle", n::kGraphicsHandle, kOnlyGraphicsMethods, Expect(NoCairoDrawingButGraphicsMethods)},
      {"no-method-drawstring", n::kDrawString, kRunsAnyway, {}},
      {"no-method-stringwidth", n::kStringWidth, kRunsAnyway, {}},
      {"no-method-filloval", n::kFillOval, kRunsAnyway, {}},
      {"no-method-performaction", n::kPerformAction, kRunsAnyway, {}},
      {"no-method-popup-menuitem", n::kPopupMenuItem, kRunsAnyway, {}},
      {"no-method-popup-desktopmenuitem", n::kPopupDesktopMenuItem, kRunsAnyway, {}},
      {"no-method-color-convert", n::kColorConvert, kRunsAnyway, {}},
      {"no-method-lenb", n::kLenB, kRunsAnyway, {}},
      {"no-method-textcolor", n::kTextColor, kRunsAnyway, {}},
      {"no-method-ticks", n::kTicks, "the classes that step at idle step at most once", Expect(StepsAtMostOnce)},
  };
}

void AddMethodRows(std::vector<TableCase>& rows) {
  for (const MissingMethod& row : MissingMethods()) {
    // Both the shown name and the host's list of omitted methods use this text, so it must be the
    // exact declaration from the names header for the host to leave the method out.
    const std::string text = row.declaration;
    rows.push_back(ScenarioRow(row.id, "without method " + text, row.asserts,
                               [text](HostOptions& o) { o.omittedMethods.insert(text); }, row.expectation));
  }
}

// ---------------------------------------------------------------------------
// Hosts that answer oddly

void AddOddHostRows(std::vector<TableCase>& rows) {
  // With both ways to ask for a redraw gone, RedrawsThroughRefresh could not hold, so this row
  // asks only for a run without a crash or a host error.
  rows.push_back(ScenarioRow("no-invalidate-or-refresh", "without Invalidate or Refresh", kRunsAnyway, [](HostOptions& o) {
    o.omittedMethods.insert(n::kInvalidate);
    o.omittedMethods.insert(n::kRefresh);
  }, {}));
  rows.push_back(ScenarioRow("high-bit-booleans", "Boolean results with high bits set (0x101 true, 0x100 false)",
                             "only the low byte of a host Boolean counts: events and the disabled state as usual",
                             [](HostOptions& o) {
                               // Must stay in step with the raw values in HighBitBooleanScenario,
                               // which cover the enabled state, and with the 0x100 that
                               // HighBitBooleansRead passes on.
                               o.trueValue = 0x101;
                               o.falseValue = 0x100;
                             }, HighBitBooleanScenario()));
  rows.push_back(ScenarioRow("null-control-graphics", "REALGetControlGraphics answers null", kRunsAnyway,
                             [](HostOptions& o) { o.controlScreens = false; }, {}));
  // This host has no widget to give at all, whereas the next row gives one that has no GDK window
  // yet. Code that checks only for a null handle gets past the first and meets the second.
  rows.push_back(ScenarioRow("null-control-handle", "REALGetControlHandle answers null", kRunsAnyway,
                             [](HostOptions& o) { o.widgetMode = WidgetMode::None; }, {}));
  rows.push_back(ScenarioRow("unrealised-widgets", "native widgets without a GDK window", kRunsAnyway,
                             [](HostOptions& o) { o.widgetMode = WidgetMode::Unrealised; }, {}));
  // Here the Handle method exists but answers 0. The expectation equals that of
  // no-method-graphics-handle, so both must lead the plug-in to the same fallback.
  rows.push_back(ScenarioRow("zero-graphics-handle", "Graphics whose Handle answers 0", kOnlyGraphicsMethods,
                             [](HostOptions& o) { o.graphicsHandle = HandleMode::Zero; },
                             Expect(NoCairoDrawingButGraphicsMethods)));
  // Expects the same as the row without kRuntimeObjectIsa: when an instance cannot be told to be a
  // Desktop one, it is treated as classic.
  rows.push_back(ScenarioRow("no-class-DesktopUIControl", "no class DesktopUIControl", "Desktop instances raise the classic events",
                             [](HostOptions& o) { o.omittedClasses.insert(n::kDesktopUIControl); },
                             Expect(DesktopRaisesClassicEvents)));
  // The plug-in has no class to make the exception from, so raising must be dropped quietly rather
  // than tried with a null class.
  rows.push_back(ScenarioRow("no-class-OutOfBoundsException", "no class OutOfBoundsException", "no exception is raised without its class",
                             [](HostOptions& o) { o.omittedClasses.insert(n::kOutOfBoundsException); },
                             Expect({}, NoExceptionRaised)));
  rows.push_back(ScenarioRow("hidpi", "HiDPI screens (scale 2)", kRunsAnyway, [](HostOptions& o) { o.scale = 2.0; }, {}));
  rows.push_back(ScenarioRow("surroundings", "Graphics translated, zoomed and clipped inside a larger surface",
                             "every class runs its full scenario and draws nothing outside the Graphics' clip",
                             [](HostOptions& o) { o.surroundings = Surroundings{13, 9, 1.5, Insets{3, 2, 5, 4}}; },
                             {}));
}

// ---------------------------------------------------------------------------
// Registration

void RegistersNothingButAsksAgain(Host& host, CaseReporter& reporter) {
  // Asking once would mean that the first null answer was kept. A count of 1 therefore fails, and
  // 2 or more passes.
  if (!host.registry().classes().empty()) reporter.Fail("classes were registered");
  const int asked = host.lookups().ResolveCount(n::kPluginRegisterControl);
  if (asked < 2) {
    reporter.Fail("the resolver was asked " + std::to_string(asked) +
                  " time(s) for PluginRegisterControl, not again at each registration");
  }
}

void RegistersNothing(Host& host, CaseReporter& reporter) {
  // Used where every entry point is gone; how often the resolver was asked does not matter there.
  if (!host.registry().classes().empty()) reporter.Fail("classes were registered");
}

// These rows bring run functions of their own in place of ScenarioRow, because a host without
// registered classes leaves a scenario nothing to play.
void AddRegistrationRows(std::vector<TableCase>& rows) {
  rows.push_back({"broken-host", "no-PluginRegisterControl", "without PluginRegisterControl",
                  "nothing registers, and the resolver is asked again at each registration",
                  [](HostOptions& o) { o.omittedEntryPoints.insert(n::kPluginRegisterControl); },
                  RegistersNothingButAsksAgain});
  rows.push_back({"broken-host", "resolver-knows-nothing", "a resolver that knows no name", "nothing registers, and nothing crashes",
                  [](HostOptions& o) {
                    // Covers kPluginRegisterControl as well, which AddEntryPointRows leaves out.
                    for (std::string_view name : n::kEntryPoints) o.omittedEntryPoints.insert(std::string(name));
                  },
                  RegistersNothing});
}

}  // namespace

// The rows are built anew at each call, and their order here is the order in which they are listed
// and planned.
std::vector<TableCase> BrokenHostCases() {
  std::vector<TableCase> rows;
  // The control for the rest. Checks such as NoPicture or NoException would also pass for a
  // plug-in that never draws a picture or raises anything; this row shows that those things do
  // happen when the host is whole. It needs no setup, and sits in the group of the load case.
  rows.push_back(ScenarioRow("complete-host", "a complete host runs every class",
                             "a complete host draws every class, delivers its events and sees the exceptions, "
                             "pictures and accelerators the classes' traits promise (what the broken hosts' "
                             "checks tell apart)",
                             {}, Expect(CompleteHostClassCheck, CompleteHostCheck), "host"));
  AddRegistrationRows(rows);
  AddEntryPointRows(rows);
  AddMethodRows(rows);
  AddOddHostRows(rows);
  return rows;
}

}  // namespace workbench::validate
