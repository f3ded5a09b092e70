// The popup arrow: its glyph compared with GTK's own arrow rendering from
// the control's style context (box, size, angle and state), and its events.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/ControlTestSupport.h"
#include "support/HostTest.h"

namespace {

using vantrel_test::DifferingPixels;
using vantrel_test::HandleMouseEvents;
using vantrel_test::HostTest;
using vantrel_test::MouseEventSeen;
using vantrel_test::MouseEventsSeen;
using vantrel_test::PressDragRelease;

// gtk_render_arrow takes its angle in radians, with 0 pointing up and growing clockwise, so pi / 2
// points right and 3 * pi / 2 left.
constexpr double kPi = 3.141592653589793;

// Pairs a facing value written to the control with the angle and size GTK must be given for the
// same picture. The name becomes part of the test's name, so it has to be unique and free of
// spaces.
struct ArrowCase {
  const char* name;
  int32_t facing;
  double angle;
  double size;
};

// Values 0 to 3 are the 10-pixel arrows and 4 to 7 repeat the same order at 8 pixels. The last two
// rows pin what happens outside that range: 9 is expected to look like 6, and -1 like 2.
const ArrowCase kArrowCases[] = {
    {"East", 0, kPi / 2, 10},       {"West", 1, 3 * kPi / 2, 10},     {"North", 2, 0, 10},
    {"South", 3, kPi, 10},          {"SmallEast", 4, kPi / 2, 8},     {"SmallWest", 5, 3 * kPi / 2, 8},
    {"SmallNorth", 6, 0, 8},        {"SmallSouth", 7, kPi, 8},        {"AboveRangeIsSmallNorth", 9, 0, 8},
    {"NegativeIsNorth", -1, 0, 10},
};

// What GTK draws for the arrow, straight from the widget's style context.
cairo_surface_t* ReferenceArrow(GtkWidget* widget, int width, int height, double angle, double x, double y,
                                double size, GtkStateFlags state) {
  // The caller owns the returned surface and must destroy it.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  // The state is set between save and restore, so it ends with this call. The context-state test
  // depends on that: it draws a reference in each round and then expects the context's state to be
  // unchanged in the next.
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, state);
  gtk_render_arrow(style, cr, angle, x, y, size);
  gtk_style_context_restore(style);
  cairo_destroy(cr);
  // Flushing completes any pending drawing, so the pixels can be read directly from the surface's
  // memory.
  cairo_surface_flush(surface);
  return surface;
}

// Chooses the drawing route, RedrawAt when offscreen and Redraw otherwise, and whether the control
// is enabled.
struct ArrowPath {
  bool offscreen;
  bool enabled;
};

class PopupArrowDrawingTest : public vantrel_test::HostTestWithParam<std::tuple<ArrowCase, ArrowPath>> {};

// Create takes top, left, bottom, right: this control is 40 x 40 with its corner at x 100, y 50.
// Ten arrows on three paths give 30 tests; a disabled arrow is tried through Redraw only.
TEST_P(PopupArrowDrawingTest, MatchesGtksArrowInTheTopLeftBox) {
  const auto& [arrow, path] = GetParam();
  // A control larger than the glyph: the glyph stays in the top-left corner.
  workbench::Control& control = Create("DesktopPopupArrow", 50, 100, 90, 140);
  control.SetInteger("FacingDirection", arrow.facing);
  control.SetEnabled(path.enabled);
  // redraw draws from its own Graphics' (0, 0), the control's corner;
  // redrawAt at the bounds, whatever the Graphics' origin.
  workbench::Graphics& graphics = DrawOnPath(control, path.offscreen, 160, 100);
  ASSERT_NE(control.widget(), nullptr);
  // On the offscreen path the arrow lands at the control's bounds, so a 10-pixel glyph covers x
  // 100 to 110 and y 50 to 60, inside the 160 x 100 surface.
  const double x = path.offscreen ? 100 : 0;
  const double y = path.offscreen ? 50 : 0;
  cairo_surface_t* reference =
      ReferenceArrow(control.widget(), 160, 100, arrow.angle, x, y, arrow.size,
                     path.enabled ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_INSENSITIVE);
  // Without this check, two blank pictures would count as a match.
  EXPECT_GT(graphics.CountInkPixels(), 0);
  EXPECT_EQ(DifferingPixels(graphics, reference), 0);
  cairo_surface_destroy(reference);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, PopupArrowDrawingTest,
    ::testing::Combine(::testing::ValuesIn(kArrowCases),
                       ::testing::Values(ArrowPath{false, true}, ArrowPath{true, true}, ArrowPath{false, false})),
    [](const auto& info) {
      // Gives names such as East_Redraw, SmallWest_RedrawAt and North_Redraw_Disabled.
      const ArrowPath& path = std::get<1>(info.param);
      return std::string(std::get<0>(info.param).name) + (path.offscreen ? "_RedrawAt" : "_Redraw") +
             (path.enabled ? "" : "_Disabled");
    });

