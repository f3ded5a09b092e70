// How the plug-in binds to its host: the lazy entry point slots and their
// retry, the neutral results of a host that lacks services, Booleans judged
// by their low 8 bits, the generation of an instance, and event lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/HostTestSupport.h"

namespace {

namespace names = workbench::abi::names;
using vantrel_test::HostTest;

// Every name in kEntryPoints is withheld, so the plug-in's requests reach the resolver but none is
// answered. The lookups are still counted, which lets the test below see what was asked for even
// though nothing was registered.
class SilentHostTest : public HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override {
    for (std::string_view name : names::kEntryPoints) options.omittedEntryPoints.emplace(name);
  }
};

// A failed lookup is not remembered: registering each class asks for the registration entry point
// again, so the count equals the number of classes. A slot that kept its first null answer would
// stop at 1. The version declaration is made once and therefore asks once.
TEST_F(SilentHostTest, ResolverThatKnowsNothingRegistersNothingAndAsksAgainForEveryClass) {
  EXPECT_TRUE(host().registry().classes().empty());
  EXPECT_TRUE(host().registry().pluginVersions().empty());
  // A normal host, loaded separately, tells how many classes there are.
  workbench::Host full;
  ASSERT_TRUE(full.Load(PluginPath())) << full.loadError();
  EXPECT_EQ(host().lookups().ResolveCount(names::kPluginRegisterControl), static_cast<int>(full.registry().classes().size()));
  EXPECT_EQ(host().lookups().ResolveCount(names::kRegisterPluginVersion), 1);
  // The fixture looks after host() only, so this second host has its controls destroyed and its
  // final check run by hand.
  full.DestroyAll();
  EXPECT_TRUE(full.FinalCheck().empty());
}

using NoVersionHostTest = vantrel_test::HostWithoutEntryPoint<names::kRegisterPluginVersion>;

TEST_F(NoVersionHostTest, ClassesAreRegisteredWithoutTheVersionDeclaration) {
  EXPECT_TRUE(host().registry().pluginVersions().empty());
  EXPECT_FALSE(host().registry().classes().empty());
  EXPECT_NE(host().registry().Find("DesktopPopupArrow"), nullptr);
}

class HostBindingTest : public HostTest {};

// The counts are of name resolutions, not of calls made through the resolved entry points. Two
// classes and three rounds share one slot per entry point; a slot kept per control or per class,
// or resolved on every use, would push a count above 1.
TEST_F(HostBindingTest, AnEntryPointIsResolvedOnceForEveryControlThatUsesIt) {
  workbench::Control& separator = Create("Separator", 0, 0, 4, 64);
  workbench::Control& arrow = Create("PopupArrow", 0, 0, 10, 10);
  workbench::Graphics& forSeparator = host().MakeRedrawGraphics(separator);
  workbench::Graphics& forArrow = host().MakeRedrawGraphics(arrow);
  for (int i = 0; i < 3; ++i) {
    separator.Redraw(forSeparator);
    arrow.Redraw(forArrow);
    arrow.MouseDown(1, 1);
  }
  EXPECT_EQ(host().lookups().ResolveCount(names::kGetControlBounds), 1);
  EXPECT_EQ(host().lookups().ResolveCount(names::kLoadObjectMethod), 1);
  EXPECT_EQ(host().lookups().ResolveCount(names::kGetEventInstance), 1);
}

