// The up/down arrows: tables, hit boundaries, the auto-repeat timing, keys
// and focus, and the drawing compared with GTK's own rendering.
//
// The plug-in paces its auto-repeat with the monotonic clock. This test
// executable defines clock_gettime itself and exports it (ENABLE_EXPORTS), so
// the dlopen'ed plug-in's call binds to the definition below. Calls coming
// from the plug-in's copy read the test's clock while it is engaged; every
// other caller (GLib's main loop, ...) gets the real clock.
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/ControlTestSupport.h"
#include "support/HostTest.h"

namespace {

// These are atomics because clock_gettime can be called from any thread of the process. They
// outlive a single test, so SetUp puts the ones it relies on back to known values.
std::atomic<bool> gClockEngaged{false};
// The load address of the plug-in's shared object, by which its calls are told from everyone
// else's.
std::atomic<const void*> gPluginBase{nullptr};
// The test's time in sixtieths of a second, the unit in which the plug-in counts its repeat delay.
std::atomic<int64_t> gFakeTicks{0};
// A raw reading in seconds and nanoseconds, used instead of gFakeTicks while
// gRawReading is set.
std::atomic<bool> gRawReading{false};
std::atomic<int64_t> gRawSeconds{0};
std::atomic<int64_t> gRawNanoseconds{0};
// Counts only the reads answered from the test's clock, which proves that the redirection works.
std::atomic<int> gPluginClockReads{0};

using ClockGettimeFunction = int (*)(clockid_t, timespec*);

// RTLD_NEXT looks past this executable to the next definition, the C library's. A default lookup
// would find the definition below and recurse without end. The static keeps the result, so the
// lookup is made once.
ClockGettimeFunction RealClockGettime() {
  static const ClockGettimeFunction real =
      reinterpret_cast<ClockGettimeFunction>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real;
}

// dladdr finds the loaded object that contains the return address and returns 0 if there is none.
// The call came from the plug-in when that object's base is the one SetUp recorded.
bool CalledFromPlugin(const void* returnAddress) {
  Dl_info info{};
  return dladdr(returnAddress, &info) != 0 && info.dli_fbase == gPluginBase.load();
}

// A reading of exactly `ticks` sixtieths of a second.
timespec ClockReadingOf(int64_t ticks) {
  timespec reading{};
  reading.tv_sec = static_cast<time_t>(ticks / 60);
  // The nanoseconds per tick are rounded up, so the reading lands a hair above the tick and
  // truncation gives the same tick back. For 1000 ticks: 16 s and 40 x 16666667 = 666666680 ns,
  // which is 40.0000008 ticks, so 1000 again. Rounded down, it would count as 999. The largest
  // remainder, 59, stays below one second.
  reading.tv_nsec = static_cast<long>((ticks % 60) * 16666667);
  return reading;
}

}  // namespace

// It stands outside the unnamed namespaces because it needs external linkage for the plug-in's
// call to bind to it.
extern "C" int clock_gettime(clockid_t clock, timespec* reading) noexcept {
  // The return address has to be taken in this function itself: one level down, in a helper, it
  // would point back into this file and not at the caller.
  const void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
  // The two cheap tests come first, so the dladdr lookup is made only for monotonic reads while
  // the clock is engaged.
  if (gClockEngaged.load() && clock == CLOCK_MONOTONIC && CalledFromPlugin(caller)) {
    ++gPluginClockReads;
    if (gRawReading.load()) {
      reading->tv_sec = static_cast<time_t>(gRawSeconds.load());
      reading->tv_nsec = static_cast<long>(gRawNanoseconds.load());
    } else {
      *reading = ClockReadingOf(gFakeTicks.load());
    }
    return 0;
  }
  return RealClockGettime()(clock, reading);
}

namespace {

using vantrel_test::DifferingPixels;
using vantrel_test::ExpectFilledSlots;
using vantrel_test::GiveFocus;
using vantrel_test::HostTest;
using vantrel_test::ScreenStylesheet;
using vantrel_test::SurfacePixel;
using workbench::Control;
using workbench::Graphics;

constexpr double kPi = 3.141592653589793;

// ---- Fixture -------------------------------------------------------------------

class UpDownArrowsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Dl_info info{};
    ASSERT_NE(dladdr(host().registry().Class("UpDownArrows").record, &info), 0);
    gPluginBase = info.dli_fbase;
    gPluginClockReads = 0;
    SetTicks(1000);
    gClockEngaged = true;
  }
  void TearDown() override {
    gClockEngaged = false;
    HostTest::TearDown();
  }

  static void SetTicks(int64_t ticks) {
    gRawReading = false;
    gFakeTicks = ticks;
  }
  // The flag is set after both values, so a read that sees it set also sees the new numbers.
  // SetTicks switches back to counting in ticks.
  static void SetReading(int64_t seconds, int64_t nanoseconds) {
    gRawSeconds = seconds;
    gRawNanoseconds = nanoseconds;
    gRawReading = true;
  }

  // A stepper at (top 40, left 30) that handles all four events.
  Control& Stepper(const std::string& className = "UpDownArrows") {
    // The arguments are top, left, bottom, right, so the control is 23 high and 13 wide, or 14
    // wide for the desktop class. Mouse positions in these tests are in the same coordinates: (31,
    // 41) is one pixel in from the top-left corner.
    Control& control = Create(className, 40, 30, 63, 30 + (className == "UpDownArrows" ? 13 : 14));
    for (const char* event : EventNames(className)) control.Handle(event);
    return control;
  }

  // The order is the same for both classes, and the tests index into it: 0 is up, 1 is down, 2 is
  // focus gained and 3 is focus lost. Any name other than UpDownArrows gets the desktop events.
  static std::vector<const char*> EventNames(const std::string& className) {
    if (className == "UpDownArrows") return {"Up", "Down", "GotFocus", "LostFocus"};
    return {"UpPressed", "DownPressed", "FocusReceived", "FocusLost"};
  }

  Control& FocusedStepper(const std::string& className) { return GiveFocus(host(), Stepper(className)); }
};

