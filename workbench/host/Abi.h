// The binary interface between the host and a control plug-in, as the
// workbench sees it from the host's side.
//
// The workbench never includes a plug-in header. It reads the plug-in's
// definition records by the byte offsets below (memcpy from the record's
// address plus the offset), so a layout mistake on either side shows up as a
// failing test instead of two headers agreeing with each other by accident.
// Everything is laid out for a 64-bit little-endian process.
//
// Conventions for every function-pointer type below:
//   returns   what the function gives back, and how it is read
//   owns      who owns a returned handle or buffer, and how many holds come
//             with it
//   thread    on which thread the function runs
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace workbench::abi {

// ---------------------------------------------------------------------------
// Handles. Opaque to the plug-in; to the workbench each is the address of a
// host-side block (see Objects.h). Distinct pointer types keep a string from
// being passed where an object is expected.
struct ControlInstanceTag;
struct HostObjectTag;
struct HostStringTag;
struct HostClassTag;
using ControlInstance = ControlInstanceTag*;
using HostObject = HostObjectTag*;
using HostString = HostStringTag*;
using HostClass = HostClassTag*;

static_assert(sizeof(ControlInstance) == 8, "handles are 64-bit");
static_assert(sizeof(HostObject) == 8);
static_assert(sizeof(HostString) == 8);
static_assert(sizeof(HostClass) == 8);

// A Boolean that the host returns: only the low 8 bits count. The workbench
// returns a full 32-bit value so that tests can answer 0x100 (false) or
// 0x101 (true) and check that the plug-in masks.
using BooleanResult = uint32_t;
// A Boolean that the plug-in passes to the host: one byte, 0 or 1.
using BooleanArg = uint8_t;
// A Boolean that the plug-in returns to the host (behaviour slots, Boolean
// getters and methods): the whole register, which must hold 0 or 1. The
// workbench reads all 64 bits, so a plug-in that returns a C++ bool (only
// its low byte is defined) and leaves other bits behind is caught.
using BooleanReturn = uint64_t;
// Colours travel as 0x00RRGGBB.
using Color = uint32_t;

// The host's encoding code for UTF-8 text.
inline constexpr uint32_t kEncodingUTF8 = 0x08000100;
// The encoding code of 7-bit ASCII text; a UTF-8 request for it succeeds.
inline constexpr uint32_t kEncodingASCII = 0x00000600;

// ---------------------------------------------------------------------------
// ControlBounds, 8 bytes: four signed 16-bit values.
struct ControlBounds {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
namespace bounds {
inline constexpr size_t kTop = 0;
inline constexpr size_t kLeft = 2;
inline constexpr size_t kBottom = 4;
inline constexpr size_t kRight = 6;
inline constexpr size_t kSize = 8;
}  // namespace bounds
static_assert(sizeof(ControlBounds) == bounds::kSize);
static_assert(offsetof(ControlBounds, top) == bounds::kTop);
static_assert(offsetof(ControlBounds, left) == bounds::kLeft);
static_assert(offsetof(ControlBounds, bottom) == bounds::kBottom);
static_assert(offsetof(ControlBounds, right) == bounds::kRight);

// ---------------------------------------------------------------------------
// StringData, 40 bytes, filled by "PluginGetStringData".
namespace string_data {
inline constexpr size_t kText = 0;        // address of zero-terminated text
inline constexpr size_t kHostOwned = 8;   // 32 bytes the host keeps to itself
inline constexpr size_t kHostOwnedSize = 32;
inline constexpr size_t kSize = 40;
}  // namespace string_data
static_assert(string_data::kHostOwned + string_data::kHostOwnedSize ==
              string_data::kSize);

// PictureDescription, 32 bytes, filled by "lockPictureDescription".
namespace picture_description {
inline constexpr size_t kWidth = 16;       // signed 32-bit
inline constexpr size_t kHeight = 20;      // signed 32-bit
inline constexpr size_t kDrawOption = 28;  // signed 8-bit
inline constexpr size_t kSize = 32;
}  // namespace picture_description
static_assert(picture_description::kHeight == picture_description::kWidth + 4);
static_assert(picture_description::kDrawOption < picture_description::kSize);

// ---------------------------------------------------------------------------
// Definition records handed over by the plug-in.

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
inline constexpr int32_t kExpectedVersion = 13;
// Flag bit of the Desktop generation of a control class.
inline constexpr uint32_t kDesktopFlag = 0x1000;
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
inline constexpr size_t kFlags = 24;           // uint64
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
inline constexpr size_t kFlags = 16;           // uint64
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

// ---------------------------------------------------------------------------
// Functions the plug-in provides.

// The resolver handed to REALPluginMain.
//   returns the address of the named entry point, or null when the host has
//           none of that name.
//   owns    the host owns every address; the plug-in keeps it for its life.
//   thread  GUI thread.
using Resolver = void* (*)(const char* name);

// REALPluginMain, the plug-in's only export.
//   returns nothing; registers the plug-in's classes through the resolver.
//   thread  GUI thread, once per load.
using PluginMain = void (*)(Resolver resolver);

// Behaviour slots. Every handler takes the instance first.
//   thread  GUI thread, one call at a time; a handler may re-enter the host.
// Narrow integer arguments (the 32-bit coordinates and values, a setter's
// Boolean byte) occupy only the low bits of their register; both the x86_64
// and the AArch64 calling conventions leave the bits above unspecified, and
// the workbench fills them with garbage.
// Slots 0, 1, 9, 10, 11, 13, 15, 16, 17: returns nothing.
using SlotVoid = void (*)(ControlInstance instance);
// Slots 2 (redraw) and 12 (redrawAt): returns nothing. The Graphics is lent;
//   the host keeps its own hold for the length of the call.
using SlotGraphics = void (*)(ControlInstance instance, HostObject graphics);
// Slot 3 (mouseDown): returns a Boolean, 0 or 1 in the whole register, true
//   when the press is taken.
using SlotMouseDown = BooleanReturn (*)(ControlInstance instance, int32_t x, int32_t y,
                                        int32_t further);
// Slots 4, 5, 18 (mouseDrag, mouseUp, mouseMove): returns nothing.
using SlotPoint = void (*)(ControlInstance instance, int32_t x, int32_t y);
// Slot 8 (keyDown): returns a Boolean, 0 or 1 in the whole register, true
//   when the key was handled.
using SlotKeyDown = BooleanReturn (*)(ControlInstance instance, int32_t code, int32_t first,
                                      int32_t second);
// Slot 14: returns nothing; the 64-bit argument is not read by the plug-in.
using SlotUInt64 = void (*)(ControlInstance instance, uint64_t value);
// Slots 19 and 20 (actionRequested): returns nothing.
using SlotInt32 = void (*)(ControlInstance instance, int32_t value);
// Slot 21 (nativeHandle): returns a GtkWidget* or null.
//   owns    the host takes the widget over and destroys it with the instance.
using SlotNativeHandle = void* (*)(ControlInstance instance);
// Slot 25 (acceptsFocus): returns a Boolean, 0 or 1 in the whole register.
using SlotBoolean = BooleanReturn (*)(ControlInstance instance);

// Property accessors. `param` is the property's own 64-bit value.
//   thread  GUI thread.
// Integer, integer, Color and enumeration types: 32-bit integer.
using GetterInt32 = int32_t (*)(ControlInstance instance, uint64_t param);
using SetterInt32 = void (*)(ControlInstance instance, uint64_t param, int32_t value);
// Boolean, boolean: the getter returns 0 or 1 in the whole register; the
// setter receives one byte, 0 or 1.
using GetterBoolean = BooleanReturn (*)(ControlInstance instance, uint64_t param);
using SetterBoolean = void (*)(ControlInstance instance, uint64_t param, uint8_t value);
// single: 32-bit float.
using GetterSingle = float (*)(ControlInstance instance, uint64_t param);
using SetterSingle = void (*)(ControlInstance instance, uint64_t param, float value);
// String, string, Picture, MenuItem, DesktopMenuItem, ColorGroup: a handle.
//   getter owns: the returned handle comes with one hold for the host.
//   setter owns: the handle is lent; the plug-in takes its own hold on what
//                it keeps.
using GetterHandle = void* (*)(ControlInstance instance, uint64_t param);
using SetterHandle = void (*)(ControlInstance instance, uint64_t param, void* value);

// ---------------------------------------------------------------------------
// Entry points the host provides, by name. All run on the GUI thread; the
// workbench records an error for a call from any other thread.

//   returns nothing; records the plug-in's API version.
using RegisterPluginVersionFn = void (*)(int32_t version);
//   returns nothing; the host reads the record, writes `dataOffset` and every
//   event `token`, and keeps using the record for the life of the library.
using PluginRegisterControlFn = void (*)(void* definition);
//   returns the class of that name or null. owns: classes are never held.
using PluginObjectTypeFn = HostClass (*)(const char* name);
//   returns a Boolean (low 8 bits): the object is an instance of the class.
using RuntimeObjectIsaFn = BooleanResult (*)(HostObject object, HostClass cls);
//   returns a new instance. owns: one hold for the caller.
using CreateInstanceFn = HostObject (*)(HostClass cls);
//   returns nothing; the host raises the exception in the program. The
//   exception is lent; the host takes its own hold.
using RuntimeRaiseExceptionFn = void (*)(HostObject exception);
//   returns nothing; fills the control's rectangle.
using GetControlBoundsFn = void (*)(ControlInstance instance, ControlBounds* bounds);
//   returns a Boolean (low 8 bits). Used for "REALGetControlEnabled",
//   "GetControlVisible" and "GetTabPanelVisible".
using ControlStateFn = BooleanResult (*)(ControlInstance instance);
//   returns the GtkWidget* the host shows for the control, or null.
//   owns: the host.
using GetControlHandleFn = void* (*)(ControlInstance instance);
//   returns a Graphics drawing straight into the control, or null.
//   owns: one hold for the caller.
using GetControlGraphicsFn = HostObject (*)(ControlInstance instance);
//   returns the program's handler of the event with that token for this
//   instance, or null. owns: the host; valid while the instance lives.
using GetEventInstanceFn = void* (*)(ControlInstance instance, uint64_t token);
//   returns nothing; the caption is lent.
using SetAcceleratorFn = void (*)(ControlInstance instance, HostString caption);
//   returns a new string. owns: one hold for the caller. Used for
//   "PluginDefaultControlCaption" and "PluginDefaultControlFont".
using DefaultStringFn = HostString (*)();
//   returns the default control font size.
using DefaultFontSizeFn = uint32_t (*)();
//   returns nothing; adds (Lock) or ends (Unlock) one hold of the plug-in.
using ObjectHoldFn = void (*)(HostObject object);
using StringHoldFn = void (*)(HostString string);
//   returns nothing; fills the 32-byte description, valid until unlocked.
using LockPictureDescriptionFn = void (*)(HostObject picture, void* description);
using UnlockPictureDescriptionFn = void (*)(HostObject picture);
//   returns a new string with a copy of the bytes. owns: one hold for the
//   caller.
using BuildStringWithEncodingFn = HostString (*)(const char* bytes, int32_t count,
                                                 uint32_t encoding);
//   returns the string's own encoding code.
using GetStringEncodingFn = uint32_t (*)(HostString string);
//   returns a Boolean (low 8 bits); on true the first 8 bytes of the record
//   point to the text. owns: the host, until "PluginDisposeStringData".
using GetStringDataFn = BooleanResult (*)(HostString string, uint32_t encoding,
                                          void* stringData);
//   returns nothing; releases what "PluginGetStringData" put in the record.
using DisposeStringDataFn = void (*)(void* stringData);
//   returns the string's bytes, not terminated for the reader's purposes.
//   owns: the host; valid while the string is held.
using StringGetCStringFn = const char* (*)(HostString string);
//   returns the method of exactly that declaration, or null.
//   owns: the host; valid while the object lives.
using LoadObjectMethodFn = void* (*)(HostObject object, const char* declaration);
//   returns the global method of exactly that declaration, or null. The
//   first argument is always null.
using LoadGlobalMethodFn = void* (*)(const char* className, const char* declaration);
//   return a Boolean that the plug-in does not read. The string is lent.
using SetPropValueStringFn = BooleanResult (*)(HostObject object, const char* name,
                                               HostString value);
using SetPropValueIntegerFn = BooleanResult (*)(HostObject object, const char* name,
                                                int64_t value);
using SetPropValueBooleanFn = BooleanResult (*)(HostObject object, const char* name,
                                                BooleanArg value);
using SetPropValueSingleFn = BooleanResult (*)(HostObject object, const char* name,
                                               float value);
using SetPropValueColorFn = BooleanResult (*)(HostObject object, const char* name,
                                              Color value);
//   return a Boolean that the plug-in does not read; write the value.
using GetPropValueColorFn = BooleanResult (*)(HostObject object, const char* name,
                                              Color* value);
using GetPropValueIntegerFn = BooleanResult (*)(HostObject object, const char* name,
                                                int64_t* value);
//   returns nothing; writes the Graphics' origin in ControlBounds coordinates.
using GetGraphicsOriginFn = void (*)(HostObject graphics, int32_t* x, int32_t* y);
//   returns nothing; paints the picture into the rectangle, which is in
//   ControlBounds coordinates (so it lands at the rectangle minus the
//   Graphics' origin). Both objects are lent.
using DrawPicturePrimitiveFn = void (*)(HostObject graphics, HostObject picture,
                                        const ControlBounds* destination, int32_t option);

// ---------------------------------------------------------------------------
// Host methods, found by declaration. Object methods take the object first.
// All run on the GUI thread.

//   returns nothing; asks for a redraw of the control.
using InvalidateMethod = void (*)(ControlInstance instance, BooleanArg eraseBackground);
using RefreshMethod = void (*)(ControlInstance instance, BooleanArg immediately);
//   returns an Integer; for type 7 the address of the Graphics' cairo_t.
//   owns: the host; never destroyed by the caller.
using GraphicsHandleMethod = int64_t (*)(HostObject graphics, int64_t graphicsType);
//   returns nothing. The string is lent.
using DrawStringMethod = void (*)(HostObject graphics, HostString text, int64_t x,
                                  int64_t y, int64_t width, BooleanArg condense);
//   returns the text's width in pixels.
using StringWidthMethod = double (*)(HostObject graphics, HostString text);
//   returns nothing; fills an oval in the current ForeColor.
using FillOvalMethod = void (*)(HostObject graphics, int64_t x, int64_t y, int64_t w,
                                int64_t h);
//   returns nothing; tells the receiver that the control acted.
using PerformActionMethod = void (*)(HostObject receiver);
//   returns the chosen item or null. owns: the host; no hold comes with it.
using PopupMethod = HostObject (*)(HostObject menu);
//   returns the colour the group stands for now.
using ColorConvertMethod = Color (*)(HostObject colorGroup);
//   returns the string's length in bytes.
using LenBMethod = int64_t (*)(HostString text);
//   returns the host's default text colour.
using TextColorMethod = Color (*)();
//   returns the host's tick count (sixtieths of a second).
using TicksMethod = int64_t (*)();

// ---------------------------------------------------------------------------
// Names. Every name the plug-in may look up, spelt as the host spells it.
namespace names {
inline constexpr const char kPluginMain[] = "REALPluginMain";

inline constexpr const char kRegisterPluginVersion[] = "RegisterPluginVersion";
inline constexpr const char kPluginRegisterControl[] = "PluginRegisterControl";
inline constexpr const char kPluginObjectType[] = "pluginObjectType";
inline constexpr const char kRuntimeObjectIsa[] = "RuntimeObjectIsa";
inline constexpr const char kCreateInstance[] = "CreateInstance";
inline constexpr const char kRuntimeRaiseException[] = "RuntimeRaiseException";
inline constexpr const char kGetControlBounds[] = "GetControlBounds";
inline constexpr const char kGetControlEnabled[] = "REALGetControlEnabled";
inline constexpr const char kGetControlVisible[] = "GetControlVisible";
inline constexpr const char kGetTabPanelVisible[] = "GetTabPanelVisible";
inline constexpr const char kGetControlHandle[] = "REALGetControlHandle";
inline constexpr const char kGetControlGraphics[] = "REALGetControlGraphics";
inline constexpr const char kGetEventInstance[] = "GetEventInstance";
inline constexpr const char kSetAccelerator[] = "REALSetAccelerator";
inline constexpr const char kDefaultControlCaption[] = "PluginDefaultControlCaption";
inline constexpr const char kDefaultControlFont[] = "PluginDefaultControlFont";
inline constexpr const char kDefaultControlFontSize[] = "PluginDefaultControlFontSize";
inline constexpr const char kLockObject[] = "REALLockObject";
inline constexpr const char kUnlockObject[] = "REALUnlockObject";
inline constexpr const char kLockString[] = "REALLockString";
inline constexpr const char kUnlockString[] = "REALUnlockString";
inline constexpr const char kLockPictureDescription[] = "lockPictureDescription";
inline constexpr const char kUnlockPictureDescription[] = "unlockPictureDescription";
inline constexpr const char kBuildStringWithEncoding[] = "REALBuildStringWithEncoding";
inline constexpr const char kGetStringEncoding[] = "REALGetStringEncoding";
inline constexpr const char kGetStringData[] = "PluginGetStringData";
inline constexpr const char kDisposeStringData[] = "PluginDisposeStringData";
inline constexpr const char kStringGetCString[] = "StringGetCString";
inline constexpr const char kLoadObjectMethod[] = "REALLoadObjectMethod";
inline constexpr const char kLoadGlobalMethod[] = "REALLoadGlobalMethod";
inline constexpr const char kSetPropValueString[] = "REALSetPropValueString";
inline constexpr const char kSetPropValueInteger[] = "REALSetPropValueInteger";
inline constexpr const char kSetPropValueBoolean[] = "REALSetPropValueBoolean";
inline constexpr const char kSetPropValueSingle[] = "REALSetPropValueSingle";
inline constexpr const char kSetPropValueColor[] = "REALSetPropValueColor";
inline constexpr const char kGetPropValueColor[] = "REALGetPropValueColor";
inline constexpr const char kGetPropValueInteger[] = "REALGetPropValueInteger";
inline constexpr const char kGetGraphicsOrigin[] = "REALGetGraphicsOrigin";
inline constexpr const char kDrawPicturePrimitive[] = "REALDrawPicturePrimitive";

// Every entry point the resolver answers, in the order of the host's table.
inline constexpr std::array<std::string_view, 39> kEntryPoints = {
    kRegisterPluginVersion, kPluginRegisterControl, kPluginObjectType,
    kRuntimeObjectIsa, kCreateInstance, kRuntimeRaiseException,
    kGetControlBounds, kGetControlEnabled, kGetControlVisible,
    kGetTabPanelVisible, kGetControlHandle, kGetControlGraphics,
    kGetEventInstance, kSetAccelerator, kDefaultControlCaption,
    kDefaultControlFont, kDefaultControlFontSize, kLockObject,
    kUnlockObject, kLockString, kUnlockString, kLockPictureDescription,
    kUnlockPictureDescription, kBuildStringWithEncoding, kGetStringEncoding,
    kGetStringData, kDisposeStringData, kStringGetCString,
    kLoadObjectMethod, kLoadGlobalMethod, kSetPropValueString,
    kSetPropValueInteger, kSetPropValueBoolean, kSetPropValueSingle,
    kSetPropValueColor, kGetPropValueColor, kGetPropValueInteger,
    kGetGraphicsOrigin, kDrawPicturePrimitive};

// Host classes.
inline constexpr const char kDesktopUIControl[] = "DesktopUIControl";
inline constexpr const char kOutOfBoundsException[] = "OutOfBoundsException";
inline constexpr const char kRuntimeException[] = "RuntimeException";

// Host methods by declaration, byte for byte.
inline constexpr const char kInvalidate[] = "Invalidate(EraseBackground As Boolean)";
inline constexpr const char kRefresh[] = "Refresh(immediately As Boolean = False)";
inline constexpr const char kGraphicsHandle[] = "Handle(graphicsType As Integer) As Integer";
inline constexpr const char kDrawString[] =
    "DrawString( Str As String, X as Integer, Y as Integer, Width As Integer, Condense As Boolean )";
inline constexpr const char kStringWidth[] = "StringWidth( text As String ) As Double";
inline constexpr const char kFillOval[] =
    "FillOval(x as Integer, y as Integer, w As Integer, h As Integer)";
inline constexpr const char kPerformAction[] = "PerformAction";
inline constexpr const char kPopupMenuItem[] = "Popup() As MenuItem";
inline constexpr const char kPopupDesktopMenuItem[] = "Popup() As DesktopMenuItem";
inline constexpr const char kColorConvert[] = "Operator_Convert() As Color";
inline constexpr const char kLenB[] = "LenB( s as string ) as integer";
inline constexpr const char kTextColor[] = "TextColor() As Color";
inline constexpr const char kTicks[] = "Ticks() as Integer";

// Graphics property names.
inline constexpr const char kBold[] = "Bold";
inline constexpr const char kItalic[] = "Italic";
inline constexpr const char kForeColor[] = "ForeColor";
inline constexpr const char kFontName[] = "FontName";
inline constexpr const char kTextSize[] = "TextSize";
inline constexpr const char kTextUnit[] = "TextUnit";
inline constexpr const char kTextAscent[] = "TextAscent";
inline constexpr const char kTextHeight[] = "TextHeight";

// The graphics type code whose Handle is the cairo context.
inline constexpr int64_t kCairoGraphicsType = 7;
}  // namespace names

}  // namespace workbench::abi
