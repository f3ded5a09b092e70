// The disclosure triangle: its tables, the centred arrow compared with GTK's
// own rendering, the press look, the toggle paths by mouse and keyboard, the
// Value setter and the focus rules, in both generations.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ControlTestSupport.h"
#include "support/HostTest.h"

namespace {

using vantrel_test::DeprecatedFor;
using vantrel_test::DifferingPixels;
using vantrel_test::ExpectFilledSlots;
using vantrel_test::ExpectPropertyRows;
using vantrel_test::GiveFocus;
using vantrel_test::HostTest;
using vantrel_test::PropertyRow;
using workbench::Control;
using workbench::Graphics;

// Angles here follow gtk_render_arrow: 0 points up and the angle grows clockwise, so kPi / 2
// points right, kPi down and 3 * kPi / 2 left.
constexpr double kPi = 3.141592653589793;

// What differs by name between the two generations, so that one test body can run on both. The
// members are plain pointers to string literals; copying a Names keeps the same addresses, which
// the focus test relies on when it compares className.
struct Names {
  const char* className;
  const char* value;
  const char* gotFocus;
  const char* lostFocus;
};

constexpr Names kClassic{"DisclosureTriangle", "Action", "GotFocus", "LostFocus"};
constexpr Names kDesktop{"DesktopDisclosureTriangle", "ValueChanged", "FocusReceived", "FocusLost"};

// Runs the size allocation of the host's window now. Pumping events alone
// leaves it to the frame clock, which may not have ticked yet, and a widget
// that was never allocated reports (-1, -1).
void LayOut(workbench::Host& host) {
  if (host.gtk().window() != nullptr) gtk_container_check_resize(GTK_CONTAINER(host.gtk().window()));
}

// Tests that check events by name start from Triangle or FocusedTriangle. Tests that need a
// control without handlers, or with a handler of their own, call Create directly.
class DisclosureTriangleTest : public HostTest {
 protected:
  // Bounds go in the order top, left, bottom, right, and the default is 18 x 18 at the origin. The
  // layout comes before the handlers, so nothing logged later stems from the first size
  // allocation.
  Control& Triangle(const Names& names, int top = 0, int left = 0, int bottom = 18, int right = 18) {
    Control& control = Create(names.className, top, left, bottom, right);
    LayOut(host());
    // An event reaches the log only if it has a handler: NoEventHandlerStillToggles sees an empty
    // log after a real toggle. Without this loop the exact log comparisons below would fail for
    // every toggle.
    for (const char* event : {names.value, names.gotFocus, names.lostFocus}) control.Handle(event);
    return control;
  }

