// The up/down arrows: a stepper of two stacked button faces with an up and a
// down glyph. A press on a half raises its event; holding it repeats the
// event, paced by the tick clock inside the host's mouseDrag calls. With
// focus, the up- and down-arrow keys raise the same events. The control
// counts nothing itself; the program's handlers do.
#include <gtk/gtk.h>

#include <cstddef>

#include "common/ArrowPainter.h"
#include "common/ClassRecords.h"
#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "common/DestructionWatch.h"
#include "common/OwnedHold.h"
#include "common/PropertyHelpers.h"
#include "common/SharedStyleButtons.h"
#include "common/StandardGetters.h"
#include "common/StylePainting.h"
#include "common/TickClock.h"
#include "common/WidgetHolder.h"
#include "controls/Controls.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"

namespace vantrel {

// The records of this file's classes, defined at its end, and the names
// the file knows them by.
template <>
ControlDefinition ClassDefinition<ControlClass::UpDownArrows>::record;
template <>
ControlDefinition ClassDefinition<ControlClass::DesktopUpDownArrows>::record;
constexpr ControlDefinition& gUpDownArrowsDefinition = ClassDefinition<ControlClass::UpDownArrows>::record;
constexpr ControlDefinition& gDesktopUpDownArrowsDefinition =
    ClassDefinition<ControlClass::DesktopUpDownArrows>::record;

namespace {

enum ArrowPart : int32_t { kNoPart, kUpperPart, kLowerPart };

struct UpDownArrowsData {
  WidgetHolder button;  // hidden GtkButton: the style source of the faces
  uint8_t allowFocus;
  uint8_t hasFocus;
  int32_t pressedPart;  // ArrowPart
  int32_t shownPart;    // the part last drawn pressed; decides when a drag invalidates
  int32_t pressTicks;   // low 32 bits of the tick count at the press
  int32_t hoverPart;    // ArrowPart under the pointer, as mouseMove saw it
};

enum UpDownEvent { kUpEvent, kDownEvent, kFocusGainedEvent, kFocusLostEvent };

// Geometry in the coordinates of the control's bounds.
constexpr int kHitWidth = 13;
constexpr int kHitHeight = 23;
constexpr int kSplit = 12;  // rows above top + 12 belong to the upper half
constexpr double kFaceWidth = 14.0;
constexpr double kFaceHeight = 12.0;
constexpr int kGlyphLeft = 3;
constexpr int kGlyphTop = 2;

constexpr int32_t kUpKey = 30;
constexpr int32_t kDownKey = 31;

// Ticks between the press and the first repeat must exceed this; later
// repeats of one direction must be more than kRepeatInterval apart.
constexpr int32_t kRepeatDelay = 15;
constexpr int64_t kRepeatInterval = 1;

EventDefinition gClassicEvents[] = {
    {.declaration = "Up"},
    {.declaration = "Down"},
    {.declaration = "GotFocus"},
    {.declaration = "LostFocus"},
};

EventDefinition gDesktopEvents[] = {
    {.declaration = "UpPressed"},
    {.declaration = "DownPressed"},
    {.declaration = "FocusReceived"},
    {.declaration = "FocusLost"},
};

constinit AttributeDefinition gAcceptFocusAttributes[] = {{.name = "Deprecated", .value = "\"AllowFocus\""}};
constinit AttributeDefinition gUpDownArrowsAttributes[] = {{.name = "Deprecated", .value = "\"DesktopUpDownArrows\""}};
constinit AttributeDefinition gDesktopUpDownArrowsAttributes[] = {{.name = "DefaultEvent", .value = "\"DownPressed\""}};

// Tick stamps of the last repeated event of each direction, shared by every
// instance of both classes: two steppers repeating one direction in turn
// share one rate.
int64_t gLastUpRepeatTicks = 0;
int64_t gLastDownRepeatTicks = 0;

using Accessors = StandardAccessors<gDesktopUpDownArrowsDefinition, gUpDownArrowsDefinition>;

UpDownArrowsData* Data(ControlInstance instance) {
  return GetControlData<UpDownArrowsData>(instance, gDesktopUpDownArrowsDefinition, gUpDownArrowsDefinition);
}

void* EventHandler(ControlInstance instance, UpDownEvent event) {
  return LookupEvent(instance, gDesktopEvents[event], gClassicEvents[event]);
}

// False when the program's handler ended the instance. The watch is kept on
// the data the callback already found, so the host is asked for the
// instance's generation once per callback.
bool RaiseEvent(ControlInstance instance, const UpDownArrowsData* data, UpDownEvent event) {
  DestructionWatch watch(data);
  CallEventHandler(EventHandler(instance, event), instance);
  return !watch.InstanceDestroyed();
}

// ---- Geometry ------------------------------------------------------------------

bool InHitArea(const ControlBounds& bounds, int32_t x, int32_t y) {
  return bounds.left <= x && x < bounds.left + kHitWidth && bounds.top <= y && y < bounds.top + kHitHeight;
}

bool InUpperHalf(const ControlBounds& bounds, int32_t y) { return y < bounds.top + kSplit; }

// ---- Drawing ----------------------------------------------------------------------

GtkStateFlags FaceState(ArrowPart part, int32_t pressedPart, int32_t hoverPart, bool enabled) {
  if (!enabled) return GTK_STATE_FLAG_INSENSITIVE;
  if (hoverPart != part) return GTK_STATE_FLAG_NORMAL;
  return pressedPart == part ? GTK_STATE_FLAG_ACTIVE : GTK_STATE_FLAG_PRELIGHT;
}

void PaintFace(cairo_t* cr, GtkStyleContext* button, double x, double y) {
  CairoSaved saved(cr);
  gtk_render_background(button, cr, x, y, kFaceWidth, kFaceHeight);
  gtk_render_frame(button, cr, x, y, kFaceWidth, kFaceHeight);
}

// Every instance of both classes draws the faces that are not in its own
// button's state from these.
SharedStyleButtons gSharedButtons;

// The style a face is drawn from in `state`: the instance's button when it
// keeps that state; else the shared button of that state, or, should there
// be none, the instance's button inside a save/restore pair.
class FaceStyle {
 public:
  FaceStyle(GtkStyleContext* own, GtkStateFlags state)
      : shared_(gtk_style_context_get_state(own) == state ? nullptr : gSharedButtons.InState(state)),
        drawn_(shared_ != nullptr ? shared_ : own, state),
        style_(shared_ != nullptr ? shared_ : own) {}
  GtkStyleContext* style() const { return style_; }

