// The function types of the binary interface: what the plug-in provides
// (its entry, the callbacks, getters and setters), the entry points the host
// answers through the resolver, and the host methods found by declaration.
// See Abi.h.
#pragma once

#include <cstdint>

#include "host/AbiValues.h"

namespace workbench::abi {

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

}  // namespace workbench::abi
