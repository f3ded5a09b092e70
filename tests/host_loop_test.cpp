// Scenarios through the host loop: clicks, drags, hovering, typing and
// ticks on every class, with a neighbour beside the control so that
// captured drags and held-back crossings show where they go. Each scenario
// checks the calls the loop made, the events the control raised, what it
// left in its model, how often it was redrawn (only on turns, once per
// turn) and whether its screen changed.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostLoop.h"
#include "support/HostTestSupport.h"

namespace vantrel_test {
namespace {

using workbench::Control;
using workbench::HostLoop;

// The control under test lies at (left 30, top 40) at its default size; the
// neighbour, a 60 x 22 DesktopBevelButton (it has crossing slots), at
// (left 200, top 40); (5, 5) is over neither.
constexpr int kLeft = 30;
constexpr int kTop = 40;
constexpr int kNeighbourLeft = 200;
constexpr int kNeighbourTop = 40;
constexpr int kAwayX = 5;
constexpr int kAwayY = 5;

struct Step {
  enum Kind { Move, Press, Release, Key, Focus, Tick, Wait, Turn };
  Kind kind;
  int x = 0;  // positions relative to the control; key codes; ticks
  int y = 0;
};

Step MoveTo(int x, int y) { return {Step::Move, x, y}; }
Step MoveToNeighbour(int x, int y) { return {Step::Move, kNeighbourLeft - kLeft + x, kNeighbourTop - kTop + y}; }
Step MoveAway() { return {Step::Move, kAwayX - kLeft, kAwayY - kTop}; }
Step PressAt(int x, int y) { return {Step::Press, x, y}; }
Step Release() { return {Step::Release}; }
Step KeyPress(int code) { return {Step::Key, code}; }
Step GiveFocus() { return {Step::Focus}; }
Step TickBy(int ticks) { return {Step::Tick, ticks}; }
// Real time, for what the plug-in paces by the monotonic clock.
Step WaitTicks(int ticks) { return {Step::Wait, ticks}; }
Step TurnOnce() { return {Step::Turn}; }

enum class Screen { Unchanged, Changed };

struct Scenario {
  const char* name;
  const char* className;
  std::function<void(Control&)> setup;
  std::vector<Step> steps;
  // The loop's calls into the control, idle and redraw left out, with
  // positions in the host's coordinates.
  std::vector<std::string> calls;
  // The events the control raised, with their integer arguments.
  std::vector<std::string> events;
  int redraws;         // after the first drawing
  int immediateDraws;  // "REALGetControlGraphics" Graphics taken during the steps
  Screen screen;       // the last turn's screen against the first drawing's
  std::function<void(Control&)> check;
  std::vector<std::string> neighbourCalls = {};
};

// gtest names a failing row by this instead of dumping its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

void SetEntry(Control& control, const std::string& property, const std::string& entry) {
  const workbench::PropertyInfo* info = control.cls().FindProperty(property);
  ASSERT_NE(info, nullptr) << property;
  for (size_t i = 0; i < info->enumEntries.size(); ++i) {
    if (info->enumEntries[i] == entry) return control.SetInteger(property, static_cast<int32_t>(i));
  }
  FAIL() << property << " has no entry " << entry;
}

void Taking(Control& control) { control.Handle("MouseDown", {true}); }

void Focusable(Control& control) { control.SetBoolean("AllowFocus", true); }

// A toggle button that a click does not focus.
void UnfocusableToggle(Control& control) {
  SetEntry(control, "ButtonStyle", "ToggleButton");
  control.SetBoolean("AllowFocus", false);
}

std::function<void(Control&)> ValueIs(bool expected) {
  return [expected](Control& control) { EXPECT_EQ(control.GetBoolean("Value"), expected); };
}

// "MouseDown(10, 5)"; a menu item argument by its text.
std::string Describe(const workbench::Host& host, const workbench::RaisedEvent& event) {
  std::ostringstream text;
  text << event.name;
  if (!event.args.empty()) {
    text << "(";
    for (size_t i = 0; i < event.args.size(); ++i) {
      text << (i ? ", " : "");
      if (event.args[i].kind != workbench::ParamKind::Object) {
        text << event.Int(i);
        continue;
      }
      const auto* item = dynamic_cast<const workbench::Menu*>(host.objects().Find(event.Handle(i)));
      text << (item ? "\"" + item->text() + "\"" : std::string("object"));
    }
    text << ")";
  }
  return text.str();
}

// A host menu of three items as the button's Menu; its Popup chooses "Copy".
void WithHostMenu(Control& control) {
  workbench::Menu& menu = control.host().MakeMenu(workbench::MenuKind::DesktopMenuItem, "Edit");
  for (const char* text : {"Cut", "Copy", "Paste"}) menu.AddItem(text);
  const workbench::Menu* copy = menu.children()[1];
  menu.ChoosePopupWith([copy] { return copy; });
  control.SetObject("Menu", menu);
  SetEntry(control, "MenuStyle", "Down");
}

const std::vector<std::string> kNotListed = {"idle", "redraw"};

const Scenario kScenarios[] = {
    {"DesktopBevelButtonTogglesOnAClick", "DesktopBevelButton", UnfocusableToggle,
     {PressAt(10, 5), Release()},
     {"mouseEnter", "acceptsFocus = false", "mouseDown(40, 45) = true", "mouseUp(40, 45)"},
     {"MouseDown(10, 5)", "Pressed"},
     1, 2, Screen::Changed, ValueIs(true)},
    {"DesktopBevelButtonTakenOverKeepsTheReleaseWhereverItHappens", "DesktopBevelButton",
     [](Control& c) {
       UnfocusableToggle(c);
       Taking(c);
     },
     {PressAt(10, 5), MoveToNeighbour(5, 5), Release()},
     {"mouseEnter", "acceptsFocus = false", "mouseDown(40, 45) = true", "mouseDrag(205, 45)", "mouseUp(205, 45)",
      "mouseExit"},
     {"MouseDown(10, 5)", "MouseUp(175, 5)"},
     1, 0, Screen::Unchanged, ValueIs(false),
     // The crossing onto the neighbour waits for the release.
     {"mouseEnter"}},
    {"DesktopBevelButtonPressWithAMenuPicksFromItAndTheReleaseRaisesNothing", "DesktopBevelButton",
     [](Control& c) {
       c.SetBoolean("AllowFocus", false);
       WithHostMenu(c);
     },
     {PressAt(10, 5), Release()},
     {"mouseEnter", "acceptsFocus = false", "mouseDown(40, 45) = true", "mouseUp(40, 45)"},
     {"MouseDown(10, 5)", "MenuSelected(\"Copy\")"},
     // Drawn pressed before the menu, unpressed at the release.
     1, 2, Screen::Changed, ValueIs(false)},
    {"BevelButtonTakenOverReleasedInsideRaisesNoAction", "BevelButton",
     [](Control& c) {
       c.SetBoolean("AllowFocus", false);
       Taking(c);
       c.Handle("MouseUp", {true});
     },
     {PressAt(10, 5), Release()},
     {"mouseEnter", "acceptsFocus = false", "mouseDown(40, 45) = true", "mouseUp(40, 45)"},
     {"MouseDown(10, 5)", "MouseUp(10, 5)"},
     1, 0, Screen::Changed, ValueIs(false)},
    {"BevelButtonDraggedOutReleasesWithoutAnAction", "BevelButton", UnfocusableToggle,
     {PressAt(10, 5), MoveAway(), Release()},
     {"mouseEnter", "acceptsFocus = false", "mouseDown(40, 45) = true", "mouseDrag(5, 5)", "mouseUp(5, 5)",
      "mouseExit"},
     {"MouseDown(10, 5)"},
     1, 2, Screen::Unchanged, ValueIs(false)},
    {"BevelButtonTypedOnlyWhileFocused", "BevelButton",
     [](Control& c) { SetEntry(c, "ButtonStyle", "ToggleButton"); },
     {KeyPress(32), GiveFocus(), KeyPress(32), KeyPress(65)},
     {"focusGained", "keyDown(32) = true", "keyDown(65) = false"},
     {"GotFocus", "MouseDown(30, 11)", "Action"},
     1, 2, Screen::Changed, ValueIs(true)},
    {"DesktopSeparatorPressNotTakenGetsNoDragsNorRelease", "DesktopSeparator", nullptr,
     {PressAt(5, 5), MoveTo(20, 10), Release()},
     {"mouseDown(35, 45) = false"},
     {"MouseDown(5, 5)"},
     0, 0, Screen::Unchanged, nullptr},
    {"DesktopSeparatorTakenPressGetsTheDragsAndTheRelease", "DesktopSeparator", Taking,
     {PressAt(5, 5), MoveTo(20, 10), Release()},
     {"mouseDown(35, 45) = true", "mouseDrag(50, 50)", "mouseUp(50, 50)"},
     {"MouseDown(5, 5)", "MouseDrag(20, 10)", "MouseUp(20, 10)"},
     0, 0, Screen::Unchanged, nullptr},
    {"ClassicSeparatorTakesNoPress", "Separator", nullptr,
     {PressAt(5, 2), MoveTo(6, 2), Release()},
     {"mouseDown(35, 42) = false"},
     {},
     0, 0, Screen::Unchanged, nullptr},
    {"DesktopPopupArrowKeepsItsDragOverTheNeighbour", "DesktopPopupArrow", Taking,
     {PressAt(5, 5), MoveToNeighbour(3, 3), MoveTo(2, 2), Release()},
     {"mouseDown(35, 45) = true", "mouseDrag(203, 43)", "mouseDrag(32, 42)", "mouseUp(32, 42)"},
     {"MouseDown(5, 5)", "MouseDrag(173, 3)", "MouseDrag(2, 2)", "MouseUp(2, 2)"},
     0, 0, Screen::Unchanged, nullptr},
    {"PopupArrowPressNotTaken", "PopupArrow", nullptr,
     {PressAt(5, 5), Release()},
     {"mouseDown(35, 45) = false"},
     {"MouseDown(5, 5)"},
     0, 0, Screen::Unchanged, nullptr},
    {"PlacardClickRaisesItsMouseEventsAndKeepsValue", "Placard", Taking,
     {PressAt(20, 30), Release()},
     {"mouseDown(50, 70) = true", "mouseUp(50, 70)"},
     {"MouseDown(20, 30)", "MouseUp(20, 30)"},
     0, 0, Screen::Unchanged, ValueIs(false)},
    {"DisclosureTriangleExpandsOnAClickAndHearsNoKeysUnfocused", "DisclosureTriangle", nullptr,
     {PressAt(9, 9), Release(), KeyPress(32)},
     {"mouseEnter", "acceptsFocus = false", "mouseDown(39, 49) = true", "mouseUp(39, 49)"},
     {"Action"},
     1, 1, Screen::Changed, ValueIs(true)},
    {"DesktopDisclosureTriangleDraggedOutStaysCollapsed", "DesktopDisclosureTriangle", Focusable,
     {PressAt(9, 9), MoveAway(), Release()},
     {"mouseEnter", "acceptsFocus = true", "focusGained", "mouseDown(39, 49) = true", "mouseDrag(5, 5)",
      "mouseUp(5, 5)", "mouseExit"},
     {"FocusReceived"},
     // The look shows no focus: the screen ends as it began.
     1, 2, Screen::Unchanged, ValueIs(false)},
    {"DesktopDisclosureTriangleTypedWhileFocused", "DesktopDisclosureTriangle", Focusable,
     {GiveFocus(), KeyPress(32), KeyPress(13)},
     {"focusGained", "keyDown(32) = true", "keyDown(13) = true"},
     {"FocusReceived", "ValueChanged", "ValueChanged"},
     1, 2, Screen::Unchanged, ValueIs(false)},
    {"UpDownArrowsHeldPressRepeatsOnTheTicks", "UpDownArrows", nullptr,
     // The repeat delay is paced by the monotonic clock, so the wait is real.
     {PressAt(6, 5), WaitTicks(20), TickBy(1), Release()},
     {"mouseMove(36, 45)", "acceptsFocus = false", "mouseDown(36, 45) = true", "mouseDrag(36, 45)", "mouseUp(36, 45)"},
     {"Up", "Up"},
     // Released over the upper half, which stays lit.
     1, 0, Screen::Changed, nullptr},
    {"DesktopUpDownArrowsHoveredThenTyped", "DesktopUpDownArrows", Focusable,
     {MoveTo(6, 5), TurnOnce(), MoveTo(6, 17), MoveAway(), KeyPress(30), GiveFocus(), KeyPress(31)},
     {"mouseMove(36, 45)", "mouseMove(36, 57)", "mouseExit", "focusGained", "keyDown(31) = true"},
     {"FocusReceived", "DownPressed"},
     // The key's two invalidations, the moves' and the focus's make one
     // redraw on the last turn.
     2, 0, Screen::Changed, nullptr},
    {"ProgressWheelStepsOnlyAfterTenTicks", "ProgressWheel", nullptr,
     // The first turn's redraw stepped at tick 1000: the next steps come at
     // 1011 and 1022.
     {TickBy(5), TickBy(5), TickBy(1), TickBy(10), TickBy(1)},
     {},
     {},
     0, 2, Screen::Changed, nullptr},
    {"DesktopProgressWheelTakesNoPressAndTurnsWhenShown", "DesktopProgressWheel", nullptr,
     {PressAt(8, 8), Release(), TickBy(11)},
     {},
     {},
     0, 1, Screen::Changed, nullptr},
    {"ImageWellTakenPressDragsAndReleases", "ImageWell", Taking,
     {PressAt(10, 10), MoveTo(20, 20), Release()},
     {"mouseDown(40, 50) = true", "mouseDrag(50, 60)", "mouseUp(50, 60)"},
     {"MouseDown(10, 10)", "MouseDrag(20, 20)", "MouseUp(20, 20)"},
     0, 0, Screen::Unchanged, nullptr},
    {"DisabledDesktopImageViewerTakesNoPress", "DesktopImageViewer",
     [](Control& c) {
       Taking(c);
       c.SetEnabled(false);
     },
     {PressAt(10, 10), MoveTo(20, 20), Release()},
     {"mouseDown(40, 50) = false"},
     {},
     0, 0, Screen::Unchanged, nullptr},
};

template <typename Base>
class WithLoop : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure() || this->IsSkipped()) return;
    loop_ = std::make_unique<HostLoop>(this->host());
  }

  void TearDown() override {
    if (loop_) {
      for (Control* control : std::vector<Control*>(loop_->controls())) loop_->Remove(*control);
    }
    loop_.reset();
    Base::TearDown();
  }

  Control& Place(const std::string& className, int left, int top) {
    Control& control = this->host().Create(className);
    control.SetBounds(top, left, top + control.height(), left + control.width());
    for (const workbench::EventInfo& event : control.cls().events) control.Handle(event.name);
    loop_->Add(control);
    return control;
  }

  std::unique_ptr<HostLoop> loop_;
};

