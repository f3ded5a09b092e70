// The definition records a control plug-in hands the host, by byte offset:
// the workbench reads them with memcpy at these offsets. See Abi.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace workbench::abi {

// ControlDefinition, 232 bytes.
namespace control_definition {
inline constexpr size_t kVersion = 0;             // int32, 13
inline constexpr size_t kReserved4 = 4;           // 4 bytes, zero
inline constexpr size_t kName = 8;                // const char*
inline constexpr size_t kDataSize = 16;           // uint64
inline constexpr size_t kFlags = 24;              // uint32
inline constexpr size_t kToolbarPicture = 28;     // uint32
inline constexpr size_t kToolbarDownPicture = 32; // uint32
inline constexpr size_t kDefaultWidth = 36;       // uint32
inline constexpr size_t kDefaultHeight = 40;      // uint32
inline constexpr size_t kReserved44 = 44;         // 4 bytes, zero
inline constexpr size_t kProperties = 48;         // PropertyDefinition*
inline constexpr size_t kPropertyCount = 56;      // uint64
inline constexpr size_t kMethods = 64;            // MethodDefinition*
inline constexpr size_t kMethodCount = 72;        // uint64
inline constexpr size_t kEvents = 80;             // EventDefinition*
inline constexpr size_t kEventCount = 88;         // uint64
inline constexpr size_t kBehaviour = 96;          // ControlBehaviour*, never null
inline constexpr size_t kDataOffset = 104;        // uint64, written by the host
inline constexpr size_t kReserved112 = 112;       // 24 bytes, zero
inline constexpr size_t kReserved112Size = 24;
inline constexpr size_t kAttributes = 136;        // AttributeDefinition*
inline constexpr size_t kAttributeCount = 144;    // uint64
inline constexpr size_t kReserved152 = 152;       // 64 bytes, zero
inline constexpr size_t kReserved152Size = 64;
inline constexpr size_t kEnums = 216;             // EnumDefinition*
inline constexpr size_t kEnumCount = 224;         // uint64
inline constexpr size_t kSize = 232;
// The version of the record layout: ControlDefinition and every table it
// reaches, the behaviour slots and the forms their handlers take. Every
// record carries it in `version`. The plug-in cannot learn what a host does
// with a version it does not read; the workbench reports any other value as
// a registration fault of that class and reads the record by this layout all
// the same.
inline constexpr int32_t kExpectedVersion = 13;
// The flag bit of a class of the Desktop generation: the host makes such a
// class a subclass of "DesktopUIControl", so "RuntimeObjectIsa" holds for its
// instances against that class. The host documents no meaning for the
// word's other bits; the workbench reads none of them and reports the word
// as it is.
inline constexpr uint32_t kDesktopClassFlag = 0x1000;
}  // namespace control_definition
static_assert(control_definition::kReserved112 + control_definition::kReserved112Size ==
              control_definition::kAttributes);
static_assert(control_definition::kReserved152 + control_definition::kReserved152Size ==
              control_definition::kEnums);
static_assert(control_definition::kEnumCount + 8 == control_definition::kSize);

// PropertyDefinition, 96 bytes.
namespace property_definition {
inline constexpr size_t kGroup = 0;            // const char*
inline constexpr size_t kName = 8;             // const char*
inline constexpr size_t kType = 16;            // const char*
inline constexpr size_t kFlags = 24;           // uint64, 0 or 1: bit 0, meaning not documented
inline constexpr size_t kGetter = 32;          // function address
inline constexpr size_t kSetter = 40;          // function address
inline constexpr size_t kParam = 48;           // uint64, handed back to getter/setter
inline constexpr size_t kReserved56 = 56;      // 8 bytes, zero
inline constexpr size_t kEnumEntryCount = 64;  // uint64 (count before address)
inline constexpr size_t kEnumEntries = 72;     // const char* const*
inline constexpr size_t kAttributeCount = 80;  // uint64
inline constexpr size_t kAttributes = 88;      // AttributeDefinition*
inline constexpr size_t kSize = 96;
}  // namespace property_definition
static_assert(property_definition::kAttributes + 8 == property_definition::kSize);

