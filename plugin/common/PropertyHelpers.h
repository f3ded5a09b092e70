// The small constructors the controls' property tables share. A table is a
// list of PropertyRow values written field by field; Property turns a row
// into the record the host reads. Rows name what they reach (an accessor
// pair and its parameter) and leave out the entries and attributes they do
// not have.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/Definitions.h"

namespace vantrel {

// How a property reaches its value: the getter and setter, and the parameter
// the host hands back to both.
struct PropertyAccess {
  AnyFunction getter;
  AnyFunction setter;
  uint64_t param;
};

template <typename Getter, typename Setter>
PropertyAccess Through(Getter getter, Setter setter, uint64_t param = 0) {
  return PropertyAccess{ToAnyFunction(getter), ToAnyFunction(setter), param};
}

// The standard field accessors of a control pair (a StandardAccessors
// instantiation) on the field `offset` bytes into the instance data.
template <typename Accessors>
PropertyAccess Int32Field(uint64_t offset) {
  return Through(Accessors::GetInt32, Accessors::SetInt32, offset);
}

template <typename Accessors>
PropertyAccess ByteField(uint64_t offset) {
  return Through(Accessors::GetByte, Accessors::SetByte, offset);
}

template <typename Accessors>
PropertyAccess SingleField(uint64_t offset) {
  return Through(Accessors::GetSingle, Accessors::SetSingle, offset);
}

// The values a property offers in the designer.
struct EntryList {
  const char* const* names = nullptr;
  uint64_t count = 0;
};

template <size_t N>
constexpr EntryList EntriesOf(const char* const (&names)[N]) {
  return EntryList{names, N};
}

struct AttributeList {
  const AttributeDefinition* list = nullptr;
  uint64_t count = 0;
};

template <size_t N>
constexpr AttributeList AttributesOf(const AttributeDefinition (&list)[N]) {
  return AttributeList{list, N};
}

// One property as a table lists it.
struct PropertyRow {
  const char* group;
  const char* name;
  const char* type;
  uint64_t flags;
  PropertyAccess access;
  EntryList entries = {};
  AttributeList attributes = {};
};

constexpr PropertyDefinition Property(const PropertyRow& row) {
  return PropertyDefinition{
      .group = row.group,
      .name = row.name,
      .type = row.type,
      .flags = row.flags,
      .getter = row.access.getter,
      .setter = row.access.setter,
      .param = row.access.param,
      .reserved = 0,
      .enumEntryCount = row.entries.count,
      .enumEntries = row.entries.names,
      .attributeCount = row.attributes.count,
      .attributes = row.attributes.list,
  };
}

// The designer groups the properties are listed under.
inline constexpr const char kAppearanceGroup[] = "Appearance";
inline constexpr const char kInitialStateGroup[] = "Initial State";
inline constexpr const char kBehaviorGroup[] = "Behavior";
inline constexpr const char kFontGroup[] = "Font";

}  // namespace vantrel