// ---- Tables ----------------------------------------------------------------------

TEST_F(UpDownArrowsTest, PropertiesAndEventsOfBothClasses) {
  const workbench::ClassInfo& classic = host().registry().Class("UpDownArrows");
  const workbench::ClassInfo& desktop = host().registry().Class("DesktopUpDownArrows");

  ASSERT_EQ(classic.properties.size(), 2u);
  ASSERT_EQ(desktop.properties.size(), 1u);
  const workbench::PropertyInfo& accept = classic.properties[0];
  const workbench::PropertyInfo& allow = classic.properties[1];
  EXPECT_EQ(accept.name, "AcceptFocus");
  EXPECT_EQ(allow.name, "AllowFocus");
  EXPECT_EQ(desktop.properties[0].name, "AllowFocus");
  for (const workbench::PropertyInfo* property : {&accept, &allow, &desktop.properties[0]}) {
    SCOPED_TRACE(property->name);
    EXPECT_EQ(property->group, "Behavior");
    EXPECT_EQ(property->type, "Boolean");
    EXPECT_EQ(property->flags, 0u);
    EXPECT_EQ(property->param, accept.param) << "all three reach one field";
    EXPECT_EQ(property->getter, accept.getter);
    EXPECT_EQ(property->setter, accept.setter);
    EXPECT_TRUE(property->enumEntries.empty());
  }
  EXPECT_EQ(accept.attributes, (std::vector<workbench::AttributeInfo>{{"Deprecated", "\"AllowFocus\""}}));
  EXPECT_TRUE(allow.attributes.empty());
  EXPECT_TRUE(desktop.properties[0].attributes.empty());

  auto declarations = [](const workbench::ClassInfo& info) {
    std::vector<std::string> names;
    for (const auto& event : info.events) {
      names.push_back(event.declaration);
      EXPECT_TRUE(event.attributes.empty());
    }
    return names;
  };
  EXPECT_EQ(declarations(classic), (std::vector<std::string>{"Up", "Down", "GotFocus", "LostFocus"}));
  EXPECT_EQ(declarations(desktop),
            (std::vector<std::string>{"UpPressed", "DownPressed", "FocusReceived", "FocusLost"}));
  EXPECT_NE(classic.eventsTable, desktop.eventsTable);
  EXPECT_EQ(classic.behaviourTable, desktop.behaviourTable);
  EXPECT_TRUE(classic.layoutFaults.empty());
  EXPECT_TRUE(desktop.layoutFaults.empty());
}

TEST_F(UpDownArrowsTest, FillsExactlyItsBehaviourSlots) {
  namespace slot = workbench::abi::behaviour;
  const std::vector<size_t> filled = {slot::kConstruct, slot::kDestruct,  slot::kRedraw,      slot::kMouseDown,
                                      slot::kMouseDrag, slot::kMouseUp,   slot::kFocusGained, slot::kFocusLost,
                                      slot::kKeyDown,   slot::kSlot9,     slot::kSlot10,      slot::kRedrawAt,
                                      slot::kMouseExit, slot::kMouseMove, slot::kSlot19,      slot::kNativeHandle,
                                      slot::kAcceptsFocus};
  const workbench::ClassInfo& info = host().registry().Class("UpDownArrows");
  ExpectFilledSlots(info, filled);
  Control& control = Stepper();
  EXPECT_EQ(control.NativeHandle(), nullptr);
  EXPECT_FALSE(control.AcceptsFocus());
  control.SetBoolean("AcceptFocus", true);
  EXPECT_TRUE(control.AcceptsFocus());
  EXPECT_TRUE(control.GetBoolean("AllowFocus"));
}

// ---- Presses -----------------------------------------------------------------------

struct PressCase {
  const char* name;
  int dx, dy;            // from the control's left and top (30, 40)
  const char* expected;  // "Up", "Down" or "Refused"
};

// The hit area is columns 0 to 12 and rows 0 to 22, split between rows 11 and 12. The cases sit on
// both sides of each of these limits. The desktop class is held to the same 13 columns, although
// its faces are drawn 14 wide.
const PressCase kPressCases[] = {
    {"TopLeftCorner", 0, 0, "Up"},          {"LastUpperRow", 5, 11, "Up"},
    {"FirstLowerRow", 5, 12, "Down"},       {"LastLowerRow", 5, 22, "Down"},
    {"BelowTheHitArea", 5, 23, "Refused"},  {"LastHitColumn", 12, 5, "Up"},
    {"RightOfTheHitArea", 13, 5, "Refused"}, {"RightOfTheLowerHalf", 13, 20, "Refused"},
};

class UpDownArrowsPressTest : public UpDownArrowsTest,
                              public ::testing::WithParamInterface<std::tuple<PressCase, const char*>> {};

TEST_P(UpDownArrowsPressTest, HitAreaAndSplit) {
  const auto& [press, className] = GetParam();
  // A larger control: its extra area is outside the hit area all the same.
  Control& control = Create(className, 40, 30, 80, 70);
  for (const char* event : EventNames(className)) control.Handle(event);
  const bool refused = std::string(press.expected) == "Refused";
  EXPECT_EQ(control.MouseDown(30 + press.dx, 40 + press.dy), !refused);
  std::vector<std::string> expected;
  if (!refused) {
    const bool up = std::string(press.expected) == "Up";
    expected.push_back(EventNames(className)[up ? 0 : 1]);
  }
  EXPECT_EQ(host().logs().EventNames(), expected);
  EXPECT_EQ(control.invalidateCount(), refused ? 0 : 1);
  control.MouseUp(0, 0);
  EXPECT_EQ(host().logs().EventNames(), expected) << "a release raises nothing";
}

