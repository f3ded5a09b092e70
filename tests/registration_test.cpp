// The classes the plug-in registers, read back through the workbench's own
// record reader: the fixed order, each record's values, the tables shared by
// a class pair, and the fields the host writes.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/AddressMap.h"
#include "support/HostTest.h"
#include "traits/ClassTraits.h"

namespace {

using vantrel_test::HostTest;
using workbench::ClassInfo;

// One row of what a class's record must hold once the host has read it. A row that names an
// attribute must also count at least one, because the check then reads the first attribute of the
// record.
struct ExpectedClass {
  const char* name;
  uint64_t dataSize;  // the size of the control's instance-data record
  uint32_t flags;
  // Number of the normal toolbar picture. The pressed one is expected at the next number, so
  // BevelButton's 172 also claims 173, and numbers in the table go up in twos.
  uint32_t picture;
  uint32_t width;
  uint32_t height;
  size_t properties, methods, events, enums, attributes;
  const char* attributeName;             // null when the class has none
  // No value means the record gives the attribute none, as for Placard, and that differs from an
  // empty text. The double quotes belong to the value and are compared with it.
  std::optional<std::string> attributeValue;
};

// The order of the rows is itself checked: it is the order of registration, the eight classic
// classes first and then the seven Desktop ones. A pair agrees on data size and picture but may
// differ in default size: UpDownArrows is 13 wide and its Desktop class 14. A new class needs a
// row here and, if it shares tables, a place in the sharing groups further down.
const ExpectedClass kExpectedClasses[] = {
    {"BevelButton", 184, 0x1d8, 172, 60, 22, 38, 8, 6, 6, 1, "Deprecated", "\"DesktopBevelButton\""},
    {"ProgressWheel", 24, 0xd0, 178, 16, 16, 0, 0, 0, 0, 1, "Deprecated", "\"DesktopProgressWheel\""},
    {"UpDownArrows", 32, 0xd0, 176, 13, 23, 2, 0, 4, 0, 1, "Deprecated", "\"DesktopUpDownArrows\""},
    {"Placard", 16, 0x158, 186, 64, 64, 1, 0, 3, 0, 1, "Deprecated", std::nullopt},
    {"Separator", 1, 0xd0, 180, 64, 4, 0, 0, 0, 0, 1, "Deprecated", "\"DesktopSeparator\""},
    {"PopupArrow", 4, 0xd0, 184, 10, 10, 2, 0, 3, 1, 1, "Deprecated", "\"DesktopPopupArrow\""},
    {"DisclosureTriangle", 24, 0xd0, 174, 18, 18, 5, 0, 3, 1, 1, "Deprecated", "\"DesktopDisclosureTriangle\""},
    {"ImageWell", 48, 0x1d8, 182, 32, 32, 1, 0, 3, 0, 1, "Deprecated", "\"DesktopImageViewer\""},
    {"DesktopBevelButton", 184, 0x11d8, 172, 60, 22, 23, 2, 6, 6, 0, nullptr, std::nullopt},
    {"DesktopProgressWheel", 24, 0x10d0, 178, 16, 16, 0, 0, 0, 0, 1, "DefaultEvent", "\"Opening\""},
    {"DesktopUpDownArrows", 32, 0x10d0, 176, 14, 23, 1, 0, 4, 0, 1, "DefaultEvent", "\"DownPressed\""},
    {"DesktopSeparator", 1, 0x10d0, 180, 64, 20, 0, 0, 3, 0, 1, "DefaultEvent", "\"Opening\""},
    {"DesktopPopupArrow", 4, 0x10d0, 184, 10, 10, 1, 0, 3, 1, 1, "DefaultEvent", "\"Opening\""},
    {"DesktopDisclosureTriangle", 24, 0x10d0, 174, 18, 18, 3, 0, 3, 1, 0, nullptr, std::nullopt},
    {"DesktopImageViewer", 48, 0x11d8, 182, 32, 32, 1, 0, 3, 0, 1, "DefaultEvent", "\"Opening\""},
};

class RegistrationTest : public HostTest {};

TEST_F(RegistrationTest, RegistersEveryClassInTheFixedOrderAfterTheVersion) {
  std::vector<std::string> expected;
  for (const ExpectedClass& cls : kExpectedClasses) expected.push_back(cls.name);
  // Whole lists are compared, so a class that is missing, added or out of place fails here, before
  // the tests that look classes up by name.
  EXPECT_EQ(host().registry().Names(), expected);
  EXPECT_EQ(host().registry().pluginVersions(), std::vector<int32_t>{13});
  EXPECT_EQ(host().lookups().ResolveCount(workbench::abi::names::kDesktopUIControl), 0)
      << "DesktopUIControl is a class, not an entry point";
}

// The plug-in's start as the host sees it, traced from the first call on.
class RegistrationStartTest : public HostTest {
 protected:
  // Keeps the fixture from loading the plug-in, so that the test can switch call tracing on first
  // and then load it by itself.
  bool LoadsPlugin() const override { return false; }
};

TEST_F(RegistrationStartTest, VersionComesFirstAndDesktopUIControlIsLookedUpOnce) {
  if (PluginPath().empty()) GTEST_SKIP() << "the plug-in is not built";
  // Tracing has to be on before the load, because the calls under test are made while the plug-in
  // starts.
  host().logs().SetCallTracing(true);
  ASSERT_TRUE(host().Load(PluginPath())) << host().loadError();
  // A reference to the host's own list, not a copy. The positions found in it below are used only
  // before the loop that creates controls, as calls added to the trace later could make them
  // stale.
  const std::vector<std::string>& trace = host().logs().callTrace();
  const auto version = std::find(trace.begin(), trace.end(), workbench::abi::names::kRegisterPluginVersion);
  const auto firstRegistration = std::find(trace.begin(), trace.end(), workbench::abi::names::kPluginRegisterControl);
  // A name that was not found gives the end of the trace, which sorts after every real position.
  // Without these two checks, a start that registered no class would still pass the order check
  // below.
  ASSERT_NE(version, trace.end());
  ASSERT_NE(firstRegistration, trace.end());
  EXPECT_LT(version, firstRegistration) << "the version is declared before the first class is registered";
  const auto classLookup = std::find(trace.begin(), trace.end(), workbench::abi::names::kPluginObjectType);
  // This needs no check of its own for a missing lookup: the end of the trace is not less than the
  // registration found above, so the comparison fails.
  EXPECT_LT(classLookup, firstRegistration) << "DesktopUIControl is looked up before the first registration";
  // The search above finds only the first declaration; the count shows that no second one follows.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), workbench::abi::names::kRegisterPluginVersion), 1);
  EXPECT_EQ(host().lookups().ClassLookupCount(workbench::abi::names::kDesktopUIControl), 1);

  // Callbacks of both generations ask whether an instance is a Desktop one,
  // but never look the class up again.
  for (const ExpectedClass& expected : kExpectedClasses) {
    // One control of each class goes through a full visit of the mouse, with the press at 5, 5
    // inside its 20 by 20 area, and is destroyed before the next is made. The lookup count must
    // still be 1 after all fifteen, so the answer found at the start has to be kept and reused.
    workbench::Control& control = Create(expected.name, 0, 0, 20, 20);
    control.MouseEnter();
    control.MouseDown(5, 5);
    control.MouseUp(5, 5);
    control.MouseExit();
    host().Destroy(control);
  }
  EXPECT_EQ(host().lookups().ClassLookupCount(workbench::abi::names::kDesktopUIControl), 1);
}

TEST_F(RegistrationTest, EveryRecordCarriesItsValues) {
  for (const ExpectedClass& expected : kExpectedClasses) {
    SCOPED_TRACE(expected.name);
    const ClassInfo* cls = host().registry().Find(expected.name);
    ASSERT_NE(cls, nullptr);
    // The message is built only when the check fails, and then the list has a first entry to show;
    // on success front() is not called on the empty list.
    EXPECT_TRUE(cls->layoutFaults.empty()) << cls->layoutFaults.front();
    EXPECT_EQ(cls->version, 13);
    EXPECT_EQ(cls->flags, expected.flags);
    EXPECT_EQ(cls->toolbarPicture, expected.picture);
    EXPECT_EQ(cls->toolbarDownPicture, expected.picture + 1);
    EXPECT_EQ(cls->defaultWidth, expected.width);
    EXPECT_EQ(cls->defaultHeight, expected.height);
    EXPECT_EQ(cls->properties.size(), expected.properties);
    EXPECT_EQ(cls->methods.size(), expected.methods);
    EXPECT_EQ(cls->events.size(), expected.events);
    EXPECT_EQ(cls->enums.size(), expected.enums);
    // Stops the test on a wrong count, since the lines below index the first attribute.
    ASSERT_EQ(cls->attributes.size(), expected.attributes);
    if (expected.attributeName != nullptr) {
      EXPECT_EQ(cls->attributes[0].name, expected.attributeName);
      EXPECT_EQ(cls->attributes[0].value, expected.attributeValue);
    }
    EXPECT_NE(cls->behaviourTable, nullptr);
    EXPECT_EQ(cls->dataSize, expected.dataSize);
  }
}

// The classic class of the control a Desktop class implements, by the
// traits of both.
const ClassInfo* ClassicPartner(const workbench::Host& host, const ClassInfo& desktop) {
  // Returns the first classic class with the same control, as a pointer into the registry's own
  // list, or null when there is none. Matching goes by traits and not by name, which is how
  // DesktopImageViewer finds ImageWell. The test for a classic class also keeps a Desktop class
  // from matching itself.
  for (const ClassInfo& cls : host.registry().classes()) {
    if (!cls.IsDesktop() && workbench::TraitsOf(cls.name).control == workbench::TraitsOf(desktop.name).control) {
      return &cls;
    }
  }
  return nullptr;
}

TEST_F(RegistrationTest, DesktopBitIsTheOnlyFlagDifferenceWithinEachPair) {
  for (const ClassInfo& desktop : host().registry().classes()) {
    // The walk starts from the Desktop side because each of those must have a partner, while the
    // classic Placard has none and would fail.
    if (!desktop.IsDesktop()) continue;
    const ClassInfo* classic = ClassicPartner(host(), desktop);
    ASSERT_NE(classic, nullptr) << desktop.name;
    EXPECT_FALSE(classic->IsDesktop());
    // For the bevel buttons 0x1d8 becomes 0x11d8, and for the separators 0xd0 becomes 0x10d0. Any
    // other bit that differs within a pair fails here.
    EXPECT_EQ(desktop.flags, classic->flags | 0x1000u) << desktop.name;
    EXPECT_EQ(desktop.behaviourTable, classic->behaviourTable) << desktop.name << " shares its callbacks";
    EXPECT_EQ(desktop.dataSize, classic->dataSize) << desktop.name << " shares its instance data";
  }
}

TEST_F(RegistrationTest, EmptyTablesHaveNullAddresses) {
  const ClassInfo& separator = host().registry().Class("Separator");
  // A table with no entries is given as a null address and not as a pointer to an empty array. The
  // attributes are left out because Separator has one.
  EXPECT_EQ(separator.propertiesTable, nullptr);
  EXPECT_EQ(separator.methodsTable, nullptr);
  EXPECT_EQ(separator.eventsTable, nullptr);
  EXPECT_EQ(separator.enumsTable, nullptr);
  EXPECT_EQ(separator.dataSize, 1u);

  const ClassInfo& desktop = host().registry().Class("DesktopSeparator");
  EXPECT_EQ(desktop.propertiesTable, nullptr);
  ASSERT_NE(desktop.eventsTable, nullptr);
  std::vector<std::string> declarations;
  for (const auto& event : desktop.events) declarations.push_back(event.declaration);
  EXPECT_EQ(declarations, (std::vector<std::string>{"MouseDown(X As Integer, Y As Integer) As Boolean",
                                                    "MouseDrag(X As Integer, Y As Integer)",
                                                    "MouseUp(X As Integer, Y As Integer)"}));
}

// The plug-in's records are read against its own load segments, and a
// change the plug-in makes to them later is reported at the end of a test;
// what the host writes there is not a change.
TEST_F(RegistrationTest, RecordsThePlugInChangesAfterRegistrationAreReported) {
  for (const ClassInfo& cls : host().registry().classes()) EXPECT_TRUE(cls.fromLoadedObject) << cls.name;
  // Nothing may be reported before the record is touched; otherwise the single error expected
  // below could come from something else.
  EXPECT_TRUE(CaptureErrors([&] { host().FinalCheck(); }).empty());

  const ClassInfo& cls = host().registry().classes().front();
  // The record is reached through a pointer to const, but it lies in writable data of the library,
  // so the cast and the write are allowed. The first class is BevelButton, whose width goes from
  // 60 to 61.
  auto* record = static_cast<unsigned char*>(const_cast<void*>(cls.record));
  const size_t widthOffset = workbench::abi::control_definition::kDefaultWidth;
  uint32_t width;
  std::memcpy(&width, record + widthOffset, sizeof width);
  const uint32_t changed = width + 1;
  std::memcpy(record + widthOffset, &changed, sizeof changed);
  const auto errors = CaptureErrors([&] { host().FinalCheck(); });
  // The old width goes back before any check, because a failed ASSERT leaves the test at once and
  // the plug-in's record would stay changed.
  std::memcpy(record + widthOffset, &width, sizeof width);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, workbench::ErrorKind::Registration);
  EXPECT_NE(errors[0].message.find(cls.name + ": the control definition"), std::string::npos)
      << errors[0].message;
  // Each change is told once: putting the byte back is the next change.
  EXPECT_EQ(CaptureErrors([&] { host().FinalCheck(); }).size(), 1u);
}

