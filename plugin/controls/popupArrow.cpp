// The popup arrow: a static themed arrow glyph in the control's top-left
// corner, pointing in one of eight directions, greyed when disabled. Mouse
// presses, drags and releases go to the program as events.
#include <cstddef>

#include "common/ArrowPainter.h"
#include "common/ClassRecords.h"
#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "common/MousePassThrough.h"
#include "common/PropertyHelpers.h"
#include "common/StandardGetters.h"
#include "controls/Controls.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"

namespace vantrel {

// The records of this file's classes, defined at its end, and the names
// the file knows them by.
template <>
ControlDefinition ClassDefinition<ControlClass::PopupArrow>::record;
template <>
ControlDefinition ClassDefinition<ControlClass::DesktopPopupArrow>::record;
constexpr ControlDefinition& gPopupArrowDefinition = ClassDefinition<ControlClass::PopupArrow>::record;
constexpr ControlDefinition& gDesktopPopupArrowDefinition = ClassDefinition<ControlClass::DesktopPopupArrow>::record;

namespace {

// Defines two control classes, a classic one and its Desktop counterpart, that share one data
// struct, one event table and one behaviour table but differ in properties, attributes and flags.
// A redraw reads the stored facing and the host's bounds and passes both to DrawControlArrow,
// which resolves the cairo context, style and position before PaintArrow renders. Mouse calls
// instead look up a handler through the event table and raise it with the position and bounds. The
// drawing functions after the definitions have external linkage and take the direction as an
// argument, so they also work for instances that hold no PopupArrowData.
struct PopupArrowData {
  // A FacingDirection number, 0 for east up to 7 for small south. The property accessor reaches it
  // by byte offset as an Int32, so a change of type here needs a change in kFacing too.
  int32_t facing;
};

// Both classes use this one event table; the host writes its tokens twice.
EventDefinition gPopupArrowEvents[] = {
    {.declaration = "MouseDown(X As Integer, Y As Integer) As Boolean"},
    {.declaration = "MouseDrag(X As Integer, Y As Integer)"},
    {.declaration = "MouseUp(X As Integer, Y As Integer)"},
};

// Position gives each name its number, so the order must follow FacingDirection: "SmallEast" sits
// at index 4, the value of kFacingSmallEast.
constinit const char* gFacingDirectionNames[] = {"East",      "West",      "North",      "South",
                                                 "SmallEast", "SmallWest", "SmallNorth", "SmallSouth"};

// The labels the designer shows for the classic Integer "Facing", by the
// host's text number; entry i labels the value i, which is member i of
// FacingDirections.
constexpr const char kEastLabel[] = "=#499";
constexpr const char kWestLabel[] = "=#500";
constexpr const char kNorthLabel[] = "=#501";
constexpr const char kSouthLabel[] = "=#502";
constexpr const char kSmallEastLabel[] = "=#503";
constexpr const char kSmallWestLabel[] = "=#504";
constexpr const char kSmallNorthLabel[] = "=#505";
constexpr const char kSmallSouthLabel[] = "=#506";

// Must stay in the order of gFacingDirectionNames, because both lists label the same stored
// number: entry 5 here and "SmallWest" there both mean 5.
constinit const char* gFacingDesignerEntries[] = {kEastLabel,      kWestLabel,      kNorthLabel,      kSouthLabel,
                                                  kSmallEastLabel, kSmallWestLabel, kSmallNorthLabel, kSmallSouthLabel};

// Shared by both classes.
constinit EnumDefinition gPopupArrowEnums[] = {
    {.name = "FacingDirections",
     .type = "Integer",
     .flags = kEnumFlags,
     .entries = gFacingDirectionNames,
     .entryCount = CountOf(gFacingDirectionNames)},
};

constinit AttributeDefinition gFacingAttributes[] = {{.name = "Deprecated", .value = "\"FacingDirection\""}};
constinit AttributeDefinition gPopupArrowAttributes[] = {{.name = "Deprecated", .value = "\"DesktopPopupArrow\""}};

using Accessors = StandardAccessors<gDesktopPopupArrowDefinition, gPopupArrowDefinition>;

// One accessor serves both properties and both classes. That works because the two definitions use
// the same data struct, which puts the field at the same offset.
const PropertyAccess kFacing = Int32Field<Accessors>(offsetof(PopupArrowData, facing));

// Listed by both classes; each table holds its own copy of the row.
const PropertyDefinition kFacingDirectionProperty = Property({.group = kAppearanceGroup,
                                                              .name = "FacingDirection",
                                                              .type = "FacingDirections",
                                                              .flags = kPropertyFlagBit0,
                                                              .access = kFacing,
                                                              .entries = EntriesOf(gFacingDirectionNames)});

// The classic class offers one field under two names, as a plain Integer and as the enum. Both
// rows use kFacing, so there is no second value to keep in step.
PropertyDefinition gPopupArrowProperties[] = {
    Property({.group = kAppearanceGroup,
              .name = "Facing",
              .type = "Integer",
              .flags = kPropertyFlagBit0,
              .access = kFacing,
              .entries = EntriesOf(gFacingDesignerEntries),
              .attributes = AttributesOf(gFacingAttributes)}),
    kFacingDirectionProperty,
};

PropertyDefinition gDesktopPopupArrowProperties[] = {kFacingDirectionProperty};

// Both definitions are passed because the shared behaviour table brings in instances of either
// class. The single return type relies on both using PopupArrowData.
PopupArrowData* Data(ControlInstance instance) {
  return GetControlData<PopupArrowData>(instance, gDesktopPopupArrowDefinition, gPopupArrowDefinition);
}

// The popup arrow's own redraw: the facing first, then the bounds as the
// arrow's box, which the arrow routine places at the control's top-left
// corner on the redraw path.
void DrawPopupArrow(ControlInstance instance, HostObject graphics, BoundsSpace space) {
  const int32_t facing = Data(instance)->facing;
  const ControlBounds bounds = host::GetControlBounds(instance);
  DrawControlArrow(instance, graphics, bounds, facing, space);
}

// DrawControlArrow subtracts the control's own left and top from the same bounds on this path, so
// the arrow lands at (0, 0).
void Redraw(ControlInstance instance, HostObject graphics) { DrawPopupArrow(instance, graphics, BoundsSpace::kParent); }

void RedrawAt(ControlInstance instance, HostObject graphics) {
  DrawPopupArrow(instance, graphics, BoundsSpace::kGraphics);
}

void* EventHandler(ControlInstance instance, MouseEvent event) {
  return LookupEvent(instance, gPopupArrowEvents[event], gPopupArrowEvents[event]);
}

constexpr MousePassThrough kPopupArrowMouse = {.handler = EventHandler};

constinit ControlBehaviour gPopupArrowBehaviour = WithUnusedSlotsFilled({
    .redraw = Redraw,
    .mouseDown = PassMouseDown<kPopupArrowMouse>,
    .mouseDrag = PassMouseDrag<kPopupArrowMouse>,
    .mouseUp = PassMouseUp<kPopupArrowMouse>,
    .redrawAt = RedrawAt,
    .nativeHandle = NoNativeHandle,
});

// The part common to both classes; the Desktop definition adds kDesktopClassFlag to it.
constexpr uint32_t kPopupArrowFlags = kEveryClassFlags | kClassFlagBit7;
// The designer's toolbar pictures, by the host's picture id.
constexpr uint32_t kPopupArrowToolbarPicture = 184;
constexpr uint32_t kPopupArrowToolbarDownPicture = 185;

}  // namespace

// The classic record, which the Desktop one is derived from.
constexpr ControlDefinition kPopupArrowRecord = {
    .version = kDefinitionVersion,
    .name = "PopupArrow",
    .dataSize = sizeof(PopupArrowData),
    .flags = kPopupArrowFlags,
    .toolbarPicture = kPopupArrowToolbarPicture,
    .toolbarDownPicture = kPopupArrowToolbarDownPicture,
    .defaultWidth = 10,
    .defaultHeight = 10,
    .properties = gPopupArrowProperties,
    .propertyCount = CountOf(gPopupArrowProperties),
    .events = gPopupArrowEvents,
    .eventCount = CountOf(gPopupArrowEvents),
    .behaviour = &gPopupArrowBehaviour,
    .attributes = gPopupArrowAttributes,
    .attributeCount = CountOf(gPopupArrowAttributes),
    .enums = gPopupArrowEnums,
    .enumCount = CountOf(gPopupArrowEnums),
};

template <>
constinit ControlDefinition ClassDefinition<ControlClass::PopupArrow>::record = kPopupArrowRecord;

template <>
constinit ControlDefinition ClassDefinition<ControlClass::DesktopPopupArrow>::record =
    DesktopTwin(kPopupArrowRecord, {
        .name = "DesktopPopupArrow",
        .properties = RowsOf(gDesktopPopupArrowProperties),
        .attributes = RowsOf(gOpeningDefaultEventAttributes),
    });

}  // namespace vantrel
