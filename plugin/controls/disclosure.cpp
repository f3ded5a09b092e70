// The disclosure triangle: a themed arrow that points sideways (right or
// left) while collapsed and down while expanded. A click inside it, or space
// or return while it has focus, flips its Value and raises the value event.
// Its native widget is a GtkFixed whose style context and allocation the
// drawing uses.
#include <gtk/gtk.h>

#include <cstddef>

#include "common/ClassRecords.h"
#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "common/DestructionWatch.h"
#include "common/OwnedHold.h"
#include "common/PropertyHelpers.h"
#include "common/StandardGetters.h"
#include "common/StylePainting.h"
#include "controls/Controls.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"

namespace vantrel {

// The records of this file's classes, defined at its end, and the names
// the file knows them by.
template <>
ControlDefinition ClassDefinition<ControlClass::DisclosureTriangle>::record;
template <>
ControlDefinition ClassDefinition<ControlClass::DesktopDisclosureTriangle>::record;
constexpr ControlDefinition& gDisclosureTriangleDefinition = ClassDefinition<ControlClass::DisclosureTriangle>::record;
constexpr ControlDefinition& gDesktopDisclosureTriangleDefinition =
    ClassDefinition<ControlClass::DesktopDisclosureTriangle>::record;

namespace {

struct DisclosureTriangleData {
  int32_t facing;  // 0 right; anything else left
  uint8_t value;   // expanded
  uint8_t pressed;
  uint8_t hover;
  uint8_t allowFocus;
  uint8_t hasFocus;
  GtkWidget* widget;  // GtkFixed handed to the host as the native handle
};

enum DisclosureFacing : int32_t { kFacingRight, kFacingLeft };

enum DisclosureEvent { kValueEvent, kFocusGainedEvent, kFocusLostEvent };

constexpr int kTriangleSize = 12;
constexpr int32_t kSpaceKey = 32;
constexpr int32_t kReturnKey = 13;

constexpr double kPointsRight = 1.5707963267948966;
constexpr double kPointsDown = 3.141592653589793;
constexpr double kPointsLeft = 4.71238898038469;

EventDefinition gClassicEvents[] = {
    {.declaration = "Action"},
    {.declaration = "GotFocus"},
    {.declaration = "LostFocus"},
};

EventDefinition gDesktopEvents[] = {
    {.declaration = "ValueChanged"},
    {.declaration = "FocusReceived"},
    {.declaration = "FocusLost"},
};

static_assert(CountOf(gClassicEvents) == CountOf(gDesktopEvents));

constinit const char* gFacingNames[] = {"Right", "Left"};

// The labels the designer shows for the classic Integer "Facing", by the
// host's text number; entry i labels the value i, which is member i of
// FacingDirections.
constexpr const char kRightLabel[] = "=#497";
constexpr const char kLeftLabel[] = "=#498";

constinit const char* gFacingDesignerEntries[] = {kRightLabel, kLeftLabel};

// Shared by both classes.
constinit EnumDefinition gDisclosureEnums[] = {
    {.name = "FacingDirections",
     .type = "Integer",
     .flags = kEnumFlags,
     .entries = gFacingNames,
     .entryCount = CountOf(gFacingNames)},
};

constinit AttributeDefinition gFacingAttributes[] = {{.name = "Deprecated", .value = "\"FacingDirection\""}};
constinit AttributeDefinition gAcceptFocusAttributes[] = {{.name = "Deprecated", .value = "\"AllowFocus\""}};
constinit AttributeDefinition gDisclosureAttributes[] = {
    {.name = "Deprecated", .value = "\"DesktopDisclosureTriangle\""},
};

using Accessors = StandardAccessors<gDesktopDisclosureTriangleDefinition, gDisclosureTriangleDefinition>;

DisclosureTriangleData* Data(ControlInstance instance) {
  return GetControlData<DisclosureTriangleData>(instance, gDesktopDisclosureTriangleDefinition,
                                                gDisclosureTriangleDefinition);
}

// False when the program's handler ended the instance. The watch is kept on
// the data the callback already found, so the host is asked for the
// instance's generation once per callback.
bool RaiseEvent(ControlInstance instance, const DisclosureTriangleData* data, DisclosureEvent event) {
  DestructionWatch watch(data);
  CallEventHandler(LookupEvent(instance, gDesktopEvents[event], gClassicEvents[event]), instance);
  return !watch.InstanceDestroyed();
}

// ---- Drawing ---------------------------------------------------------------

double TriangleAngle(int32_t facing, bool expanded) {
  if (expanded) return kPointsDown;
  return facing == kFacingRight ? kPointsRight : kPointsLeft;
}

GtkStateFlags TriangleState(bool enabled, bool pressed) {
  if (!enabled) return GTK_STATE_FLAG_INSENSITIVE;
  return pressed ? GTK_STATE_FLAG_ACTIVE : GTK_STATE_FLAG_NORMAL;
}

// Where the 12-pixel square starts along one axis: the origin plus half the
// difference between the control's extent and the square, in double
// precision, the sum truncated toward zero. So 11 wide at 7 starts at 6
// (6.5), and 13 wide at -10 at -9 (-9.5).
int CentredStart(int origin, int extent) { return static_cast<int>(origin + (extent - kTriangleSize) / 2.0); }

// The native widget is shown by the host, so its style context is left as it
// was found.
void PaintTriangle(cairo_t* cr, GtkStyleContext* style, GtkStateFlags state, double angle, int x, int y) {
  CairoSaved saved(cr);
  StateForDrawing drawn(style, state);
  gtk_render_arrow(style, cr, angle, x, y, kTriangleSize);
}

// Hover is handed in with the rest of the state but changes nothing in the
// look. Without a widget there is neither a style nor an allocation to draw
// with, so nothing is drawn.
void DrawDisclosureTriangle(ControlInstance instance, HostObject graphics, const ControlBounds& bounds,
                            int32_t facing, bool value, bool enabled, bool pressed, BoundsSpace space, bool hover) {
  (void)hover;
  if (graphics == nullptr) return;
  cairo_t* cr = GetCairoContext(graphics, kCairoGraphicsType);
  GtkWidget* widget = NativeControlHandle(instance);
  if (cr == nullptr || widget == nullptr) return;
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  if (style == nullptr) return;

  int originX = bounds.left;
  int originY = bounds.top;
  if (space == BoundsSpace::kParent) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    originX = allocation.x;
    originY = allocation.y;
  }
  int x = CentredStart(originX, bounds.right - bounds.left);
  int y = CentredStart(originY, bounds.bottom - bounds.top);