  // A triangle refuses focus until it is allowed, so the key tests need this extra step. They
  // compare the log and the invalidation count exactly afterwards, so giving focus must leave no
  // event and no invalidation behind.
  Control& FocusedTriangle(const Names& names, int top = 0, int left = 0, int bottom = 18, int right = 18) {
    return GiveFocus(host(), Triangle(names, top, left, bottom, right));
  }
};

// ---- Tables ----------------------------------------------------------------------

TEST_F(DisclosureTriangleTest, TablesOfBothClasses) {
  const workbench::ClassInfo& classic = host().registry().Class("DisclosureTriangle");
  const workbench::ClassInfo& desktop = host().registry().Class("DesktopDisclosureTriangle");
  const PropertyRow value{"Initial State", "Value", "Boolean", 0, {}, {}};
  const PropertyRow facing{"Appearance", "Facing", "Integer", 1, {"=#497", "=#498"},
                           DeprecatedFor("FacingDirection")};
  const PropertyRow facingDirection{"Appearance", "FacingDirection", "FacingDirections", 1, {"Right", "Left"}, {}};
  const PropertyRow acceptFocus{"Behavior", "AcceptFocus", "Boolean", 0, {}, DeprecatedFor("AllowFocus")};
  const PropertyRow allowFocus{"Behavior", "AllowFocus", "Boolean", 0, {}, {}};
  // ExpectPropertyRows fixes the order of the rows, and the checks below index by it: in the
  // classic class 1 and 2 are the facing names and 3 and 4 the focus names, while in the desktop
  // class 1 is FacingDirection. A new row in the middle shifts those indices.
  ExpectPropertyRows(classic, {value, facing, facingDirection, acceptFocus, allowFocus});
  ExpectPropertyRows(desktop, {value, facingDirection, allowFocus});

  // The two facing names and the two focus names reach one field each.
  EXPECT_EQ(classic.properties[1].param, classic.properties[2].param);
  EXPECT_EQ(classic.properties[3].param, classic.properties[4].param);
  // Value must not share a field with facing or focus, or setting one property would change
  // another. Comparing against one name of each pair is enough, since the pairs were just shown to
  // be equal.
  EXPECT_NE(classic.properties[0].param, classic.properties[1].param);
  EXPECT_NE(classic.properties[0].param, classic.properties[3].param);
  // FacingDirection has the same param in both classes, at index 2 in the classic table and index
  // 1 in the desktop one.
  EXPECT_EQ(desktop.properties[1].param, classic.properties[2].param);

  // Collects the declarations in table order, so the comparisons below fail on a reordered event
  // as well as on a missing or extra one.
  auto declarations = [](const workbench::ClassInfo& info) {
    std::vector<std::string> texts;
    for (const auto& event : info.events) texts.push_back(event.declaration);
    return texts;
  };
  EXPECT_EQ(declarations(classic), (std::vector<std::string>{"Action", "GotFocus", "LostFocus"}));
  EXPECT_EQ(declarations(desktop), (std::vector<std::string>{"ValueChanged", "FocusReceived", "FocusLost"}));

  // Fatal on purpose, because the following lines read enums[0].
  ASSERT_EQ(classic.enums.size(), 1u);
  // Both classes refer to the same table, so the entries checked below on the classic class hold
  // for the desktop class too. The behaviour table is handled the same way further down.
  EXPECT_EQ(classic.enumsTable, desktop.enumsTable);
  EXPECT_EQ(classic.enums[0].name, "FacingDirections");
  EXPECT_EQ(classic.enums[0].type, "Integer");
  EXPECT_EQ(classic.enums[0].flags, 32u);
  EXPECT_EQ(classic.enums[0].entries, (std::vector<std::string>{"Right", "Left"}));
  EXPECT_EQ(classic.behaviourTable, desktop.behaviourTable);

  namespace slot = workbench::abi::behaviour;
  // The list is checked against the classic class alone; the equality of the two behaviour tables
  // carries the result over to the desktop class. A callback added to or removed from the triangle
  // must be reflected here.
  const std::vector<size_t> filled = {
      slot::kConstruct, slot::kDestruct,   slot::kRedraw,    slot::kMouseDown,  slot::kMouseDrag,
      slot::kMouseUp,   slot::kFocusGained, slot::kFocusLost, slot::kKeyDown,   slot::kSlot9,
      slot::kSlot10,    slot::kRedrawAt,   slot::kMouseEnter, slot::kMouseExit, slot::kSlot19,
      slot::kActionRequested, slot::kNativeHandle, slot::kAcceptsFocus};
  ExpectFilledSlots(classic, filled);
  EXPECT_TRUE(classic.layoutFaults.empty());
  EXPECT_TRUE(desktop.layoutFaults.empty());
}

TEST_F(DisclosureTriangleTest, StartsCollapsedWithoutFocusAndHandsTheHostAFixed) {
  Control& control = Create("DesktopDisclosureTriangle");
  EXPECT_FALSE(control.GetBoolean("Value"));
  // The property and the AcceptsFocus callback have to agree, here on false; the focus test checks
  // the same pair after allowing focus.
  EXPECT_FALSE(control.GetBoolean("AllowFocus"));
  EXPECT_FALSE(control.AcceptsFocus());
  EXPECT_EQ(control.GetInteger("FacingDirection"), 0);
  // Fatal, so that the type check on the next line never looks at a null pointer.
  ASSERT_NE(control.nativeHandleResult(), nullptr);
  EXPECT_TRUE(GTK_IS_FIXED(control.nativeHandleResult()));
  EXPECT_EQ(control.NativeHandle(), control.nativeHandleResult()) << "the same widget at every call";
}

// ---- Drawing ----------------------------------------------------------------------

cairo_surface_t* ReferenceArrow(GtkWidget* widget, int width, int height, double angle, double x, double y,
                                GtkStateFlags state) {
  // The surface starts fully transparent, so only the arrow leaves ink, and x, y is the top left
  // corner of its 12-pixel box. The caller owns the returned surface and must destroy it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  // The style context belongs to the widget, and the control under test draws with that same
  // widget. Saving and restoring around the state change keeps the forced state from leaking into
  // later drawings.
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, state);
  gtk_render_arrow(style, cr, angle, x, y, 12);
  gtk_style_context_restore(style);
  cairo_destroy(cr);
  // Cairo may hold back drawing, so the surface is flushed before anyone reads its pixels
  // directly.
  cairo_surface_flush(surface);
  return surface;
}

struct ArrowCase {
  const char* name;
  int top, left;
  int width, height;
  // 0 points right, and the other values tried (1, 2 and -1) all point left. An expanded triangle
  // points down whatever the facing is.
  int32_t facing;
  bool value;
  double angle;
  // Used by the RedrawAt variant only. The Redraw variant works out its own position, because its
  // origin is (0, 0) and the truncation there can give another result.
  int dx, dy;  // the 12-pixel box from the origin
};

// The box starts at the origin plus the half difference, the sum truncated
// toward zero: an odd difference lands one pixel lower at a positive origin
// (7 - 0.5 gives 6) and one pixel higher at a negative one (-10 + 0.5 gives -9).
const ArrowCase kArrowCases[] = {
    {"RightCollapsed", 5, 7, 18, 18, 0, false, kPi / 2, 3, 3},
    {"LeftCollapsed", 5, 7, 18, 18, 1, false, 3 * kPi / 2, 3, 3},
    {"OtherFacingIsLeft", 5, 7, 18, 18, 2, false, 3 * kPi / 2, 3, 3},
    {"NegativeFacingIsLeft", 5, 7, 18, 18, -1, false, 3 * kPi / 2, 3, 3},
    {"RightExpanded", 5, 7, 18, 18, 0, true, kPi, 3, 3},
    {"LeftExpanded", 5, 7, 18, 18, 1, true, kPi, 3, 3},
    {"OddWidthTruncates", 5, 7, 19, 18, 0, false, kPi / 2, 3, 3},
    {"Wide", 5, 7, 30, 21, 0, false, kPi / 2, 9, 4},
    {"NarrowerThanTheArrow", 5, 7, 10, 10, 1, true, kPi, -1, -1},
    {"ElevenPixels", 5, 7, 11, 11, 0, false, kPi / 2, -1, -1},
    {"ThirteenAtNegativeLeft", 5, -10, 13, 18, 0, true, kPi, 1, 3},
    {"ElevenAtNegativeLeft", 5, -10, 11, 18, 0, true, kPi, 0, 3},
};

