// The separator: an etched line across the control's middle, grey with a
// white line beside it; horizontal when wider than high, else vertical.
// Only the Desktop class publishes (mouse) events.
#include "common/ClassRecords.h"
#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "common/MousePassThrough.h"
#include "controls/Controls.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"

namespace vantrel {

// The records of this file's classes, defined at its end, and the names
// the file knows them by.
template <>
ControlDefinition ClassDefinition<ControlClass::Separator>::record;
template <>
ControlDefinition ClassDefinition<ControlClass::DesktopSeparator>::record;
constexpr ControlDefinition& gSeparatorDefinition = ClassDefinition<ControlClass::Separator>::record;
constexpr ControlDefinition& gDesktopSeparatorDefinition = ClassDefinition<ControlClass::DesktopSeparator>::record;

namespace {

// Not const, because the host writes a token into each row, which EventHandler later reads. Only
// the Desktop definition lists this table.
EventDefinition gDesktopSeparatorEvents[] = {
    {.declaration = "MouseDown(X As Integer, Y As Integer) As Boolean"},
    {.declaration = "MouseDrag(X As Integer, Y As Integer)"},
    {.declaration = "MouseUp(X As Integer, Y As Integer)"},
};

constinit AttributeDefinition gSeparatorAttributes[] = {{.name = "Deprecated", .value = "\"DesktopSeparator\""}};

constexpr double kEtchGrey = 0.56;

// cairo_stroke uses the source colour set beforehand and clears the path afterwards, so one line
// never joins the next. The line width is whatever the context already carries.
void StrokeLine(cairo_t* cr, double fromX, double fromY, double toX, double toY) {
  cairo_move_to(cr, fromX, fromY);
  cairo_line_to(cr, toX, toY);
  cairo_stroke(cr);
}

void SetGrey(cairo_t* cr) { cairo_set_source_rgba(cr, kEtchGrey, kEtchGrey, kEtchGrey, 1.0); }
void SetWhite(cairo_t* cr) { cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0); }

void DrawSeparator(HostObject graphics, const ControlBounds& bounds, BoundsSpace space) {
  cairo_t* cr = GetCairoContext(graphics, kCairoGraphicsType);
  if (cr == nullptr) return;
  int32_t width = bounds.right - bounds.left;
  int32_t height = bounds.bottom - bounds.top;
  // In kParent space the Graphics' origin is already the control's corner, so adding left and top
  // would shift the line by the control's position.
  int32_t originX = space == BoundsSpace::kGraphics ? bounds.left : 0;
  int32_t originY = space == BoundsSpace::kGraphics ? bounds.top : 0;
  // Keeps the colours set below from leaking into later drawing on the same Graphics. The null
  // return comes earlier, so each save meets its restore.
  cairo_save(cr);
  // The test is strict, so a square control gets a vertical line. At 64 by 4 in kParent space, y
  // is 2: grey runs from x 0 to 64 at y 2, then white at y 3. Grey goes first, so white wins
  // wherever the strokes overlap.
  if (width > height) {
    int32_t y = originY + height / 2;
    SetGrey(cr);
    StrokeLine(cr, originX, y, originX + width, y);
    SetWhite(cr);
    StrokeLine(cr, originX, y + 1, originX + width, y + 1);
  } else {
    // Integer division rounds down for odd widths: 5 wide gives x = 2, with the white line at 3.
    int32_t x = originX + width / 2;
    SetGrey(cr);
    StrokeLine(cr, x, originY, x, originY + height);
    SetWhite(cr);
    StrokeLine(cr, x + 1, originY, x + 1, originY + height);
  }
  cairo_restore(cr);
}

void Redraw(ControlInstance instance, HostObject graphics) {
  DrawSeparator(graphics, host::GetControlBounds(instance), BoundsSpace::kParent);
}

void RedrawAt(ControlInstance instance, HostObject graphics) {
  DrawSeparator(graphics, host::GetControlBounds(instance), BoundsSpace::kGraphics);
}

void* EventHandler(ControlInstance instance, MouseEvent event) {
  return host::GetEventInstance(instance, gDesktopSeparatorEvents[event].token);
}

// The classic separator has no events; only Desktop instances go on to read
// the bounds and look the handler up.
constexpr MousePassThrough kSeparatorMouse = {.handler = EventHandler, .pressNeedsEnabled = true, .desktopOnly = true};

constinit ControlBehaviour gSeparatorBehaviour = WithUnusedSlotsFilled({
    .construct = IgnoreCall,
    .destruct = IgnoreCall,
    .redraw = Redraw,
    .mouseDown = PassMouseDown<kSeparatorMouse>,
    .mouseDrag = PassMouseDrag<kSeparatorMouse>,
    .mouseUp = PassMouseUp<kSeparatorMouse>,
    .redrawAt = RedrawAt,
    .nativeHandle = NoNativeHandle,
});

// Shared by both classes; kDesktopClassFlag is added in the Desktop definition alone.
constexpr uint32_t kSeparatorFlags = kEveryClassFlags | kClassFlagBit7;
// The designer's toolbar pictures, by the host's picture id.
constexpr uint32_t kSeparatorToolbarPicture = 180;
constexpr uint32_t kSeparatorToolbarDownPicture = 181;

}  // namespace

// The separator keeps no instance data; the host is asked for one byte,
// which is never touched.
// The classic record, which the Desktop one is derived from.
constexpr ControlDefinition kSeparatorRecord = {
    .version = kDefinitionVersion,
    .name = "Separator",
    .dataSize = 1,
    .flags = kSeparatorFlags,
    .toolbarPicture = kSeparatorToolbarPicture,
    .toolbarDownPicture = kSeparatorToolbarDownPicture,
    .defaultWidth = 64,
    .defaultHeight = 4,
    .behaviour = &gSeparatorBehaviour,
    .attributes = gSeparatorAttributes,
    .attributeCount = CountOf(gSeparatorAttributes),
};

template <>
constinit ControlDefinition ClassDefinition<ControlClass::Separator>::record = kSeparatorRecord;

template <>
constinit ControlDefinition ClassDefinition<ControlClass::DesktopSeparator>::record =
    DesktopTwin(kSeparatorRecord, {
        .name = "DesktopSeparator",
        .defaultHeight = 20,
        .events = RowsOf(gDesktopSeparatorEvents),
        .attributes = RowsOf(gOpeningDefaultEventAttributes),
    });

}  // namespace vantrel
