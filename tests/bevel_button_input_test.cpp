// The bevel button's input in both generations: click sequences for each
// button style, presses the program takes over, drags out and back, the
// release edge, disabled buttons, keyboard clicks, focus and hover, the
// action notification receivers and the order in which everything is told.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/HostTest.h"

namespace {

using workbench::Control;
using workbench::EventScript;
using workbench::RaisedEvent;

// Methods are called by their whole declaration text, parameter name and type included, so both
// strings must match what the plug-in registers character for character.
constexpr const char kAddReceiver[] = "addActionNotificationReceiver(receiver As actionNotificationReceiver)";
constexpr const char kRemoveReceiver[] = "removeActionNotificationReceiver(receiver As actionNotificationReceiver)";

// A 60 x 22 button at top 10, left 20.
constexpr int kTop = 10;
// Mouse calls take host coordinates while events carry positions relative to this corner, so the
// expected event arguments below are x - 20 and y - 10.
constexpr int kLeft = 20;
// The bottom and right edges are top + height (10 + 22) and left + width (20 + 60). Tests that use
// kBottom or kRight as a pointer position stand exactly on the edge, where drag and release
// differ.
constexpr int kBottom = 32;
constexpr int kRight = 80;
// The default pointer position, 10 right of and 5 below the top-left corner, clear of every edge.
constexpr int kInsideX = 30;
constexpr int kInsideY = 15;

// The parameter is the class name, so each test runs against both generations. Event handlers and
// receivers append to one shared trace, which lets a single comparison prove the order between the
// two. The helpers do not clear it; a test that loops over cases has to do so itself.
class BevelButtonInputTest : public vantrel_test::HostTestWithParam<const char*> {
 protected:
  // The parameter is a char pointer; making a string of it compares the text instead of the
  // address.
  bool IsDesktop() const { return std::string(GetParam()) == "DesktopBevelButton"; }
  std::string ActionName() const { return IsDesktop() ? "Pressed" : "Action"; }
  std::string FocusGainedName() const { return IsDesktop() ? "FocusReceived" : "GotFocus"; }
  std::string FocusLostName() const { return IsDesktop() ? "FocusLost" : "LostFocus"; }

  // A button whose program handles every event and notes it in `trace`.
  Control& Button() {
    // Bounds go in as top, left, bottom, right, whereas the mouse calls take x before y.
    Control& button = Create(GetParam(), kTop, kLeft, kBottom, kRight);
    // The handlers return false here, so MouseDown leaves the press to the button. A test that
    // wants the program to take the press over calls Handle again with true.
    for (const std::string& name :
         {std::string("MouseDown"), std::string("MouseUp"), ActionName(), FocusGainedName(), FocusLostName()}) {
      Handle(button, name);
    }
    return button;
  }

  // A toggle button (ButtonStyle 1) whose program handles every event as
  // Button()'s does.
  Control& ToggleButton() {
    Control& button = Button();
    button.SetInteger("ButtonStyle", 1);
    return button;
  }

  // Handling an event a second time replaces its earlier script, which is how tests switch the
  // result of MouseDown midway without getting the event into the trace twice.
  void Handle(Control& button, const std::string& name, bool result = false) {
    button.Handle(name, EventScript{result, [this](const RaisedEvent& event) { trace.push_back(event.name); }});
  }

  // Adds the receiver to the button at once, so the order of these calls decides the order of
  // telling: the one made last is told first. The name is captured by value because the callback
  // runs long after this call has returned.
  workbench::Receiver& Receiver(Control& button, const std::string& name) {
    workbench::Receiver& receiver = host().MakeReceiver(name);
    receiver.OnPerform([this, name] { trace.push_back("PerformAction " + name); });
    button.Call(kAddReceiver, {receiver.handle()});
    return receiver;
  }

  // Expects the press to be answered with true, which holds even where the button does nothing
  // with it. Press and release share one point, so no drag comes between them.
  void Click(Control& button, int x = kInsideX, int y = kInsideY) {
    EXPECT_TRUE(button.MouseDown(x, y));
    button.MouseUp(x, y);
  }

