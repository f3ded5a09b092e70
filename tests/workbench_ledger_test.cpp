// The hold ledger and the entry points that feed it, driven directly with no
// plug-in: leaks, over-releases, dead handles, null and foreign handles,
// picture descriptions, StringData records, threads and the resolver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>

#include "support/HostTest.h"

namespace {

namespace abi = workbench::abi;
namespace n = workbench::abi::names;
using workbench::ErrorKind;
using workbench::HostError;
using workbench::HostRef;
using workbench::ObjectKind;
using workbench::Picture;
using ::testing::HasSubstr;

// Fixture in which the test itself plays the plug-in. A test fetches entry points by name, calls
// them as a plug-in would, then reads the hold counts in the ledger or the errors gathered by
// CaptureErrors. Calls expected to fail run inside CaptureErrors, and what a test takes is
// released again before it ends.
class LedgerTest : public vantrel_test::HostTest {
 protected:
  bool LoadsPlugin() const override { return false; }
  bool NeedsGtk() const override { return false; }

  // F appears only in the return type, so it cannot be deduced and each caller spells out the
  // function type that belongs to the name. The check is an EXPECT because ASSERT needs a function
  // returning void; a null entry is recorded as a failure but still returned to the caller.
  template <typename F>
  F Entry(const char* name) {
    F entry = host().EntryPointAs<F>(name);
    EXPECT_NE(entry, nullptr) << name;
    return entry;
  }

  // The result carries one plug-in hold, which the caller gives back with UnlockString. The length
  // comes from strlen, so text with an embedded NUL would be cut short; tests that need such bytes
  // call the entry point themselves with a count.
  abi::HostString BuildString(const char* text) {
    return Entry<abi::BuildStringWithEncodingFn>(n::kBuildStringWithEncoding)(
        text, static_cast<int32_t>(std::strlen(text)), abi::kEncodingUTF8);
  }

  void UnlockString(abi::HostString string) {
    Entry<abi::StringHoldFn>(n::kUnlockString)(string);
  }

  // Keeps the order of the errors, so one vector comparison checks their number, kinds and
  // sequence, and an extra error fails it too.
  static std::vector<ErrorKind> Kinds(const std::vector<HostError>& errors) {
    std::vector<ErrorKind> kinds;
    for (const HostError& error : errors) kinds.push_back(error.kind);
    return kinds;
  }
};

TEST_F(LedgerTest, AStringThePlugInStillHoldsIsReportedAsALeakWithItsText) {
  abi::HostString string = BuildString("left behind");
  EXPECT_EQ(host().ledger().PluginHolds(string), 1);

  auto errors = CaptureErrors([&] { host().FinalCheck(); });
  // ASSERT rather than EXPECT, because the lines below index errors[0] and must not run on an
  // empty vector.
  ASSERT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::Leak});
  EXPECT_THAT(errors[0].message, HasSubstr("String \"left behind\""));
  EXPECT_THAT(errors[0].message, HasSubstr("held 1 time(s)"));

  // FinalCheck reports the leak but leaves the hold in place, so this unlock takes the count from
  // 1 to 0 and the second check finds nothing.
  UnlockString(string);
  EXPECT_TRUE(host().ledger().IsDead(string));
  EXPECT_TRUE(CaptureErrors([&] { host().FinalCheck(); }).empty());
}

TEST_F(LedgerTest, EveryKindOfHandoutCountsAsThePlugInsHold) {
  auto caption = Entry<abi::DefaultStringFn>(n::kDefaultControlCaption)();
  auto font = Entry<abi::DefaultStringFn>(n::kDefaultControlFont)();
  auto cls = Entry<abi::PluginObjectTypeFn>(n::kPluginObjectType)(n::kOutOfBoundsException);
  auto exception = Entry<abi::CreateInstanceFn>(n::kCreateInstance)(cls);
  EXPECT_EQ(host().objects().StringText(caption), "Ünïcødé ✓");
  EXPECT_EQ(host().objects().StringText(font), "DejaVu Sans");
  EXPECT_EQ(Entry<abi::DefaultFontSizeFn>(n::kDefaultControlFontSize)(), 12u);

  // Three holds are open here: caption, font and exception. The class reference in cls and the
  // font size add none, which is why neither is released below.
  auto errors = CaptureErrors([&] { host().FinalCheck(); });
  EXPECT_EQ(Kinds(errors), std::vector<ErrorKind>(3, ErrorKind::Leak));

  UnlockString(caption);
  UnlockString(font);
  Entry<abi::ObjectHoldFn>(n::kUnlockObject)(exception);
}