INSTANTIATE_TEST_SUITE_P(Boundaries, UpDownArrowsPressTest,
                         ::testing::Combine(::testing::ValuesIn(kPressCases),
                                            ::testing::Values("UpDownArrows", "DesktopUpDownArrows")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

// Guards the timing tests below: if the plug-in's call bound to the C library instead, they would
// run on real time and fail for reasons that are hard to read.
TEST_F(UpDownArrowsTest, ReadsThePluginsClock) {
  Control& control = Stepper();
  control.MouseDown(31, 41);
  EXPECT_GT(gPluginClockReads.load(), 0) << "the plug-in's clock_gettime did not reach the test's definition";
}

TEST_F(UpDownArrowsTest, DisabledRefusesPressesButAnswersKeysWithFocus) {
  Control& control = FocusedStepper("DesktopUpDownArrows");
  control.SetEnabled(false);
  EXPECT_FALSE(control.MouseDown(31, 41));
  EXPECT_FALSE(control.MouseDown(31, 60));
  EXPECT_TRUE(host().logs().EventNames().empty());
  EXPECT_TRUE(control.KeyDown(30));
  EXPECT_TRUE(control.KeyDown(31));
  EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{"UpPressed", "DownPressed"}));
}

TEST_F(UpDownArrowsTest, AnEnabledStateTheHostCannotReportRefusesPresses) {
  host().options().omittedEntryPoints.insert("REALGetControlEnabled");
  Control& control = Stepper();
  EXPECT_FALSE(control.MouseDown(31, 41));
  EXPECT_TRUE(host().logs().EventNames().empty());
}

// ---- Auto-repeat ----------------------------------------------------------------------

struct DragStep {
  // Each step is one drag event. The plug-in repeats only when a drag reaches it, so the gaps
  // between steps are gaps in the event stream as well.
  int64_t afterPress;  // ticks since the press
  int dy;              // from the top; the pointer stays at left + 5
  bool repeats;
};

// Holding the pressed half: the first repeat at 16 ticks, then at most every
// 2 ticks; the other half and the outside pause it, and coming back resumes
// at the rate without a new delay.
const DragStep kHoldUpperHalf[] = {
    {0, 3, false},   {10, 3, false}, {15, 3, false}, {16, 3, true},   {17, 3, false}, {18, 3, true},
    {19, 4, false},  {25, 3, true},  {26, 15, false}, {30, 15, false}, {31, 3, true},  {40, 30, false},
    {41, -2, false}, {42, 3, true},  {43, 11, false}, {44, 11, true},
};

struct RepeatCase {
  const char* name;
  // With 20 ticks to go before the boundary, the first repeat at +16 falls before it and the step
  // at +25 after it, so one hold crosses the boundary while repeating.
  int64_t pressTicks;
};

// The press stamp keeps only 32 bits; the delay must hold on either side of
// the points where those bits wrap or turn negative.
const RepeatCase kRepeatCases[] = {
    {"SoonAfterBoot", 1000},
    {"AcrossTheSignBit", (int64_t{1} << 31) - 20},
    {"StampNegativeAs32Bits", 3'000'000'000},
    {"AcrossThe32BitWrap", (int64_t{1} << 32) - 20},
};

class UpDownArrowsRepeatTest : public UpDownArrowsTest,
                               public ::testing::WithParamInterface<std::tuple<RepeatCase, bool>> {};

TEST_P(UpDownArrowsRepeatTest, RepeatsWhileTheHalfIsHeld) {
  const auto& [timing, lower] = GetParam();
  Control& control = Stepper("DesktopUpDownArrows");
  const int halfOffset = lower ? 12 : 0;
  const std::string event = lower ? "DownPressed" : "UpPressed";
  SetTicks(timing.pressTicks);
  ASSERT_TRUE(control.MouseDown(35, 40 + halfOffset + 3));
  ASSERT_EQ(host().logs().EventNames().size(), 1u);
  size_t expected = 1;
  for (const DragStep& step : kHoldUpperHalf) {
    SCOPED_TRACE("tick +" + std::to_string(step.afterPress) + ", dy " + std::to_string(step.dy));
    SetTicks(timing.pressTicks + step.afterPress);
    // For the lower half, the same path shifted down; the upper half then
    // takes the place of the unpressed one.
    int dy = step.dy;
    if (lower && dy >= 0 && dy < 12) {
      dy = std::min(dy + 12, 22);
    } else if (lower && dy >= 12 && dy < 23) {
      dy -= 12;
    }
    control.MouseDrag(35, 40 + dy);
    if (step.repeats) ++expected;
    EXPECT_EQ(host().logs().EventNames(), std::vector<std::string>(expected, event));
  }
  control.MouseUp(35, 40 + halfOffset + 3);
  SetTicks(timing.pressTicks + 100);
  control.MouseDrag(35, 40 + halfOffset + 3);
  EXPECT_EQ(host().logs().EventNames().size(), expected) << "no repeat after the release";
}

INSTANTIATE_TEST_SUITE_P(Timing, UpDownArrowsRepeatTest,
                         ::testing::Combine(::testing::ValuesIn(kRepeatCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_Lower" : "_Upper");
                         });

// The clock's ticks are seconds x 60 plus nanoseconds x 6e-8, in double
// precision and truncated: a reading a hair below a whole tick still counts
// as the tick before it, even six million ticks after boot. The repeat
// starts at the 16th tick after the press, so a reading just below that
// tick must not repeat and one at it must.
TEST_F(UpDownArrowsTest, ClockReadingsJustBelowAWholeTickCountAsTheTickBefore) {
  struct ReadingCase {
    const char* name;
    int64_t pressTicks;
    int64_t seconds;
    int64_t nanoseconds;
    bool repeats;
  };
  const ReadingCase cases[] = {
      {"1015.99999998 ticks", 1000, 16, 933'333'333, false},
      {"1016.00000004 ticks", 1000, 16, 933'333'334, true},
      {"6000059.99999994 ticks", 6'000'044, 100'000, 999'999'999, false},
      {"6000060 ticks", 6'000'044, 100'001, 0, true},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Control& control = Stepper("DesktopUpDownArrows");
    SetTicks(c.pressTicks);
    ASSERT_TRUE(control.MouseDown(35, 43));
    host().logs().ClearEvents();
    SetReading(c.seconds, c.nanoseconds);
    control.MouseDrag(35, 43);
    const std::vector<std::string> expected = c.repeats ? std::vector<std::string>{"UpPressed"} : std::vector<std::string>{};
    EXPECT_EQ(host().logs().EventNames(), expected);
    control.MouseUp(35, 43);
    host().Destroy(control);
  }
}

TEST_F(UpDownArrowsTest, RepeatStampsAreSharedPerDirectionAcrossControlsAndClasses) {
  Control& first = Stepper("UpDownArrows");
  Control& second = Create("DesktopUpDownArrows", 100, 100, 123, 114);
  second.Handle("UpPressed");
  Control& third = Create("DesktopUpDownArrows", 200, 100, 223, 114);
  third.Handle("DownPressed");
  SetTicks(1000);
  first.MouseDown(31, 41);
  second.MouseDown(101, 101);
  third.MouseDown(101, 215);
  host().logs().ClearEvents();

  SetTicks(1020);
  first.MouseDrag(31, 41);
  second.MouseDrag(101, 101);
  EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{"Up"})) << "the second shares the first's stamp";
  SetTicks(1021);
  second.MouseDrag(101, 101);
  EXPECT_EQ(host().logs().EventNames().size(), 1u);
  SetTicks(1022);
  second.MouseDrag(101, 101);
  EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{"Up", "UpPressed"}));

  // The down direction has a stamp of its own.
  SetTicks(1023);
  first.MouseDrag(31, 41);
  third.MouseDrag(101, 215);
  EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{"Up", "UpPressed", "DownPressed"}));
}