  // Each immediate drawing takes one Graphics of its own, so their number is the number of
  // drawings since the button was made. It is not reset between steps; tests compare running
  // totals.
  static int Draws(const Control& button) { return static_cast<int>(button.screenGraphics().size()); }

  // Walks the whole log and lets later matches overwrite earlier ones, so the newest event of that
  // name wins. The result refers to the host's own log entry, and the callers read it before they
  // raise further events.
  const RaisedEvent& LastEvent(const std::string& name) {
    const RaisedEvent* found = nullptr;
    for (const RaisedEvent& event : host().logs().events()) {
      if (event.name == name) found = &event;
    }
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  std::vector<std::string> trace;
};

// The Value expected after the first and after the second click, starting from a new button whose
// Value is false.
struct StyleCase {
  const char* name;
  int32_t style;
  bool afterOne;
  bool afterTwo;
};

// Two clicks are needed to tell the styles apart: toggle goes false, true, false, while sticky
// goes false, true, true. Style 7 stands for any number outside the known ones and behaves like a
// push button.
TEST_P(BevelButtonInputTest, ClicksApplyTheButtonStyle) {
  const StyleCase cases[] = {
      {"PushButton", 0, false, false},
      {"ToggleButton", 1, true, false},
      {"StickyButton", 2, true, true},
      {"UnknownStyle", 7, false, false},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture outlives the loop's cases, so without this the events of the previous style
    // would still be in the comparison.
    trace.clear();
    Control& button = Button();
    button.SetInteger("ButtonStyle", c.style);
    Click(button);
    EXPECT_EQ(button.GetBoolean("Value"), c.afterOne);
    Click(button);
    EXPECT_EQ(button.GetBoolean("Value"), c.afterTwo);
    EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName(), "MouseDown", ActionName()}))
        << "no MouseUp for a press the button keeps";
    host().Destroy(button);
  }
}

TEST_P(BevelButtonInputTest, PressAndReleaseDrawAtOnceAndHandOverControlRelativePositions) {
  Control& button = Button();
  button.MouseDown(25, 17);
  EXPECT_EQ(Draws(button), 1) << "the press is drawn at once";
  EXPECT_EQ(LastEvent("MouseDown").args.size(), 2u);
  // The press at (25, 17) on a button at left 20, top 10 arrives as (5, 7).
  EXPECT_EQ(LastEvent("MouseDown").Int(0), 5);
  EXPECT_EQ(LastEvent("MouseDown").Int(1), 7);
  button.MouseUp(25, 17);
  EXPECT_EQ(Draws(button), 2);
  EXPECT_EQ(button.invalidateCount(), 0) << "tracking feedback is drawn, not invalidated";
  // A Graphics taken for an immediate drawing must not stay held once the drawing is done, so both
  // the press's and the release's are checked.
  for (workbench::Graphics* graphics : button.screenGraphics()) {
    EXPECT_EQ(graphics->pluginHolds(), 0) << "each immediate Graphics is given back";
  }
}

// Drawing happens on a change of the pressed look, not on each move: 1 for the press, 2 after
// leaving, still 2 while moving around outside, 3 after coming back. The return point, y = 31, is
// the last row that counts as inside.
TEST_P(BevelButtonInputTest, DragOutAndBackFollowsThePointer) {
  Control& button = ToggleButton();
  button.MouseDown(kInsideX, kInsideY);
  button.MouseDrag(kInsideX + 1, kInsideY);  // still inside: nothing to draw
  EXPECT_EQ(Draws(button), 1);
  button.MouseDrag(kRight, kInsideY);  // the right edge is outside while dragging
  EXPECT_EQ(Draws(button), 2);
  button.MouseDrag(kRight + 5, kInsideY);
  EXPECT_EQ(Draws(button), 2);
  button.MouseDrag(kInsideX, kBottom - 1);
  EXPECT_EQ(Draws(button), 3);
  button.MouseUp(kInsideX, kBottom - 1);
  EXPECT_TRUE(button.GetBoolean("Value"));
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
}

