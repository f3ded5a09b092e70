// The host binding: the resolver handed to REALPluginMain, the table of
// lazily resolved host entry points, and one wrapper per entry point.
//
// Lookup rule: a wrapper whose slot is empty asks the resolver for its name
// and stores the answer, null included; with an address it calls through,
// otherwise it returns the neutral result (false, null, 0, or nothing). An
// entry point the host lacks is therefore asked for again at every use.
// Every wrapper runs on the host's GUI thread, inside a host callback.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/HostTypes.h"

namespace vantrel {

// Returns the address of the named host service, or null; the host owns the
// address. Called on the thread that called REALPluginMain.
using HostResolver = void* (*)(const char* name);

// Looked up directly by REALPluginMain, not through a slot.
inline constexpr const char kRegisterPluginVersion[] = "RegisterPluginVersion";
// The version of the host's plug-in interface the library is written for
// (the entry points and host methods with their forms, the records' meaning),
// declared once through "RegisterPluginVersion" before registration. The
// host answers nothing, so the plug-in cannot tell whether it accepts the
// number; a host without the entry point is not told and gets the classes
// all the same. The workbench records every number it is given and refuses
// none. The layout of the records has a version of its own,
// kDefinitionVersion.
inline constexpr int32_t kPluginApiVersion = 13;

// One slot per entry point, plus the global "LenB" method.
enum class EntrySlot : size_t {
  PluginRegisterControl,
  PluginObjectType,
  RuntimeObjectIsa,
  CreateInstance,
  RuntimeRaiseException,
  GetControlBounds,
  GetControlEnabled,
  GetControlVisible,
  GetTabPanelVisible,
  GetControlHandle,
  GetControlGraphics,
  GetEventInstance,
  SetAccelerator,
  DefaultControlCaption,
  DefaultControlFont,
  DefaultControlFontSize,
  LockObject,
  UnlockObject,
  LockString,
  UnlockString,
  LockPictureDescription,
  UnlockPictureDescription,
  BuildStringWithEncoding,
  GetStringEncoding,
  GetStringData,
  DisposeStringData,
  StringGetCString,
  LoadObjectMethod,
  LoadGlobalMethod,
  SetPropValueString,
  SetPropValueInteger,
  SetPropValueBoolean,
  SetPropValueSingle,
  SetPropValueColor,
  GetPropValueColor,
  GetPropValueInteger,
  GetGraphicsOrigin,
  DrawPicturePrimitive,
  LenB,
  Count
};

inline constexpr size_t kEntrySlotCount = static_cast<size_t>(EntrySlot::Count);
static_assert(kEntrySlotCount == 39);

inline constexpr const char kLenBDeclaration[] = "LenB( s as string ) as integer";

// Stores the resolver; called once by REALPluginMain before anything else.
void StoreResolver(HostResolver resolver);

// Resolves the slot if needed and returns its address, or null.
void* EntryAddress(EntrySlot slot);

// Host Booleans count by their low 8 bits.
inline bool HostBoolean(HostBooleanResult raw) { return (raw & 0xFF) != 0; }

struct ControlDefinition;

// Wrappers, spelt as the host names its entry points. Booleans handed to
// the host are 0 or 1. Results marked "owned" carry one hold for the caller.
namespace host {

void PluginRegisterControl(ControlDefinition* definition);
HostClass pluginObjectType(const char* className);
bool RuntimeObjectIsa(HostObject object, HostClass hostClass);
HostObject CreateInstance(HostClass hostClass);  // owned; null for a null class
void RuntimeRaiseException(HostObject exception);
// Fills bounds; all zero when the host cannot answer.
void GetControlBounds(ControlInstance instance, ControlBounds* bounds);
ControlBounds GetControlBounds(ControlInstance instance);
bool REALGetControlEnabled(ControlInstance instance);
bool GetControlVisible(ControlInstance instance);
bool GetTabPanelVisible(ControlInstance instance);
void* REALGetControlHandle(ControlInstance instance);          // a GtkWidget*, host's
HostObject REALGetControlGraphics(ControlInstance instance);   // owned
void* GetEventInstance(ControlInstance instance, uint64_t token);
void REALSetAccelerator(ControlInstance instance, HostString caption);
HostString PluginDefaultControlCaption();  // owned
HostString PluginDefaultControlFont();     // owned
uint32_t PluginDefaultControlFontSize();
void REALLockObject(HostObject object);      // no call for null
void REALUnlockObject(HostObject object);    // no call for null
void REALLockString(HostString string);      // no call for null
void REALUnlockString(HostString string);    // no call for null
void lockPictureDescription(HostObject picture, PictureDescription* description);
void unlockPictureDescription(HostObject picture);
HostString REALBuildStringWithEncoding(const char* bytes, int32_t length, uint32_t encoding);  // owned
uint32_t REALGetStringEncoding(HostString string);
bool PluginGetStringData(HostString string, uint32_t encoding, StringData* data);
void PluginDisposeStringData(StringData* data);
const char* StringGetCString(HostString string);
void* REALLoadObjectMethod(HostObject object, const char* declaration);
void* REALLoadGlobalMethod(const char* declaration);  // passes null as the first argument
bool REALSetPropValueString(HostObject object, const char* property, HostString value);
bool REALSetPropValueInteger(HostObject object, const char* property, int64_t value);
bool REALSetPropValueBoolean(HostObject object, const char* property, bool value);
bool REALSetPropValueSingle(HostObject object, const char* property, float value);
bool REALSetPropValueColor(HostObject object, const char* property, HostColor value);
// Sets *value to 0 before asking, so it stays 0 when the host cannot answer.
bool REALGetPropValueColor(HostObject object, const char* property, HostColor* value);
bool REALGetPropValueInteger(HostObject object, const char* property, int64_t* value);
// Sets both to 0 before asking.
void REALGetGraphicsOrigin(HostObject graphics, int32_t* x, int32_t* y);
void REALDrawPicturePrimitive(HostObject graphics, HostObject picture, const ControlBounds* destination, int32_t option);
// The global "LenB( s as string ) as integer": returns the string's length
// in bytes, 0 when the host has none. The string is lent.
int64_t LenB(HostString string);

}  // namespace host
}  // namespace vantrel
