// The progress wheel: its records, the dot shades per position and phase,
// the tick rule of the idle step, visibility, and where the dots land.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ControlTestSupport.h"
#include "support/HostTest.h"

namespace vantrel_test {
namespace {

using workbench::abi::names::kFillOval;
using workbench::abi::names::kTicks;

struct Point {
  int64_t x;
  int64_t y;
  bool operator==(const Point&) const = default;
};

// Clockwise from the top.
constexpr std::array<Point, 8> kPositions = {
    {{6, 0}, {10, 2}, {12, 6}, {10, 10}, {6, 12}, {2, 10}, {0, 6}, {2, 2}}};

constexpr std::array<uint32_t, 8> kShadesDarkToLight = {0x64686A, 0x717577, 0x7D8183, 0x8A8E90,
                                                        0x979B9D, 0xA4A8AA, 0xB0B4B6, 0xBDC1C3};
constexpr uint32_t kDisabledShade = 0xBDC1C3;

// One FillOval as the Graphics saw it.
struct Dot {
  Point at;
  int64_t w;
  int64_t h;
  uint32_t colour;
};

std::vector<Dot> DotsOf(const workbench::Graphics& graphics) {
  std::vector<Dot> dots;
  for (const workbench::GraphicsCall& call : graphics.CallsOf(kFillOval)) {
    dots.push_back(Dot{{call.integers.at(0), call.integers.at(1)}, call.integers.at(2), call.integers.at(3),
                       call.foreColor});
  }
  return dots;
}

// Colour per wheel position, as drawn relative to `origin`; fails the test
// when a dot is not at a wheel position or not 3 x 3.
std::array<uint32_t, 8> ColoursByPosition(const workbench::Graphics& graphics, Point origin = {0, 0}) {
  std::array<uint32_t, 8> colours{};
  std::array<int, 8> hits{};
  for (const Dot& dot : DotsOf(graphics)) {
    EXPECT_EQ(dot.w, 3);
    EXPECT_EQ(dot.h, 3);
    bool placed = false;
    for (size_t p = 0; p < kPositions.size(); ++p) {
      if (Point{origin.x + kPositions[p].x, origin.y + kPositions[p].y} == dot.at) {
        colours[p] = dot.colour;
        ++hits[p];
        placed = true;
      }
    }
    EXPECT_TRUE(placed) << "dot at (" << dot.at.x << ", " << dot.at.y << ")";
  }
  for (size_t p = 0; p < hits.size(); ++p) EXPECT_EQ(hits[p], 1) << "position " << p;
  return colours;
}

int DarkestPosition(const std::array<uint32_t, 8>& colours) {
  for (size_t p = 0; p < colours.size(); ++p) {
    if (colours[p] == kShadesDarkToLight[0]) return static_cast<int>(p);
  }
  return -1;
}

class ProgressWheelTest : public HostTestWithParam<std::string> {
 protected:
  workbench::Control& NewWheel() { return Create(GetParam(), 0, 0, 16, 16); }

  // Advances the wheel `steps` times through idle calls 11 ticks apart.
  void Step(workbench::Control& wheel, int steps) {
    for (int i = 0; i < steps; ++i) {
      host().clock().Advance(11);
      wheel.Idle();
    }
  }

  // The colours per position of a drawing that does not step the wheel:
  // redrawAt, whose dots start at the bounds seen from the Graphics' origin.
  std::array<uint32_t, 8> Look(workbench::Control& wheel) {
    workbench::Graphics& graphics = host().MakeGraphics(16, 16, workbench::RedrawAtSetup());
    wheel.RedrawAt(graphics);
    const workbench::abi::ControlBounds bounds = wheel.bounds();
    return ColoursByPosition(graphics, {bounds.left - graphics.originX(), bounds.top - graphics.originY()});
  }

