// Seeded random sequences of host calls against every class, each class in
// its own child process (see workbench/Validate.h), for a fixed budget of
// operations; and the machinery that makes a failure reproducible: the same
// seed gives the same sequence, the text form reads back, any bytes decode
// to a runnable sequence, and shrinking finds the shortest failing one.
//
// The budget, the seed and the children's time limits can be changed
// without rebuilding:
//   VANTREL_RANDOM_OPS=2000000 VANTREL_RANDOM_SEED=0x1234 ctest -R random_sequences
//   VANTREL_TIMEOUT_SCALE=40 (under valgrind)
// and `vantrel validate PLUGIN --level deep` runs longer sequences that also
// destroy instances from inside their own callbacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/HostTest.h"
#include "support/TimeoutScale.h"
#include "validator/Pooled.h"
#include "validator/Validate.h"

namespace {

using workbench::validate::Op;
using workbench::validate::OpKind;
using workbench::validate::Sequence;

#if defined(__aarch64__)
// Under qemu-aarch64 GTK runs 10-20 times slower: a small share of the
// budget (the time limits have room: ChildTimeoutScale).
constexpr size_t kDefaultOps = 6000;
#else
constexpr size_t kDefaultOps = 100000;
#endif
constexpr uint64_t kDefaultSeed = 0x5eed2026;

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

std::vector<std::string> ClassesFrom(const workbench::validate::RunSummary& summary) {
  std::vector<std::string> classes;
  for (const auto& result : summary.cases) {
    if (result.group == "sequences") classes.push_back(result.name);
  }
  return classes;
}

// Runs in this process without GTK: the cases fork and set GTK up in the
// child.
TEST(RandomSequencesTest, EveryClassRunsItsShareOfTheBudgetWithoutFault) {
  if (std::string(VANTREL_PLUGIN_PATH).empty()) GTEST_SKIP() << "the plug-in is not built";
  workbench::validate::ValidateOptions options;
  options.pluginPath = VANTREL_PLUGIN_PATH;
  options.groups = {"sequences"};
  options.seed = FromEnvironment("VANTREL_RANDOM_SEED", kDefaultSeed);
  options.totalOps = FromEnvironment("VANTREL_RANDOM_OPS", kDefaultOps);
  options.timeoutScale = vantrel_test::ChildTimeoutScale();
  const workbench::validate::RunSummary summary = workbench::validate::RunValidation(options, nullptr);

  std::ostringstream report;
  workbench::validate::WriteTextReport(summary, report, false);
  EXPECT_TRUE(summary.Passed()) << report.str();
  EXPECT_EQ(ClassesFrom(summary).size(), 15u) << report.str();
  EXPECT_GE(summary.TotalOps(), options.totalOps) << report.str();
  std::cout << report.str();
}

TEST(RandomSequencesTest, TheSameSeedGivesTheSameSequence) {
  const std::vector<std::string> classes = {"BevelButton", "Placard"};
  const workbench::validate::GeneratorOptions generator;
  const Sequence first = workbench::validate::GenerateSequence(42, "BevelButton", classes, generator);
  const Sequence again = workbench::validate::GenerateSequence(42, "BevelButton", classes, generator);
  const Sequence other = workbench::validate::GenerateSequence(43, "BevelButton", classes, generator);
  EXPECT_EQ(first.ops, again.ops);
  EXPECT_EQ(first.classes, again.classes);
  EXPECT_NE(first.ops, other.ops);
  EXPECT_EQ(first.ops.size(), generator.length);
  EXPECT_EQ(first.ops.front().kind, OpKind::Create);
}

// The numbers a seed gives are part of the reproducer: they must not depend
// on the platform's standard library.
TEST(RandomSequencesTest, SeedsGiveTheSameNumbersOnEveryPlatform) {
  workbench::validate::Rng rng(1);
  EXPECT_EQ(rng.Next(), 0x910a2dec89025cc1ull);
  EXPECT_EQ(rng.Next(), 0xbeeb8da1658eec67ull);
  EXPECT_EQ(workbench::validate::SequenceSeed(1, "BevelButton", 0),
            workbench::validate::SequenceSeed(1, "BevelButton", 0));
  EXPECT_NE(workbench::validate::SequenceSeed(1, "BevelButton", 0),
            workbench::validate::SequenceSeed(1, "BevelButton", 1));
  EXPECT_NE(workbench::validate::SequenceSeed(1, "BevelButton", 0),
            workbench::validate::SequenceSeed(1, "Placard", 0));
}

// A sequence's picks of a picture, menu, colour group or receiver reach the
// runner's pools: each key's object is made once and handed back after, so
// that a menu scripted later is the one a property was set to; another key
// makes an object of its own.
TEST(RandomSequencesTest, APoolMakesEachKeysObjectOnceAndHandsItBackAfter) {
  std::map<int, int*> pool;
  std::vector<std::unique_ptr<int>> made;
  const auto maker = [&made](int value) {
    return [&made, value]() -> int& {
      made.push_back(std::make_unique<int>(value));
      return *made.back();
    };
  };
  int& first = workbench::validate::Pooled(pool, 1, maker(10));
  EXPECT_EQ(&workbench::validate::Pooled(pool, 1, maker(11)), &first);
  int& second = workbench::validate::Pooled(pool, 2, maker(20));
  EXPECT_NE(&second, &first);
  EXPECT_EQ(second, 20);
  EXPECT_EQ(&workbench::validate::Pooled(pool, 2, maker(21)), &second);
  EXPECT_EQ(&workbench::validate::Pooled(pool, 1, maker(12)), &first);
  EXPECT_EQ(made.size(), 2u);
}

TEST(RandomSequencesTest, TheTextFormReadsBack) {
  const Sequence sequence =
      workbench::validate::GenerateSequence(7, "DesktopBevelButton", {"DesktopBevelButton", "Separator"}, {});
  std::string error;
  const std::optional<Sequence> parsed =
      workbench::validate::ParseSequence(workbench::validate::FormatSequence(sequence), &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->classes, sequence.classes);
  EXPECT_EQ(parsed->ops, sequence.ops);

  EXPECT_FALSE(workbench::validate::ParseSequence("classes A\nJump 1 2 3 4 5 6 7\n", &error));
  EXPECT_NE(error.find("Jump"), std::string::npos);
  EXPECT_FALSE(workbench::validate::ParseSequence("Create 0 0 0 0 0 0 0\n", &error));
}

TEST(RandomSequencesTest, AnyBytesDecodeToASequenceAndEncodingReadsBack) {
  const std::vector<std::string> all = {"BevelButton", "Placard", "Separator"};
  EXPECT_TRUE(workbench::validate::DecodeSequence(nullptr, 0, all).ops.empty());
  std::vector<uint8_t> noise(1 + 3 * workbench::validate::kEncodedOpSize + 7);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 11);
  const Sequence decoded = workbench::validate::DecodeSequence(noise.data(), noise.size(), all);
  EXPECT_EQ(decoded.ops.size(), 3u);
  for (const Op& op : decoded.ops) EXPECT_LT(static_cast<int>(op.kind), static_cast<int>(OpKind::Count));

