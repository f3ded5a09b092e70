// How long host objects live and who holds them: holds counted for the
// instance that took them, objects that end at their last hold, Graphics
// and texts that are useless once ended, and the lent Graphics and objects
// the host gives a callback only for its length.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "support/FakeControl.h"
#include "support/HostTestSupport.h"

namespace {

namespace abi = workbench::abi;
namespace n = workbench::abi::names;
using ::testing::HasSubstr;
using vantrel_test::FakeClass;
using vantrel_test::Fn;
using vantrel_test::HostEntry;
using workbench::Control;
using workbench::ErrorKind;
using workbench::HostError;

// Keeps the order of the errors, so one ASSERT_EQ on the result settles both how many there are
// and of which kind before a test indexes errors[0].
std::vector<ErrorKind> Kinds(const std::vector<HostError>& errors) {
  std::vector<ErrorKind> kinds;
  for (const HostError& error : errors) kinds.push_back(error.kind);
  return kinds;
}

// ---------------------------------------------------------------------------
// The fake plug-in: a "Keeper" class that keeps one string in a place every
// instance shares (as a plug-in's cache would), and can keep the cairo
// context of the Graphics it was last asked to draw on.

struct KeeperPlugin {
  // Borrowed from the fixture's keeper_. ProviderOf reads the data offset through it, so it has to
  // be set before an instance is constructed.
  FakeClass* cls = nullptr;
  bool freesItsProvider = true;
  // One place for all instances, which is what lets one instance's Drop give back the hold another
  // one's Keep took.
  abi::HostString kept = nullptr;
  // "Thing" and "SloppyThing" share this place and the getter; they differ only in whether the
  // setter takes a hold.
  abi::HostObject thing = nullptr;
  abi::HostObject lastGraphics = nullptr;
  // Stored without a cairo reference, so it does nothing to keep the context alive after the
  // callback.
  cairo_t* keptContext = nullptr;
};
// Global because the callbacks are plain function pointers with no argument for state of their
// own. SetUp resets it for each test.
KeeperPlugin g_keeper;

// Construct and destruct: a CSS provider per instance, kept at the start of
// its data and given back unless the plug-in is told to forget it.
GtkCssProvider*& ProviderOf(abi::ControlInstance instance) {
  // The instance's data starts dataOffset() bytes into its block. The host writes that offset into
  // the record at registration, so it is read afresh here on each use.
  return *reinterpret_cast<GtkCssProvider**>(reinterpret_cast<char*>(instance) + g_keeper.cls->dataOffset());
}
// gtk_css_provider_new hands its reference to the caller, so each instance owes one
// g_object_unref.
void Construct(abi::ControlInstance instance) { ProviderOf(instance) = gtk_css_provider_new(); }
void Destruct(abi::ControlInstance instance) {
  // When told to forget, the pointer is still cleared below, so a test that wants to free the
  // provider itself must read it before the instance is destroyed.
  if (g_keeper.freesItsProvider) g_object_unref(ProviderOf(instance));
  ProviderOf(instance) = nullptr;
}

// The instance is not used: the host books the hold to the callback that is running, or to no
// instance when a test calls this directly. Locking gives the kept string a hold that outlasts the
// caller's.
void Keep(abi::ControlInstance, abi::HostString text) {
  HostEntry<abi::StringHoldFn>(n::kLockString)(text);
  g_keeper.kept = text;
}

// The "Thing" property: a setter that locks what it keeps, and one that
// keeps it without a hold of its own; the getter answers it with a hold.
void SetThing(abi::ControlInstance, uint64_t, void* value) {
  auto object = static_cast<abi::HostObject>(value);
  // The new object is locked before the old one is unlocked. If the same object is set twice, the
  // other order could end it at the unlock and then lock a dead handle.
  if (object) HostEntry<abi::ObjectHoldFn>(n::kLockObject)(object);
  if (g_keeper.thing) HostEntry<abi::ObjectHoldFn>(n::kUnlockObject)(g_keeper.thing);
  g_keeper.thing = object;
}
void SetThingSloppily(abi::ControlInstance, uint64_t, void* value) {
  g_keeper.thing = static_cast<abi::HostObject>(value);
}
// The caller owns the hold taken here and has to give it back. Null is passed on without a lock.
void* GetThing(abi::ControlInstance, uint64_t) {
  if (g_keeper.thing) HostEntry<abi::ObjectHoldFn>(n::kLockObject)(g_keeper.thing);
  return g_keeper.thing;
}

// Needs a Keep before it, since the unlock goes to whatever is kept. Clearing the place afterwards
// means the ended string is not found there again.
void Drop(abi::ControlInstance) {
  HostEntry<abi::StringHoldFn>(n::kUnlockString)(g_keeper.kept);
  g_keeper.kept = nullptr;
}

cairo_t* ContextOf(abi::HostObject graphics) {
  auto handle = reinterpret_cast<abi::GraphicsHandleMethod>(
      HostEntry<abi::LoadObjectMethodFn>(n::kLoadObjectMethod)(graphics, n::kGraphicsHandle));
  // The method answers the context as a number, so it is widened to pointer size before the cast.
  // If the lookup finds no such method, the result is null and callers must check for it.
  return handle ? reinterpret_cast<cairo_t*>(static_cast<intptr_t>(handle(graphics, 7))) : nullptr;
}

// Redraw and redrawAt: paint a red pixel at (1, 1) and keeps the context it used.
void Redraw(abi::ControlInstance, abi::HostObject graphics) {
  g_keeper.lastGraphics = graphics;
  g_keeper.keptContext = ContextOf(graphics);
  // Without a context nothing is painted, and the test notices through the missing red pixel.
  if (!g_keeper.keptContext) return;
  cairo_set_source_rgb(g_keeper.keptContext, 1, 0, 0);
  // A rectangle on whole coordinates covers exactly one pixel, so no edge is blended and the test
  // can compare the full colour, 0xFFFF0000.
  cairo_rectangle(g_keeper.keptContext, 1, 1, 1, 1);
  cairo_fill(g_keeper.keptContext);
}

// Slot 9: draws a blue pixel at (3, 3) with the context kept from before.
void DrawWithKeptContext(abi::ControlInstance) {
  // Uses the pointer as it is, so a Redraw or a direct ContextOf must have filled it earlier in
  // the test.
  cairo_set_source_rgb(g_keeper.keptContext, 0, 0, 1);
  cairo_rectangle(g_keeper.keptContext, 3, 3, 1, 1);
  cairo_fill(g_keeper.keptContext);
}

class LifetimeTest : public vantrel_test::FakePluginTest {
 protected:
  void SetUp() override {
    vantrel_test::FakePluginTest::SetUp();
    g_keeper = KeeperPlugin{};
    keeper_ = std::make_unique<FakeClass>("Keeper", 16, 0xd0);
    g_keeper.cls = keeper_.get();
    keeper_->SetDefaultSize(20, 10);
    keeper_->AddProperty("Behavior", "Thing", "Picture", Fn(GetThing), Fn(SetThing), 0);
    keeper_->AddProperty("Behavior", "SloppyThing", "Picture", Fn(GetThing), Fn(SetThingSloppily), 0);
    keeper_->AddMethod("Keep(text As String)", Fn(Keep));
    keeper_->AddMethod("Drop()", Fn(Drop));
    keeper_->SetSlot(abi::behaviour::kConstruct, Fn(Construct));
    keeper_->SetSlot(abi::behaviour::kDestruct, Fn(Destruct));
    keeper_->SetSlot(abi::behaviour::kRedraw, Fn(Redraw));
    keeper_->SetSlot(abi::behaviour::kRedrawAt, Fn(Redraw));
    keeper_->SetSlot(abi::behaviour::kSlot9, Fn(DrawWithKeptContext));
    Register(*keeper_);
  }