// The bool picks the drawing path, true for redrawAt and false for redraw, so each shape runs
// twice: 12 cases make 24 tests.
class DisclosureDrawingTest : public vantrel_test::HostTestWithParam<std::tuple<ArrowCase, bool>> {};

TEST_P(DisclosureDrawingTest, CentredArrowMatchesGtk) {
  const auto& [c, offscreen] = GetParam();
  // Redraw takes its origin from the widget's allocation, redrawAt from the
  // bounds.
  Control& control = Create("DisclosureTriangle", c.top, c.left, c.top + c.height, c.left + c.width);
  // Facing and Value are both set before anything is drawn, since a drawing only reflects what is
  // stored at that moment.
  control.SetInteger("Facing", c.facing);
  control.SetBoolean("Value", c.value);
  ASSERT_NE(control.widget(), nullptr);
  // This host allocates the widget at (0, 0) in a container at the bounds,
  // and the redraw Graphics starts at the control's corner; redrawAt draws
  // at the bounds, without applying the Graphics' own origin.
  LayOut(host());
  GtkAllocation allocation;
  gtk_widget_get_allocation(control.widget(), &allocation);
  // The expected position on the Redraw path is computed from an origin of (0, 0). Any other
  // allocation would make the pixel comparison meaningless, so the test stops here instead.
  ASSERT_EQ(allocation.x, 0);
  ASSERT_EQ(allocation.y, 0);
  // The 60 x 60 canvas holds the shapes at positive origins whole. At left -10 with dx 1, redrawAt
  // puts the box on columns -9 to 2, so only three columns are visible; the reference is clipped
  // in the same way and still matches.
  Graphics& graphics = DrawOnPath(control, offscreen, 60, 60);
  // At origin (0, 0) half a pixel truncates to nothing, whichever way.
  const int x = offscreen ? c.left + c.dx : static_cast<int>((c.width - 12) / 2.0);
  const int y = offscreen ? c.top + c.dy : static_cast<int>((c.height - 12) / 2.0);
  cairo_surface_t* reference = ReferenceArrow(control.widget(), 60, 60, c.angle, x, y, GTK_STATE_FLAG_NORMAL);
  // Two blank surfaces would also differ in no pixel, so the ink is checked first.
  EXPECT_GT(graphics.CountInkPixels(), 0);
  EXPECT_EQ(DifferingPixels(graphics, reference), 0);
  cairo_surface_destroy(reference);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DisclosureDrawingTest,
                         ::testing::Combine(::testing::ValuesIn(kArrowCases), ::testing::Bool()),
                         [](const auto& info) {
                           // Yields names such as Wide_RedrawAt. GoogleTest needs them unique and
                           // made of letters, digits and underscores, which also restricts the
                           // names in the case table.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_RedrawAt" : "_Redraw");
                         });

// A host that puts the widget at the bounds in its own container and frames
// the Graphics in its coordinates: the widget, moved by someone else, takes
// the drawing with it.
TEST_F(DisclosureTriangleTest, RedrawFollowsTheWidgetsAllocationNotTheBounds) {
  // Set before Create, so that the control is placed under this rule from the start.
  host().options().placementRule = workbench::PlacementRule::ParentFrame;
  Control& control = Create("DesktopDisclosureTriangle", 0, 0, 18, 18);
  ASSERT_NE(host().gtk().fixed(), nullptr);
  // Only the widget moves; the control's bounds stay at (0, 0), which is what sets the two
  // possible origins apart. The events are then pumped and the layout forced so that the new
  // allocation is in place before it is read.
  gtk_fixed_move(GTK_FIXED(host().gtk().fixed()), control.widget(), 20, 30);
  host().gtk().PumpEvents();
  LayOut(host());
  GtkAllocation allocation;
  gtk_widget_get_allocation(control.widget(), &allocation);
  ASSERT_EQ(allocation.x, 20);
  ASSERT_EQ(allocation.y, 30);
  Graphics& graphics = host().MakeRedrawGraphics(control, 60, 60);
  control.Redraw(graphics);
  // The half difference is (18 - 12) / 2 = 3, so the box starts at 20 + 3 = 23 and 30 + 3 = 33.
  // Drawing from the bounds would have put it at (3, 3).
  cairo_surface_t* reference =
      ReferenceArrow(control.widget(), 60, 60, kPi / 2, 23, 33, GTK_STATE_FLAG_NORMAL);
  EXPECT_EQ(DifferingPixels(graphics, reference), 0);
  cairo_surface_destroy(reference);
}