// The plug-in may count on 8-byte alignment of its instance data and no
// more: every class is constructed and destroyed with its data 8 bytes off
// a 16-byte boundary.
TEST_F(RegistrationTest, InstanceDataIsEightButNeverSixteenByteAligned) {
  for (const ClassInfo& cls : host().registry().classes()) {
    workbench::Control& control = Create(cls.name);
    // A remainder of 8 means the address is a multiple of 8 but not of 16. Instance data with a
    // member that needs 16-byte alignment would be misplaced here, even if an ordinary allocation
    // happened to hide it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(control.data()) % 16, 8u) << cls.name;
    host().Destroy(control);
  }
}

TEST_F(RegistrationTest, HostWritesADataOffsetPerClassAndATokenPerEvent) {
  // Equal offsets fall together in the set, so its size matches the number of classes only when no
  // two classes share one.
  std::set<uint64_t> offsets;
  for (const ClassInfo& cls : host().registry().classes()) {
    // Read from the plug-in's record itself and not only from the reader's copy, which shows that
    // the host really wrote the offset there.
    uint64_t recordOffset;
    std::memcpy(&recordOffset, static_cast<const char*>(cls.record) + workbench::abi::control_definition::kDataOffset,
                sizeof recordOffset);
    EXPECT_EQ(recordOffset, cls.dataOffset) << cls.name;
    offsets.insert(cls.dataOffset);
  }
  EXPECT_EQ(offsets.size(), host().registry().classes().size()) << "the workbench gives each class its own offset";

  // The popup arrows share one event table: the later, Desktop, registration
  // leaves its tokens in it, and they are the tokens of both classes.
  const ClassInfo& classic = host().registry().Class("PopupArrow");
  const ClassInfo& desktop = host().registry().Class("DesktopPopupArrow");
  ASSERT_EQ(classic.eventsTable, desktop.eventsTable);
  for (size_t i = 0; i < desktop.events.size(); ++i) {
    EXPECT_EQ(desktop.events[i].CurrentToken(), desktop.events[i].token);
    // Had the classic class kept the tokens of its own, earlier registration, the two would differ
    // here.
    EXPECT_EQ(desktop.events[i].token, classic.events[i].token);
  }
}

