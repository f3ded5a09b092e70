// The record reader and the host's registration, against records built by
// hand at literal byte offsets (support/FakeControl.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <functional>

#include "support/FakeControl.h"
#include "support/HostTestSupport.h"

namespace {

namespace abi = workbench::abi;
namespace n = workbench::abi::names;
using vantrel_test::FakeClass;
using vantrel_test::Fn;
using workbench::AttributeInfo;
using workbench::ClassInfo;
using workbench::ErrorKind;
using workbench::ParamKind;
using workbench::ResultKind;
using workbench::ValueKind;

// The reader tests compare records against the addresses of these stubs. They have to be real
// functions, because the reader reports a function address that does not lie in executable memory
// as a fault.
int32_t Getter(abi::ControlInstance, uint64_t) { return 0; }
void Setter(abi::ControlInstance, uint64_t, int32_t) {}
void Method(abi::ControlInstance) {}
void Assign(abi::ControlInstance, int64_t, abi::HostString) {}
void Construct(abi::ControlInstance) {}
void* NativeHandle(abi::ControlInstance) { return nullptr; }

// A class with something in every table.
std::unique_ptr<FakeClass> FullClass() {
  // Later tests rely on this exact content: Facing is property 0, MenuSelected is event 1,
  // FacingDirections is enumeration 0, and slots 0 and 21 are filled. Adding or reordering entries
  // shifts the byte offsets and indexes they use.
  auto fake = std::make_unique<FakeClass>("DesktopGadget", 24, 0x10d0);
  fake->SetPictures(178, 179);
  fake->SetDefaultSize(14, 23);
  // The 8 is the value handed to the accessors as their parameter and the 1 is the property's
  // flags; the reader test expects them back as param and flags. The attribute value carries its
  // own quotation marks as part of the text.
  fake->AddProperty("Appearance", "Facing", "FacingDirections", Fn(Getter), Fn(Setter), 8, 1,
                    {"East", "West"}, {{"Deprecated", "\"Direction\""}});
  fake->AddProperty("Behavior", "Count", "Integer", Fn(Getter), Fn(Setter), 12);
  fake->AddMethod("List(row As Integer) As String", Fn(Method), Fn(Assign),
                  {{"Deprecated", "\"Use Menu property\""}});
  fake->AddEvent("MouseDown(X As Integer, Y As Integer) As Boolean");
  // An attribute without a value is std::nullopt, which the reader must keep apart from an
  // attribute whose value is an empty text.
  fake->AddEvent("MenuSelected(selectedItem As DesktopMenuItem)", {{"API2Only", std::nullopt}});
  fake->AddEnum("FacingDirections", {"East", "West", "North"});
  fake->AddAttribute("DefaultEvent", "\"Opening\"");
  // The other behaviour slots stay null. The reader test checks slot 1 to see that an unfilled
  // slot reads as null without being counted as a fault.
  fake->SetSlot(0, Fn(Construct));
  fake->SetSlot(21, Fn(NativeHandle));
  return fake;
}

TEST(RecordReaderTest, ReadsEveryFieldAtItsOffset) {
  auto fake = FullClass();
  const ClassInfo info = workbench::ReadControlDefinition(fake->Build());

  // The streamed message is evaluated only when the expectation fails, so front() is called only
  // on a list that has an entry.
  EXPECT_TRUE(info.layoutFaults.empty()) << info.layoutFaults.front();
  EXPECT_EQ(info.version, 13);
  EXPECT_EQ(info.name, "DesktopGadget");
  EXPECT_EQ(info.dataSize, 24u);
  EXPECT_EQ(info.flags, 0x10d0u);
  EXPECT_TRUE(info.IsDesktop());
  EXPECT_EQ(info.toolbarPicture, 178u);
  EXPECT_EQ(info.toolbarDownPicture, 179u);
  EXPECT_EQ(info.defaultWidth, 14u);
  EXPECT_EQ(info.defaultHeight, 23u);

  ASSERT_EQ(info.properties.size(), 2u);
  const auto& facing = info.properties[0];
  EXPECT_EQ(facing.group, "Appearance");
  EXPECT_EQ(facing.name, "Facing");
  EXPECT_EQ(facing.type, "FacingDirections");
  // The declared type names an enumeration, but the value itself travels as an integer, so the
  // kind is Integer while the type text stays as written.
  EXPECT_EQ(facing.kind, ValueKind::Integer);
  EXPECT_EQ(facing.flags, 1u);
  EXPECT_EQ(facing.getter, Fn(Getter));
  EXPECT_EQ(facing.setter, Fn(Setter));
  EXPECT_EQ(facing.param, 8u);
  EXPECT_EQ(facing.enumEntries, (std::vector<std::string>{"East", "West"}));
  EXPECT_EQ(facing.attributes, (std::vector<AttributeInfo>{{"Deprecated", "\"Direction\""}}));
  EXPECT_EQ(info.properties[1].param, 12u);

  ASSERT_EQ(info.methods.size(), 1u);
  EXPECT_EQ(info.methods[0].declaration, "List(row As Integer) As String");
  EXPECT_EQ(info.methods[0].function, Fn(Method));
  EXPECT_EQ(info.methods[0].assignFunction, Fn(Assign));
  EXPECT_EQ(info.methods[0].attributes.size(), 1u);

  ASSERT_EQ(info.events.size(), 2u);
  EXPECT_EQ(info.events[0].name, "MouseDown");
  EXPECT_EQ(info.events[1].declaration, "MenuSelected(selectedItem As DesktopMenuItem)");
  EXPECT_EQ(info.events[1].attributes, (std::vector<AttributeInfo>{{"API2Only", std::nullopt}}));

  ASSERT_EQ(info.enums.size(), 1u);
  EXPECT_EQ(info.enums[0].name, "FacingDirections");
  // FullClass passes AddEnum only a name and entries, so this type and the flags of 32 are what
  // the helper fills in by itself.
  EXPECT_EQ(info.enums[0].type, "Integer");
  EXPECT_EQ(info.enums[0].flags, 32u);
  EXPECT_EQ(info.enums[0].entries, (std::vector<std::string>{"East", "West", "North"}));

  EXPECT_EQ(info.attributes, (std::vector<AttributeInfo>{{"DefaultEvent", "\"Opening\""}}));
  EXPECT_EQ(info.behaviour[0], Fn(Construct));
  EXPECT_EQ(info.behaviour[21], Fn(NativeHandle));
  EXPECT_EQ(info.behaviour[1], nullptr);
}

TEST(RecordReaderTest, AnEmptyClassHasNullTablesAndZeroCounts) {
  // Nothing is added, so a null table together with a zero count must pass as valid. The behaviour
  // table is the exception: it is present even when no slot is set.
  FakeClass fake("Separator", 1, 0xd0);
  const ClassInfo info = workbench::ReadControlDefinition(fake.Build());
  EXPECT_TRUE(info.layoutFaults.empty());
  EXPECT_TRUE(info.properties.empty());
  EXPECT_EQ(info.propertiesTable, nullptr);
  EXPECT_EQ(info.eventsTable, nullptr);
  EXPECT_NE(info.behaviourTable, nullptr);
}

TEST(RecordReaderTest, LayoutFaultsAreListed) {
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
    const char* fault;
  };
  // Each case changes one byte of an otherwise valid record, so exactly one fault is expected.
  // Offset 56 holds the low byte of the property count; a 3 there claims three properties while
  // the table pointer at 48 is still null. At offset 0 the 12 replaces the expected version 13.
  const Case cases[] = {
      {"bytes 4-7", 4, 1, "bytes 4-7"},
      {"bytes 112-135", 120, 7, "bytes 112-135"},
      {"bytes 152-215", 200, 7, "bytes 152-215"},
      {"a count without a table", 56, 3, "3 properties but a null table"},
      {"a wrong version", 0, 12, "version 12"},
  };
  for (const Case& c : cases) {
    FakeClass fake("Broken", 4, 0xd0);
    FakeClass::Put<uint8_t>(fake.definition(), c.offset, c.value);
    const ClassInfo info = workbench::ReadControlDefinition(fake.definition());
    ASSERT_EQ(info.layoutFaults.size(), 1u) << c.what;
    EXPECT_THAT(info.layoutFaults[0], ::testing::HasSubstr(c.fault)) << c.what;
  }
}