  int StepsDrawn(const workbench::Control& wheel) const { return static_cast<int>(wheel.screenGraphics().size()); }
};

TEST_P(ProgressWheelTest, AtPhaseZeroTheUpperLeftDotIsDarkestAndTheTopLightest) {
  workbench::Control& wheel = NewWheel();
  // Position 7 (upper left) darkest, then one shade lighter per position
  // counter-clockwise, so position 0 (top), just ahead of it, is lightest.
  const std::array<uint32_t, 8> expected = {0xBDC1C3, 0xB0B4B6, 0xA4A8AA, 0x979B9D,
                                            0x8A8E90, 0x7D8183, 0x717577, 0x64686A};
  EXPECT_EQ(Look(wheel), expected);
}

TEST_P(ProgressWheelTest, EachStepTurnsTheWholePatternOnePositionClockwise) {
  workbench::Control& wheel = NewWheel();
  const std::array<uint32_t, 8> start = Look(wheel);
  for (int phase = 1; phase <= 9; ++phase) {
    Step(wheel, 1);
    const std::array<uint32_t, 8> now = Look(wheel);
    for (int p = 0; p < 8; ++p) {
      EXPECT_EQ(now[(p + phase) % 8], start[p]) << "phase " << phase << ", position " << p;
    }
    EXPECT_EQ(DarkestPosition(now), (phase + 7) % 8) << "phase " << phase;
  }
  // Nine steps: phase 7 went on to 0 and then to 1.
  EXPECT_EQ(wheel.ReadData<int32_t>(0), 1);
}

TEST_P(ProgressWheelTest, AStepIsDrawnAtOnceIntoTheControlsOwnGraphics) {
  workbench::Control& wheel = NewWheel();
  Step(wheel, 1);
  ASSERT_EQ(StepsDrawn(wheel), 1);
  const workbench::Graphics& screen = *wheel.screenGraphics().front();
  EXPECT_EQ(DarkestPosition(ColoursByPosition(screen)), 0);
  // The Graphics was handed back; the fixture fails the test on a leaked hold.
  EXPECT_EQ(screen.pluginHolds(), 0);
}

// The tick test is unsigned: a Ticks value that reads negative as a signed
// number lies far in the future, and the last step's value plus 10 wraps
// around to a small number after it.
TEST_P(ProgressWheelTest, TheTickComparisonIsUnsigned) {
  workbench::Control& wheel = NewWheel();
  struct TickCase {
    int64_t ticks;
    int stepsAfter;
  };
  const TickCase cases[] = {{-5, 1}, {-5, 2}, {4, 2}, {5, 2}, {6, 3}, {16, 3}, {17, 4}};
  for (const TickCase& c : cases) {
    host().clock().Set(c.ticks);
    wheel.Idle();
    EXPECT_EQ(StepsDrawn(wheel), c.stepsAfter) << "at tick " << c.ticks;
  }
}

TEST_P(ProgressWheelTest, StepsNeedMoreThanTenTicks) {
  workbench::Control& wheel = NewWheel();
  host().clock().Set(1000);
  wheel.Idle();
  ASSERT_EQ(StepsDrawn(wheel), 1);

  struct Case {
    int64_t advance;
    int stepsAfter;
  };
  const Case cases[] = {{10, 1}, {0, 1}, {1, 2}, {11, 3}, {5, 3}, {5, 3}, {1, 4}, {10, 4}, {1000, 5}};
  for (const Case& c : cases) {
    host().clock().Advance(c.advance);
    wheel.Idle();
    EXPECT_EQ(StepsDrawn(wheel), c.stepsAfter) << "at tick " << host().clock().now();
  }
}

TEST_P(ProgressWheelTest, AHiddenWheelKeepsItsPhaseAndResumesWhenShown) {
  using Hide = void (workbench::Control::*)(bool);
  const Hide hiders[] = {&workbench::Control::SetVisible, &workbench::Control::SetTabPanelVisible};
  for (Hide hide : hiders) {
    workbench::Control& wheel = NewWheel();
    Step(wheel, 3);
    (wheel.*hide)(false);
    host().clock().Advance(500);
    wheel.Idle();
    wheel.Idle();
    EXPECT_EQ(StepsDrawn(wheel), 3);
    EXPECT_EQ(DarkestPosition(Look(wheel)), 2);

    (wheel.*hide)(true);
    wheel.Idle();
    EXPECT_EQ(StepsDrawn(wheel), 4);
    EXPECT_EQ(DarkestPosition(Look(wheel)), 3);
    host().Destroy(wheel);
  }
}

TEST_P(ProgressWheelTest, ADisabledWheelDrawsEveryDotInTheLightestGreyAndKeepsTurning) {
  workbench::Control& wheel = NewWheel();
  wheel.SetEnabled(false);
  std::array<uint32_t, 8> allDisabled{};
  allDisabled.fill(kDisabledShade);
  EXPECT_EQ(Look(wheel), allDisabled);
  Step(wheel, 2);
  EXPECT_EQ(StepsDrawn(wheel), 2);
  EXPECT_EQ(ColoursByPosition(*wheel.screenGraphics().back()), allDisabled);
  wheel.SetEnabled(true);
  EXPECT_EQ(DarkestPosition(Look(wheel)), 1);
}

TEST_P(ProgressWheelTest, TheGraphicsKeepsItsForeColor) {
  workbench::Control& wheel = NewWheel();
  workbench::Graphics& graphics = host().MakeGraphics(16, 16, workbench::RedrawAtSetup());
  graphics.foreColor = 0x123456;
  wheel.RedrawAt(graphics);
  EXPECT_EQ(DotsOf(graphics).size(), 8u);
  EXPECT_EQ(graphics.foreColor, 0x123456u);
}

// The origin takes part as 16-bit values, like the bounds it is taken from:
// an origin beyond 16 bits places the dots as its low 16 bits would.
TEST_P(ProgressWheelTest, RedrawAtPlacesTheDotsAtTheBoundsSeenFromTheGraphicsOrigin) {
  struct OriginCase {
    int32_t x, y;
    Point dots;
  };
  const OriginCase cases[] = {
      {100, 50, {20, 10}},
      {0x10000 + 100, 0x10000 + 50, {20, 10}},
      {-100, -50, {220, 110}},
      {0x7fff0000 + 100, -0x10000 + 50, {20, 10}},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    workbench::Control& wheel = Create(GetParam(), 60, 120, 76, 136);
    workbench::GraphicsSetup setup;
    setup.originX = c.x;
    setup.originY = c.y;
    workbench::Graphics& graphics = host().MakeGraphics(64, 64, setup);
    wheel.RedrawAt(graphics);
    EXPECT_EQ(DarkestPosition(ColoursByPosition(graphics, c.dots)), 7);
    host().Destroy(wheel);
  }
}

TEST_P(ProgressWheelTest, RedrawStepsWhenDueThenDrawsFromTheGraphicsOwnOrigin) {
  workbench::Control& wheel = Create(GetParam(), 60, 120, 76, 136);
  host().clock().Set(5000);
  workbench::Graphics& graphics = host().MakeRedrawGraphics(wheel);
  wheel.Redraw(graphics);
  EXPECT_EQ(StepsDrawn(wheel), 1);
  EXPECT_EQ(DarkestPosition(ColoursByPosition(graphics, {0, 0})), 0);

  graphics.ClearCalls();
  wheel.Redraw(graphics);
  EXPECT_EQ(StepsDrawn(wheel), 1);
  EXPECT_EQ(DarkestPosition(ColoursByPosition(graphics, {0, 0})), 0);
}

TEST_P(ProgressWheelTest, TheTicksFunctionIsLookedUpOnce) {
  workbench::Control& wheel = NewWheel();
  Step(wheel, 5);
  workbench::Control& other = NewWheel();
  Step(other, 2);
  EXPECT_EQ(host().lookups().MethodLookupCount(kTicks), 1);
}

TEST_P(ProgressWheelTest, WithoutFillOvalNothingIsDrawnAndNothingElseHappens) {
  workbench::Control& wheel = NewWheel();
  workbench::Graphics& graphics = host().MakeGraphics(16, 16, workbench::RedrawAtSetup());
  graphics.OmitMethod(kFillOval);
  graphics.foreColor = 0x00FF00;
  wheel.RedrawAt(graphics);
  EXPECT_TRUE(graphics.calls().empty());
  EXPECT_EQ(graphics.foreColor, 0x00FF00u);
}

INSTANTIATE_TEST_SUITE_P(BothClasses, ProgressWheelTest,
                         ::testing::Values("ProgressWheel", "DesktopProgressWheel"));

// A host that cannot tell a Graphics' ForeColor: each dot still gets its
// shade, and the colour given back afterwards is 0.
class ProgressWheelWithoutForeColorTest : public HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override {
    options.omittedEntryPoints.insert(workbench::abi::names::kGetPropValueColor);
  }
};

TEST_F(ProgressWheelWithoutForeColorTest, TheUnreadableForeColorIsRestoredAsZero) {
  workbench::Control& wheel = Create("DesktopProgressWheel", 0, 0, 16, 16);
  workbench::Graphics& graphics = host().MakeGraphics(16, 16, workbench::RedrawAtSetup());
  graphics.foreColor = 0x123456;
  wheel.RedrawAt(graphics);
  EXPECT_EQ(DarkestPosition(ColoursByPosition(graphics, {-graphics.originX(), -graphics.originY()})), 7);
  EXPECT_EQ(graphics.foreColor, 0u);
}

// A host without "Ticks() as Integer": the time reads as 0xFFFFFFFF, so the
// wheel takes one step and then stands, and the function is asked for again
// at every idle call that needs it.
class ProgressWheelWithoutTicksTest : public HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override { options.omittedMethods.insert(kTicks); }
};

