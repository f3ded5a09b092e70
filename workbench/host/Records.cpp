#include "host/Records.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace workbench {
namespace {

// Copies the value out with memcpy, so a record may lie at an address that is not aligned for T.
// Nothing is checked here: the bytes must already have passed Reader::Records.
template <typename T>
T Read(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

// Has no bounds check. Callers pass an index below the count that Reader::Records accepted for
// this table and element size.
const void* Element(const void* table, size_t index, size_t size) {
  return static_cast<const char*>(table) + index * size;
}

bool AllZero(const void* record, size_t offset, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(record) + offset;
  return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// Works byte by byte, so the result is as long as the input. The parsers below rely on that: they
// search the lowered copy and cut the original at the same position, which keeps the author's
// spelling.
std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can have for bytes above 0x7F.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  // Blank text must leave here. With begin at npos, the substr below would throw
  // std::out_of_range.
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

std::string AddressText(const void* address) {
  // Room for "0x", 16 hexadecimal digits and the NUL of a 64-bit address, 19 characters in the
  // usual form.
  char text[32];
  std::snprintf(text, sizeof text, "%p", address);
  return text;
}

// Reads records only where the address map allows, and keeps a copy of
// every record, table and text it read, so that a later change can be
// found. An address outside the map is a fault: the field reads as null.
class Reader {
 public:
  // Keeps references only, so the map and both vectors must outlive the Reader.
  // ReadControlDefinition passes vectors of the ClassInfo it is filling.
  Reader(const AddressMap& map, std::vector<std::string>& faults, std::vector<RecordSpan>& spans)
      : map_(map), faults_(faults), spans_(spans) {}

  void Fault(const std::string& text) { faults_.push_back(text); }

  // Checks and keeps `count` records of `size` bytes at `table`.
  // `hostWritten` gives the fields of the records the host writes.
  bool Records(const void* table, uint64_t count, size_t size, const std::string& what,
               std::vector<std::pair<size_t, size_t>> (*hostWritten)(uint64_t count) = nullptr) {
    // The division comes first because count * size could wrap. With 8-byte entries a count of
    // 2^61 would multiply to 0 and ask the map about an empty range; SIZE_MAX / 8 is 2^61 - 1, so
    // that count is refused before the product is formed.
    if (count > SIZE_MAX / size || !map_.Readable(table, static_cast<size_t>(count * size))) {
      Fault(what + ": " + std::to_string(count) + " record(s) of " + std::to_string(size) +
            " bytes at " + AddressText(table) + " do not lie in " + map_.name());
      return false;
    }
    // Runs only after the range was accepted: Keep copies every byte of it, and hostWritten builds
    // a list that can grow with the count, so neither may see an unchecked count.
    Keep(table, static_cast<size_t>(count * size), what,
         hostWritten ? hostWritten(count) : std::vector<std::pair<size_t, size_t>>{});
    return true;
  }

  // The text whose address is at `offset`; null reads as nullopt.
  std::optional<std::string> OptionalText(const void* record, size_t offset,
                                          const std::string& what) {
    // The two nullopt results differ: a null address is silent, and the caller decides whether it
    // matters, while an address outside the map has already been reported here.
    const char* text = Read<const char*>(record, offset);
    if (!text) return std::nullopt;
    const std::optional<size_t> length = map_.TextLength(text);
    if (!length) {
      Fault(what + ": the text at " + AddressText(text) + " does not lie in " + map_.name());
      return std::nullopt;
    }
    // The extra byte is the terminating NUL. Keeping it means that a text lengthened in place, by
    // overwriting its NUL, shows up as a change too.
    Keep(text, *length + 1, what + " text", {});
    return std::string(text, *length);
  }

  // Folds null, unreadable and empty text into an empty string. Callers that must tell null from
  // empty use OptionalText.
  std::string Text(const void* record, size_t offset, const std::string& what) {
    return OptionalText(record, offset, what).value_or(std::string());
  }

  // A function address; one outside the map's executable ranges is a
  // fault and reads as null, so the host never calls it.
  void* Function(const void* record, size_t offset, const std::string& what) {
    // Null passes through without a fault, since some functions are optional. A caller that needs
    // one tests the result itself, as ReadMethod does.
    void* function = Read<void*>(record, offset);
    if (function && !map_.Executable(function)) {
      Fault(what + ": the function address " + AddressText(function) +
            " does not lie in an executable part of " + map_.name());
      return nullptr;
    }
    return function;
  }

  const AddressMap& map() const { return map_; }

 private:
  // Reads the memory directly, so the caller must have checked the range. Repeated addresses are
  // not merged: a text shared by two records is kept twice, and a change to it is reported once
  // for each.
  void Keep(const void* address, size_t size, const std::string& what,
            std::vector<std::pair<size_t, size_t>> hostWritten) {
    const auto* bytes = static_cast<const unsigned char*>(address);
    // The copy is taken while decoding, so it shows the bytes as they were at that time.
    // hostWritten holds half-open byte ranges relative to address.
    spans_.push_back(RecordSpan{address, what, std::vector<unsigned char>(bytes, bytes + size),
                                std::move(hostWritten)});
  }

  const AddressMap& map_;
  std::vector<std::string>& faults_;
  std::vector<RecordSpan>& spans_;
};

// Reads a table of `count` text addresses; a null table with a nonzero
// count is a fault.
std::vector<std::string> ReadTexts(Reader& reader, const void* table, uint64_t count,
                                   const std::string& what) {
  std::vector<std::string> texts;
  // A table address with a zero count is ignored here, whereas ReadAttributes and ReadTable report
  // it as a fault.
  if (count == 0) return texts;
  if (!table) {
    reader.Fault(what + ": " + std::to_string(count) + " entries but a null table");
    return texts;
  }
  if (!reader.Records(table, count, sizeof(const char*), what)) return texts;
  for (uint64_t i = 0; i < count; ++i) {
    const std::string entry = what + " entry " + std::to_string(i);
    std::optional<std::string> text = reader.OptionalText(table, i * sizeof(const char*), entry);
    // Looks at the address again because OptionalText answers nullopt for both null and unreadable
    // entries. Only the null one still needs a fault.
    if (!Read<const char*>(table, i * sizeof(const char*))) reader.Fault(entry + " is null");
    // A bad entry is stored as an empty string rather than skipped, so that an index in the result
    // equals the index in the plug-in's table.
    texts.push_back(text.value_or(std::string()));
  }
  return texts;
}

// A null table is fine only with a zero count, and a zero count only with a null table. Either
// mismatch is a fault and gives an empty list.
std::vector<AttributeInfo> ReadAttributes(Reader& reader, const void* table, uint64_t count,
                                          const std::string& what) {
  using namespace abi::attribute_definition;
  std::vector<AttributeInfo> attributes;
  if (count == 0) {
    if (table) reader.Fault(what + ": attribute table without a count");
    return attributes;
  }
  if (!table) {
    reader.Fault(what + ": " + std::to_string(count) + " attributes but a null table");
    return attributes;
  }
  if (!reader.Records(table, count, kSize, what + " attributes")) return attributes;
  for (uint64_t i = 0; i < count; ++i) {
    const void* record = Element(table, i, kSize);
    const std::string attributeWhat = what + " attribute " + std::to_string(i);
    AttributeInfo attribute;
    attribute.name = reader.Text(record, kName, attributeWhat + " name");
    // The value stays optional, so an attribute without a value remains distinct from one whose
    // value is the empty string. A missing name is a fault.
    attribute.value = reader.OptionalText(record, kValue, attributeWhat + " value");
    if (attribute.name.empty()) reader.Fault(what + ": attribute " + std::to_string(i) + " has no name");
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

// The record must lie in a table already accepted by Reader::Records; ReadTable sees to that. The
// name is read first because the later fault texts are built from it.
PropertyInfo ReadProperty(Reader& reader, const void* record, const std::string& className) {
  using namespace abi::property_definition;
  PropertyInfo property;
  property.record = record;
  property.name = reader.Text(record, kName, className + ": a property's name");
  const std::string what = className + "." + property.name;
  property.group = reader.Text(record, kGroup, what + " group");
  property.type = reader.Text(record, kType, what + " type");
  // Derived from the type text, so it must follow the read of the type. A missing type reads as
  // empty text and gives ValueKind::Integer.
  property.kind = ValueKindOfType(property.type);
  property.flags = Read<uint64_t>(record, kFlags);
  property.getter = reader.Function(record, kGetter, what + " getter");
  property.setter = reader.Function(record, kSetter, what + " setter");
  property.param = Read<uint64_t>(record, kParam);
  property.reserved56 = Read<uint64_t>(record, kReserved56);
  if (property.name.empty()) reader.Fault(className + ": a property without a name");
  if (property.reserved56 != 0) reader.Fault(what + ": reserved bytes 56-63 are not zero");
  // The entry table and its count are separate fields of the record, so they may disagree;
  // ReadTexts reports a count without a table.
  property.enumEntries = ReadTexts(reader, Read<const void*>(record, kEnumEntries),
                                   Read<uint64_t>(record, kEnumEntryCount), what + " entries");
  property.attributes = ReadAttributes(reader, Read<const void*>(record, kAttributes),
                                       Read<uint64_t>(record, kAttributeCount), what);
  return property;
}

// The declaration is stored as written and not parsed here, so one that ParseDeclaration would
// refuse causes no fault at this point.
MethodInfo ReadMethod(Reader& reader, const void* record, const std::string& className) {
  using namespace abi::method_definition;
  MethodInfo method;
  method.record = record;
  method.declaration = reader.Text(record, kDeclaration, className + ": a method's declaration");
  const std::string what = className + "." + method.declaration;
  method.function = reader.Function(record, kFunction, what + " function");
  method.assignFunction = reader.Function(record, kAssignFunction, what + " assignment function");
  method.flags = Read<uint64_t>(record, kFlags);
  if (method.declaration.empty()) reader.Fault(className + ": a method without declaration");
  // An address outside the executable ranges was turned into null above, so it gives two faults:
  // the one from Reader::Function and this one. A null assignment function is accepted.
  if (!method.function) reader.Fault(what + ": null function");
  method.attributes = ReadAttributes(reader, Read<const void*>(record, kAttributes),
                                     Read<uint64_t>(record, kAttributeCount), what);
  return method;
}

EventInfo ReadEvent(Reader& reader, const void* record, const std::string& className) {
  using namespace abi::event_definition;
  EventInfo event;
  event.record = record;
  event.declaration = reader.Text(record, kDeclaration, className + ": an event's declaration");
  // The bare name is kept beside the declaration because FindEvent and EventIndex look events up
  // by it.
  event.name = DeclarationName(event.declaration);
  // The token as it stood while decoding. The host writes this field in the record, so
  // EventInfo::CurrentToken reads it afresh.
  event.token = Read<uint64_t>(record, kToken);
  const std::string what = className + "." + event.name;
  if (event.declaration.empty()) reader.Fault(className + ": an event without declaration");
  event.attributes = ReadAttributes(reader, Read<const void*>(record, kAttributes),
                                    Read<uint64_t>(record, kAttributeCount), what);
  return event;
}

EnumInfo ReadEnum(Reader& reader, const void* record, const std::string& className) {
  using namespace abi::enum_definition;
  EnumInfo info;
  info.record = record;
  info.name = reader.Text(record, kName, className + ": an enumeration's name");
  info.type = reader.Text(record, kType, className + " enumeration " + info.name + " type");
  info.flags = Read<uint64_t>(record, kFlags);
  info.entries = ReadTexts(reader, Read<const void*>(record, kEntries),
                           Read<uint64_t>(record, kEntryCount),
                           className + " enumeration " + info.name);
  // The attribute table of an enumeration is not followed. Its count and address are stored raw,
  // with no check against the map and no copy in spans, so code that wants to follow the address
  // must check it first.
  info.attributeCount = Read<uint64_t>(record, kAttributeCount);
  info.attributes = Read<const void*>(record, kAttributes);
  return info;
}

// The bytes of each event record the host writes: its token.
std::vector<std::pair<size_t, size_t>> TokenFields(uint64_t count) {
  using namespace abi::event_definition;
  std::vector<std::pair<size_t, size_t>> fields;
  for (uint64_t i = 0; i < count; ++i) {
    fields.emplace_back(i * kSize + kToken, i * kSize + kToken + sizeof(uint64_t));
  }
  return fields;
}

// The bytes of a control definition the host writes: its dataOffset.
std::vector<std::pair<size_t, size_t>> DataOffsetField(uint64_t) {
  using abi::control_definition::kDataOffset;
  return {{kDataOffset, kDataOffset + sizeof(uint64_t)}};
}

// Reads `count` records of `size` bytes from the table at `offset`.
template <typename Info, typename ReadOne>
std::vector<Info> ReadTable(Reader& reader, const void* definition, size_t tableOffset,
                            size_t countOffset, size_t size, const std::string& className,
                            const char* what, const void*& tableOut, ReadOne readOne,
                            bool hostWritesTokens = false) {
  std::vector<Info> infos;
  const void* table = Read<const void*>(definition, tableOffset);
  const uint64_t count = Read<uint64_t>(definition, countOffset);
  // Set before any check, so the ClassInfo shows the address the plug-in gave even when the table
  // turns out to be unreadable. It is no sign that the table was read.
  tableOut = table;
  if (count == 0) {
    if (table) reader.Fault(className + ": " + what + " table without a count");
    return infos;
  }
  if (!table) {
    reader.Fault(className + ": " + std::to_string(count) + " " + what + " but a null table");
    return infos;
  }
  // The whole table is checked at once, which is what allows readOne to read the fixed fields of
  // each element without a check of its own. Texts and nested tables lie elsewhere and are checked
  // as they are met.
  if (!reader.Records(table, count, size, className + " " + what + " table",
                      hostWritesTokens ? &TokenFields : nullptr)) {
    return infos;
  }
  for (uint64_t i = 0; i < count; ++i) {
    infos.push_back(readOne(reader, Element(table, i, size), className));
  }
  return infos;
}

// Expects the type already in lower case. Nullopt means the type is not a listed scalar, and
// ParseDeclaration then takes it as an object, so "Picture" becomes ParamKind::Object.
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

// The final None is reached only for a value outside the enumeration. A declaration without a
// result never comes here, because ParseDeclaration calls this only after finding an "As" part.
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
  if (equals != std::string::npos) part = Trim(part.substr(0, equals));
  const std::string lower = Lower(part);
  const size_t as = lower.find(" as ");
  if (as == std::string::npos) return false;
  name = Trim(part.substr(0, as));
  type = Trim(part.substr(as + 4));
  return !name.empty() && !type.empty();
}

}  // namespace

ValueKind ValueKindOfType(const std::string& typeName) {
  const std::string lower = Lower(typeName);
  if (lower == "boolean") return ValueKind::Boolean;
  if (lower == "single") return ValueKind::Single;
  if (lower == "double") return ValueKind::Double;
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
    case ValueKind::Double: return "double";
    case ValueKind::String: return "string";
    case ValueKind::Object: return "object";
  }
  return "?";
}

uint64_t EventInfo::CurrentToken() const {
  // An EventInfo that was not read from a record has no memory to look at and answers its stored
  // token. Otherwise the record must still be readable.
  if (!record) return token;
  return Read<uint64_t>(record, abi::event_definition::kToken);
}

namespace {

// The row of `rows` whose `key` is `wanted`, or null.
template <typename Row>
const Row* FindRow(const std::vector<Row>& rows, std::string Row::*key, const std::string& wanted) {
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.*key == wanted; });
  return found == rows.end() ? nullptr : &*found;
}

}  // namespace