// A widget the host never placed keeps GTK's allocation of an unallocated
// widget, (-1, -1), and redraw draws from there, not from the Graphics'
// origin as the placard and the image viewer do. Without a placed widget
// the control's own Graphics starts at its corner, so the triangle lands one
// pixel up and left of where a placed one would.
class UnplacedDisclosureTriangleTest : public HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override {
    options.widgetMode = workbench::WidgetMode::Unrealised;
  }
};

TEST_F(UnplacedDisclosureTriangleTest, RedrawDrawsFromTheUnallocatedWidgetsOrigin) {
  Control& control = Create("DisclosureTriangle", 10, 20, 28, 38);
  ASSERT_NE(control.widget(), nullptr);
  GtkAllocation allocation;
  gtk_widget_get_allocation(control.widget(), &allocation);
  ASSERT_EQ(allocation.x, -1);
  ASSERT_EQ(allocation.y, -1);
  Graphics& graphics = host().MakeRedrawGraphics(control, 40, 40);
  control.Redraw(graphics);
  // The allocation of -1 plus the half difference of 3 gives 2 on both axes. The bounds, at left
  // 20 and top 10, play no part in it.
  cairo_surface_t* reference = ReferenceArrow(control.widget(), 40, 40, kPi / 2, 2, 2, GTK_STATE_FLAG_NORMAL);
  EXPECT_GT(graphics.CountInkPixels(), 0);
  EXPECT_EQ(DifferingPixels(graphics, reference), 0);
  cairo_surface_destroy(reference);
}

// Away from the parent's corner, so that the control's own Graphics, in the
// parent's coordinates, must still bring the drawing onto the screen.
TEST_F(DisclosureTriangleTest, APressIsDrawnAtOnceWhereRedrawDrawsIt) {
  // Bounds of top 5, left 7, bottom 23 and right 25 make an 18 x 18 control. Mouse positions are
  // in the parent's coordinates, so the press at (12, 10) is 5 pixels in from the left and top
  // edges.
  Control& control = Triangle(kClassic, 5, 7, 23, 25);
  control.SetInteger("Facing", 1);
  EXPECT_TRUE(control.MouseDown(12, 10));
  ASSERT_EQ(control.screenGraphics().size(), 1u);
  // The reference is only as large as the control, with the box at 3, 3, because the control's
  // screen is measured from its own corner. The state is ACTIVE: the press itself draws the
  // pressed look, with no redraw by the host.
  cairo_surface_t* reference =
      ReferenceArrow(control.widget(), 18, 18, 3 * kPi / 2, 3, 3, GTK_STATE_FLAG_ACTIVE);
  EXPECT_GT(control.screenGraphics()[0]->CountInkPixels(), 0);
  EXPECT_EQ(DifferingPixels(*control.screenGraphics()[0], reference), 0);
  cairo_surface_destroy(reference);
}

// The colour of the ink a drawing left: which channel dominates.
enum class Ink { None, Red, Green, Blue, Other };

// Sums each channel over all pixels and calls a colour dominant when it exceeds four times the
// other two together. Faint antialiased edges keep their hue and do not upset the result. Alpha is
// ignored, so black ink counts as None; the colours set by Paint are what make the answer
// meaningful.
Ink InkOf(const std::vector<uint32_t>& pixels) {
  long red = 0, green = 0, blue = 0;
  for (uint32_t pixel : pixels) {
    red += (pixel >> 16) & 0xFF;
    green += (pixel >> 8) & 0xFF;
    blue += pixel & 0xFF;
  }
  if (red == 0 && green == 0 && blue == 0) return Ink::None;
  if (red > 4 * (green + blue)) return Ink::Red;
  if (green > 4 * (red + blue)) return Ink::Green;
  if (blue > 4 * (red + green)) return Ink::Blue;
  return Ink::Other;
}

std::vector<uint32_t> PixelsOf(const Graphics& graphics) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < graphics.height(); ++y)
    for (int x = 0; x < graphics.width(); ++x) pixels.push_back(graphics.Pixel(x, y));
  return pixels;
}

// Reads the control's own screen, where the immediate drawings land, and not a Graphics made for
// one redraw. InkOf only adds the pixels up, so their order does not matter.
std::vector<uint32_t> ScreenPixels(const Control& control) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < control.height(); ++y)
    for (int x = 0; x < control.width(); ++x) pixels.push_back(control.ScreenPixel(x, y));
  return pixels;
}

// Gives the triangle's widget one colour per state, so that a drawing
// tells which state it was made in: normal blue, active red, disabled green.
class DisclosureStateTest : public DisclosureTriangleTest {
 protected:
  // Needs a control that already has a widget, and must run before the first drawing whose colour
  // is checked. The rules with a state are more specific than the plain one and win whenever that
  // state is set.
  void Paint(Control& control) {
    GtkStyleContext* style = gtk_widget_get_style_context(control.widget());
    gtk_style_context_add_class(style, "state-probe");
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider,
                                    ".state-probe { color: #0000ff; }"
                                    ".state-probe:active { color: #ff0000; }"
                                    ".state-probe:disabled { color: #00ff00; }",
                                    -1, nullptr);
    // User priority ranks above the theme, so the probe colours win on whatever theme the tests
    // run under.
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_USER);
    // The style context holds its own reference, so the one from gtk_css_provider_new is dropped
    // here.
    g_object_unref(provider);
  }

  // Draws through the redraw path into a separate Graphics, so it shows the look the control has
  // now and not what an earlier immediate drawing left on the screen.
  Ink Redrawn(Control& control) {
    Graphics& graphics = host().MakeRedrawGraphics(control);
    control.Redraw(graphics);
    return InkOf(PixelsOf(graphics));
  }

  // What the last immediate drawing left on the control's screen, which
  // is cleared afterwards.
  Ink TakeScreen(Control& control) {
    // The ink is read before the screen is cleared. Without the clearing, a drag that draws
    // nothing would still show the red of the press before it.
    Ink ink = InkOf(ScreenPixels(control));
    control.ClearScreen();
    return ink;
  }
};

