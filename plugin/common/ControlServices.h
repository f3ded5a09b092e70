// Services every control callback starts from: the instance's generation and
// data, the program's event handlers, redraw requests, the cairo context of
// a host Graphics and the control's native widget.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdint>

#include "common/Definitions.h"
#include "common/OwnedHold.h"
#include "host/HostTypes.h"

namespace vantrel {

enum class ApiGeneration { Classic, Desktop };

// True when the host has "DesktopUIControl" and the instance is one; asked
// of the host at every call.
bool IsDesktopInstance(ControlInstance instance);
// Desktop exactly when IsDesktopInstance; GetControlData and LookupEvent
// choose their record by it.
ApiGeneration GenerationOf(ControlInstance instance);

// The instance data, at the dataOffset of the definition of the instance's
// generation.
void* GetControlData(ControlInstance instance, const ControlDefinition& desktop, const ControlDefinition& classic);
// For a control with one generation only.
void* GetControlData(ControlInstance instance, const ControlDefinition& only);

template <typename Data>
Data* GetControlData(ControlInstance instance, const ControlDefinition& desktop, const ControlDefinition& classic) {
  return static_cast<Data*>(GetControlData(instance, desktop, classic));
}

template <typename Data>
Data* GetControlData(ControlInstance instance, const ControlDefinition& only) {
  return static_cast<Data*>(GetControlData(instance, only));
}

// The program's handler of the event for this instance's generation, or null.
void* LookupEvent(ControlInstance instance, const EventDefinition& desktop, const EventDefinition& classic);

// Asks the host to redraw the control: "Invalidate", else "Refresh", else
// nothing.
void InvalidateControl(ControlInstance instance, bool erase);

// The control's own Graphics from "REALGetControlGraphics", for drawing at
// once. Where the host has none to give (the control is not on screen yet,
// or the host draws only in its own paint), it is asked for one redraw of
// the control instead, so that the new look is not lost; the result is
// then null.
OwnedObject ControlGraphicsOrRedraw(ControlInstance instance);

// For a redraw slot: the Graphics the host handed over or, where it handed
// none, the control's own from "REALGetControlGraphics", held in `own`.
// Where there is neither the result is null and no redraw is asked for:
// the request would only bring the same call back, at every paint.
HostObject RedrawSlotGraphics(ControlInstance instance, HostObject given, OwnedObject& own);

// The control's bounds in the Graphics' own coordinates, as redrawAt draws
// at them: the host is asked for the bounds, then for the Graphics' origin,
// which the bounds are shifted by.
ControlBounds BoundsInGraphics(ControlInstance instance, HostObject graphics);

// The cairo context behind a host Graphics, or null. The context stays the
// host's: callers save and restore around their drawing and never destroy it.
cairo_t* GetCairoContext(HostObject graphics, int32_t type);

// The GtkWidget the host shows for the control, or null.
GtkWidget* NativeControlHandle(ControlInstance instance);

// Calls a program's event handler with the instance first. Integer
// parameters travel as int64_t; Boolean results count by their low 8 bits.
void CallEventHandler(void* handler, ControlInstance instance);
void CallEventHandler(void* handler, ControlInstance instance, int64_t x, int64_t y);
void CallEventHandler(void* handler, ControlInstance instance, HostObject argument);
bool CallBooleanEventHandler(void* handler, ControlInstance instance, int64_t x, int64_t y);

// A host position made relative to the control's top-left corner.
struct ControlPoint {
  int64_t x;
  int64_t y;
};
ControlPoint RelativeToControl(const ControlBounds& bounds, int32_t x, int32_t y);

// Calls a mouse event handler (instance, X, Y) with the host's position made
// relative to the control's bounds; nothing happens without a handler. The
// callers read the bounds before they look the handler up, handler or not.
void RaiseMouseEvent(void* handler, ControlInstance instance, const ControlBounds& bounds, int32_t x, int32_t y);
// The same for a handler with a Boolean answer; false without a handler.
bool RaiseBooleanMouseEvent(void* handler, ControlInstance instance, const ControlBounds& bounds, int32_t x,
                            int32_t y);

// Handlers for the slots a control fills but does nothing in.
void IgnoreCall(ControlInstance instance);
void IgnoreCallWithValue(ControlInstance instance, int32_t unused);
// The nativeHandle handler of a control without a widget of its own.
void* NoNativeHandle(ControlInstance instance);

}  // namespace vantrel