  // Owns the record behind g_keeper.cls, so it has to live as long as Construct or Destruct may
  // still run.
  std::unique_ptr<FakeClass> keeper_;
};

// ---------------------------------------------------------------------------
// Holds by instance

TEST_F(LifetimeTest, AHoldIsGivenBackCleanlyByTheInstanceThatTookIt) {
  Control& first = host().Create("Keeper");
  first.Call("Keep(text As String)", {"shared"});
  // The call is over by now, so the one hold left is the lock Keep took.
  EXPECT_EQ(host().ledger().PluginHolds(g_keeper.kept), 1);
  first.Call("Drop()");
  EXPECT_TRUE(host().errors().empty());
}

TEST_F(LifetimeTest, AHoldGivenBackByAnotherInstanceIsReportedWithBoth) {
  Control& first = host().Create("Keeper");
  Control& second = host().Create("Keeper");
  first.Call("Keep(text As String)", {"shared"});
  // Both instances see the same kept string, so the second one's Drop unlocks the hold that the
  // first one's Keep took.
  auto errors = CaptureErrors([&] { second.Call("Drop()"); });
  ASSERT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::ForeignRelease});
  EXPECT_THAT(errors[0].message, HasSubstr("\"shared\""));
  EXPECT_THAT(errors[0].message, HasSubstr("callback of " + second.Describe()));
  EXPECT_THAT(errors[0].message, HasSubstr("taken by " + first.Describe()));
}