 private:
  GtkStyleContext* shared_;
  StateForDrawing drawn_;
  GtkStyleContext* style_;
};

// The hidden button is the plug-in's own and seen by no one else, so it keeps
// a face's state from one drawing to the next: while the look does not
// change GTK computes no style again. When the faces differ, the button
// keeps the state it already has if one face is in it, else the lower
// face's (the upper one is the half that hover and presses usually change);
// the other face comes from the shared button of its state.
void KeepButtonState(GtkStyleContext* button, GtkStateFlags upper, GtkStateFlags lower) {
  const GtkStateFlags current = gtk_style_context_get_state(button);
  KeepStyleState(button, current == upper ? upper : lower);
}

void PaintUpperFace(cairo_t* cr, GtkStyleContext* button, GtkStateFlags state, double x, double y) {
  FaceStyle face(button, state);
  PaintFace(cr, face.style(), x, y);
}

// The focus ring goes around both halves in the state the lower face was
// just drawn in.
void PaintLowerFaceAndFocus(cairo_t* cr, GtkStyleContext* button, GtkStateFlags state, bool focused, double x,
                            double y) {
  FaceStyle face(button, state);
  PaintFace(cr, face.style(), x, y + kSplit);
  if (!focused) return;
  CairoSaved saved(cr);
  gtk_render_focus(face.style(), cr, x, y, kFaceWidth, 2 * kFaceHeight);
}

// The glyph's box is placed in the Graphics' coordinates directly, as a
// 16-bit rectangle's corner. As bounds plus origin, to be taken off again by
// the arrow routine, it would land on the same pixels, but on the redrawAt
// path that sum overflows the 16-bit rectangle for a control placed beyond
// 16383. The arrow routine asks the host for its own Graphics context,
// native widget, bounds and enabled state, as every caller of it does.
void DrawGlyph(ControlInstance instance, HostObject graphics, int x, int y, int32_t direction) {
  ControlBounds position{};
  position.left = static_cast<int16_t>(x);
  position.top = static_cast<int16_t>(y);
  position.right = static_cast<int16_t>(x + kFaceWidth);
  position.bottom = static_cast<int16_t>(y + kFaceHeight);
  DrawControlArrow(instance, graphics, position, direction, BoundsSpace::kGraphics);
}

GtkStyleContext* StyleOf(GtkWidget* widget) {
  return widget != nullptr ? gtk_widget_get_style_context(widget) : nullptr;
}

// Each half is finished before the next begins: the upper face and its
// glyph, then the lower face, the focus ring and the lower glyph, so that a
// theme whose face shadow reaches into the other half paints the lower
// face's shadow over the upper glyph.
void DrawInto(ControlInstance instance, HostObject graphics, const UpDownArrowsData* data, const ControlBounds& bounds,
              int32_t pressedPart, bool enabled, BoundsSpace space) {
  if (graphics == nullptr) return;
  cairo_t* cr = GetCairoContext(graphics, kCairoGraphicsType);
  if (cr == nullptr) return;
  GtkStyleContext* button = StyleOf(data->button.get());
  if (button == nullptr) return;
  const GtkStateFlags upper = FaceState(kUpperPart, pressedPart, data->hoverPart, enabled);
  const GtkStateFlags lower = FaceState(kLowerPart, pressedPart, data->hoverPart, enabled);
  const bool inGraphics = space == BoundsSpace::kGraphics;
  const int originX = inGraphics ? bounds.left : 0;
  const int originY = inGraphics ? bounds.top : 0;
  KeepButtonState(button, upper, lower);
  PaintUpperFace(cr, button, upper, originX, originY);
  DrawGlyph(instance, graphics, originX + kGlyphLeft, originY + kGlyphTop, kFacingSmallNorth);
  PaintLowerFaceAndFocus(cr, button, lower, data->hasFocus != 0, originX, originY);
  DrawGlyph(instance, graphics, originX + kGlyphLeft, originY + kSplit + kGlyphTop, kFacingSmallSouth);
}

// Draws the whole control. Without a Graphics, the control's own is taken
// and given back afterwards.
void DrawUpDownArrows(ControlInstance instance, HostObject graphics, const UpDownArrowsData* data,
                      const ControlBounds& bounds, int32_t pressedPart, bool enabled, BoundsSpace space) {
  if (graphics != nullptr) {
    DrawInto(instance, graphics, data, bounds, pressedPart, enabled, space);
    return;
  }
  OwnedObject own(host::REALGetControlGraphics(instance));
  DrawInto(instance, own.get(), data, bounds, pressedPart, enabled, space);
}

// The host is asked for the bounds, then the enabled state, each in its own
// statement so that every build asks in this order.
void Redraw(ControlInstance instance, HostObject graphics) {
  UpDownArrowsData* data = Data(instance);
  const ControlBounds bounds = host::GetControlBounds(instance);
  const bool enabled = host::REALGetControlEnabled(instance);
  DrawUpDownArrows(instance, graphics, data, bounds, data->pressedPart, enabled, BoundsSpace::kParent);
  data->shownPart = data->pressedPart;
}

void RedrawAt(ControlInstance instance, HostObject graphics) {
  const UpDownArrowsData* data = Data(instance);
  const ControlBounds bounds = host::GetControlBounds(instance);
  const bool enabled = host::REALGetControlEnabled(instance);
  DrawUpDownArrows(instance, graphics, data, bounds, data->pressedPart, enabled, BoundsSpace::kGraphics);
}

// ---- Auto-repeat -------------------------------------------------------------------

// Ticks since the press. The stamp keeps only 32 bits, so the difference is
// taken modulo 2^32: the delay then holds however long the machine has run.
int64_t TicksSincePress(const UpDownArrowsData& data) {
  uint32_t now = static_cast<uint32_t>(CurrentTicks());
  return static_cast<int32_t>(now - static_cast<uint32_t>(data.pressTicks));
}

// The stamp advances whether or not the program handles the event.
void RepeatIfDue(ControlInstance instance, const UpDownArrowsData& data, UpDownEvent event, int64_t* lastRepeat) {
  if (TicksSincePress(data) <= kRepeatDelay) return;
  void* handler = EventHandler(instance, event);
  int64_t now = CurrentTicks();
  if (now <= *lastRepeat + kRepeatInterval) return;
  *lastRepeat = now;
  CallEventHandler(handler, instance);
}

// Shows `part` pressed (invalidating once when the shown state changes) and
// repeats its event when due.
void HoldPart(ControlInstance instance, UpDownArrowsData* data, ArrowPart part) {
  if (data->shownPart != part) {
    InvalidateControl(instance, true);
    data->shownPart = part;
  }
  if (part == kUpperPart) {
    RepeatIfDue(instance, *data, kUpEvent, &gLastUpRepeatTicks);
  } else {
    RepeatIfDue(instance, *data, kDownEvent, &gLastDownRepeatTicks);
  }
}

// ---- Input ----------------------------------------------------------------------------

BooleanReturn MouseDown(ControlInstance instance, int32_t x, int32_t y, int32_t) {
  if (!host::REALGetControlEnabled(instance)) return false;
  ControlBounds bounds = host::GetControlBounds(instance);
  if (x >= bounds.left + kHitWidth || y >= bounds.top + kHitHeight) return false;
  UpDownArrowsData* data = Data(instance);
  data->pressTicks = static_cast<int32_t>(CurrentTicks());
  const bool upper = InUpperHalf(bounds, y);
  if (!RaiseEvent(instance, data, upper ? kUpEvent : kDownEvent)) return true;
  data->pressedPart = upper ? kUpperPart : kLowerPart;
  data->shownPart = data->pressedPart;
  InvalidateControl(instance, true);
  return true;
}

void MouseDrag(ControlInstance instance, int32_t x, int32_t y) {
  UpDownArrowsData* data = Data(instance);
  ControlBounds bounds = host::GetControlBounds(instance);
  bool over = false;
  if (InHitArea(bounds, x, y)) {
    ArrowPart part = InUpperHalf(bounds, y) ? kUpperPart : kLowerPart;
    if (data->pressedPart == part) {
      over = true;
      HoldPart(instance, data, part);
    }
  }
  if (!over && data->shownPart != kNoPart) {
    InvalidateControl(instance, true);
    data->shownPart = kNoPart;
  }
}

void MouseUp(ControlInstance instance, int32_t, int32_t) {
  Data(instance)->pressedPart = kNoPart;
  InvalidateControl(instance, true);
}

void MouseMove(ControlInstance instance, int32_t x, int32_t y) {
  ControlBounds bounds = host::GetControlBounds(instance);
  UpDownArrowsData* data = Data(instance);
  if (x >= bounds.left + kHitWidth || y >= bounds.top + kHitHeight) {
    data->hoverPart = kNoPart;
  } else {
    data->hoverPart = InUpperHalf(bounds, y) ? kUpperPart : kLowerPart;
  }
  InvalidateControl(instance, true);
}

void MouseExit(ControlInstance instance) {
  Data(instance)->hoverPart = kNoPart;
  InvalidateControl(instance, true);
}

// A key press is a press and release at once; it needs focus but not the
// enabled state, and never repeats by itself.
BooleanReturn KeyDown(ControlInstance instance, int32_t character, int32_t, int32_t) {
  UpDownArrowsData* data = Data(instance);
  if (!data->hasFocus) return false;
  if (character != kUpKey && character != kDownKey) return false;
  const bool up = character == kUpKey;
  if (!RaiseEvent(instance, data, up ? kUpEvent : kDownEvent)) return true;
  data->pressedPart = up ? kUpperPart : kLowerPart;
  InvalidateControl(instance, true);
  data->shownPart = data->pressedPart;
  data->pressedPart = kNoPart;
  InvalidateControl(instance, true);
  return true;
}

void FocusGained(ControlInstance instance) {
  UpDownArrowsData* data = Data(instance);
  if (!data->allowFocus) return;
  data->hasFocus = 1;
  InvalidateControl(instance, true);
  RaiseEvent(instance, data, kFocusGainedEvent);
}

void FocusLost(ControlInstance instance) {
  UpDownArrowsData* data = Data(instance);
  if (!data->allowFocus) return;
  data->hasFocus = 0;
  InvalidateControl(instance, true);
  RaiseEvent(instance, data, kFocusLostEvent);
}

BooleanReturn AcceptsFocus(ControlInstance instance) { return Data(instance)->allowFocus != 0; }

void Construct(ControlInstance instance) {
  UpDownArrowsData* data = Data(instance);
  data->hoverPart = kNoPart;
  data->button.Store(gtk_button_new());
  gSharedButtons.InstanceCreated();
  data->hasFocus = 0;
  data->allowFocus = 0;
}

void Destruct(ControlInstance instance) {
  UpDownArrowsData* data = Data(instance);
  DestructionWatch::InstanceGoing(data);
  data->button.Clear();
  gSharedButtons.InstanceGone();
}

// ---- Records ----------------------------------------------------------------------------

const PropertyAccess kAllowFocus = ByteField<Accessors>(offsetof(UpDownArrowsData, allowFocus));

// Listed by both classes; each table holds its own copy of the row.
const PropertyDefinition kAllowFocusProperty = Property(
    {.group = kBehaviorGroup, .name = "AllowFocus", .type = "Boolean", .flags = kNoPropertyFlags, .access = kAllowFocus});

PropertyDefinition gClassicProperties[] = {
    Property({.group = kBehaviorGroup,
              .name = "AcceptFocus",
              .type = "Boolean",
              .flags = kNoPropertyFlags,
              .access = kAllowFocus,
              .attributes = AttributesOf(gAcceptFocusAttributes)}),
    kAllowFocusProperty,
};

PropertyDefinition gDesktopProperties[] = {kAllowFocusProperty};

constinit ControlBehaviour gUpDownArrowsBehaviour = WithUnusedSlotsFilled({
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
    .mouseExit = MouseExit,
    .mouseMove = MouseMove,
    .nativeHandle = NoNativeHandle,
    .acceptsFocus = AcceptsFocus,
});

constexpr uint32_t kUpDownArrowsFlags = kEveryClassFlags | kClassFlagBit7;
// The designer's toolbar pictures, by the host's picture id.
constexpr uint32_t kUpDownArrowsToolbarPicture = 176;
constexpr uint32_t kUpDownArrowsToolbarDownPicture = 177;

static_assert(CountOf(gClassicEvents) == CountOf(gDesktopEvents));

}  // namespace

// The classic record, which the Desktop one is derived from.
constexpr ControlDefinition kUpDownArrowsRecord = {
    .version = kDefinitionVersion,
    .name = "UpDownArrows",
    .dataSize = sizeof(UpDownArrowsData),
    .flags = kUpDownArrowsFlags,
    .toolbarPicture = kUpDownArrowsToolbarPicture,
    .toolbarDownPicture = kUpDownArrowsToolbarDownPicture,
    .defaultWidth = 13,
    .defaultHeight = 23,
    .properties = gClassicProperties,
    .propertyCount = CountOf(gClassicProperties),
    .events = gClassicEvents,
    .eventCount = CountOf(gClassicEvents),
    .behaviour = &gUpDownArrowsBehaviour,
    .attributes = gUpDownArrowsAttributes,
    .attributeCount = CountOf(gUpDownArrowsAttributes),
};

template <>
constinit ControlDefinition ClassDefinition<ControlClass::UpDownArrows>::record = kUpDownArrowsRecord;

// One pixel wider by default than the classic arrows.
template <>
constinit ControlDefinition ClassDefinition<ControlClass::DesktopUpDownArrows>::record =
    DesktopTwin(kUpDownArrowsRecord, {
        .name = "DesktopUpDownArrows",
        .defaultWidth = 14,
        .properties = RowsOf(gDesktopProperties),
        .events = RowsOf(gDesktopEvents),
        .attributes = RowsOf(gDesktopUpDownArrowsAttributes),
    });

}  // namespace vantrel
