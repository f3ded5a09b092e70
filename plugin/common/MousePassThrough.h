// The mouse callbacks of a control that hands presses, drags and releases on
// to the program as its MouseDown, MouseDrag and MouseUp events, at the
// position relative to the control's top-left corner, and does nothing else
// with them.
#pragma once

#include <cstdint>

#include "common/ControlServices.h"
#include "host/HostTypes.h"
#include "host/PluginMain.h"

namespace vantrel {

// The three events, by their place in the control's event table.
enum MouseEvent { kMouseDownEvent, kMouseDragEvent, kMouseUpEvent };

// How a control passes the mouse through.
struct MousePassThrough {
  // The program's handler of the event for the instance, or null.
  void* (*handler)(ControlInstance instance, MouseEvent event);
  // A press on a disabled control answers false and is not passed on.
  bool pressNeedsEnabled = false;
  // Only Desktop instances have the events: a classic one answers a press
  // with false and passes nothing on.
  bool desktopOnly = false;
};

// The slots, for a control's behaviour table. Each reads the bounds before it
// looks the handler up, handler or not; the enabled state and the generation
// are asked first, when the rules ask for them.
template <const MousePassThrough& Rules>
BooleanReturn PassMouseDown(ControlInstance instance, int32_t x, int32_t y, int32_t) {
  if (Rules.pressNeedsEnabled && !host::REALGetControlEnabled(instance)) return false;
  if (Rules.desktopOnly && !IsDesktopInstance(instance)) return false;
  ControlBounds bounds = host::GetControlBounds(instance);
  return RaiseBooleanMouseEvent(Rules.handler(instance, kMouseDownEvent), instance, bounds, x, y);
}

template <const MousePassThrough& Rules, MouseEvent Event>
void PassMousePosition(ControlInstance instance, int32_t x, int32_t y) {
  if (Rules.desktopOnly && !IsDesktopInstance(instance)) return;
  ControlBounds bounds = host::GetControlBounds(instance);
  RaiseMouseEvent(Rules.handler(instance, Event), instance, bounds, x, y);
}

template <const MousePassThrough& Rules>
constexpr auto PassMouseDrag = PassMousePosition<Rules, kMouseDragEvent>;

template <const MousePassThrough& Rules>
constexpr auto PassMouseUp = PassMousePosition<Rules, kMouseUpEvent>;

}  // namespace vantrel
