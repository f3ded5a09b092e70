// The bevel button's drawing: the theme button compared pixel for pixel with
// GTK's own rendering of a GtkButton in the expected state and rectangle (on
// the redraw path, the redrawAt path and for immediate drawing), the custom
// background colour, the icon rectangle and caption position from the
// recorded host calls, the caption's text, colour and font, the menu arrow,
// and the style normalisation.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/ControlTestSupport.h"
#include "support/HostTest.h"

namespace {

using vantrel_test::ScreenStylesheet;
using workbench::Control;
using workbench::Graphics;
using workbench::GraphicsCall;

namespace abi = workbench::abi;
namespace names = workbench::abi::names;

// GTK measures arrow angles clockwise from north, so kPi points an arrow down and kPi / 2 points
// it right; the menu arrow tests pass exactly these two.
constexpr double kPi = 3.141592653589793;

// The control sits away from the origin: bounds top 10, left 20, 60 x 22.
constexpr int kTop = 10;
// Create takes the bounds in the order top, left, bottom, right, so the width is 80 - 20 = 60 and
// the height 32 - 10 = 22. The tests' press point (30, 15) and drag point (90, 15) depend on these
// numbers: 30 lies between 20 and 80, while 90 lies beyond the right edge. Move the mouse points
// along with the bounds if these change.
constexpr int kLeft = 20;
constexpr int kBottom = 32;
constexpr int kRight = 80;

// The two drawing calls differ in coordinates: Redraw gets a Graphics whose (0, 0) is the button's
// corner, while RedrawAt gets one with an origin of its own, to which the bounds are relative.
enum class Path { Redraw, RedrawAt };

struct PathInfo {
  const char* name;
  Path path;
  int originX;  // the Graphics' origin for redrawAt; redraw uses the button's own
  int originY;
};

// Tests that need one path use kPaths[0] and hard-code the redraw coordinates, such as a reference
// button at (0, 0) or an offset of -kLeft, so the redraw entry has to stay first. The zero origin
// separates a wrong origin shift from a wrong position: with nothing to subtract, the button lands
// at its plain bounds.
const PathInfo kPaths[] = {
    {"redraw", Path::Redraw, kLeft, kTop},
    {"redrawAt", Path::RedrawAt, workbench::kRedrawAtOrigin.x, workbench::kRedrawAtOrigin.y},
    {"redrawAtZeroOrigin", Path::RedrawAt, 0, 0},
};

// Where the button's own rectangle lands in the Graphics on each path: at
// the Graphics' (0, 0) for redraw, whose Graphics starts at the button's
// corner; at the bounds moved by the origin for redrawAt.
int FrameX(const PathInfo& path) { return path.path == Path::Redraw ? 0 : kLeft - path.originX; }
// With origin (0, 0) the frame starts at x = 20 - 0 = 20 and y = 10 - 0 = 10 and covers 20..80 by
// 10..32, which fits the 100 x 40 images the tests compare.
int FrameY(const PathInfo& path) { return path.path == Path::Redraw ? 0 : kTop - path.originY; }

// ---------------------------------------------------------------------------
// References rendered with GTK directly.

struct Surface {
  // Owned by this object and destroyed with it. The deleted copy operations keep two objects from
  // destroying the same cairo surface.
  cairo_surface_t* surface;
  // Cairo hands out a new ARGB32 image with every byte zero, so the area around a rendered button
  // is fully transparent. A comparison over the whole image therefore also catches drawing outside
  // the button's rectangle.
  explicit Surface(int width, int height) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
  ~Surface() { cairo_surface_destroy(surface); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // A copy of another image surface.
  explicit Surface(cairo_surface_t* source)
      : Surface(cairo_image_surface_get_width(source), cairo_image_surface_get_height(source)) {
    // The delegated constructor has already made a cleared image of the source's size; this body
    // fills it. The result shares no pixels with the source, so later drawing on the source does
    // not change it.
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, source, 0, 0);
    // SOURCE replaces colour and alpha together, so translucent pixels such as antialiased corners
    // arrive with their exact value instead of being blended with the target.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
  }

  // Returns a pixel as 0xAARRGGBB with premultiplied colour, which for an opaque pixel is
  // 0xFF000000 plus the plain RGB value. Cairo may hold back drawing, hence the flush before the
  // memory is read. The coordinates are not checked and must lie inside the image.
  uint32_t Pixel(int x, int y) const {
    cairo_surface_flush(surface);
    // The stride counts bytes and may exceed width * 4, so the row is found with byte arithmetic
    // before the cast to 32-bit pixels.
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }
};

// A theme button the way GTK renders one: background, frame and, when asked,
// the focus ring, in one state, optionally recoloured with a CSS text.
struct ButtonLook {
  // The constructor is deliberately usable without naming the type: the case tables and calls
  // write {GTK_STATE_FLAG_NORMAL} or {GTK_STATE_FLAG_NORMAL, true}, which would not compile if it
  // were explicit.
  ButtonLook(GtkStateFlags state, bool focus = false, std::string css = {})
      : state(state), focus(focus), css(std::move(css)) {}

  GtkStateFlags state;
  bool focus;
  std::string css;
};

// Builds a fresh GtkButton for its style context alone, sets the wanted state on that context and
// lets GTK paint into the target at the given rectangle. The widget is not shown or placed in a
// window, so x, y, width and height alone decide where and how large the button is. Nothing clears
// the target first, which lets a caller add an arrow on top afterwards.
void RenderButtonLook(const Surface& target, const ButtonLook& look, int x, int y, int width, int height) {
  GtkWidget* button = gtk_button_new();
  // A new widget starts with a floating reference. Sinking it makes this function an owner, so the
  // widget stays valid through gtk_widget_destroy and is released by the final unref.
  g_object_ref_sink(button);
  GtkStyleContext* style = gtk_widget_get_style_context(button);
  GtkCssProvider* provider = nullptr;
  if (!look.css.empty()) {
    provider = gtk_css_provider_new();
    // The length -1 marks NUL-terminated text. With no error pointer a CSS mistake is not reported
    // here; it shows as a pixel difference in the test that uses the look.
    gtk_css_provider_load_from_data(provider, look.css.c_str(), -1, nullptr);
    // User priority puts this CSS above the theme and above the screen stylesheets that the tests
    // install at one below user priority.
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_USER);
  }
  cairo_t* cr = cairo_create(target.surface);
  // The state set next lasts until the matching restore; the rendering calls between the two read
  // it from the context.
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, look.state);
  // The order matters because each call paints over the last: the frame goes on top of the
  // background and the focus ring on top of both.
  gtk_render_background(style, cr, x, y, width, height);
  gtk_render_frame(style, cr, x, y, width, height);
  if (look.focus) gtk_render_focus(style, cr, x, y, width, height);
  gtk_style_context_restore(style);
  cairo_destroy(cr);
  if (provider != nullptr) {
    gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(provider));
    g_object_unref(provider);
  }
  gtk_widget_destroy(button);
  g_object_unref(button);
}

// Draws a 10 pixel arrow with its box's top-left corner at (x, y), in the style of an existing
// widget. The tests pass the button's own widget, so the arrow's colour comes from the same
// context the button draws with. Save and restore put that context's state back, so taking a
// reference does not change how the button draws next.
void RenderArrow(const Surface& target, GtkWidget* widget, double angle, int x, int y, GtkStateFlags state) {
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  cairo_t* cr = cairo_create(target.surface);
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, state);
  gtk_render_arrow(style, cr, angle, x, y, 10.0);
  gtk_style_context_restore(style);
  cairo_destroy(cr);
}

// Reads the right padding from a new button rather than assuming a theme's number. Stylesheets
// installed for the screen apply to this button too, which lets tests use the result to check that
// their sheet is in force.
int ButtonPaddingRight() {
  GtkWidget* button = gtk_button_new();
  g_object_ref_sink(button);
  GtkBorder padding{};
  gtk_style_context_get_padding(gtk_widget_get_style_context(button), GTK_STATE_FLAG_NORMAL, &padding);
  gtk_widget_destroy(button);
  g_object_unref(button);
  return padding.right;
}

// Gives the colour in the 0x00RRGGBB form that recorded calls report as foreColor, without alpha.
uint32_t ThemeButtonForeground() {
  GtkWidget* button = gtk_button_new();
  g_object_ref_sink(button);
  GdkRGBA rgba{};
  GtkStyleContext* style = gtk_widget_get_style_context(button);
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, GTK_STATE_FLAG_NORMAL);
  gtk_style_context_get_color(style, GTK_STATE_FLAG_NORMAL, &rgba);
  gtk_style_context_restore(style);
  gtk_widget_destroy(button);
  g_object_unref(button);
  // Scales 0..1 to 0..255 and rounds to nearest, since the cast alone truncates: 0.5 becomes 127.5
  // + 0.5 = 128. A channel of 1.0 gives 255.5 and so 255, which keeps it within its eight bits
  // when the channels are combined.
  auto channel = [](double value) { return static_cast<uint32_t>(value * 255.0 + 0.5); };
  return channel(rgba.red) << 16 | channel(rgba.green) << 8 | channel(rgba.blue);
}

