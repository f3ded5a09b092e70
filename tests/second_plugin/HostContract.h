// The host's side of the control plug-in interface, as far as this plug-in
// uses it: the handles, the records the host reads (laid out for a 64-bit
// little-endian process), the behaviour slots and the entry points by name.
// Written from the host's published contract alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tally {

using Instance = void*;
using Object = void*;
using String = void*;
using Class = void*;
// A Boolean this plug-in returns: 0 or 1 in the whole register.
using BoolResult = uint64_t;

struct Bounds {
  int16_t top, left, bottom, right;
};
static_assert(sizeof(Bounds) == 8);

struct PictureInfo {
  uint8_t hostOwned[16];
  int32_t width;
  int32_t height;
  uint8_t more[8];
};
static_assert(sizeof(PictureInfo) == 32 && offsetof(PictureInfo, width) == 16);

struct Attribute {
  const char* name;
  const char* value;
};

struct Property {
  const char* group;
  const char* name;
  const char* type;
  uint64_t flags;
  const void* getter;
  const void* setter;
  uint64_t param;
  uint64_t zero;
  uint64_t entryCount;
  const char* const* entries;
  uint64_t attributeCount;
  const Attribute* attributes;
};
static_assert(sizeof(Property) == 96);

struct Method {
  const void* function;
  const void* assignFunction;
  const char* declaration;
  uint64_t flags;
  uint64_t attributeCount;
  const Attribute* attributes;
};
static_assert(sizeof(Method) == 48);

struct Event {
  const char* declaration;
  uint64_t token;  // written by the host
  uint64_t attributeCount;
  const Attribute* attributes;
};
static_assert(sizeof(Event) == 32);

struct Enumeration {
  const char* name;
  const char* type;
  uint64_t flags;
  const char* const* entries;
  uint64_t entryCount;
  uint64_t attributeCount;
  const Attribute* attributes;
};
static_assert(sizeof(Enumeration) == 56);

enum Slot : size_t {
  kConstruct = 0,
  kDestruct = 1,
  kRedraw = 2,
  kMouseDown = 3,
  kMouseDrag = 4,
  kMouseUp = 5,
  kFocusGained = 6,
  kFocusLost = 7,
  kKeyDown = 8,
  kRedrawAt = 12,
  kMouseEnter = 16,
  kMouseExit = 17,
  kAcceptsFocus = 25,
  kSlotCount = 32,
};

struct Behaviour {
  const void* slots[kSlotCount];
};
static_assert(sizeof(Behaviour) == 256);

struct ClassRecord {
  int32_t version;
  uint32_t zero4;
  const char* name;
  uint64_t dataSize;
  uint32_t flags;
  uint32_t toolbarPicture;
  uint32_t toolbarDownPicture;
  uint32_t defaultWidth;
  uint32_t defaultHeight;
  uint32_t zero44;
  const Property* properties;
  uint64_t propertyCount;
  const Method* methods;
  uint64_t methodCount;
  Event* events;
  uint64_t eventCount;
  const Behaviour* behaviour;
  uint64_t dataOffset;  // written by the host
  uint64_t zero112[3];
  const Attribute* attributes;
  uint64_t attributeCount;
  uint64_t zero152[8];
  const Enumeration* enums;
  uint64_t enumCount;
};
static_assert(sizeof(ClassRecord) == 232 && offsetof(ClassRecord, dataOffset) == 104 &&
              offsetof(ClassRecord, attributes) == 136 && offsetof(ClassRecord, enums) == 216);

inline constexpr int32_t kRecordVersion = 13;
inline constexpr uint32_t kDesktopClass = 0x1000;
inline constexpr uint32_t kUtf8 = 0x08000100;

using Resolver = void* (*)(const char* name);

}  // namespace tally