TEST_F(LedgerTest, AnUnlockBeyondThePlugInsHoldsIsAnOverReleaseAtOnce) {
  // Objects the host made itself: the plug-in holds none of them.
  Picture& picture = host().MakePicture(4, 4);
  abi::HostString string = host().MakeString("mine");

  auto errors = CaptureErrors([&] { Entry<abi::ObjectHoldFn>(n::kUnlockObject)(picture.handle()); });
  ASSERT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::OverRelease});
  // The error names the entry point through which the bad call came.
  EXPECT_EQ(errors[0].where, n::kUnlockObject);
  EXPECT_FALSE(picture.dead()) << "the host's own hold must survive the bad unlock";

  errors = CaptureErrors([&] { UnlockString(string); });
  EXPECT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::OverRelease});

  // A lock and two unlocks: the second one is the over-release.
  Entry<abi::ObjectHoldFn>(n::kLockObject)(picture.handle());
  // Runs outside CaptureErrors because the pair balances: 0 to 1 and back to 0. Had the refused
  // unlock above left the count at -1, the lock would only have restored 0 and this unlock would
  // already be one too many.
  Entry<abi::ObjectHoldFn>(n::kUnlockObject)(picture.handle());
  errors = CaptureErrors([&] { Entry<abi::ObjectHoldFn>(n::kUnlockObject)(picture.handle()); });
  EXPECT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::OverRelease});
}

TEST_F(LedgerTest, AHandleIsDeadAfterItsLastHoldAndEveryLaterUseIsAnError) {
  abi::HostString string = BuildString("brief");
  // The plug-in's count runs 1 after the build, 2 after this lock, 1 after the first unlock and 0
  // after the second; the handle dies only at 0.
  Entry<abi::StringHoldFn>(n::kLockString)(string);
  UnlockString(string);
  EXPECT_FALSE(host().ledger().IsDead(string));
  UnlockString(string);
  EXPECT_TRUE(host().ledger().IsDead(string));

  // A dead handle is still recognised as one the host once gave out, so the kind is DeadHandle and
  // not UnknownHandle. The first bad call answers 0 and returns, so the second one runs as well
  // and adds its own error.
  auto errors = CaptureErrors([&] {
    EXPECT_EQ(Entry<abi::GetStringEncodingFn>(n::kGetStringEncoding)(string), 0u);
    Entry<abi::StringHoldFn>(n::kLockString)(string);
  });
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(Kinds(errors), (std::vector<ErrorKind>{ErrorKind::DeadHandle, ErrorKind::DeadHandle}));
}

TEST_F(LedgerTest, NullForeignAndMismatchedHandlesAreErrors) {
  abi::HostString string = host().MakeString("text");
  Picture& picture = host().MakePicture(2, 2);
  // The address of this variable serves as a handle the host never issued.
  int local = 0;
  struct Case {
    const char* what;
    std::function<void()> call;
    ErrorKind expected;
  };
  const std::vector<Case> cases = {
      {"null object lock", [&] { Entry<abi::ObjectHoldFn>(n::kLockObject)(nullptr); }, ErrorKind::NullHandle},
      {"null object unlock", [&] { Entry<abi::ObjectHoldFn>(n::kUnlockObject)(nullptr); }, ErrorKind::NullHandle},
      {"null string lock", [&] { Entry<abi::StringHoldFn>(n::kLockString)(nullptr); }, ErrorKind::NullHandle},
      {"null string unlock", [&] { UnlockString(nullptr); }, ErrorKind::NullHandle},
      {"string as object",
       [&] { Entry<abi::ObjectHoldFn>(n::kLockObject)(reinterpret_cast<abi::HostObject>(string)); },
       ErrorKind::WrongKind},
      {"picture as string",
       [&] { Entry<abi::StringHoldFn>(n::kLockString)(reinterpret_cast<abi::HostString>(picture.handle())); },
       ErrorKind::WrongKind},
      {"foreign address",
       [&] { Entry<abi::ObjectHoldFn>(n::kLockObject)(reinterpret_cast<abi::HostObject>(&local)); },
       ErrorKind::UnknownHandle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Kinds(CaptureErrors(c.call)), std::vector<ErrorKind>{c.expected}) << c.what;
  }
  // A refused call must not touch the counts: the locks made through the wrong kind of entry point
  // leave both objects at 0 plug-in holds.
  EXPECT_EQ(host().ledger().PluginHolds(string), 0);
  EXPECT_EQ(host().ledger().PluginHolds(picture.handle()), 0);
}

