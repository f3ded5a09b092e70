/*
 * Binds the plug-in to the host by name: a table of addresses, filled on demand, stands between
 * the wrappers in namespace host and the resolver that StoreResolver keeps. A wrapper hands its
 * arguments to a call template, which gets the address from EntryAddress, casts it to a function
 * type built from those arguments and calls it, or gives back a neutral result when there is no
 * address. LenB takes another route, through the REALLoadGlobalMethod wrapper and so through a
 * second slot of the same table. StoreResolver has to run first, because until then lookups yield
 * null.
 */
#include "host/PluginMain.h"

#include <iterator>

namespace vantrel {
namespace {

// The name each slot is resolved by, listed with the slot it fills; "LenB"
// is a global method declaration, resolved through "REALLoadGlobalMethod"
// instead of the resolver.
struct EntryName {
  // Serves the compile-time check alone: Resolve picks a name by its index and does not read this
  // field.
  EntrySlot slot;
  // Passed to the resolver letter for letter. It may differ from the enumerator: GetControlEnabled
  // asks for "REALGetControlEnabled".
  const char* name;
};

// The order must follow EntrySlot, since Resolve uses the slot's number as the index here. A new
// enumerator needs its name at the same position.
constexpr EntryName kEntryNames[] = {
    {EntrySlot::PluginRegisterControl, "PluginRegisterControl"},
    {EntrySlot::PluginObjectType, "pluginObjectType"},
    {EntrySlot::RuntimeObjectIsa, "RuntimeObjectIsa"},
    {EntrySlot::CreateInstance, "CreateInstance"},
    {EntrySlot::RuntimeRaiseException, "RuntimeRaiseException"},
    {EntrySlot::GetControlBounds, "GetControlBounds"},
    {EntrySlot::GetControlEnabled, "REALGetControlEnabled"},
    {EntrySlot::GetControlVisible, "GetControlVisible"},
    {EntrySlot::GetTabPanelVisible, "GetTabPanelVisible"},
    {EntrySlot::GetControlHandle, "REALGetControlHandle"},
    {EntrySlot::GetControlGraphics, "REALGetControlGraphics"},
    {EntrySlot::GetEventInstance, "GetEventInstance"},
    {EntrySlot::SetAccelerator, "REALSetAccelerator"},
    {EntrySlot::DefaultControlCaption, "PluginDefaultControlCaption"},
    {EntrySlot::DefaultControlFont, "PluginDefaultControlFont"},
    {EntrySlot::DefaultControlFontSize, "PluginDefaultControlFontSize"},
    {EntrySlot::LockObject, "REALLockObject"},
    {EntrySlot::UnlockObject, "REALUnlockObject"},
    {EntrySlot::LockString, "REALLockString"},
    {EntrySlot::UnlockString, "REALUnlockString"},
    {EntrySlot::LockPictureDescription, "lockPictureDescription"},
    {EntrySlot::UnlockPictureDescription, "unlockPictureDescription"},
    {EntrySlot::BuildStringWithEncoding, "REALBuildStringWithEncoding"},
    {EntrySlot::GetStringEncoding, "REALGetStringEncoding"},
    {EntrySlot::GetStringData, "PluginGetStringData"},
    {EntrySlot::DisposeStringData, "PluginDisposeStringData"},
    {EntrySlot::StringGetCString, "StringGetCString"},
    {EntrySlot::LoadObjectMethod, "REALLoadObjectMethod"},
    {EntrySlot::LoadGlobalMethod, "REALLoadGlobalMethod"},
    {EntrySlot::SetPropValueString, "REALSetPropValueString"},
    {EntrySlot::SetPropValueInteger, "REALSetPropValueInteger"},
    {EntrySlot::SetPropValueBoolean, "REALSetPropValueBoolean"},
    {EntrySlot::SetPropValueSingle, "REALSetPropValueSingle"},
    {EntrySlot::SetPropValueColor, "REALSetPropValueColor"},
    {EntrySlot::GetPropValueColor, "REALGetPropValueColor"},
    {EntrySlot::GetPropValueInteger, "REALGetPropValueInteger"},
    {EntrySlot::GetGraphicsOrigin, "REALGetGraphicsOrigin"},
    {EntrySlot::DrawPicturePrimitive, "REALDrawPicturePrimitive"},
    {EntrySlot::LenB, kLenBDeclaration},
};

// The index of the first entry that is not listed at its own slot, or the
// slot count when every entry is.
constexpr size_t FirstMisplacedEntry() {
  for (size_t index = 0; index < std::size(kEntryNames); ++index) {
    // With GetControlEnabled (6) and GetControlVisible (7) swapped, index 6 holds slot 7 and the
    // function returns 6.
    if (static_cast<size_t>(kEntryNames[index].slot) != index) return index;
  }
  return std::size(kEntryNames);
}

// The array takes its length from its initialisers, so an enumerator added without a name stops
// the build here instead of letting Resolve read past the end.
static_assert(std::size(kEntryNames) == kEntrySlotCount, "one name for every slot");
static_assert(FirstMisplacedEntry() == kEntrySlotCount, "every name sits at the slot it resolves");

// Null until StoreResolver runs; Resolve checks for that and answers null.
HostResolver gResolver = nullptr;
// Indexed by EntrySlot. Null stands both for a slot not asked for yet and for one the host did not
// answer; nothing tells the two apart.
void* gEntryTable[kEntrySlotCount] = {};

void* Resolve(EntrySlot slot) {
  // This re-enters EntryAddress for the LoadGlobalMethod slot, which goes to the resolver, so the
  // recursion ends after one level. Without that entry point the answer is null and LenB stays
  // unresolved.
  if (slot == EntrySlot::LenB) return host::REALLoadGlobalMethod(kLenBDeclaration);
  return gResolver ? gResolver(kEntryNames[static_cast<size_t>(slot)].name) : nullptr;
}

// Args are deduced from what the wrapper passes and become the parameter types of the called
// function. Changing the type of a wrapper's argument therefore changes the call made to the host,
// and the cast hides any mismatch from the compiler. Result is named by the caller, so a plain
// nullptr or 0 converts to it.
template <EntrySlot Slot, typename Result, typename... Args>
Result CallEntry(Result neutral, Args... args) {
  void* address = EntryAddress(Slot);
  if (address == nullptr) return neutral;
  return reinterpret_cast<Result (*)(Args...)>(address)(args...);
}

// Separate from CallEntry because a void call has no neutral value to hand back. The caller cannot
// learn from it whether the host was reached.
template <EntrySlot Slot, typename... Args>
void CallEntryWithoutResult(Args... args) {
  void* address = EntryAddress(Slot);
  if (address == nullptr) return;
  reinterpret_cast<void (*)(Args...)>(address)(args...);
}

// Host Booleans are read as a full register and judged by the low 8 bits.
template <EntrySlot Slot, typename... Args>
bool CallBooleanEntry(Args... args) {
  // A raw result of 0x100 is false and 0x101 is true, because only the low byte is tested. The
  // neutral 0 makes a missing entry point read as false.
  return HostBoolean(CallEntry<Slot, HostBooleanResult>(0, args...));
}

// Returns the boundary type, so that the call template deduces BooleanArg for the parameter and
// not bool.
BooleanArg BooleanArgument(bool value) { return value ? 1 : 0; }

}  // namespace


// Leaves gEntryTable as it is: addresses already found stay in use, and only empty slots would ask
// a newly stored resolver.
void StoreResolver(HostResolver resolver) { gResolver = resolver; }

void* EntryAddress(EntrySlot slot) {
  // A reference into the table, so the assignment below is what keeps the answer for the next
  // call.
  void*& entry = gEntryTable[static_cast<size_t>(slot)];
  if (entry == nullptr) entry = Resolve(slot);
  return entry;
}

namespace host {

void PluginRegisterControl(ControlDefinition* definition) {
  CallEntryWithoutResult<EntrySlot::PluginRegisterControl>(definition);
}

HostClass pluginObjectType(const char* className) {
  return CallEntry<EntrySlot::PluginObjectType, HostClass>(nullptr, className);
}

bool RuntimeObjectIsa(HostObject object, HostClass hostClass) {
  return CallBooleanEntry<EntrySlot::RuntimeObjectIsa>(object, hostClass);
}

HostObject CreateInstance(HostClass hostClass) {
  // Stops before any lookup, so a class the host did not know gives no instance.
  // RaiseOutOfBoundsException depends on this when its class is null.
  if (hostClass == nullptr) return nullptr;
  return CallEntry<EntrySlot::CreateInstance, HostObject>(nullptr, hostClass);
}

void RuntimeRaiseException(HostObject exception) {
  CallEntryWithoutResult<EntrySlot::RuntimeRaiseException>(exception);
}

void GetControlBounds(ControlInstance instance, ControlBounds* bounds) {
  *bounds = ControlBounds{};
  CallEntryWithoutResult<EntrySlot::GetControlBounds>(instance, bounds);
}

ControlBounds GetControlBounds(ControlInstance instance) {
  ControlBounds bounds;
  // The record above is uninitialised; the pointer overload zeroes it before asking the host, so
  // the returned copy is defined either way.
  GetControlBounds(instance, &bounds);
  return bounds;
}

bool REALGetControlEnabled(ControlInstance instance) {
  return CallBooleanEntry<EntrySlot::GetControlEnabled>(instance);
}

bool GetControlVisible(ControlInstance instance) {
  return CallBooleanEntry<EntrySlot::GetControlVisible>(instance);
}

bool GetTabPanelVisible(ControlInstance instance) {
  return CallBooleanEntry<EntrySlot::GetTabPanelVisible>(instance);
}

void* REALGetControlHandle(ControlInstance instance) {
  return CallEntry<EntrySlot::GetControlHandle, void*>(nullptr, instance);
}

HostObject REALGetControlGraphics(ControlInstance instance) {
  return CallEntry<EntrySlot::GetControlGraphics, HostObject>(nullptr, instance);
}

void* GetEventInstance(ControlInstance instance, uint64_t token) {
  return CallEntry<EntrySlot::GetEventInstance, void*>(nullptr, instance, token);
}

void REALSetAccelerator(ControlInstance instance, HostString caption) {
  CallEntryWithoutResult<EntrySlot::SetAccelerator>(instance, caption);
}

HostString PluginDefaultControlCaption() {
  return CallEntry<EntrySlot::DefaultControlCaption, HostString>(nullptr);
}

HostString PluginDefaultControlFont() {
  return CallEntry<EntrySlot::DefaultControlFont, HostString>(nullptr);
}

uint32_t PluginDefaultControlFontSize() {
  return CallEntry<EntrySlot::DefaultControlFontSize, uint32_t>(0);
}

void REALLockObject(HostObject object) {
  // The null test here and in the three wrappers below lets destructors and cleanup code release a
  // handle without testing it first.
  if (object != nullptr) CallEntryWithoutResult<EntrySlot::LockObject>(object);
}

void REALUnlockObject(HostObject object) {
  if (object != nullptr) CallEntryWithoutResult<EntrySlot::UnlockObject>(object);
}

void REALLockString(HostString string) {
  if (string != nullptr) CallEntryWithoutResult<EntrySlot::LockString>(string);
}

void REALUnlockString(HostString string) {
  if (string != nullptr) CallEntryWithoutResult<EntrySlot::UnlockString>(string);
}

void lockPictureDescription(HostObject picture, PictureDescription* description) {
  // Unlike GetControlBounds, nothing is cleared beforehand: without an address the description
  // keeps what the caller put in it.
  CallEntryWithoutResult<EntrySlot::LockPictureDescription>(picture, description);
}

void unlockPictureDescription(HostObject picture) {
  CallEntryWithoutResult<EntrySlot::UnlockPictureDescription>(picture);
}

HostString REALBuildStringWithEncoding(const char* bytes, int32_t length, uint32_t encoding) {
  return CallEntry<EntrySlot::BuildStringWithEncoding, HostString>(nullptr, bytes, length, encoding);
}

uint32_t REALGetStringEncoding(HostString string) {
  return CallEntry<EntrySlot::GetStringEncoding, uint32_t>(0, string);
}

bool PluginGetStringData(HostString string, uint32_t encoding, StringData* data) {
  // False also covers a missing entry point, and then data is not written. PluginString clears its
  // record in that case.
  return CallBooleanEntry<EntrySlot::GetStringData>(string, encoding, data);
}

void PluginDisposeStringData(StringData* data) {
  CallEntryWithoutResult<EntrySlot::DisposeStringData>(data);
}

const char* StringGetCString(HostString string) {
  return CallEntry<EntrySlot::StringGetCString, const char*>(nullptr, string);
}

void* REALLoadObjectMethod(HostObject object, const char* declaration) {
  return CallEntry<EntrySlot::LoadObjectMethod, void*>(nullptr, object, declaration);
}

void* REALLoadGlobalMethod(const char* declaration) {
  // The cast makes the first parameter deduce as void*; a bare nullptr would deduce std::nullptr_t
  // as the parameter type.
  return CallEntry<EntrySlot::LoadGlobalMethod, void*>(nullptr, static_cast<void*>(nullptr), declaration);
}

bool REALSetPropValueString(HostObject object, const char* property, HostString value) {
  return CallBooleanEntry<EntrySlot::SetPropValueString>(object, property, value);
}

bool REALSetPropValueInteger(HostObject object, const char* property, int64_t value) {
  return CallBooleanEntry<EntrySlot::SetPropValueInteger>(object, property, value);
}

bool REALSetPropValueBoolean(HostObject object, const char* property, bool value) {
  return CallBooleanEntry<EntrySlot::SetPropValueBoolean>(object, property, BooleanArgument(value));
}

bool REALSetPropValueSingle(HostObject object, const char* property, float value) {
  // The parameter type is float, so the value travels in single precision and is not widened to
  // double.
  return CallBooleanEntry<EntrySlot::SetPropValueSingle>(object, property, value);
}

bool REALSetPropValueColor(HostObject object, const char* property, HostColor value) {
  return CallBooleanEntry<EntrySlot::SetPropValueColor>(object, property, value);
}

bool REALGetPropValueColor(HostObject object, const char* property, HostColor* value) {
  *value = 0;
  return CallBooleanEntry<EntrySlot::GetPropValueColor>(object, property, value);
}

bool REALGetPropValueInteger(HostObject object, const char* property, int64_t* value) {
  *value = 0;
  // Callers such as PluginGraphics::TextAscent ignore the returned bool and rely on the zero
  // stored above.
  return CallBooleanEntry<EntrySlot::GetPropValueInteger>(object, property, value);
}

void REALGetGraphicsOrigin(HostObject graphics, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  // With no result to check, an origin of 0, 0 can mean either a real origin or a host that did
  // not answer.
  CallEntryWithoutResult<EntrySlot::GetGraphicsOrigin>(graphics, x, y);
}

void REALDrawPicturePrimitive(HostObject graphics, HostObject picture, const ControlBounds* destination, int32_t option) {
  CallEntryWithoutResult<EntrySlot::DrawPicturePrimitive>(graphics, picture, destination, option);
}

int64_t LenB(HostString string) {
  // Goes through the table like the others, though its address comes from a method declaration.
  // Zero therefore means an empty string or no method, and HostStringBytes treats both as empty.
  return CallEntry<EntrySlot::LenB, int64_t>(0, string);
}

}  // namespace host
}  // namespace vantrel