TEST_F(UpDownArrowsTest, TheStampAdvancesWithoutAHandler) {
  Control& control = Create("UpDownArrows", 0, 0, 23, 13);
  SetTicks(1000);
  control.MouseDown(5, 5);
  SetTicks(1016);
  control.MouseDrag(5, 5);
  control.Handle("Up");
  SetTicks(1017);
  control.MouseDrag(5, 5);
  EXPECT_TRUE(host().logs().EventNames().empty()) << "1017 is within 2 ticks of the unhandled repeat at 1016";
  SetTicks(1018);
  control.MouseDrag(5, 5);
  EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{"Up"}));
}

// ---- Invalidation ---------------------------------------------------------------------

TEST_F(UpDownArrowsTest, DraggingInvalidatesWhenThePressedLookChanges) {
  Control& control = Stepper();
  // The two Graphics serve the two drawing paths: Redraw updates what the control remembers as
  // shown, RedrawAt does not.
  Graphics& graphics = host().MakeRedrawGraphics(control);
  Graphics& other = host().MakeGraphics(80, 80, workbench::RedrawAtSetup());
  control.MouseDown(31, 41);
  EXPECT_EQ(control.invalidateCount(), 1);
  control.MouseDrag(31, 42);
  EXPECT_EQ(control.invalidateCount(), 1) << "still shown pressed";
  // y 55 is row 15, in the lower half. The press belongs to the upper half, so the pressed look
  // goes away and needs one redraw; moving on within the lower half changes nothing more.
  control.MouseDrag(31, 55);
  EXPECT_EQ(control.invalidateCount(), 2) << "onto the other half";
  control.MouseDrag(31, 56);
  EXPECT_EQ(control.invalidateCount(), 2);
  control.MouseDrag(31, 42);
  EXPECT_EQ(control.invalidateCount(), 3) << "back onto the pressed half";
  control.MouseDrag(80, 42);
  EXPECT_EQ(control.invalidateCount(), 4) << "outside";
  control.MouseDrag(80, 43);
  EXPECT_EQ(control.invalidateCount(), 4);
  // A redraw shows the press again, so the next drag outside invalidates.
  control.Redraw(graphics);
  control.MouseDrag(80, 44);
  EXPECT_EQ(control.invalidateCount(), 5);
  // The release asks for a redraw even though the pointer is outside.
  control.MouseUp(80, 44);
  EXPECT_EQ(control.invalidateCount(), 6);
  // redrawAt leaves the shown state alone.
  control.MouseDown(31, 41);
  // The new press makes it 7 and leaving the control makes it 8. The drag after RedrawAt must stay
  // at 8, since the look remembered is still the unpressed one.
  control.MouseDrag(80, 44);
  EXPECT_EQ(control.invalidateCount(), 8);
  control.RedrawAt(other);
  control.MouseDrag(80, 45);
  EXPECT_EQ(control.invalidateCount(), 8);
  for (const workbench::Invalidation& invalidation : control.invalidations()) {
    EXPECT_EQ(invalidation.method, workbench::abi::names::kInvalidate);
    EXPECT_TRUE(invalidation.argument) << "erase background";
  }
}

// A drag keeps the pressed look only while the pointer is over the pressed
// half of the hit area, its left column and top row included.
struct DragCase {
  const char* name;
  int pressY;      // from the control's top (40)
  int dx, dy;      // the drag, from the control's left and top (30, 40)
  bool stillOver;  // the pressed look stays, so nothing is invalidated
};