class HostLoopScenarioTest : public WithLoop<HostTestWithParam<Scenario>> {
 protected:

  void Run(const Step& step, Control& control) {
    const int x = kLeft + step.x, y = kTop + step.y;
    switch (step.kind) {
      case Step::Move: return loop_->MovePointerTo(x, y);
      case Step::Press: loop_->PressAt(x, y); return;
      case Step::Release: return loop_->PointerRelease(loop_->lastX(), loop_->lastY());
      case Step::Key: loop_->Key(step.x); return;
      case Step::Focus: return loop_->SetFocus(&control);
      case Step::Tick: return loop_->Tick(step.x);
      case Step::Wait: return g_usleep(static_cast<gulong>(step.x) * G_USEC_PER_SEC / 60);
      case Step::Turn: return loop_->Turn();
    }
  }
};

TEST_P(HostLoopScenarioTest, Runs) {
  const Scenario& scenario = GetParam();
  Control& control = Place(scenario.className, kLeft, kTop);
  Control& neighbour = Place("DesktopBevelButton", kNeighbourLeft, kNeighbourTop);
  if (scenario.setup) scenario.setup(control);
  ASSERT_FALSE(HasFailure());
  loop_->Turn();
  const std::vector<uint32_t> first = ScreenPixels(control);
  EXPECT_TRUE(HasInk(first)) << "the first turn left the control's screen blank";
  const size_t drawnAtOnce = control.screenGraphics().size();
  loop_->ClearCalls();
  host().logs().ClearEvents();

  for (const Step& step : scenario.steps) {
    const int redraws = loop_->RedrawCount(control);
    Run(step, control);
    if (step.kind != Step::Turn) {
      EXPECT_EQ(loop_->RedrawCount(control), redraws) << "redrawn outside a turn, at step " << (&step - &scenario.steps[0]);
    }
  }
  loop_->Turn();

  EXPECT_EQ(loop_->CallsTo(control, kNotListed), scenario.calls);
  std::vector<std::string> events;
  for (const workbench::RaisedEvent& event : host().logs().events()) {
    if (event.control == &control) events.push_back(Describe(host(), event));
  }
  EXPECT_EQ(events, scenario.events);
  EXPECT_EQ(loop_->RedrawCount(control), scenario.redraws);
  EXPECT_EQ(control.screenGraphics().size() - drawnAtOnce, static_cast<size_t>(scenario.immediateDraws));
  if (scenario.screen == Screen::Changed) {
    EXPECT_NE(ScreenPixels(control), first) << "the screen shows nothing of what happened";
  } else {
    EXPECT_EQ(ScreenPixels(control), first) << "the screen changed";
  }
  if (scenario.check) scenario.check(control);

  EXPECT_EQ(loop_->CallsTo(neighbour, kNotListed), scenario.neighbourCalls);
  EXPECT_EQ(host().logs().EventNamesFor(neighbour), std::vector<std::string>{}) << "the neighbour heard of the gesture";

  // Left alone, every control settles: a turn with nothing new redraws nothing.
  loop_->ClearCalls();
  loop_->Turn();
  EXPECT_EQ(loop_->RedrawCount(control), 0) << "the control asks for a redraw from its redraw";
  EXPECT_EQ(loop_->RedrawCount(neighbour), 0);
}

