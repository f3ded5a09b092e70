// The lamp: a round indicator that a click switches on and off, of the
// Desktop generation only. Its glow is a Single, its tint a Color.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Classes.h"
#include "HostCalls.h"

namespace tally {
namespace {

// Lives inside the host's instance, in the dataSize bytes the record asks for. MouseDown sets
// pressed and MouseUp clears it; on changes through a click or SetOn.
struct LampData {
  uint32_t tint;
  float glow;
  uint8_t on;
  uint8_t pressed;
};

// Depends on the offset the host writes into gLampRecord, so it is valid only once the class is
// registered.
LampData& DataOf(Instance instance) { return *reinterpret_cast<LampData*>(DataAt(instance, gLampRecord)); }

void Paint(Instance instance, Object graphics) {
  const LampData& data = DataOf(instance);
  const Bounds bounds = BoundsOf(instance);
  int32_t originX = 0, originY = 0;
  GraphicsOrigin(graphics, originX, originY);
  const double width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  // The 1 taken off leaves room for the outline: a 20 by 20 lamp gets radius 9, and the pressed
  // line, 2 wide, reaches exactly 10. A side under 4 gives a radius below 1 and draws nothing.
  const double radius = std::min(width, height) / 2 - 1;
  cairo_t* cr = CairoOf(graphics);
  if (!cr || radius < 1) return;
  const double cx = bounds.left - originX + width / 2, cy = bounds.top - originY + height / 2;
  // A lit lamp with glow 0 still has strength 0.35, well above the 0.12 of one switched off; glow
  // 1 gives 1.0.
  const double strength = data.on ? 0.35 + 0.65 * data.glow : 0.12;
  const double fade = IsEnabled(instance) ? 1.0 : 0.4;
  // The context belongs to the Graphics, so its colour and line width are put back at the end.
  cairo_save(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, ((data.tint >> 16) & 0xFF) / 255.0, ((data.tint >> 8) & 0xFF) / 255.0,
                        (data.tint & 0xFF) / 255.0, strength * fade);
  // Keeps the circle as the current path, which the stroke below then outlines.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, data.pressed ? 2.0 : 1.0);
  cairo_set_source_rgba(cr, 0.2, 0.2, 0.2, fade);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Construct(Instance instance) {
  LampData& data = DataOf(instance);
  data.tint = 0xF0A000;
  data.glow = 1.0f;
}

void Redraw(Instance instance, Object graphics) { Paint(instance, graphics); }

BoolResult MouseDown(Instance instance, int32_t, int32_t, int32_t) {
  if (!IsEnabled(instance)) return 0;
  DataOf(instance).pressed = 1;
  AskForRedraw(instance);
  return 1;
}

void MouseUp(Instance instance, int32_t x, int32_t y) {
  LampData& data = DataOf(instance);
  // A release counts only after an accepted press; a disabled lamp never sets pressed in
  // MouseDown.
  if (!data.pressed) return;
  data.pressed = 0;
  if (Contains(BoundsOf(instance), x, y)) {
    // Flipped before the event is raised, so a handler that reads On sees the new state.
    data.on = data.on ? 0 : 1;
    // The token is read at the time of the click because the host fills it in. Null means there is
    // no handler to call.
    if (auto switched = reinterpret_cast<void (*)(Instance, int64_t)>(HandlerOf(instance, gLampRecord.events[0].token))) {
      switched(instance, data.on);
    }
  }
  // Also needed when the release falls outside, to take the thick pressed outline away.
  AskForRedraw(instance);
}

BoolResult GetOn(Instance instance, uint64_t) { return DataOf(instance).on ? 1 : 0; }

void SetOn(Instance instance, uint64_t, uint8_t value) {
  // Setting On from code redraws but raises no Switched event; only a click does.
  DataOf(instance).on = value != 0 ? 1 : 0;
  AskForRedraw(instance);
}

float GetGlow(Instance instance, uint64_t) { return DataOf(instance).glow; }

// The glow is a fraction; anything else is brought into 0 to 1.
void SetGlow(Instance instance, uint64_t, float value) {
  // clamp would let NaN through, since every comparison with it is false.
  if (std::isnan(value)) return;
  DataOf(instance).glow = std::clamp(value, 0.0f, 1.0f);
  AskForRedraw(instance);
}

int32_t GetTint(Instance instance, uint64_t) { return static_cast<int32_t>(DataOf(instance).tint); }

void SetTint(Instance instance, uint64_t, int32_t value) {
  // Keeps the low 24 bits, red uppermost: 0xFF102030 is stored as 0x102030.
  DataOf(instance).tint = static_cast<uint32_t>(value) & 0xFFFFFF;
  AskForRedraw(instance);
}

// The functions are stored untyped, so each signature must fit the type named beside it: float for
// Single, int32_t for Color, a byte for the Boolean setter.
Property gProperties[] = {
    {"Initial State", "On", "Boolean", 0, reinterpret_cast<const void*>(&GetOn), reinterpret_cast<const void*>(&SetOn),
     0, 0, 0, nullptr, 0, nullptr},
    {"Appearance", "Glow", "Single", 0, reinterpret_cast<const void*>(&GetGlow),
     reinterpret_cast<const void*>(&SetGlow), 0, 0, 0, nullptr, 0, nullptr},
    {"Appearance", "Tint", "Color", 0, reinterpret_cast<const void*>(&GetTint),
     reinterpret_cast<const void*>(&SetTint), 0, 0, 0, nullptr, 0, nullptr},
};

// MouseUp picks Switched by index 0, so a new event belongs after it.
Event gEvents[] = {{"Switched(IsOn As Boolean)", 0, 0, nullptr}};
Attribute gAttributes[] = {{"DefaultEvent", "\"Switched\""}};

Behaviour MakeBehaviour() {
  // Slots not assigned below stay null.
  Behaviour behaviour{};
  behaviour.slots[kConstruct] = reinterpret_cast<const void*>(&Construct);
  behaviour.slots[kRedraw] = reinterpret_cast<const void*>(&Redraw);
  behaviour.slots[kRedrawAt] = reinterpret_cast<const void*>(&Redraw);
  behaviour.slots[kMouseDown] = reinterpret_cast<const void*>(&MouseDown);
  behaviour.slots[kMouseUp] = reinterpret_cast<const void*>(&MouseUp);
  return behaviour;
}

Behaviour gBehaviour = MakeBehaviour();

ClassRecord MakeRecord() {
  ClassRecord record{};
  record.version = kRecordVersion;
  record.name = "DesktopLamp";
  record.dataSize = sizeof(LampData);
  record.flags = kDesktopClass;
  record.defaultWidth = 20;
  record.defaultHeight = 20;
  // The record holds pointers to these tables, not copies, so they are static.
  record.properties = gProperties;
  record.propertyCount = std::size(gProperties);
  record.events = gEvents;
  record.eventCount = std::size(gEvents);
  record.behaviour = &gBehaviour;
  record.attributes = gAttributes;
  record.attributeCount = std::size(gAttributes);
  return record;
}

}  // namespace

ClassRecord gLampRecord = MakeRecord();

}  // namespace tally
