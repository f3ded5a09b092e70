// The controls that only pass the mouse on to the program (separator, popup
// arrow, placard, image viewer) read the control's bounds before they look
// the handler up, whether or not the program has one; the host sees the two
// calls in that order on every press, drag and release.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/HostTest.h"

namespace {

namespace n = workbench::abi::names;

enum class MouseCall { Down, Drag, Up };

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

  host().SetCallTracing(true);
  switch (call) {
    case MouseCall::Down: control.MouseDown(25, 15); break;
    case MouseCall::Drag: control.MouseDrag(25, 15); break;
    case MouseCall::Up: control.MouseUp(25, 15); break;
  }
  host().SetCallTracing(false);

  std::vector<std::string> seen;
  for (const std::string& name : host().callTrace()) {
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
                           return std::string(std::get<0>(info.param).name) +
                                  EventNameOf(std::get<1>(info.param)) +
                                  (std::get<2>(info.param) ? "WithHandler" : "WithoutHandler");
                         });

}  // namespace
