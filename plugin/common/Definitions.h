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
  AnyFunction getter = nullptr;  // (instance, param) -> value
  AnyFunction setter = nullptr;  // (instance, param, value)
  uint64_t param = 0;      // handed back unchanged to getter and setter
  uint64_t reserved = 0;
  uint64_t enumEntryCount = 0;  // note: count before address here
  const char* const* enumEntries = nullptr;
  uint64_t attributeCount = 0;
  const AttributeDefinition* attributes = nullptr;
};

struct MethodDefinition {
  AnyFunction function = nullptr;        // (instance, declared parameters) -> declared result
  AnyFunction assignFunction = nullptr;  // (instance, declared parameters, assigned value), or null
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

// Callbacks the host makes for one control class. Every handler runs on the
// host's GUI thread and receives the instance first; a null slot means the
// control does not handle that call. Coordinates are in the host's control
// bounds space. Boolean results are 0 or 1 in the whole register.
struct ControlBehaviour {
  void (*construct)(ControlInstance instance) = nullptr;                  // slot 0: set up instance data
  void (*destruct)(ControlInstance instance) = nullptr;                   // slot 1: give back every hold
  void (*redraw)(ControlInstance instance, HostObject graphics) = nullptr;  // slot 2: Graphics lent by the host
  BooleanResult (*mouseDown)(ControlInstance instance, int32_t x, int32_t y, int32_t further) = nullptr;  // slot 3: true takes the press
  void (*mouseDrag)(ControlInstance instance, int32_t x, int32_t y) = nullptr;  // slot 4
  void (*mouseUp)(ControlInstance instance, int32_t x, int32_t y) = nullptr;    // slot 5
  void (*focusGained)(ControlInstance instance) = nullptr;                // slot 6
  void (*focusLost)(ControlInstance instance) = nullptr;                  // slot 7
  BooleanResult (*keyDown)(ControlInstance instance, int32_t character, int32_t unused, int32_t further) = nullptr;  // slot 8: true when handled
  void (*slot9)(ControlInstance instance) = nullptr;                      // slot 9: no effect
  void (*slot10)(ControlInstance instance) = nullptr;                     // slot 10: no effect
  void (*idle)(ControlInstance instance) = nullptr;                       // slot 11: periodic step
  void (*redrawAt)(ControlInstance instance, HostObject graphics) = nullptr;  // slot 12: draw at the bounds, Graphics lent
  void (*slot13)(ControlInstance instance) = nullptr;                     // slot 13: no effect
  void (*slot14)(ControlInstance instance, uint64_t unused) = nullptr;    // slot 14: renew the caption accelerator
  void (*slot15)(ControlInstance instance) = nullptr;                     // slot 15: take the host's default font
  void (*mouseEnter)(ControlInstance instance) = nullptr;                 // slot 16
  void (*mouseExit)(ControlInstance instance) = nullptr;                  // slot 17
  void (*mouseMove)(ControlInstance instance, int32_t x, int32_t y) = nullptr;  // slot 18
  void (*slot19)(ControlInstance instance, int32_t unused) = nullptr;     // slot 19: no effect
  void (*actionRequested)(ControlInstance instance, int32_t unused) = nullptr;  // slot 20
  void* (*nativeHandle)(ControlInstance instance) = nullptr;              // slot 21: GtkWidget* handed to the host, or null
  AnyFunction reserved22[3] = {};                                    // slots 22-24: never filled
  BooleanResult (*acceptsFocus)(ControlInstance instance) = nullptr;      // slot 25
  AnyFunction reserved26[6] = {};                                    // slots 26-31: never filled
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
// The bits of the flag words. The host gives every bit its meaning; the
// plug-in hands the words over as they are, so the bits it sets are named by
// their position, and each record composes its word from them.

// ControlDefinition::flags.
inline constexpr uint32_t kClassFlagBit3 = 1u << 3;
inline constexpr uint32_t kClassFlagBit4 = 1u << 4;
inline constexpr uint32_t kClassFlagBit6 = 1u << 6;
inline constexpr uint32_t kClassFlagBit7 = 1u << 7;
inline constexpr uint32_t kClassFlagBit8 = 1u << 8;
// Set in every Desktop-generation record and in no classic one; the two
// records of a pair differ in this bit only.
inline constexpr uint32_t kDesktopClassFlag = 1u << 12;

// The bits every class sets.
inline constexpr uint32_t kEveryClassFlags = kClassFlagBit4 | kClassFlagBit6;

// PropertyDefinition::flags: bit 0 or nothing.
inline constexpr uint64_t kNoPropertyFlags = 0;
inline constexpr uint64_t kPropertyFlagBit0 = 1u << 0;

// EnumDefinition::flags: bit 5, the same in every enumeration.
inline constexpr uint64_t kEnumFlagBit5 = 1u << 5;
inline constexpr uint64_t kEnumFlags = kEnumFlagBit5;

// Element count of a static table, for the count fields.
template <typename T, size_t N>
constexpr uint64_t CountOf(const T (&)[N]) {
  return N;
}

}  // namespace vantrel
