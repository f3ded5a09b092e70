// The image viewer: one host picture at its own size in a white well with a
// sunken frame. Mouse presses, drags and releases go to the program as
// events with control-relative positions.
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
ControlDefinition ClassDefinition<ControlClass::ImageWell>::record;
template <>
ControlDefinition ClassDefinition<ControlClass::DesktopImageViewer>::record;
constexpr ControlDefinition& gImageWellDefinition = ClassDefinition<ControlClass::ImageWell>::record;
constexpr ControlDefinition& gDesktopImageViewerDefinition = ClassDefinition<ControlClass::DesktopImageViewer>::record;

namespace {

struct ImageViewerData {
  PictureDescription description;  // valid only while image is set
  HostObject image;                // one object lock and one description lock while set
  GtkWidget* widget;               // a GtkFixed handed to the host as the native handle
};

EventDefinition gImageWellEvents[] = {
    {.declaration = "MouseDown(X As Integer, Y As Integer) As Boolean"},
    {.declaration = "MouseDrag(X As Integer, Y As Integer)"},
    {.declaration = "MouseUp(X As Integer, Y As Integer)"},
};

EventDefinition gDesktopImageViewerEvents[] = {
    {.declaration = "MouseDown(X As Integer, Y As Integer) As Boolean"},
    {.declaration = "MouseDrag(X As Integer, Y As Integer)"},
    {.declaration = "MouseUp(X As Integer, Y As Integer)"},
};

static_assert(CountOf(gImageWellEvents) == CountOf(gDesktopImageViewerEvents));

constinit AttributeDefinition gImageWellAttributes[] = {{.name = "Deprecated", .value = "\"DesktopImageViewer\""}};

// The frame takes two pixels on every side of the well.
constexpr int32_t kFrameInset = 2;
constexpr double kShadowGrey = 0.56;
constexpr int32_t kPictureDrawOption = 0;

ImageViewerData* Data(ControlInstance instance) {
  return GetControlData<ImageViewerData>(instance, gDesktopImageViewerDefinition, gImageWellDefinition);
}

void ReleaseImage(ImageViewerData* data) {
  if (data->image == nullptr) return;
  host::unlockPictureDescription(data->image);
  host::REALUnlockObject(data->image);
  data->image = nullptr;
}

// The writer gives back and takes again both locks even for the picture it
// already holds; the caller lends the new picture, so it stays alive.
void SetImage(ControlInstance instance, uint64_t, HostObject picture) {
  ImageViewerData* data = Data(instance);
  ReleaseImage(data);
  data->image = picture;
  if (picture != nullptr) {
    host::REALLockObject(picture);
    host::lockPictureDescription(picture, &data->description);
  }
  InvalidateControl(instance, true);
}

// The caller receives a lock of its own.
HostObject GetImage(ControlInstance instance, uint64_t) {
  HostObject image = Data(instance)->image;
  host::REALLockObject(image);
  return image;
}

struct WellRect {
  int32_t x;
  int32_t y;
  int32_t w;
  int32_t h;
};

// The start of a picture of `length` pixels: centred over the `inner`
// pixels of the well's inner area, measured from the control's edge at
// `start`, where it fits; from the control's edge where it does not.
int32_t PictureStart(int32_t start, int32_t inner, int32_t length) {
  if (length > inner) return start;
  return start + (inner - length) / 2;
}

// The picture's rectangle at the picture's own size (no scaling), always
// from the bounds, whatever origin the well was drawn from: the host takes
// a picture rectangle in ControlBounds coordinates and places it against
// the Graphics' origin itself.
ControlBounds PictureRect(const ControlBounds& bounds, const PictureDescription& description) {
  const int16_t pw = static_cast<int16_t>(description.width);
  const int16_t ph = static_cast<int16_t>(description.height);
  const int32_t left = PictureStart(bounds.left, bounds.right - bounds.left - 2 * kFrameInset, pw);
  const int32_t top = PictureStart(bounds.top, bounds.bottom - bounds.top - 2 * kFrameInset, ph);
  return ControlBounds{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + ph),
                       static_cast<int16_t>(left + pw)};
}

