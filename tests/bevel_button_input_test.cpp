// The bevel button's input in both generations: click sequences for each
// button style, presses the program takes over, drags out and back, the
// release edge, disabled buttons, keyboard clicks, focus and hover, the
// action notification receivers and the order in which everything is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HostTest.h"

namespace {

using workbench::Control;
using workbench::EventScript;
using workbench::RaisedEvent;

constexpr const char kAddReceiver[] = "addActionNotificationReceiver(receiver As actionNotificationReceiver)";
constexpr const char kRemoveReceiver[] = "removeActionNotificationReceiver(receiver As actionNotificationReceiver)";

// A 60 x 22 button at top 10, left 20.
constexpr int kTop = 10;
constexpr int kLeft = 20;
constexpr int kBottom = 32;
constexpr int kRight = 80;
constexpr int kInsideX = 30;
constexpr int kInsideY = 15;

class BevelButtonInputTest : public vantrel_test::HostTestWithParam<const char*> {
 protected:
  bool IsDesktop() const { return std::string(GetParam()) == "DesktopBevelButton"; }
  std::string ActionName() const { return IsDesktop() ? "Pressed" : "Action"; }
  std::string FocusGainedName() const { return IsDesktop() ? "FocusReceived" : "GotFocus"; }
  std::string FocusLostName() const { return IsDesktop() ? "FocusLost" : "LostFocus"; }

  // A button whose program handles every event and notes it in `trace`.
  Control& Button() {
    Control& button = Create(GetParam(), kTop, kLeft, kBottom, kRight);
    for (const std::string& name :
         {std::string("MouseDown"), std::string("MouseUp"), ActionName(), FocusGainedName(), FocusLostName()}) {
      Handle(button, name);
    }
    return button;
  }

  void Handle(Control& button, const std::string& name, bool result = false) {
    button.Handle(name, EventScript{result, [this](const RaisedEvent& event) { trace.push_back(event.name); }});
  }

  workbench::Receiver& Receiver(Control& button, const std::string& name) {
    workbench::Receiver& receiver = host().MakeReceiver(name);
    receiver.OnPerform([this, name] { trace.push_back("PerformAction " + name); });
    button.Call(kAddReceiver, {receiver.handle()});
    return receiver;
  }

  void Click(Control& button, int x = kInsideX, int y = kInsideY) {
    EXPECT_TRUE(button.MouseDown(x, y));
    button.MouseUp(x, y);
  }

  static int Draws(const Control& button) { return static_cast<int>(button.screenGraphics().size()); }

