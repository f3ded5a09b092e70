// What the host sees a callback ask for, and in which order: the passive
// controls read their bounds before looking up a mouse handler, a callback
// asks for the instance's generation once for its data and once per event
// it raises, and every drawing asks for its values in one fixed order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/HostTest.h"

namespace {

namespace n = workbench::abi::names;

enum class MouseCall { Down, Drag, Up };

// The result does two jobs: it is the event name given to Handle and looked for in the trace, and
// it is the middle part of the generated test name.
const char* EventNameOf(MouseCall call) {
  switch (call) {
    case MouseCall::Down: return "MouseDown";
    case MouseCall::Drag: return "MouseDrag";
    case MouseCall::Up: return "MouseUp";
  }
  return "";
}

struct PassiveClass {
  const char* name;
  bool hasEvents;  // the classic separator publishes none and asks nothing
};

// Combined with three mouse calls and with or without a handler, these seven classes give 7 * 3 *
// 2 = 42 cases. A class added here needs the right hasEvents, since that flag alone decides
// whether an empty trace is expected.
const PassiveClass kPassiveClasses[] = {
    {"Separator", false},  {"DesktopSeparator", true}, {"PopupArrow", true},         {"DesktopPopupArrow", true},
    {"Placard", true},     {"ImageWell", true},        {"DesktopImageViewer", true},
};

class MouseEventOrderTest
    : public vantrel_test::HostTestWithParam<std::tuple<PassiveClass, MouseCall, bool>> {};

TEST_P(MouseEventOrderTest, BoundsAreReadBeforeTheHandlerIsLookedUp) {
  const auto& [cls, call, withHandler] = GetParam();
  workbench::Control& control = Create(cls.name, 10, 20, 30, 40);
  const std::string event = EventNameOf(call);
  if (withHandler) control.Handle(event);

  host().logs().SetCallTracing(true);
  switch (call) {
    case MouseCall::Down: control.MouseDown(25, 15); break;
    case MouseCall::Drag: control.MouseDrag(25, 15); break;
    case MouseCall::Up: control.MouseUp(25, 15); break;
  }
  host().logs().SetCallTracing(false);

  std::vector<std::string> seen;
  for (const std::string& name : host().logs().callTrace()) {
    if (name == n::kGetControlBounds || name == n::kGetEventInstance || name == event) seen.push_back(name);
  }
  std::vector<std::string> expected;
  if (cls.hasEvents) {
    expected = {n::kGetControlBounds, n::kGetEventInstance};
    if (withHandler) expected.push_back(event);
  }
  EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(PassiveControls, MouseEventOrderTest,
                         ::testing::Combine(::testing::ValuesIn(kPassiveClasses),
                                            ::testing::Values(MouseCall::Down, MouseCall::Drag, MouseCall::Up),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           // The parts join into names such as "PlacardMouseDragWithHandler".
                           // gtest needs them unique and free of spaces and punctuation, so class
                           // names used here must be plain identifiers.
                           return std::string(std::get<0>(info.param).name) +
                                  EventNameOf(std::get<1>(info.param)) +
                                  (std::get<2>(info.param) ? "WithHandler" : "WithoutHandler");
                         });

// Each GetControlData and each LookupEvent asks "RuntimeObjectIsa" once;
// nothing else in these callbacks does.
struct GenerationQueryCase {
  const char* name;
  const char* className;
  // Runs before tracing and before the event log is measured, so whatever it asks or raises is not
  // counted.
  std::function<void(workbench::Control&)> prepare;
  std::function<void(workbench::Control&, workbench::Graphics&)> callback;
  // Must be at least 1, the data lookup: the test expects queries - 1 raised events, and 0 would
  // become a huge unsigned number there.
  int queries;  // GetControlData calls plus LookupEvent calls
};

// With a handler on each event the class lists, a lookup made by the callback ends in a logged
// event, which lets the test tie the query count to the log's growth.
void HandleEverything(workbench::Control& control) {
  for (const auto& event : control.cls().events) control.Handle(event.name);
}

void FocusAllowed(workbench::Control& control) {
  HandleEverything(control);
  control.SetBoolean("AllowFocus", true);
}

void Focused(workbench::Control& control) {
  FocusAllowed(control);
  control.FocusGained();
}

// Leaves the press open, so that the MouseUp under test has a press to finish.
void Pressed(workbench::Control& control) {
  HandleEverything(control);
  control.MouseDown(25, 15);
}

const GenerationQueryCase kGenerationQueryCases[] = {
    {"ArrowsRedraw", "DesktopUpDownArrows", HandleEverything,
     [](workbench::Control& c, workbench::Graphics& g) { c.Redraw(g); }, 1},
    {"ArrowsRedrawAt", "DesktopUpDownArrows", HandleEverything,
     [](workbench::Control& c, workbench::Graphics& g) { c.RedrawAt(g); }, 1},
    {"ArrowsPress", "DesktopUpDownArrows", HandleEverything,
     [](workbench::Control& c, workbench::Graphics&) { c.MouseDown(21, 12); }, 2},
    {"ArrowsKey", "DesktopUpDownArrows", Focused,
     [](workbench::Control& c, workbench::Graphics&) { c.KeyDown(30); }, 2},
    {"ArrowsFocusGained", "DesktopUpDownArrows", FocusAllowed,
     [](workbench::Control& c, workbench::Graphics&) { c.FocusGained(); }, 2},
    {"ArrowsFocusLost", "DesktopUpDownArrows", Focused,
     [](workbench::Control& c, workbench::Graphics&) { c.FocusLost(); }, 2},
    {"TriangleRelease", "DesktopDisclosureTriangle", Pressed,
     [](workbench::Control& c, workbench::Graphics&) { c.MouseUp(25, 15); }, 2},
    {"TriangleFocusGained", "DesktopDisclosureTriangle", FocusAllowed,
     [](workbench::Control& c, workbench::Graphics&) { c.FocusGained(); }, 2},
    {"TriangleFocusLost", "DesktopDisclosureTriangle", Focused,
     [](workbench::Control& c, workbench::Graphics&) { c.FocusLost(); }, 2},
    {"TriangleValueSet", "DesktopDisclosureTriangle", HandleEverything,
     [](workbench::Control& c, workbench::Graphics&) { c.SetBoolean("Value", true); }, 2},
    {"TriangleAction", "DesktopDisclosureTriangle", HandleEverything,
     [](workbench::Control& c, workbench::Graphics&) { c.ActionRequested(); }, 2},
    {"BevelClick", "DesktopBevelButton", Pressed,
     [](workbench::Control& c, workbench::Graphics&) { c.MouseUp(25, 15); }, 2},
    {"BevelAction", "DesktopBevelButton", HandleEverything,
     [](workbench::Control& c, workbench::Graphics&) { c.ActionRequested(); }, 2},
};

class GenerationQueryTest : public vantrel_test::HostTestWithParam<GenerationQueryCase> {};

TEST_P(GenerationQueryTest, EachCallbackFindsItsDataOnceAndEachEventOnce) {
  const GenerationQueryCase& c = GetParam();
  workbench::Control& control = Create(c.className, 10, 20, 33, 38);
  // The control's own Graphics (non-zero origin), which also serves redrawAt.
  workbench::Graphics& graphics = host().MakeRedrawGraphics(control, 40, 40);
  c.prepare(control);
  size_t eventsBefore = host().logs().events().size();

  host().logs().SetCallTracing(true);
  c.callback(control, graphics);
  host().logs().SetCallTracing(false);

  const auto& trace = host().logs().callTrace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), std::string(n::kRuntimeObjectIsa)), c.queries);
  EXPECT_EQ(host().logs().events().size() - eventsBefore, static_cast<size_t>(c.queries - 1))
      << "every lookup found a handler and raised it";
}

