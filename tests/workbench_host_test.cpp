// The workbench playing host to a control class built by hand: instance
// blocks and data offsets, behaviour slots, properties, methods, event
// handlers, widgets, screens and redraw requests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/EventHandlers.h"
#include "support/FakeControl.h"
#include "support/HostTestSupport.h"

namespace {

namespace abi = workbench::abi;
namespace n = workbench::abi::names;
using vantrel_test::FakeClass;
using vantrel_test::Fn;
using vantrel_test::HostEntry;
using workbench::Control;
using workbench::ErrorKind;
using workbench::EventScript;
using workbench::HoldAccount;
using workbench::ObjectKind;
using workbench::RaisedEvent;
using workbench::WidgetMode;

// ---------------------------------------------------------------------------
// The fake plug-in. Instance data: int32 count at 0, byte flag at 4, float
// size at 8, HostString caption at 16.

struct FakePlugin {
  // Data() takes the offset from here and construct already calls Data(), so this must be set
  // before the first instance is created and the class must outlive its instances.
  FakeClass* cls = nullptr;
  FakeClass* desktopCls = nullptr;  // the Desktop generation, when registered
  // The slot functions append here as they run, so a test can check which ran, in what order and
  // with which arguments.
  std::vector<std::string> calls;
  bool constructSawZeroData = false;
  uint64_t mouseDownAnswer = 0;
  // The first coordinate of the last drag as the full 64-bit register, before it is cut to 32
  // bits.
  uint64_t mouseDragRawX = 0;
  std::optional<int64_t> destructPoke{};  // a byte destruct writes, from the data's start
  // What the native-handle slot answers. While it is null the host shows a widget of its own.
  GtkWidget* native = nullptr;
};
// The slots are plain functions with no room for a test object, so they reach their state through
// this global. SetUp replaces it for every test of the fixture.
FakePlugin g_plugin;

// The data at the offset of the instance's own generation, as a plug-in
// finds it.
char* Data(abi::ControlInstance instance) {
  // The two generations may place their data at different offsets. Once a Desktop class is set,
  // the host is asked which generation the instance belongs to; until then the question is skipped
  // and `cls` is used.
  FakeClass* cls = g_plugin.cls;
  if (g_plugin.desktopCls) {
    auto* host = workbench::Host::Current();
    auto isa = HostEntry<abi::RuntimeObjectIsaFn>(n::kRuntimeObjectIsa);
    if (isa(reinterpret_cast<abi::HostObject>(instance), host->registry().ClassHandle(n::kDesktopUIControl))) {
      cls = g_plugin.desktopCls;
    }
  }
  return reinterpret_cast<char*>(instance) + cls->dataOffset();
}

// Gives a reference into the instance data, so assigning to it changes the stored handle without
// touching any hold. Callers do the locking and unlocking.
abi::HostString& Caption(abi::ControlInstance instance) {
  return *reinterpret_cast<abi::HostString*>(Data(instance) + 16);
}

void Construct(abi::ControlInstance instance) {
  g_plugin.calls.push_back("construct");
  const char* data = Data(instance);
  // Must come before the count is written, or the check would see the 7. It covers the whole 24
  // bytes of data.
  g_plugin.constructSawZeroData = std::all_of(data, data + 24, [](char c) { return c == 0; });
  // A count other than zero lets a test tell that construct ran and wrote where the host later
  // reads.
  int32_t count = 7;
  std::memcpy(Data(instance), &count, sizeof count);
}

void Destruct(abi::ControlInstance instance) {
  g_plugin.calls.push_back("destruct");
  // The poke comes before the caption is read. One at 16 to 23 would change the handle about to be
  // unlocked, which is why the in-bounds destruct case writes at 12, a byte no field uses.
  if (g_plugin.destructPoke) Data(instance)[*g_plugin.destructPoke] = 0x42;
  // Gives back the hold SetCaption took. An instance without a caption has none to return.
  if (Caption(instance)) HostEntry<abi::StringHoldFn>(n::kUnlockString)(Caption(instance));
  Caption(instance) = nullptr;
}

void* NativeHandle(abi::ControlInstance) {
  g_plugin.calls.push_back("nativeHandle");
  return g_plugin.native;
}

uint64_t MouseDown(abi::ControlInstance, int32_t x, int32_t y, int32_t further) {
  // The third number is logged as well, which shows what the slot receives when the caller passes
  // just two coordinates.
  g_plugin.calls.push_back("mouseDown " + std::to_string(x) + "," + std::to_string(y) + "," +
                           std::to_string(further));
  return g_plugin.mouseDownAnswer;
}

// Takes its coordinates as whole registers, to see what the host puts above
// their 32 bits.
void MouseDrag(abi::ControlInstance, uint64_t rawX, uint64_t rawY) {
  g_plugin.mouseDragRawX = rawX;
  g_plugin.calls.push_back("mouseDrag " + std::to_string(static_cast<int32_t>(rawX)) + "," +
                           std::to_string(static_cast<int32_t>(rawY)));
}

void Slot14(abi::ControlInstance, uint64_t value) {
  g_plugin.calls.push_back("slot14 " + std::to_string(value));
}

// A property of type T kept in the instance data at the offset in `param`.
template <typename T>
T GetField(abi::ControlInstance instance, uint64_t param) {
  T value;
  std::memcpy(&value, Data(instance) + param, sizeof value);
  return value;
}
template <typename T>
void SetField(abi::ControlInstance instance, uint64_t param, T value) {
  // Copies exactly as many bytes as T has, so T must match the field: the flag's uint8_t changes
  // byte 4 and leaves 5 to 7 alone.
  std::memcpy(Data(instance) + param, &value, sizeof value);
}
// The caller receives a hold of its own along with the handle, so the stored caption keeps the one
// it had. The offset parameter goes unused, since Caption() knows the place.
void* GetCaption(abi::ControlInstance instance, uint64_t) {
  if (Caption(instance)) HostEntry<abi::StringHoldFn>(n::kLockString)(Caption(instance));
  return Caption(instance);
}
void SetCaption(abi::ControlInstance instance, uint64_t, void* value) {
  auto string = static_cast<abi::HostString>(value);
  // The new string is locked before the old one is unlocked. In the other order, setting the
  // caption to the string it already holds could drop the last hold and store a dead handle.
  if (string) HostEntry<abi::StringHoldFn>(n::kLockString)(string);
  if (Caption(instance)) HostEntry<abi::StringHoldFn>(n::kUnlockString)(Caption(instance));
  Caption(instance) = string;
}
// Keeps the string without a hold of its own.
void SetCaptionSloppily(abi::ControlInstance instance, uint64_t, void* value) {
  Caption(instance) = static_cast<abi::HostString>(value);
}

int64_t Add(abi::ControlInstance, int64_t a, int64_t b) { return a + b; }
// Writes one byte at `offset` from the data's start, in or out of bounds.
void Poke(abi::ControlInstance instance, int64_t offset, int64_t value) {
  Data(instance)[offset] = static_cast<char>(value);
}
// Raises Action, then writes the way a callback that goes on after its
// handler would.
void RaiseActionThenPoke(abi::ControlInstance instance, int64_t offset, int64_t value) {
  // Token 1 is Action, the second event CounterClass adds. The lookup gives null when the instance
  // has no script for it, and then just the write below happens.
  auto lookup = HostEntry<abi::GetEventInstanceFn>(n::kGetEventInstance);
  if (void* handler = lookup(instance, g_plugin.cls->token(1))) {
    reinterpret_cast<void (*)(abi::ControlInstance)>(handler)(instance);
  }
  // The handler may have destroyed this instance. The write then depends on the host keeping the
  // block until the callback has returned.
  Data(instance)[offset] = static_cast<char>(value);
}
// Answers its argument as the whole result register.
uint64_t Answer(abi::ControlInstance, uint64_t raw) { return raw; }
// Does nothing when called; it is there for its declaration, whose second parameter lets a test
// have a call refused after the first argument was converted.
void Label(abi::ControlInstance, abi::HostString, int64_t) {}
abi::HostString Echo(abi::ControlInstance, abi::HostString text) {
  // A returned string carries a hold for the receiver. The host takes that hold over as its own,
  // so the plug-in is left with none.
  HostEntry<abi::StringHoldFn>(n::kLockString)(text);
  return text;
}

std::unique_ptr<FakeClass> CounterClass(const std::string& name, uint32_t flags,
                                        void* captionSetter = Fn(SetCaption)) {
  // The 24 bytes are the layout given above: the last field, the caption handle at 16, ends
  // exactly there. The guard tests count on this size.
  auto fake = std::make_unique<FakeClass>(name, 24, flags);
  fake->SetDefaultSize(40, 20);
  fake->AddProperty("Behavior", "Count", "Integer", Fn(GetField<int32_t>), Fn(SetField<int32_t>), 0);
  fake->AddProperty("Behavior", "Flag", "Boolean", Fn(GetField<uint8_t>), Fn(SetField<uint8_t>), 4);
  fake->AddProperty("Font", "Size", "single", Fn(GetField<float>), Fn(SetField<float>), 8);
  // The last argument is the `param` the accessors receive. For the fields before this one it is
  // their byte offset; the caption accessors ignore it.
  fake->AddProperty("Appearance", "Caption", "String", Fn(GetCaption), captionSetter, 0);
  fake->AddMethod("Add(a As Integer, b As Integer) As Integer", Fn(Add));
  fake->AddMethod("Echo(text As String) As String", Fn(Echo));
  fake->AddMethod("Poke(offset As Integer, value As Integer)", Fn(Poke));
  // Declared as Boolean although the function returns a full 64-bit register, so a test can put
  // bits above the low byte of a Boolean result.
  fake->AddMethod("Answer(raw As Integer) As Boolean", Fn(Answer));
  fake->AddMethod("Label(text As String, count As Integer)", Fn(Label));
  fake->AddMethod("RaiseActionThenPoke(offset As Integer, value As Integer)", Fn(RaiseActionThenPoke));
  // The order of the events fixes their token numbers: MouseDown is 0, Action 1 and MenuSelected
  // 2. Tests and RaiseActionThenPoke use these numbers, so a new event belongs at the end.
  fake->AddEvent("MouseDown(X As Integer, Y As Integer) As Boolean");
  fake->AddEvent("Action");
  fake->AddEvent("MenuSelected(selectedItem As MenuItem)");
  // Slots not set here stay null, and the slot test relies on that for KeyDown, AcceptsFocus, Idle
  // and MouseUp.
  fake->SetSlot(0, Fn(Construct));
  fake->SetSlot(1, Fn(Destruct));
  fake->SetSlot(3, Fn(MouseDown));
  fake->SetSlot(4, Fn(MouseDrag));
  fake->SetSlot(14, Fn(Slot14));
  fake->SetSlot(21, Fn(NativeHandle));
  return fake;
}

class FakeHostTest : public vantrel_test::FakePluginTest {
 protected:
  void SetUp() override {
    vantrel_test::FakePluginTest::SetUp();
    // Clears what the previous test left, and must come before `cls` is set, since it resets that
    // field too.
    g_plugin = FakePlugin{};
    // The setter is read here, so a derived fixture has to choose it in its constructor; a change
    // after SetUp would come too late.
    fake_ = CounterClass("Counter", 0xd0, captionSetter_);
    g_plugin.cls = fake_.get();
    Register(*fake_);
  }