TEST_F(LedgerTest, AGettersResultMovesOneHoldFromThePlugInToTheHost) {
  abi::HostString string = BuildString("handed over");
  {
    // Adopting moves the hold instead of adding one: the plug-in's count falls from 1 to 0 while
    // the host's becomes 1.
    HostRef ref = host().AdoptResult(string, {ObjectKind::String}, "test getter");
    EXPECT_EQ(host().ledger().PluginHolds(string), 0);
    EXPECT_EQ(host().ledger().HostHolds(string), 1);
    EXPECT_EQ(ref.text(), "handed over");
  }
  // Leaving the block destroyed ref, which gave up the only hold left. Without the inner block the
  // string would still be alive here.
  EXPECT_TRUE(host().ledger().IsDead(string));

  // A getter that hands out a handle without a hold of its own.
  abi::HostString unheld = host().MakeString("not the plug-in's");
  // The plug-in's count for this string is 0, so there is no hold to move and adopting it is
  // reported as an over-release.
  auto errors = CaptureErrors([&] { host().AdoptResult(unheld, {ObjectKind::String}, "test getter"); });
  EXPECT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::OverRelease});
}

TEST_F(LedgerTest, PictureDescriptionsAreFilledAndMustBalance) {
  Picture& picture = host().MakePicture(33, 17);
  picture.drawOption = -3;
  // Starts zeroed, so the nonzero bytes checked further down can only have been written by the
  // host.
  std::array<unsigned char, 32> description{};
  Entry<abi::LockPictureDescriptionFn>(n::kLockPictureDescription)(picture.handle(), description.data());
  // The two sizes are copied out of the byte buffer with memcpy, which avoids reading it through
  // an int pointer: width at offset 16, height at offset 20.
  int32_t width, height;
  std::memcpy(&width, description.data() + 16, 4);
  std::memcpy(&height, description.data() + 20, 4);
  EXPECT_EQ(width, 33);
  EXPECT_EQ(height, 17);
  // The draw option is a single signed byte: -3 is stored as 0xFD, which reads as 253 until it is
  // cast back to int8_t.
  EXPECT_EQ(static_cast<int8_t>(description[28]), -3);
  // The host's own bytes carry a pattern, not zeros a reader could mistake
  // for fields.
  for (size_t i : {0u, 8u, 15u, 24u, 27u, 29u, 31u}) EXPECT_NE(description[i], 0) << i;

  // The description is still locked, and that is reported under its own kind, not as a leak of the
  // picture's handle.
  auto errors = CaptureErrors([&] { host().FinalCheck(); });
  EXPECT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::PictureDescription});

  auto unlock = Entry<abi::UnlockPictureDescriptionFn>(n::kUnlockPictureDescription);
  unlock(picture.handle());
  EXPECT_EQ(picture.descriptionLocks(), 0);
  // The lock count is already 0, so one more unlock is an error just as a missing one is.
  errors = CaptureErrors([&] { unlock(picture.handle()); });
  EXPECT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::PictureDescription});
}

