// The floors: the GTK, cairo and Pango calls each control's look needs,
// made directly.
#include "Drawers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bench {
namespace {

// Takes a colour packed as 0xRRGGBB and ignores the bits above it. 0x64686A gives 100, 104 and
// 106, each divided by 255 because cairo wants channels from 0 to 1.
void SetRgb(cairo_t* cr, uint32_t color) {
  cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
}

// Strokes with the source and line width the context already has; no drawer here sets a width.
// cairo_stroke clears the path, so one call's line does not join the next one's.
void StrokeLine(cairo_t* cr, double fromX, double fromY, double toX, double toY) {
  cairo_move_to(cr, fromX, fromY);
  cairo_line_to(cr, toX, toY);
  cairo_stroke(cr);
}

// Draws a themed arrow with the style context's state set inside one
// save/restore pair.
void RenderArrow(GtkStyleContext* style, cairo_t* cr, GtkStateFlags state, double angle, double x, double y,
                 double size) {
  cairo_save(cr);
  // The state goes on a saved copy of the style, so the context, which the drawer uses again on
  // its next draw, gets its earlier state back after the arrow.
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, state);
  gtk_render_arrow(style, cr, angle, x, y, size);
  gtk_style_context_restore(style);
  cairo_restore(cr);
}

// The widgets a plug-in takes its style from are placed the way the
// hosts place a control's widget: in a GtkFixed of an offscreen window.

GtkWidget* FloorFixed() {
  // Built on the first call and then shared by the drawers that place a widget. The local window
  // pointer can be dropped because GTK itself keeps the reference to a toplevel window.
  static GtkWidget* fixed = [] {
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* inner = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window), inner);
    gtk_widget_show_all(window);
    PumpGtk();
    return inner;
  }();
  return fixed;
}

// Puts the widget in the shared fixed at 0,0 and returns it so the caller can ask for its style
// context. The fixed takes over the new widget's floating reference, so the caller holds none of
// its own, and the style context lasts as long as the widget stays there.
GtkWidget* PlacedWidget(GtkWidget* widget, int width, int height) {
  gtk_fixed_put(GTK_FIXED(FloorFixed()), widget, 0, 0);
  // GTK reads a request of -1 as "no request", so sizes below 1 are raised to 1.
  gtk_widget_set_size_request(widget, std::max(1, width), std::max(1, height));
  gtk_widget_show_all(widget);
  PumpGtk();
  return widget;
}

// A hidden GtkButton, never shown or parented, as the plug-in keeps one.
GtkWidget* HiddenButton() { return GTK_WIDGET(g_object_ref_sink(gtk_button_new())); }

