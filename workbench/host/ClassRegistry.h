// The classes the host knows: its own (Picture, RuntimeException, ...) and
// the control classes the plug-in registers, with the data offset and the
// event tokens the host writes into each definition, the plug-in versions
// it declared, and which event a token names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Abi.h"
#include "host/AddressMap.h"
#include "host/Control.h"
#include "host/Ledger.h"
#include "host/Objects.h"
#include "host/Records.h"

namespace workbench {

class ClassRegistry {
 public:
  // The most control classes one host takes; classes() never reallocates,
  // so the records that point at its entries stay valid.
  static constexpr size_t kMaxClasses = 256;

  using ErrorSink = std::function<void(ErrorKind, const std::string& where, const std::string& message)>;
  explicit ClassRegistry(ErrorSink report);
  ClassRegistry(const ClassRegistry&) = delete;
  ClassRegistry& operator=(const ClassRegistry&) = delete;

  // ---- Registered control classes ------------------------------------------
  const std::vector<ClassInfo>& classes() const { return classes_; }
  const ClassInfo* Find(std::string_view name) const;
  // The class, or a Usage error (and a throw of std::out_of_range).
  const ClassInfo& Class(std::string_view name) const;
  std::vector<std::string> Names() const;
  // RegisterPluginVersion's arguments, in order.
  const std::vector<int32_t>& pluginVersions() const { return pluginVersions_; }
  int registerControlCalls() const { return registerControlCalls_; }

  // ---- Event tokens -----------------------------------------------------------
  // The event whose registration wrote a token. A later registration of a
  // shared event table overwrites the token; the EventInfo::token of both
  // classes then holds the later one.
  struct TokenTarget {
    size_t classIndex = 0;
    size_t eventIndex = 0;
  };
  std::optional<TokenTarget> TokenOwner(uint64_t token) const;
  // What a token is, for a report about an instance that asked with it.
  std::string DescribeToken(uint64_t token) const;
  struct TokenEvent {
    const EventInfo* event = nullptr;  // null: not an event of the instance
    const ClassInfo* eventClass = nullptr;  // the class whose table holds it
  };
  // The event of `own`'s instances that `token` names. With
  // `generationUnknowable`, a Desktop instance may also ask with its
  // classic partner's token (see DataRegionsOf).
  TokenEvent EventOfToken(const ClassInfo& own, uint64_t token, bool generationUnknowable) const;

  // Where an instance of `cls` keeps its data: at the class's own offset;
  // and, on a host that cannot tell the plug-in an instance's generation
  // (`generationUnknowable`), a Desktop instance's data is also found at
  // its classic generation's offset.
  std::vector<DataRegion> DataRegionsOf(const ClassInfo& cls, bool generationUnknowable) const;

  // ---- Host classes ("pluginObjectType", "RuntimeObjectIsa") ---------------
  // The handle for a host class or a registered class; null when unknown.
  abi::HostClass ClassHandle(std::string_view name) const;
  // Empty for a handle this host never answered.
  std::string ClassNameOf(abi::HostClass cls) const;
  bool IsInstanceOf(HostItem& item, abi::HostClass cls) const;

  // ---- Writing (the registration entry points and the final check) ---------
  // Reads a definition, writes its data offset and tokens into it (through
  // `map`, which says where it may be read and written) and adds its class.
  // `fromLoadedObject`: the plug-in registered it while loading.
  void Register(void* definition, const AddressMap& map, bool fromLoadedObject);
  void RecordPluginVersion(int32_t version) { pluginVersions_.push_back(version); }
  // Reports each change in the loaded plug-in's records since registration.
  void CheckRecordsUnchanged();

 private:
  struct HostClassRecord {
    std::string name;
    std::string superclass;              // empty for a root class
    const ClassInfo* control = nullptr;  // for registered control classes
  };

  void AddHostClasses();
  void AddClassRecord(std::string name, std::string superclass, const ClassInfo* control = nullptr);
  bool AcceptsDefinition(const void* definition);
  void WriteTokens(ClassInfo& info, const AddressMap& map, size_t index);
  void WriteIntoRecord(const AddressMap& map, void* field, uint64_t value, const std::string& what);
  void ShareTokenWithEarlierClasses(const void* eventRecord, uint64_t token);

  ErrorSink report_;
  std::vector<ClassInfo> classes_{};
  std::vector<int32_t> pluginVersions_{};
  int registerControlCalls_ = 0;
  std::map<uint64_t, TokenTarget> tokens_{};
  // Tokens start above 2^32, so that a token cut to 32 bits names nothing.
  uint64_t nextToken_ = 0x17e570000;
  std::vector<std::unique_ptr<HostClassRecord>> hostClasses_{};
};

}  // namespace workbench