  // Asks as a plug-in would, with the class's token for the event at this index. Null means the
  // event is not scripted for this control.
  void* EventHandler(Control& control, size_t event) {
    return HostEntry<abi::GetEventInstanceFn>(n::kGetEventInstance)(control.handle(),
                                                                    g_plugin.cls->token(event));
  }

  std::unique_ptr<FakeClass> fake_;
  void* captionSetter_ = Fn(SetCaption);
};

TEST_F(FakeHostTest, CreatingAnInstanceZeroesItsDataConstructsAndAsksForTheWidget) {
  Control& counter = host().Create("Counter");
  EXPECT_EQ(g_plugin.calls, (std::vector<std::string>{"construct", "nativeHandle"}));
  EXPECT_TRUE(g_plugin.constructSawZeroData);
  // The handle points at the start of the block and the data lies further in, at the offset the
  // class holds once registered.
  EXPECT_EQ(counter.data(), reinterpret_cast<char*>(counter.handle()) + fake_->dataOffset());
  EXPECT_EQ(counter.ReadData<int32_t>(0), 7);
  EXPECT_EQ(counter.GetInteger("Count"), 7);
  abi::ControlBounds bounds = counter.bounds();
  // With no bounds given, the instance takes the class's default size, 40 wide and 20 high.
  EXPECT_EQ(bounds.bottom - bounds.top, 20);
  EXPECT_EQ(bounds.right - bounds.left, 40);

  host().Destroy(counter);
  EXPECT_EQ(g_plugin.calls.back(), "destruct");
  // The Control object stays usable after Destroy, so it can still be asked about its state; what
  // ends is the instance behind it.
  EXPECT_FALSE(counter.alive());
  EXPECT_TRUE(host().ledger().IsDead(counter.handle()));
  auto errors = CaptureErrors([&] { counter.MouseDrag(1, 1); });
  EXPECT_EQ(errors.size(), 1u) << "a destroyed instance is not called";
}

// Counter instances have 24 bytes of data; the guard bytes run from the end
// of the block header to the data and 32 bytes past it.
TEST_F(FakeHostTest, AWriteOutsideTheInstanceDataIsReportedWhenTheCallbackReturns) {
  // The guard starts right after the block header, and offsets here count from the data. With data
  // at 64 and a header of 16 bytes, say, this would be -48, which is byte 16 of the block.
  const int64_t firstGuard = -static_cast<int64_t>(fake_->dataOffset() - sizeof(workbench::BlockHeader));
  // The rows test both edges. Bytes 0 and 15 are inside the data; -1 and 24 are the nearest ones
  // outside; `firstGuard` and 55 are the farthest guard bytes on either side.
  struct Case {
    bool inDestruct;
    int64_t offset;
    bool reported;
  } cases[] = {
      {false, 0, false},  {false, 15, false},         {false, -1, true},
      {false, 24, true},  {false, firstGuard, true}, {false, 24 + 31, true},
      {true, 12, false},  {true, -8, true},           {true, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.inDestruct ? "destruct writes at " : "a method writes at ") + std::to_string(c.offset));
    Control& counter = host().Create("Counter");
    // Cleared for the method cases, because the Destroy at the end of the loop runs destruct as
    // well and would otherwise poke again.
    g_plugin.destructPoke = c.inDestruct ? std::optional<int64_t>(c.offset) : std::nullopt;
    auto errors = CaptureErrors([&] {
      if (c.inDestruct) {
        host().Destroy(counter);
      } else {
        counter.Call("Poke(offset As Integer, value As Integer)", {c.offset, 0x42});
      }
    });
    ASSERT_EQ(errors.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(errors[0].kind, ErrorKind::InstanceData);
      // The report names the callback that was running: the slot by a short name, a method by its
      // full declaration.
      EXPECT_EQ(errors[0].where, c.inDestruct ? "destruct" : "Poke(offset As Integer, value As Integer)");
      // The space after the number keeps a search for 24 from matching a longer number such as
      // 240.
      EXPECT_NE(errors[0].message.find("bytes " + std::to_string(c.offset) + " "), std::string::npos)
          << errors[0].message;
    }
    // A damaged guard is reported once: the next callback finds it restored.
    if (counter.alive()) {
      EXPECT_TRUE(CaptureErrors([&] { counter.GetInteger("Count"); }).empty());
      host().Destroy(counter);
    }
  }
}