// The slot has two states: while the lookup fails every use asks again, and the first success is
// kept for good. The test goes through both on one control, so the counts before and after the
// name returns can be compared.
TEST_F(HostBindingTest, AMissingEntryPointIsAskedForAgainUntilTheHostAnswers) {
  workbench::Control& separator = Create("DesktopSeparator", 30, 10, 50, 74);
  separator.Handle("MouseDown");
  // The name must go before the first mouse call. Once the slot is resolved it is not looked up
  // again, and omitting the name would no longer have any effect.
  host().options().omittedEntryPoints.insert(names::kGetControlBounds);
  separator.MouseDown(25, 40);
  separator.MouseDown(25, 40);
  ASSERT_EQ(host().logs().events().size(), 2u);
  // Without "GetControlBounds" the bounds read as zero: positions unchanged.
  EXPECT_EQ(host().logs().events()[1].Int(0), 25);
  EXPECT_EQ(host().logs().events()[1].Int(1), 40);
  const int askedWhileMissing = host().lookups().ResolveCount(names::kGetControlBounds);
  // Two presses must ask at least twice. The bound is a minimum because only the retry matters
  // here, not how often a single press reads the bounds.
  EXPECT_GE(askedWhileMissing, 2);

  host().options().omittedEntryPoints.erase(names::kGetControlBounds);
  separator.MouseDown(25, 40);
  separator.MouseDown(25, 40);
  // Positions are now relative to the control. The mouse calls take their coordinates in the
  // opposite order to the corner given to Create: 25 less the second bound 10 is 15, and 40 less
  // the first bound 30 is 10.
  EXPECT_EQ(host().logs().events().back().Int(0), 15);
  EXPECT_EQ(host().logs().events().back().Int(1), 10);
  // Two presses add a single lookup: the first resolves the entry point and the second uses the
  // kept one.
  EXPECT_EQ(host().lookups().ResolveCount(names::kGetControlBounds), askedWhileMissing + 1);
}

// A raw 32-bit answer and the truth value the plug-in must read from it.
struct BooleanCase {
  uint32_t raw;
  bool enabled;
};

class BooleanResultTest : public vantrel_test::HostTestWithParam<BooleanCase> {};

// The handler always answers true, so a false result comes from the enabled state alone. The event
// count confirms it: a control read as disabled must not reach its handler at all.
TEST_P(BooleanResultTest, OnlyTheLowEightBitsCount) {
  workbench::Control& separator = Create("DesktopSeparator", 0, 0, 20, 64);
  separator.Handle("MouseDown", {.result = true});
  separator.SetEnabledRaw(GetParam().raw);
  EXPECT_EQ(separator.MouseDown(3, 4), GetParam().enabled);
  EXPECT_EQ(host().logs().EventNames().size(), GetParam().enabled ? 1u : 0u);
}

// 0x100 and 0xFFFFFF00 are nonzero as whole words but have a low byte of 0, so they are false.
// 0x80 is true although its lowest bit is clear, which rules out a test of bit 0 only.
INSTANTIATE_TEST_SUITE_P(RawValues, BooleanResultTest,
                         ::testing::Values(BooleanCase{0, false}, BooleanCase{1, true}, BooleanCase{0x100, false},
                                           BooleanCase{0x101, true}, BooleanCase{0xFFFFFF00u, false},
                                           BooleanCase{0x80, true}));

// A program's "MouseDown ... As Boolean" handler answers in a whole register
// of which only the low 8 bits count. These classes answer the press with
// what the handler answered.
TEST_F(HostTest, AHandlersBooleanResultCountsByItsLow8Bits) {
  const char* classes[] = {"PopupArrow", "DesktopPopupArrow", "Placard", "ImageWell", "DesktopImageViewer",
                           "DesktopSeparator"};
  const BooleanCase results[] = {{0x100, false}, {0x101, true}, {0xFFFFFF00u, false}, {0x80, true}};
  for (const char* name : classes) {
    workbench::Control& control = Create(name, 0, 0, 20, 64);
    for (const BooleanCase& result : results) {
      SCOPED_TRACE(std::string(name) + " answered " + std::to_string(result.raw));
      // The same control is given a new answer for each case, and this must replace the earlier
      // handler rather than add to it: the total below allows one event per press, 6 classes times
      // 4 results, or 24.
      control.Handle("MouseDown", {.rawResult = result.raw});
      EXPECT_EQ(control.MouseDown(3, 4), result.enabled);
    }
  }
  EXPECT_EQ(host().logs().EventNames().size(), std::size(classes) * std::size(results));
}

// The host answers "RuntimeObjectIsa" and every other Boolean with high bits
// set; generations must still come out right.
class WideBooleanHostTest : public HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override {
    options.trueValue = 0x7701;
    // False is 0x7700, nonzero in 16 or 32 bits and zero only in its low byte. Code that tested
    // the wider value would take the classic arrow for a Desktop one.
    options.falseValue = 0x7700;
  }
};