// Addresses in the records that do not lie where the reader may read are
// faults, read as null, and never followed.
TEST(RecordReaderTest, AnAddressOutsideTheReadableMemoryIsAFaultNotACrash) {
  // The first page is never mapped, so this address is unreadable.
  void* const unmapped = reinterpret_cast<void*>(0x10);
  static char notCode[] = "data, not code";  // writable data is never code
  struct Case {
    const char* what;
    std::function<void(FakeClass&)> plant;
    const char* fault;
  };
  // Offset 48 of the definition holds the pointer to the property table. The given offset
  // therefore counts from the start of the first property record, Facing: 16 is its type and 32
  // its getter.
  auto inProperty = [](FakeClass& fake, size_t offset, void* value) {
    FakeClass::Put(FakeClass::Get<unsigned char*>(fake.definition(), 48), offset, value);
  };
  // The huge count is 2^60. Times 32 bytes per record that is 2^65, which wraps to 0 in 64 bits,
  // so a reader that multiplied without an overflow check would take the table for an empty range
  // and then walk it.
  const Case cases[] = {
      {"the class name", [&](FakeClass& f) { FakeClass::Put(f.definition(), 8, unmapped); },
       "the control definition's name: the text at 0x10"},
      {"the property table", [&](FakeClass& f) { FakeClass::Put(f.definition(), 48, unmapped); },
       "2 record(s) of 96 bytes at 0x10"},
      {"a huge event count", [&](FakeClass& f) { FakeClass::Put<uint64_t>(f.definition(), 88, uint64_t{1} << 60); },
       "1152921504606846976 record(s) of 32 bytes"},
      {"a property's type", [&](FakeClass& f) { inProperty(f, 16, unmapped); }, "DesktopGadget.Facing type"},
      {"a getter in data", [&](FakeClass& f) { inProperty(f, 32, notCode); },
       "DesktopGadget.Facing getter: the function address"},
      {"an enumeration entry", [&](FakeClass& f) {
         // Offset 216 of the definition points to the enumeration table, and offset 24 of its
         // first record points to the entries. Entries are 8-byte pointers, so offset 8 there is
         // entry 1, "West".
         FakeClass::Put(FakeClass::Get<unsigned char*>(FakeClass::Get<unsigned char*>(f.definition(), 216), 24), 8, unmapped);
       }, "enumeration FacingDirections entry 1"},
      {"a behaviour slot", [&](FakeClass& f) {
         // Offset 96 points to the behaviour table of 8-byte slots, so slot 21 starts at byte 168.
         FakeClass::Put(FakeClass::Get<unsigned char*>(f.definition(), 96), 21 * 8, unmapped);
       }, "behaviour slot 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh class for each case keeps a planted address from showing up in the next one.
    auto fake = FullClass();
    c.plant(*fake);
    const ClassInfo info = workbench::ReadControlDefinition(fake->definition());
    // Only the presence of the fault is asked for, because one bad address can lead to further
    // faults; the unterminated class name in the next test yields two.
    EXPECT_THAT(info.layoutFaults, ::testing::Contains(::testing::HasSubstr(c.fault)));
  }
  // When the definition itself cannot be read there are no fields to go through, so the result is
  // marked unreadable and carries a single fault.
  const ClassInfo unreadable = workbench::ReadControlDefinition(unmapped);
  EXPECT_FALSE(unreadable.readable);
  ASSERT_EQ(unreadable.layoutFaults.size(), 1u);
}

TEST(RecordReaderTest, ATextMustEndInsideTheReadableMemory) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Two pages are mapped together and the second is given back, so the address right after the
  // first page is known to be unmapped. The text fills the last four bytes of the first page, and
  // looking for its end one byte further would touch the hole.
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(munmap(static_cast<char*>(pages) + page, page), 0);
  char* text = static_cast<char*>(pages) + page - 4;
  std::memcpy(text, "Tail", 4);  // no NUL before the unmapped page
  auto fake = FullClass();
  FakeClass::Put(fake->definition(), 8, static_cast<const char*>(text));
  ClassInfo info = workbench::ReadControlDefinition(fake->definition());
  ASSERT_EQ(info.layoutFaults.size(), 2u) << ::testing::PrintToString(info.layoutFaults);
  EXPECT_THAT(info.layoutFaults[0], ::testing::HasSubstr("name: the text at"));

  // Overwriting the last letter puts the terminator on the final readable byte. The text now ends
  // just inside the page and must be accepted, as "Tai".
  text[3] = '\0';
  info = workbench::ReadControlDefinition(fake->definition());
  EXPECT_TRUE(info.layoutFaults.empty()) << ::testing::PrintToString(info.layoutFaults);
  EXPECT_EQ(info.name, "Tai");
  // The second page was already unmapped above, so only the first is left to release.
  munmap(pages, page);
}

