/*
 * Copies control definition records out of raw memory into ClassInfo values and splits declaration
 * text into names, types and kinds. ReadControlDefinition handles a whole record: it copies the
 * fixed fields, then passes the property, method, event and enumeration tables to ReadTable, which
 * calls one reader per element. Layout problems don't stop the read; the readers append messages
 * to one shared list, which is the result's layoutFaults. The results also keep raw record and
 * table addresses, so that memory must stay valid while those are used. The Find methods match
 * names exactly, while type names are compared in lower case.
 */
#include "workbench/Records.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace workbench {
namespace {

// Copies the bytes instead of casting the address, so a field needs no particular alignment. T
// must be trivially copyable, and the caller must make sure that sizeof(T) bytes are readable at
// the offset.
template <typename T>
T Read(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

const void* ReadAddress(const void* record, size_t offset) {
  return Read<const void*>(record, offset);
}

// The field holds the address of a null-terminated string, not its characters. A null address
// becomes empty text, so the caller can't tell null from empty.
std::string ReadText(const void* record, size_t offset) {
  const char* text = Read<const char*>(record, offset);
  return text ? std::string(text) : std::string();
}

// Keeps a null address (nullopt) apart from an empty string. ReadAttributes uses this so that an
// attribute without a value differs from one whose value is empty.
std::optional<std::string> ReadOptionalText(const void* record, size_t offset) {
  const char* text = Read<const char*>(record, offset);
  if (!text) return std::nullopt;
  return std::string(text);
}

// The step is in bytes, hence the cast to char: index 2 with a size of 48 lands 96 bytes past the
// table's start. Nothing is checked here, so callers keep the index below the table's count.
const void* Element(const void* table, size_t index, size_t size) {
  return static_cast<const char*>(table) + index * size;
}

bool AllZero(const void* record, size_t offset, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(record) + offset;
  return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF. Each character maps to one character, so an offset found in the lowered text also fits the
// original.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  // Empty or all-blank text leaves here, which keeps npos out of the length computed below.
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  // `end` is the index of the last kept character, so the length needs the extra one: "  ab "
  // gives begin 2, end 3 and length 2.
  return text.substr(begin, end - begin + 1);
}

// Reads a table of `count` text addresses; a null table with a nonzero
// count is a fault.
std::vector<std::string> ReadTexts(const void* table, uint64_t count, const std::string& what,
                                   std::vector<std::string>& faults) {
  std::vector<std::string> texts;
  // A zero count ends the read whatever the address is; unlike in ReadAttributes and ReadTable, a
  // non-null table is then no fault.
  if (count == 0) return texts;
  if (!table) {
    faults.push_back(what + ": " + std::to_string(count) + " entries but a null table");
    return texts;
  }
  for (uint64_t i = 0; i < count; ++i) {
    const char* text = Read<const char*>(table, i * sizeof(const char*));
    if (!text) faults.push_back(what + ": entry " + std::to_string(i) + " is null");
    // A null entry is stored as empty text rather than skipped, so texts[i] still belongs to entry
    // i of the table.
    texts.push_back(text ? text : "");
  }
  return texts;
}

// Count and address must agree: zero with null is the ordinary empty case, and either one without
// the other is a fault that yields no attributes. A nameless attribute is reported but still kept,
// so positions match the table.
std::vector<AttributeInfo> ReadAttributes(const void* table, uint64_t count,
                                          const std::string& what,
                                          std::vector<std::string>& faults) {
  using namespace abi::attribute_definition;
  std::vector<AttributeInfo> attributes;
  if (count == 0) {
    if (table) faults.push_back(what + ": attribute table without a count");
    return attributes;
  }
  if (!table) {
    faults.push_back(what + ": " + std::to_string(count) + " attributes but a null table");
    return attributes;
  }
  for (uint64_t i = 0; i < count; ++i) {
    const void* record = Element(table, i, kSize);
    AttributeInfo attribute;
    attribute.name = ReadText(record, kName);
    attribute.value = ReadOptionalText(record, kValue);
    if (attribute.name.empty()) {
      faults.push_back(what + ": attribute " + std::to_string(i) + " has no name");
    }
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

PropertyInfo ReadProperty(const void* record, const std::string& className,
                          std::vector<std::string>& faults) {
  using namespace abi::property_definition;
  PropertyInfo property;
  property.record = record;
  property.group = ReadText(record, kGroup);
  property.name = ReadText(record, kName);
  property.type = ReadText(record, kType);
  // Derived from the type text just read, not stored in the record, so the type must be read
  // first.
  property.kind = ValueKindOfType(property.type);
  property.flags = Read<uint64_t>(record, kFlags);
  property.getter = Read<void*>(record, kGetter);
  property.setter = Read<void*>(record, kSetter);
  property.param = Read<uint64_t>(record, kParam);
  property.reserved56 = Read<uint64_t>(record, kReserved56);
  // Labels the faults below, so it needs the name already read. A null second entry of
  // Button.Caption is reported as "Button.Caption entries: entry 1 is null".
  const std::string what = className + "." + property.name;
  if (property.name.empty()) faults.push_back(className + ": a property without a name");
  if (property.reserved56 != 0) faults.push_back(what + ": reserved bytes 56-63 are not zero");
  property.enumEntries = ReadTexts(ReadAddress(record, kEnumEntries),
                                   Read<uint64_t>(record, kEnumEntryCount),
                                   what + " entries", faults);
  property.attributes = ReadAttributes(ReadAddress(record, kAttributes),
                                       Read<uint64_t>(record, kAttributeCount), what, faults);
  return property;
}

// The full declaration serves as the method's label in faults and as the key for FindMethod. A
// null function is a fault, while a null assignFunction is accepted silently.
MethodInfo ReadMethod(const void* record, const std::string& className,
                      std::vector<std::string>& faults) {
  using namespace abi::method_definition;
  MethodInfo method;
  method.record = record;
  method.function = Read<void*>(record, kFunction);
  method.assignFunction = Read<void*>(record, kAssignFunction);
  method.declaration = ReadText(record, kDeclaration);
  method.flags = Read<uint64_t>(record, kFlags);
  const std::string what = className + "." + method.declaration;
  if (method.declaration.empty()) faults.push_back(className + ": a method without declaration");
  if (!method.function) faults.push_back(what + ": null function");
  method.attributes = ReadAttributes(ReadAddress(record, kAttributes),
                                     Read<uint64_t>(record, kAttributeCount), what, faults);
  return method;
}

EventInfo ReadEvent(const void* record, const std::string& className,
                    std::vector<std::string>& faults) {
  using namespace abi::event_definition;
  EventInfo event;
  event.record = record;
  event.declaration = ReadText(record, kDeclaration);
  // The event's name is cut from its declaration: "Changed(index As Integer)" gives "Changed".
  // EventIndex compares against this short name.
  event.name = DeclarationName(event.declaration);
  // A snapshot taken at read time; CurrentToken goes back to the record for the present value.
  event.token = Read<uint64_t>(record, kToken);
  const std::string what = className + "." + event.name;
  if (event.declaration.empty()) faults.push_back(className + ": an event without declaration");
  event.attributes = ReadAttributes(ReadAddress(record, kAttributes),
                                    Read<uint64_t>(record, kAttributeCount), what, faults);
  return event;
}

EnumInfo ReadEnum(const void* record, const std::string& className,
                  std::vector<std::string>& faults) {
  using namespace abi::enum_definition;
  EnumInfo info;
  info.record = record;
  info.name = ReadText(record, kName);
  info.type = ReadText(record, kType);
  info.flags = Read<uint64_t>(record, kFlags);
  info.entries = ReadTexts(ReadAddress(record, kEntries), Read<uint64_t>(record, kEntryCount),
                           className + " enumeration " + info.name, faults);
  // Only the raw count and address are kept for an enumeration's attributes; they are not decoded
  // and raise no faults.
  info.attributeCount = Read<uint64_t>(record, kAttributeCount);
  info.attributes = ReadAddress(record, kAttributes);
  return info;
}

// Reads `count` records of `size` bytes from the table at `offset`.
template <typename Info, typename ReadOne>
std::vector<Info> ReadTable(const void* definition, size_t tableOffset, size_t countOffset,
                            size_t size, const std::string& className, const char* what,
                            std::vector<std::string>& faults, const void*& tableOut,
                            ReadOne readOne) {
  std::vector<Info> infos;
  const void* table = ReadAddress(definition, tableOffset);
  const uint64_t count = Read<uint64_t>(definition, countOffset);
  // Set before the checks, so the caller gets the stored address even when the function returns
  // early with no elements.
  tableOut = table;
  if (count == 0) {
    if (table) faults.push_back(className + ": " + what + " table without a count");
    return infos;
  }
  if (!table) {
    faults.push_back(className + ": " + std::to_string(count) + " " + what + " but a null table");
    return infos;
  }
  // Records are read in table order, so infos[i] comes from record i. For events, this makes the
  // result of EventIndex the record's position in its table too.
  for (uint64_t i = 0; i < count; ++i) {
    infos.push_back(readOne(Element(table, i, size), className, faults));
  }
  return infos;
}

// Expects text already in lower case. Several integer spellings share one kind, and nullopt means
// the type is not a known scalar, which ParseDeclaration turns into Object.
std::optional<ParamKind> ScalarParamKind(const std::string& lowerType) {
  if (lowerType == "integer" || lowerType == "int32" || lowerType == "int64" ||
      lowerType == "uinteger") {
    return ParamKind::Integer;
  }
  if (lowerType == "boolean") return ParamKind::Boolean;
  if (lowerType == "string") return ParamKind::String;
  if (lowerType == "single") return ParamKind::Single;
  if (lowerType == "double") return ParamKind::Double;
  if (lowerType == "color") return ParamKind::Color;
  return std::nullopt;
}

ResultKind ResultOf(ParamKind kind) {
  switch (kind) {
    case ParamKind::Integer: return ResultKind::Integer;
    case ParamKind::Boolean: return ResultKind::Boolean;
    case ParamKind::String: return ResultKind::String;
    case ParamKind::Object: return ResultKind::Object;
    case ParamKind::Single: return ResultKind::Single;
    case ParamKind::Double: return ResultKind::Double;
    case ParamKind::Color: return ResultKind::Color;
  }
  return ResultKind::None;
}

// Splits "X As Integer = 5" into name and type (without the default).
bool ParseParameter(const std::string& text, std::string& name, std::string& type) {
  std::string part = Trim(text);
  const size_t equals = part.find('=');
  // The default is cut off before the search for " as ", so text inside a default can't be taken
  // for the separator.
  if (equals != std::string::npos) part = Trim(part.substr(0, equals));
  const std::string lower = Lower(part);
  // The spaces are part of the pattern, so letters inside a word don't match. "X As Integer"
  // matches at offset 1: the name is "X" and the type starts at 1 + 4 = 5, both cut from the
  // original to keep their case.
  const size_t as = lower.find(" as ");
  if (as == std::string::npos) return false;
  name = Trim(part.substr(0, as));
  type = Trim(part.substr(as + 4));
  return !name.empty() && !type.empty();
}

}  // namespace

// Ignores case. A type name not listed here, including an empty one, falls through to Integer, so
// a new non-integer type needs its own test.
ValueKind ValueKindOfType(const std::string& typeName) {
  const std::string lower = Lower(typeName);
  if (lower == "boolean") return ValueKind::Boolean;
  if (lower == "single") return ValueKind::Single;
  if (lower == "string") return ValueKind::String;
  if (lower == "picture" || lower == "menuitem" || lower == "desktopmenuitem" ||
      lower == "colorgroup") {
    return ValueKind::Object;
  }
  return ValueKind::Integer;
}

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Integer: return "int32";
    case ValueKind::Boolean: return "byte";
    case ValueKind::Single: return "float";
    case ValueKind::String: return "string";
    case ValueKind::Object: return "object";
  }
  return "?";
}

// Reads the token from the record again, so a change made there after ReadEvent is seen. The
// record must still be readable; without one, the stored copy is returned.
uint64_t EventInfo::CurrentToken() const {
  if (!record) return token;
  return Read<uint64_t>(record, abi::event_definition::kToken);
}

// The pointer refers to an element of `properties`, so it lasts only as long as that vector is
// neither changed nor destroyed. The same holds for the other Find methods, and the first match
// wins among duplicates.
const PropertyInfo* ClassInfo::FindProperty(const std::string& propertyName) const {
  for (const PropertyInfo& property : properties) {
    if (property.name == propertyName) return &property;
  }
  return nullptr;
}

// Compares the whole declaration, parameters and result included, so methods that share a name but
// differ in parameters stay distinct. A bare name finds only a method declared exactly that way.
const MethodInfo* ClassInfo::FindMethod(const std::string& declaration) const {
  for (const MethodInfo& method : methods) {
    if (method.declaration == declaration) return &method;
  }
  return nullptr;
}

const EventInfo* ClassInfo::FindEvent(const std::string& eventName) const {
  const int index = EventIndex(eventName);
  return index < 0 ? nullptr : &events[static_cast<size_t>(index)];
}

// Returns -1 when no event has the name; FindEvent must test for that before the cast to size_t.
int ClassInfo::EventIndex(const std::string& eventName) const {
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].name == eventName) return static_cast<int>(i);
  }
  return -1;
}