// A press on row 1 is in the upper half, on row 15 in the lower. Each case then makes a single
// drag to a point just inside or just outside that half.
const DragCase kDragCases[] = {
    {"TopLeftCorner", 1, 0, 0, true},        {"LastHitColumn", 1, 12, 0, true},
    {"RightOfTheHitArea", 1, 13, 0, false},  {"LeftOfTheControl", 1, -1, 0, false},
    {"AboveTheControl", 1, 0, -1, false},    {"LowerHalfLeftColumn", 15, 0, 22, true},
    {"BelowTheHitArea", 15, 0, 23, false},   {"OntoTheOtherHalf", 15, 0, 11, false},
};

class UpDownArrowsDragTest : public UpDownArrowsTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(UpDownArrowsDragTest, PressedLookFollowsTheHitArea) {
  const DragCase& drag = GetParam();
  Control& control = Stepper();
  control.MouseDown(31, 40 + drag.pressY);
  ASSERT_EQ(control.invalidateCount(), 1);
  control.MouseDrag(30 + drag.dx, 40 + drag.dy);
  // One invalidation comes from the press itself; a second appears only if the drag took the
  // pressed look away.
  EXPECT_EQ(control.invalidateCount(), drag.stillOver ? 1 : 2);
  control.MouseUp(30, 40);
}

INSTANTIATE_TEST_SUITE_P(Edges, UpDownArrowsDragTest, ::testing::ValuesIn(kDragCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpDownArrowsTest, PointerMovesAndExitsAlwaysInvalidate) {
  Control& control = Stepper();
  control.MouseMove(31, 41);
  control.MouseMove(31, 41);
  control.MouseMove(90, 90);
  control.MouseExit();
  EXPECT_EQ(control.invalidateCount(), 4);
  EXPECT_TRUE(host().logs().EventNames().empty());
}

// Where the control lacks the Invalidate method, the redraw request goes out as Refresh, once and
// with no erase argument set.
TEST_F(UpDownArrowsTest, FallsBackToRefreshWithoutInvalidate) {
  host().options().omittedMethods.insert(workbench::abi::names::kInvalidate);
  Control& control = Stepper();
  control.MouseDown(31, 41);
  ASSERT_EQ(control.invalidations().size(), 1u);
  EXPECT_EQ(control.invalidations()[0].method, workbench::abi::names::kRefresh);
  EXPECT_FALSE(control.invalidations()[0].argument);
}

// ---- Keys and focus -------------------------------------------------------------------

TEST_F(UpDownArrowsTest, ArrowKeysNeedFocusAndNothingElseIsHandled) {
  for (const char* className : {"UpDownArrows", "DesktopUpDownArrows"}) {
    SCOPED_TRACE(className);
    host().logs().ClearEvents();
    Control& unfocused = Stepper(className);
    EXPECT_FALSE(unfocused.KeyDown(30));
    EXPECT_FALSE(unfocused.KeyDown(31));
    EXPECT_TRUE(host().logs().EventNames().empty());

    Control& control = FocusedStepper(className);
    EXPECT_TRUE(control.KeyDown(30));
    EXPECT_EQ(control.invalidateCount(), 2) << "pressed, then released at once";
    EXPECT_TRUE(control.KeyDown(31));
    for (int key : {28, 29, 32, 13, 0, 65}) EXPECT_FALSE(control.KeyDown(key)) << key;
    EXPECT_EQ(control.invalidateCount(), 4);
    const auto names = EventNames(className);
    EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{names[0], names[1]}));
    // A key starts no repeat.
    SetTicks(5000);
    control.MouseDrag(31, 41);
    EXPECT_EQ(host().logs().EventNames().size(), 2u);
  }
}

TEST_F(UpDownArrowsTest, FocusNeedsAllowFocusAndRaisesEveryTime) {
  for (const char* className : {"UpDownArrows", "DesktopUpDownArrows"}) {
    SCOPED_TRACE(className);
    host().logs().ClearEvents();
    Control& control = Stepper(className);
    control.FocusGained();
    control.FocusLost();
    EXPECT_TRUE(host().logs().EventNames().empty());
    EXPECT_EQ(control.invalidateCount(), 0);
    EXPECT_FALSE(control.KeyDown(30)) << "focus was never accepted";

    control.SetBoolean("AllowFocus", true);
    control.FocusGained();
    control.FocusGained();
    EXPECT_TRUE(control.KeyDown(30));
    control.FocusLost();
    control.FocusLost();
    EXPECT_FALSE(control.KeyDown(30));
    const auto names = EventNames(className);
    EXPECT_EQ(host().logs().EventNames(),
              (std::vector<std::string>{names[2], names[2], names[0], names[3], names[3]}));
  }
}

// ---- Drawing ---------------------------------------------------------------------------

cairo_surface_t* NewSurface(int width, int height) {
  // The caller owns the surface. ARGB32 keeps one 32-bit value per pixel, which lets the
  // comparisons below work on whole pixels.
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

// Draws one 14 x 12 half. The state is set between save and restore, so it does not carry over to
// the next piece drawn with the same style context. The background goes first because the frame
// lies on top of it.
void RenderFace(GtkStyleContext* style, cairo_t* cr, GtkStateFlags state, double x, double y) {
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, state);
  gtk_render_background(style, cr, x, y, 14, 12);
  gtk_render_frame(style, cr, x, y, 14, 12);
  gtk_style_context_restore(style);
}

void RenderFocus(GtkStyleContext* style, cairo_t* cr, GtkStateFlags state, double x, double y) {
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, state);
  // The ring goes round both halves together, hence 24 high and not 12.
  gtk_render_focus(style, cr, x, y, 14, 24);
  gtk_style_context_restore(style);
}

