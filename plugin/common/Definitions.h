// The definition records through which the controls are registered. They
// are static, writable data of the library: the host keeps using them and
// writes `dataOffset` and every event `token` during registration. Layout is
// for a 64-bit little-endian process; every offset is part of the interface.
//
// Every record and every table a record reaches (properties, methods,
// events, enumerations and their member lists, attributes, behaviours) is
// declared neither const nor constexpr, but constinit or plain. A const
// table that holds addresses is placed by the linker in memory the loader
// seals read-only once it has relocated the library; the host is handed all
// of them as the library's own writable data, and a host that writes into
// any of them (as it does into the records and event tables) would fault.
//
// Life cycle of a control, as the host drives it. Every step runs on the
// host's GUI thread, one call at a time. A handle is "lent" when the caller
// keeps its hold for the length of the call and the callee takes none unless
// it keeps the handle; "owned" when it comes with one hold for the receiver.
//
//  1. Load. The host calls REALPluginMain(resolver) once. The plug-in keeps
//     the resolver, declares its API version through "RegisterPluginVersion",
//     looks up the class "DesktopUIControl" and hands each ControlDefinition
//     to "PluginRegisterControl". The host writes the record's `dataOffset`
//     and every event's `token`, and keeps using the records, static data of
//     the library, for as long as the library is loaded.
//  2. construct(instance). The host has reserved `dataSize` zero bytes at
//     `dataOffset` inside the instance. The plug-in sets up its data: every
//     handle it keeps there it holds (the default caption and font come
//     owned), and the GTK objects it makes for itself are its own.
//  3. nativeHandle(instance), after construct: the GtkWidget the host is to
//     show for the control, or null. A widget is handed over: the host places
//     it and destroys it with the instance. "REALGetControlHandle" answers
//     the widget the host shows.
//  4. Properties and methods, at any time between 2 and 8. A getter returns
//     a handle with one hold for the host; a setter gets a lent handle, ends
//     its hold on the old value and takes its own on the new one.
//  5. redraw(instance, graphics) and redrawAt(instance, graphics), whenever
//     the host draws the control, and after the plug-in asked it to. The
//     Graphics is lent for the one call; neither it nor its cairo context is
//     kept past the call. redraw treats the Graphics as the control's own and
//     draws from its (0, 0) or from the native widget's allocation, the
//     bounds being in the parent's coordinates; redrawAt draws at the bounds
//     as the Graphics' own coordinates (two controls first shift them by the
//     Graphics' origin).
//  6. Input: mouseDown, mouseDrag while the press lasts, mouseUp at its
//     release; mouseEnter, mouseMove and mouseExit; focusGained and
//     focusLost; keyDown; actionRequested. Feedback is drawn at once into a
//     Graphics from "REALGetControlGraphics", owned by the plug-in, which
//     gives its hold back before the callback returns. Any other change asks
//     for a redraw through "Invalidate(EraseBackground As Boolean)" (or else
//     "Refresh(immediately As Boolean = False)"), and the host calls redraw
//     later. The program's event handlers run inside the callback and may
//     call into the host and the plug-in again, destroying the instance
//     included; the bevel button's legacy menu runs a nested GTK loop inside
//     mouseDown.
//  7. idle(instance), periodically: the progress wheels' animation step,
//     drawn at once as in 6.
//  8. destruct(instance). The plug-in gives back every hold the instance
//     keeps and destroys the GTK objects it made for itself, but not the
//     widget it handed over in 3. The host then ends the instance; no later
//     call names it.
//  9. Unload. Nothing is unregistered or released.
//
// Every function pointer below says what it returns, who owns what it takes
// or returns, and on which thread it runs:
//   returns  what the function gives back, and how it is read
//   owns     who owns a handle it takes or returns, and how many holds come
//            with it; a handle passed in is lent unless it says otherwise
//   thread   on which thread the function runs
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/HostTypes.h"