const EnumInfo* ClassInfo::FindEnum(const std::string& enumName) const {
  for (const EnumInfo& info : enums) {
    if (info.name == enumName) return &info;
  }
  return nullptr;
}

const AttributeInfo* ClassInfo::FindAttribute(const std::string& attributeName) const {
  for (const AttributeInfo& attribute : attributes) {
    if (attribute.name == attributeName) return &attribute;
  }
  return nullptr;
}

// `record` must be non-null and cover the full definition. An unexpected version is only reported,
// and the rest is still read at the same offsets, so callers should look at layoutFaults before
// relying on the fields.
ClassInfo ReadControlDefinition(const void* record) {
  using namespace abi::control_definition;
  ClassInfo info;
  info.record = record;
  info.version = Read<int32_t>(record, kVersion);
  info.name = ReadText(record, kName);
  info.dataSize = Read<uint64_t>(record, kDataSize);
  info.flags = Read<uint32_t>(record, kFlags);
  info.toolbarPicture = Read<uint32_t>(record, kToolbarPicture);
  info.toolbarDownPicture = Read<uint32_t>(record, kToolbarDownPicture);
  info.defaultWidth = Read<uint32_t>(record, kDefaultWidth);
  info.defaultHeight = Read<uint32_t>(record, kDefaultHeight);
  info.dataOffset = Read<uint64_t>(record, kDataOffset);

  auto& faults = info.layoutFaults;
  // Both references point into `info`: the name is already filled in above, and faults pushed here
  // or by the readers land directly in the result.
  const std::string& name = info.name;
  if (name.empty()) faults.push_back("a control definition without a name");
  if (info.version != kExpectedVersion) {
    faults.push_back(name + ": version " + std::to_string(info.version) + ", expected 13");
  }
  if (!AllZero(record, kReserved4, 4)) faults.push_back(name + ": bytes 4-7 are not zero");
  if (!AllZero(record, kReserved44, 4)) faults.push_back(name + ": bytes 44-47 are not zero");
  // The range in the message is inclusive: 112 to 135 is 24 bytes.
  if (!AllZero(record, kReserved112, kReserved112Size)) {
    faults.push_back(name + ": bytes 112-135 are not zero");
  }
  if (!AllZero(record, kReserved152, kReserved152Size)) {
    faults.push_back(name + ": bytes 152-215 are not zero");
  }

  info.properties = ReadTable<PropertyInfo>(
      record, kProperties, kPropertyCount, abi::property_definition::kSize, name, "properties",
      faults, info.propertiesTable, ReadProperty);
  info.methods = ReadTable<MethodInfo>(record, kMethods, kMethodCount,
                                       abi::method_definition::kSize, name, "methods", faults,
                                       info.methodsTable, ReadMethod);
  info.events = ReadTable<EventInfo>(record, kEvents, kEventCount, abi::event_definition::kSize,
                                     name, "events", faults, info.eventsTable, ReadEvent);
  info.enums = ReadTable<EnumInfo>(record, kEnums, kEnumCount, abi::enum_definition::kSize,
                                   name, "enumerations", faults, info.enumsTable, ReadEnum);
  info.attributesTable = ReadAddress(record, kAttributes);
  // ReadAttributes checks the count against the address itself, so the class's own attributes
  // don't go through ReadTable.
  info.attributes = ReadAttributes(info.attributesTable, Read<uint64_t>(record, kAttributeCount),
                                   name, faults);

  info.behaviourTable = ReadAddress(record, kBehaviour);
  if (!info.behaviourTable) {
    faults.push_back(name + ": null behaviour table");
  } else {
    // Null slots are copied as they are and raise no fault; only a missing table does.
    for (size_t slot = 0; slot < abi::behaviour::kSlotCount; ++slot) {
      info.behaviour[slot] = Read<void*>(info.behaviourTable, abi::behaviour::Offset(slot));
    }
  }
  return info;
}