void RenderArrow(GtkStyleContext* style, cairo_t* cr, GtkStateFlags state, double angle, double x, double y) {
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, state);
  // GTK measures the angle clockwise from pointing up: 0 draws the up arrow and pi the down arrow.
  gtk_render_arrow(style, cr, angle, x, y, 8);
  gtk_style_context_restore(style);
}

// What the stepper should look like: a state for each face, whether there is a focus ring, and
// whether the glyphs and the ring are drawn as enabled.
struct Look {
  GtkStateFlags upper;
  GtkStateFlags lower;
  bool focus;
  bool enabled;
};

// The order a stepper is drawn in. Halves: the upper face and glyph, then
// the lower face, the focus ring in the lower face's state and the lower
// glyph. FacesFirst is the other order a themed stepper could use (both
// faces, a ring in the focused state, both glyphs): it serves only to show
// that a stylesheet tells the two apart.
enum class Order { Halves, FacesFirst };

// GTK's rendering of the stepper at (x, y): faces from an unshown GtkButton,
// the glyphs from the widget the host reports.
cairo_surface_t* ReferenceStepper(int width, int height, double x, double y, const Look& look, GtkWidget* glyphWidget,
                                  Order order = Order::Halves) {
  cairo_surface_t* surface = NewSurface(width, height);
  cairo_t* cr = cairo_create(surface);
  GtkWidget* button = gtk_button_new();
  g_object_ref_sink(button);
  GtkStyleContext* style = gtk_widget_get_style_context(button);
  GtkStyleContext* glyphStyle = gtk_widget_get_style_context(glyphWidget);
  GtkStateFlags glyphState = look.enabled ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_INSENSITIVE;
  if (order == Order::Halves) {
    RenderFace(style, cr, look.upper, x, y);
    RenderArrow(glyphStyle, cr, glyphState, 0.0, x + 3, y + 2);
    RenderFace(style, cr, look.lower, x, y + 12);
    if (look.focus) RenderFocus(style, cr, look.lower, x, y);
    RenderArrow(glyphStyle, cr, glyphState, kPi, x + 3, y + 14);
  } else {
    RenderFace(style, cr, look.upper, x, y);
    RenderFace(style, cr, look.lower, x, y + 12);
    if (look.focus) {
      RenderFocus(style, cr,
                  look.enabled ? GTK_STATE_FLAG_FOCUSED
                               : static_cast<GtkStateFlags>(GTK_STATE_FLAG_FOCUSED | GTK_STATE_FLAG_INSENSITIVE),
                  x, y);
    }
    RenderArrow(glyphStyle, cr, glyphState, 0.0, x + 3, y + 2);
    RenderArrow(glyphStyle, cr, glyphState, kPi, x + 3, y + 14);
  }
  gtk_widget_destroy(button);
  g_object_unref(button);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

// A solid focus ring whose colour names the state it was drawn in: blue
// normal, green prelight, red active, yellow insensitive, magenta whenever
// the focused state is set (last, so it wins over the others).
constexpr const char kRingColours[] =
    "button { outline: 1px solid rgb(0, 0, 255); outline-offset: -3px; } "
    "button:hover { outline-color: rgb(0, 255, 0); } "
    "button:active { outline-color: rgb(255, 0, 0); } "
    "button:disabled { outline-color: rgb(255, 255, 0); } "
    "button:focus { outline-color: rgb(255, 0, 255); } ";

// The ring colours and a face shadow cast 4 pixels up: the lower face's
// shadow reaches over the upper glyph, so it matters which is drawn first.
const std::string kProbeStylesheet =
    std::string(kRingColours) + "button { box-shadow: 0 -4px 0 2px rgb(120, 120, 120); }";

enum class Pointer { Away, OverUpper, OverLower };
enum class Press { None, Upper, Lower };

struct LookCase {
  const char* name;
  Pointer pointer;
  Press press;
  bool enabled;
  bool focus;
  Look look;
};

constexpr GtkStateFlags kNormal = GTK_STATE_FLAG_NORMAL;
constexpr GtkStateFlags kActive = GTK_STATE_FLAG_ACTIVE;
constexpr GtkStateFlags kPrelight = GTK_STATE_FLAG_PRELIGHT;
constexpr GtkStateFlags kInsensitive = GTK_STATE_FLAG_INSENSITIVE;

// A half looks pressed only while it is both pressed and under the pointer. Pressed on the upper
// half but hovering over the lower, the upper looks normal and the lower hovered. Disabling
// overrides hovering on both faces, but leaves the focus ring in place.
const LookCase kLookCases[] = {
    {"Idle", Pointer::Away, Press::None, true, false, {kNormal, kNormal, false, true}},
    {"HoverUpper", Pointer::OverUpper, Press::None, true, false, {kPrelight, kNormal, false, true}},
    {"HoverLower", Pointer::OverLower, Press::None, true, false, {kNormal, kPrelight, false, true}},
    {"PressedAndHovered", Pointer::OverUpper, Press::Upper, true, false, {kActive, kNormal, false, true}},
    {"PressedLowerHovered", Pointer::OverLower, Press::Lower, true, false, {kNormal, kActive, false, true}},
    {"PressedWithoutHover", Pointer::Away, Press::Upper, true, false, {kNormal, kNormal, false, true}},
    {"PressedOtherHalfHovered", Pointer::OverLower, Press::Upper, true, false, {kNormal, kPrelight, false, true}},
    {"Focused", Pointer::Away, Press::None, true, true, {kNormal, kNormal, true, true}},
    {"Disabled", Pointer::OverUpper, Press::None, false, false, {kInsensitive, kInsensitive, false, false}},
    {"DisabledFocused", Pointer::Away, Press::None, false, true, {kInsensitive, kInsensitive, true, false}},
};

void PrintTo(const LookCase& c, std::ostream* out) { *out << c.name; }

enum class Sheet { Theme, Probe };

class UpDownArrowsLookTest : public UpDownArrowsTest,
                             public ::testing::WithParamInterface<std::tuple<LookCase, bool, Sheet>> {};

TEST_P(UpDownArrowsLookTest, MatchesGtksRendering) {
  const auto& [c, offscreen, sheet] = GetParam();
  std::optional<ScreenStylesheet> probe;
  if (sheet == Sheet::Probe) {
    ASSERT_TRUE(probe.emplace(kProbeStylesheet.c_str()).loaded());
  }
  // Larger than the drawing: the reference draws only the 14 x 24 stepper in
  // the top-left corner (and the theme's shadows around it).
  Control& control = Create("DesktopUpDownArrows", 20, 10, 60, 40);
  ASSERT_NE(control.widget(), nullptr);
  if (c.focus) {
    control.SetBoolean("AllowFocus", true);
    control.FocusGained();
  }
  if (c.press == Press::Upper) control.MouseDown(15, 25);
  if (c.press == Press::Lower) control.MouseDown(15, 37);
  if (c.pointer == Pointer::OverUpper) control.MouseMove(15, 25);
  if (c.pointer == Pointer::OverLower) control.MouseMove(15, 37);
  control.SetEnabled(c.enabled);

  // redrawAt draws at the bounds whatever the Graphics' origin.
  Graphics& graphics = DrawOnPath(control, offscreen, 60, 70);
  const int x = offscreen ? 10 : 0;
  const int y = offscreen ? 20 : 0;
  cairo_surface_t* reference = ReferenceStepper(60, 70, x, y, c.look, control.widget());
  EXPECT_GT(graphics.CountInkPixels(), 0);
  EXPECT_EQ(DifferingPixels(graphics, reference), 0);
  cairo_surface_destroy(reference);
  host().Destroy(control);
}

INSTANTIATE_TEST_SUITE_P(States, UpDownArrowsLookTest,
                         ::testing::Combine(::testing::ValuesIn(kLookCases), ::testing::Bool(),
                                            ::testing::Values(Sheet::Theme, Sheet::Probe)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_RedrawAt" : "_Redraw") +
                                  (std::get<2>(info.param) == Sheet::Probe ? "_Probe" : "_Theme");
                         });

// Guards the comparison above: under the probe stylesheet the two orders,
// and the two ring states, give different pixels.
TEST_F(UpDownArrowsTest, TheProbeStylesheetTellsTheOrdersApart) {
  ScreenStylesheet probe(kProbeStylesheet.c_str());
  ASSERT_TRUE(probe.loaded());
  Control& control = Create("DesktopUpDownArrows", 20, 10, 60, 40);
  auto differing = [&](const Look& look) {
    cairo_surface_t* halves = ReferenceStepper(30, 40, 5, 8, look, control.widget(), Order::Halves);
    cairo_surface_t* facesFirst = ReferenceStepper(30, 40, 5, 8, look, control.widget(), Order::FacesFirst);
    int count = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 30; ++x) count += SurfacePixel(halves, x, y) != SurfacePixel(facesFirst, x, y);
    cairo_surface_destroy(halves);
    cairo_surface_destroy(facesFirst);
    return count;
  };
  EXPECT_GT(differing({kNormal, kActive, false, true}), 0) << "the lower face's shadow over the upper glyph";
  EXPECT_GT(differing({kNormal, kNormal, true, true}), 0) << "the ring's state";
}