TEST_F(DisclosureStateTest, StatesShowOnRedrawAndHoverDoesNot) {
  Control& control = Triangle(kDesktop);
  Paint(control);
  EXPECT_EQ(Redrawn(control), Ink::Blue);
  control.MouseEnter();
  EXPECT_EQ(Redrawn(control), Ink::Blue) << "hover does not change the look";
  control.MouseExit();
  // Checked before the control is disabled, so the result speaks for entering and leaving alone.
  EXPECT_TRUE(control.invalidations().empty()) << "entering and leaving ask for no redraw";
  control.SetEnabled(false);
  EXPECT_EQ(Redrawn(control), Ink::Green);
}

// One host call and its visible effect. Disable and Enable ignore x and y. Ink::None means that no
// immediate drawing took place at all, which the test also confirms by counting the Graphics.
struct Step {
  enum Kind { Down, Drag, Up, Disable, Enable } kind;
  int x, y;
  Ink drawn;  // what is drawn at once into the control's screen
};

struct TrackCase {
  const char* name;
  std::vector<Step> steps;
  // Also the final Value, since the control starts false and each case has a single press. It is
  // true only if the release comes inside while the control is enabled.
  bool toggles;
  // A release asks for a redraw only if the pressed look is still showing. In ReleasedOutside the
  // drag to x 18 has already drawn the normal look, so the count is 0; without that drag the
  // release itself must end the look, and the count is 1.
  int invalidations;  // asked of the host; only by a release
};

// The control is 18 x 18 at the origin: x or y of 18 is outside.
const TrackCase kTrackCases[] = {
    {"ClickInside", {{Step::Down, 5, 5, Ink::Red}, {Step::Up, 5, 5, Ink::None}}, true, 1},
    {"ClickAtTheLastPixel", {{Step::Down, 17, 17, Ink::Red}, {Step::Up, 17, 17, Ink::None}}, true, 1},
    {"ReleasedOutside",
     {{Step::Down, 5, 5, Ink::Red}, {Step::Drag, 18, 5, Ink::Blue}, {Step::Up, 18, 5, Ink::None}},
     false,
     0},
    {"ReleasedBelow",
     {{Step::Down, 5, 5, Ink::Red}, {Step::Drag, 5, 18, Ink::Blue}, {Step::Up, 5, 40, Ink::None}},
     false,
     0},
    {"DraggedBackIn",
     {{Step::Down, 5, 5, Ink::Red},
      {Step::Drag, 6, 6, Ink::None},
      {Step::Drag, 30, 6, Ink::Blue},
      {Step::Drag, 31, 6, Ink::None},
      {Step::Drag, 9, 9, Ink::Red},
      {Step::Up, 9, 9, Ink::None}},
     true,
     1},
    // The host need not report the pointer leaving before the release, and
    // the control may be disabled while the button is held: the release
    // still ends the pressed look, with one redraw.
    {"ReleasedOutsideWithoutADrag", {{Step::Down, 5, 5, Ink::Red}, {Step::Up, 18, 5, Ink::None}}, false, 1},
    {"ReleasedWhileDisabled",
     {{Step::Down, 5, 5, Ink::Red}, {Step::Disable, 0, 0, Ink::None}, {Step::Up, 5, 5, Ink::None}, {Step::Enable, 0, 0, Ink::None}},
     false,
     1},
    {"DisabledAndReleasedOutside",
     {{Step::Down, 5, 5, Ink::Red}, {Step::Disable, 0, 0, Ink::None}, {Step::Up, 30, 5, Ink::None}, {Step::Enable, 0, 0, Ink::None}},
     false,
     1},
};

// The base fixture is already a GoogleTest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DisclosureTrackingTest : public DisclosureStateTest,
                               public ::testing::WithParamInterface<std::tuple<TrackCase, Names>> {};