// At x = 19 the pointer is outside for the drag and for the release, so neither the toggle nor the
// action happens.
TEST_P(BevelButtonInputTest, ReleaseOutsideDoesNothing) {
  Control& button = ToggleButton();
  button.MouseDown(kInsideX, kInsideY);
  button.MouseDrag(kLeft - 1, kInsideY);
  button.MouseUp(kLeft - 1, kInsideY);
  EXPECT_FALSE(button.GetBoolean("Value"));
  EXPECT_EQ(trace, std::vector<std::string>{"MouseDown"});
}

// A drag counts the left and top edges inside and the right and bottom ones
// outside; the release counts all four edges inside. A drag that leaves the
// press held lets the release toggle; a release inside raises the action.
TEST_P(BevelButtonInputTest, EdgesOfTheDragAndReleaseHitTests) {
  // The two hit tests are expected separately because they decide different things: the drag test
  // decides the look and the toggle, the release test decides the action.
  struct EdgeCase {
    const char* name;
    int x;
    int y;
    bool insideForDrag;
    bool insideForRelease;
  };
  const EdgeCase cases[] = {
      {"left edge", kLeft, kInsideY, true, true},
      {"top edge", kInsideX, kTop, true, true},
      {"top-left corner", kLeft, kTop, true, true},
      {"right edge", kRight, kInsideY, false, true},
      {"bottom edge", kInsideX, kBottom, false, true},
      {"bottom-right corner", kRight, kBottom, false, true},
      {"left of the left edge", kLeft - 1, kInsideY, false, false},
      {"above the top edge", kInsideX, kTop - 1, false, false},
      {"right of the right edge", kRight + 1, kInsideY, false, false},
      {"below the bottom edge", kInsideX, kBottom + 1, false, false},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    Control& button = ToggleButton();
    button.MouseDown(kInsideX, kInsideY);
    button.MouseDrag(c.x, c.y);
    // The press accounts for the first drawing; a second appears when the drag finds the pointer
    // outside.
    EXPECT_EQ(Draws(button), c.insideForDrag ? 1 : 2) << "a drag outside takes the press look off";
    button.MouseUp(c.x, c.y);
    // On the right edge, x = 80, the drag lets the press go but the release still counts as
    // inside: Value stays false and yet the action is raised.
    EXPECT_EQ(button.GetBoolean("Value"), c.insideForDrag) << "only a press still held toggles";
    const std::vector<std::string> expected =
        c.insideForRelease ? std::vector<std::string>{"MouseDown", ActionName()} : std::vector<std::string>{"MouseDown"};
    EXPECT_EQ(trace, expected);
    host().Destroy(button);
  }
}

// Once MouseDown returns true, the button neither draws nor tracks, and the release goes to the
// program's MouseUp wherever it happens, even outside the bounds.
TEST_P(BevelButtonInputTest, MouseDownTrueTakesThePressOver) {
  Control& button = Button();
  Handle(button, "MouseDown", true);
  // With the toggle style set, a release that wrongly acted as a click would show up in Value.
  button.SetInteger("ButtonStyle", 1);
  EXPECT_TRUE(button.MouseDown(kInsideX, kInsideY));
  button.MouseDrag(kRight + 10, kInsideY);
  button.MouseDrag(kInsideX, kInsideY);
  EXPECT_EQ(Draws(button), 0) << "nothing is drawn for a press the program took";
  button.MouseUp(kRight + 10, kBottom + 3);  // released outside
  EXPECT_FALSE(button.GetBoolean("Value"));
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", "MouseUp"}));
  const RaisedEvent& up = LastEvent("MouseUp");
  ASSERT_EQ(up.args.size(), 2u);
  // The release at (90, 35) becomes (90 - 20, 35 - 10); positions outside the control are passed
  // on without being clipped to its 60 x 22.
  EXPECT_EQ(up.Int(0), 70);
  EXPECT_EQ(up.Int(1), 25);

  // The next press starts afresh.
  Handle(button, "MouseDown", false);
  trace.clear();
  // The release above ended the take-over, so with MouseDown returning false again this click
  // toggles and raises the action.
  Click(button);
  EXPECT_TRUE(button.GetBoolean("Value"));
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
}

