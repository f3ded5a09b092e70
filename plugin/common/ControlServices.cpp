/*
 * Stands between the control callbacks and the host. The instance's generation, asked of the host,
 * picks which of a control's two records supplies the data offset or the event token. Object
 * methods are looked up by declaration and cast to their signature before the call, and a null
 * lookup means that call is skipped. Graphics fetched here are kept in an OwnedObject, and the
 * mouse helpers turn host positions into control coordinates before they call the program's
 * handler.
 */
#include "common/ControlServices.h"

#include "common/DesktopClass.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"

namespace vantrel {

// Without the class the null test ends the check, so the host is not asked about a null class and
// every instance counts as Classic.
bool IsDesktopInstance(ControlInstance instance) {
  HostClass desktopClass = DesktopUIControlClass();
  return desktopClass != nullptr && host::RuntimeObjectIsa(AsObject(instance), desktopClass);
}

ApiGeneration GenerationOf(ControlInstance instance) {
  return IsDesktopInstance(instance) ? ApiGeneration::Desktop : ApiGeneration::Classic;
}

namespace {

// Of a control's two records, the one of that generation.
template <typename Record>
const Record& OfGeneration(ApiGeneration generation, const Record& desktop, const Record& classic) {
  return generation == ApiGeneration::Desktop ? desktop : classic;
}

}  // namespace

void* GetControlData(ControlInstance instance, const ControlDefinition& desktop, const ControlDefinition& classic) {
  return GetControlData(instance, OfGeneration(GenerationOf(instance), desktop, classic));
}

// The host writes dataOffset during registration, so the record must be the one the instance's
// class was registered with; another record's offset could point at the wrong bytes.
void* GetControlData(ControlInstance instance, const ControlDefinition& only) {
  return reinterpret_cast<char*>(instance) + only.dataOffset;
}

void* LookupEvent(ControlInstance instance, const EventDefinition& desktop, const EventDefinition& classic) {
  const EventDefinition& chosen = OfGeneration(GenerationOf(instance), desktop, classic);
  return host::GetEventInstance(instance, chosen.token);
}

void InvalidateControl(ControlInstance instance, bool erase) {
  HostObject control = AsObject(instance);
  if (void* invalidate = host::REALLoadObjectMethod(control, kInvalidateDeclaration)) {
    reinterpret_cast<InvalidateMethod>(invalidate)(instance, erase ? 1 : 0);
    // Returning here keeps Refresh a fallback, so one request does not reach the host twice.
    return;
  }
  if (void* refresh = host::REALLoadObjectMethod(control, kRefreshDeclaration)) {
    // The 0 is Refresh's `immediately` argument, so the redraw is left for later; `erase` has no
    // counterpart here and is dropped.
    reinterpret_cast<RefreshMethod>(refresh)(instance, 0);
  }
}

OwnedObject ControlGraphicsOrRedraw(ControlInstance instance) {
  OwnedObject graphics(host::REALGetControlGraphics(instance));
  if (graphics.get() == nullptr) InvalidateControl(instance, true);
  return graphics;
}

HostObject RedrawSlotGraphics(ControlInstance instance, HostObject given, OwnedObject& own) {
  if (given != nullptr) return given;
  // The hold goes to the caller's `own`, so the raw handle returned below may be used only as long
  // as `own` keeps it.
  own = OwnedObject(host::REALGetControlGraphics(instance));
  return own.get();
}

ControlBounds BoundsInGraphics(ControlInstance instance, HostObject graphics) {
  ControlBounds bounds = host::GetControlBounds(instance);
  int32_t originX = 0;
  int32_t originY = 0;
  host::REALGetGraphicsOrigin(graphics, &originX, &originY);
  // With bounds.left at 120 and an origin of 100 the left edge becomes 20; the right edge shifts
  // by the same amount, which keeps the width.
  bounds.left = static_cast<int16_t>(bounds.left - originX);
  bounds.right = static_cast<int16_t>(bounds.right - originX);
  bounds.top = static_cast<int16_t>(bounds.top - originY);
  bounds.bottom = static_cast<int16_t>(bounds.bottom - originY);
  return bounds;
}

cairo_t* GetCairoContext(HostObject graphics, int32_t type) {
  void* handle = host::REALLoadObjectMethod(graphics, kHandleDeclaration);
  if (handle == nullptr) return nullptr;
  int64_t context = reinterpret_cast<GraphicsHandleMethod>(handle)(graphics, type);
  return reinterpret_cast<cairo_t*>(static_cast<intptr_t>(context));
}

GtkWidget* NativeControlHandle(ControlInstance instance) {
  return static_cast<GtkWidget*>(host::REALGetControlHandle(instance));
}

void CallEventHandler(void* handler, ControlInstance instance) {
  if (handler != nullptr) reinterpret_cast<void (*)(ControlInstance)>(handler)(instance);
}

void CallEventHandler(void* handler, ControlInstance instance, int64_t x, int64_t y) {
  if (handler != nullptr) reinterpret_cast<void (*)(ControlInstance, int64_t, int64_t)>(handler)(instance, x, y);
}

void CallEventHandler(void* handler, ControlInstance instance, HostObject argument) {
  if (handler != nullptr) reinterpret_cast<void (*)(ControlInstance, HostObject)>(handler)(instance, argument);
}

bool CallBooleanEventHandler(void* handler, ControlInstance instance, int64_t x, int64_t y) {
  if (handler == nullptr) return false;
  using BooleanHandler = HostBooleanResult (*)(ControlInstance, int64_t, int64_t);
  return HostBoolean(reinterpret_cast<BooleanHandler>(handler)(instance, x, y));
}

ControlPoint RelativeToControl(const ControlBounds& bounds, int32_t x, int32_t y) {
  // Widening to 64 bits comes before the subtraction, so extreme 32-bit positions cannot overflow.
  // A point left of the control comes out negative: x 95 with bounds.left 100 gives -5.
  return ControlPoint{static_cast<int64_t>(x) - bounds.left, static_cast<int64_t>(y) - bounds.top};
}

void RaiseMouseEvent(void* handler, ControlInstance instance, const ControlBounds& bounds, int32_t x, int32_t y) {
  if (handler == nullptr) return;
  ControlPoint point = RelativeToControl(bounds, x, y);
  CallEventHandler(handler, instance, point.x, point.y);
}

bool RaiseBooleanMouseEvent(void* handler, ControlInstance instance, const ControlBounds& bounds, int32_t x,
                            int32_t y) {
  if (handler == nullptr) return false;
  ControlPoint point = RelativeToControl(bounds, x, y);
  return CallBooleanEventHandler(handler, instance, point.x, point.y);
}

void IgnoreCall(ControlInstance) {}
void IgnoreCallWithValue(ControlInstance, int32_t) {}
void* NoNativeHandle(ControlInstance) { return nullptr; }

}  // namespace vantrel