// Compares every pixel; on a difference writes actual, reference and an
// amplified difference image to the test's output directory.
struct Comparison {
  // Counts pixels, not channels: a pixel that is off in red, green and blue adds one. The other
  // field holds the biggest gap found in a single channel, which tells a rounding difference of 1
  // from a wrong colour.
  int differing = 0;
  int largest = 0;
};

// The reference's size sets the area compared, so the actual image must be at least that large;
// whatever it holds beyond that area is not looked at. The actual surface must be a 32-bit image
// surface, because its memory is read directly.
Comparison Compare(cairo_surface_t* actual, const Surface& reference, const std::string& name) {
  Comparison result;
  cairo_surface_flush(actual);
  const int width = cairo_image_surface_get_width(reference.surface);
  const int height = cairo_image_surface_get_height(reference.surface);
  Surface diff(width, height);
  const unsigned char* data = cairo_image_surface_get_data(actual);
  const int stride = cairo_image_surface_get_stride(actual);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t a = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
      const uint32_t b = reference.Pixel(x, y);
      int largest = 0;
      // Walks blue, green, red and alpha in turn. Alpha counts as well, so a pixel that has the
      // right colour but the wrong coverage is a difference.
      for (int shift = 0; shift < 32; shift += 8) {
        // The casts to int come before the subtraction because an unsigned one would wrap. For
        // 0x66 against 0x68 the result is |102 - 104| = 2.
        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
      }
      if (largest == 0) continue;
      ++result.differing;
      result.largest = std::max(result.largest, largest);
      cairo_t* cr = cairo_create(diff.surface);
      // Red marks that the pixel differs at all, and green grows with eight times the gap: 2 gives
      // 16 / 255, and from 32 on it is capped at full, which shows as yellow. Matching pixels stay
      // transparent.
      cairo_set_source_rgb(cr, 1.0, std::min(1.0, largest * 8 / 255.0), 0.0);
      cairo_rectangle(cr, x, y, 1, 1);
      cairo_fill(cr);
      cairo_destroy(cr);
    }
  }
  // Images are written as a side effect of finding a difference, also when the caller expects one.
  // Equal images leave no files behind.
  if (result.differing > 0) {
    // Bazel sets this variable to a directory whose contents it keeps with the test's results; run
    // without it, the images go to /tmp.
    const char* dir = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR");
    const std::string base = std::string(dir != nullptr ? dir : "/tmp") + "/bevel_" + name;
    cairo_surface_write_to_png(actual, (base + ".out.png").c_str());
    cairo_surface_write_to_png(reference.surface, (base + ".ref.png").c_str());
    cairo_surface_write_to_png(diff.surface, (base + ".diff.png").c_str());
  }
  return result;
}

