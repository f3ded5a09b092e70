// The texts the playground's inspector shows for enumeration entries: an
// "=#" entry of a deprecated property shows the member of its successor's
// enumeration at the same position, and everything it cannot match shows
// as published.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playground/EntryLabels.h"

namespace {

using workbench::AttributeInfo;
using workbench::ClassInfo;
using workbench::EntryLabels;
using workbench::EnumInfo;
using workbench::PropertyInfo;
using workbench::ValueKind;

PropertyInfo Property(const std::string& name, const std::string& type, std::vector<std::string> entries,
                      std::vector<AttributeInfo> attributes = {}) {
  PropertyInfo property;
  property.name = name;
  property.type = type;
  property.kind = ValueKind::Integer;
  property.enumEntries = std::move(entries);
  property.attributes = std::move(attributes);
  return property;
}

AttributeInfo DeprecatedFor(const std::string& value) { return {"Deprecated", value}; }

// A classic class the way the records describe one: deprecated twins of
// properties typed by the class's enumerations, and the odd cases beside.
ClassInfo Fixture() {
  ClassInfo cls;
  cls.name = "Sample";
  cls.enums = {
      {.name = "Alignments", .type = "Integer", .flags = 32, .entries = {"Left", "Right", "Centered"}},
      {.name = "Shapes", .type = "Integer", .flags = 32, .entries = {"Square"}},
  };
  cls.properties = {
      Property("Align", "Integer", {"=#484", "=#485", "=#486"}, {DeprecatedFor("\"Alignment\"")}),
      Property("Alignment", "Alignments", {"Left", "Right", "Centered"}),
      Property("OldShape", "Integer", {"=#10", "=#11"}, {DeprecatedFor("\"Shape\"")}),
      Property("Shape", "Shapes", {"Square"}),
      Property("Advised", "Integer", {"=#1", "=#2"}, {DeprecatedFor("\"Use Alignment\"")}),
      Property("Unquoted", "Integer", {"=#1"}, {DeprecatedFor("Alignment")}),
      Property("NoValue", "Integer", {"=#1"}, {{"Deprecated", std::nullopt}}),
      Property("ToHostType", "Integer", {"=#1"}, {DeprecatedFor("\"Unit\"")}),
      Property("Unit", "FontUnits", {"Default", "Pixel"}),
      Property("OldUnit", "FontUnits", {"Default", "Pixel"}, {DeprecatedFor("\"Unit\"")}),
      Property("Current", "Integer", {"=#484", "=#485"}),
      Property("Malformed", "Integer", {"=#", "=#4a", "=#486"}, {DeprecatedFor("\"Alignment\"")}),
  };
  return cls;
}

struct LabelCase {
  const char* property;
  std::vector<std::string> labels;
};

TEST(PlaygroundEntryLabelsTest, NumberedEntriesOfADeprecatedPropertyShowTheSuccessorsMembers) {
  const ClassInfo cls = Fixture();
  const LabelCase cases[] = {
      {"Align", {"Left (=#484)", "Right (=#485)", "Centered (=#486)"}},
      // Entries beyond the successor's enumeration have no member to show.
      {"OldShape", {"Square (=#10)", "=#11"}},
      // Advice, a name without its quotes, or no value: no successor.
      {"Advised", {"=#1", "=#2"}},
      {"Unquoted", {"=#1"}},
      {"NoValue", {"=#1"}},
      // The successor is typed by a host type, not one of the class's
      // enumerations.
      {"ToHostType", {"=#1"}},
      // Named entries stay as they are, deprecated or not.
      {"OldUnit", {"Default", "Pixel"}},
      {"Alignment", {"Left", "Right", "Centered"}},
      // Numbered entries of a property that is not deprecated.
      {"Current", {"=#484", "=#485"}},
      // Only "=#" and a decimal number is a numbered entry; the position
      // still decides the member.
      {"Malformed", {"=#", "=#4a", "Centered (=#486)"}},
  };
  for (const LabelCase& c : cases) {
    const PropertyInfo* property = cls.FindProperty(c.property);
    ASSERT_NE(property, nullptr) << c.property;
    EXPECT_EQ(EntryLabels(cls, *property), c.labels) << c.property;
  }
}

}  // namespace