// Whatever MouseUp returns, the trace is the same, and the ordinary click that follows shows that
// the result is not carried over to the next press either.
TEST_P(BevelButtonInputTest, ClassicMouseUpResultChangesNothing) {
  for (bool result : {false, true}) {
    trace.clear();
    Control& button = Button();
    Handle(button, "MouseDown", true);
    Handle(button, "MouseUp", result);
    Click(button);
    EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", "MouseUp"}));
    Handle(button, "MouseDown", false);
    trace.clear();
    Click(button);
    EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
    host().Destroy(button);
  }
}

// Made without the Button() helper so that no event has a handler. A MouseDown nobody handles must
// count as not taken over, or the sticky style would never be applied.
TEST_P(BevelButtonInputTest, ClickWithoutAnyHandlerStillAppliesTheStyle) {
  Control& button = Create(GetParam(), kTop, kLeft, kBottom, kRight);
  button.SetInteger("ButtonStyle", 2);
  Click(button);
  EXPECT_TRUE(button.GetBoolean("Value"));
  EXPECT_TRUE(host().logs().events().empty());
}

// The host gets true for the press although the button is disabled, but no event, drawing or
// change of Value follows, not even for a release inside.
TEST_P(BevelButtonInputTest, DisabledButtonAnswersThePressButRaisesNothing) {
  Control& button = ToggleButton();
  button.SetEnabled(false);
  EXPECT_TRUE(button.MouseDown(kInsideX, kInsideY));
  button.MouseDrag(kRight + 4, kInsideY);
  button.MouseUp(kInsideX, kInsideY);
  EXPECT_FALSE(button.GetBoolean("Value"));
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(Draws(button), 0);

  // Only the low 8 bits of the host's answer count.
  button.SetEnabledRaw(0x100);
  // 0x100 is not zero as a whole, but its low byte is, so the button counts as disabled; 0x101 has
  // a low byte of 1 and counts as enabled.
  EXPECT_TRUE(button.MouseDown(kInsideX, kInsideY));
  EXPECT_TRUE(trace.empty());
  button.SetEnabledRaw(0x101);
  Click(button);
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
}

// A release that arrives while the button is disabled is ignored entirely, so it does not end the
// press either. The second release then completes the click without a new MouseDown.
TEST_P(BevelButtonInputTest, ButtonDisabledDuringThePressKeepsItUntilAnEnabledRelease) {
  Control& button = ToggleButton();
  button.MouseDown(kInsideX, kInsideY);
  button.SetEnabled(false);
  button.MouseUp(kInsideX, kInsideY);
  EXPECT_FALSE(button.GetBoolean("Value"));
  button.SetEnabled(true);
  button.MouseUp(kInsideX, kInsideY);
  EXPECT_TRUE(button.GetBoolean("Value")) << "the press was still held";
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
}

// Drags on a disabled button change nothing: a press held before the button
// was disabled stays held (and toggles at an enabled release), one let go
// before stays let go.
TEST_P(BevelButtonInputTest, DragsWhileDisabledChangeNothing) {
  // Each case drags once while enabled and once while disabled; only the first drag may decide
  // whether the press is still held.
  struct DragCase {
    const char* name;
    int enabledDragX;  // where the pointer goes while the button is enabled
    int disabledDragX;  // and where it goes once disabled
    bool toggles;
  };
  const DragCase cases[] = {
      {"held press dragged out", kInsideX, kRight + 5, true},
      {"released press dragged back in", kRight + 5, kInsideX, false},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    Control& button = ToggleButton();
    button.MouseDown(kInsideX, kInsideY);
    button.MouseDrag(c.enabledDragX, kInsideY);
    // Taken after the enabled drag because the base differs: 1 when the pointer stayed inside, 2
    // when it left.
    const int drawn = Draws(button);
    button.SetEnabled(false);
    button.MouseDrag(c.disabledDragX, kInsideY);
    EXPECT_EQ(Draws(button), drawn) << "nothing is drawn for a drag while disabled";
    button.SetEnabled(true);
    button.MouseUp(kInsideX, kInsideY);
    EXPECT_EQ(button.GetBoolean("Value"), c.toggles);
    // The trace is the same in both cases, since the release is inside the bounds and raises the
    // action whether or not the press was still held.
    EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
    host().Destroy(button);
  }
}