TEST_F(FakeHostTest, AnInstanceEndedInsideACallbackIsFreedWhenTheCallbackReturns) {
  const std::string raiseThenPoke = "RaiseActionThenPoke(offset As Integer, value As Integer)";
  // The two offsets separate the faults. Byte -1 is a guard, wrong at any time; byte 4 is the
  // flag, inside the data, and wrong just because destruct has already run.
  for (int64_t offset : {-1, 4}) {
    SCOPED_TRACE("the callback writes at " + std::to_string(offset) + " after its handler");
    Control& counter = host().Create("Counter");
    // Starts as true, so the check below also fails if the handler never ran.
    bool freedInHandler = true;
    // The handler destroys the very instance whose method is still on the stack, which is why its
    // block cannot be freed yet.
    counter.Handle("Action", EventScript{false, [&](const RaisedEvent&) {
                                           host().Destroy(counter);
                                           freedInHandler = counter.blockFreed();
                                         }});
    auto errors = CaptureErrors([&] { counter.Call(raiseThenPoke, {offset, 0x42}); });
    EXPECT_FALSE(freedInHandler) << "the block stays until the outermost callback returns";
    EXPECT_TRUE(counter.blockFreed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, ErrorKind::InstanceData);
    EXPECT_EQ(errors[0].where, raiseThenPoke);
    const char* expected = offset < 0 ? "wrote outside its instance data" : "was written after its destruct";
    EXPECT_NE(errors[0].message.find(expected), std::string::npos) << errors[0].message;
  }
  // Ended by another instance's callback and left alone, an instance is
  // freed without a report.
  Control& caller = host().Create("Counter");
  Control& ended = host().Create("Counter");
  // Here the handler ends the other instance, and the write that follows goes to byte 0 of the
  // caller, which is still alive. Neither block has anything to report.
  caller.Handle("Action", EventScript{false, [&](const RaisedEvent&) { host().Destroy(ended); }});
  EXPECT_TRUE(CaptureErrors([&] { caller.Call(raiseThenPoke, {0, 1}); }).empty());
  EXPECT_TRUE(ended.blockFreed());
  EXPECT_FALSE(caller.blockFreed());
}

TEST_F(FakeHostTest, SlotsGetTheirArgumentsWithDirtyUpperBits) {
  Control& counter = host().Create("Counter");
  counter.MouseDown(3, 4, 9);
  counter.MouseDown(5, 6);
  counter.MouseDrag(-2, 8);
  counter.Slot14(77);
  EXPECT_THAT(g_plugin.calls, ::testing::ElementsAre("construct", "nativeHandle", "mouseDown 3,4,9",
                                                     "mouseDown 5,6,0", "mouseDrag -2,8", "slot14 77"));
  // The logged -2 above shows that the low 32 bits arrive intact; this shows that the rest of the
  // register is deliberately not clean, so a slot that read all 64 bits would see a wrong number.
  EXPECT_NE(g_plugin.mouseDragRawX >> 32, 0u) << "a 32-bit argument arrives with garbage above it";
  // Null slots do nothing and answer false or null.
  EXPECT_FALSE(counter.KeyDown(32));
  EXPECT_FALSE(counter.AcceptsFocus());
  counter.Idle();
  counter.MouseUp(1, 1);
  // Still the six entries from before: none of the four calls reached the plug-in.
  EXPECT_EQ(g_plugin.calls.size(), 6u);
}

