// The host's entry points, as plain C-callable functions: registration
// and the runtime's classes, the control's host-side state, the default
// control's answers and the holds on objects and strings. Each one serves
// Host::Current(), checks that it runs on the GUI thread, validates every
// handle against the hold ledger and keeps the accounts. The other entry
// points are in StringEntryPoints.cpp, GraphicsEntryPoints.cpp and
// HostMethods.cpp; the resolver's table gathers all of their functions here.
#include <cstdio>
#include <map>
#include <string>

#include "host/EntryPointSupport.h"

namespace workbench::entry {
namespace {

// Without a current host Begin returns null and the version is dropped. With one, the registry
// gets it unchanged, as no range is checked here.
void RegisterPluginVersion(int32_t version) {
  if (Host* host = Begin(n::kRegisterPluginVersion)) Wired(*host).registry().RecordPluginVersion(version);
}

// The definition pointer is handed on as it came, null included, so judging it is left to
// RegisterControlDefinition.
void PluginRegisterControl(void* definition) {
  if (Host* host = Begin(n::kPluginRegisterControl)) Wired(*host).RegisterControlDefinition(definition);
}

// Answers a class handle by name. A null name is reported as a bad argument, while a class the
// options omit gets a plain null with no report from here.
HostClass PluginObjectType(const char* name) {
  Host* host = Begin(n::kPluginObjectType);
  if (!host) return nullptr;
  if (!name) {
    host->ReportError(ErrorKind::BadArgument, n::kPluginObjectType, "a null class name");
    return nullptr;
  }
  // Noted before the omitted classes are tested, so a lookup that is answered with null on purpose
  // still shows in the record.
  Wired(*host).lookups().NoteClassLookup(name);
  if (host->options().omittedClasses.count(name)) return nullptr;
  return host->registry().ClassHandle(name);
}

// The object is checked before the class, so a call with both wrong is answered on account of the
// object. Once a host exists, each answer goes through BooleanValue; the bare 0 is for a call
// without a host.
HostBooleanResult RuntimeObjectIsa(HostObject object, HostClass cls) {
  Host* host = Begin(n::kRuntimeObjectIsa);
  if (!host) return 0;
  if (!Wired(*host).ledger().Check(object, AnyObject(), n::kRuntimeObjectIsa, true)) {
    return Wired(*host).BooleanValue(false);
  }
  // A class handle counts as this host's only if the registry has a name for it. The same branch
  // serves both failures, and the error kind tells them apart: null gives NullHandle, any other
  // stranger UnknownHandle.
  if (!cls || host->registry().ClassNameOf(cls).empty()) {
    host->ReportError(cls ? ErrorKind::UnknownHandle : ErrorKind::NullHandle, n::kRuntimeObjectIsa,
                      "called without a class of this host");
    return Wired(*host).BooleanValue(false);
  }
  // The ledger has accepted the handle by now, which is why the result of Find is dereferenced
  // without a null test. Keep the check first if this is rearranged.
  return Wired(*host).BooleanValue(host->registry().IsInstanceOf(*host->objects().Find(object), cls));
}

HostObject CreateInstance(HostClass cls) {
  Host* host = Begin(n::kCreateInstance);
  if (!host) return nullptr;
  if (!cls) {
    host->ReportError(ErrorKind::NullHandle, n::kCreateInstance, "called with a null class");
    return nullptr;
  }
  // Null here means the class was not recognised, which is reported below as an unknown handle; a
  // null class was already turned away with its own error kind.
  GenericObject* object = Wired(*host).NewInstanceOf(cls);
  if (!object) {
    host->ReportError(ErrorKind::UnknownHandle, n::kCreateInstance, "not a class of this host");
    return nullptr;
  }
  return object->handle();
}

// Raising means holding and recording: the function takes a host hold, logs the exception's class
// name and handle, and then returns to its caller in the ordinary way.
void RuntimeRaiseException(HostObject exception) {
  Host* host = Begin(n::kRuntimeRaiseException);
  if (!host) return;
  HoldAccount* account = Wired(*host).ledger().Check(exception, {ObjectKind::Exception},
                                              n::kRuntimeRaiseException, true);
  if (!account) return;
  // The running program now refers to the exception: the host holds it.
  Wired(*host).ledger().HostLock(*account);
  // The cast rests on the ledger check above, which lets through only handles of kind Exception.
  auto* object = static_cast<GenericObject*>(host->objects().Find(exception));
  host->logs().NoteException({object->className(), exception});
}

// The caller's record is written only when both the control and the address pass; on a failure it
// keeps whatever it held before.
void GetControlBounds(ControlInstance instance, abi::ControlBounds* bounds) {
  Host* host = Begin(n::kGetControlBounds);
  if (!host) return;
  Control* control = ControlOf(*host, instance, n::kGetControlBounds);
  if (!control || !CheckOut(*host, bounds, n::kGetControlBounds)) return;
  *bounds = control->bounds();
}

// The control's raw value goes out as it is, without BooleanValue, so a value prepared on the
// control reaches the plug-in unchanged. Only the answer for a refused handle is made by
// BooleanValue.
HostBooleanResult GetControlEnabled(ControlInstance instance) {
  Host* host = Begin(n::kGetControlEnabled);
  if (!host) return 0;
  Control* control = ControlOf(*host, instance, n::kGetControlEnabled);
  return control ? control->enabledRaw() : Wired(*host).BooleanValue(false);
}

HostBooleanResult GetControlVisible(ControlInstance instance) {
  Host* host = Begin(n::kGetControlVisible);
  if (!host) return 0;
  Control* control = ControlOf(*host, instance, n::kGetControlVisible);
  return control ? control->visibleRaw() : Wired(*host).BooleanValue(false);
}

// Follows the same rule as GetControlEnabled: raw value for a good handle, BooleanValue(false) for
// a refused one.
HostBooleanResult GetTabPanelVisible(ControlInstance instance) {
  Host* host = Begin(n::kGetTabPanelVisible);
  if (!host) return 0;
  Control* control = ControlOf(*host, instance, n::kGetTabPanelVisible);
  return control ? control->tabPanelVisibleRaw() : Wired(*host).BooleanValue(false);
}

void* GetControlHandle(ControlInstance instance) {
  Host* host = Begin(n::kGetControlHandle);
  if (!host) return nullptr;
  Control* control = ControlOf(*host, instance, n::kGetControlHandle);
  return control ? control->widget() : nullptr;
}

// Null has several causes: a refused control, a host whose options withhold control graphics, or
// no Graphics from NewScreenGraphics. Nothing is cached here, so each successful call asks for a
// Graphics again.
HostObject GetControlGraphics(ControlInstance instance) {
  Host* host = Begin(n::kGetControlGraphics);
  if (!host) return nullptr;
  Control* control = ControlOf(*host, instance, n::kGetControlGraphics);
  if (!control || !host->options().controlGraphics) return nullptr;
  Graphics* graphics = Wired(*host).NewScreenGraphics(*control);
  return graphics ? graphics->handle() : nullptr;
}

// A null answer is not necessarily an error: HandlerFor also returns null, without a report, for
// an event that has no script on this control.
void* GetEventInstance(ControlInstance instance, uint64_t token) {
  Host* host = Begin(n::kGetEventInstance);
  if (!host) return nullptr;
  Control* control = ControlOf(*host, instance, n::kGetEventInstance);
  return control ? Wired(*host).HandlerFor(*control, token) : nullptr;
}

// A null caption is a valid call and is logged with an empty optional, which keeps it distinct
// from a caption without characters. A non-null handle that StringOf refuses ends the call, and no
// accelerator is logged.
void SetAccelerator(ControlInstance instance, HostString caption) {
  Host* host = Begin(n::kSetAccelerator);
  if (!host) return;
  Control* control = ControlOf(*host, instance, n::kSetAccelerator);
  if (!control) return;
  AcceleratorCall call{control, std::nullopt};
  if (caption) {
    StringObject* string = StringOf(*host, caption, n::kSetAccelerator);
    if (!string) return;
    call.caption = string->bytes();
  }
  host->logs().NoteAccelerator(std::move(call));
}

// The text is noted as the host's own before the string is made from it. Each call goes through
// NewPluginString again, since no handle is kept here for reuse.
HostString DefaultControlCaption() {
  Host* host = Begin(n::kDefaultControlCaption);
  if (!host) return nullptr;
  Wired(*host).NoteHostText(host->options().defaultCaption);
  return Wired(*host).NewPluginString(host->options().defaultCaption, abi::kEncodingUTF8).handle();
}

HostString DefaultControlFont() {
  Host* host = Begin(n::kDefaultControlFont);
  if (!host) return nullptr;
  Wired(*host).NoteHostText(host->options().defaultFont);
  return Wired(*host).NewPluginString(host->options().defaultFont, abi::kEncodingUTF8).handle();
}

uint32_t DefaultControlFontSize() {
  Host* host = Begin(n::kDefaultControlFontSize);
  return host ? host->options().defaultFontSize : 0;
}

// Plug-in holds and host holds are taken by separate ledger calls: PluginLock here, HostLock in
// RuntimeRaiseException. A handle that fails the check changes no account.
void LockObject(HostObject object) {
  Host* host = Begin(n::kLockObject);
  if (!host) return;
  if (HoldAccount* account = Wired(*host).ledger().Check(object, AnyObject(), n::kLockObject, true)) {
    Wired(*host).ledger().PluginLock(*account);
  }
}

void UnlockObject(HostObject object) {
  Host* host = Begin(n::kUnlockObject);
  if (!host) return;
  if (HoldAccount* account = Wired(*host).ledger().Check(object, AnyObject(), n::kUnlockObject, true)) {
    Wired(*host).ledger().PluginUnlock(*account, n::kUnlockObject);
  }
}

// Same steps as LockObject, but only handles of kind String are accepted.
void LockString(HostString string) {
  Host* host = Begin(n::kLockString);
  if (!host) return;
  if (HoldAccount* account = Wired(*host).ledger().Check(string, {ObjectKind::String}, n::kLockString, true)) {
    Wired(*host).ledger().PluginLock(*account);
  }
}

void UnlockString(HostString string) {
  Host* host = Begin(n::kUnlockString);
  if (!host) return;
  if (HoldAccount* account =
          Wired(*host).ledger().Check(string, {ObjectKind::String}, n::kUnlockString, true)) {
    Wired(*host).ledger().PluginUnlock(*account, n::kUnlockString);
  }
}

}  // namespace

// Pairs each name constant with its function. A new entry point in this file must get a line here,
// or EntryPointAddress will not find it through this function.
void AnswerRuntimeEntryPoints(n::EntryPointFunctions& functions) {
  functions.Answer<n::kRegisterPluginVersion>(RegisterPluginVersion);
  functions.Answer<n::kPluginRegisterControl>(PluginRegisterControl);
  functions.Answer<n::kPluginObjectType>(PluginObjectType);
  functions.Answer<n::kRuntimeObjectIsa>(RuntimeObjectIsa);
  functions.Answer<n::kCreateInstance>(CreateInstance);
  functions.Answer<n::kRuntimeRaiseException>(RuntimeRaiseException);
  functions.Answer<n::kGetControlBounds>(GetControlBounds);
  functions.Answer<n::kGetControlEnabled>(GetControlEnabled);
  functions.Answer<n::kGetControlVisible>(GetControlVisible);
  functions.Answer<n::kGetTabPanelVisible>(GetTabPanelVisible);
  functions.Answer<n::kGetControlHandle>(GetControlHandle);
  functions.Answer<n::kGetControlGraphics>(GetControlGraphics);
  functions.Answer<n::kGetEventInstance>(GetEventInstance);
  functions.Answer<n::kSetAccelerator>(SetAccelerator);
  functions.Answer<n::kDefaultControlCaption>(DefaultControlCaption);
  functions.Answer<n::kDefaultControlFont>(DefaultControlFont);
  functions.Answer<n::kDefaultControlFontSize>(DefaultControlFontSize);
  functions.Answer<n::kLockObject>(LockObject);
  functions.Answer<n::kUnlockObject>(UnlockObject);
  functions.Answer<n::kLockString>(LockString);
  functions.Answer<n::kUnlockString>(UnlockString);
}

// The common start of the entry points. Without a host there is no log or error list to write to,
// so the message goes to stderr and the caller must return at once with its neutral answer.
Host* Begin(const char* where) {
  Host* host = Host::Current();
  if (!host) {
    std::fprintf(stderr, "workbench: %s called with no current host\n", where);
    return nullptr;
  }
  Wired(*host).OnGuiThread(where);
  // Logged before any argument is looked at, so calls that are later refused appear in the log
  // too.
  host->logs().NoteCall(where);
  return host;
}

// Null means the handle was refused; callers then stop without touching any control state.
Control* ControlOf(Host& host, ControlInstance instance, const char* where) {
  return Item<Control>(host, instance, ObjectKind::Control, where);
}

Graphics* GraphicsOf(Host& host, HostObject graphics, const char* where) {
  return Item<Graphics>(host, graphics, ObjectKind::Graphics, where);
}

StringObject* StringOf(Host& host, HostString string, const char* where) {
  return Item<StringObject>(host, string, ObjectKind::String, where);
}

// Reports but does not correct: for 2 the message reads "a Boolean argument of 2, not 0 or 1" and
// the answer is false. The caller decides whether to go on, as SetPropValueBoolean does.
bool CheckBoolean(Host& host, BooleanArg value, const char* where) {
  if (value <= 1) return true;
  host.ReportError(ErrorKind::BadBoolean, where,
                   "a Boolean argument of " + std::to_string(value) + ", not 0 or 1");
  return false;
}

// Only null is detected. DrawPicturePrimitive also uses this for a rectangle it merely reads.
bool CheckOut(Host& host, const void* address, const char* where) {
  if (address) return true;
  host.ReportError(ErrorKind::BadArgument, where, "a null address to write to");
  return false;
}

}  // namespace workbench::entry

namespace workbench::internal {

namespace {

// The workbench's function for each entry point, from the four files.
abi::names::EntryPointFunctions WorkbenchFunctions() {
  abi::names::EntryPointFunctions functions;
  entry::AnswerRuntimeEntryPoints(functions);
  entry::AnswerStringEntryPoints(functions);
  entry::AnswerGraphicsEntryPoints(functions);
  entry::AnswerMethodLookupEntryPoints(functions);
  return functions;
}

}  // namespace

void* EntryPointAddress(std::string_view name) {
  // Built once, on the first call, and kept for the rest of the process. The keys are views, so
  // the text behind each row's name must last as long as the table.
  static const std::map<std::string_view, void*> table = [] {
    std::map<std::string_view, void*> rows;
    for (const abi::EntryPointRow& row : WorkbenchFunctions().Rows()) rows.emplace(row.name, row.address);
    return rows;
  }();
  auto it = table.find(name);
  // An unknown name is an ordinary outcome and gives null without a report.
  return it == table.end() ? nullptr : it->second;
}

}  // namespace workbench::internal