TEST_F(RegistrationTest, PopupArrowTables) {
  const ClassInfo& classic = host().registry().Class("PopupArrow");
  const ClassInfo& desktop = host().registry().Class("DesktopPopupArrow");
  ASSERT_EQ(classic.properties.size(), 2u);
  const auto& facing = classic.properties[0];
  const auto& direction = classic.properties[1];
  EXPECT_EQ(facing.group, "Appearance");
  EXPECT_EQ(facing.name, "Facing");
  EXPECT_EQ(facing.type, "Integer");
  EXPECT_EQ(facing.flags, 1u);
  // The entries match the direction names by place: =#499 is value 0, East, and =#506 is value 7,
  // SmallSouth. Changing the order of one list without the other would give the two properties
  // different names for one value.
  EXPECT_EQ(facing.enumEntries, (std::vector<std::string>{"=#499", "=#500", "=#501", "=#502", "=#503", "=#504",
                                                          "=#505", "=#506"}));
  ASSERT_EQ(facing.attributes.size(), 1u);
  EXPECT_EQ(facing.attributes[0].name, "Deprecated");
  EXPECT_EQ(facing.attributes[0].value, "\"FacingDirection\"");

  const std::vector<std::string> directions = {"East",      "West",      "North",      "South",
                                               "SmallEast", "SmallWest", "SmallNorth", "SmallSouth"};
  EXPECT_EQ(direction.name, "FacingDirection");
  EXPECT_EQ(direction.type, "FacingDirections");
  EXPECT_EQ(direction.enumEntries, directions);
  EXPECT_TRUE(direction.attributes.empty());
  // Both names reach one field.
  EXPECT_EQ(facing.param, direction.param);
  EXPECT_EQ(facing.getter, direction.getter);
  EXPECT_EQ(facing.setter, direction.setter);

  // The Desktop class drops the deprecated Facing, so FacingDirection is at index 0 here but at
  // index 1 in the classic class.
  ASSERT_EQ(desktop.properties.size(), 1u);
  EXPECT_EQ(desktop.properties[0].name, "FacingDirection");
  EXPECT_EQ(desktop.properties[0].enumEntries, directions);

  ASSERT_EQ(classic.enums.size(), 1u);
  // Both classes point to one table, so the checks of the classic class's enumeration below hold
  // for the Desktop class too.
  EXPECT_EQ(classic.enumsTable, desktop.enumsTable);
  EXPECT_EQ(classic.enums[0].name, "FacingDirections");
  EXPECT_EQ(classic.enums[0].type, "Integer");
  EXPECT_EQ(classic.enums[0].flags, 32u);
  EXPECT_EQ(classic.enums[0].entries, directions);
  EXPECT_EQ(classic.enums[0].attributeCount, 0u);
  EXPECT_EQ(classic.enums[0].attributes, nullptr);
}