// MethodDefinition, 48 bytes.
namespace method_definition {
inline constexpr size_t kFunction = 0;         // function address
inline constexpr size_t kAssignFunction = 8;   // function address or null
inline constexpr size_t kDeclaration = 16;     // const char*
inline constexpr size_t kFlags = 24;           // uint64
inline constexpr size_t kAttributeCount = 32;  // uint64
inline constexpr size_t kAttributes = 40;      // AttributeDefinition*
inline constexpr size_t kSize = 48;
}  // namespace method_definition
static_assert(method_definition::kAttributes + 8 == method_definition::kSize);

// EventDefinition, 32 bytes.
namespace event_definition {
inline constexpr size_t kDeclaration = 0;      // const char*
inline constexpr size_t kToken = 8;            // uint64, written by the host
inline constexpr size_t kAttributeCount = 16;  // uint64
inline constexpr size_t kAttributes = 24;      // AttributeDefinition*
inline constexpr size_t kSize = 32;
}  // namespace event_definition
static_assert(event_definition::kAttributes + 8 == event_definition::kSize);

// EnumDefinition, 56 bytes.
namespace enum_definition {
inline constexpr size_t kName = 0;             // const char*
inline constexpr size_t kType = 8;             // const char*
inline constexpr size_t kFlags = 16;           // uint64, 32: bit 5, meaning not documented
inline constexpr size_t kEntries = 24;         // const char* const* (address before count)
inline constexpr size_t kEntryCount = 32;      // uint64
inline constexpr size_t kAttributeCount = 40;  // uint64
inline constexpr size_t kAttributes = 48;      // AttributeDefinition*
inline constexpr size_t kSize = 56;
}  // namespace enum_definition
static_assert(enum_definition::kAttributes + 8 == enum_definition::kSize);

// AttributeDefinition, 16 bytes.
namespace attribute_definition {
inline constexpr size_t kName = 0;   // const char*
inline constexpr size_t kValue = 8;  // const char* or null
inline constexpr size_t kSize = 16;
}  // namespace attribute_definition

// ControlBehaviour: 32 function addresses of 8 bytes.
namespace behaviour {
inline constexpr size_t kSlotCount = 32;
inline constexpr size_t kSlotSize = 8;
inline constexpr size_t kSize = kSlotCount * kSlotSize;

inline constexpr size_t kConstruct = 0;
inline constexpr size_t kDestruct = 1;
inline constexpr size_t kRedraw = 2;
inline constexpr size_t kMouseDown = 3;
inline constexpr size_t kMouseDrag = 4;
inline constexpr size_t kMouseUp = 5;
inline constexpr size_t kFocusGained = 6;
inline constexpr size_t kFocusLost = 7;
inline constexpr size_t kKeyDown = 8;
inline constexpr size_t kSlot9 = 9;
inline constexpr size_t kSlot10 = 10;
inline constexpr size_t kIdle = 11;
inline constexpr size_t kRedrawAt = 12;
inline constexpr size_t kSlot13 = 13;
inline constexpr size_t kSlot14 = 14;
inline constexpr size_t kSlot15 = 15;
inline constexpr size_t kMouseEnter = 16;
inline constexpr size_t kMouseExit = 17;
inline constexpr size_t kMouseMove = 18;
inline constexpr size_t kSlot19 = 19;
inline constexpr size_t kActionRequested = 20;
inline constexpr size_t kNativeHandle = 21;
inline constexpr size_t kAcceptsFocus = 25;

inline constexpr size_t Offset(size_t slot) { return slot * kSlotSize; }
}  // namespace behaviour
static_assert(behaviour::kSize == 256);
static_assert(behaviour::Offset(behaviour::kAcceptsFocus) == 200);

}  // namespace workbench::abi