TEST(RecordReaderTest, AChangeOutsideTheHostsFieldsIsFoundOnce) {
  auto fake = FullClass();
  // Reading also sets the state that later changes are measured against, which is why a call
  // straight after it must find nothing.
  ClassInfo info = workbench::ReadControlDefinition(fake->definition());
  ASSERT_TRUE(info.layoutFaults.empty());
  EXPECT_TRUE(workbench::TakeRecordChanges(info).empty());

  FakeClass::Put<uint64_t>(fake->definition(), 104, 72);                     // dataOffset: the host's
  // Event records are 32 bytes long with the token at offset 8, so 32 + 8 is the token of event 1.
  FakeClass::Put<uint64_t>(const_cast<unsigned char*>(static_cast<const unsigned char*>(fake->eventTable())),
                           32 + 8, 0x100000001);                             // a token: the host's
  // The width goes from 14 to 99. Both fit in the lowest byte, so on a little-endian machine only
  // byte 36 differs and the report says "bytes 36-36" rather than naming the whole field.
  FakeClass::Put<uint32_t>(fake->definition(), 36, 99);                      // the default width
  // The pointer in the record stays the same and only the text behind it changes, so this is found
  // only if the texts are compared as well as the records.
  char* name = FakeClass::Get<char*>(fake->definition(), 8);
  name[0] = 'd';                                                             // the class name's text
  const std::vector<std::string> changes = workbench::TakeRecordChanges(info);
  // Four places were written, but the data offset and the event token are the host's own fields
  // and are not reported. The two left are the width and the name text.
  ASSERT_EQ(changes.size(), 2u) << ::testing::PrintToString(changes);
  EXPECT_THAT(changes[0], ::testing::HasSubstr("the control definition at"));
  EXPECT_THAT(changes[0], ::testing::HasSubstr("bytes 36-36"));
  EXPECT_THAT(changes[1], ::testing::HasSubstr("name text"));
  EXPECT_TRUE(workbench::TakeRecordChanges(info).empty()) << "each change is told once";
}