// A key click runs through the same press and release as the mouse, so it toggles and raises
// MouseDown before the action. Space switches Value on and Return switches it off again; other
// keys are not answered.
TEST_P(BevelButtonInputTest, SpaceAndReturnClickAtTheCentreWhileFocused) {
  Control& button = ToggleButton();
  EXPECT_FALSE(button.KeyDown(32)) << "no focus, no click";
  EXPECT_TRUE(trace.empty());

  button.FocusGained();
  // Drops the focus event, which would otherwise stand before the clicks in the final comparison.
  trace.clear();
  EXPECT_TRUE(button.KeyDown(32));
  EXPECT_TRUE(button.GetBoolean("Value"));
  const RaisedEvent& down = LastEvent("MouseDown");
  // The centre is ((20 + 80) / 2, (10 + 32) / 2) = (50, 21), which relative to the corner (20, 10)
  // is (30, 11).
  EXPECT_EQ(down.Int(0), 30);
  EXPECT_EQ(down.Int(1), 11);
  EXPECT_TRUE(button.KeyDown(13));
  EXPECT_FALSE(button.GetBoolean("Value"));
  EXPECT_FALSE(button.KeyDown('a'));
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName(), "MouseDown", ActionName()}));
}

// The centre is (left + right) / 2 and (top + bottom) / 2 truncated toward
// zero, so for bounds left of or above the origin it rounds up, not down.
TEST_P(BevelButtonInputTest, KeyboardClickCentreTruncatesTowardZero) {
  struct CentreCase {
    const char* name;
    int top, left, bottom, right;
    int x, y;  // the centre relative to the control, as MouseDown gets it
  };
  // In the negative case x is (-21 + -10) / 2 = -31 / 2 = -15, and -15 - (-21) = 6; rounding down
  // would give -16 and so 5. Likewise the straddling case has (-7 + 4) / 2 = -1 and -1 - (-7) = 6.
  // For positive odd sums, such as 101 / 2 = 50, both ways of rounding agree.
  const CentreCase cases[] = {
      {"positive", 10, 20, 32, 80, 30, 11},
      {"odd sums, positive", 10, 20, 31, 81, 30, 10},
      {"negative", -22, -21, -9, -10, 6, 7},
      {"straddling the origin", -9, -7, 4, 4, 6, 7},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    Control& button = Create(GetParam(), c.top, c.left, c.bottom, c.right);
    // Only these two events get a handler, so gaining focus leaves nothing in the trace.
    Handle(button, "MouseDown");
    Handle(button, ActionName());
    button.FocusGained();
    EXPECT_TRUE(button.KeyDown(32));
    const RaisedEvent& down = LastEvent("MouseDown");
    EXPECT_EQ(down.Int(0), c.x);
    EXPECT_EQ(down.Int(1), c.y);
    EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
    host().Destroy(button);
  }
}

// AllowFocus is consulted when a focus change arrives, not when a key does. Switching it off
// therefore does not take away focus the button already has, and the losing of focus is then
// refused as well.
TEST_P(BevelButtonInputTest, FocusFollowsAllowFocus) {
  Control& button = Button();
  button.FocusGained();
  button.FocusGained();  // raised again: the current focus is not consulted
  EXPECT_EQ(button.invalidateCount(), 2);
  button.FocusLost();
  EXPECT_EQ(trace, (std::vector<std::string>{FocusGainedName(), FocusGainedName(), FocusLostName()}));

  trace.clear();
  // Cleared before the property is set, so the count of 0 below also shows that setting AllowFocus
  // asks for no redraw itself.
  button.ClearInvalidations();
  button.SetBoolean("AllowFocus", false);
  button.FocusGained();
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(button.invalidateCount(), 0);
  EXPECT_FALSE(button.KeyDown(32)) << "focus was refused";

  // Focus taken while allowed stays until a later allowed focusLost.
  button.SetBoolean("AllowFocus", true);
  button.FocusGained();
  button.SetBoolean("AllowFocus", false);
  button.FocusLost();
  // Removes the event of the allowed gain, leaving only what the key click raises.
  trace.clear();
  EXPECT_TRUE(button.KeyDown(13)) << "still focused";
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
}

