// The popup arrow: a static themed arrow glyph in the control's top-left
// corner, pointing in one of eight directions, greyed when disabled. Mouse
// presses, drags and releases go to the program as events.
#include "controls/popupArrow.h"

#include <cstddef>

#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "common/StandardGetters.h"
#include "controls/Controls.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"

namespace vantrel {
namespace {

struct PopupArrowData {
  int32_t facing;
};

enum PopupArrowEvent { kMouseDownEvent, kMouseDragEvent, kMouseUpEvent };

constexpr double kRightAngle = 1.5707963267948966;
constexpr double kThreeRightAngles = 4.71238898038469;
constexpr double kStraightAngle = 3.141592653589793;

// Both classes use this one event table; the host writes its tokens twice.
EventDefinition gPopupArrowEvents[] = {
    {"MouseDown(X As Integer, Y As Integer) As Boolean", 0, 0, nullptr},
    {"MouseDrag(X As Integer, Y As Integer)", 0, 0, nullptr},
    {"MouseUp(X As Integer, Y As Integer)", 0, 0, nullptr},
};

constinit const char* gFacingDirectionNames[] = {"East",      "West",      "North",      "South",
                                                 "SmallEast", "SmallWest", "SmallNorth", "SmallSouth"};
constinit const char* gFacingDesignerEntries[] = {"=#499", "=#500", "=#501", "=#502",
                                                  "=#503", "=#504", "=#505", "=#506"};

constinit EnumDefinition gPopupArrowEnums[] = {
    {"FacingDirections", "Integer", kEnumFlags, gFacingDirectionNames, CountOf(gFacingDirectionNames), 0, nullptr},
};

constinit AttributeDefinition gFacingAttributes[] = {{"Deprecated", "\"FacingDirection\""}};
constinit AttributeDefinition gPopupArrowAttributes[] = {{"Deprecated", "\"DesktopPopupArrow\""}};

using Accessors = StandardAccessors<gDesktopPopupArrowDefinition, gPopupArrowDefinition>;

constexpr uint64_t kFacingParam = offsetof(PopupArrowData, facing);

PropertyDefinition FacingProperty(const char* name, const char* type, const char* const* entries,
                                  uint64_t entryCount, const AttributeDefinition* attributes,
                                  uint64_t attributeCount) {
  return PropertyDefinition{"Appearance", name, type, 1,
                            ToAnyFunction(Accessors::GetInt32), ToAnyFunction(Accessors::SetInt32),
                            kFacingParam, 0, entryCount, entries, attributeCount, attributes};
}

PropertyDefinition gPopupArrowProperties[] = {
    FacingProperty("Facing", "Integer", gFacingDesignerEntries, CountOf(gFacingDesignerEntries), gFacingAttributes,
                   CountOf(gFacingAttributes)),
    FacingProperty("FacingDirection", "FacingDirections", gFacingDirectionNames, CountOf(gFacingDirectionNames),
                   nullptr, 0),
};

PropertyDefinition gDesktopPopupArrowProperties[] = {gPopupArrowProperties[1]};

PopupArrowData* Data(ControlInstance instance) {
  return GetControlData<PopupArrowData>(instance, gDesktopPopupArrowDefinition, gPopupArrowDefinition);
}

void Redraw(ControlInstance instance, HostObject graphics) {
  DrawControlArrow(instance, graphics, host::GetControlBounds(instance), Data(instance)->facing, BoundsSpace::kParent);
}

void RedrawAt(ControlInstance instance, HostObject graphics) {
  DrawControlArrow(instance, graphics, host::GetControlBounds(instance), Data(instance)->facing,
                   BoundsSpace::kGraphics);
}

void* EventHandler(ControlInstance instance, PopupArrowEvent event) {
  return LookupEvent(instance, gPopupArrowEvents[event], gPopupArrowEvents[event]);
}

BooleanResult MouseDown(ControlInstance instance, int32_t x, int32_t y, int32_t) {
  ControlBounds bounds = host::GetControlBounds(instance);
  return RaiseBooleanMouseEvent(EventHandler(instance, kMouseDownEvent), instance, bounds, x, y);
}

void RaisePositionEvent(ControlInstance instance, PopupArrowEvent event, int32_t x, int32_t y) {
  ControlBounds bounds = host::GetControlBounds(instance);
  RaiseMouseEvent(EventHandler(instance, event), instance, bounds, x, y);
}

void MouseDrag(ControlInstance instance, int32_t x, int32_t y) { RaisePositionEvent(instance, kMouseDragEvent, x, y); }
void MouseUp(ControlInstance instance, int32_t x, int32_t y) { RaisePositionEvent(instance, kMouseUpEvent, x, y); }

constexpr ControlBehaviour MakePopupArrowBehaviour() {
  ControlBehaviour behaviour{};
  behaviour.redraw = Redraw;
  behaviour.mouseDown = MouseDown;
  behaviour.mouseDrag = MouseDrag;
  behaviour.mouseUp = MouseUp;
  behaviour.slot9 = IgnoreCall;
  behaviour.slot10 = IgnoreCall;
  behaviour.redrawAt = RedrawAt;
  behaviour.slot19 = IgnoreCallWithValue;
  behaviour.nativeHandle = NoNativeHandle;
  return behaviour;
}

constinit ControlBehaviour gPopupArrowBehaviour = MakePopupArrowBehaviour();

ControlDefinition MakePopupArrowDefinition(const char* name, uint32_t flags, const PropertyDefinition* properties,
                                           uint64_t propertyCount, const AttributeDefinition* attributes) {
  ControlDefinition definition{};
  definition.version = kDefinitionVersion;
  definition.name = name;
  definition.dataSize = sizeof(PopupArrowData);
  definition.flags = flags;
  definition.toolbarPicture = 184;
  definition.toolbarDownPicture = 185;
  definition.defaultWidth = 10;
  definition.defaultHeight = 10;
  definition.properties = properties;
  definition.propertyCount = propertyCount;
  definition.events = gPopupArrowEvents;
  definition.eventCount = CountOf(gPopupArrowEvents);
  definition.behaviour = &gPopupArrowBehaviour;
  definition.attributes = attributes;
  definition.attributeCount = 1;
  definition.enums = gPopupArrowEnums;
  definition.enumCount = CountOf(gPopupArrowEnums);
  return definition;
}

GtkStateFlags ArrowState(ControlInstance instance) {
  return host::REALGetControlEnabled(instance) ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_INSENSITIVE;
}

}  // namespace

ControlDefinition gPopupArrowDefinition = MakePopupArrowDefinition(
    "PopupArrow", 0xd0, gPopupArrowProperties, CountOf(gPopupArrowProperties), gPopupArrowAttributes);
ControlDefinition gDesktopPopupArrowDefinition =
    MakePopupArrowDefinition("DesktopPopupArrow", 0x10d0, gDesktopPopupArrowProperties,
                             CountOf(gDesktopPopupArrowProperties), gOpeningDefaultEventAttributes);

double ArrowSize(int32_t direction) { return direction >= kFacingSmallEast ? 8.0 : 10.0; }

double ArrowAngle(int32_t direction) {
  switch (direction) {
    case kFacingEast:
    case kFacingSmallEast:
      return kRightAngle;
    case kFacingWest:
    case kFacingSmallWest:
      return kThreeRightAngles;
    case kFacingSouth:
    case kFacingSmallSouth:
      return kStraightAngle;
    default:
      return 0.0;
  }
}

void DrawControlArrow(ControlInstance instance, HostObject graphics, const ControlBounds& position, int32_t direction,
                      BoundsSpace space) {
  cairo_t* cr = GetCairoContext(graphics, kCairoGraphicsType);
  if (cr == nullptr) return;
  GtkWidget* widget = NativeControlHandle(instance);
  GtkStyleContext* style = widget != nullptr ? gtk_widget_get_style_context(widget) : nullptr;
  if (style == nullptr) return;
  ControlBounds bounds = host::GetControlBounds(instance);
  int32_t x = space == BoundsSpace::kGraphics ? position.left : position.left - bounds.left;
  int32_t y = space == BoundsSpace::kGraphics ? position.top : position.top - bounds.top;

  cairo_save(cr);
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, ArrowState(instance));
  gtk_render_arrow(style, cr, ArrowAngle(direction), x, y, ArrowSize(direction));
  gtk_style_context_restore(style);
  cairo_restore(cr);
}

}  // namespace vantrel