// Adwaita draws the focus ring alike in every state, so the ring colours
// stylesheet gives each state its own: the ring takes the lower half's
// state, never the focused one, whatever the upper half's state.
TEST_F(UpDownArrowsTest, FocusRingIsDrawnInTheLowerHalfsState) {
  ScreenStylesheet rings(kRingColours);
  ASSERT_TRUE(rings.loaded());
  // The colour of the ring's pixels: the only saturated ones in the drawing.
  auto ringColour = [&](Control& control) {
    Graphics& graphics = host().MakeRedrawGraphics(control);
    control.Redraw(graphics);
    std::string colours;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 14; ++x) {
        const uint32_t pixel = graphics.Pixel(x, y);
        const bool r = ((pixel >> 16) & 0xFF) > 150, g = ((pixel >> 8) & 0xFF) > 150, b = (pixel & 0xFF) > 150;
        const bool r0 = ((pixel >> 16) & 0xFF) < 80, g0 = ((pixel >> 8) & 0xFF) < 80, b0 = (pixel & 0xFF) < 80;
        char colour = 0;
        if (r && g0 && b0) colour = 'r';
        if (g && r0 && b0) colour = 'g';
        if (b && r0 && g0) colour = 'b';
        if (r && g && b0) colour = 'y';
        if (r && b && g0) colour = 'm';
        if (colour != 0 && colours.find(colour) == std::string::npos) colours += colour;
      }
    }
    return colours;
  };
  struct RingCase {
    const char* name;
    Pointer pointer;
    Press press;
    bool enabled;
    const char* colours;
  };
  const RingCase cases[] = {
      {"idle", Pointer::Away, Press::None, true, "b"},
      {"upper half hovered", Pointer::OverUpper, Press::None, true, "b"},
      {"upper half pressed and hovered", Pointer::OverUpper, Press::Upper, true, "b"},
      {"lower half hovered", Pointer::OverLower, Press::None, true, "g"},
      {"lower half pressed and hovered", Pointer::OverLower, Press::Lower, true, "r"},
      {"disabled", Pointer::OverLower, Press::None, false, "y"},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Control& control = FocusedStepper("DesktopUpDownArrows");
    if (c.press == Press::Upper) control.MouseDown(31, 41);
    if (c.press == Press::Lower) control.MouseDown(31, 53);
    if (c.pointer == Pointer::OverUpper) control.MouseMove(31, 41);
    if (c.pointer == Pointer::OverLower) control.MouseMove(31, 53);
    control.SetEnabled(c.enabled);
    EXPECT_EQ(ringColour(control), c.colours);
    control.FocusLost();
    EXPECT_EQ(ringColour(control), "") << "no ring once focus is lost";
    host().Destroy(control);
  }
}

