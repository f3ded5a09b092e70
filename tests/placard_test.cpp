// The placard: its record, its fill, outline and bevel on a real surface for
// both values and the disabled look, where each drawing path puts it, the
// Value property and the mouse events.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/ControlTestSupport.h"
#include "support/HostTest.h"

namespace vantrel_test {
namespace {

struct Rgb {
  int red;
  int green;
  int blue;
};

Rgb RgbOf(uint32_t argb) {
  return Rgb{static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
             static_cast<int>(argb & 0xFF)};
}

// An opaque pixel within one step per channel of `expected`.
::testing::AssertionResult PixelIs(const workbench::Graphics& graphics, int x, int y, Rgb expected) {
  const uint32_t argb = graphics.Pixel(x, y);
  const Rgb actual = RgbOf(argb);
  const bool opaque = (argb >> 24) == 0xFF;
  const bool close = std::abs(actual.red - expected.red) <= 1 && std::abs(actual.green - expected.green) <= 1 &&
                     std::abs(actual.blue - expected.blue) <= 1;
  if (opaque && close) return ::testing::AssertionSuccess();
  char text[96];
  std::snprintf(text, sizeof text, "pixel (%d, %d) is 0x%08X, expected opaque %d,%d,%d", x, y, argb, expected.red,
                expected.green, expected.blue);
  return ::testing::AssertionFailure() << text;
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{204, 204, 204};

// Toolbar colours a test theme gives, so that the raised, pressed and
// disabled fills can be told apart.
constexpr Rgb kToolbar{0x33, 0x66, 0x99};
constexpr Rgb kToolbarPressed{0x22, 0x44, 0x66};  // each channel divided by 1.5
constexpr Rgb kToolbarInsensitive{0x99, 0x66, 0x33};
constexpr char kToolbarCss[] =
    ".toolbar { background-color: #336699; } .toolbar:disabled { background-color: #996633; }";

// Adwaita's window background, which shows through its transparent toolbars.
constexpr Rgb kAdwaitaWindow{0xF6, 0xF5, 0xF4};
constexpr Rgb kAdwaitaWindowPressed{0xA4, 0xA3, 0xA3};

// A placard at left 20, top 10, 64 x 64, drawn on a transparent surface
// with the default line width of 2.
class PlacardTest : public HostTest {
 protected:
  workbench::Control& NewPlacard() { return Create("Placard", 10, 20, 74, 84); }

  // redrawAt into a Graphics at a non-zero origin, which the placard does
  // not apply: it draws at the bounds in the Graphics' coordinates. The
  // context comes in with a red source, as a program's earlier drawing may
  // leave it, so every colour the placard draws must be its own.
  workbench::Graphics& DrawAt(workbench::Control& placard) {
    workbench::Graphics& graphics = host().MakeGraphics(100, 90, workbench::RedrawAtSetup());
    cairo_set_line_width(graphics.context(), 2.0);
    cairo_set_source_rgb(graphics.context(), 1, 0, 0);
    placard.RedrawAt(graphics);
    return graphics;
  }
};

class ThemedPlacardTest : public PlacardTest {
 protected:
  void SetUp() override {
    PlacardTest::SetUp();
    css_ = std::make_unique<ScreenStylesheet>(kToolbarCss);
  }
  void TearDown() override {
    PlacardTest::TearDown();
    css_.reset();
  }

 private:
  std::unique_ptr<ScreenStylesheet> css_;
};

TEST_F(ThemedPlacardTest, ARaisedPlacardIsFilledOutlinedAndLitFromTheTopLeft) {
  workbench::Control& placard = NewPlacard();
  const workbench::Graphics& g = DrawAt(placard);
  EXPECT_TRUE(PixelIs(g, 50, 40, kToolbar));
  EXPECT_TRUE(PixelIs(g, 23, 13, kToolbar));
  EXPECT_TRUE(PixelIs(g, 80, 69, kToolbar));
  // Outline: (20, 10, 64, 64) stroked 2 wide; its outer half lies outside.
  EXPECT_TRUE(PixelIs(g, 19, 40, kBlack));
  EXPECT_TRUE(PixelIs(g, 83, 40, kBlack));
  EXPECT_TRUE(PixelIs(g, 84, 40, kBlack));
  EXPECT_TRUE(PixelIs(g, 50, 9, kBlack));
  EXPECT_TRUE(PixelIs(g, 50, 73, kBlack));
  EXPECT_TRUE(PixelIs(g, 83, 73, kBlack));
  EXPECT_EQ(g.Pixel(18, 40), 0u);
  EXPECT_EQ(g.Pixel(85, 40), 0u);
  // White along y = 11 from x = 21 to 82 and along x = 21 from y = 11 to 72.
  EXPECT_TRUE(PixelIs(g, 21, 10, kWhite));
  EXPECT_TRUE(PixelIs(g, 50, 11, kWhite));
  EXPECT_TRUE(PixelIs(g, 80, 11, kWhite));
  EXPECT_TRUE(PixelIs(g, 20, 40, kWhite));
  EXPECT_TRUE(PixelIs(g, 21, 70, kWhite));
  // Grey 0.8 along x = 82 from y = 12 to 72 and along y = 72 from x = 22 to 82.
  EXPECT_TRUE(PixelIs(g, 81, 40, kGrey));
  EXPECT_TRUE(PixelIs(g, 82, 13, kGrey));
  EXPECT_TRUE(PixelIs(g, 82, 70, kGrey));
  EXPECT_TRUE(PixelIs(g, 50, 71, kGrey));
  EXPECT_TRUE(PixelIs(g, 22, 72, kGrey));
  EXPECT_TRUE(PixelIs(g, 50, 72, kGrey));
  // The highlight stops at x = 82 and the shadow starts at y = 12: the
  // corner between them shows the fill.
  EXPECT_TRUE(PixelIs(g, 82, 11, kToolbar));
}

TEST_F(ThemedPlacardTest, APressedPlacardIsDarkerAndLitFromTheBottomRight) {
  workbench::Control& placard = NewPlacard();
  placard.SetBoolean("Value", true);
  const workbench::Graphics& g = DrawAt(placard);
  EXPECT_TRUE(PixelIs(g, 50, 40, kToolbarPressed));
  EXPECT_TRUE(PixelIs(g, 50, 11, kGrey));
  EXPECT_TRUE(PixelIs(g, 20, 40, kGrey));
  EXPECT_TRUE(PixelIs(g, 81, 40, kWhite));
  EXPECT_TRUE(PixelIs(g, 50, 72, kWhite));
  EXPECT_TRUE(PixelIs(g, 84, 40, kBlack));
}

TEST_F(ThemedPlacardTest, ADisabledPlacardHasTheInsensitiveFillTheOutlineAndNoBevel) {
  for (bool value : {false, true}) {
    SCOPED_TRACE(value ? "pressed" : "raised");
    workbench::Control& placard = NewPlacard();
    placard.SetBoolean("Value", value);
    placard.SetEnabled(false);
    const workbench::Graphics& g = DrawAt(placard);
    EXPECT_TRUE(PixelIs(g, 50, 40, kToolbarInsensitive));
    // Where the bevel lines would be, the fill shows.
    EXPECT_TRUE(PixelIs(g, 50, 12, kToolbarInsensitive));
    EXPECT_TRUE(PixelIs(g, 22, 40, kToolbarInsensitive));
    EXPECT_TRUE(PixelIs(g, 81, 40, kToolbarInsensitive));
    EXPECT_TRUE(PixelIs(g, 50, 71, kToolbarInsensitive));
    EXPECT_TRUE(PixelIs(g, 50, 10, kBlack));
    EXPECT_TRUE(PixelIs(g, 20, 40, kBlack));
    EXPECT_TRUE(PixelIs(g, 83, 40, kBlack));
    EXPECT_TRUE(PixelIs(g, 50, 73, kBlack));
    host().Destroy(placard);
  }
}

TEST_F(PlacardTest, TheToolbarColoursAreReadOnceForTheProcess) {
  std::unique_ptr<ScreenStylesheet> css = std::make_unique<ScreenStylesheet>(kToolbarCss);
  workbench::Control& first = NewPlacard();
  EXPECT_TRUE(PixelIs(DrawAt(first), 50, 40, kToolbar));
  css.reset();
  workbench::Control& second = NewPlacard();
  EXPECT_TRUE(PixelIs(DrawAt(second), 50, 40, kToolbar));
  EXPECT_TRUE(PixelIs(DrawAt(first), 50, 40, kToolbar));
}

// Adwaita's toolbars have no background of their own; the placard then takes
// the window background they show, so that it is filled and its pressed
// look is darker.
TEST_F(PlacardTest, UnderAThemeWithTransparentToolbarsTheWindowBackgroundFills) {
  workbench::Control& raised = NewPlacard();
  EXPECT_TRUE(PixelIs(DrawAt(raised), 50, 40, kAdwaitaWindow));
  raised.SetBoolean("Value", true);
  EXPECT_TRUE(PixelIs(DrawAt(raised), 50, 40, kAdwaitaWindowPressed));
  raised.SetEnabled(false);
  EXPECT_TRUE(PixelIs(DrawAt(raised), 50, 40, kAdwaitaWindow));
}

// The host allocates the native widget at (0, 0) in a container of its own
// at the bounds, and the redraw Graphics starts at the control's corner: the
// placard lands there, as redrawAt lands it at the bounds.
TEST_F(PlacardTest, RedrawDrawsAtTheNativeWidgetsAllocation) {
  workbench::Control& placard = NewPlacard();
  ASSERT_TRUE(placard.widgetFromPlugin());
  LayOutWindow(host());
  workbench::Graphics& at = DrawAt(placard);
  workbench::Graphics& own = host().MakeRedrawGraphics(placard, 100, 90);
  ASSERT_EQ(own.originX(), 20);
  ASSERT_EQ(own.originY(), 10);
  cairo_set_line_width(own.context(), 2.0);
  placard.Redraw(own);
  EXPECT_TRUE(SameRegion(own, at, 20, 10, 80, 70));
}

// Framed in the parent's coordinates, the widget, moved by someone else,
// takes the drawing with it.
using PlacardInTheParentsFrameTest = InTheParentsFrame<PlacardTest>;

TEST_F(PlacardInTheParentsFrameTest, RedrawFollowsTheWidgetWhenItMoves) {
  workbench::Control& placard = NewPlacard();
  gtk_fixed_move(GTK_FIXED(host().gtk().fixed()), placard.widget(), 30, 20);
  LayOutWindow(host());
  workbench::Graphics& moved = host().MakeRedrawGraphics(placard, 100, 90);
  ASSERT_EQ(moved.originX(), 0);
  placard.Redraw(moved);
  EXPECT_EQ(moved.Pixel(28, 40), 0u);
  EXPECT_EQ(moved.Pixel(40, 18), 0u);
  EXPECT_TRUE(PixelIs(moved, 29, 40, kBlack));
  EXPECT_TRUE(PixelIs(moved, 60, 50, kAdwaitaWindow));
  EXPECT_EQ(moved.Pixel(95, 50), 0u);
}

TEST_F(PlacardTest, WithoutACairoContextNothingIsDrawn) {
  workbench::Control& placard = NewPlacard();
  for (workbench::HandleMode mode : {workbench::HandleMode::Zero, workbench::HandleMode::Absent}) {
    workbench::Graphics& at = host().MakeGraphics(100, 90, workbench::RedrawAtSetup());
    at.SetHandleMode(mode);
    placard.RedrawAt(at);
    workbench::Graphics& own = host().MakeRedrawGraphics(placard, 100, 90);
    own.SetHandleMode(mode);
    placard.Redraw(own);
    EXPECT_EQ(at.CountInkPixels(), 0);
    EXPECT_EQ(own.CountInkPixels(), 0);
  }
}

// A placard the host never places has no allocation: redraw then treats
// the Graphics as starting at the control's corner.
class UnplacedPlacardTest : public PlacardTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override { options.widgetMode = workbench::WidgetMode::None; }
};

TEST_F(UnplacedPlacardTest, RedrawDrawsFromTheGraphicsOrigin) {
  workbench::Control& placard = NewPlacard();
  workbench::Graphics& g = host().MakeRedrawGraphics(placard, 100, 90);
  cairo_set_line_width(g.context(), 2.0);
  placard.Redraw(g);
  EXPECT_TRUE(PixelIs(g, 0, 30, kWhite));
  EXPECT_TRUE(PixelIs(g, 30, 1, kWhite));
  EXPECT_TRUE(PixelIs(g, 63, 30, kBlack));
  EXPECT_TRUE(PixelIs(g, 30, 63, kBlack));
  EXPECT_EQ(g.Pixel(65, 30), 0u);
}

TEST_F(PlacardTest, SettingValueAsksForARedrawEvenWhenUnchanged) {
  workbench::Control& placard = NewPlacard();
  EXPECT_FALSE(placard.GetBoolean("Value"));
  placard.SetBoolean("Value", true);
  EXPECT_TRUE(placard.GetBoolean("Value"));
  placard.SetBoolean("Value", true);
  placard.SetBoolean("Value", false);
  EXPECT_FALSE(placard.GetBoolean("Value"));
  ASSERT_EQ(placard.invalidations().size(), 3u);
  for (const workbench::Invalidation& request : placard.invalidations()) {
    EXPECT_EQ(request.method, workbench::abi::names::kInvalidate);
    EXPECT_TRUE(request.argument);
  }
  EXPECT_TRUE(host().logs().events().empty());
}

TEST_F(PlacardTest, MouseEventsGetControlRelativePositions) {
  workbench::Control& placard = NewPlacard();
  HandleMouseEvents(placard);
  EXPECT_TRUE(PressDragRelease(placard, {25, 17}, {100, 5}, {20, 10}));
  EXPECT_EQ(MouseEventsSeen(host()),
            (std::vector<MouseEventSeen>{{"MouseDown", 5, 7}, {"MouseDrag", 80, -5}, {"MouseUp", 0, 0}}));

  placard.Handle("MouseDown", {.result = false});
  EXPECT_FALSE(placard.MouseDown(25, 17));
}

TEST_F(PlacardTest, ADisabledPlacardStillReportsTheMouseAndAClickNeverChangesValue) {
  workbench::Control& placard = NewPlacard();
  placard.SetEnabled(false);
  placard.Handle("MouseDown", {.result = true});
  placard.Handle("MouseUp");
  EXPECT_TRUE(placard.MouseDown(30, 30));
  placard.MouseUp(30, 30);
  EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{"MouseDown", "MouseUp"}));
  EXPECT_FALSE(placard.GetBoolean("Value"));
  EXPECT_TRUE(placard.invalidations().empty());
}

