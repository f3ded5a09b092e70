// The bevel button tells its action receivers from a snapshot of the list,
// or, when no memory can be had for the snapshot, by walking the list
// afresh for each position. Both walks follow one rule: a receiver that ends
// the instance is the last one told, and the action event is not raised.
//
// To reach the second walk this executable puts its own malloc in front of
// the C library's and refuses one allocation of a chosen size made from
// inside the plug-in's code.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "support/HostMallocSupport.h"
#include "support/HostTest.h"

namespace {

struct Refusal {
  std::atomic<size_t> size{0};  // 0: refuse nothing
  uintptr_t begin = 0;          // the plug-in's loaded range
  uintptr_t end = 0;
  std::atomic<bool> refused{false};
  std::atomic<bool> called{false};  // this malloc answered a call
};
Refusal gRefusal;

}  // namespace

#if VANTREL_OWN_MALLOC
extern "C" void* __libc_malloc(size_t size);

extern "C" void* malloc(size_t size) {
  gRefusal.called.store(true, std::memory_order_relaxed);
  if (size != 0 && gRefusal.size.load(std::memory_order_relaxed) == size) {
    auto caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    if (caller >= gRefusal.begin && caller < gRefusal.end) {
      gRefusal.size = 0;
      gRefusal.refused = true;
      return nullptr;
    }
  }
  return __libc_malloc(size);
}
#endif

namespace {

using workbench::Control;

constexpr const char kAddReceiver[] = "addActionNotificationReceiver(receiver As actionNotificationReceiver)";

// The lowest and highest loaded address of the object that holds `address`.
struct ReceiverCase {
  const char* name;
  bool noSnapshot;        // refuse the snapshot's memory
  bool firstToldEndsIt;   // the newest receiver ends the instance
  std::vector<std::string> told;
};

const ReceiverCase kReceiverCases[] = {
    {"Snapshot", false, false, {"B", "A", "Action"}},
    {"SnapshotEndedByTheFirst", false, true, {"B"}},
    {"NoSnapshot", true, false, {"B", "A", "Action"}},
    {"NoSnapshotEndedByTheFirst", true, true, {"B"}},
};

class LowMemoryReceiverTest : public vantrel_test::HostTestWithParam<ReceiverCase> {};

TEST_P(LowMemoryReceiverTest, AReceiverThatEndsTheInstanceIsTheLastOneTold) {
  const ReceiverCase& c = GetParam();
  if (c.noSnapshot && !VANTREL_OWN_MALLOC) GTEST_SKIP() << "the sanitizer owns malloc";
  if (c.noSnapshot && !vantrel_test::OwnMallocAnswers(gRefusal.called)) GTEST_SKIP() << "another allocator answers malloc";
  Control& button = Create("BevelButton", 10, 20, 32, 80);
  std::vector<std::string> told;
  button.Handle("Action", workbench::EventScript{false, [&](const workbench::RaisedEvent&) {
                                                   told.push_back("Action");
                                                 }});
  for (const char* name : {"A", "B"}) {
    workbench::Receiver& receiver = host().MakeReceiver(name);
    const bool ends = c.firstToldEndsIt && std::string(name) == "B";
    receiver.OnPerform([&, name, ends] {
      told.push_back(name);
      if (ends) host().Destroy(button);
    });
    button.Call(kAddReceiver, {receiver.handle()});
  }

  const std::optional<vantrel_test::CodeRange> plugin = vantrel_test::PluginCodeRange(host());
  ASSERT_TRUE(plugin.has_value());
  gRefusal.begin = plugin->begin;
  gRefusal.end = plugin->end;
  gRefusal.refused = false;
  if (c.noSnapshot) gRefusal.size = 2 * sizeof(void*);
  button.ActionRequested();
  gRefusal.size = 0;

  EXPECT_EQ(gRefusal.refused, c.noSnapshot) << "the walk taken";
  EXPECT_EQ(told, c.told);
  EXPECT_EQ(button.alive(), !c.firstToldEndsIt);
}

INSTANTIATE_TEST_SUITE_P(BothWalks, LowMemoryReceiverTest, ::testing::ValuesIn(kReceiverCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
