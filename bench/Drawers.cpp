// GTK's own widgets, each in its own offscreen window, and the canvas both
// hosts draw into.
#include "Drawers.h"

#include <algorithm>
#include <vector>

namespace bench {
namespace {

// Draws one GTK widget into the canvas at a fixed size. The constructor puts the widget into its
// own offscreen window, shows it and lets GTK lay it out, then imposes the wanted size; Draw()
// restores that size if a later layout has changed it. The window owns the widget, and this object
// owns the window.
class WidgetDrawer : public CanvasDrawer {
 public:
  // `widget` is the drawn widget; `children` get the listed allocations
  // after it (for widgets laid out by hand).
  WidgetDrawer(GtkWidget* widget, int width, int height, std::vector<GtkAllocation> childAllocations = {},
               std::vector<GtkWidget*> children = {})
      : CanvasDrawer(width, height), window_(gtk_offscreen_window_new()), widget_(widget),
        allocation_{0, 0, width, height}, childAllocations_(std::move(childAllocations)),
        children_(std::move(children)) {
    gtk_container_add(GTK_CONTAINER(window_), widget_);
    gtk_widget_show_all(window_);
    // The pending layout has to run before Allocate(), or it would come afterwards and undo the
    // sizes set there.
    PumpGtk();
    Allocate();
  }
  // Destroying the window destroys the widgets inside it too, so they are not released separately.
  ~WidgetDrawer() override { gtk_widget_destroy(window_); }

  GtkWidget* window() const { return window_; }
  GtkWidget* widget() const { return widget_; }

  // The offscreen window gives its child the child's own minimum size when
  // it lays out again; the control's size is put back before drawing.
  void Allocate() {
    // A copy, because GTK takes the allocation through a non-const pointer and allocation_ has to
    // keep the wanted size for the comparison in Draw().
    GtkAllocation allocation = allocation_;
    gtk_widget_size_allocate(widget_, &allocation);
    // The parent goes first: allocating it lays out its children at sizes of its own choosing,
    // which these calls then replace. childAllocations_ needs an entry for each child.
    for (size_t i = 0; i < children_.size(); ++i) gtk_widget_size_allocate(children_[i], &childAllocations_[i]);
  }

  void Draw() override {
    GtkAllocation now;
    gtk_widget_get_allocation(widget_, &now);
    // Only the drawn widget's size is compared, not its position or its children. When the size
    // still fits, a drawing pays for no allocation.
    if (now.width != allocation_.width || now.height != allocation_.height) Allocate();
    gtk_widget_draw(widget_, canvas().cr());
  }

 private:
  GtkWidget* window_;
  GtkWidget* widget_;
  GtkAllocation allocation_;
  std::vector<GtkAllocation> childAllocations_;
  std::vector<GtkWidget*> children_;
};

// FALSE adds the flags to those already set instead of replacing them. `focused` is not applied
// here, because focus needs a widget that is already in a window; GtkButtonWidget deals with it
// later.
void ApplyState(GtkWidget* widget, const WidgetState& state) {
  if (state.flags != GTK_STATE_FLAG_NORMAL) gtk_widget_set_state_flags(widget, state.flags, FALSE);
  if (!state.sensitive) gtk_widget_set_sensitive(widget, FALSE);
}

// An offscreen window never becomes active, so its focus widget never gets
// a focus-in; the widget is sent one directly, and focus-visible makes it
// draw its ring.
void GiveFocus(GtkWidget* window, GtkWidget* widget) {
  gtk_widget_set_can_focus(widget, TRUE);
  gtk_window_set_focus_visible(GTK_WINDOW(window), TRUE);
  gtk_widget_grab_focus(widget);
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.in = TRUE;
  // gdk_event_free releases the event's window, so the event must hold a reference of its own;
  // without it the widget's window would lose one.
  event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
  gtk_widget_send_focus_change(widget, event);
  gdk_event_free(event);
  PumpGtk();
}

GtkWidget* NewArrow(GtkArrowType type) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return gtk_arrow_new(type, GTK_SHADOW_NONE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

GtkCssProvider* NewProvider(const std::string& css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  // A length of -1 makes GTK read up to the terminating zero.
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  return provider;
}

// Sides are raised to at least 1 for the surface only: a 0 x 0 canvas has a 1 x 1 surface, while
// width() and height() still report 0.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height))),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void PumpGtk() {
  // FALSE keeps an iteration from blocking. The cap ends the loop even if new events keep
  // arriving, as a running animation can cause.
  for (int i = 0; i < 10000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

std::unique_ptr<Drawer> GtkButtonWidget(int width, int height, const WidgetState& state, bool toggled,
                                        const std::string& css, bool withArrow) {
  GtkWidget* button = toggled ? gtk_toggle_button_new() : gtk_button_new();
  // A button holds a single child, so the label is either packed into the box beside the arrow or
  // set on the button, not both.
  if (withArrow) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new("Button"), TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(box), NewArrow(GTK_ARROW_DOWN), FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(button), box);
  } else {
    gtk_button_set_label(GTK_BUTTON(button), "Button");
  }
  if (toggled) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), TRUE);
  if (!css.empty()) {
    GtkCssProvider* provider = NewProvider(css);
    // The provider applies to this button's style context alone, and user priority puts it above
    // the theme's rules. The context takes its own reference, so the local one can be dropped.
    gtk_style_context_add_provider(gtk_widget_get_style_context(button), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_USER);
    g_object_unref(provider);
  }
  ApplyState(button, state);
  auto drawer = std::make_unique<WidgetDrawer>(button, width, height);
  // Focus comes after the drawer exists because the focus event needs the widget's realised
  // window. GiveFocus runs pending events, which may include a new layout, so the size is set
  // again.
  if (state.focused) {
    GiveFocus(drawer->window(), button);
    drawer->Allocate();
  }
  return drawer;
}