// Makes a test name usable as part of a file name: letters and digits stay and other characters
// become underscores, so "blue hover" gives "blue_hover". Names that differ only in punctuation
// map to the same files.
std::string SafeName(std::string name) {
  for (char& c : name) {
    // isalnum is undefined for negative values other than EOF, and a plain char above 127 can be
    // negative, hence the cast.
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Uses EXPECT, so a mismatch is recorded and the test goes on to its next case; one run then
// reports every state that differs instead of the first.
void ExpectSamePixels(cairo_surface_t* actual, const Surface& reference, const std::string& name) {
  const Comparison comparison = Compare(actual, reference, SafeName(name));
  EXPECT_EQ(comparison.differing, 0) << name << ": largest channel difference " << comparison.largest
                                     << "; images in /tmp/bevel_" << SafeName(name) << ".*.png";
}

// ---------------------------------------------------------------------------

class BevelButtonRenderingTest : public vantrel_test::HostTest {
 protected:
  // Each call creates a further control with the same bounds. Tests that loop over cases destroy
  // the button at the end of a pass, so no state carries over from one case to the next.
  Control& Button(const char* className = "BevelButton") {
    Control& button = Create(className, kTop, kLeft, kBottom, kRight);
    button.SetString("Caption", "");
    return button;
  }

  // A Graphics large enough for every path, drawn on the given path.
  Graphics& Draw(Control& button, const PathInfo& path) {
    // Each call makes a new Graphics for the drawing. The image therefore starts blank and the
    // recorded calls belong to this one drawing, which OnlyCall relies on when it expects a single
    // match.
    if (path.path == Path::Redraw) {
      Graphics& graphics = host().MakeRedrawGraphics(button, 100, 40);
      button.Redraw(graphics);
      return graphics;
    }
    Graphics& graphics = host().MakeGraphics(100, 40, {.originX = path.originX, .originY = path.originY});
    button.RedrawAt(graphics);
    return graphics;
  }

  // Asks the host through the same kind of entry point a plugin would use. The value starts at 0,
  // so an answer that is not delivered reads as 0; the caption test rules that out for the text
  // height before relying on it.
  int64_t TextProperty(Graphics& graphics, const char* name) {
    int64_t value = 0;
    host().EntryPointAs<abi::GetPropValueIntegerFn>(names::kGetPropValueInteger)(graphics.handle(), name, &value);
    return value;
  }

  // Checks that the method was called exactly once and returns that call. A function that returns
  // a value cannot use ASSERT, so the check is an EXPECT, and when there was no call an empty
  // record stands in for it to let the test continue.
  static const GraphicsCall& OnlyCall(const Graphics& graphics, const char* declaration) {
    static const GraphicsCall none{};
    const std::vector<GraphicsCall> calls = graphics.CallsOf(declaration);
    EXPECT_EQ(calls.size(), 1u) << declaration;
    // CallsOf is held in a local vector that ends with this function, so a reference into it would
    // dangle. The index leads to the Graphics' own log instead, and the returned reference depends
    // on that log staying as it is.
    return calls.empty() ? none : graphics.calls()[IndexOf(graphics, declaration)];
  }

  // Finds the first matching call. The 0 returned without a match looks the same as a match at the
  // front, so the caller has to know beforehand that a match exists, as OnlyCall does.
  static size_t IndexOf(const Graphics& graphics, const char* declaration) {
    for (size_t i = 0; i < graphics.calls().size(); ++i) {
      if (graphics.calls()[i].method == declaration) return i;
    }
    return 0;
  }
};

// A set Value is drawn as GTK's own toggle button draws its set state.
constexpr GtkStateFlags kSetState = static_cast<GtkStateFlags>(GTK_STATE_FLAG_ACTIVE | GTK_STATE_FLAG_CHECKED);

// One row: arrange brings a new button into a state through its public events and properties, and
// look is how GTK would draw that state.
struct StateCase {
  const char* name;
  std::function<void(Control&)> arrange;
  ButtonLook look;
};

// The expectations fix which state wins when several hold. A set Value beats both hover and
// disabled, as hoveredValue and disabledValue show, and disabled beats hover. Focus adds the ring
// on top of a look instead of replacing it.
TEST_F(BevelButtonRenderingTest, ThemeButtonInEveryStateOnEveryPath) {
  // The order inside each arrange step is part of the case. In focusKeptWhileLossRefused the
  // button gains focus first and AllowFocus goes off afterwards, so the loss is refused and the
  // ring stays; with AllowFocus off from the start, as in focusRefused, there is no ring to keep.
  const StateCase cases[] = {
      {"normal", [](Control&) {}, {GTK_STATE_FLAG_NORMAL}},
      {"hover", [](Control& b) { b.MouseEnter(); }, {GTK_STATE_FLAG_PRELIGHT}},
      {"pressed", [](Control& b) { b.MouseDown(30, 15); }, {GTK_STATE_FLAG_ACTIVE}},
      {"value", [](Control& b) { b.SetBoolean("Value", true); }, {kSetState}},
      {"hoveredValue", [](Control& b) { b.MouseEnter(); b.SetBoolean("Value", true); }, {kSetState}},
      {"disabled", [](Control& b) { b.SetEnabled(false); }, {GTK_STATE_FLAG_INSENSITIVE}},
      {"disabledHover", [](Control& b) { b.MouseEnter(); b.SetEnabled(false); }, {GTK_STATE_FLAG_INSENSITIVE}},
      {"disabledValue", [](Control& b) { b.SetBoolean("Value", true); b.SetEnabled(false); }, {kSetState}},
      {"focus", [](Control& b) { b.FocusGained(); }, {GTK_STATE_FLAG_NORMAL, true}},
      {"focusRefused", [](Control& b) { b.SetBoolean("AllowFocus", false); b.FocusGained(); },
       {GTK_STATE_FLAG_NORMAL}},
      {"focusGainedAndLost", [](Control& b) { b.FocusGained(); b.FocusLost(); }, {GTK_STATE_FLAG_NORMAL}},
      {"focusKeptWhileLossRefused",
       [](Control& b) { b.FocusGained(); b.SetBoolean("AllowFocus", false); b.FocusLost(); },
       {GTK_STATE_FLAG_NORMAL, true}},
      {"hoverEnteredAndLeft", [](Control& b) { b.MouseEnter(); b.MouseExit(); }, {GTK_STATE_FLAG_NORMAL}},
      {"pressReleased", [](Control& b) { b.MouseDown(30, 15); b.MouseUp(30, 15); }, {GTK_STATE_FLAG_NORMAL}},
      {"pressDraggedOut", [](Control& b) { b.MouseDown(30, 15); b.MouseDrag(90, 15); }, {GTK_STATE_FLAG_NORMAL}},
      {"toggledOn", [](Control& b) { b.SetInteger("ButtonStyle", 1); b.MouseDown(30, 15); b.MouseUp(30, 15); },
       {kSetState}},
  };
  for (const PathInfo& path : kPaths) {
    for (const StateCase& c : cases) {
      const std::string name = std::string(path.name) + "_" + c.name;
      SCOPED_TRACE(name);
      Control& button = Button();
      c.arrange(button);
      Graphics& graphics = Draw(button, path);
      // The reference has the size of the Graphics, not of the button, so stray drawing in the
      // margin around the button counts as a difference.
      Surface reference(100, 40);
      RenderButtonLook(reference, c.look, FrameX(path), FrameY(path), 60, 22);
      ExpectSamePixels(graphics.surface(), reference, name);
      host().Destroy(button);
    }
  }
}

// A press or drag draws at once, without a Redraw call, into a Graphics of the control's own.
// There the button starts at (0, 0), so the reference is just 60 x 22.
TEST_F(BevelButtonRenderingTest, ImmediateDrawingStartsAtTheControlsCorner) {
  Control& button = Button();
  button.SetInteger("ButtonStyle", 1);
  button.MouseDown(30, 15);
  ASSERT_EQ(button.screenGraphics().size(), 1u);
  Surface pressed(60, 22);
  RenderButtonLook(pressed, {GTK_STATE_FLAG_ACTIVE}, 0, 0, 60, 22);
  ExpectSamePixels(button.screen(), pressed, "immediate_pressed");

  // Without this the unpressed drawing would go on top of the pressed one, and translucent pixels
  // at the rounded corners would mix both and fail the comparison.
  button.ClearScreen();
  button.MouseDrag(90, 15);  // outside: drawn unpressed
  Surface plain(60, 22);
  RenderButtonLook(plain, {GTK_STATE_FLAG_NORMAL}, 0, 0, 60, 22);
  ExpectSamePixels(button.screen(), plain, "immediate_released");
}

// With a menu style the press is drawn pressed and the release unpressed,
// arrow included: each immediate drawing matches the same button drawn on
// the redraw path in the state it should be in.
TEST_F(BevelButtonRenderingTest, MenuStyleReleaseDrawsTheButtonUnpressed) {
  // Styles 1 and 2 are the ones that draw an arrow, pointing down and right. The twin supplies the
  // expected images with its arrow drawn by the same code, so no arrow position has to be worked
  // out here.
  for (int32_t menuStyle : {1, 2}) {
    SCOPED_TRACE(menuStyle);
    Control& twin = Button();
    twin.SetInteger("MenuStyle", menuStyle);
    Graphics& unpressed = host().MakeRedrawGraphics(twin);
    twin.Redraw(unpressed);
    // A set Value stands for the pressed look on the redraw path, which gives a pressed reference
    // without sending the twin a mouse event.
    twin.SetBoolean("Value", true);
    Graphics& pressed = host().MakeRedrawGraphics(twin);
    twin.Redraw(pressed);
    // (30, 11) is the middle of the 60 x 22 button. If the theme drew both looks alike there, the
    // comparisons below could pass with the wrong state drawn, so the test stops here instead.
    ASSERT_NE(pressed.Pixel(30, 11), unpressed.Pixel(30, 11)) << "the theme must show the press";

    Control& button = Button();
    button.SetInteger("MenuStyle", menuStyle);  // no Menu and no rows: no menu opens
    button.MouseDown(30, 15);
    ExpectSamePixels(button.screen(), Surface(pressed.surface()), "menu_press_" + std::to_string(menuStyle));
    button.ClearScreen();  // the screen keeps what was drawn before
    button.MouseUp(30, 15);
    ExpectSamePixels(button.screen(), Surface(unpressed.surface()),
                     "menu_release_" + std::to_string(menuStyle));
    host().Destroy(button);
    host().Destroy(twin);
  }
}

TEST_F(BevelButtonRenderingTest, NothingIsDrawnWithoutACairoContext) {
  // Both modes leave the plugin without a usable cairo context. The redraw has to end with no ink
  // and no caption call, and the immediate drawing still has to release the Graphics it obtained.
  for (workbench::HandleMode mode : {workbench::HandleMode::Zero, workbench::HandleMode::Absent}) {
    Control& button = Button();
    button.SetString("Caption", "Text");
    Graphics& graphics = host().MakeRedrawGraphics(button);
    graphics.SetHandleMode(mode);
    button.Redraw(graphics);
    EXPECT_EQ(graphics.CountInkPixels(), 0);
    EXPECT_TRUE(graphics.CallsOf(names::kDrawString).empty());

    host().options().graphicsHandle = mode;  // the screens handed out from now on
    button.MouseDown(30, 15);
    ASSERT_EQ(button.screenGraphics().size(), 1u);
    EXPECT_EQ(button.screenGraphics()[0]->pluginHolds(), 0) << "the immediate Graphics is still given back";
    // The option belongs to the host and not to the button, so it is put back before the next pass
    // creates its button.
    host().options().graphicsHandle = workbench::HandleMode::CairoContext;
    host().Destroy(button);
  }
}

// ---------------------------------------------------------------------------
// The custom background colour.

std::string Rgb(int r, int g, int b) {
  return "rgb(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")";
}

// The three selectors weigh the same, so when several match the later rule wins: a button that is
// hovered and active at once takes the active colour. The order of the rules is therefore part of
// the result.
std::string BackgroundCss(const std::string& normal, const std::string& hover, const std::string& active) {
  return "button { background:" + normal + " } button:hover { background:" + hover +
         " } button:active { background:" + active + " } ";
}

// A fully opaque pixel as Surface and Graphics report it: 0x336699 becomes 0xFF336699.
uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

// The hover colour is the normal one plus 25 in each channel, and the active colour is the normal
// one minus 50, both held within 0..255. For blue, 51, 102, 153 becomes 76, 127, 178 on hover and
// 1, 52, 103 when active. White shows the upper limit and the dark colour the lower one, where 16
// - 50 ends at 0.
TEST_F(BevelButtonRenderingTest, BackgroundColourRecoloursEveryState) {
  struct ColourCase {
    const char* name;
    abi::Color color;
    std::string css;
    uint32_t normal, hover, active;  // the flat colour inside the frame
  };
  // The third colour carries 0xAB in its top byte. Its expected values come from 0x102030 alone,
  // so the byte above red must have no effect.
  const ColourCase colours[] = {
      {"blue", 0x336699, BackgroundCss(Rgb(51, 102, 153), Rgb(76, 127, 178), Rgb(1, 52, 103)), 0x336699, 0x4c7fb2,
       0x013467},
      {"white", 0xFFFFFF, BackgroundCss(Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(205, 205, 205)), 0xffffff,
       0xffffff, 0xcdcdcd},
      {"darkWithHighBits", 0xAB102030, BackgroundCss(Rgb(16, 32, 48), Rgb(41, 57, 73), Rgb(0, 0, 0)), 0x102030,
       0x293949, 0x000000},
  };
  // Hides the file's own StateCase inside this test. It holds a bare state because the CSS part of
  // the look comes from the colour being tested.
  struct StateCase {
    const char* name;
    std::function<void(Control&)> arrange;
    GtkStateFlags state;
  };
  const StateCase states[] = {
      {"normal", [](Control&) {}, GTK_STATE_FLAG_NORMAL},
      {"hover", [](Control& b) { b.MouseEnter(); }, GTK_STATE_FLAG_PRELIGHT},
      {"active", [](Control& b) { b.SetBoolean("Value", true); }, kSetState},
  };
  for (const ColourCase& colour : colours) {
    for (const StateCase& state : states) {
      const std::string name = std::string(colour.name) + "_" + state.name;
      SCOPED_TRACE(name);
      Control& button = Button();
      button.SetInteger("BackgroundColor", static_cast<int32_t>(colour.color));
      button.SetBoolean("HasBackgroundColor", true);
      state.arrange(button);
      Graphics& graphics = Draw(button, kPaths[0]);
      Graphics& again = Draw(button, kPaths[0]);  // the provider is replaced, not stacked
      Surface reference(100, 40);
      RenderButtonLook(reference, {state.state, false, colour.css}, 0, 0, 60, 22);
      ExpectSamePixels(graphics.surface(), reference, "background_" + name);
      ExpectSamePixels(again.surface(), reference, "background_again_" + name);
      // Checks one pixel against a fixed number as well, because the pixel comparison alone would
      // also pass if the CSS had no effect on either the button or the reference.
      const uint32_t expected = state.state == GTK_STATE_FLAG_NORMAL    ? colour.normal
                                : state.state == GTK_STATE_FLAG_PRELIGHT ? colour.hover
                                                                         : colour.active;
      EXPECT_EQ(graphics.Pixel(30, 11), Opaque(expected));
      host().Destroy(button);
    }
  }
}

TEST_F(BevelButtonRenderingTest, SwitchingTheBackgroundColourOffRestoresTheTheme) {
  Control& button = Button();
  button.SetInteger("BackgroundColor", 0x336699);
  button.SetBoolean("HasBackgroundColor", true);
  // Drawing with the colour first makes the button set up its recolouring, so the comparison below
  // shows that it is taken away again and not merely absent from the start.
  EXPECT_EQ(Draw(button, kPaths[0]).Pixel(30, 11), Opaque(0x336699));
  button.SetBoolean("HasBackgroundColor", false);
  Surface theme(100, 40);
  RenderButtonLook(theme, {GTK_STATE_FLAG_NORMAL}, 0, 0, 60, 22);
  ExpectSamePixels(Draw(button, kPaths[0]).surface(), theme, "background_off");
}

// The Desktop class takes its colour as a ColorGroup object instead of an integer. Assigning the
// group alone must not recolour the button; the flag decides, just as it does for the integer
// property.
TEST_F(BevelButtonRenderingTest, DesktopBackgroundGroupShowsOnlyWithHasBackgroundColor) {
  Control& button = Button("DesktopBevelButton");
  workbench::ColorGroup& red = host().MakeColorGroup(0xff0000);
  button.SetObject("BackgroundColor", red);
  EXPECT_NE(Draw(button, kPaths[0]).Pixel(30, 11), Opaque(0xff0000));
  button.SetBoolean("HasBackgroundColor", true);
  EXPECT_EQ(Draw(button, kPaths[0]).Pixel(30, 11), Opaque(0xff0000));
}

// A group that is null, or that cannot give a colour, leaves the colour the
// button already had.
TEST_F(BevelButtonRenderingTest, DesktopGroupWithoutAColourKeepsTheColour) {
  struct GroupCase {
    const char* name;
    bool null;
  };
  for (const GroupCase& c : {GroupCase{"null group", true}, GroupCase{"unconvertible group", false}}) {
    SCOPED_TRACE(c.name);
    Control& button = Button("DesktopBevelButton");
    button.SetString("Caption", "Text");
    button.SetBoolean("HasBackgroundColor", true);
    button.SetObjectTemporary("BackgroundColor", host().MakeColorGroup(0xff0000));
    button.SetObjectTemporary("TextColor", host().MakeColorGroup(0x00ff00));
    workbench::ColorGroup& mute = host().MakeColorGroup(0x0000ff);
    // Without its conversion method the group is a valid object from which no RGB value can be
    // obtained, which is the second way an assignment can fail to give a colour.
    mute.OmitMethod(names::kColorConvert);
    for (const char* property : {"BackgroundColor", "TextColor"}) {
      if (c.null) {
        button.SetObject(property, nullptr);
      } else {
        button.SetObject(property, mute);
      }
    }
    Graphics& graphics = Draw(button, kPaths[0]);
    // Looks near the left edge instead of the middle, where the centred caption could cover the
    // background.
    EXPECT_EQ(graphics.Pixel(5, 11), Opaque(0xff0000));
    EXPECT_EQ(OnlyCall(graphics, names::kDrawString).foreColor, 0x00ff00u);
    host().Destroy(button);
  }
}

// The button's own colour outranks an application's stylesheet for all
// buttons, even one just below the user priority.
TEST_F(BevelButtonRenderingTest, BackgroundColourBeatsALowerPriorityScreenStylesheet) {
  // Naming all three selectors leaves no state in which the button's colour could win merely
  // because the sheet said nothing. 200 is 0xc8, hence 0xc80000 below.
  ScreenStylesheet sheet("button, button:hover, button:active { background: rgb(200, 0, 0); }",
                         GTK_STYLE_PROVIDER_PRIORITY_USER - 1);
  Control& plain = Button();
  ASSERT_EQ(Draw(plain, kPaths[0]).Pixel(30, 11), Opaque(0xc80000)) << "the stylesheet is in force";

  Control& button = Button();
  button.SetInteger("BackgroundColor", 0x336699);
  button.SetBoolean("HasBackgroundColor", true);
  EXPECT_EQ(Draw(button, kPaths[0]).Pixel(30, 11), Opaque(0x336699));
  button.MouseEnter();
  EXPECT_EQ(Draw(button, kPaths[0]).Pixel(30, 11), Opaque(0x4c7fb2));
  // The pointer is still over the button from the step before, so this also shows that the set
  // colour wins over the hover colour.
  button.SetBoolean("Value", true);
  EXPECT_EQ(Draw(button, kPaths[0]).Pixel(30, 11), Opaque(0x013467));
}

// A stylesheet that tells the pressed look (red) from the set one (blue):
// only a set Value is drawn checked, whatever else is going on.
TEST_F(BevelButtonRenderingTest, OnlyASetValueIsDrawnChecked) {
  // The checked rule comes last and weighs the same as the active one, so a button that is both
  // active and checked shows blue. Red then means pressed without being checked, a difference that
  // a theme may not show.
  ScreenStylesheet sheet(
      "button { background: rgb(128, 128, 128); } button:active { background: rgb(255, 0, 0); } "
      "button:checked { background: rgb(0, 0, 255); }",
      GTK_STYLE_PROVIDER_PRIORITY_USER - 1);
  // With ButtonStyle 1 a completed click flips the Value, so a set button ends unset and grey.
  // With ButtonStyle 2 the click leaves it set after the release.
  const struct {
    const char* name;
    std::function<void(Control&)> arrange;
    uint32_t colour;
  } cases[] = {
      {"unset", [](Control&) {}, 0x808080},
      {"pressed", [](Control& b) { b.MouseDown(30, 15); }, 0xff0000},
      {"valueSet", [](Control& b) { b.SetBoolean("Value", true); }, 0x0000ff},
      {"pressedWhileSet", [](Control& b) { b.SetBoolean("Value", true); b.MouseDown(30, 15); }, 0x0000ff},
      {"toggledOn", [](Control& b) { b.SetInteger("ButtonStyle", 1); b.MouseDown(30, 15); b.MouseUp(30, 15); },
       0x0000ff},
      {"toggledOff",
       [](Control& b) {
         b.SetInteger("ButtonStyle", 1);
         b.SetBoolean("Value", true);
         b.MouseDown(30, 15);
         b.MouseUp(30, 15);
       },
       0x808080},
      {"stuck", [](Control& b) { b.SetInteger("ButtonStyle", 2); b.MouseDown(30, 15); b.MouseUp(30, 15); },
       0x0000ff},
  };
  for (const char* className : {"BevelButton", "DesktopBevelButton"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(className) + " " + c.name);
      Control& button = Button(className);
      c.arrange(button);
      EXPECT_EQ(Draw(button, kPaths[0]).Pixel(30, 11), Opaque(c.colour));
      host().Destroy(button);
    }
  }
}