TEST_F(LifetimeTest, AHoldTakenOutsideEveryCallbackMayBeGivenBackByAnyInstance) {
  Control& keeper = host().Create("Keeper");
  abi::HostString text = host().MakeString("loaded at start");
  Keep(nullptr, text);  // as the plug-in would while it registers
  host().objects().Release(text);
  keeper.Call("Drop()");
  EXPECT_TRUE(host().ledger().IsDead(text));
}

TEST_F(LifetimeTest, ALeakNamesTheInstanceThatTookTheHold) {
  Control& keeper = host().Create("Keeper");
  keeper.Call("Keep(text As String)", {"forgotten"});
  auto errors = CaptureErrors([&] { host().FinalCheck(); });
  ASSERT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::Leak});
  EXPECT_THAT(errors[0].message, HasSubstr("taken by " + keeper.Describe()));
  // Gives the forgotten hold back once the leak has been captured. Drop ignores its instance, so
  // null will do.
  Drop(nullptr);
}

// ---------------------------------------------------------------------------
// Lent Graphics and ended cairo contexts

constexpr uint32_t kRed = 0xFFFF0000u;

TEST_F(LifetimeTest, RedrawAndRedrawAtGetAGraphicsThatEndsWhenTheyReturn) {
  using Draw = void (Control::*)(workbench::Graphics&);
  // The casts fix the member pointer type to the form that takes a Graphics, and the same type
  // lets the loop compare draw to name the round.
  for (Draw draw : {static_cast<Draw>(&Control::Redraw), static_cast<Draw>(&Control::RedrawAt)}) {
    SCOPED_TRACE(draw == static_cast<Draw>(&Control::Redraw) ? "redraw" : "redrawAt");
    // A new instance and canvas for each round, so a red pixel from the first round cannot pass
    // for one from the second.
    Control& keeper = host().Create("Keeper");
    workbench::Graphics& canvas = host().MakeGraphics(10, 10);
    (keeper.*draw)(canvas);
    EXPECT_EQ(canvas.Pixel(1, 1), kRed) << "the lent Graphics draws into the canvas";
    // The callback saw a different handle that paints on the same pixels, so the lent Graphics can
    // end while the canvas lives on.
    EXPECT_NE(g_keeper.lastGraphics, canvas.handle());
    EXPECT_TRUE(host().ledger().IsDead(g_keeper.lastGraphics));

    auto errors = CaptureErrors([&] { keeper.Slot9(); });
    ASSERT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::DeadHandle});
    EXPECT_THAT(errors[0].message, HasSubstr("drew into the cairo context"));
    // 0 is the untouched, transparent pixel; had the blue landed, it would read 0xFF0000FF.
    EXPECT_EQ(canvas.Pixel(3, 3), 0u) << "nothing lands through an ended context";
    host().Destroy(keeper);
  }
}