TEST_F(LedgerTest, StringDataPointsToTheTextAndGuardsTheHostsBytes) {
  abi::HostString string = host().MakeString("caption");
  auto get = Entry<abi::GetStringDataFn>(n::kGetStringData);
  auto dispose = Entry<abi::DisposeStringDataFn>(n::kDisposeStringData);

  std::array<unsigned char, 40> data{};
  // Only the low byte of the result is compared, so bits above it cannot change the answer: 0x101
  // would count as 1 and 0x100 as 0.
  ASSERT_EQ(get(string, abi::kEncodingUTF8, data.data()) & 0xFF, 1u);
  const char* text;
  // The text pointer sits at the very start of the record.
  std::memcpy(&text, data.data(), sizeof text);
  EXPECT_STREQ(text, "caption");
  EXPECT_TRUE(CaptureErrors([&] { dispose(data.data()); }).empty());

  // Damaging the host's part of the record is caught at dispose.
  ASSERT_EQ(get(string, abi::kEncodingUTF8, data.data()) & 0xFF, 1u);
  // Flipping all eight bits changes the byte whatever it held, and the same XOR further down
  // restores it.
  data[20] ^= 0xFF;
  EXPECT_EQ(Kinds(CaptureErrors([&] { dispose(data.data()); })),
            std::vector<ErrorKind>{ErrorKind::StringData});
  // So is a second dispose of the same text.
  data[20] ^= 0xFF;
  // The byte is whole again, so this error comes from the record being closed already: the dispose
  // above ended it even though it was reported.
  EXPECT_EQ(Kinds(CaptureErrors([&] { dispose(data.data()); })),
            std::vector<ErrorKind>{ErrorKind::StringData});

  // A record that was never filled (all zero) was never handed out either.
  std::array<unsigned char, 40> empty{};
  EXPECT_EQ(Kinds(CaptureErrors([&] { dispose(empty.data()); })),
            std::vector<ErrorKind>{ErrorKind::StringData});

  // One never disposed is reported at the end.
  ASSERT_EQ(get(string, abi::kEncodingUTF8, data.data()) & 0xFF, 1u);
  EXPECT_EQ(Kinds(CaptureErrors([&] { host().FinalCheck(); })),
            std::vector<ErrorKind>{ErrorKind::StringData});
  // The final check only reports the open record, so it still has to be disposed of here.
  dispose(data.data());
}

TEST_F(LedgerTest, StringDataIsRefusedForAnotherEncodingOrWhenTold) {
  auto get = Entry<abi::GetStringDataFn>(n::kGetStringData);
  std::array<unsigned char, 40> data{};
  // The second argument is the string's encoding code. It differs from the UTF-8 asked for on the
  // next line, so the request is turned down.
  abi::HostString other = host().MakeString("x", 0x0600FFFF);
  EXPECT_EQ(get(other, abi::kEncodingUTF8, data.data()) & 0xFF, 0u);
  abi::HostString refused = host().MakeString("y");
  host().objects().FindString(refused)->RefuseStringData(true);
  EXPECT_EQ(get(refused, abi::kEncodingUTF8, data.data()) & 0xFF, 0u);
  // A refusal opens no record, so there is nothing to dispose of after either call.
  EXPECT_TRUE(host().stringData().empty());
}

TEST_F(LedgerTest, StringBytesAndLengthAreTheHostsCopy) {
  // The NUL in second place would make strlen answer 1, so the BuildString helper cannot be used
  // and the length 4 is passed by hand.
  const char bytes[] = {'a', '\0', 'b', 'c'};
  abi::HostString string = Entry<abi::BuildStringWithEncodingFn>(n::kBuildStringWithEncoding)(
      bytes, 4, abi::kEncodingUTF8);
  auto lenB = reinterpret_cast<abi::LenBMethod>(
      Entry<abi::LoadGlobalMethodFn>(n::kLoadGlobalMethod)(nullptr, n::kLenB));
  ASSERT_NE(lenB, nullptr);
  EXPECT_EQ(lenB(string), 4);
  const char* handedOut = Entry<abi::StringGetCStringFn>(n::kStringGetCString)(string);
  // memcmp compares all four bytes; a C string comparison would stop at the embedded NUL.
  EXPECT_EQ(std::memcmp(handedOut, bytes, 4), 0);
  // No NUL after the bytes: a reader must take LenB of them.
  for (size_t i = 4; i < 4 + workbench::kCStringGuardSize; ++i) EXPECT_NE(handedOut[i], '\0') << i;
  EXPECT_EQ(Entry<abi::GetStringEncodingFn>(n::kGetStringEncoding)(string), abi::kEncodingUTF8);
  UnlockString(string);

  // A null pointer with length 0 is valid input. It yields a real handle, not null, with a hold
  // that must be released like any other.
  abi::HostString empty = Entry<abi::BuildStringWithEncodingFn>(n::kBuildStringWithEncoding)(
      nullptr, 0, abi::kEncodingUTF8);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(lenB(empty), 0);
  UnlockString(empty);
}

