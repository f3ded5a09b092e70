#include "host/ClassRegistry.h"

#include <cstring>
#include <stdexcept>

namespace workbench {

ClassRegistry::ClassRegistry(ErrorSink report) : report_(std::move(report)) {
  classes_.reserve(kMaxClasses);
  AddHostClasses();
}

void ClassRegistry::AddClassRecord(std::string name, std::string superclass, const ClassInfo* control) {
  auto record = std::make_unique<HostClassRecord>();
  record->name = std::move(name);
  record->superclass = std::move(superclass);
  record->control = control;
  hostClasses_.push_back(std::move(record));
}

// The host's own classes, which "pluginObjectType" answers and
// "RuntimeObjectIsa" and "CreateInstance" take.
void ClassRegistry::AddHostClasses() {
  AddClassRecord(abi::names::kDesktopUIControl, "");
  AddClassRecord(abi::names::kRuntimeException, "");
  AddClassRecord(abi::names::kOutOfBoundsException, abi::names::kRuntimeException);
  AddClassRecord("MenuItem", "");
  AddClassRecord("DesktopMenuItem", "");
  AddClassRecord("Picture", "");
  AddClassRecord("Graphics", "");
  AddClassRecord("ColorGroup", "");
}

// ---------------------------------------------------------------------------
// Registration

// The host writes `dataOffset` and the tokens into the plug-in's records:
// they must be writable, or the write is reported instead of made.
void ClassRegistry::WriteIntoRecord(const AddressMap& map, void* field, uint64_t value, const std::string& what) {
  if (!map.Writable(field, sizeof value)) {
    report_(ErrorKind::Registration, abi::names::kPluginRegisterControl,
            what + " does not lie in a writable part of " + map.name());
    return;
  }
  std::memcpy(field, &value, sizeof value);
}

// Records of the loaded plug-in that changed since registration, outside
// the fields the host writes. Each change is reported once.
void ClassRegistry::CheckRecordsUnchanged() {
  for (ClassInfo& info : classes_) {
    if (!info.fromLoadedObject) continue;
    for (const std::string& change : TakeRecordChanges(info)) {
      report_(ErrorKind::Registration, "end of test", change);
    }
  }
}

// Null definitions and one class too many are reported and not read.
bool ClassRegistry::AcceptsDefinition(const void* definition) {
  if (!definition) {
    report_(ErrorKind::NullHandle, abi::names::kPluginRegisterControl, "called with a null definition");
    return false;
  }
  if (classes_.size() >= kMaxClasses) {
    report_(ErrorKind::Registration, abi::names::kPluginRegisterControl,
            "more than " + std::to_string(kMaxClasses) + " classes");
    return false;
  }
  return true;
}

void ClassRegistry::Register(void* definition, const AddressMap& map, bool fromLoadedObject) {
  ++registerControlCalls_;
  if (!AcceptsDefinition(definition)) return;
  ClassInfo info = ReadControlDefinition(definition, map);
  const size_t index = classes_.size();
  for (const std::string& fault : info.layoutFaults) {
    report_(ErrorKind::Registration, abi::names::kPluginRegisterControl, fault);
  }
  if (!info.readable) return;
  info.fromLoadedObject = fromLoadedObject;
  if (Find(info.name)) {
    report_(ErrorKind::Registration, abi::names::kPluginRegisterControl, "class " + info.name + " registered twice");
  }

  // Each class gets its own offset, so that a plug-in that adds another
  // class's offset reads the wrong bytes.
  const uint64_t dataOffset = kFirstDataOffset + kDataOffsetStride * index;
  WriteIntoRecord(map, static_cast<char*>(definition) + abi::control_definition::kDataOffset, dataOffset,
                  info.name + " dataOffset");
  info.dataOffset = dataOffset;
  info.registrationIndex = index;
  WriteTokens(info, map, index);

  classes_.push_back(std::move(info));
  const ClassInfo& added = classes_.back();
  AddClassRecord(added.name, added.IsDesktop() ? abi::names::kDesktopUIControl : "", &added);
}

// A fresh token into each event record of the class registered at `index`.
void ClassRegistry::WriteTokens(ClassInfo& info, const AddressMap& map, size_t index) {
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
void ClassRegistry::ShareTokenWithEarlierClasses(const void* eventRecord, uint64_t token) {
  for (ClassInfo& earlier : classes_) {
    for (EventInfo& event : earlier.events) {
      if (event.record == eventRecord) event.token = token;
    }
  }
}

// ---------------------------------------------------------------------------
// Registered classes

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  for (const ClassInfo& info : classes_) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

const ClassInfo& ClassRegistry::Class(std::string_view name) const {
  const ClassInfo* info = Find(name);
  if (!info) {
    report_(ErrorKind::Usage, "Class", "no class " + std::string(name) + " is registered");
    throw std::out_of_range("no registered class " + std::string(name));
  }
  return *info;
}

std::vector<std::string> ClassRegistry::Names() const {
  std::vector<std::string> names;
  for (const ClassInfo& info : classes_) names.push_back(info.name);
  return names;
}

std::vector<DataRegion> ClassRegistry::DataRegionsOf(const ClassInfo& cls, bool generationUnknowable) const {
  std::vector<DataRegion> regions{{cls.dataOffset, cls.dataSize}};
  if (!generationUnknowable || !cls.IsDesktop()) return regions;
  for (const ClassInfo& other : classes_) {
    if (!other.IsDesktop() && other.behaviourTable == cls.behaviourTable) {
      regions.push_back({other.dataOffset, other.dataSize});
    }
  }
  return regions;
}

// ---------------------------------------------------------------------------
// Event tokens

std::optional<ClassRegistry::TokenTarget> ClassRegistry::TokenOwner(uint64_t token) const {
  auto it = tokens_.find(token);
  if (it == tokens_.end()) return std::nullopt;
  return it->second;
}

std::string ClassRegistry::DescribeToken(uint64_t token) const {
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
ClassRegistry::TokenEvent ClassRegistry::EventOfToken(const ClassInfo& own, uint64_t token,
                                                      bool generationUnknowable) const {
  TokenEvent found{nullptr, &own};
  for (const EventInfo& candidate : own.events) {
    if (candidate.token == token) found.event = &candidate;
  }
  if (found.event || !generationUnknowable) return found;
  // This host cannot tell the plug-in an instance's generation, so a
  // Desktop instance rightly takes itself for classic and asks with its
  // classic partner's token.
  auto target = TokenOwner(token);
  const ClassInfo* partner = target ? &classes_[target->classIndex] : nullptr;
  if (partner && partner->behaviourTable == own.behaviourTable &&
      partner->events[target->eventIndex].token == token) {
    return TokenEvent{&partner->events[target->eventIndex], partner};
  }
  return found;
}

// ---------------------------------------------------------------------------
// Host classes

abi::HostClass ClassRegistry::ClassHandle(std::string_view name) const {
  for (const auto& record : hostClasses_) {
    if (record->name == name) return reinterpret_cast<abi::HostClass>(record.get());
  }
  return nullptr;
}

std::string ClassRegistry::ClassNameOf(abi::HostClass cls) const {
  for (const auto& record : hostClasses_) {
    if (reinterpret_cast<abi::HostClass>(record.get()) == cls) return record->name;
  }
  return {};
}

bool ClassRegistry::IsInstanceOf(HostItem& item, abi::HostClass cls) const {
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

}  // namespace workbench