// The native widget is the host's: whatever state its style context is in
// when the arrow is drawn (the widget's own, with its text direction, or one
// the host put on it, the arrow's own state among them), the arrow is drawn
// in the arrow's state and the context is left in the state it came in.
struct ContextStateCase {
  const char* name;
  bool setState;  // false: the state the widget gave its context
  // Used only when setState is true.
  GtkStateFlags contextState;
  bool enabled;
};

const ContextStateCase kContextStateCases[] = {
    {"WidgetsOwn", false, GTK_STATE_FLAG_NORMAL, true},
    {"WidgetsOwnDisabled", false, GTK_STATE_FLAG_NORMAL, false},
    {"AlreadyNormal", true, GTK_STATE_FLAG_NORMAL, true},
    {"AlreadyInsensitive", true, GTK_STATE_FLAG_INSENSITIVE, false},
    {"InsensitiveWhileEnabled", true, GTK_STATE_FLAG_INSENSITIVE, true},
    {"PrelightWhileDisabled", true, GTK_STATE_FLAG_PRELIGHT, false},
};

class PopupArrowContextStateTest : public vantrel_test::HostTestWithParam<ContextStateCase> {};

TEST_P(PopupArrowContextStateTest, DrawsInItsOwnStateAndLeavesTheContextAsItFoundIt) {
  const ContextStateCase& c = GetParam();
  // The facing is never set, so it stays 0, East, which is why the reference below uses kPi / 2
  // and size 10.
  workbench::Control& control = Create("PopupArrow", 0, 0, 10, 10);
  control.SetEnabled(c.enabled);
  ASSERT_NE(control.widget(), nullptr);
  GtkStyleContext* style = gtk_widget_get_style_context(control.widget());
  // Adwaita draws this arrow alike in every state; here each state, the
  // text direction included, has a colour of its own.
  GtkCssProvider* provider = gtk_css_provider_new();
  // The pseudo-class rules have equal specificity, so the later one wins. A normal state without
  // flags gives blue and an insensitive one red, while a widget's own left-to-right state gives
  // yellow. An arrow drawn in a leftover state therefore differs from the reference in colour.
  ASSERT_TRUE(gtk_css_provider_load_from_data(
      provider, "* { color: #0000ff; } *:disabled { color: #ff0000; } *:hover { color: #00ff00; }"
                " *:dir(ltr) { color: #ffff00; }", -1, nullptr));
  // User priority ranks above the theme's, so these colours win over it.
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_USER);
  if (c.setState) gtk_style_context_set_state(style, c.contextState);
  // Read after the optional set_state, so it holds whichever state the drawing will meet.
  const GtkStateFlags before = gtk_style_context_get_state(style);

  // The second round shows that the first drawing left nothing behind that changes the next one.
  for (int drawing = 0; drawing < 2; ++drawing) {
    workbench::Graphics& graphics = DrawOnPath(control, false, 10, 10);
    EXPECT_EQ(gtk_style_context_get_state(style), before) << "drawing " << drawing;
    cairo_surface_t* reference = ReferenceArrow(control.widget(), 10, 10, kPi / 2, 0, 0, 10,
                                                c.enabled ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_INSENSITIVE);
    EXPECT_EQ(DifferingPixels(graphics, reference), 0) << "drawing " << drawing;
    cairo_surface_destroy(reference);
  }
  gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(provider));
  // The context took its own reference when the provider was added; this drops the one from
  // gtk_css_provider_new.
  g_object_unref(provider);
}

INSTANTIATE_TEST_SUITE_P(ContextStates, PopupArrowContextStateTest, ::testing::ValuesIn(kContextStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PopupArrowTest : public HostTest {};

TEST_F(PopupArrowTest, DirectionsLookDifferent) {
  // Each call makes a fresh control and returns its 100 pixels row by row, so pictures can be
  // compared without a GTK reference.
  auto draw = [&](int32_t facing, bool enabled) {
    workbench::Control& control = Create("PopupArrow", 0, 0, 10, 10);
    control.SetInteger("Facing", facing);
    control.SetEnabled(enabled);
    workbench::Graphics& graphics = host().MakeRedrawGraphics(control);
    control.Redraw(graphics);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) pixels.push_back(graphics.Pixel(x, y));
    return pixels;
  };
  EXPECT_NE(draw(0, true), draw(1, true));
  EXPECT_NE(draw(2, true), draw(3, true));
  EXPECT_NE(draw(0, true), draw(2, true));
}

// The host's widget may not change its look when insensitive, so the test
// gives it a style that paints insensitive arrows pure red.
TEST_F(PopupArrowTest, DisabledArrowIsDrawnInTheInsensitiveState) {
  workbench::Control& control = Create("PopupArrow", 0, 0, 10, 10);
  ASSERT_NE(control.widget(), nullptr);
  GtkCssProvider* provider = gtk_css_provider_new();
  ASSERT_TRUE(gtk_css_provider_load_from_data(provider, "* { color: #0000ff; } *:disabled { color: #ff0000; }", -1,
                                              nullptr));
  GtkStyleContext* style = gtk_widget_get_style_context(control.widget());
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_USER);

  // Sums red (bits 16 to 23) and blue (bits 0 to 7) over the whole picture, so soft edges don't
  // matter. A picture with equal sums, such as a uniform grey one, gives '?' and fails both
  // checks.
  auto dominantChannel = [&](bool enabled) {
    control.SetEnabled(enabled);
    workbench::Graphics& graphics = host().MakeRedrawGraphics(control);
    control.Redraw(graphics);
    long red = 0, blue = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        red += (graphics.Pixel(x, y) >> 16) & 0xFF;
        blue += graphics.Pixel(x, y) & 0xFF;
      }
    return red > blue ? 'r' : blue > red ? 'b' : '?';
  };
  EXPECT_EQ(dominantChannel(true), 'b');
  EXPECT_EQ(dominantChannel(false), 'r');
  gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(provider));
  g_object_unref(provider);
}