TEST_F(RegistrationTest, QuotedAttributeValuesKeepTheirQuotes) {
  const auto* attribute = host().registry().Class("DesktopUpDownArrows").FindAttribute("DefaultEvent");
  ASSERT_NE(attribute, nullptr);
  ASSERT_TRUE(attribute->value.has_value());
  // DownPressed has 11 letters and the two quotes make 13; a reader that stripped them would give
  // 11.
  EXPECT_EQ(attribute->value->size(), 13u);
}

// Which classes share each kind of table: every group of classes whose
// records hold the same table address, for every kind. A table that is
// missing from a group, or shared where it should not be, changes a group.
using Groups = std::set<std::set<std::string>>;

struct SharedTableCase {
  const char* kind;
  // A pointer to a member of ClassInfo, so that one function can group the classes by whichever
  // table a case names.
  const void* ClassInfo::*table;
  Groups groups;
};

Groups SharingGroups(const std::vector<ClassInfo>& classes, const void* ClassInfo::*table) {
  // Classes are gathered under the address of their table, and an address with more than one name
  // becomes a group. The names are kept in sets, so the order of registration has no effect on the
  // result.
  std::map<const void*, std::set<std::string>> byAddress;
  for (const ClassInfo& cls : classes) {
    // A null address means that the class has no such table. Counting it would put unrelated
    // classes in one group, such as ProgressWheel and Separator, which both have no properties.
    if (cls.*table != nullptr) byAddress[cls.*table].insert(cls.name);
  }
  Groups groups;
  for (const auto& [address, names] : byAddress) {
    // A table used by one class is no group, which is why Placard is missing from the behaviour
    // case.
    if (names.size() > 1) groups.insert(names);
  }
  return groups;
}