INSTANTIATE_TEST_SUITE_P(Callbacks, GenerationQueryTest, ::testing::ValuesIn(kGenerationQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every drawing that shows an arrow goes through the one arrow routine, which
// asks the host for the Graphics' cairo context, the control's native
// widget, its bounds and its enabled state each time it runs: the popup
// arrow once (after reading its facing, then its bounds), the up/down
// arrows once per glyph, the bevel button once for its menu arrow. Only
// these queries are kept from the trace. What a drawing reads before the
// arrows is compared in order where the code fixes the order; the bevel
// button's redraw and redrawAt read it in different orders, so its case
// compares the set here and the order below.
struct ArrowCallerCase {
  const char* name;
  const char* className;
  std::function<void(workbench::Control&)> prepare;
  // The kept queries made ahead of the first arrow, with repeats listed as often as they occur.
  std::vector<std::string> before;
  // When false, the test sorts both sides, so the same names with the same counts pass in whatever
  // order they came.
  bool beforeInOrder;
  int arrows;
};

const ArrowCallerCase kArrowCallerCases[] = {
    {"PopupArrow", "PopupArrow", [](workbench::Control&) {}, {n::kRuntimeObjectIsa, n::kGetControlBounds}, true, 1},
    {"DesktopPopupArrow", "DesktopPopupArrow", [](workbench::Control&) {},
     {n::kRuntimeObjectIsa, n::kGetControlBounds}, true, 1},
    {"UpDownArrows", "UpDownArrows", [](workbench::Control&) {},
     {n::kRuntimeObjectIsa, n::kGetControlBounds, n::kGetControlEnabled, n::kGraphicsHandle}, true, 2},
    {"FocusedDesktopUpDownArrows", "DesktopUpDownArrows", [](workbench::Control& c) { c.FocusGained(); },
     {n::kRuntimeObjectIsa, n::kGetControlBounds, n::kGetControlEnabled, n::kGraphicsHandle}, true, 2},
    {"BevelButtonWithMenu", "BevelButton", [](workbench::Control& c) { c.SetInteger("MenuStyle", 1); },
     {n::kGetControlBounds, n::kRuntimeObjectIsa, n::kGraphicsHandle, n::kGetControlEnabled}, false, 1},
    {"DesktopBevelButtonWithMenu", "DesktopBevelButton", [](workbench::Control& c) { c.SetInteger("MenuStyle", 1); },
     {n::kGetControlBounds, n::kRuntimeObjectIsa, n::kGraphicsHandle, n::kGetControlEnabled}, false, 1},
};

void PrintTo(const ArrowCallerCase& c, std::ostream* out) { *out << c.name; }

// Takes its argument by value, so the caller's list keeps its order. Duplicates survive the sort,
// so a query made twice still differs from one made once.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class ArrowCallerTest : public vantrel_test::HostTestWithParam<std::tuple<ArrowCallerCase, bool>> {};

TEST_P(ArrowCallerTest, TheArrowRoutineAsksTheHostForWhatItDrawsWith) {
  const auto& [c, redrawAt] = GetParam();
  workbench::Control& control = Create(c.className, 10, 20, 40, 80);
  c.prepare(control);

  host().logs().SetCallTracing(true);
  DrawOnPath(control, redrawAt, 100, 60);
  host().logs().SetCallTracing(false);

  const std::vector<std::string> routine = {n::kGraphicsHandle, n::kGetControlHandle, n::kGetControlBounds,
                                            n::kGetControlEnabled};
  const std::vector<std::string> kept = {n::kRuntimeObjectIsa, n::kGraphicsHandle, n::kGetControlHandle,
                                         n::kGetControlBounds, n::kGetControlEnabled};
  std::vector<std::string> seen;
  for (const std::string& name : host().logs().callTrace()) {
    if (std::find(kept.begin(), kept.end(), name) != kept.end()) seen.push_back(name);
  }
  std::vector<std::string> arrows;
  for (int i = 0; i < c.arrows; ++i) arrows.insert(arrows.end(), routine.begin(), routine.end());
  ASSERT_EQ(seen.size(), c.before.size() + arrows.size()) << ::testing::PrintToString(seen);
  const std::vector<std::string> before(seen.begin(), seen.begin() + c.before.size());
  const std::vector<std::string> after(seen.begin() + c.before.size(), seen.end());
  if (c.beforeInOrder) {
    EXPECT_EQ(before, c.before);
  } else {
    EXPECT_EQ(Sorted(before), Sorted(c.before));
  }
  EXPECT_EQ(after, arrows);
}

INSTANTIATE_TEST_SUITE_P(Drawings, ArrowCallerTest,
                         ::testing::Combine(::testing::ValuesIn(kArrowCallerCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "RedrawAt" : "Redraw");
                         });

// The host queries of the drawings and the disclosure triangle's press
// feedback, in the order they are made: each value is read in its own
// statement, so the native and the AArch64 builds send the same sequence.
// Only these names are kept from the trace.
const std::vector<std::string> kDrawingQueries = {
    n::kRuntimeObjectIsa,  n::kGetControlBounds,   n::kGetControlEnabled,   n::kGraphicsHandle,
    n::kGetControlHandle,  n::kGetControlGraphics, n::kGetGraphicsOrigin,   n::kDrawPicturePrimitive,
    n::kGetControlVisible, n::kGetTabPanelVisible,
};

struct QueryOrderCase {
  const char* name;
  const char* className;
  std::function<void(workbench::Host&, workbench::Control&)> prepare;
  std::function<void(workbench::Host&, workbench::Control&)> call;
  std::vector<std::string> expected;
  bool noControlGraphics = false;  // the host answers REALGetControlGraphics with null
};

void Redraw(workbench::Host& host, workbench::Control& control) {
  control.Redraw(host.MakeRedrawGraphics(control, 100, 60));
}
void RedrawAt(workbench::Host& host, workbench::Control& control) {
  control.RedrawAt(host.MakeGraphics(100, 60, workbench::RedrawAtSetup()));
}
void Nothing(workbench::Host&, workbench::Control&) {}

void WithPicture(workbench::Host& host, workbench::Control& control) {
  control.SetObjectTemporary("Image", host.MakePicture(8, 8));
}

// A first redraw takes the wheel's step, so the traced one takes none.
void WheelStepped(workbench::Host& host, workbench::Control& control) { Redraw(host, control); }

void PressInside(workbench::Host&, workbench::Control& control) { control.MouseDown(25, 15); }

const QueryOrderCase kQueryOrderCases[] = {
    {"TriangleRedraw", "DesktopDisclosureTriangle", Nothing, Redraw,
     {n::kRuntimeObjectIsa, n::kGetControlBounds, n::kGetControlEnabled, n::kGraphicsHandle, n::kGetControlHandle}},
    {"TriangleRedrawAt", "DisclosureTriangle", Nothing, RedrawAt,
     {n::kRuntimeObjectIsa, n::kGetControlBounds, n::kGetControlEnabled, n::kGraphicsHandle, n::kGetControlHandle}},
    // The press is drawn at the bounds it was tested against.
    {"TrianglePress", "DesktopDisclosureTriangle", Nothing, PressInside,
     {n::kGetControlEnabled, n::kGetControlBounds, n::kRuntimeObjectIsa, n::kGetControlGraphics, n::kGraphicsHandle,
      n::kGetControlHandle}},
    // Without a Graphics there is nothing to look "Handle" up on and nothing
    // to draw with the native widget.
    {"TrianglePressWithoutGraphics", "DesktopDisclosureTriangle", Nothing, PressInside,
     {n::kGetControlEnabled, n::kGetControlBounds, n::kRuntimeObjectIsa, n::kGetControlGraphics}, true},
    {"TriangleDragOut", "DesktopDisclosureTriangle", PressInside,
     [](workbench::Host&, workbench::Control& c) { c.MouseDrag(5, 5); },
     {n::kGetControlEnabled, n::kRuntimeObjectIsa, n::kGetControlBounds, n::kGetControlGraphics, n::kGraphicsHandle,
      n::kGetControlHandle}},
    {"PlacardRedraw", "Placard", Nothing, Redraw, {n::kGetControlBounds, n::kGetControlEnabled, n::kGraphicsHandle}},
    {"PlacardRedrawAt", "Placard", Nothing, RedrawAt, {n::kGetControlBounds, n::kGetControlEnabled, n::kGraphicsHandle}},
    {"WheelRedraw", "DesktopProgressWheel", WheelStepped, Redraw,
     {n::kGetControlVisible, n::kGetTabPanelVisible, n::kRuntimeObjectIsa, n::kGetControlBounds, n::kRuntimeObjectIsa,
      n::kGetControlEnabled}},
    {"WheelRedrawAt", "ProgressWheel", Nothing, RedrawAt,
     {n::kGetControlBounds, n::kGetGraphicsOrigin, n::kRuntimeObjectIsa, n::kGetControlEnabled}},
    {"ViewerRedraw", "DesktopImageViewer", WithPicture, Redraw,
     {n::kRuntimeObjectIsa, n::kGetControlBounds, n::kGraphicsHandle, n::kGetGraphicsOrigin, n::kDrawPicturePrimitive}},
    {"ViewerRedrawAt", "ImageWell", WithPicture, RedrawAt,
     {n::kRuntimeObjectIsa, n::kGetControlBounds, n::kGraphicsHandle, n::kGetGraphicsOrigin, n::kDrawPicturePrimitive}},
    {"EmptyViewerRedraw", "ImageWell", Nothing, Redraw, {n::kRuntimeObjectIsa, n::kGetControlBounds, n::kGraphicsHandle}},
    {"BevelRedraw", "DesktopBevelButton", Nothing, Redraw,
     {n::kRuntimeObjectIsa, n::kGetControlBounds, n::kGraphicsHandle, n::kGetControlEnabled}},
    {"BevelRedrawAt", "BevelButton", Nothing, RedrawAt,
     {n::kGetControlBounds, n::kGetGraphicsOrigin, n::kRuntimeObjectIsa, n::kGraphicsHandle, n::kGetControlEnabled}},
};

void PrintTo(const QueryOrderCase& c, std::ostream* out) { *out << c.name; }

class QueryOrderTest : public vantrel_test::HostTestWithParam<QueryOrderCase> {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override {
    if (GetParam().noControlGraphics) options.controlScreens = false;
  }
};

TEST_P(QueryOrderTest, TheHostIsAskedInOneOrder) {
  const QueryOrderCase& c = GetParam();
  workbench::Control& control = Create(c.className, 10, 20, 33, 38);
  c.prepare(host(), control);

  host().logs().SetCallTracing(true);
  c.call(host(), control);
  host().logs().SetCallTracing(false);

  std::vector<std::string> seen;
  for (const std::string& name : host().logs().callTrace()) {
    if (std::find(kDrawingQueries.begin(), kDrawingQueries.end(), name) != kDrawingQueries.end()) {
      seen.push_back(name);
    }
  }
  EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Callers, QueryOrderTest, ::testing::ValuesIn(kQueryOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