TEST_P(DisclosureTrackingTest, PressFeedbackAndToggle) {
  const auto& [track, names] = GetParam();
  Control& control = Triangle(names);
  Paint(control);
  // Running total over all steps: TakeScreen clears the pixels but leaves the list of screen
  // Graphics as it is. In DraggedBackIn it goes 1, 1, 2, 2, 3, 3, because a drag draws only when
  // it crosses the edge.
  size_t draws = 0;
  for (const Step& step : track.steps) {
    SCOPED_TRACE("step at " + std::to_string(step.x) + ", " + std::to_string(step.y));
    if (step.kind == Step::Down) {
      EXPECT_TRUE(control.MouseDown(step.x, step.y));
    }
    if (step.kind == Step::Drag) control.MouseDrag(step.x, step.y);
    if (step.kind == Step::Up) control.MouseUp(step.x, step.y);
    if (step.kind == Step::Disable || step.kind == Step::Enable) control.SetEnabled(step.kind == Step::Enable);
    // Taken after every step, so that each one is judged by its own drawing alone.
    EXPECT_EQ(TakeScreen(control), step.drawn);
    if (step.drawn != Ink::None) ++draws;
    EXPECT_EQ(control.screenGraphics().size(), draws) << "one Graphics per immediate drawing";
  }
  EXPECT_EQ(control.GetBoolean("Value"), track.toggles);
  // Compares the whole log, so a second event or a focus event would fail the test as surely as a
  // missing one.
  EXPECT_EQ(host().logs().EventNames(), track.toggles ? std::vector<std::string>{names.value} : std::vector<std::string>{});
  EXPECT_EQ(control.invalidateCount(), track.invalidations) << "only the release goes through the host";
  // Blue needs the control enabled again, which is why the cases that disable it end with an
  // Enable step. A pressed state that survived the release would show red.
  EXPECT_EQ(Redrawn(control), Ink::Blue) << "no press is left over";
}

// Eight paths on two classes make 16 tests.
INSTANTIATE_TEST_SUITE_P(Paths, DisclosureTrackingTest,
                         ::testing::Combine(::testing::ValuesIn(kTrackCases), ::testing::Values(kClassic, kDesktop)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).className;
                         });

TEST_F(DisclosureStateTest, APressOutsideIsNotTaken) {
  Control& control = Triangle(kClassic, 10, 10, 28, 28);
  Paint(control);
  // The control covers 10 to 27 on both axes: 28 is its right bound and already outside, and y 9
  // lies just above the top.
  EXPECT_FALSE(control.MouseDown(28, 15));
  EXPECT_FALSE(control.MouseDown(15, 9));
  EXPECT_TRUE(control.screenGraphics().empty());
  // This press is accepted and would draw, so it has to come after the check that nothing was
  // drawn.
  EXPECT_TRUE(control.MouseDown(10, 10)) << "the left and top edges are inside";
}

TEST_F(DisclosureStateTest, DisabledTakesThePressButNeverToggles) {
  Control& control = Triangle(kDesktop);
  Paint(control);
  control.SetEnabled(false);
  // The press is reported as taken even though the control is disabled. The drags then leave and
  // re-enter the bounds, the moves that would draw at once on an enabled control.
  EXPECT_TRUE(control.MouseDown(5, 5));
  control.MouseDrag(30, 5);
  control.MouseDrag(5, 5);
  control.MouseUp(5, 5);
  EXPECT_TRUE(control.screenGraphics().empty()) << "nothing drawn at once";
  EXPECT_FALSE(control.GetBoolean("Value"));
  EXPECT_TRUE(host().logs().EventNames().empty());
  EXPECT_EQ(Redrawn(control), Ink::Green);
}

TEST_F(DisclosureTriangleTest, AnEnabledStateTheHostCannotReportActsDisabled) {
  host().options().omittedEntryPoints.insert("REALGetControlEnabled");
  Control& control = Triangle(kClassic);
  // The outcome matches that of a disabled control: the press is taken, but the release neither
  // stores a new Value nor raises the event.
  EXPECT_TRUE(control.MouseDown(5, 5));
  control.MouseUp(5, 5);
  EXPECT_FALSE(control.GetBoolean("Value"));
  EXPECT_TRUE(host().logs().EventNames().empty());
}

// ---- Keyboard ----------------------------------------------------------------------

struct KeyCase {
  const char* name;
  bool focused;
  bool enabled;
  int32_t key;
  // With left 60 and a width of 0 the centre falls on 60, and no column is inside, so the key is
  // handled but toggles nothing. A width of 1 leaves column 60 alone inside, and the click has to
  // land on it.
  int width;
  bool handled;
  bool toggles;
};

const KeyCase kKeyCases[] = {
    {"Space", true, true, 32, 18, true, true},
    {"Return", true, true, 13, 18, true, true},
    {"SpaceWithoutFocus", false, true, 32, 18, false, false},
    {"ReturnWithoutFocus", false, true, 13, 18, false, false},
    {"DisabledStillHandled", true, false, 32, 18, true, false},
    {"ZeroWidthCentreIsOutside", true, true, 32, 0, true, false},
    {"OneWide", true, true, 13, 1, true, true},
    {"UpArrowKey", true, true, 30, 18, false, false},
    {"Letter", true, true, 'a', 18, false, false},
    {"Tab", true, true, 9, 18, false, false},
};

class DisclosureKeyTest : public DisclosureTriangleTest,
                          public ::testing::WithParamInterface<std::tuple<KeyCase, Names>> {};