// A Boolean result counts by its low 8 bits, but anything in the register
// other than 0 or 1 is the plug-in's fault.
TEST_F(FakeHostTest, ABooleanResultCountsByItsLow8BitsAndMustBe0Or1) {
  Control& counter = host().Create("Counter");
  // `taken` is what the caller gets and `clean` whether no error is raised. For 0x100 the low byte
  // is 0, so the answer is false; for 0x101 it is 1, so the answer is true; both are reported.
  struct Case {
    uint64_t raw;
    bool taken;
    bool clean;
  };
  const Case cases[] = {
      {0, false, true}, {1, true, true}, {0x100, false, false}, {0x101, true, false}, {0xDEAD000000000001, true, false},
  };
  // A Boolean can come back from a behaviour slot or from a declared method. Both ways go through
  // the same table of cases.
  const std::vector<std::pair<const char*, std::function<bool(uint64_t)>>> readers = {
      {"mouseDown", [&](uint64_t raw) {
         g_plugin.mouseDownAnswer = raw;
         return counter.MouseDown(3, 4);
       }},
      {"a method", [&](uint64_t raw) {
         return counter.Call("Answer(raw As Integer) As Boolean", {static_cast<long long>(raw)}).boolean;
       }},
  };
  for (const auto& [name, read] : readers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(c.raw));
      // Starts as the opposite of the expected answer, so a read that assigned nothing would fail.
      bool taken = !c.taken;
      auto errors = CaptureErrors([&] { taken = read(c.raw); });
      EXPECT_EQ(taken, c.taken);
      ASSERT_EQ(errors.size(), c.clean ? 0u : 1u);
      if (!c.clean) {
        EXPECT_EQ(errors[0].kind, ErrorKind::BadBoolean);
      }
    }
  }
}

TEST_F(FakeHostTest, PropertiesTravelInTheirTypesForms) {
  Control& counter = host().Create("Counter");
  counter.SetInteger("Count", -12);
  counter.SetBoolean("Flag", true);
  counter.SetSingle("Size", 10.5f);
  EXPECT_EQ(counter.GetInteger("Count"), -12);
  EXPECT_TRUE(counter.GetBoolean("Flag"));
  EXPECT_EQ(counter.GetBooleanByte("Flag"), 1);
  EXPECT_EQ(counter.GetSingle("Size"), 10.5f);
  // Reads the float straight from offset 8, which shows that the setter stored it in the instance
  // and that the getter is not merely echoing the host.
  EXPECT_EQ(counter.ReadData<float>(8), 10.5f);

  auto errors = CaptureErrors([&] {
    // Count is an Integer, so setting it as a Boolean is refused before the plug-in's setter runs;
    // the -12 checked at the end shows it was not touched.
    counter.SetBoolean("Count", true);
    counter.GetInteger("Missing");
  });
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].kind, ErrorKind::Usage);
  EXPECT_EQ(counter.GetInteger("Count"), -12);
}

TEST_F(FakeHostTest, AStringPropertyThePlugInHoldsSurvivesTheHostsTemporary) {
  Control& counter = host().Create("Counter");
  counter.SetString("Caption", "Hello");
  abi::HostString stored = Caption(counter.handle());
  // This one hold is the lock SetCaption took. Without it the string would have died with the
  // host's temporary.
  EXPECT_EQ(host().ledger().PluginHolds(stored), 1);
  EXPECT_EQ(host().ledger().HostHolds(stored), 0) << "the host's temporary is gone";
  EXPECT_EQ(counter.GetString("Caption"), "Hello");
  // GetCaption added a hold for the caller and the host has given it back, so reading leaves the
  // count at 1.
  EXPECT_EQ(host().ledger().PluginHolds(stored), 1);
  // Storing the new caption unlocks the old one, whose last hold this was.
  counter.SetString("Caption", "Bye");
  EXPECT_TRUE(host().ledger().IsDead(stored));
}

class SloppyHostTest : public FakeHostTest {
 protected:
  // Set in the constructor because SetUp, which runs after it, passes the setter on to the class
  // it builds.
  SloppyHostTest() { captionSetter_ = Fn(SetCaptionSloppily); }
};

TEST_F(SloppyHostTest, AStringKeptWithoutAHoldIsCaughtAtItsNextUse) {
  Control& counter = host().Create("Counter");
  counter.SetString("Caption", "Hello");
  EXPECT_TRUE(host().ledger().IsDead(Caption(counter.handle())));
  // The getter locks the stored handle before returning it, and that use of a dead string is the
  // first error. Others may follow it, so their number is left open.
  auto errors = CaptureErrors([&] { counter.GetString("Caption"); });
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].kind, ErrorKind::DeadHandle);
  // Destruct would otherwise unlock the dead handle when the instance ends.
  Caption(counter.handle()) = nullptr;
}

TEST_F(FakeHostTest, MethodsAreCalledByDeclarationAndTheirResultsAdopted) {
  Control& counter = host().Create("Counter");
  EXPECT_EQ(counter.Call("Add(a As Integer, b As Integer) As Integer", {2, 40}).integer, 42);
  // 2 to the power of 40 does not fit in 32 bits, so this fails if an argument or the result is
  // cut to an int32.
  EXPECT_EQ(counter.Call("Add(a As Integer, b As Integer) As Integer", {int64_t{1} << 40, 1}).integer,
            (int64_t{1} << 40) + 1);
  Control::CallResult echoed = counter.Call("Echo(text As String) As String", {"abc"});
  EXPECT_EQ(echoed.text, "abc");
  // Echo locked the string as the plug-in, and the host counts that hold as its own now, to be
  // returned when `echoed` goes away.
  EXPECT_EQ(host().ledger().HostHolds(echoed.handle.get()), 1);
  EXPECT_EQ(host().ledger().PluginHolds(echoed.handle.get()), 0);

  // The first call has one argument too few; the second names a method the class does not declare.
  auto errors = CaptureErrors([&] {
    counter.Call("Add(a As Integer, b As Integer) As Integer", {1});
    counter.Call("Subtract(a As Integer)", {1});
  });
  EXPECT_EQ(errors.size(), 2u);
}