const PropertyInfo* ClassInfo::FindProperty(const std::string& propertyName) const {
  return FindRow(properties, &PropertyInfo::name, propertyName);
}

const MethodInfo* ClassInfo::FindMethod(const std::string& declaration) const {
  return FindRow(methods, &MethodInfo::declaration, declaration);
}

const EventInfo* ClassInfo::FindEvent(const std::string& eventName) const {
  return FindRow(events, &EventInfo::name, eventName);
}

int ClassInfo::EventIndex(const std::string& eventName) const {
  const EventInfo* event = FindEvent(eventName);
  return event == nullptr ? -1 : static_cast<int>(event - events.data());
}

const EnumInfo* ClassInfo::FindEnum(const std::string& enumName) const {
  return FindRow(enums, &EnumInfo::name, enumName);
}

const AttributeInfo* ClassInfo::FindAttribute(const std::string& attributeName) const {
  return FindRow(attributes, &AttributeInfo::name, attributeName);
}

// Judges addresses by the map of the running process. The overload with a map lets a caller supply
// another one.
ClassInfo ReadControlDefinition(const void* record) {
  return ReadControlDefinition(record, AddressMap::OfProcess());
}

namespace {

using namespace abi::control_definition;

// Unqualified constants from here on belong to the control definition, through the using directive
// above. Those of other records need their namespace, as abi::property_definition::kSize below.
void ReadDefinitionFields(ClassInfo& info, Reader& reader, const void* record) {
  info.version = Read<int32_t>(record, kVersion);
  info.name = reader.Text(record, kName, "the control definition's name");
  info.dataSize = Read<uint64_t>(record, kDataSize);
  info.flags = Read<uint32_t>(record, kFlags);
  info.toolbarPicture = Read<uint32_t>(record, kToolbarPicture);
  info.toolbarDownPicture = Read<uint32_t>(record, kToolbarDownPicture);
  info.defaultWidth = Read<uint32_t>(record, kDefaultWidth);
  info.defaultHeight = Read<uint32_t>(record, kDefaultHeight);
  info.dataOffset = Read<uint64_t>(record, kDataOffset);
}

// A name, the expected version and zero reserved bytes.
void CheckDefinitionFields(ClassInfo& info, const void* record) {
  auto& faults = info.layoutFaults;
  const std::string& name = info.name;
  if (name.empty()) faults.push_back("a control definition without a name");
  if (info.version != kExpectedVersion) {
    faults.push_back(name + ": version " + std::to_string(info.version) + ", expected 13");
  }
  if (!AllZero(record, kReserved4, 4)) faults.push_back(name + ": bytes 4-7 are not zero");
  if (!AllZero(record, kReserved44, 4)) faults.push_back(name + ": bytes 44-47 are not zero");
  if (!AllZero(record, kReserved112, kReserved112Size)) {
    faults.push_back(name + ": bytes 112-135 are not zero");
  }
  if (!AllZero(record, kReserved152, kReserved152Size)) {
    faults.push_back(name + ": bytes 152-215 are not zero");
  }
}

void ReadDefinitionTables(ClassInfo& info, Reader& reader, const void* record) {
  const std::string& name = info.name;
  info.properties = ReadTable<PropertyInfo>(reader, record, kProperties, kPropertyCount,
                                            abi::property_definition::kSize, name, "properties",
                                            info.propertiesTable, ReadProperty);
  info.methods = ReadTable<MethodInfo>(reader, record, kMethods, kMethodCount,
                                       abi::method_definition::kSize, name, "methods",
                                       info.methodsTable, ReadMethod);
  // The trailing true excludes the token fields from change detection; without it, the tokens the
  // host writes would be reported as changes to the table.
  info.events = ReadTable<EventInfo>(reader, record, kEvents, kEventCount,
                                     abi::event_definition::kSize, name, "events",
                                     info.eventsTable, ReadEvent, true);
  info.enums = ReadTable<EnumInfo>(reader, record, kEnums, kEnumCount, abi::enum_definition::kSize,
                                   name, "enumerations", info.enumsTable, ReadEnum);
  info.attributesTable = Read<const void*>(record, kAttributes);
  info.attributes = ReadAttributes(reader, info.attributesTable,
                                   Read<uint64_t>(record, kAttributeCount), name);
}

void ReadBehaviourTable(ClassInfo& info, Reader& reader, const void* record) {
  const std::string& name = info.name;
  info.behaviourTable = Read<const void*>(record, kBehaviour);
  if (!info.behaviourTable) {
    info.layoutFaults.push_back(name + ": null behaviour table");
  } else if (reader.Records(info.behaviourTable, 1, abi::behaviour::kSize,
                            name + " behaviour table")) {
    // An empty slot is legal and stays null without a fault. A slot that points outside executable
    // memory is reported and also becomes null, so callers need only test for null.
    for (size_t slot = 0; slot < abi::behaviour::kSlotCount; ++slot) {
      info.behaviour[slot] = reader.Function(info.behaviourTable, abi::behaviour::Offset(slot),
                                             name + " behaviour slot " + std::to_string(slot));
    }
  }
}

}  // namespace