namespace vantrel {

// A function address of any signature, as the tables store them.
using AnyFunction = void (*)();

template <typename Function>
AnyFunction ToAnyFunction(Function function) {
  return reinterpret_cast<AnyFunction>(function);
}

// The version of the record layout: ControlDefinition and every table it
// reaches, the behaviour slots and the forms their handlers take. Every
// record carries it in `version`. The plug-in cannot learn what a host does
// with a version it does not read; the workbench reports any other value as
// a registration fault of that class and reads the record by this layout all
// the same.
inline constexpr int32_t kDefinitionVersion = 13;

struct AttributeDefinition {
  const char* name = nullptr;
  const char* value = nullptr;  // null for an attribute without a value
};

struct EnumDefinition {
  const char* name = nullptr;
  const char* type = nullptr;  // "Integer"
  uint64_t flags = 0;    // kEnumFlags
  const char* const* entries = nullptr;  // member i has the value i
  uint64_t entryCount = 0;
  uint64_t attributeCount = 0;
  const AttributeDefinition* attributes = nullptr;
};

struct PropertyDefinition {
  const char* group = nullptr;
  const char* name = nullptr;
  const char* type = nullptr;
  uint64_t flags = 0;
  // Getter: (instance, param) -> value; setter: (instance, param, value) ->
  // nothing. The value's form follows `type`: "Integer", "integer", "Color"
  // and enumerations an int32_t; "Boolean" and "boolean" a BooleanReturn from
  // the getter and a BooleanArg to the setter; "single" a float; "String",
  // "string" and the object types a handle.
  //   owns    a handle the getter returns comes with one hold for the host;
  //           a handle the setter gets is lent, and the plug-in takes its
  //           own hold on what it keeps.
  //   thread  GUI thread.
  AnyFunction getter = nullptr;
  AnyFunction setter = nullptr;
  uint64_t param = 0;  // handed back unchanged to getter and setter
  uint64_t reserved = 0;
  uint64_t enumEntryCount = 0;  // note: count before address here
  const char* const* enumEntries = nullptr;
  uint64_t attributeCount = 0;
  const AttributeDefinition* attributes = nullptr;
};

// function: (instance, declared parameters) -> the declared result;
// assignFunction: (instance, declared parameters, assigned value) -> nothing.
// Parameters and results take the forms of the property values above.
//   owns    as for property accessors: a returned handle carries one hold for
//           the host, handles passed in are lent.
//   thread  GUI thread.
struct MethodDefinition {
  AnyFunction function = nullptr;
  AnyFunction assignFunction = nullptr;  // or null
  const char* declaration = nullptr;
  uint64_t flags = 0;
  uint64_t attributeCount = 0;
  const AttributeDefinition* attributes = nullptr;
};

struct EventDefinition {
  const char* declaration = nullptr;
  uint64_t token = 0;  // written by the host during registration
  uint64_t attributeCount = 0;
  const AttributeDefinition* attributes = nullptr;
};

// Callbacks the host makes for one control class, by slot. Every handler
// receives the instance first; a null slot means the control does not handle
// that call. Coordinates are signed 32-bit values in ControlBounds
// coordinates.
//   thread  GUI thread, one call at a time; a handler may re-enter the host.
//   owns    a Graphics passed in is lent for the call.
struct ControlBehaviour {
  // Slot 0. returns nothing; sets up the instance data, which the host has
  //   zero-filled.
  void (*construct)(ControlInstance instance) = nullptr;
  // Slot 1. returns nothing; gives back every hold the instance keeps. The
  //   host ends the instance afterwards.
  void (*destruct)(ControlInstance instance) = nullptr;
  // Slot 2. returns nothing; draws the control into its own Graphics, the
  //   bounds being in the parent's coordinates.
  void (*redraw)(ControlInstance instance, HostObject graphics) = nullptr;
  // Slot 3. returns a Boolean, 0 or 1 in the whole register: true when the
  //   control takes the press, which is then its own until the release.
  //   `modifiers` is not read by any control.
  BooleanReturn (*mouseDown)(ControlInstance instance, int32_t x, int32_t y, int32_t modifiers) = nullptr;
  // Slots 4 and 5. returns nothing.
  void (*mouseDrag)(ControlInstance instance, int32_t x, int32_t y) = nullptr;
  void (*mouseUp)(ControlInstance instance, int32_t x, int32_t y) = nullptr;
  // Slots 6 and 7. returns nothing.
  void (*focusGained)(ControlInstance instance) = nullptr;
  void (*focusLost)(ControlInstance instance) = nullptr;
  // Slot 8. returns a Boolean, 0 or 1 in the whole register: true when the
  //   key was handled. `unused` is not read by any control; `modifiers` is
  //   handed on as mouseDown's when a key press simulates a click.
  BooleanReturn (*keyDown)(ControlInstance instance, int32_t character, int32_t unused, int32_t modifiers) = nullptr;
  // Slots 9 and 10. returns nothing; no control does anything there.
  void (*slot9)(ControlInstance instance) = nullptr;
  void (*slot10)(ControlInstance instance) = nullptr;
  // Slot 11. returns nothing; the periodic step.
  void (*idle)(ControlInstance instance) = nullptr;
  // Slot 12. returns nothing; draws the control at its bounds, taken as the
  //   Graphics' own coordinates.
  void (*redrawAt)(ControlInstance instance, HostObject graphics) = nullptr;
  // Slot 13. returns nothing; no control does anything there.
  void (*slot13)(ControlInstance instance) = nullptr;
  // Slot 14. returns nothing; `unused` is not read. Bevel buttons renew the
  //   caption's keyboard accelerator and redraw.
  void (*slot14)(ControlInstance instance, uint64_t unused) = nullptr;
  // Slot 15. returns nothing. Bevel buttons take the host's default font.
  void (*slot15)(ControlInstance instance) = nullptr;
  // Slots 16 and 17. returns nothing.
  void (*mouseEnter)(ControlInstance instance) = nullptr;
  void (*mouseExit)(ControlInstance instance) = nullptr;
  // Slot 18. returns nothing.
  void (*mouseMove)(ControlInstance instance, int32_t x, int32_t y) = nullptr;
  // Slot 19. returns nothing; `unused` is not read and no control does
  //   anything there.
  void (*slot19)(ControlInstance instance, int32_t unused) = nullptr;
  // Slot 20. returns nothing; `unused` is not read.
  void (*actionRequested)(ControlInstance instance, int32_t unused) = nullptr;
  // Slot 21. returns a GtkWidget* or null.
  //   owns    the host takes the widget over and destroys it with the
  //           instance.
  void* (*nativeHandle)(ControlInstance instance) = nullptr;
  AnyFunction reserved22[3] = {};  // slots 22-24: never filled
  // Slot 25. returns a Boolean, 0 or 1 in the whole register: true when a
  //   press may give the control the focus.
  BooleanReturn (*acceptsFocus)(ControlInstance instance) = nullptr;
  AnyFunction reserved26[6] = {};  // slots 26-31: never filled
};

struct ControlDefinition {
  int32_t version = 0;  // kDefinitionVersion
  uint32_t reserved4 = 0;
  const char* name = nullptr;
  uint64_t dataSize = 0;
  uint32_t flags = 0;
  uint32_t toolbarPicture = 0;
  uint32_t toolbarDownPicture = 0;
  uint32_t defaultWidth = 0;
  uint32_t defaultHeight = 0;
  uint32_t reserved44 = 0;
  const PropertyDefinition* properties = nullptr;
  uint64_t propertyCount = 0;
  const MethodDefinition* methods = nullptr;
  uint64_t methodCount = 0;
  EventDefinition* events = nullptr;  // the host writes every token
  uint64_t eventCount = 0;
  const ControlBehaviour* behaviour = nullptr;
  uint64_t dataOffset = 0;  // written by the host during registration
  uint64_t reserved112[3] = {};
  const AttributeDefinition* attributes = nullptr;
  uint64_t attributeCount = 0;
  uint64_t reserved152[8] = {};
  const EnumDefinition* enums = nullptr;  // note: address before count, unlike properties
  uint64_t enumCount = 0;
};

static_assert(sizeof(AttributeDefinition) == 16);
static_assert(offsetof(AttributeDefinition, value) == 8);

static_assert(sizeof(EnumDefinition) == 56);
static_assert(offsetof(EnumDefinition, type) == 8);
static_assert(offsetof(EnumDefinition, flags) == 16);
static_assert(offsetof(EnumDefinition, entries) == 24);
static_assert(offsetof(EnumDefinition, entryCount) == 32);
static_assert(offsetof(EnumDefinition, attributeCount) == 40);
static_assert(offsetof(EnumDefinition, attributes) == 48);

static_assert(sizeof(PropertyDefinition) == 96);
static_assert(offsetof(PropertyDefinition, name) == 8);
static_assert(offsetof(PropertyDefinition, type) == 16);
static_assert(offsetof(PropertyDefinition, flags) == 24);
static_assert(offsetof(PropertyDefinition, getter) == 32);
static_assert(offsetof(PropertyDefinition, setter) == 40);
static_assert(offsetof(PropertyDefinition, param) == 48);
static_assert(offsetof(PropertyDefinition, reserved) == 56);
static_assert(offsetof(PropertyDefinition, enumEntryCount) == 64);
static_assert(offsetof(PropertyDefinition, enumEntries) == 72);
static_assert(offsetof(PropertyDefinition, attributeCount) == 80);
static_assert(offsetof(PropertyDefinition, attributes) == 88);

static_assert(sizeof(MethodDefinition) == 48);
static_assert(offsetof(MethodDefinition, assignFunction) == 8);
static_assert(offsetof(MethodDefinition, declaration) == 16);
static_assert(offsetof(MethodDefinition, flags) == 24);
static_assert(offsetof(MethodDefinition, attributeCount) == 32);
static_assert(offsetof(MethodDefinition, attributes) == 40);

static_assert(sizeof(EventDefinition) == 32);
static_assert(offsetof(EventDefinition, token) == 8);
static_assert(offsetof(EventDefinition, attributeCount) == 16);
static_assert(offsetof(EventDefinition, attributes) == 24);

static_assert(sizeof(ControlBehaviour) == 256);
static_assert(offsetof(ControlBehaviour, redraw) == 2 * 8);
static_assert(offsetof(ControlBehaviour, keyDown) == 8 * 8);
static_assert(offsetof(ControlBehaviour, idle) == 11 * 8);
static_assert(offsetof(ControlBehaviour, redrawAt) == 12 * 8);
static_assert(offsetof(ControlBehaviour, slot14) == 14 * 8);
static_assert(offsetof(ControlBehaviour, mouseEnter) == 16 * 8);
static_assert(offsetof(ControlBehaviour, mouseMove) == 18 * 8);
static_assert(offsetof(ControlBehaviour, actionRequested) == 20 * 8);
static_assert(offsetof(ControlBehaviour, nativeHandle) == 21 * 8);
static_assert(offsetof(ControlBehaviour, acceptsFocus) == 25 * 8);

static_assert(sizeof(ControlDefinition) == 232);
static_assert(offsetof(ControlDefinition, name) == 8);
static_assert(offsetof(ControlDefinition, dataSize) == 16);
static_assert(offsetof(ControlDefinition, flags) == 24);
static_assert(offsetof(ControlDefinition, toolbarPicture) == 28);
static_assert(offsetof(ControlDefinition, toolbarDownPicture) == 32);
static_assert(offsetof(ControlDefinition, defaultWidth) == 36);
static_assert(offsetof(ControlDefinition, defaultHeight) == 40);
static_assert(offsetof(ControlDefinition, properties) == 48);
static_assert(offsetof(ControlDefinition, propertyCount) == 56);
static_assert(offsetof(ControlDefinition, methods) == 64);
static_assert(offsetof(ControlDefinition, methodCount) == 72);
static_assert(offsetof(ControlDefinition, events) == 80);
static_assert(offsetof(ControlDefinition, eventCount) == 88);
static_assert(offsetof(ControlDefinition, behaviour) == 96);
static_assert(offsetof(ControlDefinition, dataOffset) == 104);
static_assert(offsetof(ControlDefinition, attributes) == 136);
static_assert(offsetof(ControlDefinition, attributeCount) == 144);
static_assert(offsetof(ControlDefinition, enums) == 216);
static_assert(offsetof(ControlDefinition, enumCount) == 224);

// ---------------------------------------------------------------------------
// The bits of the flag words. The host gives every bit its meaning and
// documents one of them: bit 12 of a class's word, the Desktop generation.
// A bit whose meaning is not documented is named by its position, with what
// is known of it: the records it is set in. Each record composes its word
// from these names.

// ControlDefinition::flags.
// The class is of the Desktop generation: the host makes it a subclass of
// "DesktopUIControl", so that IsDesktopInstance holds for its instances. Set
// in every Desktop record and in no classic one; the two records of a pair
// differ in this bit only.
inline constexpr uint32_t kDesktopClassFlag = 1u << 12;
// Bits 4 and 6 are set in every class; what the host makes of them is not
// documented.
inline constexpr uint32_t kClassFlagBit4 = 1u << 4;
inline constexpr uint32_t kClassFlagBit6 = 1u << 6;
inline constexpr uint32_t kEveryClassFlags = kClassFlagBit4 | kClassFlagBit6;
// Bit 7 is set in every class but the placard; what the host makes of it is
// not documented.
inline constexpr uint32_t kClassFlagBit7 = 1u << 7;
// Bits 3 and 8 are set together, in the bevel buttons, the placard and the
// image viewers and in no other class; what the host makes of them is not
// documented.
inline constexpr uint32_t kClassFlagBit3 = 1u << 3;
inline constexpr uint32_t kClassFlagBit8 = 1u << 8;

// PropertyDefinition::flags: bit 0 or nothing, as each property's row says;
// what the host makes of the bit is not documented.
inline constexpr uint64_t kNoPropertyFlags = 0;
inline constexpr uint64_t kPropertyFlagBit0 = 1u << 0;

// EnumDefinition::flags: bit 5, set in every enumeration; what the host
// makes of it is not documented.
inline constexpr uint64_t kEnumFlagBit5 = 1u << 5;
inline constexpr uint64_t kEnumFlags = kEnumFlagBit5;

// Element count of a static table, for the count fields.
template <typename T, size_t N>
constexpr uint64_t CountOf(const T (&)[N]) {
  return N;
}

}  // namespace vantrel