INSTANTIATE_TEST_SUITE_P(Gestures, HostLoopScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

class HostLoopTest : public WithLoop<HostTest> {
 protected:
  // The calls of the given slots into any control, as "Class.slot".
  std::vector<std::string> CallsOf(const std::vector<std::string>& slots) const {
    std::vector<std::string> described;
    for (const workbench::LoopCall& call : loop_->calls()) {
      if (std::find(slots.begin(), slots.end(), call.slot) == slots.end()) continue;
      described.push_back(names_.at(call.control) + "." + call.Describe());
    }
    return described;
  }

  std::map<const Control*, std::string> names_;
};

// Focus moves on a press only to a control that accepts it, the old one
// hearing of the loss first; keys follow the focus; crossings without a
// press exit the old control before entering the new. The arrow has no
// crossing or focus slots, so it hears of neither.
TEST_F(HostLoopTest, FocusAndCrossingsMoveBetweenControls) {
  Control& first = Place("DesktopBevelButton", 30, 40);
  Control& second = Place("DesktopBevelButton", 120, 40);
  Control& arrow = Place("DesktopPopupArrow", 200, 40);
  names_ = {{&first, "first"}, {&second, "second"}, {&arrow, "arrow"}};

  loop_->ClickAt(40, 45);
  loop_->ClickAt(130, 45);
  loop_->ClickAt(205, 45);
  EXPECT_EQ(loop_->focused(), &second) << "a press on a control that takes no focus moved it";
  EXPECT_TRUE(loop_->Key(32));
  loop_->MovePointerTo(40, 45);

  EXPECT_EQ(CallsOf({"focusGained", "focusLost", "keyDown", "mouseEnter", "mouseExit"}),
            (std::vector<std::string>{"first.mouseEnter", "first.focusGained", "first.mouseExit",
                                      "second.mouseEnter", "first.focusLost", "second.focusGained",
                                      "second.mouseExit", "second.keyDown(32) = true", "first.mouseEnter"}));
  EXPECT_EQ(host().logs().EventNamesFor(first),
            (std::vector<std::string>{"FocusReceived", "MouseDown", "Pressed", "FocusLost"}));
  EXPECT_EQ(host().logs().EventNamesFor(second),
            (std::vector<std::string>{"FocusReceived", "MouseDown", "Pressed", "MouseDown", "Pressed"}));
}

// A hidden control is not there for the host: the press, the drag, the key
// and the focus go to the control beneath it, and it is not redrawn however
// it asks; shown again, it is redrawn on the next turn. Hiding the focused,
// hovered control tells it of both losses first and nothing after.
TEST_F(HostLoopTest, AHiddenControlHearsNothingAndIsNotDrawn) {
  Control& beneath = Place("DesktopBevelButton", 30, 40);
  Control& hidden = Place("DesktopBevelButton", 30, 40);
  names_ = {{&beneath, "beneath"}, {&hidden, "hidden"}};
  loop_->Turn();
  loop_->ClickAt(40, 45);
  ASSERT_EQ(loop_->focused(), &hidden);
  loop_->ClearCalls();
  host().logs().ClearEvents();

  loop_->SetVisible(hidden, false);
  EXPECT_EQ(loop_->CallsTo(hidden), (std::vector<std::string>{"focusLost", "mouseExit"}));
  loop_->ClearCalls();
  EXPECT_EQ(loop_->ControlAt(40, 45), &beneath);
  loop_->Drag({41, 46}, {{50, 50}});
  loop_->SetFocus(&hidden);
  loop_->Key(32);
  loop_->Invalidate(hidden);
  loop_->Tick();
  loop_->Turn();
  EXPECT_EQ(loop_->CallsTo(hidden), std::vector<std::string>{});
  EXPECT_EQ(host().logs().EventNamesFor(hidden), (std::vector<std::string>{"FocusLost"}));
  EXPECT_EQ(loop_->focused(), &beneath) << "the press did not reach the control beneath";
  EXPECT_EQ(CallsOf({"mouseDown", "keyDown"}),
            (std::vector<std::string>{"beneath.mouseDown(41, 46) = true", "beneath.keyDown(32) = true"}));
  for (int y = 0; y < hidden.height(); ++y) {
    for (int x = 0; x < hidden.width(); ++x) ASSERT_EQ(hidden.ScreenPixel(x, y), 0u) << "a hidden control shows";
  }

  loop_->ClearCalls();
  loop_->SetVisible(hidden, true);
  loop_->Turn();
  EXPECT_EQ(loop_->RedrawCount(hidden), 1) << "shown again, the control is not redrawn";
  loop_->ClickAt(40, 45);
  EXPECT_EQ(loop_->focused(), &hidden);
}

// Hidden by the program behind the loop's back (its Visible or its tab
// panel's off), the control still hears nothing.
TEST_F(HostLoopTest, AControlHiddenOutsideTheLoopHearsNothing) {
  using Hide = void (Control::*)(bool);
  for (Hide hide : {&Control::SetVisible, &Control::SetTabPanelVisible}) {
    Control& control = Place("DesktopBevelButton", 30, 40);
    (control.*hide)(false);
    loop_->ClearCalls();
    loop_->MovePointerTo(40, 45);
    loop_->ClickAt(40, 45);
    loop_->SetFocus(&control);
    loop_->Key(32);
    loop_->Turn();
    EXPECT_EQ(loop_->CallsTo(control), std::vector<std::string>{});
    EXPECT_EQ(host().logs().EventNamesFor(control), std::vector<std::string>{});
    loop_->Remove(control);
    host().Destroy(control);
  }
}

// A disabled control gets no focus, neither from a press nor when the host
// moves the focus to it (Tab), and loses the focus it has when disabled.
TEST_F(HostLoopTest, ADisabledControlGetsNoFocus) {
  Control& control = Place("DesktopDisclosureTriangle", 30, 40);
  control.SetBoolean("AllowFocus", true);
  loop_->SetEnabled(control, false);
  loop_->ClickAt(39, 49);
  loop_->SetFocus(&control);
  EXPECT_EQ(loop_->focused(), nullptr);
  EXPECT_FALSE(loop_->Key(32));
  EXPECT_EQ(loop_->CallsTo(control, kNotListed),
            (std::vector<std::string>{"mouseEnter", "mouseDown(39, 49) = true", "mouseUp(39, 49)"}));

  loop_->SetEnabled(control, true);
  loop_->SetFocus(&control);
  ASSERT_EQ(loop_->focused(), &control);
  loop_->ClearCalls();
  loop_->SetEnabled(control, false);
  EXPECT_EQ(loop_->focused(), nullptr);
  EXPECT_EQ(loop_->CallsTo(control, kNotListed), std::vector<std::string>{"focusLost"});
  EXPECT_EQ(host().logs().EventNamesFor(control), (std::vector<std::string>{"FocusReceived", "FocusLost"}));
}

}  // namespace
}  // namespace vantrel_test