TEST_F(RegistrationTest, TablesAreSharedExactlyWithinTheirGroups) {
  // Having the same number of entries does not make a table shared: both progress wheels have no
  // events and so form no group, and the bevel buttons have six each in separate tables. The four
  // classes in the attributes case are those whose default event is Opening; DesktopUpDownArrows
  // names DownPressed and has a table of its own.
  const SharedTableCase cases[] = {
      {"behaviour",
       &ClassInfo::behaviourTable,
       {{"BevelButton", "DesktopBevelButton"},
        {"ProgressWheel", "DesktopProgressWheel"},
        {"UpDownArrows", "DesktopUpDownArrows"},
        {"Separator", "DesktopSeparator"},
        {"PopupArrow", "DesktopPopupArrow"},
        {"DisclosureTriangle", "DesktopDisclosureTriangle"},
        {"ImageWell", "DesktopImageViewer"}}},
      {"enumerations",
       &ClassInfo::enumsTable,
       {{"BevelButton", "DesktopBevelButton"},
        {"PopupArrow", "DesktopPopupArrow"},
        {"DisclosureTriangle", "DesktopDisclosureTriangle"}}},
      {"events", &ClassInfo::eventsTable, {{"PopupArrow", "DesktopPopupArrow"}}},
      {"properties", &ClassInfo::propertiesTable, {{"ImageWell", "DesktopImageViewer"}}},
      {"methods", &ClassInfo::methodsTable, {}},
      {"attributes",
       &ClassInfo::attributesTable,
       {{"DesktopProgressWheel", "DesktopSeparator", "DesktopPopupArrow", "DesktopImageViewer"}}},
  };
  for (const SharedTableCase& c : cases) {
    EXPECT_EQ(SharingGroups(host().registry().classes(), c.table), c.groups) << c.kind;
  }
}