TEST_F(LedgerTest, AStringThePlugInBuildsMustBeUtf8ByCodeAndByBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t encoding;
    bool reported;
  };
  // The ASCII case has bytes that are valid UTF-8 and fails on its code alone; the last two fail
  // on their bytes. 0xDC opens a two-byte sequence that "b" cannot continue, and 0xFF never occurs
  // in UTF-8. The NUL case gives its length because the literal alone would end after "a", and the
  // split literal keeps "be" from being read as more hex digits.
  const Case cases[] = {
      {"UTF-8 text", "Ünïcødé ✓", abi::kEncodingUTF8, false},
      {"an embedded NUL", std::string("a\0b", 3), abi::kEncodingUTF8, false},
      {"the ASCII code", "abc", abi::kEncodingASCII, true},
      {"Latin-1 bytes", "\xDC" "ber", abi::kEncodingUTF8, true},
      {"a guard byte read past the end", "ab\xFF", abi::kEncodingUTF8, true},
  };
  auto build = Entry<abi::BuildStringWithEncodingFn>(n::kBuildStringWithEncoding);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    abi::HostString string = nullptr;
    auto errors = CaptureErrors(
        [&] { string = build(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), c.encoding); });
    EXPECT_EQ(Kinds(errors), c.reported ? std::vector<ErrorKind>{ErrorKind::Encoding} : std::vector<ErrorKind>{});
    // A reported build still returns a string, so every case has a hold to give back.
    ASSERT_NE(string, nullptr);
    UnlockString(string);
  }
}

TEST_F(LedgerTest, AnEntryPointCalledOffTheGuiThreadIsAnError) {
  auto fontSize = Entry<abi::DefaultFontSizeFn>(n::kDefaultControlFontSize);
  // Only the call is made on the other thread; the lookup was done on the test's own. Joining
  // inside the lambda ensures the error has been raised before the capture ends.
  auto errors = CaptureErrors([&] { std::thread([&] { fontSize(); }).join(); });
  ASSERT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::WrongThread});
  EXPECT_EQ(errors[0].where, n::kDefaultControlFontSize);
}

TEST_F(LedgerTest, TheResolverAnswersEveryEntryPointAndCountsTheAsking) {
  // The names are string_views, which need not end in a NUL, so each is copied into a std::string
  // for the call. The loop asks for each listed name, which gives kLockObject its first count;
  // looking it up earlier in this test would upset the counts below.
  for (std::string_view name : abi::names::kEntryPoints) {
    EXPECT_NE(host().resolver()(std::string(name).c_str()), nullptr) << name;
  }
  EXPECT_EQ(host().lookups().ResolveCount(n::kLockObject), 1);
  host().EntryPoint(n::kLockObject);
  EXPECT_EQ(host().lookups().ResolveCount(n::kLockObject), 2);
  EXPECT_TRUE(host().lookups().unknownNames().empty());

  host().options().omittedEntryPoints = {n::kLockObject, n::kRegisterPluginVersion};
  EXPECT_EQ(host().EntryPoint(n::kLockObject), nullptr);
  EXPECT_EQ(host().EntryPoint(n::kRegisterPluginVersion), nullptr);
  EXPECT_NE(host().EntryPoint(n::kUnlockObject), nullptr);
  // Asking for an omitted entry point gets null but is still counted, so the total goes from 2 to
  // 3.
  EXPECT_EQ(host().lookups().ResolveCount(n::kLockObject), 3);

  EXPECT_EQ(host().EntryPoint("REALLockObjekt"), nullptr);
  // The two omitted names are missing from this list: leaving out a known entry point does not
  // make it unknown, and the final check below reports one error only.
  EXPECT_EQ(host().lookups().unknownNames(), std::vector<std::string>{"REALLockObjekt"});
  auto errors = CaptureErrors([&] { host().FinalCheck(); });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0].message, HasSubstr("REALLockObjekt"));
}