// A button's look with caption, optional focus ring and optional menu arrow. The constructor does
// the work that can be done once, such as the font, the caption text and a fixed style provider;
// Draw repeats only the rendering, plus the state and provider work that the look asks for per
// draw. The members initialise in declaration order, so button_ must stay ahead of style_, which
// belongs to it.
class BevelFloorDrawer : public CanvasDrawer {
 public:
  BevelFloorDrawer(int width, int height, const BevelFloorLook& look)
      : CanvasDrawer(width, height), look_(look), button_(HiddenButton()),
        style_(gtk_widget_get_style_context(button_)),
        arrowStyle_(gtk_widget_get_style_context(PlacedWidget(gtk_drawing_area_new(), width, height))),
        layout_(pango_cairo_create_layout(canvas().cr())) {
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 12");
    pango_layout_set_font_description(layout_, font);
    pango_font_description_free(font);
    // Height and ascent are measured on a fixed sample before the real caption goes in, so the
    // caption's vertical place depends on the font and not on the letters it happens to contain.
    pango_layout_set_text(layout_, "Ag", -1);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout_, nullptr, &logical);
    textHeight_ = logical.height;
    // Integer division drops the fraction of a pixel on purpose of DrawCaption's sum, which puts
    // the baseline on this whole number.
    textAscent_ = pango_layout_get_baseline(layout_) / PANGO_SCALE;
    pango_layout_set_text(layout_, look_.caption.c_str(), -1);
    // With rebuildCss the provider is left to Draw, which makes a new one for each draw that saves
    // the style.
    if (!look_.css.empty() && !look_.rebuildCss) AttachProvider();
    // With keepState the state is set this once and stays on the context, so Draw needs neither a
    // save nor a restore of the style.
    if (look_.keepState) gtk_style_context_set_state(style_, look_.state);
  }
  ~BevelFloorDrawer() override {
    // The provider comes off while the button still lives, because style_ is the button's own
    // context and goes with it.
    if (provider_ != nullptr) {
      gtk_style_context_remove_provider(style_, GTK_STYLE_PROVIDER(provider_));
      g_object_unref(provider_);
    }
    g_object_unref(layout_);
    // Destroying the widget makes GTK let go of it; the unref then gives back the reference that
    // HiddenButton took with g_object_ref_sink.
    gtk_widget_destroy(button_);
    g_object_unref(button_);
  }

  void Draw() override {
    cairo_t* cr = canvas().cr();
    const double w = canvas().width();
    const double h = canvas().height();
    cairo_save(cr);
    if (look_.keepState) {
      DrawButton(cr, w, h);
    } else {
      // The order matters here: the state is set after the save, so the restore below takes it off
      // again and the next draw starts from the button's own state.
      gtk_style_context_save(style_);
      if (look_.rebuildCss) RebuildProvider();
      gtk_style_context_set_state(style_, look_.state);
      DrawButton(cr, w, h);
      gtk_style_context_restore(style_);
    }
    cairo_restore(cr);
  }

 private:
  // Paints from back to front: background, frame, focus ring, caption, arrow. style_ must already
  // carry the wanted state, since both paths in Draw set it before they get here.
  void DrawButton(cairo_t* cr, double w, double h) {
    gtk_render_background(style_, cr, 0, 0, w, h);
    gtk_render_frame(style_, cr, 0, 0, w, h);
    if (look_.focus) gtk_render_focus(style_, cr, 0, 0, w, h);
    DrawCaption(cr);
    if (look_.menuArrow) DrawMenuArrow(cr);
  }

  void AttachProvider() {
    // Overwrites provider_ without releasing an earlier one, so a caller must have dropped that
    // first, as RebuildProvider does. The context takes its own reference; the one in provider_ is
    // released separately.
    provider_ = NewProvider(look_.css);
    // User priority is above the theme's and the application's, so the look's rules win over
    // theirs.
    gtk_style_context_add_provider(style_, GTK_STYLE_PROVIDER(provider_), GTK_STYLE_PROVIDER_PRIORITY_USER);
  }

  void RebuildProvider() {
    // On the first draw there is no provider yet, and only the attach below runs.
    if (provider_ != nullptr) {
      gtk_style_context_remove_provider(style_, GTK_STYLE_PROVIDER(provider_));
      g_object_unref(provider_);
    }
    AttachProvider();
  }

  void DrawCaption(cairo_t* cr) {
    PangoRectangle logical;
    pango_layout_get_extents(layout_, nullptr, &logical);
    const int tw = static_cast<int>(logical.width / static_cast<double>(PANGO_SCALE));
    // Centres the caption inside a 2 pixel margin with whole numbers: a canvas 100 wide and a text
    // 41 wide give 2 + 55 / 2 = 29. A text wider than the room gives a smaller or negative x, so
    // it runs over on both sides.
    const int x = 2 + (canvas().width() - 4 - tw) / 2;
    const int y = 2 + (canvas().height() - 4 - textHeight_) / 2;
    cairo_save(cr);
    SetRgb(cr, 0x000000);
    const double baseline = pango_layout_get_baseline(layout_) / static_cast<double>(PANGO_SCALE);
    // Pango draws from the top of the layout, so the fraction is taken off there. With a baseline
    // of 14.7 and an ascent of 14 the layout starts at y - 0.7 and the baseline lands on y + 14, a
    // whole pixel.
    cairo_move_to(cr, x, y + textAscent_ - baseline);
    pango_cairo_show_layout(cr, layout_);
    cairo_restore(cr);
  }

  void DrawMenuArrow(cairo_t* cr) {
    GtkBorder padding{};
    gtk_style_context_get_padding(style_, GTK_STATE_FLAG_NORMAL, &padding);
    // The arrow is 10 pixels square and sits against the right edge, inside the 2 pixel margin and
    // the style's right padding.
    const double x = canvas().width() - 2 - 10 - padding.right;
    // The cast drops a half pixel: a height of 25 gives 2 + 5.5 = 7.5, so y is 7.
    const double y = static_cast<int>(2 + (canvas().height() - 4 - 10) / 2.0);
    // An angle of G_PI points the arrow down, as GTK counts 0 as up.
    RenderArrow(arrowStyle_, cr, look_.arrowSensitive ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_INSENSITIVE, G_PI, x,
                y, 10);
  }

  BevelFloorLook look_;
  GtkWidget* button_;
  GtkStyleContext* style_;
  // Belongs to the drawing area that PlacedWidget left in the shared fixed, so the destructor does
  // not release it.
  GtkStyleContext* arrowStyle_;
  PangoLayout* layout_;
  // Null until AttachProvider has run, which the destructor and RebuildProvider both test for.
  GtkCssProvider* provider_ = nullptr;
  int textHeight_ = 0;
  int textAscent_ = 0;
};