TEST_F(ProgressWheelWithoutTicksTest, TakesOneStepThenStands) {
  workbench::Control& wheel = Create("DesktopProgressWheel", 0, 0, 16, 16);
  for (int i = 0; i < 4; ++i) {
    host().clock().Advance(100);
    wheel.Idle();
  }
  EXPECT_EQ(wheel.screenGraphics().size(), 1u);
  EXPECT_EQ(wheel.ReadData<int32_t>(0), 1);
  EXPECT_EQ(host().lookups().MethodLookupCount(kTicks), 4);
  EXPECT_EQ(host().clock().reads(), 0);
}

TEST_F(ProgressWheelWithoutTicksTest, AHiddenWheelDoesNotAskForTheFunction) {
  workbench::Control& wheel = Create("ProgressWheel", 0, 0, 16, 16);
  wheel.SetVisible(false);
  wheel.Idle();
  EXPECT_EQ(host().lookups().MethodLookupCount(kTicks), 0);
}

class ProgressWheelRecordsTest : public HostTest {};

TEST_F(ProgressWheelRecordsTest, BothClassesShareOneBehaviourAndDifferInFlagsAndAttribute) {
  const workbench::ClassInfo& classic = host().registry().Class("ProgressWheel");
  const workbench::ClassInfo& desktop = host().registry().Class("DesktopProgressWheel");
  EXPECT_EQ(classic.flags, 0xd0u);
  EXPECT_EQ(desktop.flags, 0x10d0u);
  EXPECT_EQ(classic.behaviourTable, desktop.behaviourTable);
  for (const workbench::ClassInfo* info : {&classic, &desktop}) {
    SCOPED_TRACE(info->name);
    ExpectRecordNumbers(*info, {.version = 13, .toolbarPicture = 178, .toolbarDownPicture = 179,
                                .defaultWidth = 16, .defaultHeight = 16, .dataSize = 24});
    EXPECT_TRUE(info->properties.empty());
    EXPECT_TRUE(info->methods.empty());
    EXPECT_TRUE(info->events.empty());
    EXPECT_TRUE(info->enums.empty());
    EXPECT_TRUE(info->layoutFaults.empty());
  }
  EXPECT_EQ(classic.attributes,
            (std::vector<workbench::AttributeInfo>{{"Deprecated", std::string("\"DesktopProgressWheel\"")}}));
  EXPECT_EQ(desktop.attributes, (std::vector<workbench::AttributeInfo>{{"DefaultEvent", std::string("\"Opening\"")}}));

  // Filled slots: construct, destruct, redraw, 9, 10, idle, redrawAt, 19, nativeHandle.
  ExpectFilledSlots(classic, {0, 1, 2, 9, 10, 11, 12, 19, 21});
}

TEST_F(ProgressWheelRecordsTest, TheNativeHandleIsAFixedThePluginKeeps) {
  workbench::Control& wheel = Create("DesktopProgressWheel");
  ASSERT_NE(wheel.nativeHandleResult(), nullptr);
  EXPECT_TRUE(GTK_IS_FIXED(wheel.nativeHandleResult()));
  EXPECT_EQ(wheel.NativeHandle(), wheel.nativeHandleResult());
}

}  // namespace
}  // namespace vantrel_test