// ---------------------------------------------------------------------------
// Drawing after drawing: a button keeps its GTK style between drawings, so
// each drawing must still show the state, colour and stylesheet in force at
// that moment, whatever the one before showed.

// Two buttons drawn in turn through their states; every drawing is compared
// with GTK's own rendering of the state it should show.
TEST_F(BevelButtonRenderingTest, EachDrawingShowsItsOwnStateWhateverCameBefore) {
  // Both buttons live through the whole sequence and keep their states between steps. Alternating
  // them would reveal a style or state that one button's drawing leaves behind for the other.
  Control* buttons[] = {&Button(), &Button("DesktopBevelButton")};
  struct Step {
    int button;
    const char* name;
    std::function<void(Control&)> change;
    ButtonLook look;
  };
  // The looks depend on what earlier steps left in place, so steps cannot be moved or removed
  // singly. Button 0 is entered at "hover" and not left until "left", so after Value is cleared
  // and the button is enabled again it shows hover. Button 1 is dragged out without a MouseExit,
  // so it falls back to hover and not to normal until "otherLeft".
  const Step steps[] = {
      {0, "normal", [](Control&) {}, {GTK_STATE_FLAG_NORMAL}},
      {1, "otherNormal", [](Control&) {}, {GTK_STATE_FLAG_NORMAL}},
      {0, "hover", [](Control& b) { b.MouseEnter(); }, {GTK_STATE_FLAG_PRELIGHT}},
      {1, "otherHover", [](Control& b) { b.MouseEnter(); }, {GTK_STATE_FLAG_PRELIGHT}},
      {1, "otherPressed", [](Control& b) { b.MouseDown(30, 15); }, {GTK_STATE_FLAG_ACTIVE}},
      {0, "hoverAgain", [](Control&) {}, {GTK_STATE_FLAG_PRELIGHT}},
      {0, "pressedFromHover", [](Control& b) { b.MouseDown(30, 15); }, {GTK_STATE_FLAG_ACTIVE}},
      {0, "releasedIntoHover", [](Control& b) { b.MouseUp(30, 15); }, {GTK_STATE_FLAG_PRELIGHT}},
      {1, "otherDraggedOutUnderThePointer", [](Control& b) { b.MouseDrag(90, 15); }, {GTK_STATE_FLAG_PRELIGHT}},
      {1, "otherLeft", [](Control& b) { b.MouseExit(); }, {GTK_STATE_FLAG_NORMAL}},
      {0, "set", [](Control& b) { b.SetBoolean("Value", true); }, {kSetState}},
      {0, "setDisabled", [](Control& b) { b.SetEnabled(false); }, {kSetState}},
      {0, "disabled", [](Control& b) { b.SetBoolean("Value", false); }, {GTK_STATE_FLAG_INSENSITIVE}},
      {1, "otherFocused", [](Control& b) { b.FocusGained(); }, {GTK_STATE_FLAG_NORMAL, true}},
      {0, "enabledUnderThePointer", [](Control& b) { b.SetEnabled(true); }, {GTK_STATE_FLAG_PRELIGHT}},
      {0, "left", [](Control& b) { b.MouseExit(); }, {GTK_STATE_FLAG_NORMAL}},
      {1, "otherUnfocused", [](Control& b) { b.FocusLost(); }, {GTK_STATE_FLAG_NORMAL}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Control& button = *buttons[step.button];
    step.change(button);
    Surface reference(100, 40);
    RenderButtonLook(reference, step.look, 0, 0, 60, 22);
    ExpectSamePixels(Draw(button, kPaths[0]).surface(), reference, std::string("sequence_") + step.name);
  }
}

// One button's colour changed, switched off and on between drawings: each
// drawing shows the colour set at that moment, in the state it is in.
TEST_F(BevelButtonRenderingTest, BackgroundColourChangesShowAtTheNextDrawing) {
  // Uses one button throughout, since the point is what a change does to a button that has already
  // been drawn.
  Control& button = Button();
  struct Step {
    const char* name;
    std::function<void(Control&)> change;
    std::optional<uint32_t> colour;  // the flat colour inside the frame; none for the theme's look
  };
  // The steps build on each other. "blueHover" enters the pointer, so "off" and "changedWhileOff"
  // show the theme's hover look, and the colour stored while off appears at "onAgainHover" as
  // 0x102030 plus 25 per channel, 0x293949. Black is a real background colour here: it stays
  // 0x000000 when set, because 0 - 50 is held at 0, and also when unset.
  const Step steps[] = {
      {"blue", [](Control& b) { b.SetInteger("BackgroundColor", 0x336699); b.SetBoolean("HasBackgroundColor", true); },
       0x336699},
      {"white", [](Control& b) { b.SetInteger("BackgroundColor", 0xFFFFFF); }, 0xffffff},
      {"blueAgainWithHighBits", [](Control& b) { b.SetInteger("BackgroundColor", static_cast<int32_t>(0xAB336699)); },
       0x336699},
      {"blueHover", [](Control& b) { b.MouseEnter(); }, 0x4c7fb2},
      {"off", [](Control& b) { b.SetBoolean("HasBackgroundColor", false); }, std::nullopt},
      {"changedWhileOff", [](Control& b) { b.SetInteger("BackgroundColor", 0x102030); }, std::nullopt},
      {"onAgainHover", [](Control& b) { b.SetBoolean("HasBackgroundColor", true); }, 0x293949},
      {"blackSet", [](Control& b) { b.SetInteger("BackgroundColor", 0); b.SetBoolean("Value", true); }, 0x000000},
      {"blackUnset", [](Control& b) { b.SetBoolean("Value", false); b.MouseExit(); }, 0x000000},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(button);
    Graphics& graphics = Draw(button, kPaths[0]);
    if (step.colour.has_value()) {
      EXPECT_EQ(graphics.Pixel(30, 11), Opaque(*step.colour));
    } else {
      Surface theme(100, 40);
      // The hover state is fixed here because the steps without a colour of their own all fall
      // between "blueHover" and "blackUnset", while the pointer is over the button.
      RenderButtonLook(theme, {GTK_STATE_FLAG_PRELIGHT}, 0, 0, 60, 22);
      ExpectSamePixels(graphics.surface(), theme, std::string("colour_") + step.name);
    }
  }
}

// A stylesheet for every button that comes or goes between two drawings of
// the same button shows at the second one, in every state, as a theme
// change does.
TEST_F(BevelButtonRenderingTest, StylesheetChangeShowsAtTheNextDrawing) {
  // There is no rule for checked, so the set button, which is both active and checked, takes the
  // active colour, 0x800000.
  const char* css =
      "button { background: rgb(0, 128, 0); } button:hover { background: rgb(0, 0, 128); } "
      "button:active { background: rgb(128, 0, 0); } button:disabled { background: rgb(128, 128, 0); }";
  const struct {
    const char* name;
    std::function<void(Control&)> arrange;
    GtkStateFlags state;
    uint32_t colour;
  } cases[] = {
      {"normal", [](Control&) {}, GTK_STATE_FLAG_NORMAL, 0x008000},
      {"hover", [](Control& b) { b.MouseEnter(); }, GTK_STATE_FLAG_PRELIGHT, 0x000080},
      {"set", [](Control& b) { b.SetBoolean("Value", true); }, kSetState, 0x800000},
      {"disabled", [](Control& b) { b.SetEnabled(false); }, GTK_STATE_FLAG_INSENSITIVE, 0x808000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Control& button = Button();
    c.arrange(button);
    // Rendered once, before the sheet exists, and used both before and after it. The second use
    // shows that the button returns to exactly the look it had.
    Surface theme(100, 40);
    RenderButtonLook(theme, {c.state}, 0, 0, 60, 22);
    ExpectSamePixels(Draw(button, kPaths[0]).surface(), theme, std::string("sheet_before_") + c.name);
    {
      // The inner scope limits the sheet to the drawing in the middle; its closing brace removes
      // the sheet before the last comparison.
      ScreenStylesheet sheet(css, GTK_STYLE_PROVIDER_PRIORITY_USER - 1);
      EXPECT_EQ(Draw(button, kPaths[0]).Pixel(30, 11), Opaque(c.colour));
    }
    ExpectSamePixels(Draw(button, kPaths[0]).surface(), theme, std::string("sheet_after_") + c.name);
    host().Destroy(button);
  }
}

// ---------------------------------------------------------------------------
// Icon and caption placement, from the recorded host calls.

struct IconCase {
  int32_t alignment;
  int left;  // in bounds coordinates, for a 16 x 16 icon with deltas 4 and 1
  int top;
};

// The content area is the bounds moved in by 2 on each side: top 12, left 22, bottom 30, right 78.
// Centring gives 22 + (56 - 16) / 2 = 42 and 12 + (18 - 16) / 2 = 13. With a 16 pixel icon and a
// delta of 1, top, centre and bottom all come to 13, so this table tests the horizontal placement;
// VerticalIconDeltasApplyWhereTheAlignmentNamesThem separates the vertical ones.
const IconCase kIconCases[] = {
    {0, 26, 13},  // SystemDirection: left + dX, centred vertically
    {1, 42, 13},  // Centered: ignores both deltas
    {2, 26, 13},  // Left
    {3, 58, 13},  // Right: 78 - 16 - 4
    {4, 42, 13},  // Top: 12 + dY
    {5, 42, 13},  // Bottom: 30 - 16 - dY
    {6, 26, 13},  // Topleft
    {7, 26, 13},  // BottomLeft
    {8, 58, 13},  // TopRight
    {9, 58, 13},  // BottomRight
    {42, 26, 13}, // out of range: as SystemDirection
};

TEST_F(BevelButtonRenderingTest, IconRectangleForEveryAlignmentOnEveryPath) {
  for (const PathInfo& path : kPaths) {
    for (const IconCase& c : kIconCases) {
      SCOPED_TRACE(std::string(path.name) + " alignment " + std::to_string(c.alignment));
      Control& button = Button();
      workbench::Picture& icon = host().MakePicture(16, 16, 0xFF00FF00);
      icon.drawOption = -3;
      button.SetObject("Icon", icon);
      button.SetInteger("IconAlignment", c.alignment);
      button.SetInteger("IconDeltaX", 4);
      button.SetInteger("IconDeltaY", 1);
      host().ClearLogs();
      Graphics& graphics = Draw(button, path);
      ASSERT_EQ(host().logs().pictureDraws().size(), 1u);
      const workbench::PictureDraw& draw = host().logs().pictureDraws()[0];
      EXPECT_EQ(draw.picture, &icon);
      EXPECT_EQ(draw.graphics, &graphics);
      EXPECT_EQ(draw.option, -3) << "the description's byte 28, sign-extended";
      // The rectangle is in the coordinates of the bounds the drawing got:
      // the control's own on redraw, shifted by the Graphics' origin on
      // redrawAt.
      const int shiftX = path.path == Path::Redraw ? 0 : -path.originX;
      const int shiftY = path.path == Path::Redraw ? 0 : -path.originY;
      EXPECT_EQ(draw.destination.left, c.left + shiftX);
      EXPECT_EQ(draw.destination.top, c.top + shiftY);
      EXPECT_EQ(draw.destination.right, c.left + shiftX + 16);
      EXPECT_EQ(draw.destination.bottom, c.top + shiftY + 16);
      // The host draws it at the rectangle minus the Graphics' origin: on
      // the button for redraw and for redrawAt at origin (0, 0); moved by
      // minus the origin for redrawAt at any other.
      const int landX = FrameX(path) + c.left - kLeft + shiftX;
      const int landY = FrameY(path) + c.top - kTop + shiftY;
      EXPECT_EQ(graphics.Pixel(landX, landY), 0xFF00FF00u);
      EXPECT_EQ(graphics.Pixel(landX + 15, landY + 15), 0xFF00FF00u);
      EXPECT_NE(graphics.Pixel(landX + 16, landY + 8), 0xFF00FF00u);
      EXPECT_NE(graphics.Pixel(landX + 8, landY + 16), 0xFF00FF00u);
      host().Destroy(button);
    }
  }
}

// Drawn at once into the control's own Graphics (a press), the icon
// rectangle is in bounds coordinates and lands on the button.
TEST_F(BevelButtonRenderingTest, IconDrawnAtOnceLandsOnTheButton) {
  Control& button = Button();
  workbench::Picture& icon = host().MakePicture(16, 16, 0xFF00FF00);
  button.SetObject("Icon", icon);
  button.SetInteger("IconDeltaX", 4);
  host().ClearLogs();
  button.MouseDown(30, 15);
  ASSERT_EQ(button.screenGraphics().size(), 1u);
  ASSERT_EQ(host().logs().pictureDraws().size(), 1u);
  const abi::ControlBounds& rect = host().logs().pictureDraws()[0].destination;
  EXPECT_EQ(rect.left, 26);
  EXPECT_EQ(rect.top, 13);
  EXPECT_EQ(rect.right, 42);
  EXPECT_EQ(rect.bottom, 29);
  EXPECT_EQ(button.ScreenPixel(26 - kLeft, 13 - kTop), 0xFF00FF00u);
  EXPECT_EQ(button.ScreenPixel(41 - kLeft, 28 - kTop), 0xFF00FF00u);
  EXPECT_NE(button.ScreenPixel(42 - kLeft, 20 - kTop), 0xFF00FF00u);
}

TEST_F(BevelButtonRenderingTest, VerticalIconDeltasApplyWhereTheAlignmentNamesThem) {
  // A 16 x 8 icon leaves room to see the vertical offset; a 15 x 7 one leaves
  // an odd remainder on both axes, which centring truncates toward the
  // content's left and top.
  struct Case {
    int32_t alignment;
    int width;
    int height;
    int left;
    int top;
  };
  const Case cases[] = {
      {1, 16, 8, 42, 17}, {4, 16, 8, 42, 13}, {5, 16, 8, 42, 21}, {6, 16, 8, 26, 13},
      {7, 16, 8, 26, 21}, {8, 16, 8, 58, 13}, {9, 16, 8, 58, 21}, {0, 16, 8, 26, 17},
      {1, 15, 7, 42, 17}, {4, 15, 7, 42, 13}, {5, 15, 7, 42, 22}, {3, 15, 7, 59, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", alignment " +
                 std::to_string(c.alignment));
    Control& button = Button();
    workbench::Picture& icon = host().MakePicture(c.width, c.height);
    button.SetObject("Icon", icon);
    button.SetInteger("IconAlignment", c.alignment);
    button.SetInteger("IconDeltaX", 4);
    button.SetInteger("IconDeltaY", 1);
    host().ClearLogs();
    Draw(button, kPaths[0]);
    ASSERT_EQ(host().logs().pictureDraws().size(), 1u);
    EXPECT_EQ(host().logs().pictureDraws()[0].destination.left, c.left);
    EXPECT_EQ(host().logs().pictureDraws()[0].destination.top, c.top);
    host().Destroy(button);
  }
}

struct CaptionCase {
  const char* name;
  bool icon;
  int32_t position;
  int32_t alignment;
  // Expected top-left of the caption in bounds coordinates for a caption of
  // width tw and height th; content rectangle (12, 22, 30, 78); the icon is
  // 16 x 16 at (26, 13); captionDelta 3.
  std::function<int(int tw)> x;
  // Both positions are functions of the measured text size, because that size depends on the font
  // the host draws with and cannot be written down as a number.
  std::function<int(int th)> y;
};

// 56 is the content width, 78 - 22. The division truncates toward zero: a caption 41 wide starts
// at 22 + 15 / 2 = 29. One wider than the content starts to its left: 60 gives 22 - 2 = 20.
int CentredX(int tw) { return 22 + (56 - tw) / 2; }
int CentredY(int th) { return 12 + (18 - th) / 2; }

// The numbers follow from the delta of 3: left is 22 + 3 = 25, right 78 - 3 - tw, beside the icon
// 42 + 3 = 45 or 26 - 3 - tw. Above and below the icon the gap is 2 and not the delta: 13 + 16 + 2
// = 31 and 13 - 2 - th. Without an icon the position has no effect and the alignment decides
// alone.
const CaptionCase kCaptionCases[] = {
    {"noIcon centred", false, 1, 3, CentredX, CentredY},
    {"noIcon left", false, 1, 0, [](int) { return 25; }, CentredY},
    {"noIcon systemDirection", false, 1, 2, [](int) { return 25; }, CentredY},
    {"noIcon right", false, 1, 1, [](int tw) { return 75 - tw; }, CentredY},
    {"noIcon rightOfIcon still aligns", false, 2, 0, [](int) { return 25; }, CentredY},
    {"noIcon belowIcon ignored", false, 4, 3, CentredX, CentredY},
    {"noIcon unknown alignment", false, 1, 9, CentredX, CentredY},
    {"normal centred", true, 1, 3, CentredX, CentredY},
    {"systemDirection left", true, 0, 0, [](int) { return 25; }, CentredY},
    {"rightOfIcon ignores alignment", true, 2, 1, [](int) { return 45; }, CentredY},
    {"leftOfIcon ignores alignment", true, 3, 0, [](int tw) { return 23 - tw; }, CentredY},
    {"belowIcon left", true, 4, 0, [](int) { return 25; }, [](int) { return 31; }},
    {"belowIcon right", true, 4, 1, [](int tw) { return 75 - tw; }, [](int) { return 31; }},
    {"aboveIcon centred", true, 5, 3, CentredX, [](int th) { return 11 - th; }},
    {"unknown position", true, 8, 3, CentredX, CentredY},
};

TEST_F(BevelButtonRenderingTest, CaptionPositionForEveryPlacementOnEveryPath) {
  for (const PathInfo& path : kPaths) {
    for (const CaptionCase& c : kCaptionCases) {
      SCOPED_TRACE(std::string(path.name) + " " + c.name);
      Control& button = Button();
      button.SetString("Caption", "Caption");
      if (c.icon) {
        button.SetObjectTemporary("Icon", host().MakePicture(16, 16));
        button.SetInteger("IconDeltaX", 4);
      }
      button.SetInteger("CaptionPosition", c.position);
      button.SetInteger("CaptionAlignment", c.alignment);
      button.SetInteger("CaptionDelta", 3);
      Graphics& graphics = Draw(button, path);
      // Both calls must occur exactly once. The width the host returned for the first is reused as
      // tw, so the expected position rests on the very measurement the button worked with.
      const GraphicsCall& width = OnlyCall(graphics, names::kStringWidth);
      const GraphicsCall& draw = OnlyCall(graphics, names::kDrawString);
      EXPECT_EQ(width.text, "Caption");
      const int tw = static_cast<int>(width.result);
      const int th = static_cast<int>(TextProperty(graphics, names::kTextHeight));
      const int ascent = static_cast<int>(TextProperty(graphics, names::kTextAscent));
      // Implausibly small metrics would mean the host did not really measure the text, and
      // different placements could then coincide without the test noticing.
      ASSERT_GT(tw, 20);
      ASSERT_GT(th, 5);
      // Turns bounds coordinates into those of the Graphics. On redraw, left-aligned text expected
      // at 25 is recorded at 25 - 20 = 5; on redrawAt the origin is subtracted instead.
      const int dx = path.path == Path::Redraw ? -kLeft : -path.originX;
      const int dy = path.path == Path::Redraw ? -kTop : -path.originY;
      ASSERT_EQ(draw.integers.size(), 3u);
      EXPECT_EQ(draw.integers[0], c.x(tw) + dx);
      EXPECT_EQ(draw.integers[1], c.y(th) + dy + ascent) << "Y is the baseline";
      EXPECT_EQ(draw.integers[2], 0) << "width";
      EXPECT_FALSE(draw.flag) << "condense";
      EXPECT_EQ(draw.text, "Caption");
      host().Destroy(button);
    }
  }
}

TEST_F(BevelButtonRenderingTest, CaptionLosesItsAcceleratorMarks) {
  // A single mark is dropped and the character after it kept, while a doubled mark becomes one
  // literal ampersand. Reading goes left to right, so "&&&" is a pair followed by a lone mark at
  // the end, which leaves "&". The non-ASCII captions check that multi-byte UTF-8 characters come
  // through whole.
  const std::pair<std::string, std::string> cases[] = {
      {"&Save", "Save"}, {"Fish && Chips", "Fish & Chips"}, {"A&", "A"}, {"&&&", "&"},
      {"&", ""},         {"", ""},                          {"Plain", "Plain"},
      {"&Über ✓", "Über ✓"}, {"Grüße && Küsse", "Grüße & Küsse"},
  };
  for (const auto& [caption, shown] : cases) {
    SCOPED_TRACE(caption);
    Control& button = Button();
    button.SetString("Caption", caption);
    Graphics& graphics = Draw(button, kPaths[0]);
    EXPECT_EQ(OnlyCall(graphics, names::kDrawString).text, shown);
    host().Destroy(button);
  }
}

TEST_F(BevelButtonRenderingTest, CaptionWithoutBytesDrawsEmpty) {
  Control& button = Button();
  // A null string handle is different from an empty string object. The button still makes its one
  // DrawString call, now with empty text.
  button.SetStringHandle("Caption", nullptr);
  EXPECT_EQ(OnlyCall(Draw(button, kPaths[0]), names::kDrawString).text, "");
}

// A host whose text widths are not whole pixels: the caption's width is
// the measured width truncated, so a right-aligned caption starts at
// right - trunc(width) - delta, which rounding would move a pixel left.
class RenderingWithFractionalWidthsTest : public BevelButtonRenderingTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override { options.stringWidthFraction = 0.6; }
};

TEST_F(RenderingWithFractionalWidthsTest, CaptionWidthIsTruncatedNotRounded) {
  struct AlignmentCase {
    int32_t alignment;
    std::function<int(int tw)> x;  // in bounds coordinates
  };
  // Right alignment exposes rounding for every width: 40.6 must start at 75 - 40 = 35 and not at
  // 34. Centring shows it just for even truncated widths, since (56 - 40) / 2 and (56 - 41) / 2
  // differ while (56 - 41) / 2 and (56 - 42) / 2 are both 7.
  const AlignmentCase cases[] = {
      {1, [](int tw) { return 75 - tw; }},
      {3, [](int tw) { return 22 + (56 - tw) / 2; }},
  };
  for (const char* caption : {"Caption", "Fish & Chips", "i"}) {
    for (const AlignmentCase& c : cases) {
      SCOPED_TRACE(std::string(caption) + ", alignment " + std::to_string(c.alignment));
      Control& button = Button();
      button.SetString("Caption", caption);
      button.SetInteger("CaptionAlignment", c.alignment);
      button.SetInteger("CaptionDelta", 3);
      Graphics& graphics = Draw(button, kPaths[0]);
      const double width = OnlyCall(graphics, names::kStringWidth).result;
      ASSERT_GE(width - std::floor(width), 0.5) << "the host must answer a fraction that rounding would carry up";
      const GraphicsCall& draw = OnlyCall(graphics, names::kDrawString);
      ASSERT_EQ(draw.integers.size(), 3u);
      EXPECT_EQ(draw.integers[0], c.x(static_cast<int>(width)) - kLeft) << "measured " << width;
      host().Destroy(button);
    }
  }
}

class RenderingWithoutLenBTest : public BevelButtonRenderingTest {
 protected:
  // Takes the byte length method away from the host before the test runs. The caption is set as
  // usual but its length cannot be asked for, and the drawing has to go on with empty text.
  void ConfigureHost(workbench::HostOptions& options) override { options.omittedMethods.insert(names::kLenB); }
};

TEST_F(RenderingWithoutLenBTest, CaptionWhoseLengthIsUnknownDrawsEmpty) {
  Control& button = Button();
  button.SetString("Caption", "Text");
  EXPECT_EQ(OnlyCall(Draw(button, kPaths[0]), names::kDrawString).text, "");
}

// A host that never hands out a string's text: the plug-in has no record to
// give back, and giving one back anyway is a host error.
class RenderingWithoutStringDataTest : public BevelButtonRenderingTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override {
    options.omittedEntryPoints.insert(names::kGetStringData);
  }
};