TEST_F(WideBooleanHostTest, GenerationIsJudgedByTheLowEightBits) {
  workbench::Control& desktop = Create("DesktopPopupArrow");
  workbench::Control& classic = Create("PopupArrow");
  desktop.SetInteger("FacingDirection", 3);
  classic.SetInteger("FacingDirection", 5);
  EXPECT_EQ(desktop.ReadData<int32_t>(0), 3);
  EXPECT_EQ(classic.ReadData<int32_t>(0), 5);
}

// Data offset of a class, read from the workbench's registry.
uint64_t OffsetOf(const workbench::Host& host, const char* className) {
  return host.registry().Class(className).dataOffset;
}

// Reads the instance's memory directly, without the plug-in's getter, so a test can tell which
// data block a setter wrote to. The offset must lie within the instance; nothing here checks it.
int32_t Int32At(const workbench::Control& control, uint64_t offset) {
  int32_t value;
  std::memcpy(&value, static_cast<const char*>(static_cast<const void*>(control.handle())) + offset, sizeof value);
  return value;
}

// The getter alone would prove little, since a setter and getter that both chose the wrong block
// would still agree. The raw read ties the value to the Desktop offset.
TEST_F(HostBindingTest, DesktopInstancesUseTheDesktopDefinition) {
  workbench::Control& desktop = Create("DesktopPopupArrow");
  desktop.SetInteger("FacingDirection", 6);
  EXPECT_EQ(Int32At(desktop, OffsetOf(host(), "DesktopPopupArrow")), 6);
  EXPECT_EQ(desktop.GetInteger("FacingDirection"), 6);
}

using NoDesktopClassTest = vantrel_test::HostWithoutClass<names::kDesktopUIControl>;

// With no Desktop base class to compare against, the plug-in falls back to the classic definition.
// The value 6 must appear at the classic offset while the Desktop offset stays 0, so the two
// checks together also need the offsets to differ.
TEST_F(NoDesktopClassTest, DesktopInstancesCountAsClassic) {
  EXPECT_NE(host().registry().Find("DesktopPopupArrow"), nullptr) << "Desktop classes are registered all the same";
  workbench::Control& desktop = Create("DesktopPopupArrow");
  desktop.SetInteger("FacingDirection", 6);
  EXPECT_EQ(Int32At(desktop, OffsetOf(host(), "PopupArrow")), 6) << "the classic dataOffset is used";
  EXPECT_EQ(Int32At(desktop, OffsetOf(host(), "DesktopPopupArrow")), 0);
  EXPECT_EQ(host().lookups().ResolveCount(names::kRuntimeObjectIsa), 0) << "no class to ask about";

  // The Desktop separator's events exist only for Desktop instances.
  workbench::Control& separator = Create("DesktopSeparator", 0, 0, 20, 64);
  separator.Handle("MouseDown", {.result = true});
  separator.Handle("MouseUp");
  EXPECT_FALSE(separator.MouseDown(3, 4));
  separator.MouseUp(3, 4);
  EXPECT_TRUE(host().logs().EventNames().empty());
}

// Both arrows have the same bounds, event name and click point, and differ only in generation.
// Opposite answers show whose handler replied, and the logged control pointers confirm it.
TEST_F(HostBindingTest, EventHandlersAreFoundByTheTokenOfTheInstancesGeneration) {
  workbench::Control& classic = Create("PopupArrow", 50, 100, 60, 110);
  workbench::Control& desktop = Create("DesktopPopupArrow", 50, 100, 60, 110);
  classic.Handle("MouseDown", {.result = true});
  desktop.Handle("MouseDown", {.result = false});
  EXPECT_TRUE(classic.MouseDown(103, 57));
  EXPECT_FALSE(desktop.MouseDown(103, 57));
  ASSERT_EQ(host().logs().events().size(), 2u);
  EXPECT_EQ(host().logs().events()[0].control, &classic);
  EXPECT_EQ(host().logs().events()[1].control, &desktop);
}