// The map of a loaded object: the test program's own segments.
int g_zeroed[64];                     // .bss
const char kConstantText[] = "text";  // read-only data
TEST(AddressMapTest, ALoadedObjectsSegmentsHaveTheirOwnPermissions) {
  // Any address inside a loaded object selects it; here a function of the test program selects the
  // program itself.
  const auto self = workbench::AddressMap::OfLoadedObject(reinterpret_cast<void*>(&Construct));
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(self.Executable(reinterpret_cast<void*>(&Construct)));
  // Zeroed data takes up no bytes in the file, so a map built from the segments' file sizes
  // instead of their memory sizes would miss this array.
  EXPECT_TRUE(self.Writable(g_zeroed, sizeof g_zeroed)) << ".bss is part of its load segment";
  EXPECT_TRUE(self.Readable(kConstantText, sizeof kConstantText));
  EXPECT_FALSE(self.Writable(kConstantText, sizeof kConstantText));
  EXPECT_FALSE(self.Executable(g_zeroed));
  auto heap = std::make_unique<int>(0);
  EXPECT_FALSE(self.Readable(heap.get(), sizeof(int))) << "the heap is not the object's";
  // The process map is taken after the allocation, so it includes the heap memory that the
  // object's own map leaves out.
  EXPECT_TRUE(workbench::AddressMap::OfProcess().Writable(heap.get(), sizeof(int)));
}