  PaintTriangle(cr, style, TriangleState(enabled, pressed), TriangleAngle(facing, value), x, y);
}

// The bounds before the enabled state, each read in its own statement so
// that every build asks the host in this order.
void DrawWith(ControlInstance instance, HostObject graphics, BoundsSpace space) {
  DisclosureTriangleData* data = Data(instance);
  const ControlBounds bounds = host::GetControlBounds(instance);
  const bool enabled = host::REALGetControlEnabled(instance);
  DrawDisclosureTriangle(instance, graphics, bounds, data->facing, data->value != 0, enabled, data->pressed != 0,
                         space, data->hover != 0);
}

void Redraw(ControlInstance instance, HostObject graphics) { DrawWith(instance, graphics, BoundsSpace::kParent); }
void RedrawAt(ControlInstance instance, HostObject graphics) { DrawWith(instance, graphics, BoundsSpace::kGraphics); }

// Press feedback goes straight into the control's own Graphics, at the
// bounds the press was tested against. A host that gives no Graphics is
// asked for a redraw instead, and gets neither a "Handle" lookup on the
// null object nor a native widget query, which would serve no drawing, and
// no unlock of the null handle.
void DrawPressStateNow(ControlInstance instance, const DisclosureTriangleData& data, const ControlBounds& bounds,
                       bool pressed) {
  OwnedObject graphics = ControlGraphicsOrRedraw(instance);
  DrawDisclosureTriangle(instance, graphics.get(), bounds, data.facing, data.value != 0, true, pressed,
                         BoundsSpace::kParent, data.hover != 0);
}

// ---- Input -----------------------------------------------------------------

bool Contains(const ControlBounds& bounds, int32_t x, int32_t y) {
  return bounds.left <= x && x < bounds.right && bounds.top <= y && y < bounds.bottom;
}

void SetPressedAndShow(ControlInstance instance, DisclosureTriangleData* data, const ControlBounds& bounds,
                       bool pressed) {
  data->pressed = pressed ? 1 : 0;
  DrawPressStateNow(instance, *data, bounds, pressed);
}

BooleanReturn MouseDown(ControlInstance instance, int32_t x, int32_t y, int32_t) {
  if (!host::REALGetControlEnabled(instance)) return true;
  const ControlBounds bounds = host::GetControlBounds(instance);
  if (!Contains(bounds, x, y)) return false;
  SetPressedAndShow(instance, Data(instance), bounds, true);
  return true;
}

void MouseDrag(ControlInstance instance, int32_t x, int32_t y) {
  if (!host::REALGetControlEnabled(instance)) return;
  DisclosureTriangleData* data = Data(instance);
  const ControlBounds bounds = host::GetControlBounds(instance);
  const bool inside = Contains(bounds, x, y);
  if (inside != (data->pressed != 0)) SetPressedAndShow(instance, data, bounds, inside);
}

// A release that does not click (outside, or while disabled) changes
// neither Value nor raises anything, but it still ends the press: the host
// need not have reported the pointer leaving, and a press left set would
// show the active look at every later redraw.
void EndPressWithoutClick(ControlInstance instance, DisclosureTriangleData* data) {
  if (!data->pressed) return;
  data->pressed = 0;
  InvalidateControl(instance, true);
}

void MouseUp(ControlInstance instance, int32_t x, int32_t y) {
  const bool clicked = host::REALGetControlEnabled(instance) && Contains(host::GetControlBounds(instance), x, y);
  DisclosureTriangleData* data = Data(instance);
  if (!clicked) {
    EndPressWithoutClick(instance, data);
    return;
  }
  data->value = data->value != 0 ? 0 : 1;
  data->pressed = 0;
  InvalidateControl(instance, true);
  RaiseEvent(instance, data, kValueEvent);
}

// Space or return with focus is a click in the control's centre; it counts
// as handled even when the control is disabled and nothing toggles.
BooleanReturn KeyDown(ControlInstance instance, int32_t character, int32_t, int32_t further) {
  if (!Data(instance)->hasFocus) return false;
  if (character != kSpaceKey && character != kReturnKey) return false;
  ControlBounds bounds = host::GetControlBounds(instance);
  int32_t centreX = (bounds.left + bounds.right) / 2;
  int32_t centreY = (bounds.top + bounds.bottom) / 2;
  MouseDown(instance, centreX, centreY, further);
  MouseUp(instance, centreX, centreY);
  return true;
}

void FocusGained(ControlInstance instance) {
  DisclosureTriangleData* data = Data(instance);
  if (!data->allowFocus || data->hasFocus) return;
  data->hasFocus = 1;
  InvalidateControl(instance, true);
  RaiseEvent(instance, data, kFocusGainedEvent);
}

void FocusLost(ControlInstance instance) {
  DisclosureTriangleData* data = Data(instance);
  if (!data->allowFocus || !data->hasFocus) return;
  data->hasFocus = 0;
  InvalidateControl(instance, true);
  RaiseEvent(instance, data, kFocusLostEvent);
}

void MouseEnter(ControlInstance instance) { Data(instance)->hover = 1; }
void MouseExit(ControlInstance instance) { Data(instance)->hover = 0; }

void ActionRequested(ControlInstance instance, int32_t) { RaiseEvent(instance, Data(instance), kValueEvent); }

BooleanReturn AcceptsFocus(ControlInstance instance) { return Data(instance)->allowFocus != 0; }

void* NativeHandle(ControlInstance instance) { return Data(instance)->widget; }

// The host owns the GtkFixed; a handler still running learns that the
// instance is gone.
void Destruct(ControlInstance instance) { DestructionWatch::InstanceGoing(Data(instance)); }

// The zero-filled data already holds the host's initial facing, value and
// hover; the rest is set here.
void Construct(ControlInstance instance) {
  DisclosureTriangleData* data = Data(instance);
  data->pressed = 0;
  data->allowFocus = 0;
  data->hasFocus = 0;
  data->widget = gtk_fixed_new();
}

// ---- Properties ---------------------------------------------------------------

// Setting Value raises the value event and redraws even when it is unchanged.
void SetValue(ControlInstance instance, uint64_t, BooleanArg value) {
  DisclosureTriangleData* data = Data(instance);
  // Stored as 0 or 1: the byte reader hands it back to the host as a Boolean.
  data->value = value != 0 ? 1 : 0;
  if (!RaiseEvent(instance, data, kValueEvent)) return;
  InvalidateControl(instance, true);
}

void SetFacing(ControlInstance instance, uint64_t, int32_t facing) { Data(instance)->facing = facing; }

// Stored as 0 or 1: the byte reader and acceptsFocus hand it back to the
// host as a Boolean.
void SetAllowFocus(ControlInstance instance, uint64_t, BooleanArg allow) {
  Data(instance)->allowFocus = allow != 0 ? 1 : 0;
}

const PropertyAccess kValue = Through(Accessors::GetByte, SetValue, offsetof(DisclosureTriangleData, value));
const PropertyAccess kFacing = Through(Accessors::GetInt32, SetFacing, offsetof(DisclosureTriangleData, facing));
const PropertyAccess kAllowFocus =
    Through(Accessors::GetByte, SetAllowFocus, offsetof(DisclosureTriangleData, allowFocus));

// Listed by both classes; each table holds its own copy of a row.
const PropertyDefinition kValueProperty = Property(
    {.group = kInitialStateGroup, .name = "Value", .type = "Boolean", .flags = kNoPropertyFlags, .access = kValue});
const PropertyDefinition kFacingDirectionProperty = Property({.group = kAppearanceGroup,
                                                              .name = "FacingDirection",
                                                              .type = "FacingDirections",
                                                              .flags = kPropertyFlagBit0,
                                                              .access = kFacing,
                                                              .entries = EntriesOf(gFacingNames)});
const PropertyDefinition kAllowFocusProperty = Property(
    {.group = kBehaviorGroup, .name = "AllowFocus", .type = "Boolean", .flags = kNoPropertyFlags, .access = kAllowFocus});

PropertyDefinition gClassicProperties[] = {
    kValueProperty,
    Property({.group = kAppearanceGroup,
              .name = "Facing",
              .type = "Integer",
              .flags = kPropertyFlagBit0,
              .access = kFacing,
              .entries = EntriesOf(gFacingDesignerEntries),
              .attributes = AttributesOf(gFacingAttributes)}),
    kFacingDirectionProperty,
    Property({.group = kBehaviorGroup,
              .name = "AcceptFocus",
              .type = "Boolean",
              .flags = kNoPropertyFlags,
              .access = kAllowFocus,
              .attributes = AttributesOf(gAcceptFocusAttributes)}),
    kAllowFocusProperty,
};

PropertyDefinition gDesktopProperties[] = {kValueProperty, kFacingDirectionProperty, kAllowFocusProperty};

// ---- Records -------------------------------------------------------------------

constinit ControlBehaviour gDisclosureBehaviour = WithUnusedSlotsFilled({
    .construct = Construct,
    .destruct = Destruct,
    .redraw = Redraw,
    .mouseDown = MouseDown,
    .mouseDrag = MouseDrag,
    .mouseUp = MouseUp,
    .focusGained = FocusGained,
    .focusLost = FocusLost,
    .keyDown = KeyDown,
    .redrawAt = RedrawAt,
    .mouseEnter = MouseEnter,
    .mouseExit = MouseExit,
    .actionRequested = ActionRequested,
    .nativeHandle = NativeHandle,
    .acceptsFocus = AcceptsFocus,
});

constexpr uint32_t kDisclosureFlags = kEveryClassFlags | kClassFlagBit7;
// The designer's toolbar pictures, by the host's picture id.
constexpr uint32_t kDisclosureToolbarPicture = 174;
constexpr uint32_t kDisclosureToolbarDownPicture = 175;

}  // namespace