TEST_P(DisclosureKeyTest, SpaceAndReturnClickTheCentre) {
  const auto& [c, names] = GetParam();
  // Away from the origin, so that the centre is computed from the bounds.
  Control& control = c.focused ? FocusedTriangle(names, 40, 60, 58, 60 + c.width)
                               : Triangle(names, 40, 60, 58, 60 + c.width);
  // Disabled only after focus was given, so DisabledStillHandled describes a control that was
  // focused while enabled and then switched off.
  control.SetEnabled(c.enabled);
  EXPECT_EQ(control.KeyDown(c.key), c.handled);
  EXPECT_EQ(control.GetBoolean("Value"), c.toggles);
  EXPECT_EQ(host().logs().EventNames(), c.toggles ? std::vector<std::string>{names.value} : std::vector<std::string>{});
  // A toggling key asks for exactly one redraw, as a mouse click does. In the other cases the
  // count stays 0, even where the key was handled.
  EXPECT_EQ(control.invalidateCount(), c.toggles ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, DisclosureKeyTest,
                         ::testing::Combine(::testing::ValuesIn(kKeyCases), ::testing::Values(kClassic, kDesktop)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).className;
                         });

TEST_F(DisclosureStateTest, AKeyPressShowsThePressAndLeavesNoneBehind) {
  Control& control = FocusedTriangle(kClassic);
  Paint(control);
  EXPECT_TRUE(control.KeyDown(32));
  // Press and release both happen within the one KeyDown call. The red stays on the screen because
  // the release only asks the host for a redraw, and this test has not performed one yet.
  EXPECT_EQ(TakeScreen(control), Ink::Red);
  EXPECT_EQ(Redrawn(control), Ink::Blue);
  EXPECT_TRUE(control.KeyDown(13));
  EXPECT_FALSE(control.GetBoolean("Value")) << "toggled twice";
}

// ---- Focus -------------------------------------------------------------------------

TEST_F(DisclosureTriangleTest, FocusIsAcceptedOnlyWhenAllowedAndOnlyOnChange) {
  for (const Names& names : {kClassic, kDesktop}) {
    SCOPED_TRACE(names.className);
    // Both classes run on the same host and share its log, so each round starts by clearing it.
    host().logs().ClearEvents();
    Control& control = Triangle(names);
    // Focus is not allowed yet, so the gain is refused, and the loss that follows has nothing to
    // undo: no event, no redraw, and no reaction to keys.
    control.FocusGained();
    control.FocusLost();
    EXPECT_TRUE(host().logs().EventNames().empty());
    EXPECT_EQ(control.invalidateCount(), 0);
    EXPECT_FALSE(control.KeyDown(32)) << "focus was refused";

    // Compares addresses, not text, which works because the loop's copies keep kClassic's pointer.
    // The classic class goes through the deprecated name, so the test also shows that AcceptFocus
    // reaches AcceptsFocus.
    control.SetBoolean(names.className == kClassic.className ? "AcceptFocus" : "AllowFocus", true);
    EXPECT_TRUE(control.AcceptsFocus());
    control.FocusLost();  // not focused yet: ignored
    control.FocusGained();
    control.FocusGained();  // already focused: ignored
    // The single redraw belongs to the first accepted FocusGained. Allowing focus, the early
    // FocusLost and the repeated FocusGained add none.
    EXPECT_EQ(control.invalidateCount(), 1);
    EXPECT_TRUE(control.KeyDown(32));
    control.FocusLost();
    control.FocusLost();
    EXPECT_FALSE(control.KeyDown(32));
    // One event for each real change, in order. The second FocusLost and the space pressed after
    // focus was lost leave no entry.
    EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{names.gotFocus, names.value, names.lostFocus}));
  }
}

// ---- Value, facing, actionRequested ----------------------------------------------------------

TEST_F(DisclosureTriangleTest, SettingValueRaisesTheEventEvenWhenUnchangedThenRedraws) {
  for (const Names& names : {kClassic, kDesktop}) {
    SCOPED_TRACE(names.className);
    host().logs().ClearEvents();
    Control& control = Create(names.className);
    std::vector<std::pair<bool, int>> seen;  // Value and invalidations when the event came
    control.Handle(names.value, {.onRaise = [&](const workbench::RaisedEvent&) {
                     seen.emplace_back(control.GetBoolean("Value"), control.invalidateCount());
                   }});
    // Value is already false here, and the event is still expected.
    control.SetBoolean("Value", false);
    control.SetBoolean("Value", true);
    control.SetBoolean("Value", true);
    // The count seen by each handler is one behind: 0, 1, 2 during the events and 3 at the end.
    // The setter therefore stores, raises the event and only then asks for the redraw.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{false, 0}, {true, 1}, {true, 2}}));
    EXPECT_EQ(control.invalidateCount(), 3);
    for (const workbench::Invalidation& invalidation : control.invalidations()) EXPECT_TRUE(invalidation.argument);
  }
}

TEST_F(DisclosureTriangleTest, AReleaseStoresAndInvalidatesBeforeTheEvent) {
  Control& control = Create("DesktopDisclosureTriangle");
  std::vector<std::pair<bool, int>> seen;
  control.Handle("ValueChanged", {.onRaise = [&](const workbench::RaisedEvent&) {
                   seen.emplace_back(control.GetBoolean("Value"), control.invalidateCount());
                 }});
  control.MouseDown(5, 5);
  control.MouseUp(5, 5);
  control.MouseDown(5, 5);
  control.MouseUp(5, 5);
  // The reverse of the setter's order: during the first event one redraw has already been asked
  // for, during the second two. A handler sees the new Value in either case.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{true, 1}, {false, 2}}));
  EXPECT_EQ(control.GetBooleanByte("Value"), 0);
}

