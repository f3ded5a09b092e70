// The tally: a counter pad that counts its clicks and key presses, in a
// classic and a Desktop generation sharing one behaviour and one data
// layout. It shows its count as a bar, dots or a ring, a badge picture and
// its caption.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "Classes.h"
#include "HostCalls.h"

namespace tally {
namespace {

constexpr int32_t kCountLimit = 100;

enum Shape : int32_t { kBar = 0, kDots = 1, kRing = 2 };

struct TallyData {
  int32_t count;
  uint32_t ink;
  int32_t shape;
  uint8_t lit;
  uint8_t pressed;
  uint8_t inside;
  uint8_t hover;
  uint8_t focused;
  double zoom;
  String caption;
  Object badge;
};

enum EventIndex { kTapped = 0, kChanged = 1 };

bool IsDesktop(Instance instance) { return IsInstanceOf(instance, gDesktopBase); }

TallyData& DataOf(Instance instance) {
  const ClassRecord& record = IsDesktop(instance) ? gTallyDesktop : gTallyClassic;
  return *reinterpret_cast<TallyData*>(DataAt(instance, record));
}

void* HandlerFor(Instance instance, EventIndex event) {
#ifdef TALLY_PLANT_FOREIGN_EVENT_TOKEN
  // Planted fault: every instance asks with the classic class's token.
  const ClassRecord& record = gTallyClassic;
#else
  const ClassRecord& record = IsDesktop(instance) ? gTallyDesktop : gTallyClassic;
#endif
  return HandlerOf(instance, record.events[event].token);
}

// --- Drawing ---------------------------------------------------------------

struct Box {
  double x, y, width, height;
};

struct Look {
  bool enabled, pressed, hover, focused, lit;
};

void SetRgb(cairo_t* cr, uint32_t color, double alpha) {
  cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                        (color & 0xFF) / 255.0, alpha);
}

void PaintFace(cairo_t* cr, const Box& box, const Look& look, uint32_t ink) {
  uint32_t face = look.pressed ? 0xC8CCD2 : look.hover ? 0xF4F6F8 : 0xE6E8EB;
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  SetRgb(cr, face, 1.0);
  cairo_fill(cr);
  if (look.lit) {
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    SetRgb(cr, ink, 0.25);
    cairo_fill(cr);
  }
}

void PaintFrame(cairo_t* cr, const Box& box, const Look& look) {
  cairo_rectangle(cr, box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 1);
  SetRgb(cr, look.pressed ? 0x30343A : 0x80868E, 1.0);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

void PaintFocus(cairo_t* cr, const Box& box) {
  const double dash[] = {1.0, 1.0};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_rectangle(cr, box.x + 2.5, box.y + 2.5, box.width - 5, box.height - 5);
  SetRgb(cr, 0x1060D0, 1.0);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The count, in the right-hand part of the box: a bar filling in tenths,
// up to nine dots, or a ring closing in tenths; zoom scales the marks.
void PaintCount(cairo_t* cr, const Box& box, int32_t shape, int32_t count, double zoom, uint32_t ink) {
  const int32_t tenths = ((count % 10) + 10) % 10;
  const double left = box.x + box.width / 2, width = box.width / 2 - 4;
  const double middle = box.y + box.height / 2;
  if (width <= 0 || box.height < 6) return;
  SetRgb(cr, ink, 1.0);
  if (shape == kDots) {
    const double radius = std::min(1.5 * zoom, box.height / 2 - 2);
    for (int32_t i = 0; i < tenths; ++i) {
      const double cx = left + radius + i * (width - 2 * radius) / 9.0;
      cairo_arc(cr, cx, middle, radius, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  } else if (shape == kRing) {
    const double radius = std::min({4.0 * zoom, box.height / 2 - 3, width / 2});
    cairo_set_line_width(cr, 2.0);
    cairo_arc(cr, left + width / 2, middle, radius, -M_PI / 2, -M_PI / 2 + 2 * M_PI * tenths / 10.0);
    cairo_stroke(cr);
  } else {
    const double thickness = std::min(3.0 * zoom, box.height - 6);
    cairo_rectangle(cr, left, middle - thickness / 2, width * tenths / 10.0, thickness);
    cairo_fill(cr);
  }
}

// The badge goes through the host's picture drawing, in the coordinates of
// the bounds, at the left end; the caption after it through the Graphics.
void PaintBadgeAndCaption(Object graphics, const TallyData& data, const Bounds& bounds, const Box& box,
                          bool enabled) {
  int32_t textLeft = 4;
  const int32_t room = bounds.bottom - bounds.top - 4;
  int32_t width = 0, height = 0;
  if (room > 0 && PictureSize(data.badge, width, height)) {
    const int16_t side = static_cast<int16_t>(std::min({width, height, room}));
    const Bounds where{static_cast<int16_t>(bounds.top + 2), static_cast<int16_t>(bounds.left + 2),
                       static_cast<int16_t>(bounds.top + 2 + side), static_cast<int16_t>(bounds.left + 2 + side)};
    DrawPicture(graphics, data.badge, where);
    textLeft += side + 2;
  }
  const int32_t textWidth = static_cast<int32_t>(box.width / 2) - textLeft;
  if (!data.caption || textWidth <= 0) return;
  SetForeColor(graphics, enabled ? 0x202428 : 0x9098A0);
  DrawText(graphics, data.caption, static_cast<int32_t>(box.x) + textLeft,
           static_cast<int32_t>(box.y + box.height / 2 + 4), textWidth);
}

// One drawing for every path: at the bounds, moved by where the Graphics'
// (0, 0) lies in the coordinates of the bounds.
void Paint(Instance instance, Object graphics) {
  const TallyData& data = DataOf(instance);
  const Bounds bounds = BoundsOf(instance);
  int32_t originX = 0, originY = 0;
#ifdef TALLY_PLANT_ORIGIN_IGNORED
  // Planted fault: the Graphics' origin is never asked for.
#else
  GraphicsOrigin(graphics, originX, originY);
#endif
  const Box box{static_cast<double>(bounds.left - originX), static_cast<double>(bounds.top - originY),
                static_cast<double>(bounds.right - bounds.left), static_cast<double>(bounds.bottom - bounds.top)};
  if (box.width <= 2 || box.height <= 2) return;
  const bool enabled = IsEnabled(instance);
  const Look look{enabled, data.pressed && data.inside, data.hover != 0, data.focused != 0, data.lit != 0};
  cairo_t* cr = CairoOf(graphics);
  if (!cr) return;
#ifdef TALLY_PLANT_INK_OUTSIDE_CLIP
  // Planted fault: the face is painted through a context of its own on the
  // Graphics' surface, which knows nothing of the host's clip and offset.
  cairo_t* own = cairo_create(cairo_get_target(cr));
  PaintFace(own, box, look, data.ink);
  cairo_destroy(own);
#endif
  cairo_save(cr);
  PaintFace(cr, box, look, data.ink);
  PaintFrame(cr, box, look);
  if (look.focused) PaintFocus(cr, box);
  PaintCount(cr, box, data.shape, data.count, data.zoom, enabled ? data.ink : 0xA0A4A8);
  // Planted fault (TALLY_PLANT_OPEN_CAIRO_SAVE): the save is left open.
#ifndef TALLY_PLANT_OPEN_CAIRO_SAVE
  cairo_restore(cr);
#endif
  PaintBadgeAndCaption(graphics, data, bounds, box, enabled);
}

void DrawNow(Instance instance) {
#ifdef TALLY_PLANT_UNCHECKED_NULL
  // Planted fault: the Graphics is used without asking whether there is one.
  Object graphics = ControlGraphics(instance);
  Paint(instance, graphics);
  ReleaseObject(graphics);
#else
  if (Object graphics = ControlGraphics(instance)) {
    Paint(instance, graphics);
    ReleaseObject(graphics);
  }
#endif
}

// --- Counting --------------------------------------------------------------

int32_t Advance(Instance instance, int64_t steps, bool wrap) {
  TallyData& data = DataOf(instance);
  const int64_t wanted = static_cast<int64_t>(data.count) + std::clamp<int64_t>(steps, -kCountLimit, kCountLimit);
  const int32_t next = static_cast<int32_t>(wrap ? ((wanted % kCountLimit) + kCountLimit) % kCountLimit
                                                 : std::clamp<int64_t>(wanted, 0, kCountLimit - 1));
  if (next == data.count) return next;
  data.count = next;
  if (auto changed = reinterpret_cast<void (*)(Instance, int64_t)>(HandlerFor(instance, kChanged))) {
    changed(instance, next);
  }
  AskForRedraw(instance);
  return next;
}

// --- Behaviour -------------------------------------------------------------

void Construct(Instance instance) {
  TallyData& data = DataOf(instance);
  data.ink = 0x2A70C8;
  data.zoom = 1.0;
  data.caption = MakeString("Tally");
#ifdef TALLY_PLANT_WRITE_OUTSIDE_DATA
  // Planted fault: one byte written just past the data.
  reinterpret_cast<unsigned char*>(&data)[sizeof(TallyData)] = 1;
#endif
}

void Destruct(Instance instance) {
  TallyData& data = DataOf(instance);
  ReleaseString(data.caption);
  ReleaseObject(data.badge);
  data.caption = nullptr;
  data.badge = nullptr;
}

#ifdef TALLY_PLANT_RELEASED_LENT_HOLD
// Planted fault: the redraw gives back the Graphics the host only lent it.
void Redraw(Instance instance, Object graphics) {
  Paint(instance, graphics);
  ReleaseObject(graphics);
}
#else
void Redraw(Instance instance, Object graphics) { Paint(instance, graphics); }
#endif

#ifdef TALLY_PLANT_CRASH_IN_CALLBACK
// Planted fault: set by nothing, so the drag below writes through null.
TallyData* volatile gDragged = nullptr;
#endif

BoolResult MouseDown(Instance instance, int32_t x, int32_t y, int32_t) {
  if (!IsEnabled(instance)) return 0;
  const Bounds bounds = BoundsOf(instance);
#if defined(TALLY_PLANT_ANSWER_WHOLE_REGISTER)
  // Planted fault: the handler's answer is read as the whole register.
  if (auto tapped = reinterpret_cast<uint64_t (*)(Instance, int64_t, int64_t)>(HandlerFor(instance, kTapped))) {
    if (tapped(instance, x - bounds.left, y - bounds.top) != 0) return 0;
  }
#elif defined(TALLY_PLANT_ARGUMENTS_CUT_TO_32_BITS)
  // Planted fault: the handler is called as if X and Y were 32-bit.
  if (auto tapped = reinterpret_cast<uint64_t (*)(Instance, int32_t, int32_t)>(HandlerFor(instance, kTapped))) {
    if ((tapped(instance, x - bounds.left, y - bounds.top) & 0xFF) != 0) return 0;
  }
#else
  if (auto tapped = reinterpret_cast<uint64_t (*)(Instance, int64_t, int64_t)>(HandlerFor(instance, kTapped))) {
    if ((tapped(instance, x - bounds.left, y - bounds.top) & 0xFF) != 0) return 0;
  }
#endif
  TallyData& data = DataOf(instance);
  data.pressed = 1;
  data.inside = 1;
  DrawNow(instance);
#ifdef TALLY_PLANT_BOOLEAN_ABOVE_BIT0
  // Planted fault: true answered as 2.
  return 2;
#else
  return 1;
#endif
}

void MouseDrag(Instance instance, int32_t x, int32_t y) {
  TallyData& data = DataOf(instance);
  const uint8_t inside = Contains(BoundsOf(instance), x, y) ? 1 : 0;
#ifdef TALLY_PLANT_CRASH_IN_CALLBACK
  gDragged->inside = inside;
#endif
  if (!data.pressed || inside == data.inside) return;
  data.inside = inside;
  DrawNow(instance);
}

void MouseUp(Instance instance, int32_t x, int32_t y) {
  TallyData& data = DataOf(instance);
  if (!data.pressed) return;
  data.pressed = 0;
  data.inside = 0;
  if (Contains(BoundsOf(instance), x, y)) Advance(instance, 1, true);
  AskForRedraw(instance);
}

void SetFlag(Instance instance, uint8_t TallyData::*flag, uint8_t value) {
  DataOf(instance).*flag = value;
  AskForRedraw(instance);
}

void MouseEnter(Instance instance) { SetFlag(instance, &TallyData::hover, 1); }
void MouseExit(Instance instance) { SetFlag(instance, &TallyData::hover, 0); }
void FocusGained(Instance instance) { SetFlag(instance, &TallyData::focused, 1); }
void FocusLost(Instance instance) { SetFlag(instance, &TallyData::focused, 0); }

BoolResult KeyDown(Instance instance, int32_t character, int32_t, int32_t) {
  if (!IsEnabled(instance)) return 0;
  if (character == '+' || character == '=' || character == ' ') return Advance(instance, 1, false), 1;
  if (character == '-') return Advance(instance, -1, false), 1;
  return 0;
}

BoolResult AcceptsFocus(Instance) { return 1; }

// --- Properties and methods ------------------------------------------------

// Fields read and written straight from the data, at the offset in `param`.
int32_t GetInt32Field(Instance instance, uint64_t offset) {
  return *reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(&DataOf(instance)) + offset);
}

void SetInt32Field(Instance instance, uint64_t offset, int32_t value) {
  *reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(&DataOf(instance)) + offset) = value;
  AskForRedraw(instance);
}

BoolResult GetByteField(Instance instance, uint64_t offset) {
  return reinterpret_cast<const unsigned char*>(&DataOf(instance))[offset] != 0 ? 1 : 0;
}

void SetByteField(Instance instance, uint64_t offset, uint8_t value) {
  reinterpret_cast<unsigned char*>(&DataOf(instance))[offset] = value != 0 ? 1 : 0;
  AskForRedraw(instance);
}

String GetCaption(Instance instance, uint64_t) {
  String caption = DataOf(instance).caption;
  HoldString(caption);
#ifdef TALLY_PLANT_LEAKED_STRING_HOLD
  // Planted fault: a second hold that nobody gives back.
  HoldString(caption);
#endif
  return caption;
}

void SetCaption(Instance instance, uint64_t, String value) {
  TallyData& data = DataOf(instance);
  HoldString(value);
  ReleaseString(data.caption);
  data.caption = value;
  AskForRedraw(instance);
}

Object GetBadge(Instance instance, uint64_t) {
  Object badge = DataOf(instance).badge;
  HoldObject(badge);
  return badge;
}

void SetBadge(Instance instance, uint64_t, Object value) {
  TallyData& data = DataOf(instance);
#ifdef TALLY_PLANT_BADGE_WITHOUT_HOLD
  // Planted fault: the badge is kept without a hold of its own.
#else
  HoldObject(value);
#endif
  ReleaseObject(data.badge);
  data.badge = value;
  AskForRedraw(instance);
}

double GetZoom(Instance instance, uint64_t) { return DataOf(instance).zoom; }

// Marks are drawn between a quarter and four times their size; a value that
// is no number leaves the zoom as it was.
void SetZoom(Instance instance, uint64_t, double value) {
  if (std::isnan(value)) return;
  DataOf(instance).zoom = std::clamp(value, 0.25, 4.0);
  AskForRedraw(instance);
}

int64_t AdvanceMethod(Instance instance, int64_t steps, uint64_t wrap) {
  return Advance(instance, steps, (wrap & 0xFF) != 0);
}

// --- Records ---------------------------------------------------------------

// Every table is writable static data: the host may write into the records.

const char* gShapeNames[] = {"Bar", "Dots", "Ring"};
Enumeration gEnums[] = {{"TallyShapes", "Integer", 32, gShapeNames, 3, 0, nullptr}};

constexpr uint64_t Field(size_t offset) { return offset; }

#ifdef TALLY_PLANT_OFFSET_PAST_DATA
// Planted fault: Count's field is placed just past the data.
constexpr size_t kCountField = sizeof(TallyData);
#else
constexpr size_t kCountField = offsetof(TallyData, count);
#endif

Property gProperties[] = {
    {"Initial State", "Count", "Integer", 0, reinterpret_cast<const void*>(&GetInt32Field),
     reinterpret_cast<const void*>(&SetInt32Field), Field(kCountField), 0, 0, nullptr, 0, nullptr},
    {"Initial State", "Lit", "Boolean", 0, reinterpret_cast<const void*>(&GetByteField),
     reinterpret_cast<const void*>(&SetByteField), Field(offsetof(TallyData, lit)), 0, 0, nullptr, 0, nullptr},
    {"Appearance", "Caption", "String", 0, reinterpret_cast<const void*>(&GetCaption),
     reinterpret_cast<const void*>(&SetCaption), 0, 0, 0, nullptr, 0, nullptr},
    {"Appearance", "Ink", "Color", 0, reinterpret_cast<const void*>(&GetInt32Field),
     reinterpret_cast<const void*>(&SetInt32Field), Field(offsetof(TallyData, ink)), 0, 0, nullptr, 0, nullptr},
    {"Appearance", "Badge", "Picture", 0, reinterpret_cast<const void*>(&GetBadge),
     reinterpret_cast<const void*>(&SetBadge), 0, 0, 0, nullptr, 0, nullptr},
    {"Appearance", "Zoom", "Double", 0, reinterpret_cast<const void*>(&GetZoom),
     reinterpret_cast<const void*>(&SetZoom), 0, 0, 0, nullptr, 0, nullptr},
    {"Appearance", "Shape", "TallyShapes", 0, reinterpret_cast<const void*>(&GetInt32Field),
     reinterpret_cast<const void*>(&SetInt32Field), Field(offsetof(TallyData, shape)), 0, 3, gShapeNames, 0, nullptr},
};

Method gMethods[] = {
    {reinterpret_cast<const void*>(&AdvanceMethod), nullptr, "Advance(Steps As Integer, Wrap As Boolean) As Integer",
     0, 0, nullptr},
};

// Each generation has its own event table, so each gets its own tokens.
Event gClassicEvents[] = {{"Tapped(X As Integer, Y As Integer) As Boolean", 0, 0, nullptr},
                          {"Changed(Count As Integer)", 0, 0, nullptr}};
Event gDesktopEvents[] = {{"Tapped(X As Integer, Y As Integer) As Boolean", 0, 0, nullptr},
                          {"Changed(Count As Integer)", 0, 0, nullptr}};

Attribute gClassicAttributes[] = {{"Deprecated", "\"DesktopTally\""}};
Attribute gDesktopAttributes[] = {{"DefaultEvent", "\"Tapped\""}};

Behaviour MakeBehaviour() {
  Behaviour behaviour{};
  behaviour.slots[kConstruct] = reinterpret_cast<const void*>(&Construct);
  behaviour.slots[kDestruct] = reinterpret_cast<const void*>(&Destruct);
  behaviour.slots[kRedraw] = reinterpret_cast<const void*>(&Redraw);
  behaviour.slots[kRedrawAt] = reinterpret_cast<const void*>(&Redraw);
  behaviour.slots[kMouseDown] = reinterpret_cast<const void*>(&MouseDown);
  behaviour.slots[kMouseDrag] = reinterpret_cast<const void*>(&MouseDrag);
  behaviour.slots[kMouseUp] = reinterpret_cast<const void*>(&MouseUp);
  behaviour.slots[kMouseEnter] = reinterpret_cast<const void*>(&MouseEnter);
  behaviour.slots[kMouseExit] = reinterpret_cast<const void*>(&MouseExit);
  behaviour.slots[kFocusGained] = reinterpret_cast<const void*>(&FocusGained);
  behaviour.slots[kFocusLost] = reinterpret_cast<const void*>(&FocusLost);
  behaviour.slots[kKeyDown] = reinterpret_cast<const void*>(&KeyDown);
  behaviour.slots[kAcceptsFocus] = reinterpret_cast<const void*>(&AcceptsFocus);
  return behaviour;
}

Behaviour gBehaviour = MakeBehaviour();

ClassRecord MakeRecord(const char* name, uint32_t flags, Event* events, const Attribute* attributes) {
  ClassRecord record{};
  record.version = kRecordVersion;
  record.name = name;
  record.dataSize = sizeof(TallyData);
  record.flags = flags;
  record.defaultWidth = 96;
  record.defaultHeight = 24;
  record.properties = gProperties;
  record.propertyCount = std::size(gProperties);
  record.methods = gMethods;
  record.methodCount = std::size(gMethods);
  record.events = events;
  record.eventCount = 2;
  record.behaviour = &gBehaviour;
  record.attributes = attributes;
  record.attributeCount = 1;
  record.enums = gEnums;
  record.enumCount = std::size(gEnums);
  return record;
}

}  // namespace

ClassRecord gTallyClassic = MakeRecord("Tally", 0, gClassicEvents, gClassicAttributes);
ClassRecord gTallyDesktop = MakeRecord("DesktopTally", kDesktopClass, gDesktopEvents, gDesktopAttributes);

}  // namespace tally