// A run of pointer, keyboard and focus calls on every class: each event
// raised must come through the event table of the instance's own class (or
// a table its class shares), even where both generations give the event the
// same name.
TEST_F(HostBindingTest, EveryClassRaisesItsEventsThroughItsOwnEventTable) {
  for (const workbench::ClassInfo& cls : host().registry().classes()) {
    SCOPED_TRACE(cls.name);
    // Events left from the previous class would be judged against this class's table and would
    // also hide a class that raised nothing.
    host().logs().ClearEvents();
    workbench::Control& control = Create(cls.name, 0, 0, 30, 30);
    for (const workbench::EventInfo& event : cls.events) control.Handle(event.name);
    for (const workbench::PropertyInfo& property : cls.properties) {
      if (property.name == "AllowFocus") control.SetBoolean("AllowFocus", true);
    }
    control.MouseEnter();
    control.MouseMove(5, 5);
    control.MouseDown(5, 5);
    control.MouseDrag(6, 6);
    control.MouseUp(5, 5);
    control.MouseDown(5, 20);
    control.MouseUp(5, 20);
    control.FocusGained();
    for (int32_t key : {32, 13, 28, 29, 30, 31}) control.KeyDown(key);
    control.FocusLost();
    control.MouseExit();
    control.ActionRequested();
    control.Idle();
    for (const workbench::RaisedEvent& event : host().logs().events()) {
      const workbench::ClassInfo& owner = host().registry().Class(event.eventClass);
      // The null test matters: two classes without an event table would otherwise compare equal
      // and pass as sharing one.
      EXPECT_TRUE(&owner == &cls || (owner.eventsTable != nullptr && owner.eventsTable == cls.eventsTable))
          << event.name << " came through " << event.eventClass << "'s table";
    }
    // Without this the loop above would pass with nothing to check. Classes that publish no events
    // are exempt.
    if (!cls.events.empty()) {
      EXPECT_FALSE(host().logs().events().empty()) << "the run raised no event";
    }
    host().Destroy(control);
  }
}

using NoEventsHostTest = vantrel_test::HostWithoutEntryPoint<names::kGetEventInstance>;

// The handler would answer true, so the false result is the neutral answer given when no handler
// can be looked up.
TEST_F(NoEventsHostTest, WithoutGetEventInstanceNoEventReachesTheProgram) {
  workbench::Control& arrow = Create("DesktopPopupArrow");
  arrow.Handle("MouseDown", {.result = true});
  EXPECT_FALSE(arrow.MouseDown(1, 1));
  EXPECT_TRUE(host().logs().EventNames().empty());
}

}  // namespace

namespace {

constexpr const char kList[] = "List(row As Integer) As String";

// Rows 4 and -1 fall outside the new button's list on either side. Each call returns no string and
// raises its own exception object, while the class behind them is looked up only for the first.
TEST_F(HostBindingTest, TheExceptionClassIsLookedUpOnceAndEveryRaiseIsReleased) {
  workbench::Control& button = Create("BevelButton");
  EXPECT_FALSE(button.Call(kList, {4}).handle);
  EXPECT_FALSE(button.Call(kList, {-1}).handle);
  EXPECT_EQ(host().lookups().ClassLookupCount(names::kOutOfBoundsException), 1);
  ASSERT_EQ(host().logs().raisedExceptions().size(), 2u);
  EXPECT_NE(host().logs().raisedExceptions()[0].exception, host().logs().raisedExceptions()[1].exception)
      << "a new exception for every raise";
  // The fixture's final check fails the test if either exception is still held.
}

using NoExceptionClassTest = vantrel_test::HostWithoutClass<names::kOutOfBoundsException>;

// Unlike a missing entry point, a missing class is remembered: the second failing call does not
// look it up again. The call still returns no string, so the caller gets the neutral result
// without an exception.
TEST_F(NoExceptionClassTest, NothingIsRaisedAndTheMissingClassIsNotAskedForAgain) {
  workbench::Control& button = Create("BevelButton");
  EXPECT_FALSE(button.Call(kList, {0}).handle);
  EXPECT_FALSE(button.Call(kList, {0}).handle);
  EXPECT_TRUE(host().logs().raisedExceptions().empty());
  EXPECT_EQ(host().lookups().ClassLookupCount(names::kOutOfBoundsException), 1);
}

}  // namespace