// Two parallel lines, grey and then white one pixel further on, give an etched groove. The longer
// side decides the direction, and a square canvas gets the vertical form.
class SeparatorFloorDrawer : public CanvasDrawer {
 public:
  SeparatorFloorDrawer(int width, int height) : CanvasDrawer(width, height) {}
  void Draw() override {
    cairo_t* cr = canvas().cr();
    const int w = canvas().width();
    const int h = canvas().height();
    cairo_save(cr);
    if (w > h) {
      cairo_set_source_rgba(cr, 0.56, 0.56, 0.56, 1.0);
      // Integer halves keep both lines on whole coordinates: a height of 5 puts the grey one at 2
      // and the white one at 3.
      StrokeLine(cr, 0, h / 2, w, h / 2);
      cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
      StrokeLine(cr, 0, h / 2 + 1, w, h / 2 + 1);
    } else {
      cairo_set_source_rgba(cr, 0.56, 0.56, 0.56, 1.0);
      StrokeLine(cr, w / 2, 0, w / 2, h);
      cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
      StrokeLine(cr, w / 2 + 1, 0, w / 2 + 1, h);
    }
    cairo_restore(cr);
  }
};

// One themed arrow whose angle, place and size are fixed at construction. The style comes from a
// widget the caller has just made; PlacedWidget puts it in the shared fixed, which becomes its
// owner, so the drawer has nothing to release.
class ArrowFloorDrawer : public CanvasDrawer {
 public:
  ArrowFloorDrawer(int width, int height, GtkWidget* styleSource, double angle, double x, double y, double size,
                   GtkStateFlags state, bool keepState = false)
      : CanvasDrawer(width, height), style_(gtk_widget_get_style_context(PlacedWidget(styleSource, width, height))),
        angle_(angle), x_(x), y_(y), size_(size), state_(state), keepState_(keepState) {
    // Set once for the drawer's lifetime; Draw then renders with the context as it stands and
    // leaves out the style save and restore that RenderArrow makes.
    if (keepState_) gtk_style_context_set_state(style_, state_);
  }
  void Draw() override {
    if (!keepState_) {
      RenderArrow(style_, canvas().cr(), state_, angle_, x_, y_, size_);
      return;
    }
    cairo_save(canvas().cr());
    gtk_render_arrow(style_, canvas().cr(), angle_, x_, y_, size_);
    cairo_restore(canvas().cr());
  }

 private:
  GtkStyleContext* style_;
  double angle_;
  double x_;
  double y_;
  double size_;
  GtkStateFlags state_;
  bool keepState_;
};

struct ToolbarColours {
  GdkRGBA normal;
  GdkRGBA insensitive;
};

// Looks up a background colour without making a widget: a free-standing style context gets a path
// of one element of the given type, plus the style class, and the theme's rules are matched
// against that.
GdkRGBA BackgroundOf(GType type, const char* styleClass, GtkStateFlags state) {
  GtkStyleContext* style = gtk_style_context_new();
  GtkWidgetPath* path = gtk_widget_path_new();
  gtk_widget_path_append_type(path, type);
  gtk_style_context_set_path(style, path);
  // The context keeps its own hold on the path, so this one can go at once.
  gtk_widget_path_free(path);
  gtk_style_context_add_class(style, styleClass);
  GdkRGBA colour{};
  // GTK marks the getter below as deprecated; the pair of macros quiets the warning for that call
  // alone.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_style_context_get_background_color(style, state, &colour);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(style);
  return colour;
}