// The classic record, which the Desktop one is derived from.
constexpr ControlDefinition kDisclosureTriangleRecord = {
    .version = kDefinitionVersion,
    .name = "DisclosureTriangle",
    .dataSize = sizeof(DisclosureTriangleData),
    .flags = kDisclosureFlags,
    .toolbarPicture = kDisclosureToolbarPicture,
    .toolbarDownPicture = kDisclosureToolbarDownPicture,
    .defaultWidth = 18,
    .defaultHeight = 18,
    .properties = gClassicProperties,
    .propertyCount = CountOf(gClassicProperties),
    .events = gClassicEvents,
    .eventCount = CountOf(gClassicEvents),
    .behaviour = &gDisclosureBehaviour,
    .attributes = gDisclosureAttributes,
    .attributeCount = CountOf(gDisclosureAttributes),
    .enums = gDisclosureEnums,
    .enumCount = CountOf(gDisclosureEnums),
};

template <>
constinit ControlDefinition ClassDefinition<ControlClass::DisclosureTriangle>::record = kDisclosureTriangleRecord;

template <>
constinit ControlDefinition ClassDefinition<ControlClass::DesktopDisclosureTriangle>::record =
    DesktopTwin(kDisclosureTriangleRecord, {
        .name = "DesktopDisclosureTriangle",
        .properties = RowsOf(gDesktopProperties),
        .events = RowsOf(gDesktopEvents),
    });

}  // namespace vantrel
