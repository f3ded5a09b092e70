// The three things one redraw case compares, each behind the same Draw():
// the plug-in's redraw through a host, GTK's own nearest widget drawn
// offscreen, and the floor: the GTK, cairo and Pango calls the control's
// look needs, made directly.
#pragma once

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

namespace bench {

class Drawer {
 public:
  virtual ~Drawer() = default;
  virtual void Draw() = 0;
  // What Draw() draws into, for looking at the result.
  virtual cairo_surface_t* Surface() const = 0;
};

// An ARGB32 image surface with its cairo context, the kind of surface both
// hosts give the plug-in.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// A drawer that draws into a canvas of its own, of the control's size.
class CanvasDrawer : public Drawer {
 public:
  CanvasDrawer(int width, int height) : canvas_(width, height) {}
  cairo_surface_t* Surface() const final { return canvas_.surface(); }

 protected:
  const Canvas& canvas() const { return canvas_; }

 private:
  Canvas canvas_;
};

// ---------------------------------------------------------------------------
// GTK's own widgets, each in its own offscreen window, allocated the
// control's size and drawn with gtk_widget_draw.

struct WidgetState {
  GtkStateFlags flags = GTK_STATE_FLAG_NORMAL;  // PRELIGHT, ACTIVE ...
  bool sensitive = true;
  bool focused = false;
};

// A button with a label; `toggled` makes it a GtkToggleButton that is
// active, `css` is attached once as a provider, `withArrow` adds a GtkArrow
// after the label (a menu button's look).
std::unique_ptr<Drawer> GtkButtonWidget(int width, int height, const WidgetState& state, bool toggled,
                                        const std::string& css, bool withArrow);
std::unique_ptr<Drawer> GtkSeparatorWidget(int width, int height);
std::unique_ptr<Drawer> GtkArrowWidget(int width, int height, GtkArrowType type, bool sensitive);
std::unique_ptr<Drawer> GtkFrameWidget(int width, int height, GtkShadowType shadow, bool sensitive);
std::unique_ptr<Drawer> GtkExpanderWidget(int width, int height, bool expanded, const WidgetState& state);
// Two GtkButtons holding up and down GtkArrows, stacked 12 pixels apart as a
// spin button stacks its buttons.
std::unique_ptr<Drawer> GtkStepperWidget(int width, int height, GtkStateFlags upper, GtkStateFlags lower,
                                         bool sensitive);
std::unique_ptr<Drawer> GtkSpinnerWidget(int width, int height, bool sensitive);
// A GtkFrame (shadow in) holding a GtkImage of a picture of that size, or
// an empty GtkImage for 0 x 0.
std::unique_ptr<Drawer> GtkImageFrameWidget(int width, int height, int pictureWidth, int pictureHeight);

// ---------------------------------------------------------------------------
// Floors.

struct BevelFloorLook {
  GtkStateFlags state = GTK_STATE_FLAG_NORMAL;
  bool focus = false;
  std::string css{};         // background colour provider, empty for none
  bool rebuildCss = false;   // build a new provider at every drawing
  // The state stays set on the style context between drawings (set once,
  // no save/restore per drawing), as a realised GtkButton keeps its own.
  bool keepState = false;
  bool menuArrow = false;
  bool arrowSensitive = true;
  std::string caption = "Button";
};
std::unique_ptr<Drawer> BevelFloor(int width, int height, const BevelFloorLook& look);
std::unique_ptr<Drawer> SeparatorFloor(int width, int height);
// `keepState`: the state stays set on the style context between drawings
// instead of a save/set_state/restore per drawing.
std::unique_ptr<Drawer> ArrowFloor(int width, int height, double angle, double size, bool sensitive,
                                   bool keepState = false);
std::unique_ptr<Drawer> PlacardFloor(int width, int height, bool value, bool enabled);
std::unique_ptr<Drawer> DisclosureFloor(int width, int height, double angle, GtkStateFlags state);
// `sharedSave`: both faces inside one save/restore pair, the state set
// before each face, instead of one pair per face.
std::unique_ptr<Drawer> StepperFloor(int width, int height, GtkStateFlags upper, GtkStateFlags lower, bool focus,
                                     bool sensitive, bool sharedSave = false);
std::unique_ptr<Drawer> WheelFloor(int width, int height, int phase, bool enabled);
std::unique_ptr<Drawer> ImageFloor(int width, int height, int pictureWidth, int pictureHeight);

// Runs pending GTK events.
void PumpGtk();

// A CSS provider holding `css`; the caller owns it.
GtkCssProvider* NewProvider(const std::string& css);

}  // namespace bench