// Cutting at the parenthesis first keeps an " as " among the parameters out of the second search.
// That search handles declarations without parentheses: "Value As Integer" gives "Value".
std::string DeclarationName(const std::string& declaration) {
  const size_t paren = declaration.find('(');
  std::string name = paren == std::string::npos ? declaration : declaration.substr(0, paren);
  const size_t as = Lower(name).find(" as ");
  if (as != std::string::npos) name = name.substr(0, as);
  return Trim(name);
}

// Splits a declaration into name, parameters and result. On malformed text it clears `ok` and
// returns at once, leaving the parts parsed so far in place, so check `ok` before using the rest.
// The three parameter vectors grow together, and index i describes the same parameter in each.
Signature ParseDeclaration(const std::string& declaration) {
  Signature signature;
  signature.name = DeclarationName(declaration);
  std::string rest;
  const size_t open = declaration.find('(');
  if (open != std::string::npos) {
    const size_t close = declaration.find(')', open);
    if (close == std::string::npos) {
      signature.ok = false;
      return signature;
    }
    const std::string inner = declaration.substr(open + 1, close - open - 1);
    if (!Trim(inner).empty()) {
      size_t start = 0;
      // The <= matters for a trailing comma: in "a As Integer," the last start equals the size, so
      // an empty piece is parsed and refused. After the final real piece, start is size + 1 and
      // the loop ends.
      while (start <= inner.size()) {
        size_t comma = inner.find(',', start);
        if (comma == std::string::npos) comma = inner.size();
        std::string name, type;
        if (!ParseParameter(inner.substr(start, comma - start), name, type)) {
          signature.ok = false;
          return signature;
        }
        signature.paramNames.push_back(name);
        signature.paramTypes.push_back(type);
        signature.params.push_back(ScalarParamKind(Lower(type)).value_or(ParamKind::Object));
        start = comma + 1;
      }
    }
    rest = declaration.substr(close + 1);
  } else {
    rest = declaration.substr(signature.name.size());
  }
  rest = Trim(rest);
  if (!rest.empty()) {
    // Whatever follows the name or the closing parenthesis must be a result clause. Since `rest`
    // is trimmed, a lone "As" lacks the space and is refused, and a match has a type after it.
    if (Lower(rest).rfind("as ", 0) != 0) {
      signature.ok = false;
      return signature;
    }
    signature.resultType = Trim(rest.substr(3));
    signature.result = ResultOf(ScalarParamKind(Lower(signature.resultType)).value_or(ParamKind::Object));
  }
  return signature;
}

const char* ParamKindName(ParamKind kind) {
  switch (kind) {
    case ParamKind::Integer: return "Integer";
    case ParamKind::Boolean: return "Boolean";
    case ParamKind::String: return "String";
    case ParamKind::Object: return "Object";
    case ParamKind::Single: return "Single";
    case ParamKind::Double: return "Double";
    case ParamKind::Color: return "Color";
  }
  return "?";
}

// Same words as ParamKindName, plus a lower-case "none" for a declaration without a result.
const char* ResultKindName(ResultKind kind) {
  switch (kind) {
    case ResultKind::None: return "none";
    case ResultKind::Integer: return "Integer";
    case ResultKind::Boolean: return "Boolean";
    case ResultKind::String: return "String";
    case ResultKind::Object: return "Object";
    case ResultKind::Single: return "Single";
    case ResultKind::Double: return "Double";
    case ResultKind::Color: return "Color";
  }
  return "?";
}

}  // namespace workbench