// Each focus or hover change that is taken asks for one redraw with the
// background erased and raises its event; AllowFocus false refuses focus
// changes but not hover.
TEST_P(BevelButtonInputTest, FocusAndHoverChangesAskForRedrawsAndRaiseTheirEvents) {
  // The steps are run in order on a new button. The case that only loses focus shows that a loss
  // is taken, redrawn and raised even when focus was never gained.
  enum Step { Gain, Lose, Enter, Exit };
  struct FocusCase {
    const char* name;
    bool allowFocus;
    std::vector<Step> steps;
    int redraws;
    std::vector<std::string> events;
  };
  const FocusCase cases[] = {
      {"gained", true, {Gain}, 1, {FocusGainedName()}},
      {"lost", true, {Lose}, 1, {FocusLostName()}},
      {"gained and lost", true, {Gain, Lose}, 2, {FocusGainedName(), FocusLostName()}},
      {"gained, refused", false, {Gain}, 0, {}},
      {"lost, refused", false, {Lose}, 0, {}},
      {"enter and exit", true, {Enter, Exit}, 2, {}},
      {"enter and exit, focus refused", false, {Enter, Exit}, 2, {}},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    Control& button = Button();
    button.SetBoolean("AllowFocus", c.allowFocus);
    // Only redraws asked for by the steps are to be counted, not those from setting up the button.
    button.ClearInvalidations();
    for (Step step : c.steps) {
      if (step == Gain) button.FocusGained();
      if (step == Lose) button.FocusLost();
      if (step == Enter) button.MouseEnter();
      if (step == Exit) button.MouseExit();
    }
    EXPECT_EQ(button.invalidations().size(), static_cast<size_t>(c.redraws));
    for (const workbench::Invalidation& request : button.invalidations()) {
      EXPECT_EQ(request.method, workbench::abi::names::kInvalidate);
      EXPECT_TRUE(request.argument) << "the background is erased";
    }
    EXPECT_EQ(trace, c.events);
    EXPECT_EQ(Draws(button), 0) << "focus and hover are never drawn at once";
    host().Destroy(button);
  }
}

TEST_P(BevelButtonInputTest, HoverChangesAskForARedraw) {
  Control& button = Button();
  button.MouseEnter();
  button.MouseExit();
  // An assertion that stops the test, because the next line indexes the first entry.
  ASSERT_EQ(button.invalidateCount(), 2);
  EXPECT_TRUE(button.invalidations()[0].argument);
  EXPECT_TRUE(trace.empty());
}

// A receiver added twice is two entries with a hold each: it is told twice per action and each
// removal takes one entry away. ActionRequested tells the receivers without a press, hence no
// MouseDown in the later traces.
TEST_P(BevelButtonInputTest, ReceiversAreToldNewestFirstBeforeTheAction) {
  Control& button = Button();
  workbench::Receiver& a = Receiver(button, "A");
  Receiver(button, "B");
  Click(button);
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", "PerformAction B", "PerformAction A", ActionName()}));

  trace.clear();
  button.Call(kRemoveReceiver, {a.handle()});
  EXPECT_EQ(a.pluginHolds(), 0);
  button.ActionRequested();
  EXPECT_EQ(trace, (std::vector<std::string>{"PerformAction B", ActionName()}));

  trace.clear();
  button.Call(kAddReceiver, {a.handle()});
  button.Call(kAddReceiver, {a.handle()});
  EXPECT_EQ(a.pluginHolds(), 2);
  button.ActionRequested();
  EXPECT_EQ(trace, (std::vector<std::string>{"PerformAction A", "PerformAction A", "PerformAction B", ActionName()}));
  button.Call(kRemoveReceiver, {a.handle()});
  EXPECT_EQ(a.pluginHolds(), 1) << "a receiver added twice needs two removals";
}