// A call refused for its second argument has already made a string for its
// first: the host gives that string back instead of keeping it alive.
TEST_F(FakeHostTest, ACallRefusedForAnArgumentKeepsNoStringItMadeForIt) {
  Control& counter = host().Create("Counter");
  // Counts the strings in the ledger that are not dead. Comparing the count before and after finds
  // a leak without knowing the handle of the string made for the call.
  auto liveStrings = [&] {
    size_t live = 0;
    for (const HoldAccount* account : host().ledger().Accounts()) {
      if (account->kind == ObjectKind::String && !account->dead) ++live;
    }
    return live;
  };
  const size_t before = liveStrings();
  // The first text is valid for its String parameter and gets converted; the second is a text
  // where an Integer belongs, and the call stops there.
  auto errors = CaptureErrors([&] { counter.Call("Label(text As String, count As Integer)", {"made", "refused"}); });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, ErrorKind::Usage);
  EXPECT_EQ(liveStrings(), before);
}

TEST_F(FakeHostTest, AHandlerExistsOnlyForScriptedEventsAndLogsEveryCall) {
  Control& first = host().Create("Counter");
  Control& second = host().Create("Counter");
  // An unscripted event answers null, which is how a plug-in learns that there is nothing to call.
  EXPECT_EQ(EventHandler(first, 0), nullptr);

  int callbacks = 0;
  // The first member is what the handler returns to the plug-in. The callback also sets a property
  // on the same control, so the host has to cope with being entered again from inside a handler.
  first.Handle("MouseDown", EventScript{true, [&](const RaisedEvent& event) {
                                           ++callbacks;
                                           EXPECT_EQ(event.Int(0), 11);
                                           first.SetInteger("Count", 99);
                                         }});
  second.Handle("MouseDown");
  second.Handle("Action");
  void* firstDown = EventHandler(first, 0);
  void* secondDown = EventHandler(second, 0);
  void* secondAction = EventHandler(second, 1);
  ASSERT_NE(firstDown, nullptr);
  EXPECT_EQ(EventHandler(first, 0), firstDown) << "the same event keeps its handler";
  EXPECT_NE(firstDown, secondDown);
  EXPECT_NE(secondDown, secondAction);

  using Down = bool (*)(abi::ControlInstance, int64_t, int64_t);
  EXPECT_TRUE(reinterpret_cast<Down>(firstDown)(first.handle(), 11, -3));
  // Handle was given no script for this one, so the handler exists and is logged but answers
  // false.
  EXPECT_FALSE(reinterpret_cast<Down>(secondDown)(second.handle(), 1, 2));
  reinterpret_cast<void (*)(abi::ControlInstance)>(secondAction)(second.handle());
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(first.GetInteger("Count"), 99);

  // The log belongs to the host and keeps the calls of both controls in the order they were made;
  // EventNamesFor filters it by control.
  ASSERT_EQ(host().logs().events().size(), 3u);
  const RaisedEvent& event = host().logs().events()[0];
  EXPECT_EQ(event.control, &first);
  EXPECT_EQ(event.className, "Counter");
  EXPECT_EQ(event.declaration, "MouseDown(X As Integer, Y As Integer) As Boolean");
  EXPECT_EQ(event.Int(1), -3);
  EXPECT_TRUE(event.result);
  EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{"MouseDown", "MouseDown", "Action"}));
  EXPECT_EQ(host().logs().EventNamesFor(second), (std::vector<std::string>{"MouseDown", "Action"}));

  // Called for the wrong instance, a handler reports it.
  auto errors = CaptureErrors([&] { reinterpret_cast<Down>(firstDown)(second.handle(), 0, 0); });
  // A handler is bound to one control. Given another instance it raises this error, even though
  // that one has a handler for the same event.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, ErrorKind::HandlerMismatch);
}

TEST_F(FakeHostTest, AnObjectParameterArrivesAsItsHandle) {
  Control& counter = host().Create("Counter");
  workbench::Menu& item = host().MakeMenu(workbench::MenuKind::MenuItem, "Open");
  // Handle must come before the lookup, since an event without a script yields no handler.
  counter.Handle("MenuSelected");
  void* handler = EventHandler(counter, 2);
  ASSERT_NE(handler, nullptr);
  reinterpret_cast<void (*)(abi::ControlInstance, abi::HostObject)>(handler)(counter.handle(),
                                                                             item.handle());
  ASSERT_EQ(host().logs().events().size(), 1u);
  EXPECT_EQ(host().logs().events()[0].Handle(0), item.handle());
}