TEST_F(UpDownArrowsTest, TheFaceStatesLookDifferent) {
  // Guards the comparison above against a theme that draws two states alike.
  auto face = [](GtkStateFlags state) {
    cairo_surface_t* surface = NewSurface(14, 12);
    cairo_t* cr = cairo_create(surface);
    GtkWidget* button = gtk_button_new();
    g_object_ref_sink(button);
    RenderFace(gtk_widget_get_style_context(button), cr, state, 0, 0);
    gtk_widget_destroy(button);
    g_object_unref(button);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 14; ++x) pixels.push_back(SurfacePixel(surface, x, y));
    cairo_surface_destroy(surface);
    return pixels;
  };
  // The four face states that the look cases use. Each pair is compared once, six in all, since j
  // starts after i.
  const std::vector<GtkStateFlags> states = {kNormal, kActive, kPrelight, kInsensitive};
  for (size_t i = 0; i < states.size(); ++i)
    for (size_t j = i + 1; j < states.size(); ++j) EXPECT_NE(face(states[i]), face(states[j])) << i << " " << j;
}

TEST_F(UpDownArrowsTest, WithoutAGraphicsItDrawsIntoTheControlsOwnAndGivesItBack) {
  Control& control = Create("UpDownArrows", 0, 0, 23, 13);
  // A null Graphics makes the control fetch one of its own from the host. Exactly one may appear,
  // and the drawing has to end up in it.
  control.Redraw(nullptr);
  ASSERT_EQ(control.screenGraphics().size(), 1u);
  EXPECT_GT(control.screenGraphics()[0]->CountInkPixels(), 0);
  // The hold on that Graphics is checked at the end of the test.
}

TEST_F(UpDownArrowsTest, DrawsNothingWithoutACairoContext) {
  Control& control = Create("UpDownArrows", 0, 0, 23, 13);
  // The Graphics withholds its handle in two ways, and both drawing paths are tried with each. The
  // control has to return without leaving any ink.
  for (workbench::HandleMode mode : {workbench::HandleMode::Zero, workbench::HandleMode::Absent}) {
    Graphics& own = host().MakeRedrawGraphics(control);
    own.SetHandleMode(mode);
    control.Redraw(own);
    Graphics& at = host().MakeGraphics(14, 24, workbench::RedrawAtSetup());
    at.SetHandleMode(mode);
    control.RedrawAt(at);
    EXPECT_EQ(own.CountInkPixels(), 0);
    EXPECT_EQ(at.CountInkPixels(), 0);
  }
}

TEST_F(UpDownArrowsTest, WithoutAReportedWidgetTheFacesStillDraw) {
  // Set before the control is made, so it has no widget to take the glyphs' style from. The faces
  // do not depend on it.
  host().options().widgetMode = workbench::WidgetMode::None;
  Control& control = Create("UpDownArrows", 0, 0, 23, 13);
  Graphics& graphics = host().MakeRedrawGraphics(control);
  control.Redraw(graphics);
  EXPECT_GT(graphics.CountInkPixels(), 0) << "the faces come from the hidden button";
}

// Called by GObject while the watched object is being disposed of; the first argument is the
// test's flag.
void NoteFinalised(gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; }

TEST_F(UpDownArrowsTest, DestructFreesTheHiddenButton) {
  Control& control = Create("DesktopUpDownArrows");
  // The button's holder is the first field of the instance data.
  auto* button = control.ReadData<GtkWidget*>(0);
  ASSERT_TRUE(GTK_IS_BUTTON(button));
  bool finalised = false;
  // A weak reference reports the end of the button without keeping it alive, so the flag turns
  // true only if the control gave up the last reference.
  g_object_weak_ref(G_OBJECT(button), NoteFinalised, &finalised);
  host().Destroy(control);
  EXPECT_TRUE(finalised);
}

}  // namespace

namespace {

// A program may end the instance from its own handler; nothing after the
// handler may touch it (the host reports any use of the dead instance).
TEST_F(UpDownArrowsTest, AHandlerThatEndsTheInstanceIsTheLastThingThatTouchesIt) {
  for (const std::string className : {"UpDownArrows", "DesktopUpDownArrows"}) {
    SCOPED_TRACE(className);
    const std::vector<const char*> events = EventNames(className);
    auto endsInstance = [&](Control& control, const char* event) {
      // The handler destroys the control while the plug-in is still inside the call that raised
      // the event, so the code after the raise runs with the instance already gone.
      control.Handle(event, {.onRaise = [&](const workbench::RaisedEvent&) { host().Destroy(control); }});
    };
    Control& byPressUp = Stepper(className);
    endsInstance(byPressUp, events[0]);
    // The press is still reported as handled, so the result must not be read from the instance
    // after the event. Each path gets a control of its own, because the one before it no longer
    // exists.
    EXPECT_TRUE(byPressUp.MouseDown(31, 41));

    Control& byPressDown = Stepper(className);
    endsInstance(byPressDown, events[1]);
    EXPECT_TRUE(byPressDown.MouseDown(31, 60));

    Control& byKey = FocusedStepper(className);
    endsInstance(byKey, events[1]);
    // A key shows the pressed look and takes it back again, so both redraw requests have to be out
    // before the event is raised.
    EXPECT_TRUE(byKey.KeyDown(31));
  }
}

}  // namespace
