// Registration: the control definitions the plug-in hands the host, the
// data offsets and event tokens the host writes into them, the classes the
// host knows, and which program handler an event token names.
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "host/EventHandlers.h"
#include "host/Host.h"
#include "host/Internal.h"

namespace workbench {
namespace {

std::string HexToken(uint64_t token) {
  char text[32];
  std::snprintf(text, sizeof text, "the token 0x%llx", static_cast<unsigned long long>(token));
  return text;
}

}  // namespace

void Host::AddClassRecord(std::string name, std::string superclass, const ClassInfo* control) {
  auto record = std::make_unique<HostClassRecord>();
  record->name = std::move(name);
  record->superclass = std::move(superclass);
  record->control = control;
  hostClasses_.push_back(std::move(record));
}

// The host's own classes, which "pluginObjectType" answers and
// "RuntimeObjectIsa" and "CreateInstance" take.
void Host::AddHostClasses() {
  AddClassRecord(abi::names::kDesktopUIControl, "");
  AddClassRecord(abi::names::kRuntimeException, "");
  AddClassRecord(abi::names::kOutOfBoundsException, abi::names::kRuntimeException);
  AddClassRecord("MenuItem", "");
  AddClassRecord("DesktopMenuItem", "");
  AddClassRecord("Picture", "");
  AddClassRecord("Graphics", "");
  AddClassRecord("ColorGroup", "");
}

// The host writes `dataOffset` and the tokens into the plug-in's records:
// they must be writable, or the write is reported instead of made.
void Host::WriteIntoRecord(const AddressMap& map, void* field, uint64_t value, const std::string& what) {
  if (!map.Writable(field, sizeof value)) {
    ReportError(ErrorKind::Registration, abi::names::kPluginRegisterControl,
                what + " does not lie in a writable part of " + map.name());
    return;
  }
  std::memcpy(field, &value, sizeof value);
}

// Records of the loaded plug-in that changed since registration, outside
// the fields the host writes. Each change is reported once.
void Host::CheckRecordsUnchanged() {
  for (ClassInfo& info : classes_) {
    if (!info.fromLoadedObject) continue;
    for (const std::string& change : TakeRecordChanges(info)) {
      ReportError(ErrorKind::Registration, "end of test", change);
    }
  }
}

// Null definitions and one class too many are reported and not read.
bool Host::AcceptsDefinition(const void* definition) {
  if (!definition) {
    ReportError(ErrorKind::NullHandle, abi::names::kPluginRegisterControl,
                "called with a null definition");
    return false;
  }
  if (classes_.size() >= internal::kMaxClasses) {
    ReportError(ErrorKind::Registration, abi::names::kPluginRegisterControl,
                "more than " + std::to_string(internal::kMaxClasses) + " classes");
    return false;
  }
  return true;
}

void Host::RegisterControlDefinition(void* definition) {
  ++registerControlCalls_;
  if (!AcceptsDefinition(definition)) return;
  // Records the plug-in registers while it loads must lie in its own load
  // segments; others (built by a test in its own memory) in readable memory.
  const bool fromPlugin = LoadingNow() && !pluginSegments_.empty();
  const AddressMap map = fromPlugin ? pluginSegments_ : AddressMap::OfProcess();
  ClassInfo info = ReadControlDefinition(definition, map);
  const size_t index = classes_.size();
  for (const std::string& fault : info.layoutFaults) {
    ReportError(ErrorKind::Registration, abi::names::kPluginRegisterControl, fault);
  }
  if (!info.readable) return;
  info.fromLoadedObject = fromPlugin;
  if (FindClass(info.name)) {
    ReportError(ErrorKind::Registration, abi::names::kPluginRegisterControl,
                "class " + info.name + " registered twice");
  }

  // Each class gets its own offset, so that a plug-in that adds another
  // class's offset reads the wrong bytes.
  const uint64_t dataOffset = kFirstDataOffset + kDataOffsetStride * index;
  WriteIntoRecord(map, static_cast<char*>(definition) + abi::control_definition::kDataOffset,
                  dataOffset, info.name + " dataOffset");
  info.dataOffset = dataOffset;
  info.registrationIndex = index;
  WriteTokens(info, map, index);

  classes_.push_back(std::move(info));
  const ClassInfo& added = classes_.back();
  AddClassRecord(added.name, added.IsDesktop() ? abi::names::kDesktopUIControl : "", &added);
}

// A fresh token into each event record of the class registered at `index`.
void Host::WriteTokens(ClassInfo& info, const AddressMap& map, size_t index) {
  for (size_t i = 0; i < info.events.size(); ++i) {
    const uint64_t token = ++nextToken_;
    void* record = const_cast<void*>(info.events[i].record);
    WriteIntoRecord(map, static_cast<char*>(record) + abi::event_definition::kToken, token,
                    info.name + "." + info.events[i].name + " token");
    info.events[i].token = token;
    tokens_[token] = TokenTarget{index, i};
    ShareTokenWithEarlierClasses(info.events[i].record, token);
  }
}

// An event record that an earlier class registered too now holds the later
// token, and that token is the one both classes' instances look up with.
void Host::ShareTokenWithEarlierClasses(const void* eventRecord, uint64_t token) {
  for (ClassInfo& earlier : classes_) {
    for (EventInfo& event : earlier.events) {
      if (event.record == eventRecord) event.token = token;
    }
  }
}

const ClassInfo* Host::FindClass(std::string_view name) const {
  for (const ClassInfo& info : classes_) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

const ClassInfo& Host::Class(std::string_view name) const {
  const ClassInfo* info = FindClass(name);
  if (!info) {
    const_cast<Host*>(this)->ReportError(ErrorKind::Usage, "Class",
                                         "no class " + std::string(name) + " is registered");
    throw std::out_of_range("no registered class " + std::string(name));
  }
  return *info;
}

std::vector<std::string> Host::ClassNames() const {
  std::vector<std::string> names;
  for (const ClassInfo& info : classes_) names.push_back(info.name);
  return names;
}

std::optional<Host::TokenTarget> Host::TokenOwner(uint64_t token) const {
  auto it = tokens_.find(token);
  if (it == tokens_.end()) return std::nullopt;
  return it->second;
}

abi::HostClass Host::ClassHandle(std::string_view name) const {
  for (const auto& record : hostClasses_) {
    if (record->name == name) return reinterpret_cast<abi::HostClass>(record.get());
  }
  return nullptr;
}

std::string Host::ClassNameOf(abi::HostClass cls) const {
  for (const auto& record : hostClasses_) {
    if (reinterpret_cast<abi::HostClass>(record.get()) == cls) return record->name;
  }
  return {};
}

bool Host::IsInstanceOf(HostItem& item, abi::HostClass cls) const {
  const std::string target = ClassNameOf(cls);
  if (target.empty()) return false;
  std::string name;
  switch (item.kind()) {
    case ObjectKind::Control: name = static_cast<Control&>(item).className(); break;
    case ObjectKind::Exception:
    case ObjectKind::Generic: name = static_cast<GenericObject&>(item).className(); break;
    case ObjectKind::MenuItem: name = "MenuItem"; break;
    case ObjectKind::DesktopMenuItem: name = "DesktopMenuItem"; break;
    case ObjectKind::Picture: name = "Picture"; break;
    case ObjectKind::Graphics: name = "Graphics"; break;
    case ObjectKind::ColorGroup: name = "ColorGroup"; break;
    default: return false;
  }
  for (int depth = 0; depth < 16 && !name.empty(); ++depth) {
    if (name == target) return true;
    abi::HostClass handle = ClassHandle(name);
    if (!handle) return false;
    name = reinterpret_cast<const HostClassRecord*>(handle)->superclass;
  }
  return false;
}

bool Host::GenerationUnknowable() const {
  return options_.omittedEntryPoints.count(abi::names::kRuntimeObjectIsa) > 0 ||
         options_.omittedEntryPoints.count(abi::names::kPluginObjectType) > 0 ||
         options_.omittedClasses.count(abi::names::kDesktopUIControl) > 0;
}

// ---------------------------------------------------------------------------
// Event tokens and the program's handlers

std::string Host::DescribeForeignToken(uint64_t token) const {
  auto target = TokenOwner(token);
  if (!target) return "a token this host never wrote";
  const ClassInfo& owner = classes_[target->classIndex];
  const EventInfo& event = owner.events[target->eventIndex];
  const std::string name = owner.name + "." + event.name;
  if (event.token != token) return "the token " + name + " had until a later registration overwrote it";
  return "the token of " + name;
}

// Only the tokens in the event table of the instance's own class name its
// events: the other generation's token, a token cut to 32 bits or one
// overwritten by a later registration names no handler of this instance.
// `eventClass` is set to the class whose table holds the event.
const EventInfo* Host::FindEventOfToken(const Control& control, uint64_t token,
                                        const ClassInfo*& eventClass) const {
  const ClassInfo& own = control.cls();
  eventClass = &own;
  const EventInfo* found = nullptr;
  for (const EventInfo& candidate : own.events) {
    if (candidate.token == token) found = &candidate;
  }
  if (found || !GenerationUnknowable()) return found;
  // This host cannot tell the plug-in an instance's generation, so a
  // Desktop instance rightly takes itself for classic and asks with its
  // classic partner's token.
  auto target = TokenOwner(token);
  const ClassInfo* partner = target ? &classes_[target->classIndex] : nullptr;
  if (partner && partner->behaviourTable == own.behaviourTable &&
      partner->events[target->eventIndex].token == token) {
    eventClass = partner;
    return &partner->events[target->eventIndex];
  }
  return nullptr;
}

void* Host::HandlerFor(Control& control, uint64_t token) {
  const ClassInfo* eventClass = nullptr;
  const EventInfo* found = FindEventOfToken(control, token, eventClass);
  if (!found) {
    ReportError(ErrorKind::BadArgument, abi::names::kGetEventInstance,
                control.Describe() + " asked with " + HexToken(token) + ", " + DescribeForeignToken(token) +
                    ", which is not in the event table of " + control.cls().name);
    return nullptr;
  }
  const EventInfo& event = *found;
  if (!control.ScriptFor(event.name)) return nullptr;
  HandlerBinding binding;
  binding.host = this;
  binding.control = &control;
  binding.eventClass = eventClass->name;
  binding.name = event.name;
  binding.declaration = event.declaration;
  binding.signature = ParseDeclaration(event.declaration);
  void* handler = handler_pool::Acquire(binding);
  if (!handler) {
    ReportError(ErrorKind::Usage, abi::names::kGetEventInstance,
                handler_pool::Supports(binding.signature)
                    ? "every handler for \"" + event.declaration + "\" is in use"
                    : "no handler can take the signature \"" + event.declaration + "\"");
  }
  return handler;
}

}  // namespace workbench
