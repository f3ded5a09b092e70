// Reading a plug-in's definition records into plain host-side values.
//
// Every field is read by its byte offset from Abi.h. The reader copies all
// texts and tables, but keeps the addresses of the records and tables too, so
// tests can check which tables two classes share and read host-written fields
// (`dataOffset`, `token`) as they are at any moment.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Abi.h"
#include "host/AddressMap.h"

namespace workbench {

struct AttributeInfo {
  std::string name{};
  std::optional<std::string> value{};  // nullopt for an attribute without value

  bool operator==(const AttributeInfo&) const = default;
};

// How a property's value travels, derived from its type name.
enum class ValueKind {
  Integer,  // "Integer", "integer", "Color", "FontUnits", enumeration types: int32
  Boolean,  // "Boolean", "boolean": one byte
  Single,   // "single": 32-bit float
  Double,   // "double": 64-bit float
  String,   // "String", "string": HostString
  Object,   // "Picture", "MenuItem", "DesktopMenuItem", "ColorGroup": HostObject
};

ValueKind ValueKindOfType(const std::string& typeName);
const char* ValueKindName(ValueKind kind);

struct PropertyInfo {
  const void* record = nullptr;  // address of the PropertyDefinition
  std::string group{};
  std::string name{};
  std::string type{};
  ValueKind kind = ValueKind::Integer;
  uint64_t flags = 0;
  void* getter = nullptr;
  void* setter = nullptr;
  uint64_t param = 0;
  uint64_t reserved56 = 0;  // must be zero
  std::vector<std::string> enumEntries{};
  std::vector<AttributeInfo> attributes{};
};

struct MethodInfo {
  const void* record = nullptr;
  void* function = nullptr;
  void* assignFunction = nullptr;
  std::string declaration{};
  uint64_t flags = 0;
  std::vector<AttributeInfo> attributes{};
};

struct EventInfo {
  const void* record = nullptr;  // address of the EventDefinition
  std::string declaration{};
  std::string name{};        // the declaration's name, e.g. "MouseDown"
  // The token this class's instances look up the event with: the one this
  // host wrote at registration, or the later one when a later class shares
  // the table.
  uint64_t token = 0;
  std::vector<AttributeInfo> attributes{};

  // The token as the record holds it now (a later registration of a shared
  // table may have overwritten it).
  uint64_t CurrentToken() const;
};

struct EnumInfo {
  const void* record = nullptr;
  std::string name{};
  std::string type{};
  uint64_t flags = 0;
  std::vector<std::string> entries{};
  uint64_t attributeCount = 0;
  const void* attributes = nullptr;
};

// A copy of bytes the reader read (a record, a table, a text with its NUL),
// to find later changes. `hostWritten` are the [from, to) offsets within
// it that the host itself writes (dataOffset, tokens).
struct RecordSpan {
  const void* address = nullptr;
  std::string what{};
  std::vector<unsigned char> bytes{};
  std::vector<std::pair<size_t, size_t>> hostWritten{};
};

// One registered class as the host's designer sees it.
struct ClassInfo {
  const void* record = nullptr;  // address of the ControlDefinition
  size_t registrationIndex = 0;
  int32_t version = 0;
  std::string name{};
  uint64_t dataSize = 0;
  uint32_t flags = 0;
  uint32_t toolbarPicture = 0;
  uint32_t toolbarDownPicture = 0;
  uint32_t defaultWidth = 0;
  uint32_t defaultHeight = 0;
  uint64_t dataOffset = 0;  // what the host wrote

  std::vector<PropertyInfo> properties{};
  std::vector<MethodInfo> methods{};
  std::vector<EventInfo> events{};
  std::vector<EnumInfo> enums{};
  std::vector<AttributeInfo> attributes{};
  std::array<void*, abi::behaviour::kSlotCount> behaviour{};

  // Table addresses as the record holds them (null where the count is 0).
  const void* propertiesTable = nullptr;
  const void* methodsTable = nullptr;
  const void* eventsTable = nullptr;
  const void* enumsTable = nullptr;
  const void* attributesTable = nullptr;
  const void* behaviourTable = nullptr;

  // Descriptions of layout faults found while reading: nonzero reserved
  // bytes, a null behaviour table, a table address without a count and so
  // on, and addresses that do not lie where the reader may read. Empty for
  // a well-formed record.
  std::vector<std::string> layoutFaults{};
  // False when the definition record itself could not be read.
  bool readable = true;
  // True for records the loaded plug-in registered (read against its load
  // segments); only these are compared again at the end of a test.
  bool fromLoadedObject = false;
  // Everything read, as read.
  std::vector<RecordSpan> spans{};

  bool IsDesktop() const { return (flags & abi::control_definition::kDesktopClassFlag) != 0; }
  const PropertyInfo* FindProperty(const std::string& propertyName) const;
  const MethodInfo* FindMethod(const std::string& declaration) const;
  const EventInfo* FindEvent(const std::string& eventName) const;  // by name
  const EnumInfo* FindEnum(const std::string& enumName) const;
  const AttributeInfo* FindAttribute(const std::string& attributeName) const;
  int EventIndex(const std::string& eventName) const;  // -1 when absent
};

// Reads a ControlDefinition and everything it points to, checking every
// address against `map` before it reads there: a record, table or text that
// does not lie in it, or a function address outside its executable part, is
// listed in layoutFaults and reads as null. Null text addresses read as
// empty strings and are listed where the record requires a text.
ClassInfo ReadControlDefinition(const void* record, const AddressMap& map);
// The same against the process's readable mappings.
ClassInfo ReadControlDefinition(const void* record);

// What changed in the bytes `info` was read from, outside the fields the
// host writes, one description per changed run; the copies are brought up
// to date, so each change is told once. The memory must still be mapped.
std::vector<std::string> TakeRecordChanges(ClassInfo& info);

// The name part of a declaration: "MouseDown(X As Integer) As Boolean" ->
// "MouseDown", "Action" -> "Action".
std::string DeclarationName(const std::string& declaration);

// Parsed form of a declaration, used for events and methods.
enum class ParamKind { Integer, Boolean, String, Object, Single, Double, Color };
enum class ResultKind { None, Integer, Boolean, String, Object, Single, Double, Color };

struct Signature {
  std::string name{};
  std::vector<ParamKind> params{};
  std::vector<std::string> paramNames{};
  std::vector<std::string> paramTypes{};
  ResultKind result = ResultKind::None;
  std::string resultType{};  // as written, empty for none
  bool ok = true;          // false when the declaration could not be parsed
};

// Parses "Name(a As Integer, b As String) As Boolean". Type names are
// matched without regard to letter case; types that are not one of the
// host's scalar or string types are objects.
Signature ParseDeclaration(const std::string& declaration);

const char* ParamKindName(ParamKind kind);

}  // namespace workbench