// A lookup finds a handler only with a token from the event table of the
// instance's own class. The Counter pair has a table per class; the Arrow
// pair shares one, which keeps the later registration's tokens for both.
TEST_F(FakeHostTest, OnlyTheTokensOfTheInstancesOwnEventTableFindItsHandlers) {
  auto desktop = CounterClass("DesktopCounter", 0x10d0);
  Register(*desktop);
  FakeClass arrow("Arrow", 4, 0xd0);
  arrow.AddEvent("Action");
  FakeClass desktopArrow("DesktopArrow", 4, 0x10d0);
  desktopArrow.ShareTablesWith(arrow);
  Register(arrow);
  // Taken between the two registrations, because the next one writes new tokens into the shared
  // table and this value can no longer be read from it.
  const uint64_t overwritten = arrow.token(0);
  Register(desktopArrow);

  Control& counter = host().Create("Counter");
  Control& classicArrow = host().Create("Arrow");
  for (Control* control : {&counter, &classicArrow}) control->Handle("Action");

  struct Case {
    const char* what;
    Control* control;
    uint64_t token;
    bool found;
  };
  // The refused rows are real tokens used in the wrong place, or a real token cut short, so a
  // lookup that compared less than the full value within the instance's own table would accept one
  // of them.
  const Case cases[] = {
      {"own token", &counter, fake_->token(1), true},
      {"the other generation's token", &counter, desktop->token(1), false},
      {"own token cut to 32 bits", &counter, fake_->token(1) & 0xFFFFFFFFu, false},
      {"a token of another class", &counter, arrow.token(0), false},
      {"the shared table's token", &classicArrow, arrow.token(0), true},
      {"the token the later registration overwrote", &classicArrow, overwritten, false},
  };
  // Makes sure the row with the cut token tests something: if the token fitted in 32 bits, cutting
  // it would change nothing.
  EXPECT_GT(fake_->token(1), 0xFFFFFFFFu);
  EXPECT_EQ(arrow.token(0), desktopArrow.token(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* handler = nullptr;
    auto errors = CaptureErrors([&] {
      handler = HostEntry<abi::GetEventInstanceFn>(n::kGetEventInstance)(c.control->handle(), c.token);
    });
    EXPECT_EQ(handler != nullptr, c.found);
    // A refused token is reported as well as answered with null, so a test notices even if the
    // plug-in ignores the null.
    EXPECT_EQ(errors.size(), c.found ? 0u : 1u);
  }
}

TEST_F(FakeHostTest, DesktopInstancesAreDesktopUIControls) {
  FakeClass desktop("DesktopCounter", 24, 0x10d0);
  desktop.ShareTablesWith(*fake_);
  Register(desktop);
  // Set before the instances are created, because construct already looks for their data.
  g_plugin.desktopCls = &desktop;
  auto isa = HostEntry<abi::RuntimeObjectIsaFn>(n::kRuntimeObjectIsa);
  abi::HostClass uiControl = host().registry().ClassHandle(n::kDesktopUIControl);
  Control& classic = host().Create("Counter");
  Control& modern = host().Create("DesktopCounter");
  EXPECT_EQ(isa(reinterpret_cast<abi::HostObject>(classic.handle()), uiControl), 0u);
  EXPECT_EQ(isa(reinterpret_cast<abi::HostObject>(modern.handle()), uiControl), 1u);
  // The different offsets are the reason Data() has to ask for the generation; with the wrong one
  // it would land outside the instance's data.
  EXPECT_NE(classic.dataOffset(), modern.dataOffset());
  host().Destroy(modern);  // while `desktop`, which its destruct reads, lives
  host().Destroy(classic);
}

TEST_F(FakeHostTest, ControlStateIsAnsweredPerInstance) {
  Control& counter = host().Create("Counter");
  counter.SetBounds(5, 10, 27, 70);
  abi::ControlBounds bounds{};
  HostEntry<abi::GetControlBoundsFn>(n::kGetControlBounds)(counter.handle(), &bounds);
  EXPECT_EQ(bounds.top, 5);
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.bottom, 27);
  EXPECT_EQ(bounds.right, 70);

  auto enabled = HostEntry<abi::ControlStateFn>(n::kGetControlEnabled);
  auto visible = HostEntry<abi::ControlStateFn>(n::kGetControlVisible);
  auto tabVisible = HostEntry<abi::ControlStateFn>(n::kGetTabPanelVisible);
  EXPECT_EQ(enabled(counter.handle()), 1u);
  // The raw setters put a whole register value behind the answer. 0x100 has a low byte of 0 and
  // 0x101 one of 1, so a plug-in that tests more than the low 8 bits can be caught; the host
  // passes both on unchanged.
  counter.SetEnabledRaw(0x100);
  counter.SetVisible(false);
  counter.SetTabPanelVisibleRaw(0x101);
  EXPECT_EQ(enabled(counter.handle()), 0x100u);
  EXPECT_EQ(visible(counter.handle()), 0u);
  EXPECT_EQ(tabVisible(counter.handle()), 0x101u);
}

TEST_F(FakeHostTest, TheHostShowsItsOwnRealisedWidgetAtTheBounds) {
  Control& counter = host().Create("Counter");
  // The order is top, left, bottom, right: 90 - 30 gives a width of 60 and 34 - 12 a height of 22,
  // while the container goes to x 30, y 12.
  counter.SetBounds(12, 30, 34, 90);
  auto* widget = static_cast<GtkWidget*>(
      HostEntry<abi::GetControlHandleFn>(n::kGetControlHandle)(counter.handle()));
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(GTK_IS_DRAWING_AREA(widget));
  EXPECT_FALSE(counter.widgetFromPlugin());
  EXPECT_NE(gtk_widget_get_window(widget), nullptr);
  // At (0, 0) in the host's container at the bounds, which has a window of
  // its own.
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  EXPECT_EQ(allocation.x, 0);
  EXPECT_EQ(allocation.y, 0);
  EXPECT_EQ(allocation.width, 60);
  EXPECT_EQ(allocation.height, 22);
  GtkWidget* container = counter.placedWidget();
  ASSERT_EQ(gtk_widget_get_parent(widget), container);
  EXPECT_TRUE(gtk_widget_get_has_window(container));
  gtk_widget_get_allocation(container, &allocation);
  EXPECT_EQ(allocation.x, 30);
  EXPECT_EQ(allocation.y, 12);
}

TEST_F(FakeHostTest, ThePlugInsNativeWidgetIsShownInstead) {
  // Must be set before Create, which is when the host asks the plug-in for its widget.
  g_plugin.native = gtk_fixed_new();
  Control& counter = host().Create("Counter");
  EXPECT_EQ(counter.widget(), g_plugin.native);
  EXPECT_TRUE(counter.widgetFromPlugin());
  EXPECT_NE(gtk_widget_get_window(counter.widget()), nullptr);
  EXPECT_EQ(gtk_widget_get_parent(counter.widget()), counter.placedWidget());
  EXPECT_EQ(gtk_widget_get_parent(counter.placedWidget()), host().gtk().fixed());
}

struct WidgetModeCase {
  WidgetMode mode;
  bool widget;
  bool window;
};

class WidgetModeTest : public FakeHostTest, public ::testing::WithParamInterface<WidgetModeCase> {
 protected:
  // The mode comes from the test parameter and is a host option, so it is set here and not in the
  // test body, where the host already exists.
  void ConfigureHost(workbench::HostOptions& options) override { options.widgetMode = GetParam().mode; }
};