// The placard's panel colours: the toolbar background, or where the theme
// leaves toolbars transparent the window background it shows.
const ToolbarColours& PanelColours() {
  // Worked out on the first call and kept, so a theme changed later in the same process does not
  // alter these colours.
  static const ToolbarColours colours = [] {
    ToolbarColours c{BackgroundOf(gtk_widget_get_type(), "toolbar", GTK_STATE_FLAG_NORMAL),
                     BackgroundOf(gtk_widget_get_type(), "toolbar", GTK_STATE_FLAG_INSENSITIVE)};
    // The two states are tested separately, since a theme may paint the toolbar in one of them and
    // leave it transparent in the other.
    if (c.normal.alpha <= 0.0) c.normal = BackgroundOf(GTK_TYPE_WINDOW, "background", GTK_STATE_FLAG_NORMAL);
    if (c.insensitive.alpha <= 0.0) {
      c.insensitive = BackgroundOf(GTK_TYPE_WINDOW, "background", GTK_STATE_FLAG_INSENSITIVE);
    }
    return c;
  }();
  return colours;
}

// A flat panel with a black outline and, when enabled, a bevel that turns from raised to sunken
// with the value. The fill is settled in the constructor, so Draw does no theme lookup.
class PlacardFloorDrawer : public CanvasDrawer {
 public:
  PlacardFloorDrawer(int width, int height, bool value, bool enabled)
      : CanvasDrawer(width, height), value_(value), enabled_(enabled) {
    const GdkRGBA& c = enabled ? PanelColours().normal : PanelColours().insensitive;
    fill_ = c;
    // An enabled panel that is on is darkened by dividing the colour channels, so 0.9 becomes 0.6;
    // alpha stays as it was. A disabled panel keeps the plain insensitive colour whatever the
    // value.
    if (enabled && value) fill_ = GdkRGBA{c.red / 1.5, c.green / 1.5, c.blue / 1.5, c.alpha};
  }
  void Draw() override {
    cairo_t* cr = canvas().cr();
    const double w = canvas().width();
    const double h = canvas().height();
    cairo_save(cr);
    cairo_set_source_rgba(cr, fill_.red, fill_.green, fill_.blue, fill_.alpha);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    // The rectangle is given again because cairo_fill cleared the path. The stroke is centred on
    // the panel's edge, so its outer half falls outside the w by h area.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_stroke(cr);
    if (enabled_) {
      // Swapping the two greys is what flips the bevel: off has white at top and left with 0.8 at
      // bottom and right, and on has the reverse.
      const double light = value_ ? 0.8 : 1.0;
      const double dark = value_ ? 1.0 : 0.8;
      cairo_set_source_rgba(cr, light, light, light, 1);
      StrokeLine(cr, 1, 1, w - 2, 1);
      StrokeLine(cr, 1, 1, 1, h - 2);
      cairo_set_source_rgba(cr, dark, dark, dark, 1);
      StrokeLine(cr, w - 2, 2, w - 2, h - 2);
      StrokeLine(cr, 2, h - 2, w - 2, h - 2);
    }
    cairo_restore(cr);
  }

 private:
  bool value_;
  bool enabled_;
  GdkRGBA fill_{};
};

// Two button faces of 14 by 12, one above the other, with an arrow on each. The geometry is fixed;
// width and height size only the canvas and the widget behind arrowStyle_. sharedSave picks
// between one save and restore pair for both faces and a pair for each, with the same render calls
// either way.
class StepperFloorDrawer : public CanvasDrawer {
 public:
  StepperFloorDrawer(int width, int height, GtkStateFlags upper, GtkStateFlags lower, bool focus, bool sensitive,
                     bool sharedSave)
      : CanvasDrawer(width, height), sharedSave_(sharedSave), button_(HiddenButton()),
        style_(gtk_widget_get_style_context(button_)),
        arrowStyle_(gtk_widget_get_style_context(PlacedWidget(gtk_drawing_area_new(), width, height))),
        upper_(upper), lower_(lower), focus_(focus),
        glyphState_(sensitive ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_INSENSITIVE) {}
  ~StepperFloorDrawer() override {
    gtk_widget_destroy(button_);
    g_object_unref(button_);
  }
  void Draw() override {
    cairo_t* cr = canvas().cr();
    if (sharedSave_) {
      DrawBothFaces(cr);
    } else {
      DrawFace(cr, upper_, 0);
      DrawFace(cr, lower_, 12);
    }
    if (focus_) {
      cairo_save(cr);
      gtk_style_context_save(style_);
      // The ring goes around both faces together, 14 by 24, in a state of its own that does not
      // depend on upper_ or lower_.
      gtk_style_context_set_state(style_, GTK_STATE_FLAG_FOCUSED);
      gtk_render_focus(style_, cr, 0, 0, 14, 24);
      gtk_style_context_restore(style_);
      cairo_restore(cr);
    }
    // An arrow of size 8 at x 3 is centred in the width of 14, and y 2 centres it in a face 12
    // high. The lower one adds 12 to y and turns by G_PI to point down.
    RenderArrow(arrowStyle_, cr, glyphState_, 0.0, 3, 2, 8);
    RenderArrow(arrowStyle_, cr, glyphState_, G_PI, 3, 14, 8);
  }