// The stranger was never added, so removing it must leave the list as it was, with A still told.
TEST_P(BevelButtonInputTest, RemovingAnUnknownReceiverIsIgnored) {
  Control& button = Button();
  Receiver(button, "A");
  workbench::Receiver& stranger = host().MakeReceiver("stranger");
  button.Call(kRemoveReceiver, {stranger.handle()});
  button.ActionRequested();
  EXPECT_EQ(trace, (std::vector<std::string>{"PerformAction A", ActionName()}));
}

// The list is changed from inside the telling itself. A is still told after its removal because
// the round works from the list as it stood at the start, and the holds at 0 afterwards show that
// the round keeps none of its own.
TEST_P(BevelButtonInputTest, ReceiversMayChangeTheListWhileBeingTold) {
  Control& button = Button();
  workbench::Receiver& a = Receiver(button, "A");
  workbench::Receiver& b = Receiver(button, "B");
  workbench::Receiver& c = host().MakeReceiver("C");
  c.OnPerform([this] { trace.push_back("PerformAction C"); });
  // B, told first, removes itself and A, and adds C.
  b.OnPerform([&] {
    trace.push_back("PerformAction B");
    button.Call(kRemoveReceiver, {b.handle()});
    button.Call(kRemoveReceiver, {a.handle()});
    button.Call(kAddReceiver, {c.handle()});
  });
  button.ActionRequested();
  EXPECT_EQ(trace, (std::vector<std::string>{"PerformAction B", "PerformAction A", ActionName()}))
      << "the receivers listed when the action began are told; C only from the next action";
  EXPECT_EQ(a.pluginHolds(), 0);
  EXPECT_EQ(b.pluginHolds(), 0);

  trace.clear();
  button.ActionRequested();
  EXPECT_EQ(trace, (std::vector<std::string>{"PerformAction C", ActionName()}));
}

// The mute receiver was added first and so comes last, after B; skipping it must not keep the
// action event from following.
TEST_P(BevelButtonInputTest, ReceiverWithoutPerformActionIsSkipped) {
  Control& button = Button();
  workbench::Receiver& mute = Receiver(button, "mute");
  mute.OmitMethod(workbench::abi::names::kPerformAction);
  Receiver(button, "B");
  button.ActionRequested();
  EXPECT_EQ(trace, (std::vector<std::string>{"PerformAction B", ActionName()}));
}

// The toggle style is set so that any press or release run along the way would show in Value. Only
// the action is raised: no MouseDown and no drawing.
TEST_P(BevelButtonInputTest, ActionRequestedLeavesTheValue) {
  Control& button = ToggleButton();
  button.ActionRequested(99);
  EXPECT_FALSE(button.GetBoolean("Value"));
  EXPECT_EQ(trace, std::vector<std::string>{ActionName()});
  EXPECT_EQ(Draws(button), 0);
}

// Every MenuStyle other than 0, including values outside the enumeration,
// makes a press open the menu instead of tracking.
TEST_P(BevelButtonInputTest, PressWithAMenuStyleNeverActsFromTheRelease) {
  // Without a menu style the drag out would have drawn once more and the release inside would have
  // toggled and raised the action; here the release only restores the look.
  for (int32_t menuStyle : {1, 2, 3, -1}) {
    SCOPED_TRACE(menuStyle);
    trace.clear();
    Control& button = ToggleButton();
    button.SetInteger("MenuStyle", menuStyle);  // no Menu and no rows: no menu opens
    button.MouseDown(kInsideX, kInsideY);
    EXPECT_EQ(Draws(button), 1) << "drawn pressed";
    button.MouseDrag(kRight + 4, kInsideY);
    EXPECT_EQ(Draws(button), 1) << "no tracking while a menu style is set";
    button.MouseUp(kInsideX, kInsideY);
    EXPECT_EQ(Draws(button), 2) << "drawn released";
    EXPECT_FALSE(button.GetBoolean("Value"));
    EXPECT_EQ(trace, std::vector<std::string>{"MouseDown"});
    host().Destroy(button);
  }
}