TEST_P(WidgetModeTest, TheReportedWidgetFollowsTheMode) {
  Control& counter = host().Create("Counter");
  auto* widget = static_cast<GtkWidget*>(
      HostEntry<abi::GetControlHandleFn>(n::kGetControlHandle)(counter.handle()));
  // Modes that report a widget differ in whether it has a window yet; with None there is no widget
  // to ask, so the second check is skipped.
  EXPECT_EQ(widget != nullptr, GetParam().widget);
  if (widget) {
    EXPECT_EQ(gtk_widget_get_window(widget) != nullptr, GetParam().window);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, WidgetModeTest,
                         ::testing::Values(WidgetModeCase{WidgetMode::Realised, true, true},
                                           WidgetModeCase{WidgetMode::Unrealised, true, false},
                                           WidgetModeCase{WidgetMode::None, false, false}));

TEST_F(FakeHostTest, ControlGraphicsDrawIntoTheScreenAndComeWithAHold) {
  Control& counter = host().Create("Counter");
  // Top 20 and left 10, so the origin read below is x 10, y 20.
  counter.SetBounds(20, 10, 30, 50);
  abi::HostObject graphics = HostEntry<abi::GetControlGraphicsFn>(n::kGetControlGraphics)(counter.handle());
  ASSERT_NE(graphics, nullptr);
  // The Graphics is handed over with one hold that belongs to the plug-in. The unlock further down
  // returns it, and the object is dead after that.
  EXPECT_EQ(host().ledger().PluginHolds(graphics), 1);
  int32_t x = 0, y = 0;
  HostEntry<abi::GetGraphicsOriginFn>(n::kGetGraphicsOrigin)(graphics, &x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);

  auto handle = reinterpret_cast<abi::GraphicsHandleMethod>(
      HostEntry<abi::LoadObjectMethodFn>(n::kLoadObjectMethod)(graphics, n::kGraphicsHandle));
  ASSERT_NE(handle, nullptr);
  // The method answers an integer; for type 7 it is the address of the cairo context.
  auto* cr = reinterpret_cast<cairo_t*>(static_cast<intptr_t>(handle(graphics, 7)));
  cairo_set_source_rgb(cr, 1, 0, 0);
  // Drawn at (2, 3) and found at (2, 3) of the control's own pixels, so the context starts at the
  // control's corner although the origin is (10, 20).
  cairo_rectangle(cr, 2, 3, 1, 1);
  cairo_fill(cr);
  EXPECT_EQ(counter.ScreenPixel(2, 3), 0xFFFF0000u);
  EXPECT_EQ(counter.ScreenPixel(3, 3), 0u);
  ASSERT_EQ(counter.screenGraphics().size(), 1u);

  HostEntry<abi::ObjectHoldFn>(n::kUnlockObject)(graphics);
  EXPECT_TRUE(host().ledger().IsDead(graphics));

  counter.SetHasScreen(false);
  EXPECT_EQ(HostEntry<abi::GetControlGraphicsFn>(n::kGetControlGraphics)(counter.handle()), nullptr);
}

// A control without a native widget draws from (0, 0): its own Graphics
// starts at its corner, and a redraw handed any other is the test's error.
TEST_F(FakeHostTest, RedrawTakesOnlyTheControlsOwnGraphics) {
  Control& counter = host().Create("Counter");
  counter.SetBounds(20, 10, 30, 50);
  // The size follows from the bounds: 50 - 10 is 40 wide and 30 - 20 is 10 high.
  workbench::Graphics& own = host().MakeRedrawGraphics(counter);
  EXPECT_EQ(own.originX(), 10);
  EXPECT_EQ(own.originY(), 20);
  EXPECT_EQ(own.width(), 40);
  EXPECT_EQ(own.height(), 10);
  EXPECT_TRUE(CaptureErrors([&] { counter.Redraw(own); }).empty());

  // Big enough to cover the control, but not made for it, so Redraw refuses it.
  workbench::Graphics& parents = host().MakeGraphics(50, 30);
  const auto errors = CaptureErrors([&] { counter.Redraw(parents); });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, ErrorKind::Usage);
}

TEST_F(FakeHostTest, RedrawRequestsAreRecordedAndEachMethodCanBeLeftOut) {
  Control& counter = host().Create("Counter");
  auto load = HostEntry<abi::LoadObjectMethodFn>(n::kLoadObjectMethod);
  auto object = reinterpret_cast<abi::HostObject>(counter.handle());
  auto invalidate = reinterpret_cast<abi::InvalidateMethod>(load(object, n::kInvalidate));
  auto refresh = reinterpret_cast<abi::RefreshMethod>(load(object, n::kRefresh));
  ASSERT_NE(invalidate, nullptr);
  ASSERT_NE(refresh, nullptr);
  // The functions loaded above are kept, and their arguments differ so that the record can be
  // checked for passing them on.
  invalidate(counter.handle(), 1);
  refresh(counter.handle(), 0);
  ASSERT_EQ(counter.invalidations().size(), 2u);
  EXPECT_EQ(counter.invalidations()[0].method, n::kInvalidate);
  EXPECT_TRUE(counter.invalidations()[0].argument);
  EXPECT_EQ(counter.refreshCount(), 1);

  // Leaves out this one method for this one control, as the lookup of Refresh below confirms.
  counter.OmitMethod(n::kInvalidate);
  EXPECT_EQ(load(object, n::kInvalidate), nullptr);
  EXPECT_NE(load(object, n::kRefresh), nullptr);
  EXPECT_EQ(load(object, n::kDrawString), nullptr) << "controls have no Graphics methods";
}

TEST_F(FakeHostTest, APopupAnswersTheScriptedItemWithoutAHoldForTheCaller) {
  auto load = HostEntry<abi::LoadObjectMethodFn>(n::kLoadObjectMethod);
  workbench::Menu& menu = host().MakeMenu(workbench::MenuKind::MenuItem, "File");
  workbench::Menu& open = menu.AddItem("Open");
  EXPECT_EQ(load(menu.handle(), n::kPopupDesktopMenuItem), nullptr) << "a MenuItem has the MenuItem form";
  auto popup = reinterpret_cast<abi::PopupMethod>(load(menu.handle(), n::kPopupMenuItem));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup(menu.handle()), nullptr) << "nothing chosen";
  // The choice is scripted before the popup opens, because the call returns the item at once.
  // Without a script the answer is null, as if the menu had been dismissed.
  menu.ChoosePopup(&open);
  EXPECT_EQ(popup(menu.handle()), open.handle());
  EXPECT_EQ(host().ledger().PluginHolds(open.handle()), 0);
  // The item came without a hold, so a plug-in that unlocks it gives back one it never had, and
  // that is reported.
  auto errors = CaptureErrors([&] { HostEntry<abi::ObjectHoldFn>(n::kUnlockObject)(open.handle()); });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, ErrorKind::OverRelease);

  workbench::Menu& desktop = host().MakeMenu(workbench::MenuKind::DesktopMenuItem, "Edit");
  int shown = 0;
  // The callback runs when the popup is called and may itself answer null; `shown` proves that it
  // ran once.
  desktop.ChoosePopupWith([&]() -> const workbench::Menu* {
    ++shown;
    return nullptr;
  });
  auto desktopPopup = reinterpret_cast<abi::PopupMethod>(load(desktop.handle(), n::kPopupDesktopMenuItem));
  ASSERT_NE(desktopPopup, nullptr);
  EXPECT_EQ(desktopPopup(desktop.handle()), nullptr);
  EXPECT_EQ(shown, 1);
  // Both popups of the first menu count, the one with nothing chosen included.
  EXPECT_EQ(menu.popupCount(), 2);
}