 private:
  void DrawFace(cairo_t* cr, GtkStateFlags state, double y) {
    cairo_save(cr);
    gtk_style_context_save(style_);
    gtk_style_context_set_state(style_, state);
    gtk_render_background(style_, cr, 0, y, 14, 12);
    gtk_render_frame(style_, cr, 0, y, 14, 12);
    gtk_style_context_restore(style_);
    cairo_restore(cr);
  }

  void DrawBothFaces(cairo_t* cr) {
    cairo_save(cr);
    gtk_style_context_save(style_);
    gtk_style_context_set_state(style_, upper_);
    gtk_render_background(style_, cr, 0, 0, 14, 12);
    gtk_render_frame(style_, cr, 0, 0, 14, 12);
    // Setting the state replaces the flags set before, so the lower face takes nothing over from
    // upper_ though both share one save.
    gtk_style_context_set_state(style_, lower_);
    gtk_render_background(style_, cr, 0, 12, 14, 12);
    gtk_render_frame(style_, cr, 0, 12, 14, 12);
    gtk_style_context_restore(style_);
    cairo_restore(cr);
  }

  bool sharedSave_;
  GtkWidget* button_;
  GtkStyleContext* style_;
  GtkStyleContext* arrowStyle_;
  GtkStateFlags upper_;
  GtkStateFlags lower_;
  bool focus_;
  GtkStateFlags glyphState_;
};

// Top left corners of the dots' 3 by 3 boxes, clockwise from the top of the ring; with the last
// box ending at 15, the whole wheel takes 15 by 15.
constexpr std::array<std::array<int, 2>, 8> kDots = {
    {{6, 0}, {10, 2}, {12, 6}, {10, 10}, {6, 12}, {2, 10}, {0, 6}, {2, 2}}};
// The first eight run from dark to light and are picked by phase. The ninth, at index 8, is for a
// disabled wheel and equals the lightest.
constexpr std::array<uint32_t, 9> kShades = {0x64686A, 0x717577, 0x7D8183, 0x8A8E90, 0x979B9D,
                                             0xA4A8AA, 0xB0B4B6, 0xBDC1C3, 0xBDC1C3};

// A ring of eight dots whose shades shift with the phase; a higher phase by one moves the darkest
// dot one place clockwise. The phase must not be negative, as it goes into a table index.
class WheelFloorDrawer : public CanvasDrawer {
 public:
  WheelFloorDrawer(int width, int height, int phase, bool enabled)
      : CanvasDrawer(width, height), phase_(phase), enabled_(enabled) {}
  void Draw() override {
    cairo_t* cr = canvas().cr();
    for (int i = 0; i < 8; ++i) {
      const auto& dot = kDots[7 - i];
      cairo_save(cr);
      // With phase 3 the first dot drawn, at 2,2, gets shade 3, and at i = 5 the sum 8 wraps to
      // shade 0, so the dot at 12,6 is the darkest.
      SetRgb(cr, kShades[enabled_ ? (phase_ + i) % 8 : 8]);
      // Moves the origin to the dot's centre and scales a unit circle to a radius of 1.5. The save
      // and restore in each round keep these changes from adding up over the dots.
      cairo_translate(cr, dot[0] + 1.5, dot[1] + 1.5);
      cairo_scale(cr, 1.5, 1.5);
      cairo_arc(cr, 0, 0, 1, 0, 2 * G_PI);
      cairo_fill(cr);
      cairo_restore(cr);
    }
  }

 private:
  int phase_;
  bool enabled_;
};