TEST_F(LifetimeTest, AScreenGraphicsContextIsUselessOnceThePlugInLetsGo) {
  Control& keeper = host().Create("Keeper");
  abi::HostObject screen = HostEntry<abi::GetControlGraphicsFn>(n::kGetControlGraphics)(keeper.handle());
  // Stored in the shared state because DrawWithKeptContext takes its context from there.
  g_keeper.keptContext = ContextOf(screen);
  ASSERT_NE(g_keeper.keptContext, nullptr);
  // Gives back the hold that came with the Graphics. It is the last one, so the context ends here.
  HostEntry<abi::ObjectHoldFn>(n::kUnlockObject)(screen);
  DrawWithKeptContext(keeper.handle());  // outside every callback: found at the end
  auto errors = CaptureErrors([&] { host().FinalCheck(); });
  ASSERT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::DeadHandle});
  EXPECT_EQ(keeper.ScreenPixel(3, 3), 0u);
  EXPECT_TRUE(CaptureErrors([&] { host().FinalCheck(); }).empty()) << "reported once";
}

TEST_F(LifetimeTest, ATemporaryObjectSurvivesTheSetterOnlyIfThePlugInHoldsIt) {
  Control& keeper = host().Create("Keeper");
  keeper.SetObjectTemporary("Thing", host().MakePicture(2, 2));
  // The temporary's own hold went with the setter, so the lock in SetThing is what keeps the
  // picture alive.
  EXPECT_FALSE(host().ledger().IsDead(g_keeper.thing));
  EXPECT_EQ(keeper.GetObject("Thing").get(), g_keeper.thing);
  // Clears the place through the setter that unlocks. The sloppy setter would overwrite the
  // pointer and the hold on the first picture would be lost.
  keeper.SetObject("Thing", nullptr);

  keeper.SetObjectTemporary("SloppyThing", host().MakePicture(2, 2));
  EXPECT_TRUE(host().ledger().IsDead(g_keeper.thing));
  auto errors = CaptureErrors([&] { keeper.GetObject("SloppyThing"); });
  // Only the first error is pinned down: GetThing locks the dead object and then returns it, so
  // more than one report may come.
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].kind, ErrorKind::DeadHandle);
  g_keeper.thing = nullptr;
}

// ---------------------------------------------------------------------------
// Texts handed out end with their string or record

bool AllEnded(const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    // Compared as unsigned because plain char may be signed, and a byte above 0x7F would then read
    // as negative and not match.
    if (static_cast<unsigned char>(text[i]) != workbench::kEndedTextByte) return false;
  }
  return true;
}

TEST_F(LifetimeTest, CStringBytesAreOverwrittenAtTheStringsLastHold) {
  abi::HostString string = host().MakeString("still here");
  HostEntry<abi::StringHoldFn>(n::kLockString)(string);
  const char* bytes = HostEntry<abi::StringGetCStringFn>(n::kStringGetCString)(string);
  host().objects().Release(string);
  EXPECT_EQ(std::string(bytes, 10), "still here") << "the plug-in's hold keeps the text";
  HostEntry<abi::StringHoldFn>(n::kUnlockString)(string);
  EXPECT_TRUE(AllEnded(bytes, 10));
}