  const std::vector<uint8_t> encoded = workbench::validate::EncodeSequence(decoded, all);
  const Sequence again = workbench::validate::DecodeSequence(encoded.data(), encoded.size(), all);
  EXPECT_EQ(again.ops, decoded.ops);
  EXPECT_EQ(again.classes, decoded.classes);
}

// A failure that needs a SetBounds and, later, a Redraw of any kind: the
// shortest failing sequence is exactly those two ops.
TEST(RandomSequencesTest, ShrinkingFindsTheShortestFailingSequence) {
  Sequence sequence = workbench::validate::GenerateSequence(99, "Placard", {"Placard"}, {});
  Op bounds;
  bounds.kind = OpKind::SetBounds;
  bounds.a = 123;
  Op redraw;
  redraw.kind = OpKind::Redraw;
  redraw.a = 456;
  for (Op& op : sequence.ops) {
    if (op.kind == OpKind::SetBounds || op.kind == OpKind::Redraw) op.kind = OpKind::Idle;
  }
  sequence.ops.insert(sequence.ops.begin() + 40, bounds);
  sequence.ops.insert(sequence.ops.begin() + 110, redraw);
  auto fails = [](const Sequence& candidate) {
    bool bounded = false;
    for (const Op& op : candidate.ops) {
      if (op.kind == OpKind::SetBounds && op.a == 123) bounded = true;
      if (bounded && op.kind == OpKind::Redraw && op.a == 456) return true;
    }
    return false;
  };
  ASSERT_TRUE(fails(sequence));
  const Sequence shortest = workbench::validate::ShrinkSequence(sequence, fails, 1000);
  ASSERT_EQ(shortest.ops.size(), 2u) << workbench::validate::FormatSequence(shortest);
  EXPECT_EQ(shortest.ops[0], bounds);
  EXPECT_EQ(shortest.ops[1], redraw);
}

TEST(RandomSequencesTest, ShrinkingStopsAtItsBudget) {
  const Sequence sequence = workbench::validate::GenerateSequence(5, "Placard", {"Placard"}, {});
  size_t calls = 0;
  const Sequence shortest = workbench::validate::ShrinkSequence(
      sequence, [&](const Sequence&) { return ++calls % 7 == 0; }, 25);
  EXPECT_LE(calls, 25u);
  EXPECT_LE(shortest.ops.size(), sequence.ops.size());
}

}  // namespace