// A menu-style release takes the press look off and stops: the take-over
// flag the press set stays, so a release that follows after the program has
// cleared MenuStyle still goes to MouseUp, not to the action.
TEST_P(BevelButtonInputTest, MenuStyleReleaseKeepsTheTakeOverFlag) {
  // The first click leaves the flag set, since its release returns before reaching it. The second
  // release finds the flag, raises MouseUp and clears it; the third finds it clear and, being
  // inside the bounds, raises the action although no new press came before.
  Control& button = Button();
  Handle(button, "MouseDown", true);
  button.SetInteger("MenuStyle", 1);
  Click(button);
  EXPECT_EQ(trace, std::vector<std::string>{"MouseDown"});
  button.SetInteger("MenuStyle", 0);
  button.MouseUp(kInsideX, kInsideY);
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", "MouseUp"}));
  button.MouseUp(kInsideX, kInsideY);
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", "MouseUp", ActionName()}))
      << "a release without a menu style clears the flag";
}

// A handler may destroy the button while the plug-in is still inside the callback that raised the
// event, so nothing of the instance may be touched once the event returns.
TEST_P(BevelButtonInputTest, HandlerThatEndsTheInstanceLeavesNothingBehind) {
  for (const std::string& fatal : {std::string("MouseDown"), ActionName()}) {
    SCOPED_TRACE(fatal);
    Control& button = Create(GetParam(), kTop, kLeft, kBottom, kRight);
    // Gives the instance a receiver entry to let go of when it ends in the middle of a click.
    Receiver(button, "A");
    button.Handle(fatal, EventScript{false, [&](const RaisedEvent&) { host().Destroy(button); }});
    EXPECT_TRUE(button.MouseDown(kInsideX, kInsideY));
    // With MouseDown fatal the button is already gone here; with the action fatal it lives until
    // this release.
    if (button.alive()) button.MouseUp(kInsideX, kInsideY);
    EXPECT_FALSE(button.alive());
  }
  // A keyboard click whose MouseDown ends the instance does not release it.
  Control& button = Create(GetParam(), kTop, kLeft, kBottom, kRight);
  button.FocusGained();
  button.Handle("MouseDown", EventScript{false, [&](const RaisedEvent&) { host().Destroy(button); }});
  // The key counts as handled although its press ended the instance, and the release half of the
  // click must be left out.
  EXPECT_TRUE(button.KeyDown(32));
  EXPECT_FALSE(button.alive());
}

// Every event is raised through the event record of the instance's own
// generation, whether or not the two generations share the event's name.
TEST_P(BevelButtonInputTest, EveryEventComesFromTheRecordOfTheInstancesGeneration) {
  Control& button = Button();
  // Button() does not handle this one, and without a handler it would be missing from the set
  // compared at the end.
  Handle(button, "MenuSelected");
  Click(button);
  Handle(button, "MouseDown", true);
  Click(button);  // taken over: MouseUp
  Handle(button, "MouseDown", false);
  button.FocusGained();
  button.KeyDown(32);
  button.FocusLost();
  button.ActionRequested();
  // The kind of menu has to match the generation of the button under test.
  workbench::Menu& menu = host().MakeMenu(IsDesktop() ? workbench::MenuKind::DesktopMenuItem
                                                      : workbench::MenuKind::MenuItem,
                                          "root");
  // The choice is fixed in advance because the press opens the menu and needs its answer within
  // the same call.
  menu.ChoosePopup(&menu.AddItem("item"));
  button.SetObject("Menu", menu);
  button.SetInteger("MenuStyle", 1);
  Click(button);

  // A set, because several steps raise the same event: what matters is that all six names occurred
  // and that each occurrence came from the right class.
  std::set<std::string> raised;
  for (const RaisedEvent& event : host().logs().events()) {
    EXPECT_EQ(event.eventClass, GetParam()) << event.name;
    raised.insert(event.name);
  }
  EXPECT_EQ(raised, (std::set<std::string>{"MouseDown", "MouseUp", ActionName(), FocusGainedName(), FocusLostName(),
                                           "MenuSelected"}));
}

// The strings serve both as the class to create and as the event class expected of every event, so
// they must be the registered class names.
INSTANTIATE_TEST_SUITE_P(BothGenerations, BevelButtonInputTest,
                         ::testing::Values("BevelButton", "DesktopBevelButton"));

}  // namespace