TEST_F(FakeHostTest, ColorGroupsConvertAndReceiversAreToldInOrder) {
  auto load = HostEntry<abi::LoadObjectMethodFn>(n::kLoadObjectMethod);
  workbench::ColorGroup& group = host().MakeColorGroup(0x336699);
  auto convert = reinterpret_cast<abi::ColorConvertMethod>(load(group.handle(), n::kColorConvert));
  ASSERT_NE(convert, nullptr);
  EXPECT_EQ(convert(group.handle()), 0x336699u);
  // The next conversion has to see the new colour although the function was loaded before the
  // change.
  group.SetColor(0x010203);
  EXPECT_EQ(convert(group.handle()), 0x010203u);
  EXPECT_EQ(group.convertCount(), 2);

  workbench::Receiver& first = host().MakeReceiver("first");
  workbench::Receiver& second = host().MakeReceiver("second");
  workbench::Receiver* added = nullptr;
  // Makes a new receiver while another is performing, so the host's store of receivers grows in
  // the middle of the call; `first` has to stay valid through it.
  first.OnPerform([&] { added = &host().MakeReceiver("added"); });
  auto perform = reinterpret_cast<abi::PerformActionMethod>(load(first.handle(), n::kPerformAction));
  ASSERT_NE(perform, nullptr);
  // The second receiver goes first, so the log must follow the order of the calls and not that in
  // which the receivers were made. One loaded function serves both.
  perform(second.handle());
  perform(first.handle());
  EXPECT_NE(added, nullptr);
  EXPECT_EQ(host().logs().actions(), (std::vector<workbench::Receiver*>{&second, &first}));
  EXPECT_EQ(first.performCount(), 1);
  second.OmitMethod(n::kPerformAction);
  EXPECT_EQ(load(second.handle(), n::kPerformAction), nullptr);
}

TEST_F(FakeHostTest, TheTickClockAndTheDefaultTextColourAreTheTests) {
  auto global = HostEntry<abi::LoadGlobalMethodFn>(n::kLoadGlobalMethod);
  auto ticks = reinterpret_cast<abi::TicksMethod>(global(nullptr, n::kTicks));
  auto textColor = reinterpret_cast<abi::TextColorMethod>(global(nullptr, n::kTextColor));
  ASSERT_NE(ticks, nullptr);
  ASSERT_NE(textColor, nullptr);
  // The test sets and advances the time itself, so the tick values are exact. Both ticks() calls
  // count as reads; Set and Advance do not.
  host().clock().Set(500);
  EXPECT_EQ(ticks(), 500);
  host().clock().Advance(11);
  EXPECT_EQ(ticks(), 511);
  EXPECT_EQ(host().clock().reads(), 2);
  // Changed after the method was loaded, so the colour must be looked up at the call.
  host().options().textColor = 0x123456;
  EXPECT_EQ(textColor(), 0x123456u);
}

// ---------------------------------------------------------------------------
// The handler pool by itself.

workbench::HandlerBinding Binding(uintptr_t control, const char* declaration) {
  workbench::HandlerBinding binding;
  // The number is not the address of a real Control. These tests use it to tell bindings apart and
  // do not follow it.
  binding.control = reinterpret_cast<Control*>(control);
  binding.declaration = declaration;
  binding.signature = workbench::ParseDeclaration(declaration);
  // The name comes from the parsed signature, so it has to be set after the line above.
  binding.name = binding.signature.name;
  return binding;
}

TEST(HandlerPoolTest, EveryBindingGetsADistinctFunctionUntilThePoolIsExhausted) {
  namespace pool = workbench::handler_pool;
  std::set<void*> handed;
  const char* declaration = "MouseUp(X As Integer, Y As Integer)";
  // Multiples of 16 give every binding its own made-up control, starting at 1 because 0 would be a
  // null pointer. The loop fills the pool for this one signature.
  for (uintptr_t i = 1; i <= pool::Capacity(); ++i) {
    void* handler = pool::Acquire(Binding(i * 16, declaration));
    ASSERT_NE(handler, nullptr);
    handed.insert(handler);
    EXPECT_EQ(pool::BindingOf(handler)->control, reinterpret_cast<Control*>(i * 16));
  }
  // A set drops duplicates, so its size equals the capacity just when no function was handed out
  // twice.
  EXPECT_EQ(handed.size(), pool::Capacity());
  EXPECT_EQ(pool::Acquire(Binding(9999 * 16, declaration)), nullptr);
  // Another signature has its own functions.
  void* other = pool::Acquire(Binding(16, "MouseUp(X As Integer, Y As Integer) As Boolean"));
  EXPECT_NE(other, nullptr);
  EXPECT_EQ(handed.count(other), 0u);

  // Control 16 holds two bindings, the first of the loop and `other`. Releasing it frees a
  // function of the exhausted signature, so the request that was just refused now succeeds.
  pool::ReleaseFor(reinterpret_cast<Control*>(16));
  EXPECT_NE(pool::Acquire(Binding(9999 * 16, declaration)), nullptr);
  // The pool is not tied to a test object, so what was taken has to be returned by hand. The count
  // of 0 at the end covers both signatures.
  for (uintptr_t i = 1; i <= pool::Capacity() + 1; ++i) pool::ReleaseFor(reinterpret_cast<Control*>(i * 16));
  pool::ReleaseFor(reinterpret_cast<Control*>(9999 * 16));
  EXPECT_EQ(pool::BoundCount(), 0u);
}

TEST(HandlerPoolTest, OnlyDeclaredSignaturesItCanTakeAreSupported) {
  namespace pool = workbench::handler_pool;
  // These cover an event without parameters, Integer parameters with a Boolean result, an object
  // parameter and a Boolean parameter.
  for (const char* declaration : {"Action", "MouseDown(X As Integer, Y As Integer) As Boolean",
                                  "MenuSelected(selectedItem As DesktopMenuItem)",
                                  "Changed(value As Boolean)"}) {
    EXPECT_TRUE(pool::Supports(workbench::ParseDeclaration(declaration))) << declaration;
  }
  // A Double parameter and a String result are both turned down, one for what goes in and the
  // other for what comes out.
  EXPECT_FALSE(pool::Supports(workbench::ParseDeclaration("Scaled(factor As Double)")));
  EXPECT_FALSE(pool::Supports(workbench::ParseDeclaration("Name() As String")));
}

}  // namespace