  const RaisedEvent& LastEvent(const std::string& name) {
    const RaisedEvent* found = nullptr;
    for (const RaisedEvent& event : host().eventLog()) {
      if (event.name == name) found = &event;
    }
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  std::vector<std::string> trace;
};

struct StyleCase {
  const char* name;
  int32_t style;
  bool afterOne;
  bool afterTwo;
};

TEST_P(BevelButtonInputTest, ClicksApplyTheButtonStyle) {
  const StyleCase cases[] = {
      {"PushButton", 0, false, false},
      {"ToggleButton", 1, true, false},
      {"StickyButton", 2, true, true},
      {"UnknownStyle", 7, false, false},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.name);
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
  EXPECT_EQ(LastEvent("MouseDown").Int(0), 5);
  EXPECT_EQ(LastEvent("MouseDown").Int(1), 7);
  button.MouseUp(25, 17);
  EXPECT_EQ(Draws(button), 2);
  EXPECT_EQ(button.invalidateCount(), 0) << "tracking feedback is drawn, not invalidated";
  for (workbench::Graphics* graphics : button.screenGraphics()) {
    EXPECT_EQ(graphics->pluginHolds(), 0) << "each immediate Graphics is given back";
  }
}

TEST_P(BevelButtonInputTest, DragOutAndBackFollowsThePointer) {
  Control& button = Button();
  button.SetInteger("ButtonStyle", 1);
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

TEST_P(BevelButtonInputTest, ReleaseOutsideDoesNothing) {
  Control& button = Button();
  button.SetInteger("ButtonStyle", 1);
  button.MouseDown(kInsideX, kInsideY);
  button.MouseDrag(kLeft - 1, kInsideY);
  button.MouseUp(kLeft - 1, kInsideY);
  EXPECT_FALSE(button.GetBoolean("Value"));
  EXPECT_EQ(trace, std::vector<std::string>{"MouseDown"});
}

TEST_P(BevelButtonInputTest, ReleaseOnTheRightOrBottomEdgeActsWithoutApplyingTheStyle) {
  for (auto [x, y] : {std::pair{kRight, kInsideY}, {kInsideX, kBottom}, {kRight, kBottom}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    trace.clear();
    Control& button = Button();
    button.SetInteger("ButtonStyle", 1);
    button.MouseDown(kInsideX, kInsideY);
    button.MouseDrag(x, y);  // outside while dragging: the press look goes off
    button.MouseUp(x, y);    // inside for the release
    EXPECT_FALSE(button.GetBoolean("Value"));
    EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
    host().Destroy(button);
  }
}

TEST_P(BevelButtonInputTest, MouseDownTrueTakesThePressOver) {
  Control& button = Button();
  Handle(button, "MouseDown", true);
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
  EXPECT_EQ(up.Int(0), 70);
  EXPECT_EQ(up.Int(1), 25);

  // The next press starts afresh.
  Handle(button, "MouseDown", false);
  trace.clear();
  Click(button);
  EXPECT_TRUE(button.GetBoolean("Value"));
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
}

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

TEST_P(BevelButtonInputTest, ClickWithoutAnyHandlerStillAppliesTheStyle) {
  Control& button = Create(GetParam(), kTop, kLeft, kBottom, kRight);
  button.SetInteger("ButtonStyle", 2);
  Click(button);
  EXPECT_TRUE(button.GetBoolean("Value"));
  EXPECT_TRUE(host().eventLog().empty());
}

TEST_P(BevelButtonInputTest, DisabledButtonAnswersThePressButRaisesNothing) {
  Control& button = Button();
  button.SetInteger("ButtonStyle", 1);
  button.SetEnabled(false);
  EXPECT_TRUE(button.MouseDown(kInsideX, kInsideY));
  button.MouseDrag(kRight + 4, kInsideY);
  button.MouseUp(kInsideX, kInsideY);
  EXPECT_FALSE(button.GetBoolean("Value"));
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(Draws(button), 0);

  // Only the low 8 bits of the host's answer count.
  button.SetEnabledRaw(0x100);
  EXPECT_TRUE(button.MouseDown(kInsideX, kInsideY));
  EXPECT_TRUE(trace.empty());
  button.SetEnabledRaw(0x101);
  Click(button);
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
}

TEST_P(BevelButtonInputTest, ButtonDisabledDuringThePressKeepsItUntilAnEnabledRelease) {
  Control& button = Button();
  button.SetInteger("ButtonStyle", 1);
  button.MouseDown(kInsideX, kInsideY);
  button.SetEnabled(false);
  button.MouseUp(kInsideX, kInsideY);
  EXPECT_FALSE(button.GetBoolean("Value"));
  button.SetEnabled(true);
  button.MouseUp(kInsideX, kInsideY);
  EXPECT_TRUE(button.GetBoolean("Value")) << "the press was still held";
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
}

TEST_P(BevelButtonInputTest, SpaceAndReturnClickAtTheCentreWhileFocused) {
  Control& button = Button();
  button.SetInteger("ButtonStyle", 1);
  EXPECT_FALSE(button.KeyDown(32)) << "no focus, no click";
  EXPECT_TRUE(trace.empty());

  button.FocusGained();
  trace.clear();
  EXPECT_TRUE(button.KeyDown(32));
  EXPECT_TRUE(button.GetBoolean("Value"));
  const RaisedEvent& down = LastEvent("MouseDown");
  EXPECT_EQ(down.Int(0), 30);
  EXPECT_EQ(down.Int(1), 11);
  EXPECT_TRUE(button.KeyDown(13));
  EXPECT_FALSE(button.GetBoolean("Value"));
  EXPECT_FALSE(button.KeyDown('a'));
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName(), "MouseDown", ActionName()}));
}

TEST_P(BevelButtonInputTest, FocusFollowsAllowFocus) {
  Control& button = Button();
  button.FocusGained();
  button.FocusGained();  // raised again: the current focus is not consulted
  EXPECT_EQ(button.invalidateCount(), 2);
  button.FocusLost();
  EXPECT_EQ(trace, (std::vector<std::string>{FocusGainedName(), FocusGainedName(), FocusLostName()}));

  trace.clear();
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
  trace.clear();
  EXPECT_TRUE(button.KeyDown(13)) << "still focused";
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", ActionName()}));
}

TEST_P(BevelButtonInputTest, HoverChangesAskForARedraw) {
  Control& button = Button();
  button.MouseEnter();
  button.MouseExit();
  ASSERT_EQ(button.invalidateCount(), 2);
  EXPECT_TRUE(button.invalidations()[0].argument);
  EXPECT_TRUE(trace.empty());
}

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

TEST_P(BevelButtonInputTest, RemovingAnUnknownReceiverIsIgnored) {
  Control& button = Button();
  Receiver(button, "A");
  workbench::Receiver& stranger = host().MakeReceiver("stranger");
  button.Call(kRemoveReceiver, {stranger.handle()});
  button.ActionRequested();
  EXPECT_EQ(trace, (std::vector<std::string>{"PerformAction A", ActionName()}));
}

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

TEST_P(BevelButtonInputTest, ReceiverWithoutPerformActionIsSkipped) {
  Control& button = Button();
  workbench::Receiver& mute = Receiver(button, "mute");
  mute.OmitMethod(workbench::abi::names::kPerformAction);
  Receiver(button, "B");
  button.ActionRequested();
  EXPECT_EQ(trace, (std::vector<std::string>{"PerformAction B", ActionName()}));
}

TEST_P(BevelButtonInputTest, ActionRequestedLeavesTheValue) {
  Control& button = Button();
  button.SetInteger("ButtonStyle", 1);
  button.ActionRequested(99);
  EXPECT_FALSE(button.GetBoolean("Value"));
  EXPECT_EQ(trace, std::vector<std::string>{ActionName()});
  EXPECT_EQ(Draws(button), 0);
}

TEST_P(BevelButtonInputTest, PressWithAMenuStyleNeverActsFromTheRelease) {
  Control& button = Button();
  button.SetInteger("ButtonStyle", 1);
  button.SetInteger("MenuStyle", 1);  // no Menu and no rows: no menu opens
  Click(button);
  EXPECT_FALSE(button.GetBoolean("Value"));
  EXPECT_EQ(trace, std::vector<std::string>{"MouseDown"});
  EXPECT_EQ(Draws(button), 2) << "drawn pressed, then released";
  button.MouseDrag(kRight + 4, kInsideY);
  EXPECT_EQ(Draws(button), 2) << "no tracking while a menu style is set";
}

TEST_P(BevelButtonInputTest, HandlerThatEndsTheInstanceLeavesNothingBehind) {
  for (const std::string& fatal : {std::string("MouseDown"), ActionName()}) {
    SCOPED_TRACE(fatal);
    Control& button = Create(GetParam(), kTop, kLeft, kBottom, kRight);
    Receiver(button, "A");
    button.Handle(fatal, EventScript{false, [&](const RaisedEvent&) { host().Destroy(button); }});
    EXPECT_TRUE(button.MouseDown(kInsideX, kInsideY));
    if (button.alive()) button.MouseUp(kInsideX, kInsideY);
    EXPECT_FALSE(button.alive());
  }
  // A keyboard click whose MouseDown ends the instance does not release it.
  Control& button = Create(GetParam(), kTop, kLeft, kBottom, kRight);
  button.FocusGained();
  button.Handle("MouseDown", EventScript{false, [&](const RaisedEvent&) { host().Destroy(button); }});
  EXPECT_TRUE(button.KeyDown(32));
  EXPECT_FALSE(button.alive());
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, BevelButtonInputTest,
                         ::testing::Values("BevelButton", "DesktopBevelButton"));

}  // namespace