TEST(DeclarationTest, ParsesParametersAndResults) {
  struct Case {
    const char* declaration;
    const char* name;
    std::vector<ParamKind> params;
    ResultKind result;
  };
  // The cases cover a bare name without parentheses, a default value after the type, lower-case
  // keywords and type names, and spaces inside the parentheses. A type that is not built in, such
  // as MenuItem, becomes Object, and a missing result becomes None.
  const Case cases[] = {
      {"Action", "Action", {}, ResultKind::None},
      {"DeleteAllRows", "DeleteAllRows", {}, ResultKind::None},
      {"MouseDown(X As Integer, Y As Integer) As Boolean", "MouseDown",
       {ParamKind::Integer, ParamKind::Integer}, ResultKind::Boolean},
      {"MenuSelected(selectedItem As MenuItem)", "MenuSelected", {ParamKind::Object}, ResultKind::None},
      {"List(row As Integer) As String", "List", {ParamKind::Integer}, ResultKind::String},
      {"Refresh(immediately As Boolean = False)", "Refresh", {ParamKind::Boolean}, ResultKind::None},
      {"LenB( s as string ) as integer", "LenB", {ParamKind::String}, ResultKind::Integer},
      {"Operator_Convert() As Color", "Operator_Convert", {}, ResultKind::Color},
      {"StringWidth( text As String ) As Double", "StringWidth", {ParamKind::String}, ResultKind::Double},
      {"addActionNotificationReceiver(receiver As actionNotificationReceiver)",
       "addActionNotificationReceiver", {ParamKind::Object}, ResultKind::None},
  };
  for (const Case& c : cases) {
    const workbench::Signature signature = workbench::ParseDeclaration(c.declaration);
    EXPECT_TRUE(signature.ok) << c.declaration;
    EXPECT_EQ(signature.name, c.name) << c.declaration;
    EXPECT_EQ(signature.params, c.params) << c.declaration;
    EXPECT_EQ(signature.result, c.result) << c.declaration;
  }
  // The first declaration lacks the "As" between name and type, the second its closing
  // parenthesis. Both must be refused through ok.
  EXPECT_FALSE(workbench::ParseDeclaration("Broken(X Integer)").ok);
  EXPECT_FALSE(workbench::ParseDeclaration("Open(X As Integer").ok);
}

class RegistrationTest : public vantrel_test::FakePluginTest {
 protected:
  // These tests only register records and look into the registry; they create no controls, so they
  // can do without GTK.
  bool NeedsGtk() const override { return false; }
};

