// The binary interface between the host and a control plug-in, as the
// workbench sees it from the host's side.
//
// The workbench never includes a plug-in header. It reads the plug-in's
// definition records by the byte offsets below (memcpy from the record's
// address plus the offset), so a layout mistake on either side shows up as a
// failing test instead of two headers agreeing with each other by accident.
// Everything is laid out for a 64-bit little-endian process.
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

// Booleans at the boundary, named alike on the plug-in's and the host's side:
// A Boolean passed as an argument, either way (a Boolean property setter's
// value, the Boolean parameters of host methods and entry points): one byte,
// 0 or 1; the bits above it are not part of the value.
using BooleanArg = uint8_t;
// A Boolean the plug-in returns to the host (behaviour slots, Boolean
// property getters, methods declared "As Boolean"): 0 or 1 in the whole
// result register. The workbench reads all 64 bits, so a plug-in that
// returns a C++ bool (only its low byte is defined) and leaves other bits
// behind is caught.
using BooleanReturn = uint64_t;
// A Boolean the host returns to the plug-in (entry points, event handlers
// declared "As Boolean"): read as the whole register, of which only the low
// 8 bits count, any nonzero value meaning true. The workbench answers with
// 32-bit values (HostOptions::trueValue, falseValue), so that tests can
// answer 0x100 (false) or 0x101 (true) and check that the plug-in masks.
using HostBooleanResult = uint64_t;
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

// Callbacks the host makes for one control class, by slot. Every handler
// receives the instance first; a null slot means the control does not handle
// that call. Coordinates are signed 32-bit values in ControlBounds
// coordinates.
//   thread  GUI thread, one call at a time; a handler may re-enter the host.
//   owns    a Graphics passed in is lent for the call.
// Narrow integer arguments (the 32-bit coordinates and values, a setter's
// Boolean byte) occupy only the low bits of their register; both the x86_64
// and the AArch64 calling conventions leave the bits above unspecified, and
// the workbench fills them with garbage.
//
// Slot 0 (construct). returns nothing; sets up the instance data, which the
//   host has zero-filled.
// Slot 1 (destruct). returns nothing; gives back every hold the instance
//   keeps. The host ends the instance afterwards.
// Slots 6 and 7 (focusGained, focusLost). returns nothing.
// Slots 9 and 10. returns nothing; no control does anything there.
// Slot 11 (idle). returns nothing; the periodic step.
// Slot 13. returns nothing; no control does anything there.
// Slot 15. returns nothing. Bevel buttons take the host's default font.
// Slots 16 and 17 (mouseEnter, mouseExit). returns nothing.
using SlotVoid = void (*)(ControlInstance instance);
// Slot 2 (redraw). returns nothing; draws the control into its own Graphics,
//   the bounds being in the parent's coordinates.
// Slot 12 (redrawAt). returns nothing; draws the control at its bounds,
//   taken as the Graphics' own coordinates.
using SlotGraphics = void (*)(ControlInstance instance, HostObject graphics);
// Slot 3 (mouseDown). returns a Boolean, 0 or 1 in the whole register: true
//   when the control takes the press, which is then its own until the
//   release. `modifiers` is not read by any control.
using SlotMouseDown = BooleanReturn (*)(ControlInstance instance, int32_t x, int32_t y,
                                        int32_t modifiers);
// Slots 4 and 5 (mouseDrag, mouseUp). returns nothing.
// Slot 18 (mouseMove). returns nothing.
using SlotPoint = void (*)(ControlInstance instance, int32_t x, int32_t y);
// Slot 8 (keyDown). returns a Boolean, 0 or 1 in the whole register: true
//   when the key was handled. `unused` is not read by any control;
//   `modifiers` is handed on as mouseDown's when a key press simulates a
//   click.
using SlotKeyDown = BooleanReturn (*)(ControlInstance instance, int32_t character, int32_t unused,
                                      int32_t modifiers);
// Slot 14. returns nothing; `unused` is not read. Bevel buttons renew the
//   caption's keyboard accelerator and redraw.
using SlotUInt64 = void (*)(ControlInstance instance, uint64_t unused);
// Slot 19. returns nothing; `unused` is not read and no control does
//   anything there.
// Slot 20 (actionRequested). returns nothing; `unused` is not read.
using SlotInt32 = void (*)(ControlInstance instance, int32_t unused);
// Slot 21 (nativeHandle). returns a GtkWidget* or null.
//   owns    the host takes the widget over and destroys it with the
//           instance.
using SlotNativeHandle = void* (*)(ControlInstance instance);
// Slot 25 (acceptsFocus). returns a Boolean, 0 or 1 in the whole register:
//   true when a press may give the control the focus.
using SlotBoolean = BooleanReturn (*)(ControlInstance instance);