TEST_F(PopupArrowTest, DrawsNothingWithoutAWidgetOrACairoContext) {
  // The mode is set before Create, so that the control is made without a widget; both drawing
  // routes must then leave no ink.
  host().options().widgetMode = workbench::WidgetMode::None;
  workbench::Control& headless = Create("PopupArrow", 0, 0, 10, 10);
  EXPECT_EQ(DrawOnPath(headless, false, 10, 10).CountInkPixels(), 0);
  EXPECT_EQ(DrawOnPath(headless, true, 10, 10).CountInkPixels(), 0);

  host().options().widgetMode = workbench::WidgetMode::Realised;
  workbench::Control& control = Create("PopupArrow", 0, 0, 10, 10);
  workbench::Graphics& noContext = host().MakeRedrawGraphics(control);
  // This control has a widget, so the missing cairo handle is the only reason left for drawing
  // nothing.
  noContext.SetHandleMode(workbench::HandleMode::Zero);
  control.Redraw(noContext);
  EXPECT_EQ(noContext.CountInkPixels(), 0);
}

TEST_F(PopupArrowTest, AnUnrealisedWidgetStillGivesTheThemeLook) {
  host().options().widgetMode = workbench::WidgetMode::Unrealised;
  workbench::Control& control = Create("PopupArrow", 0, 0, 10, 10);
  workbench::Graphics& graphics = host().MakeRedrawGraphics(control);
  control.Redraw(graphics);
  // Only the presence of ink is checked; the exact shape is compared with GTK's in the drawing
  // tests.
  EXPECT_GT(graphics.CountInkPixels(), 0);
}

TEST_F(PopupArrowTest, FacingNamesShareOneFieldAndSettingItDoesNotRedraw) {
  workbench::Control& control = Create("PopupArrow");
  control.SetInteger("Facing", 5);
  EXPECT_EQ(control.GetInteger("FacingDirection"), 5);
  // The raw number survives a round trip, so it isn't clamped on writing; out-of-range values are
  // dealt with when the arrow is drawn.
  control.SetInteger("FacingDirection", 12345);
  EXPECT_EQ(control.GetInteger("Facing"), 12345) << "stored unchecked";
  EXPECT_TRUE(control.invalidations().empty());
  EXPECT_EQ(Create("DesktopPopupArrow").GetInteger("FacingDirection"), 0) << "a zero-filled record faces East";
}

TEST_F(PopupArrowTest, MouseEventsAreRelativeToTheControlInBothGenerations) {
  for (const char* className : {"PopupArrow", "DesktopPopupArrow"}) {
    SCOPED_TRACE(className);
    // Both classes share one host, so events from the first round would otherwise show up in the
    // second's list.
    host().logs().ClearEvents();
    workbench::Control& control = Create(className, 50, 100, 60, 110);
    control.SetEnabled(false);  // a disabled arrow still reports the mouse
    HandleMouseEvents(control);
    // With the control's corner at (100, 50), the press at (103, 57) is reported as (3, 7). The
    // drag to (111, 49) lies outside and comes through unclamped as (11, -1).
    EXPECT_TRUE(PressDragRelease(control, {103, 57}, {111, 49}, {100, 50}));
    EXPECT_EQ(MouseEventsSeen(host()),
              (std::vector<MouseEventSeen>{{"MouseDown", 3, 7}, {"MouseDrag", 11, -1}, {"MouseUp", 0, 0}}));
    EXPECT_TRUE(control.invalidations().empty());
  }
}

TEST_F(PopupArrowTest, MouseDownWithoutAHandlerAnswersFalse) {
  workbench::Control& control = Create("DesktopPopupArrow");
  EXPECT_FALSE(control.MouseDown(2, 2));
  // A handler that returns false must give the same answer as having no handler.
  control.Handle("MouseDown", {.result = false});
  EXPECT_FALSE(control.MouseDown(2, 2));
}

}  // namespace
