// The placard: a panel in the toolbar's background colour with a black
// outline and a light top-left, grey bottom-right bevel; its Value turns it
// into a sunken, darker panel. It draws nothing inside itself and hands mouse
// presses, drags and releases to the program. Classic generation only.
#include <pthread.h>

#include <cstddef>

#include "common/ClassRecords.h"
#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "common/MousePassThrough.h"
#include "common/PropertyHelpers.h"
#include "controls/Controls.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"

namespace vantrel {

// The records of this file's classes, defined at its end, and the names
// the file knows them by.
template <>
ControlDefinition ClassDefinition<ControlClass::Placard>::record;
constexpr ControlDefinition& gPlacardDefinition = ClassDefinition<ControlClass::Placard>::record;

namespace {

struct PlacardData {
  GtkWidget* widget;  // a GtkFixed handed to the host as the native handle
  uint8_t value;      // true: pressed (sunken and darker)
};

EventDefinition gPlacardEvents[] = {
    {.declaration = "MouseDown(X As Integer, Y As Integer) As Boolean"},
    {.declaration = "MouseDrag(X As Integer, Y As Integer)"},
    {.declaration = "MouseUp(X As Integer, Y As Integer)"},
};

// The placard has no successor to name.
constinit AttributeDefinition gPlacardAttributes[] = {{.name = "Deprecated", .value = nullptr}};

constexpr double kPressedDarkening = 1.5;
constexpr double kBevelGrey = 0.8;

struct Rgba {
  double red;
  double green;
  double blue;
  double alpha;
};

constexpr Rgba kBlack{0.0, 0.0, 0.0, 1.0};
constexpr Rgba kWhite{1.0, 1.0, 1.0, 1.0};
constexpr Rgba kGrey{kBevelGrey, kBevelGrey, kBevelGrey, 1.0};

struct ToolbarColours {
  GdkRGBA toolbarBackground;
  GdkRGBA toolbarInsensitiveBackground;
};

GdkRGBA BackgroundColour(GtkStyleContext* style, GtkStateFlags state) {
  GdkRGBA colour{};
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_style_context_get_background_color(style, state, &colour);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return colour;
}

GtkStyleContext* NewStyleContext(GType type, const char* styleClass) {
  GtkStyleContext* style = gtk_style_context_new();
  GtkWidgetPath* path = gtk_widget_path_new();
  gtk_widget_path_append_type(path, type);
  gtk_style_context_set_path(style, path);
  gtk_widget_path_free(path);
  gtk_style_context_add_class(style, styleClass);
  return style;
}

// Themes such as Adwaita give toolbars no background of their own: the
// window shows through. A fully transparent toolbar colour is replaced by the
// window background of the same state, which is what such a toolbar shows;
// otherwise the panel would be invisible and its pressed look (a darkened
// fill) would not exist.
void ReplaceTransparentByWindowBackground(GdkRGBA& colour, GtkStateFlags state) {
  if (colour.alpha > 0.0) return;
  GtkStyleContext* window = NewStyleContext(GTK_TYPE_WINDOW, GTK_STYLE_CLASS_BACKGROUND);
  colour = BackgroundColour(window, state);
  g_object_unref(window);
}

ToolbarColours ReadToolbarColours() {
  GtkStyleContext* style = NewStyleContext(gtk_widget_get_type(), "toolbar");
  ToolbarColours colours{BackgroundColour(style, GTK_STATE_FLAG_NORMAL),
                         BackgroundColour(style, GTK_STATE_FLAG_INSENSITIVE)};
  g_object_unref(style);
  ReplaceTransparentByWindowBackground(colours.toolbarBackground, GTK_STATE_FLAG_NORMAL);
  ReplaceTransparentByWindowBackground(colours.toolbarInsensitiveBackground, GTK_STATE_FLAG_INSENSITIVE);
  return colours;
}

// Read at the first drawing of any placard and kept for the process, under
// a one-time guard that, unlike a guarded static's, cannot throw.
pthread_once_t gToolbarColoursOnce = PTHREAD_ONCE_INIT;
ToolbarColours gToolbarColours{};

void ReadToolbarColoursOnce() { gToolbarColours = ReadToolbarColours(); }

const ToolbarColours& SharedToolbarColours() {
  pthread_once(&gToolbarColoursOnce, ReadToolbarColoursOnce);
  return gToolbarColours;
}

Rgba FillColour(bool value, bool enabled) {
  const ToolbarColours& colours = SharedToolbarColours();
  if (!enabled) {
    const GdkRGBA& c = colours.toolbarInsensitiveBackground;
    return Rgba{c.red, c.green, c.blue, c.alpha};
  }
  const GdkRGBA& c = colours.toolbarBackground;
  if (!value) return Rgba{c.red, c.green, c.blue, c.alpha};
  return Rgba{c.red / kPressedDarkening, c.green / kPressedDarkening, c.blue / kPressedDarkening, c.alpha};
}

void SetSource(cairo_t* cr, const Rgba& colour) {
  cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
}

void StrokeLine(cairo_t* cr, double fromX, double fromY, double toX, double toY) {
  cairo_move_to(cr, fromX, fromY);
  cairo_line_to(cr, toX, toY);
  cairo_stroke(cr);
}

struct PanelRect {
  double x;
  double y;
  double w;
  double h;
};

void FillPanel(cairo_t* cr, const PanelRect& r, const Rgba& fill) {
  cairo_save(cr);
  SetSource(cr, fill);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_fill(cr);
  cairo_restore(cr);
}

void OutlinePanel(cairo_t* cr, const PanelRect& r) {
  cairo_save(cr);
  SetSource(cr, kBlack);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Light top and left edges and grey right and bottom edges for a raised
// panel; the two colours swap places for a pressed one.
void DrawBevel(cairo_t* cr, const PanelRect& r, bool value) {
  const double right = r.x + r.w - 2;
  const double bottom = r.y + r.h - 2;
  cairo_save(cr);
  SetSource(cr, value ? kGrey : kWhite);
  StrokeLine(cr, r.x + 1, r.y + 1, right, r.y + 1);
  StrokeLine(cr, r.x + 1, r.y + 1, r.x + 1, bottom);
  SetSource(cr, value ? kWhite : kGrey);
  StrokeLine(cr, right, r.y + 2, right, bottom);
  StrokeLine(cr, r.x + 2, bottom, right, bottom);
  cairo_restore(cr);
}

PlacardData* Data(ControlInstance instance) { return GetControlData<PlacardData>(instance, gPlacardDefinition); }

// The position of the native widget in its parent. A widget the host never
// placed has no meaningful allocation; the Graphics is then taken to start
// at the control's top-left corner.
GdkPoint AllocationOrigin(GtkWidget* widget) {
  if (widget == nullptr || gtk_widget_get_parent(widget) == nullptr) return GdkPoint{0, 0};
  GtkAllocation allocation{};
  gtk_widget_get_allocation(widget, &allocation);
  return GdkPoint{allocation.x, allocation.y};
}

// Where the placard's top-left corner lies in the Graphics: at the bounds
// when drawing into someone else's Graphics, at the native widget's
// allocation when the Graphics is the control's own, as the image viewer
// does. (The disclosure triangle reads the allocation as it is, so an
// unplaced one draws from GTK's (-1, -1).)
PanelRect PanelPlacement(GtkWidget* widget, const ControlBounds& bounds, BoundsSpace space) {
  GdkPoint origin{bounds.left, bounds.top};
  if (space == BoundsSpace::kParent) origin = AllocationOrigin(widget);
  return PanelRect{static_cast<double>(origin.x), static_cast<double>(origin.y),
                   static_cast<double>(bounds.right - bounds.left), static_cast<double>(bounds.bottom - bounds.top)};
}

void PaintPlacard(cairo_t* cr, const PanelRect& panel, bool value, bool enabled) {
  FillPanel(cr, panel, FillColour(value, enabled));
  OutlinePanel(cr, panel);
  if (enabled) DrawBevel(cr, panel, value);
}

void DrawPlacard(HostObject graphics, const PlacardData& data, const ControlBounds& bounds, bool enabled,
                 BoundsSpace space) {
  cairo_t* cr = GetCairoContext(graphics, kCairoGraphicsType);
  if (cr == nullptr) return;
  PaintPlacard(cr, PanelPlacement(data.widget, bounds, space), data.value != 0, enabled);
}

// The bounds before the enabled state, each read in its own statement so
// that every build asks the host in this order.
void DrawInstance(ControlInstance instance, HostObject graphics, BoundsSpace space) {
  const ControlBounds bounds = host::GetControlBounds(instance);
  const bool enabled = host::REALGetControlEnabled(instance);
  DrawPlacard(graphics, *Data(instance), bounds, enabled, space);
}

void Construct(ControlInstance instance) { Data(instance)->widget = gtk_fixed_new(); }
void Redraw(ControlInstance instance, HostObject graphics) { DrawInstance(instance, graphics, BoundsSpace::kParent); }
void RedrawAt(ControlInstance instance, HostObject graphics) {
  DrawInstance(instance, graphics, BoundsSpace::kGraphics);
}
void* NativeHandle(ControlInstance instance) { return Data(instance)->widget; }

BooleanReturn GetValue(ControlInstance instance, uint64_t) { return Data(instance)->value; }

// Asks for a redraw even when the value is unchanged.
void SetValue(ControlInstance instance, uint64_t, BooleanArg value) {
  Data(instance)->value = value & 1;
  InvalidateControl(instance, true);
}

void* EventHandler(ControlInstance instance, MouseEvent event) {
  return host::GetEventInstance(instance, gPlacardEvents[event].token);
}

// The mouse callbacks ignore the enabled state and never touch Value: the
// pressed look belongs to the program.
constexpr MousePassThrough kPlacardMouse = {.handler = EventHandler};

PropertyDefinition gPlacardProperties[] = {
    Property({.group = kInitialStateGroup,
              .name = "Value",
              .type = "Boolean",
              .flags = kPropertyFlagBit0,
              .access = Through(GetValue, SetValue, offsetof(PlacardData, value))}),
};

constinit ControlBehaviour gPlacardBehaviour = WithUnusedSlotsFilled({
    .construct = Construct,
    .redraw = Redraw,
    .mouseDown = PassMouseDown<kPlacardMouse>,
    .mouseDrag = PassMouseDrag<kPlacardMouse>,
    .mouseUp = PassMouseUp<kPlacardMouse>,
    .redrawAt = RedrawAt,
    .slot13 = IgnoreCall,
    .nativeHandle = NativeHandle,
});

// The designer's toolbar pictures, by the host's picture id.
constexpr uint32_t kPlacardToolbarPicture = 186;
constexpr uint32_t kPlacardToolbarDownPicture = 187;

}  // namespace

template <>
constinit ControlDefinition ClassDefinition<ControlClass::Placard>::record = {
    .version = kDefinitionVersion,
    .name = "Placard",
    .dataSize = sizeof(PlacardData),
    .flags = kEveryClassFlags | kClassFlagBit3 | kClassFlagBit8,
    .toolbarPicture = kPlacardToolbarPicture,
    .toolbarDownPicture = kPlacardToolbarDownPicture,
    .defaultWidth = 64,
    .defaultHeight = 64,
    .properties = gPlacardProperties,
    .propertyCount = CountOf(gPlacardProperties),
    .events = gPlacardEvents,
    .eventCount = CountOf(gPlacardEvents),
    .behaviour = &gPlacardBehaviour,
    .attributes = gPlacardAttributes,
    .attributeCount = CountOf(gPlacardAttributes),
};

}  // namespace vantrel