void SetSourceGrey(cairo_t* cr, double grey) { cairo_set_source_rgba(cr, grey, grey, grey, 1.0); }

void FillWell(cairo_t* cr, const WellRect& r) {
  cairo_save(cr);
  SetSourceGrey(cr, 1.0);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The control's rectangle where the host puts the picture: the host takes
// the picture's rectangle in bounds coordinates and draws it at minus the
// Graphics' origin, which need not be where the well was drawn (redrawAt at
// a non-zero origin, a native widget placed away from the bounds).
WellRect WhereThePictureLands(HostObject graphics, const ControlBounds& bounds) {
  int32_t originX = 0;
  int32_t originY = 0;
  host::REALGetGraphicsOrigin(graphics, &originX, &originY);
  return WellRect{bounds.left - originX, bounds.top - originY, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// A picture larger than the well is cut at the control's edges, so that it
// never paints over its neighbours; the frame drawn afterwards covers its
// border. The cut is made where the picture lands, so it never removes a
// part of the picture that lies within its control.
void DrawPicture(cairo_t* cr, HostObject graphics, const ImageViewerData& data, const ControlBounds& bounds) {
  const ControlBounds destination = PictureRect(bounds, data.description);
  const WellRect clip = WhereThePictureLands(graphics, bounds);
  cairo_save(cr);
  cairo_rectangle(cr, clip.x, clip.y, clip.w, clip.h);
  cairo_clip(cr);
  host::REALDrawPicturePrimitive(graphics, data.image, &destination, kPictureDrawOption);
  cairo_restore(cr);
}

void StrokeLine(cairo_t* cr, double fromX, double fromY, double toX, double toY) {
  cairo_move_to(cr, fromX, fromY);
  cairo_line_to(cr, toX, toY);
  cairo_stroke(cr);
}

// Black inside, white outside, grey shadow along the top and left: a sunken
// frame.
void DrawFrame(cairo_t* cr, const WellRect& r) {
  cairo_save(cr);
  SetSourceGrey(cr, 0.0);
  cairo_rectangle(cr, r.x + 1, r.y + 1, r.w - 3, r.h - 3);
  cairo_stroke(cr);
  SetSourceGrey(cr, 1.0);
  cairo_rectangle(cr, r.x, r.y, r.w - 1, r.h - 1);
  cairo_stroke(cr);
  SetSourceGrey(cr, kShadowGrey);
  StrokeLine(cr, r.x, r.y, r.x, r.y + r.h);
  StrokeLine(cr, r.x, r.y, r.x + r.w, r.y);
  cairo_restore(cr);
}

// The position of the native widget in its parent. A widget the host never
// placed has no meaningful allocation; the Graphics is then taken to start
// at the control's top-left corner.
GdkPoint AllocationOrigin(GtkWidget* widget) {
  if (widget == nullptr || gtk_widget_get_parent(widget) == nullptr) return GdkPoint{0, 0};
  GtkAllocation allocation{};
  gtk_widget_get_allocation(widget, &allocation);
  return GdkPoint{allocation.x, allocation.y};
}

// Where the well's top-left corner lies in the Graphics: at the bounds when
// drawing into someone else's Graphics, at the native widget's allocation
// when the Graphics is the control's own.
WellRect WellPlacement(const ImageViewerData& data, const ControlBounds& bounds, BoundsSpace space) {
  GdkPoint origin{bounds.left, bounds.top};
  if (space == BoundsSpace::kParent) origin = AllocationOrigin(data.widget);
  return WellRect{origin.x, origin.y, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void DrawImageViewer(HostObject graphics, const ImageViewerData& data, const ControlBounds& bounds,
                     BoundsSpace space) {
  cairo_t* cr = GetCairoContext(graphics, kCairoGraphicsType);
  if (cr == nullptr) return;
  const WellRect well = WellPlacement(data, bounds, space);
  FillWell(cr, well);
  if (data.image != nullptr) DrawPicture(cr, graphics, data, bounds);
  DrawFrame(cr, well);
}

// The instance data, then the bounds, each read in its own statement so
// that every build asks the host in this order.
void DrawWith(ControlInstance instance, HostObject graphics, BoundsSpace space) {
  const ImageViewerData* data = Data(instance);
  const ControlBounds bounds = host::GetControlBounds(instance);
  DrawImageViewer(graphics, *data, bounds, space);
}

void Redraw(ControlInstance instance, HostObject graphics) { DrawWith(instance, graphics, BoundsSpace::kParent); }
void RedrawAt(ControlInstance instance, HostObject graphics) { DrawWith(instance, graphics, BoundsSpace::kGraphics); }

void Construct(ControlInstance instance) { Data(instance)->widget = gtk_fixed_new(); }
void Destruct(ControlInstance instance) { ReleaseImage(Data(instance)); }
void* NativeHandle(ControlInstance instance) { return Data(instance)->widget; }

void* EventHandler(ControlInstance instance, MouseEvent event) {
  return LookupEvent(instance, gDesktopImageViewerEvents[event], gImageWellEvents[event]);
}

// Drags and releases reach the program whether or not the control is enabled.
constexpr MousePassThrough kImageViewerMouse = {.handler = EventHandler, .pressNeedsEnabled = true};

// Shared by both classes.
PropertyDefinition gImageViewerProperties[] = {
    Property({.group = kAppearanceGroup,
              .name = "Image",
              .type = "Picture",
              .flags = kPropertyFlagBit0,
              .access = Through(GetImage, SetImage, offsetof(ImageViewerData, image))}),
};

constinit ControlBehaviour gImageViewerBehaviour = WithUnusedSlotsFilled({
    .construct = Construct,
    .destruct = Destruct,
    .redraw = Redraw,
    .mouseDown = PassMouseDown<kImageViewerMouse>,
    .mouseDrag = PassMouseDrag<kImageViewerMouse>,
    .mouseUp = PassMouseUp<kImageViewerMouse>,
    .redrawAt = RedrawAt,
    .nativeHandle = NativeHandle,
});

constexpr uint32_t kImageViewerFlags = kEveryClassFlags | kClassFlagBit3 | kClassFlagBit7 | kClassFlagBit8;
// The designer's toolbar pictures, by the host's picture id.
constexpr uint32_t kImageViewerToolbarPicture = 182;
constexpr uint32_t kImageViewerToolbarDownPicture = 183;

}  // namespace

// The classic record, which the Desktop one is derived from.
constexpr ControlDefinition kImageWellRecord = {
    .version = kDefinitionVersion,
    .name = "ImageWell",
    .dataSize = sizeof(ImageViewerData),
    .flags = kImageViewerFlags,
    .toolbarPicture = kImageViewerToolbarPicture,
    .toolbarDownPicture = kImageViewerToolbarDownPicture,
    .defaultWidth = 32,
    .defaultHeight = 32,
    .properties = gImageViewerProperties,
    .propertyCount = CountOf(gImageViewerProperties),
    .events = gImageWellEvents,
    .eventCount = CountOf(gImageWellEvents),
    .behaviour = &gImageViewerBehaviour,
    .attributes = gImageWellAttributes,
    .attributeCount = CountOf(gImageWellAttributes),
};

template <>
constinit ControlDefinition ClassDefinition<ControlClass::ImageWell>::record = kImageWellRecord;

template <>
constinit ControlDefinition ClassDefinition<ControlClass::DesktopImageViewer>::record =
    DesktopTwin(kImageWellRecord, {
        .name = "DesktopImageViewer",
        .events = RowsOf(gDesktopImageViewerEvents),
        .attributes = RowsOf(gOpeningDefaultEventAttributes),
    });

}  // namespace vantrel