template <typename T>
T FieldAt(const void* record, size_t offset) {
  T value;
  // Copying the bytes avoids reading the record through a pointer of the wrong type. The offset is
  // in bytes and is not checked, so the caller must pass one that lies within the record, and a
  // type that may be copied byte by byte.
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

struct TableAddress {
  std::string what;
  const void* address;
  // In bytes, as the number of entries times the size of one. It is 0 for an empty table, whose
  // address may then be null.
  size_t size;
};

// Every record and table one class's definition reaches, with its size.
std::vector<TableAddress> TablesOf(const ClassInfo& cls) {
  namespace abi = workbench::abi;
  // The tables the class record points to directly come first; the loops below add those that
  // their entries point to in turn.
  std::vector<TableAddress> tables = {
      {"record", cls.record, abi::control_definition::kSize},
      {"behaviour", cls.behaviourTable, abi::behaviour::kSize},
      {"properties", cls.propertiesTable, cls.properties.size() * abi::property_definition::kSize},
      {"methods", cls.methodsTable, cls.methods.size() * abi::method_definition::kSize},
      {"events", cls.eventsTable, cls.events.size() * abi::event_definition::kSize},
      {"enumerations", cls.enumsTable, cls.enums.size() * abi::enum_definition::kSize},
      {"attributes", cls.attributesTable, cls.attributes.size() * abi::attribute_definition::kSize},
  };
  // Properties, methods, events and enumerations each keep the count and address of their
  // attributes at different offsets, so the caller passes both. They are read from the raw record,
  // which gives the address the plug-in itself stored.
  auto addAttributes = [&](const std::string& owner, const void* record, size_t countAt, size_t addressAt) {
    tables.push_back({owner + " attributes", FieldAt<const void*>(record, addressAt),
                      FieldAt<uint64_t>(record, countAt) * abi::attribute_definition::kSize});
  };
  for (const auto& property : cls.properties) {
    namespace p = abi::property_definition;
    // The entries are an array of pointers, so Facing's eight take 64 bytes where a pointer has 8.
    // Only the array is covered, not the texts it points to.
    tables.push_back({property.name + " entries", FieldAt<const void*>(property.record, p::kEnumEntries),
                      FieldAt<uint64_t>(property.record, p::kEnumEntryCount) * sizeof(void*)});
    addAttributes(property.name, property.record, p::kAttributeCount, p::kAttributes);
  }
  for (const auto& method : cls.methods) {
    namespace m = abi::method_definition;
    addAttributes(method.declaration, method.record, m::kAttributeCount, m::kAttributes);
  }
  for (const auto& event : cls.events) {
    namespace e = abi::event_definition;
    addAttributes(event.declaration, event.record, e::kAttributeCount, e::kAttributes);
  }
  for (const auto& enumeration : cls.enums) {
    namespace e = abi::enum_definition;
    tables.push_back({enumeration.name + " members", FieldAt<const void*>(enumeration.record, e::kEntries),
                      FieldAt<uint64_t>(enumeration.record, e::kEntryCount) * sizeof(void*)});
  }
  return tables;
}

// The host may write into any of these at registration and relies on them
// staying in place: none may sit in memory the loader seals read-only.
TEST_F(RegistrationTest, EveryRecordAndTableIsWritableDataOfTheLibrary) {
  // One record's address is enough to find the library's segments, since all the classes come from
  // the same plug-in.
  const workbench::AddressMap segments = workbench::AddressMap::OfLoadedObject(host().registry().classes().front().record);
  ASSERT_FALSE(segments.empty());
  for (const ClassInfo& cls : host().registry().classes()) {
    for (const TableAddress& table : TablesOf(cls)) {
      // Empty tables have no memory to check, and their address can be null.
      if (table.size == 0) continue;
      EXPECT_TRUE(segments.Writable(table.address, table.size)) << cls.name << ": " << table.what;
    }
  }
}

// Which behaviour slots each class fills, as a string of 32 flags.
std::string FilledSlots(const ClassInfo& cls) {
  std::string slots;
  // The place in the text is the slot's number: x for a filled slot, a dot for a null one.
  for (void* slot : cls.behaviour) slots += slot != nullptr ? 'x' : '.';
  return slots;
}

TEST_F(RegistrationTest, BehaviourSlotsOfTheSimpleControls) {
  //                                     0         1         2         3
  //                                     01234567890123456789012345678901
  EXPECT_EQ(FilledSlots(host().registry().Class("Separator")), "xxxxxx...xx.x......x.x..........");
  // PopupArrow differs from Separator only in slots 0 and 1, which it leaves empty. The Desktop
  // partners need no lines of their own, as each shares its classic class's behaviour table.
  EXPECT_EQ(FilledSlots(host().registry().Class("PopupArrow")), "..xxxx...xx.x......x.x..........");
}

}  // namespace