// Property accessors. `param` is the property's own 64-bit value.
// Getter: (instance, param) -> value; setter: (instance, param, value) ->
// nothing. The value's form follows `type`: "Integer", "integer", "Color"
// and enumerations an int32_t; "Boolean" and "boolean" a BooleanReturn from
// the getter and a BooleanArg to the setter; "single" a float and "double" a
// double, both in a floating-point register; "String",
// "string" and the object types a handle.
//   owns    a handle the getter returns comes with one hold for the host;
//           a handle the setter gets is lent, and the plug-in takes its
//           own hold on what it keeps.
//   thread  GUI thread.
// Method functions take the instance, the declared parameters in the same
// forms and, for an assignment, the assigned value; a returned handle
// carries one hold for the host.
using GetterInt32 = int32_t (*)(ControlInstance instance, uint64_t param);
using SetterInt32 = void (*)(ControlInstance instance, uint64_t param, int32_t value);
using GetterBoolean = BooleanReturn (*)(ControlInstance instance, uint64_t param);
using SetterBoolean = void (*)(ControlInstance instance, uint64_t param, BooleanArg value);
using GetterSingle = float (*)(ControlInstance instance, uint64_t param);
using SetterSingle = void (*)(ControlInstance instance, uint64_t param, float value);
using GetterDouble = double (*)(ControlInstance instance, uint64_t param);
using SetterDouble = void (*)(ControlInstance instance, uint64_t param, double value);
using GetterHandle = void* (*)(ControlInstance instance, uint64_t param);
using SetterHandle = void (*)(ControlInstance instance, uint64_t param, void* value);

// ---------------------------------------------------------------------------
// Entry points the host provides, by name. All run on the GUI thread; the
// workbench records an error for a call from any other thread.

//   returns nothing. The version is that of the host's plug-in interface the
//   library is written for (the entry points and host methods with their
//   forms, the records' meaning): 13, declared once before registration.
//   The plug-in is not told whether the host accepts it; the workbench
//   records every number it is given (Host::pluginVersions, shown by
//   `vantrel catalog`) and refuses none.
using RegisterPluginVersionFn = void (*)(int32_t version);
//   returns nothing; the host reads the record, writes `dataOffset` and every
//   event `token`, and keeps using the record for the life of the library.
using PluginRegisterControlFn = void (*)(void* definition);
//   returns the class of that name or null. owns: classes are never held.
using PluginObjectTypeFn = HostClass (*)(const char* name);
//   returns a Boolean (low 8 bits): the object is an instance of the class.
using RuntimeObjectIsaFn = HostBooleanResult (*)(HostObject object, HostClass cls);
//   returns a new instance. owns: one hold for the caller.
using CreateInstanceFn = HostObject (*)(HostClass cls);
//   returns nothing; the host raises the exception in the program. The
//   exception is lent; the host takes its own hold.
using RuntimeRaiseExceptionFn = void (*)(HostObject exception);
//   returns nothing; fills the control's rectangle.
using GetControlBoundsFn = void (*)(ControlInstance instance, ControlBounds* bounds);
//   returns a Boolean (low 8 bits). Used for "REALGetControlEnabled",
//   "GetControlVisible" and "GetTabPanelVisible".
using ControlStateFn = HostBooleanResult (*)(ControlInstance instance);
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
using GetStringDataFn = HostBooleanResult (*)(HostString string, uint32_t encoding,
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
using SetPropValueStringFn = HostBooleanResult (*)(HostObject object, const char* name,
                                               HostString value);
using SetPropValueIntegerFn = HostBooleanResult (*)(HostObject object, const char* name,
                                                int64_t value);
using SetPropValueBooleanFn = HostBooleanResult (*)(HostObject object, const char* name,
                                                BooleanArg value);
using SetPropValueSingleFn = HostBooleanResult (*)(HostObject object, const char* name,
                                               float value);
using SetPropValueColorFn = HostBooleanResult (*)(HostObject object, const char* name,
                                              Color value);
//   return a Boolean that the plug-in does not read; write the value.
using GetPropValueColorFn = HostBooleanResult (*)(HostObject object, const char* name,
                                              Color* value);
using GetPropValueIntegerFn = HostBooleanResult (*)(HostObject object, const char* name,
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
// Signatures of those methods as the host implements them, each with what it
// returns and who owns what it takes or returns.
//   thread  every one runs on the host's GUI thread, inside the plug-in's
//           callback that calls it.
//   owns    handles passed in are lent: the caller keeps its hold for the
//           call, and the method takes its own if it keeps one.

//   returns nothing; asks for a redraw of the control: the host calls its
//           redraw later, never from inside this call.
using InvalidateMethod = void (*)(ControlInstance instance, BooleanArg eraseBackground);
using RefreshMethod = void (*)(ControlInstance instance, BooleanArg immediately);
//   returns an Integer; for type 7 the address of the Graphics' cairo_t.
//   owns    the host; never destroyed by the caller, valid while the
//           Graphics is.
using GraphicsHandleMethod = int64_t (*)(HostObject graphics, int64_t graphicsType);
//   returns nothing; draws the text in the Graphics' coordinates. The string
//           is lent.
using DrawStringMethod = void (*)(HostObject graphics, HostString text, int64_t x,
                                  int64_t y, int64_t width, BooleanArg condense);
//   returns the text's width in pixels. The string is lent.
using StringWidthMethod = double (*)(HostObject graphics, HostString text);
//   returns nothing; fills an oval in the current ForeColor.
using FillOvalMethod = void (*)(HostObject graphics, int64_t x, int64_t y, int64_t w,
                                int64_t h);
//   returns nothing; tells the receiver that the control acted.
using PerformActionMethod = void (*)(HostObject receiver);
//   returns the chosen item or null.
//   owns    the host; no hold comes with it.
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