TEST_F(DisclosureTriangleTest, ActionRequestedRaisesTheEventAlone) {
  for (const Names& names : {kClassic, kDesktop}) {
    SCOPED_TRACE(names.className);
    host().logs().ClearEvents();
    Control& control = Triangle(names);
    control.ActionRequested();
    // The argument makes no difference: both calls raise the same event once.
    control.ActionRequested(7);
    EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{names.value, names.value}));
    // ActionRequested does not toggle, so a handler that reads Value during this event finds the
    // old state.
    EXPECT_FALSE(control.GetBoolean("Value"));
    EXPECT_EQ(control.invalidateCount(), 0);
  }
}

TEST_F(DisclosureTriangleTest, FacingNamesShareAFieldAndChangeNothingAtOnce) {
  Control& control = Triangle(kClassic);
  control.SetInteger("Facing", 1);
  EXPECT_EQ(control.GetInteger("FacingDirection"), 1);
  control.SetInteger("FacingDirection", 7);
  EXPECT_EQ(control.GetInteger("Facing"), 7) << "stored unchecked";
  // Setting the facing asks for no redraw and raises no event; the new direction appears the next
  // time the control is drawn.
  EXPECT_TRUE(control.invalidations().empty());
  EXPECT_TRUE(host().logs().EventNames().empty());
}

TEST_F(DisclosureTriangleTest, NoEventHandlerStillToggles) {
  // Made with Create and not with Triangle, so no handler is attached: storing the new Value must
  // not depend on someone listening.
  Control& control = Create("DisclosureTriangle");
  control.MouseDown(5, 5);
  control.MouseUp(5, 5);
  EXPECT_TRUE(control.GetBoolean("Value"));
  EXPECT_TRUE(host().logs().EventNames().empty());
}

// ---- Missing pieces --------------------------------------------------------------------

TEST_F(DisclosureTriangleTest, DrawsNothingWithoutACairoContextOrAWidget) {
  Control& control = Create("DisclosureTriangle");
  // Runs through two ways in which the cairo handle can be lacking, and tries both drawing paths
  // for each. Every round uses new Graphics, so the ink counts are not mixed.
  for (workbench::HandleMode mode : {workbench::HandleMode::Zero, workbench::HandleMode::Absent}) {
    Graphics& own = host().MakeRedrawGraphics(control);
    own.SetHandleMode(mode);
    control.Redraw(own);
    Graphics& at = host().MakeGraphics(18, 18, workbench::RedrawAtSetup());
    at.SetHandleMode(mode);
    control.RedrawAt(at);
    EXPECT_EQ(own.CountInkPixels(), 0);
    EXPECT_EQ(at.CountInkPixels(), 0);
  }

  // Changed only after the first control was made, so that control has a widget and lacks just the
  // cairo context, while headless has no widget at all.
  host().options().widgetMode = workbench::WidgetMode::None;
  Control& headless = Create("DisclosureTriangle");
  EXPECT_EQ(DrawOnPath(headless, false, 18, 18).CountInkPixels(), 0);
  EXPECT_EQ(DrawOnPath(headless, true, 18, 18).CountInkPixels(), 0);
  EXPECT_TRUE(headless.MouseDown(5, 5));
  headless.MouseUp(5, 5);
  EXPECT_TRUE(headless.GetBoolean("Value")) << "the toggle does not depend on drawing";
}

TEST_F(DisclosureTriangleTest, WorksWhenTheHostGivesNoControlGraphics) {
  // The press and the drags draw at once through a Graphics the control gets from the host. With
  // none to be had, that drawing is skipped, and the toggle must still complete.
  host().options().controlScreens = false;
  Control& control = Create("DesktopDisclosureTriangle");
  EXPECT_TRUE(control.MouseDown(5, 5));
  control.MouseDrag(40, 5);
  control.MouseDrag(5, 5);
  control.MouseUp(5, 5);
  EXPECT_TRUE(control.GetBoolean("Value"));
}

}  // namespace

namespace {

// A program may end the instance from its own handler; nothing after the
// handler may touch it (the host reports any use of the dead instance).
TEST_F(DisclosureTriangleTest, AHandlerThatEndsTheInstanceIsTheLastThingThatTouchesIt) {
  for (const Names& names : {kClassic, kDesktop}) {
    SCOPED_TRACE(names.className);
    auto endsInstance = [&](Control& control) {
      control.Handle(names.value, {.onRaise = [&](const workbench::RaisedEvent&) { host().Destroy(control); }});
    };
    // Each path gets a new instance, because the handler destroys the one that raised the event.
    // The setter matters most here: it asks for its redraw after the event, and that step must not
    // reach a destroyed instance.
    Control& bySetter = Triangle(names);
    endsInstance(bySetter);
    bySetter.SetBoolean("Value", true);

    Control& byClick = Triangle(names);
    endsInstance(byClick);
    byClick.MouseDown(9, 9);
    byClick.MouseUp(9, 9);

    Control& byKey = FocusedTriangle(names);
    endsInstance(byKey);
    // The key must still be reported as handled although the instance is gone by then, so the
    // result cannot be read from the instance after the event.
    EXPECT_TRUE(byKey.KeyDown(32));
  }
}

}  // namespace