TEST_F(RegistrationTest, EachClassGetsItsOwnDataOffsetAndEveryEventAUniqueToken) {
  auto first = FullClass();
  FakeClass second("Gadget", 24, 0xd0);
  second.AddEvent("Action");
  // The order of registration decides the class indexes: the first class becomes 0 and the second
  // 1, which the checks below depend on.
  Register(*first);
  Register(second);

  ASSERT_EQ(host().registry().classes().size(), 2u);
  EXPECT_NE(first->dataOffset(), 0u);
  EXPECT_NE(second.dataOffset(), 0u);
  EXPECT_NE(first->dataOffset(), second.dataOffset());
  EXPECT_EQ(host().registry().classes()[1].dataOffset, second.dataOffset());
  EXPECT_GE(first->dataOffset(), 32u) << "instance data must not overlap the block header";

  // A set drops duplicates, so a size of 3 shows that the tokens differ both within a class and
  // between classes. Zero must not be handed out as a token.
  std::set<uint64_t> tokens = {first->token(0), first->token(1), second.token(0)};
  EXPECT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens.count(0), 0u);
  auto owner = host().registry().TokenOwner(first->token(1));
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->classIndex, 0u);
  EXPECT_EQ(owner->eventIndex, 1u);
}

TEST_F(RegistrationTest, ASharedEventTableKeepsTheLaterRegistrationsTokens) {
  FakeClass classic("Arrow", 8, 0xd0);
  classic.AddEvent("MouseDown(X As Integer, Y As Integer) As Boolean");
  classic.AddEvent("MouseUp(X As Integer, Y As Integer)");
  FakeClass desktop("DesktopArrow", 8, 0x10d0);
  // Both definitions now point to the same event records, and each record has room for one token,
  // so the second registration overwrites what the first one wrote.
  desktop.ShareTablesWith(classic);

  Register(classic);
  // The token has to be copied before the second registration, since it can no longer be read from
  // the table afterwards.
  const uint64_t classicToken = classic.token(1);
  Register(desktop);
  const uint64_t desktopToken = desktop.token(1);

  EXPECT_EQ(classic.eventTable(), desktop.eventTable());
  EXPECT_NE(classicToken, desktopToken);
  EXPECT_EQ(classic.token(1), desktopToken);
  EXPECT_EQ(host().registry().TokenOwner(desktopToken)->classIndex, 1u);
  // The overwritten token still leads to its first owner, so one that was picked up before the
  // second registration can still be resolved.
  EXPECT_EQ(host().registry().TokenOwner(classicToken)->classIndex, 0u);
  EXPECT_EQ(host().registry().classes()[0].events[1].CurrentToken(), desktopToken);
  EXPECT_EQ(host().registry().classes()[0].events[1].token, desktopToken) << "the classic class looks up with it too";
}

TEST_F(RegistrationTest, AFaultyRecordOrATwiceRegisteredNameIsAnError) {
  FakeClass broken("Broken", 4, 0xd0);
  // All four bytes are set, so the fault names the full range 44-47.
  FakeClass::Put<uint32_t>(broken.definition(), 44, 0xFFFFFFFF);
  auto errors = CaptureErrors([&] { Register(broken); });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, ErrorKind::Registration);
  EXPECT_THAT(errors[0].message, ::testing::HasSubstr("bytes 44-47"));

  // The record is valid this time, and the one error is about the name: the faulty registration
  // above has already taken it.
  FakeClass again("Broken", 4, 0xd0);
  errors = CaptureErrors([&] { Register(again); });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0].message, ::testing::HasSubstr("registered twice"));

  errors = CaptureErrors(
      [&] { host().EntryPointAs<abi::PluginRegisterControlFn>(n::kPluginRegisterControl)(nullptr); });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, ErrorKind::NullHandle);
  // Failed calls count too: the faulty record, the repeated name and the null definition make
  // three.
  EXPECT_EQ(host().registry().registerControlCalls(), 3);
}

TEST_F(RegistrationTest, TheVersionIsRecorded) {
  // The entry point is looked up by name and called through its function type, the way the null
  // registration above is made. The registry keeps versions as a list, so one call gives one
  // element.
  host().EntryPointAs<abi::RegisterPluginVersionFn>(n::kRegisterPluginVersion)(13);
  EXPECT_EQ(host().registry().pluginVersions(), std::vector<int32_t>{13});
}

}  // namespace