TEST_F(LedgerTest, MethodsAndClassesCanBeLeftOut) {
  auto loadGlobal = Entry<abi::LoadGlobalMethodFn>(n::kLoadGlobalMethod);
  auto objectType = Entry<abi::PluginObjectTypeFn>(n::kPluginObjectType);
  EXPECT_NE(loadGlobal(nullptr, n::kTicks), nullptr);
  EXPECT_NE(objectType(n::kDesktopUIControl), nullptr);
  EXPECT_EQ(loadGlobal(nullptr, "Ticks() As Integer"), nullptr) << "declarations match exactly";
  EXPECT_EQ(objectType("NoSuchClass"), nullptr);

  // The options are consulted at each lookup, so the function pointers fetched earlier give the
  // new answer without being fetched again.
  host().options().omittedMethods.insert(n::kTicks);
  host().options().omittedClasses.insert(n::kDesktopUIControl);
  EXPECT_EQ(loadGlobal(nullptr, n::kTicks), nullptr);
  EXPECT_EQ(objectType(n::kDesktopUIControl), nullptr);
  // Counts the successful lookup and the omitted one. The differently spelled declaration is not
  // counted under this name.
  EXPECT_EQ(host().lookups().MethodLookupCount(n::kTicks), 2);
}

TEST_F(LedgerTest, BooleanResultsCarryTheConfiguredRawValues) {
  auto objectType = Entry<abi::PluginObjectTypeFn>(n::kPluginObjectType);
  auto isa = Entry<abi::RuntimeObjectIsaFn>(n::kRuntimeObjectIsa);
  auto create = Entry<abi::CreateInstanceFn>(n::kCreateInstance);
  abi::HostObject exception = create(objectType(n::kOutOfBoundsException));
  // Both values have bits set above the low byte, so a caller that tests the whole word for
  // nonzero would take 0x100 for true. The checks below expect them back unmasked.
  host().options().trueValue = 0x101;
  host().options().falseValue = 0x100;
  // The instance was created from a different class than the one asked about, so a true answer
  // shows that the check follows the class's ancestors.
  EXPECT_EQ(isa(exception, objectType(n::kRuntimeException)), 0x101u);
  EXPECT_EQ(isa(exception, objectType(n::kDesktopUIControl)), 0x100u);
  Entry<abi::ObjectHoldFn>(n::kUnlockObject)(exception);
}

TEST_F(LedgerTest, ARaisedExceptionIsRecordedAndHeldByTheHost) {
  auto objectType = Entry<abi::PluginObjectTypeFn>(n::kPluginObjectType);
  abi::HostObject exception =
      Entry<abi::CreateInstanceFn>(n::kCreateInstance)(objectType(n::kOutOfBoundsException));
  Entry<abi::RuntimeRaiseExceptionFn>(n::kRuntimeRaiseException)(exception);
  // The plug-in gives up its own hold after raising. The object stays alive because the raise left
  // the host with a hold, which the IsDead check below confirms.
  Entry<abi::ObjectHoldFn>(n::kUnlockObject)(exception);
  ASSERT_EQ(host().logs().raisedExceptions().size(), 1u);
  EXPECT_EQ(host().logs().raisedExceptions()[0].className, n::kOutOfBoundsException);
  EXPECT_FALSE(host().ledger().IsDead(exception));

  auto errors = CaptureErrors([&] { Entry<abi::CreateInstanceFn>(n::kCreateInstance)(nullptr); });
  EXPECT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::NullHandle});
}

}  // namespace
