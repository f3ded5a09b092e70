// Feedback the controls draw at once, into the Graphics
// "REALGetControlGraphics" answers: the bevel button's press, the
// disclosure triangle's press and the progress wheel's step (the up/down
// arrows ask for a redraw at every change instead). Where the host answers null (the control is not on screen
// yet, or the host draws only in its own paint), the control asks for one
// redraw instead, so that its new look shows at the host's next paint.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/HostTestSupport.h"

namespace {

struct Feedback {
  const char* name;
  const char* className;
  int width, height;
  // Brings about the feedback on a control at (0, 0).
  std::function<void(workbench::Host&, workbench::Control&)> gesture;
};

void PressMiddle(workbench::Host&, workbench::Control& control) {
  control.MouseDown(control.width() / 2, control.height() / 2);
}

void Step(workbench::Host& host, workbench::Control& control) {
  host.clock().Advance(30);
  control.Idle();
}

const Feedback kFeedback[] = {
    {"BevelButtonPress", "BevelButton", 60, 22, PressMiddle},
    {"DesktopBevelButtonPress", "DesktopBevelButton", 60, 22, PressMiddle},
    {"DisclosureTrianglePress", "DisclosureTriangle", 18, 18, PressMiddle},
    {"DesktopDisclosureTrianglePress", "DesktopDisclosureTriangle", 18, 18, PressMiddle},
    {"ProgressWheelStep", "ProgressWheel", 16, 16, Step},
    {"DesktopProgressWheelStep", "DesktopProgressWheel", 16, 16, Step},
};

// The redraw requests the gesture made, with or without a Graphics from
// "REALGetControlGraphics", and what it drew at once.
struct Outcome {
  int requests = 0;
  size_t screenGraphics = 0;
  int screenInk = 0;
};

class ImmediateDrawingTest : public vantrel_test::HostTestWithParam<Feedback> {
 protected:
  Outcome Run(bool controlGraphics) {
    const Feedback& feedback = GetParam();
    host().options().controlGraphics = controlGraphics;
    workbench::Control& control = Create(feedback.className, 0, 0, feedback.height, feedback.width);
    control.ClearInvalidations();
    feedback.gesture(host(), control);
    Outcome outcome;
    outcome.requests = control.invalidateCount() + control.refreshCount();
    outcome.screenGraphics = control.screenGraphics().size();
    outcome.screenInk = vantrel_test::InkCount(vantrel_test::ScreenPixels(control));
    host().Destroy(control);
    return outcome;
  }
};

TEST_P(ImmediateDrawingTest, WithoutAControlGraphicsTheControlAsksForOneRedraw) {
  const Outcome drawn = Run(true);
  ASSERT_GT(drawn.screenGraphics, 0u) << "the feedback is drawn at once where the host gives a Graphics";
  EXPECT_GT(drawn.screenInk, 0);
  const Outcome dropped = Run(false);
  EXPECT_EQ(dropped.screenGraphics, 0u);
  EXPECT_EQ(dropped.screenInk, 0);
  EXPECT_EQ(dropped.requests, drawn.requests + static_cast<int>(drawn.screenGraphics))
      << "one redraw request for each drawing the host gave no Graphics for";
}

// A redraw slot is the host's own paint: handed no Graphics by a host that
// has no control Graphics either, a control that asked for a redraw there
// would have the host paint it again and again.
TEST_P(ImmediateDrawingTest, ARedrawSlotHandedNoGraphicsAsksForNoRedraw) {
  const Feedback& feedback = GetParam();
  host().options().controlGraphics = false;
  workbench::Control& control = Create(feedback.className, 0, 0, feedback.height, feedback.width);
  // The first paint may also bring the wheel's due step, feedback of its own.
  control.Redraw(static_cast<workbench::abi::HostObject>(nullptr));
  control.ClearInvalidations();
  control.Redraw(static_cast<workbench::abi::HostObject>(nullptr));
  EXPECT_EQ(control.invalidateCount() + control.refreshCount(), 0);
  host().Destroy(control);
}

INSTANTIATE_TEST_SUITE_P(Feedback, ImmediateDrawingTest, ::testing::ValuesIn(kFeedback),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