TEST_F(RenderingWithoutStringDataTest, CaptionIsDrawnAndNoRecordIsGivenBack) {
  Control& button = Button();
  button.SetString("Caption", "Text");
  EXPECT_EQ(OnlyCall(Draw(button, kPaths[0]), names::kDrawString).text, "Text");
}

// A host whose "LenB" answers a length its bytes do not have: nothing, a
// negative count, or more than a host string can hold (the plug-in hands a
// caption back as a 32-bit count). The caption is then drawn empty, and the
// plug-in reads none of the bytes beyond what the host handed out.
struct OddLength {
  const char* name;
  int64_t answer;
};

class RenderingWithOddLenBTest : public BevelButtonRenderingTest, public ::testing::WithParamInterface<OddLength> {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override { options.lenBAnswer = GetParam().answer; }
};

TEST_P(RenderingWithOddLenBTest, CaptionDrawsEmptyOnEveryPathAndClass) {
  for (const char* className : {"BevelButton", "DesktopBevelButton"}) {
    for (const PathInfo& path : kPaths) {
      SCOPED_TRACE(std::string(className) + ", " + path.name);
      Control& button = Button(className);
      button.SetString("Caption", "&Fish && Chips");
      EXPECT_EQ(OnlyCall(Draw(button, path), names::kDrawString).text, "");
      host().Destroy(button);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RenderingWithOddLenBTest,
                         ::testing::Values(OddLength{"Zero", 0}, OddLength{"MinusOne", -1},
                                           OddLength{"MostNegative", INT64_MIN},
                                           OddLength{"JustBeyond32Bits", int64_t{1} << 31},
                                           OddLength{"TwoToTheForty", int64_t{1} << 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BevelButtonRenderingTest, CaptionTakesTheButtonsFontAndColour) {
  Control& button = Button();
  button.SetString("Caption", "Text");
  button.SetString("FontName", "DejaVu Serif");
  button.SetSingle("FontSize", 15.0f);
  button.SetInteger("FontUnit", 1);
  button.SetBoolean("Bold", true);
  button.SetBoolean("Italic", true);
  button.SetInteger("TextColor", 0x00AA00);
  Graphics& graphics = Draw(button, kPaths[0]);
  const GraphicsCall& draw = OnlyCall(graphics, names::kDrawString);
  EXPECT_EQ(draw.fontName, "DejaVu Serif");
  EXPECT_EQ(draw.textSize, 15.0f);
  EXPECT_EQ(draw.textUnit, 1);
  EXPECT_TRUE(draw.bold);
  EXPECT_TRUE(draw.italic);
  EXPECT_EQ(draw.foreColor, 0x00AA00u);
  // The font must be set on the Graphics before the measurement and not just before the drawing;
  // otherwise the position would be worked out from another font's width.
  EXPECT_EQ(OnlyCall(graphics, names::kStringWidth).fontName, "DejaVu Serif") << "measured in its own font";

  // Bold and italic off are not set at all: the Graphics keeps its own.
  button.SetBoolean("Bold", false);
  button.SetBoolean("Italic", false);
  Graphics& preset = host().MakeRedrawGraphics(button);
  // Bold is set on the Graphics in advance to tell "left alone" from "written as false"; a button
  // that wrote its own false would clear it.
  preset.bold = true;
  button.Redraw(preset);
  EXPECT_TRUE(OnlyCall(preset, names::kDrawString).bold);
  EXPECT_FALSE(OnlyCall(preset, names::kDrawString).italic);
}

TEST_F(BevelButtonRenderingTest, BlackTextColourMeansTheHostsDefault) {
  host().options().textColor = 0x123456;
  Control& button = Button();
  button.SetString("Caption", "Text");
  EXPECT_EQ(OnlyCall(Draw(button, kPaths[0]), names::kDrawString).foreColor, 0x123456u);

  Control& desktop = Button("DesktopBevelButton");
  desktop.SetString("Caption", "Text");
  workbench::ColorGroup& black = host().MakeColorGroup(0x000000);
  workbench::ColorGroup& green = host().MakeColorGroup(0x00ff00);
  desktop.SetObject("TextColor", black);
  EXPECT_EQ(OnlyCall(Draw(desktop, kPaths[0]), names::kDrawString).foreColor, 0x123456u);
  desktop.SetObject("TextColor", green);
  EXPECT_EQ(OnlyCall(Draw(desktop, kPaths[0]), names::kDrawString).foreColor, 0x00ff00u);
  EXPECT_EQ(host().lookups().MethodLookupCount(names::kTextColor), 1) << "looked up once and kept";
}

class RenderingWithoutTextColorTest : public BevelButtonRenderingTest {
 protected:
  // Leaves the host without its text colour method, so the default for a black TextColor has to
  // come from elsewhere: the foreground of a GTK button in the normal state. A colour other than
  // black does not need the method and is used as it is.
  void ConfigureHost(workbench::HostOptions& options) override {
    options.omittedMethods.insert(names::kTextColor);
  }
};

TEST_F(RenderingWithoutTextColorTest, BlackTextColourFallsBackToTheThemesForeground) {
  Control& button = Button();
  button.SetString("Caption", "Text");
  EXPECT_EQ(OnlyCall(Draw(button, kPaths[0]), names::kDrawString).foreColor, ThemeButtonForeground());
  button.SetInteger("TextColor", 0x0000ff);
  EXPECT_EQ(OnlyCall(Draw(button, kPaths[0]), names::kDrawString).foreColor, 0x0000ffu);
}

// ---------------------------------------------------------------------------
// The menu arrow.

TEST_F(BevelButtonRenderingTest, MenuArrowSitsAtTheRightEndOfTheContentOnEveryPath) {
  // Measured once from the theme in use, so the expected position follows whatever padding that
  // theme gives its buttons.
  const int padding = ButtonPaddingRight();
  struct ArrowCase {
    int32_t menuStyle;
    double angle;
  };
  for (const PathInfo& path : kPaths) {
    // Menu style 1 draws the arrow pointing down and style 2 pointing right.
    for (const ArrowCase& arrow : {ArrowCase{1, kPi}, ArrowCase{2, kPi / 2}}) {
      for (bool enabled : {true, false}) {
        const std::string name = std::string(path.name) + "_style" + std::to_string(arrow.menuStyle) +
                                 (enabled ? "" : "_disabled");
        SCOPED_TRACE(name);
        Control& button = Button();
        button.SetInteger("MenuStyle", arrow.menuStyle);
        // Setting the Value on the disabled button separates the two looks: a set button stays
        // active although disabled, so an arrow that simply took over the button's state would be
        // drawn wrongly and show up.
        button.SetBoolean("Value", !enabled);  // a disabled set button: active look, insensitive arrow
        button.SetEnabled(enabled);
        Graphics& graphics = Draw(button, path);
        // RenderArrow takes its style from this widget, so it has to exist before the reference
        // can be drawn. Asking after the drawing matters, since that is when the button needs it.
        ASSERT_NE(button.widget(), nullptr);
        // The box: right end of the content rectangle inside the padding,
        // vertically centred: left 78 - 10 - padding, top 16 in bounds
        // coordinates.
        const int x = FrameX(path) + 78 - 10 - padding - kLeft;
        const int y = FrameY(path) + 16 - kTop;
        Surface reference(100, 40);
        RenderButtonLook(reference, {enabled ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_ACTIVE}, FrameX(path),
                         FrameY(path), 60, 22);
        RenderArrow(reference, button.widget(), arrow.angle, x, y,
                    enabled ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_INSENSITIVE);
        ExpectSamePixels(graphics.surface(), reference, "arrow_" + name);
        host().Destroy(button);
      }
    }
  }
}

// The arrow's box keeps the right padding free, whatever the left padding.
TEST_F(BevelButtonRenderingTest, MenuArrowKeepsTheRightPaddingWhenThePaddingsDiffer) {
  // The two paddings differ clearly, so using the wrong one would move the arrow from 78 - 10 - 9
  // - 20 = 39 to 78 - 10 - 2 - 20 = 46.
  ScreenStylesheet sheet("button { padding-left: 2px; padding-right: 9px; }", GTK_STYLE_PROVIDER_PRIORITY_USER);
  ASSERT_EQ(ButtonPaddingRight(), 9) << "the stylesheet is in force";
  Control& button = Button();
  button.SetInteger("MenuStyle", 1);
  Graphics& graphics = Draw(button, kPaths[0]);
  Surface reference(100, 40);
  RenderButtonLook(reference, {GTK_STATE_FLAG_NORMAL}, 0, 0, 60, 22);
  RenderArrow(reference, button.widget(), kPi, 78 - 10 - 9 - kLeft, 16 - kTop, GTK_STATE_FLAG_NORMAL);
  ExpectSamePixels(graphics.surface(), reference, "arrow_unequal_padding");
}

// The box keeps the normal state's padding free in every state the button
// is drawn in, one drawing after another.
TEST_F(BevelButtonRenderingTest, MenuArrowKeepsTheNormalPaddingInEveryState) {
  // In the hover and active states the padding shrinks to 3, so an arrow placed with the current
  // state's padding would jump from 39 to 45. The steps share one button to catch a padding read
  // again, or kept from the wrong state, in a later drawing.
  ScreenStylesheet sheet("button { padding-right: 9px; } button:hover, button:active { padding-right: 3px; }",
                         GTK_STYLE_PROVIDER_PRIORITY_USER);
  ASSERT_EQ(ButtonPaddingRight(), 9) << "the stylesheet is in force";
  Control& button = Button();
  button.SetInteger("MenuStyle", 1);
  const struct {
    const char* name;
    std::function<void(Control&)> change;
    GtkStateFlags state;
  } steps[] = {
      {"normal", [](Control&) {}, GTK_STATE_FLAG_NORMAL},
      {"hover", [](Control& b) { b.MouseEnter(); }, GTK_STATE_FLAG_PRELIGHT},
      {"hoverAgain", [](Control&) {}, GTK_STATE_FLAG_PRELIGHT},
      {"set", [](Control& b) { b.SetBoolean("Value", true); }, kSetState},
      {"normalAgain", [](Control& b) { b.SetBoolean("Value", false); b.MouseExit(); }, GTK_STATE_FLAG_NORMAL},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(button);
    Graphics& graphics = Draw(button, kPaths[0]);
    Surface reference(100, 40);
    RenderButtonLook(reference, {step.state}, 0, 0, 60, 22);
    // The arrow is expected in the normal state in every step, also when the button under it is
    // hovered or set; for these enabled buttons just the background changes.
    RenderArrow(reference, button.widget(), kPi, 78 - 10 - 9 - kLeft, 16 - kTop, GTK_STATE_FLAG_NORMAL);
    ExpectSamePixels(graphics.surface(), reference, std::string("arrow_padding_") + step.name);
  }
}

// A disabled button's arrow takes the theme's insensitive look, here made
// red so that it cannot pass for the normal one; the button itself is set
// and keeps its active look.
TEST_F(BevelButtonRenderingTest, DisabledButtonsArrowIsDrawnInsensitive) {
  // The rule matches any disabled widget and changes the text colour, which the arrow is painted
  // with. The set button keeps its active look, so the arrow is where the red should appear.
  ScreenStylesheet sheet("*:disabled { color: rgb(255, 0, 0); }", GTK_STYLE_PROVIDER_PRIORITY_USER);
  Control& button = Button();
  button.SetInteger("MenuStyle", 1);
  button.SetBoolean("Value", true);
  button.SetEnabled(false);
  Graphics& graphics = Draw(button, kPaths[0]);
  ASSERT_NE(button.widget(), nullptr);
  const int x = 78 - 10 - ButtonPaddingRight() - kLeft;
  const int y = 16 - kTop;
  Surface reference(100, 40);
  RenderButtonLook(reference, {kSetState}, 0, 0, 60, 22);
  RenderArrow(reference, button.widget(), kPi, x, y, GTK_STATE_FLAG_INSENSITIVE);
  Surface normalArrow(100, 40);
  RenderButtonLook(normalArrow, {kSetState}, 0, 0, 60, 22);
  RenderArrow(normalArrow, button.widget(), kPi, x, y, GTK_STATE_FLAG_NORMAL);
  // Here a difference is wanted: it proves that the final comparison could fail. Because Compare
  // writes its images whenever it finds one, a passing run leaves the arrow_look_apart files
  // behind.
  ASSERT_GT(Compare(reference.surface, normalArrow, "arrow_look_apart").differing, 0)
      << "the stylesheet must tell the insensitive arrow from the normal one";
  ExpectSamePixels(graphics.surface(), reference, "arrow_insensitive");
}

TEST_F(BevelButtonRenderingTest, OtherMenuStylesDrawNoArrow) {
  // Values above and below the two arrow styles, including a negative one, must leave the plain
  // theme button.
  for (int32_t menuStyle : {5, 3, -1}) {
    SCOPED_TRACE(menuStyle);
    Control& button = Button();
    button.SetInteger("MenuStyle", menuStyle);
    Surface reference(100, 40);
    RenderButtonLook(reference, {GTK_STATE_FLAG_NORMAL}, 0, 0, 60, 22);
    ExpectSamePixels(Draw(button, kPaths[0]).surface(), reference, "arrow_none_" + std::to_string(menuStyle));
    host().Destroy(button);
  }
}

// ---------------------------------------------------------------------------
// Style normalisation.

TEST_F(BevelButtonRenderingTest, RoundedAndDisclosureStylesAreNormalisedByTheFirstDrawing) {
  struct Case {
    int32_t bevel;
    int32_t bevelAfter;
    int32_t buttonAfter;
  };
  // Bevel styles 3, 5, 6 and 7 become 0, and the others, 8 included, stay as they are. Style 7
  // also turns ButtonStyle into 1. ButtonStyle starts at 2 in each case, so that change is visible
  // and the rows that must leave it alone can be checked too.
  const Case cases[] = {{0, 0, 2}, {1, 1, 2}, {2, 2, 2}, {3, 0, 2}, {4, 4, 2}, {5, 0, 2}, {6, 0, 2}, {7, 0, 1}, {8, 8, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bevel);
    Control& button = Button();
    button.SetInteger("BevelStyle", c.bevel);
    button.SetInteger("ButtonStyle", 2);
    EXPECT_EQ(button.GetInteger("BevelStyle"), c.bevel) << "until the first drawing";
    Graphics& graphics = Draw(button, kPaths[0]);
    EXPECT_EQ(button.GetInteger("BevelStyle"), c.bevelAfter);
    // Bevel is a second property that must report the normalised value along with BevelStyle.
    EXPECT_EQ(button.GetInteger("Bevel"), c.bevelAfter);
    EXPECT_EQ(button.GetInteger("ButtonStyle"), c.buttonAfter);
    Surface reference(100, 40);
    // The reference is the same for every row: the bevel style changes the properties but not the
    // drawn frame.
    RenderButtonLook(reference, {GTK_STATE_FLAG_NORMAL}, 0, 0, 60, 22);
    ExpectSamePixels(graphics.surface(), reference, "bevel_" + std::to_string(c.bevel));
    host().Destroy(button);
  }
}

}  // namespace
