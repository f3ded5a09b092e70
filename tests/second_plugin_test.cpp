// The second plug-in (tests/second_plugin/), written to the host contract
// alone, under the same strict host as ours: its records are read, every
// kind of property travels in its own register class, its events reach the
// program's handlers with their arguments and answers, its method takes its
// parameters, it draws with cairo and through the host's pictures on every
// path, and it gives back every hold (the fixture fails any test that ends
// with a leak or another host error).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/HostTestSupport.h"

namespace {

using workbench::Control;
using workbench::Graphics;

// The base fixture hands out a host with the second plug-in loaded. Tests that don't depend on the
// class generation use this class directly; those that must hold for both tally classes go through
// TallyTest.
class SecondPluginTest : public vantrel_test::SecondPluginHostTest {
 protected:
  // The bounds run top, left, bottom, right, so the control is 96 wide and 24 high with its corner
  // at x 20, y 10. The expected coordinates in the tests below are derived from these numbers.
  Control& Tally(const std::string& className) { return Create(className, 10, 20, 34, 116); }
};

// The parameter is the class name, so each body runs once per generation against the same
// expectations.
class TallyTest : public SecondPluginTest, public ::testing::WithParamInterface<const char*> {};

// The vectors compare element by element, so the order of the names counts as well as their
// presence.
TEST_F(SecondPluginTest, RegistersItsClassesInBothGenerations) {
  EXPECT_EQ(host().registry().Names(), (std::vector<std::string>{"Tally", "DesktopTally", "DesktopLamp"}));
  EXPECT_EQ(host().registry().pluginVersions(), std::vector<int32_t>{13});
}

TEST_P(TallyTest, EachKindOfPropertyStartsAtItsDefaultAndKeepsWhatIsSet) {
  Control& tally = Tally(GetParam());
  EXPECT_EQ(tally.GetInteger("Count"), 0);
  EXPECT_FALSE(tally.GetBoolean("Lit"));
  EXPECT_EQ(tally.GetString("Caption"), "Tally");
  EXPECT_EQ(tally.GetInteger("Ink"), 0x2A70C8);
  EXPECT_FALSE(tally.GetObject("Badge"));
  EXPECT_EQ(tally.GetDouble("Zoom"), 1.0);
  EXPECT_EQ(tally.GetInteger("Shape"), 0);

  workbench::Picture& badge = host().MakePicture(8, 8, 0xFF00A000);
  tally.SetInteger("Count", 42);
  tally.SetBoolean("Lit", true);
  // Characters outside ASCII take several bytes in UTF-8, so a length counted in characters would
  // cut this text short.
  tally.SetString("Caption", "Größe ✓");
  tally.SetInteger("Ink", 0x123456);
  tally.SetObjectTemporary("Badge", badge);
  // 2.75 has an exact binary form, so comparing for equality below is sound.
  tally.SetDouble("Zoom", 2.75);
  tally.SetInteger("Shape", 2);
  EXPECT_EQ(tally.GetInteger("Count"), 42);
  EXPECT_TRUE(tally.GetBoolean("Lit"));
  EXPECT_EQ(tally.GetString("Caption"), "Größe ✓");
  EXPECT_EQ(tally.GetInteger("Ink"), 0x123456);
  EXPECT_EQ(tally.GetObject("Badge").get(), badge.handle());
  EXPECT_EQ(tally.GetDouble("Zoom"), 2.75);
  EXPECT_EQ(tally.GetInteger("Shape"), 2);

  // Read straight from the instance data, at the offset in the record.
  const workbench::PropertyInfo* count = tally.cls().FindProperty("Count");
  // An assertion rather than an expectation, because the next line dereferences the pointer.
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(tally.ReadData<int32_t>(count->param), 42);

  // The setter limits the value: 100 comes back as 4, the upper end of the range.
  tally.SetDouble("Zoom", 100.0);
  EXPECT_EQ(tally.GetDouble("Zoom"), 4.0);
}

// The press raises Tapped with the point relative to the control, and a release inside it adds one
// to the count and raises Changed with the new value.
TEST_P(TallyTest, AClickCountsDrawsAtOnceAndTellsTheProgram) {
  Control& tally = Tally(GetParam());
  tally.Handle("Tapped");
  tally.Handle("Changed");
  EXPECT_TRUE(tally.MouseDown(30, 15));
  EXPECT_FALSE(tally.screenGraphics().empty()) << "the press is drawn at once";
  tally.MouseUp(30, 15);
  EXPECT_EQ(tally.GetInteger("Count"), 1);
  // Must stop the test on a mismatch, since the lines below index both entries.
  ASSERT_EQ(host().logs().EventNames(), (std::vector<std::string>{"Tapped", "Changed"}));
  // The control's left edge is 20 and its top 10, so the press at (30, 15) arrives as (10, 5).
  EXPECT_EQ(host().logs().events()[0].Int(0), 10);
  EXPECT_EQ(host().logs().events()[0].Int(1), 5);
  EXPECT_EQ(host().logs().events()[1].Int(0), 1);
  EXPECT_EQ(host().logs().events()[0].eventClass, GetParam());
  EXPECT_GT(tally.invalidateCount(), 0);

  // Released outside: no count.
  EXPECT_TRUE(tally.MouseDown(30, 15));
  // x 200 is well past the right edge at 116, so this release leaves the count at 1.
  tally.MouseDrag(200, 15);
  tally.MouseUp(200, 15);
  EXPECT_EQ(tally.GetInteger("Count"), 1);
}

TEST_P(TallyTest, AHandlerAnsweringTrueByItsLowByteTakesThePress) {
  struct Case {
    uint64_t answer;
    bool taken;
  };
  // Only the low byte decides: 0x101 ends in 01 and is true, while 0x100 ends in 00 and is false
  // although the whole word is not zero. A taken press makes MouseDown answer false and the
  // following release count nothing.
  for (const Case c : {Case{1, true}, Case{0x101, true}, Case{0x100, false}}) {
    Control& tally = Tally(GetParam());
    workbench::EventScript script;
    script.rawResult = c.answer;
    tally.Handle("Tapped", script);
    EXPECT_EQ(tally.MouseDown(30, 15), !c.taken) << std::hex << c.answer;
    tally.MouseUp(30, 15);
    EXPECT_EQ(tally.GetInteger("Count"), c.taken ? 0 : 1) << std::hex << c.answer;
    // Each case gets a fresh control, so the count starts from 0 again.
    host().Destroy(tally);
  }
}

TEST_P(TallyTest, KeysStepTheCountWhenEnabled) {
  Control& tally = Tally(GetParam());
  EXPECT_TRUE(tally.AcceptsFocus());
  EXPECT_TRUE(tally.KeyDown('+'));
  EXPECT_TRUE(tally.KeyDown(' '));
  EXPECT_TRUE(tally.KeyDown('-'));
  EXPECT_FALSE(tally.KeyDown('x'));
  // Plus and space each add one and minus takes one away: 0 + 1 + 1 - 1 = 1. The refused x changes
  // nothing.
  EXPECT_EQ(tally.GetInteger("Count"), 1);
  tally.SetEnabled(false);
  EXPECT_FALSE(tally.KeyDown('+'));
  EXPECT_FALSE(tally.MouseDown(30, 15));
  EXPECT_EQ(tally.GetInteger("Count"), 1);
}

// The count stays within 0 to 99. Without wrapping, 98 + 5 stops at 99 and 2 - 5 at 0; with it,
// 103 becomes 3 and -3 becomes 97. The low 32 bits of 1 << 40 are all zero, so steps cut to 32
// bits would leave the count at 0 instead of 99.
TEST_P(TallyTest, AdvanceTakesItsStepsAndWrapFlag) {
  struct Case {
    int start;
    long long steps;
    bool wrap;
    int64_t expected;
  };
  const Case cases[] = {
      {0, 5, false, 5},    {98, 5, false, 99}, {98, 5, true, 3},
      {2, -5, false, 0},   {2, -5, true, 97},  {0, 1LL << 40, false, 99},
  };
  Control& tally = Tally(GetParam());
  tally.Handle("Changed");
  for (const Case& c : cases) {
    tally.SetInteger("Count", c.start);
    const Control::CallResult result =
        tally.Call("Advance(Steps As Integer, Wrap As Boolean) As Integer", {c.steps, c.wrap});
    ASSERT_TRUE(result.called);
    EXPECT_EQ(result.integer, c.expected) << c.start << " + " << c.steps << (c.wrap ? " wrapped" : "");
    EXPECT_EQ(tally.GetInteger("Count"), c.expected);
    ASSERT_FALSE(host().logs().events().empty());
    // Neighbouring cases expect different values, so an event left over from the case before can't
    // pass here.
    EXPECT_EQ(host().logs().events().back().Int(0), c.expected);
  }
}

// The same drawing lands on the control on both paths: redraw into the
// control's own Graphics, redrawAt at the bounds in a Graphics whose origin
// is not (0, 0).
TEST_P(TallyTest, DrawsTheSameOnEveryPathWithItsBadgeThroughTheHost) {
  Control& tally = Tally(GetParam());
  workbench::Picture& badge = host().MakePicture(12, 12, 0xFFFF0000);
  tally.SetObjectTemporary("Badge", badge);
  tally.SetInteger("Count", 5);

  Graphics& own = DrawOnPath(tally, false, tally.width(), tally.height());
  // Checked before the second drawing, so the single entry belongs to redraw.
  ASSERT_EQ(host().logs().pictureDraws().size(), 1u);
  const workbench::abi::ControlBounds rect = host().logs().pictureDraws()[0].destination;
  // The logged destination includes the control's position: 20 + 2 across and 10 + 2 down. In the
  // control's own pixels the badge therefore covers 2 to 13 both ways, which takes in (8, 8).
  EXPECT_EQ(rect.left, 22);
  EXPECT_EQ(rect.top, 12);
  EXPECT_EQ(rect.right - rect.left, 12);
  EXPECT_EQ(own.Pixel(8, 8), 0xFFFF0000u) << "the badge";
  // A count of 5 fills half of the bar, so x 55 lies in the filled part and x 85 in the rest.
  EXPECT_NE(own.Pixel(55, 12), own.Pixel(85, 12)) << "half of the tenths bar";

  Graphics& at = DrawOnPath(tally, true, 160, 60);
  const workbench::GraphicsPoint o = workbench::kRedrawAtOrigin;
  for (const auto& [x, y] : {std::pair{8, 8}, {1, 1}, {55, 12}, {85, 12}, {50, 20}}) {
    // A point of the control is moved by its left and top, then by the origin of this Graphics, to
    // find the matching pixel.
    EXPECT_EQ(at.Pixel(20 - o.x + x, 10 - o.y + y), own.Pixel(x, y)) << x << ", " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, TallyTest, ::testing::Values("Tally", "DesktopTally"));

TEST_F(SecondPluginTest, TheLampSwitchesOnAClickAndKeepsItsGlowInRange) {
  Control& lamp = Create("DesktopLamp", 0, 0, 20, 20);
  EXPECT_EQ(lamp.GetSingle("Glow"), 1.0f);
  lamp.SetSingle("Glow", 0.25f);
  EXPECT_EQ(lamp.GetSingle("Glow"), 0.25f);
  lamp.SetSingle("Glow", -3.0f);
  EXPECT_EQ(lamp.GetSingle("Glow"), 0.0f);
  // The top byte is dropped: 0xFF102030 reads back as 0x102030. The cast is needed because the
  // literal doesn't fit a signed 32-bit integer.
  lamp.SetInteger("Tint", static_cast<int32_t>(0xFF102030));
  EXPECT_EQ(lamp.GetInteger("Tint"), 0x102030);

  lamp.Handle("Switched");
  EXPECT_TRUE(lamp.MouseDown(10, 10));
  lamp.MouseUp(10, 10);
  EXPECT_TRUE(lamp.GetBoolean("On"));
  ASSERT_EQ(host().logs().EventNames(), std::vector<std::string>{"Switched"});
  EXPECT_EQ(host().logs().events()[0].Int(0), 1);

  Graphics& drawn = DrawOnPath(lamp, false, 20, 20);
  // The lamp has 20 x 20 = 400 pixels, so more than a quarter must carry ink.
  EXPECT_GT(drawn.CountInkPixels(), 100);
}

}  // namespace