ClassInfo ReadControlDefinition(const void* record, const AddressMap& map) {
  ClassInfo info;
  info.record = record;
  Reader reader(map, info.layoutFaults, info.spans);
  // The fixed part must be accepted before anything else, because all later steps read from it
  // unchecked. On failure the result carries the fault and readable = false, and its other fields
  // are not filled from the record.
  if (!reader.Records(record, 1, kSize, "the control definition", &DataOffsetField)) {
    info.readable = false;
    return info;
  }
  // This comes first because it sets info.name, which the next three steps use in their fault
  // texts.
  ReadDefinitionFields(info, reader, record);
  CheckDefinitionFields(info, record);
  ReadDefinitionTables(info, reader, record);
  ReadBehaviourTable(info, reader, record);
  return info;
}

// Reads the recorded addresses directly, without asking an AddressMap again, so their memory must
// still be mapped. Call it before that memory is released.
std::vector<std::string> TakeRecordChanges(ClassInfo& info) {
  std::vector<std::string> changes;
  for (RecordSpan& span : info.spans) {
    const auto* now = static_cast<const unsigned char*>(span.address);
    auto hostWritten = [&](size_t at) {
      return std::any_of(span.hostWritten.begin(), span.hostWritten.end(),
                         [&](const auto& field) { return at >= field.first && at < field.second; });
    };
    for (size_t at = 0; at < span.bytes.size(); ++at) {
      // The comparison comes first, so the scan through the host's ranges, one per event for an
      // event table, runs only for bytes that differ.
      if (now[at] == span.bytes[at] || hostWritten(at)) continue;
      size_t end = at;
      while (end < span.bytes.size() && now[end] != span.bytes[end] && !hostWritten(end)) ++end;
      changes.push_back(info.name + ": " + span.what + " at " + AddressText(span.address) +
                        ", bytes " + std::to_string(at) + "-" + std::to_string(end - 1) +
                        " changed since registration");
      // If bytes 8 and 9 changed, end is 10, the message says "8-9", and the loop goes on at 11.
      // Byte 10 can be passed over because the inner loop has just found it unchanged or written
      // by the host.
      at = end;
    }
    // Makes the present bytes the new reference, host-written ones included, so that each change
    // is reported by one call and the next call tells only what changed after it.
    std::memcpy(span.bytes.data(), now, span.bytes.size());
  }
  return changes;
}

// Cuts at the parenthesis first, so an " As " inside the parameter list is not mistaken for the
// result. "Popup() As MenuItem" gives "Popup", and "Count As Integer", which has no parenthesis,
// is cut at " as " to give "Count".
std::string DeclarationName(const std::string& declaration) {
  const size_t paren = declaration.find('(');
  std::string name = paren == std::string::npos ? declaration : declaration.substr(0, paren);
  const size_t as = Lower(name).find(" as ");
  if (as != std::string::npos) name = name.substr(0, as);
  return Trim(name);
}

// "Handle(graphicsType As Integer) As Integer" gives the name "Handle", one Integer parameter and
// an Integer result. On a syntax error ok is false, but the parts parsed so far stay in the
// signature, so check ok before using them.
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
    // "Popup()" has no parameters. Without this test the loop would see one empty parameter and
    // refuse the declaration.
    if (!Trim(inner).empty()) {
      size_t start = 0;
      // The <= matters for a trailing comma: start then equals the size, and one more, empty
      // parameter is parsed and refused. After a last parameter without a comma, start is one past
      // the size and the loop ends.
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
    // Since rest is trimmed, a lone "As" lacks the space and is refused here, so the result type
    // taken below is never empty.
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

}  // namespace workbench