std::unique_ptr<Drawer> GtkSeparatorWidget(int width, int height) {
  return std::make_unique<WidgetDrawer>(
      gtk_separator_new(width > height ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL), width, height);
}

std::unique_ptr<Drawer> GtkArrowWidget(int width, int height, GtkArrowType type, bool sensitive) {
  GtkWidget* arrow = NewArrow(type);
  if (!sensitive) gtk_widget_set_sensitive(arrow, FALSE);
  return std::make_unique<WidgetDrawer>(arrow, width, height);
}

std::unique_ptr<Drawer> GtkFrameWidget(int width, int height, GtkShadowType shadow, bool sensitive) {
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), shadow);
  if (!sensitive) gtk_widget_set_sensitive(frame, FALSE);
  return std::make_unique<WidgetDrawer>(frame, width, height);
}

std::unique_ptr<Drawer> GtkExpanderWidget(int width, int height, bool expanded, const WidgetState& state) {
  GtkWidget* expander = gtk_expander_new(nullptr);
  gtk_expander_set_expanded(GTK_EXPANDER(expander), expanded);
  ApplyState(expander, state);
  return std::make_unique<WidgetDrawer>(expander, width, height);
}

std::unique_ptr<Drawer> GtkStepperWidget(int width, int height, GtkStateFlags upper, GtkStateFlags lower,
                                         bool sensitive) {
  GtkWidget* fixed = gtk_fixed_new();
  GtkWidget* up = gtk_button_new();
  GtkWidget* down = gtk_button_new();
  gtk_container_add(GTK_CONTAINER(up), NewArrow(GTK_ARROW_UP));
  gtk_container_add(GTK_CONTAINER(down), NewArrow(GTK_ARROW_DOWN));
  // A spin button's buttons are drawn without a push button's padding and
  // minimum size; without that they would not fit 14 x 12.
  GtkCssProvider* compact = NewProvider("button { padding: 0; min-width: 0; min-height: 0; }");
  for (GtkWidget* button : {up, down}) {
    gtk_style_context_add_provider(gtk_widget_get_style_context(button), GTK_STYLE_PROVIDER(compact),
                                   GTK_STYLE_PROVIDER_PRIORITY_USER);
  }
  g_object_unref(compact);
  gtk_fixed_put(GTK_FIXED(fixed), up, 0, 0);
  gtk_fixed_put(GTK_FIXED(fixed), down, 0, 12);
  ApplyState(up, WidgetState{upper, sensitive});
  ApplyState(down, WidgetState{lower, sensitive});
  // The two 14 x 12 faces fill the 14 x 24 control and are fixed here; `width` and `height` size
  // only the container, so another size would need other rectangles.
  return std::make_unique<WidgetDrawer>(fixed, width, height,
                                        std::vector<GtkAllocation>{{0, 0, 14, 12}, {0, 12, 14, 12}},
                                        std::vector<GtkWidget*>{up, down});
}

std::unique_ptr<Drawer> GtkSpinnerWidget(int width, int height, bool sensitive) {
  GtkWidget* spinner = gtk_spinner_new();
  gtk_spinner_start(GTK_SPINNER(spinner));
  if (!sensitive) gtk_widget_set_sensitive(spinner, FALSE);
  return std::make_unique<WidgetDrawer>(spinner, width, height);
}

std::unique_ptr<Drawer> GtkImageFrameWidget(int width, int height, int pictureWidth, int pictureHeight) {
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
  GtkWidget* image = gtk_image_new();
  // Only the width decides whether there is a picture, so a positive width has to come with a
  // positive height.
  if (pictureWidth > 0) {
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pictureWidth, pictureHeight);
    cairo_t* pcr = cairo_create(picture);
    cairo_set_source_rgb(pcr, 0.2, 0.4, 0.6);
    cairo_paint(pcr);
    cairo_destroy(pcr);
    gtk_image_set_from_surface(GTK_IMAGE(image), picture);
    // The image keeps its own reference to the surface, so this drops only the local one.
    cairo_surface_destroy(picture);
  }
  gtk_container_add(GTK_CONTAINER(frame), image);
  return std::make_unique<WidgetDrawer>(frame, width, height);
}

}  // namespace bench
