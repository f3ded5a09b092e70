// The behaviour slots as the host calls them: each call is one callback of
// the instance, narrow arguments go out with garbage above their width, and
// a Boolean result must fill its register with 0 or 1.
#include <cstdio>
#include <string_view>

#include "host/Control.h"
#include "host/ControlCalls.h"
#include "host/Host.h"
#include "host/Internal.h"

namespace workbench {
namespace {

using namespace control_calls;

// Names of the behaviour slots, for messages.
struct SlotNameRow {
  size_t slot;
  std::string_view name;
};
// Slots without a row here are still callable; SlotName gives their index instead.
constexpr SlotNameRow kSlotNames[] = {
    {abi::behaviour::kConstruct, "construct"},
    {abi::behaviour::kDestruct, "destruct"},
    {abi::behaviour::kRedraw, "redraw"},
    {abi::behaviour::kMouseDown, "mouseDown"},
    {abi::behaviour::kMouseDrag, "mouseDrag"},
    {abi::behaviour::kMouseUp, "mouseUp"},
    {abi::behaviour::kFocusGained, "gainedFocus"},
    {abi::behaviour::kFocusLost, "lostFocus"},
    {abi::behaviour::kKeyDown, "keyDown"},
    {abi::behaviour::kIdle, "idle"},
    {abi::behaviour::kRedrawAt, "redrawAt"},
    {abi::behaviour::kMouseEnter, "mouseEnter"},
    {abi::behaviour::kMouseExit, "mouseExit"},
    {abi::behaviour::kMouseMove, "mouseMove"},
    {abi::behaviour::kActionRequested, "actionRequested"},
    {abi::behaviour::kNativeHandle, "nativeHandle"},
    {abi::behaviour::kAcceptsFocus, "acceptsFocus"},
};

std::string SlotName(size_t slot) {
  for (const SlotNameRow& row : kSlotNames) {
    if (row.slot == slot) return std::string(row.name);
  }
  return "behaviour slot " + std::to_string(slot);
}

}  // namespace

// Null means either a destroyed control, which is reported, or a slot the class leaves empty,
// which is not. Callers treat both as nothing to call. The index is not checked here, so it must
// lie within the class's table.
void* Control::Slot(size_t slot) const {
  if (!alive_) {
    host().ReportError(ErrorKind::Usage, "behaviour slot " + std::to_string(slot),
                       Describe() + " is destroyed");
    return nullptr;
  }
  return cls_->behaviour[slot];
}

// Asks the class only, so it also answers for a destroyed control and reports nothing.
bool Control::HasSlot(size_t slot) const { return cls_->behaviour.at(slot) != nullptr; }

// Fn is the type the slot is called through, and the arguments convert to its parameters. For the
// wide types they must already have gone through DirtyInt32: a plain int32_t would be
// sign-extended and arrive without the garbage.
template <typename Fn, typename... A>
void Control::CallVoidSlot(size_t slot, A... args) {
  void* function = Slot(slot);
  if (!function) return;
  // Opened only once a function is known, so an empty slot does not count as a callback.
  internal::CallbackScope scope(host(), *this, SlotName(slot));
  reinterpret_cast<Fn>(function)(handle(), args...);
}

void Control::CallConstruct() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kConstruct); }
void Control::CallDestruct() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kDestruct); }
void Control::Redraw(Graphics& canvas) {
  const GraphicsPoint expected = OwnGraphicsOrigin();
  if (GraphicsPoint{canvas.originX(), canvas.originY()} != expected) {
    // A wrong origin is reported but does not stop the redraw.
    host().ReportError(ErrorKind::Usage, "redraw",
                       Describe() + " got a Graphics with origin (" + std::to_string(canvas.originX()) + ", " +
                           std::to_string(canvas.originY()) + "); its own Graphics has it at (" +
                           std::to_string(expected.x) + ", " + std::to_string(expected.y) + ")");
  }
  Graphics& lent = host().LendGraphics(canvas);
  Redraw(lent.handle());
  // The host's hold on the lent Graphics lasts just for the call.
  host().objects().Release(lent.handle());
}
// Passes the handle as it is, with no origin check and no release; the hold stays with the caller.
void Control::Redraw(abi::HostObject graphics) {
  CallVoidSlot<abi::SlotGraphics>(abi::behaviour::kRedraw, graphics);
}
// Makes the call itself because CallVoidSlot discards results. False also stands for a destroyed
// control or an empty slot.
bool Control::MouseDown(int32_t x, int32_t y, int32_t modifiers) {
  void* slot = Slot(abi::behaviour::kMouseDown);
  if (!slot) return false;
  internal::CallbackScope scope(host(), *this, SlotName(abi::behaviour::kMouseDown));
  // An x of 5 goes out as 0xDEADBEEF00000005 and an x of -1 as 0xDEADBEEFFFFFFFFF, so a slot must
  // read just the low 32 bits.
  const abi::BooleanReturn raw = reinterpret_cast<WideSlotThree>(slot)(handle(), DirtyInt32(x), DirtyInt32(y),
                                                                         DirtyInt32(modifiers));
  return ReadBooleanReturn(raw, "mouseDown");
}
void Control::MouseDrag(int32_t x, int32_t y) {
  CallVoidSlot<WideSlotPoint>(abi::behaviour::kMouseDrag, DirtyInt32(x), DirtyInt32(y));
}
void Control::MouseUp(int32_t x, int32_t y) {
  CallVoidSlot<WideSlotPoint>(abi::behaviour::kMouseUp, DirtyInt32(x), DirtyInt32(y));
}
void Control::FocusGained() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kFocusGained); }
void Control::FocusLost() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kFocusLost); }
// The slot takes three words after the instance, so the middle one is sent even though it is
// called unused; without it the modifiers would land in the wrong register.
bool Control::KeyDown(int32_t character, int32_t unused, int32_t modifiers) {
  void* slot = Slot(abi::behaviour::kKeyDown);
  if (!slot) return false;
  internal::CallbackScope scope(host(), *this, SlotName(abi::behaviour::kKeyDown));
  const abi::BooleanReturn raw = reinterpret_cast<WideSlotThree>(slot)(handle(), DirtyInt32(character),
                                                                         DirtyInt32(unused), DirtyInt32(modifiers));
  return ReadBooleanReturn(raw, "keyDown");
}
void Control::Slot9() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kSlot9); }
void Control::Slot10() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kSlot10); }
void Control::Idle() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kIdle); }
// Lends the canvas as Redraw does, but does not compare its origin with the control's own.
void Control::RedrawAt(Graphics& canvas) {
  Graphics& lent = host().LendGraphics(canvas);
  RedrawAt(lent.handle());
  host().objects().Release(lent.handle());
}
void Control::RedrawAt(abi::HostObject graphics) {
  CallVoidSlot<abi::SlotGraphics>(abi::behaviour::kRedrawAt, graphics);
}
void Control::Slot13() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kSlot13); }
// The value already fills its register, so there is no room above it for garbage.
void Control::Slot14(uint64_t value) { CallVoidSlot<abi::SlotUInt64>(abi::behaviour::kSlot14, value); }
void Control::Slot15() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kSlot15); }
void Control::MouseEnter() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kMouseEnter); }
void Control::MouseExit() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kMouseExit); }
void Control::MouseMove(int32_t x, int32_t y) {
  CallVoidSlot<WideSlotPoint>(abi::behaviour::kMouseMove, DirtyInt32(x), DirtyInt32(y));
}
void Control::Slot19(int32_t value) { CallVoidSlot<WideSlotOne>(abi::behaviour::kSlot19, DirtyInt32(value)); }
void Control::ActionRequested(int32_t value) {
  CallVoidSlot<WideSlotOne>(abi::behaviour::kActionRequested, DirtyInt32(value));
}
// Null may come from a destroyed control, an empty slot or the slot itself; HasSlot tells whether
// the class fills it. The pointer is returned as received, without adopting a hold.
void* Control::NativeHandle() {
  void* slot = Slot(abi::behaviour::kNativeHandle);
  if (!slot) return nullptr;
  internal::CallbackScope scope(host(), *this, SlotName(abi::behaviour::kNativeHandle));
  return reinterpret_cast<abi::SlotNativeHandle>(slot)(handle());
}
bool Control::AcceptsFocus() {
  void* slot = Slot(abi::behaviour::kAcceptsFocus);
  if (!slot) return false;
  internal::CallbackScope scope(host(), *this, SlotName(abi::behaviour::kAcceptsFocus));
  return ReadBooleanReturn(reinterpret_cast<abi::SlotBoolean>(slot)(handle()), "acceptsFocus");
}

// Checks the whole register but takes the answer from the low byte. A 2 is reported and reads as
// true; 0x100 is reported and reads as false, because its low byte is 0. Method results, Boolean
// getters and slots all come through here.
bool Control::ReadBooleanReturn(abi::BooleanReturn raw, const std::string& what) const {
  if (raw > 1) {
    // The longest text is 0x with 16 digits and the terminator, 19 characters.
    char shown[24];
    std::snprintf(shown, sizeof shown, "0x%llx", static_cast<unsigned long long>(raw));
    host().ReportError(ErrorKind::BadBoolean, what,
                       Describe() + " returned the register " + shown + ", not 0 or 1");
  }
  return (raw & 0xFF) != 0;
}

}  // namespace workbench