TEST_F(PlacardTest, WithoutHandlersTheMouseDoesNothing) {
  workbench::Control& placard = NewPlacard();
  EXPECT_FALSE(placard.MouseDown(30, 30));
  placard.MouseDrag(31, 31);
  placard.MouseUp(31, 31);
  EXPECT_TRUE(host().logs().events().empty());
}

TEST_F(PlacardTest, TheRecordDescribesAClassicOnlyPanel) {
  const workbench::ClassInfo& info = host().registry().Class("Placard");
  EXPECT_EQ(info.registrationIndex, 3u);
  EXPECT_EQ(info.flags, 0x158u);
  ExpectRecordNumbers(info, {.version = 13, .toolbarPicture = 186, .toolbarDownPicture = 187, .defaultWidth = 64,
                             .defaultHeight = 64, .dataSize = 16});
  EXPECT_TRUE(info.layoutFaults.empty());
  EXPECT_EQ(info.attributes, (std::vector<workbench::AttributeInfo>{{"Deprecated", std::nullopt}}));
  EXPECT_EQ(host().registry().Find("DesktopPlacard"), nullptr);

  ASSERT_EQ(info.properties.size(), 1u);
  const workbench::PropertyInfo& value = info.properties[0];
  EXPECT_EQ(value.group, "Initial State");
  EXPECT_EQ(value.name, "Value");
  EXPECT_EQ(value.type, "Boolean");
  EXPECT_EQ(value.flags, 1u);
  EXPECT_EQ(value.param, 8u);
  EXPECT_TRUE(value.enumEntries.empty());
  EXPECT_TRUE(value.attributes.empty());

  std::vector<std::string> events;
  for (const workbench::EventInfo& event : info.events) {
    events.push_back(event.declaration);
    EXPECT_TRUE(event.attributes.empty());
  }
  EXPECT_EQ(events, (std::vector<std::string>{"MouseDown(X As Integer, Y As Integer) As Boolean",
                                              "MouseDrag(X As Integer, Y As Integer)",
                                              "MouseUp(X As Integer, Y As Integer)"}));
  EXPECT_TRUE(info.methods.empty());
  EXPECT_TRUE(info.enums.empty());

  ExpectFilledSlots(info, {0, 2, 3, 4, 5, 9, 10, 12, 13, 19, 21});
}

TEST_F(PlacardTest, TheNativeHandleIsAFixedTheHostShows) {
  workbench::Control& placard = NewPlacard();
  ASSERT_NE(placard.nativeHandleResult(), nullptr);
  EXPECT_TRUE(GTK_IS_FIXED(placard.nativeHandleResult()));
  EXPECT_EQ(placard.widget(), placard.nativeHandleResult());
}

}  // namespace
}  // namespace vantrel_test