TEST_F(LifetimeTest, StringDataTextIsOverwrittenWhenTheRecordIsDisposed) {
  abi::HostString string = host().MakeString("record text");
  unsigned char record[abi::string_data::kSize] = {};
  ASSERT_EQ(HostEntry<abi::GetStringDataFn>(n::kGetStringData)(string, abi::kEncodingUTF8, record) & 0xFF, 1u);
  const char* text;
  std::memcpy(&text, record + abi::string_data::kText, sizeof text);
  EXPECT_STREQ(text, "record text");
  HostEntry<abi::DisposeStringDataFn>(n::kDisposeStringData)(record);
  EXPECT_TRUE(AllEnded(text, 11));
  host().objects().Release(string);
}

// A StringData text belongs to its string: it dies with the string's last
// hold, as a host's may. Giving a record back is a host error after that,
// a second time, and for a text this host never handed out.
TEST_F(LifetimeTest, StringDataGivenBackOutOfTurnIsAHostError) {
  auto build = HostEntry<abi::BuildStringWithEncodingFn>(n::kBuildStringWithEncoding);
  auto get = HostEntry<abi::GetStringDataFn>(n::kGetStringData);
  auto dispose = HostEntry<abi::DisposeStringDataFn>(n::kDisposeStringData);
  auto unlock = HostEntry<abi::StringHoldFn>(n::kUnlockString);
  using Record = std::array<unsigned char, abi::string_data::kSize>;
  auto textOf = [](const Record& record) {
    const char* text;
    std::memcpy(&text, record.data() + abi::string_data::kText, sizeof text);
    return text;
  };
  struct Case {
    const char* name;
    // Leaves `record` as the plug-in would then give it back.
    std::function<void(abi::HostString string, Record& record)> before;
    const char* message;  // empty: no error
  };
  const Case cases[] = {
      {"while the string is held", [&](abi::HostString, Record&) {}, ""},
      {"after its string's last hold",
       [&](abi::HostString string, Record& record) {
         unlock(string);
         EXPECT_TRUE(AllEnded(textOf(record), 4)) << "the text dies with its string";
       },
       "after the last hold on its string ended"},
      {"twice", [&](abi::HostString, Record& record) { dispose(record.data()); }, "given back twice"},
      {"never handed out",
       [&](abi::HostString, Record& record) {
         static const char kOwnText[] = "mine";
         const char* own = kOwnText;
         std::memcpy(record.data() + abi::string_data::kText, &own, sizeof own);
       },
       "never handed out"},
      {"never filled", [&](abi::HostString, Record& record) { record.fill(0); }, "never filled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    abi::HostString string = build("text", 4, abi::kEncodingUTF8);
    Record record{};
    ASSERT_EQ(get(string, abi::kEncodingUTF8, record.data()) & 0xFF, 1u);
    Record handedOut = record;
    c.before(string, record);
    auto errors = CaptureErrors([&] { dispose(record.data()); });
    if (*c.message == '\0') {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].kind, ErrorKind::StringData);
      EXPECT_THAT(errors[0].message, HasSubstr(c.message));
    }
    if (!host().stringData().empty()) dispose(handedOut.data());
    if (!host().ledger().IsDead(string)) unlock(string);
  }
}

// ---------------------------------------------------------------------------
// GTK objects the plug-in makes

TEST_F(LifetimeTest, AGtkObjectLeftAfterTheLastInstanceIsALeak) {
  for (bool frees : {true, false}) {
    SCOPED_TRACE(frees ? "given back" : "forgotten");
    g_keeper.freesItsProvider = frees;
    Control& keeper = host().Create("Keeper");
    // Read before the destroy, since Destruct clears the field. Offset 0 is where ProviderOf keeps
    // the pointer.
    auto* provider = keeper.ReadData<GtkCssProvider*>(0);
    auto errors = CaptureErrors([&] { host().Destroy(keeper); });
    if (frees) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(Kinds(errors), std::vector<ErrorKind>{ErrorKind::Leak});
      EXPECT_THAT(errors[0].message, HasSubstr("1 GtkCssProvider still alive"));
      // The test frees the forgotten provider itself, so it does not stay alive beyond this test.
      g_object_unref(provider);
    }
  }
}

}  // namespace
