#include "playground/EntryLabels.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "playground/PlaygroundInternal.h"

namespace workbench {
namespace {

// "=#" followed by a decimal number.
bool IsNumberedEntry(const std::string& entry) {
  if (entry.size() < 3 || entry.compare(0, 2, "=#") != 0) return false;
  return std::all_of(entry.begin() + 2, entry.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The text between the double quotes that enclose `value`, if they do.
std::optional<std::string> Unquoted(const std::string& value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  return value.substr(1, value.size() - 2);
}

// The member names of the enumeration that types the successor of
// `property`; empty when there is none.
std::vector<std::string> SuccessorMembers(const ClassInfo& cls, const PropertyInfo& property) {
  const PropertyInfo* successor = SuccessorOf(cls, property);
  const EnumInfo* enumeration = successor ? cls.FindEnum(successor->type) : nullptr;
  return enumeration ? enumeration->entries : std::vector<std::string>{};
}

}  // namespace

const PropertyInfo* SuccessorOf(const ClassInfo& cls, const PropertyInfo& property) {
  const AttributeInfo* deprecated = playground::DeprecationOf(property);
  if (!deprecated || !deprecated->value) return nullptr;
  const std::optional<std::string> name = Unquoted(*deprecated->value);
  if (!name) return nullptr;
  return cls.FindProperty(*name);
}

std::vector<std::string> EntryLabels(const ClassInfo& cls, const PropertyInfo& property) {
  const std::vector<std::string> members = SuccessorMembers(cls, property);
  std::vector<std::string> labels;
  for (size_t i = 0; i < property.enumEntries.size(); ++i) {
    const std::string& entry = property.enumEntries[i];
    const bool named = IsNumberedEntry(entry) && i < members.size();
    labels.push_back(named ? members[i] + " (" + entry + ")" : entry);
  }
  return labels;
}

}  // namespace workbench