// A white well with a sunken border and, if a picture width above 0 is given, a plain coloured
// picture in it. The picture is painted once in the constructor and only copied in Draw.
class ImageFloorDrawer : public CanvasDrawer {
 public:
  ImageFloorDrawer(int width, int height, int pictureWidth, int pictureHeight)
      : CanvasDrawer(width, height), pictureWidth_(pictureWidth), pictureHeight_(pictureHeight) {
    if (pictureWidth > 0) {
      picture_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pictureWidth, pictureHeight);
      cairo_t* pcr = cairo_create(picture_);
      cairo_set_source_rgb(pcr, 0.2, 0.4, 0.6);
      cairo_paint(pcr);
      // Frees only the drawing context; the surface lives on through the reference in picture_,
      // which the destructor drops.
      cairo_destroy(pcr);
    }
  }
  ~ImageFloorDrawer() override {
    if (picture_ != nullptr) cairo_surface_destroy(picture_);
  }
  void Draw() override {
    cairo_t* cr = canvas().cr();
    const int w = canvas().width();
    const int h = canvas().height();
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    if (picture_ != nullptr) DrawPicture(cr, w, h);
    // The border is built by painting over: black one pixel in, white around it, then grey over
    // the white at left and top. White is left at the right and bottom, which gives the sunken
    // look.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_rectangle(cr, 1, 1, w - 3, h - 3);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, w - 1, h - 1);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0.56, 0.56, 0.56, 1);
    StrokeLine(cr, 0, 0, 0, h);
    StrokeLine(cr, 0, 0, w, 0);
    cairo_restore(cr);
  }

 private:
  void DrawPicture(cairo_t* cr, int w, int h) {
    // With w 100 and a picture 40 wide, left is (100 - 4 - 40) / 2 = 28. A picture wider than 96
    // starts at 0 and loses its right part to the clip; the height works the same way.
    const int left = pictureWidth_ > w - 4 ? 0 : (w - 4 - pictureWidth_) / 2;
    const int top = pictureHeight_ > h - 4 ? 0 : (h - 4 - pictureHeight_) / 2;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_save(cr);
    cairo_rectangle(cr, left, top, pictureWidth_, pictureHeight_);
    cairo_clip(cr);
    // Done after the clip, whose rectangle is in canvas coordinates; from here the picture's own
    // corner is the origin, so the source is set at 0,0.
    cairo_translate(cr, left, top);
    cairo_set_source_surface(cr, picture_, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_restore(cr);
  }

  int pictureWidth_;
  int pictureHeight_;
  cairo_surface_t* picture_ = nullptr;
};

}  // namespace

std::unique_ptr<Drawer> BevelFloor(int width, int height, const BevelFloorLook& look) {
  return std::make_unique<BevelFloorDrawer>(width, height, look);
}

std::unique_ptr<Drawer> SeparatorFloor(int width, int height) {
  return std::make_unique<SeparatorFloorDrawer>(width, height);
}

// The arrow starts at 0,0 and takes its style from a new drawing area, which the drawer hands on
// to the shared fixed.
std::unique_ptr<Drawer> ArrowFloor(int width, int height, double angle, double size, bool sensitive,
                                   bool keepState) {
  return std::make_unique<ArrowFloorDrawer>(width, height, gtk_drawing_area_new(), angle, 0, 0, size,
                                            sensitive ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_INSENSITIVE,
                                            keepState);
}

std::unique_ptr<Drawer> PlacardFloor(int width, int height, bool value, bool enabled) {
  return std::make_unique<PlacardFloorDrawer>(width, height, value, enabled);
}

std::unique_ptr<Drawer> DisclosureFloor(int width, int height, double angle, GtkStateFlags state) {
  // Centres an arrow of size 12 on whole pixels: a width of 25 gives 6.5, cut to 6. The style
  // source here is a GtkFixed, and keepState is left at its default, so the state is set and taken
  // off in each draw.
  const int x = static_cast<int>((width - 12) / 2.0);
  const int y = static_cast<int>((height - 12) / 2.0);
  return std::make_unique<ArrowFloorDrawer>(width, height, gtk_fixed_new(), angle, x, y, 12, state);
}

std::unique_ptr<Drawer> StepperFloor(int width, int height, GtkStateFlags upper, GtkStateFlags lower, bool focus,
                                     bool sensitive, bool sharedSave) {
  return std::make_unique<StepperFloorDrawer>(width, height, upper, lower, focus, sensitive, sharedSave);
}

std::unique_ptr<Drawer> WheelFloor(int width, int height, int phase, bool enabled) {
  return std::make_unique<WheelFloorDrawer>(width, height, phase, enabled);
}

std::unique_ptr<Drawer> ImageFloor(int width, int height, int pictureWidth, int pictureHeight) {
  return std::make_unique<ImageFloorDrawer>(width, height, pictureWidth, pictureHeight);
}

}  // namespace bench
