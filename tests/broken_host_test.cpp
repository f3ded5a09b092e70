// Hosts that lack one entry point or host method each, or answer oddly
// (Booleans with high bits set, no Graphics, no native widget, widgets
// without a GDK window, a Graphics whose Handle gives 0 ...): a full
// scenario of every class runs on each, with no crash, no host error the
// missing service does not make inevitable, and the neutral results checked
// from outside (no events without GetEventInstance, nothing drawn without a
// cairo context, Desktop instances treated as classic without
// "DesktopUIControl", and so on). The table is workbench/validator/BrokenHosts.cpp's,
// which `vantrel validate` runs too; the complete host is the positive
// control that shows each check can see the difference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HostTest.h"
#include "support/TableCaseTest.h"
#include "validator/Scripts.h"
#include "validator/Validate.h"

namespace {

using BrokenHostTest = vantrel_test::TableCaseTest;

TEST_P(BrokenHostTest, EveryClassRunsAFullScenarioWithTheNeutralResults) {
  const workbench::validate::CaseResult result =
      workbench::validate::RunTableCase(GetParam(), VANTREL_PLUGIN_PATH);
  EXPECT_EQ(result.status, workbench::validate::CaseStatus::Passed) << vantrel_test::Explain(result);
}

INSTANTIATE_TEST_SUITE_P(Hosts, BrokenHostTest, ::testing::ValuesIn(workbench::validate::BrokenHostCases()),
                         vantrel_test::TableCaseName);

// The smallest reproducer of a fault the table found: with a host that
// cannot build strings, the caption's PluginString has a null handle, and
// drawing the button hands that null string to the Graphics' StringWidth
// (and DrawString) method instead of leaving the caption out.
class NoStringsHostTest : public vantrel_test::HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override {
    options.omittedEntryPoints.insert(workbench::abi::names::kBuildStringWithEncoding);
  }
};

TEST_F(NoStringsHostTest, ABevelButtonDrawsWithoutPassingANullCaptionToTheHost) {
  for (const char* name : {"BevelButton", "DesktopBevelButton"}) {
    workbench::Control& button = Create(name, 0, 0, 22, 60);
    workbench::Graphics& graphics = host().MakeRedrawGraphics(button);
    const auto errors = CaptureErrors([&] { button.Redraw(graphics); });
    EXPECT_TRUE(errors.empty()) << name << ": " << workbench::Describe(errors.front());
  }
}

// The checks over every drawing a sequence recorded ("nothing drawn
// without a cairo context", "ForeColor restored as 0"): the first drawing
// that breaks the rule is reported with its trace, and a sequence that
// recorded no drawing fails too, so that such a check cannot pass for want
// of one.
TEST(EveryDrawingTest, ReportsTheFirstDrawingThatBreaksTheRuleAndASequenceThatDrewNothing) {
  using workbench::validate::TraceKind;
  using workbench::validate::TraceRecord;
  const auto record = [](TraceKind kind, int ink) {
    TraceRecord made;
    made.kind = kind;
    made.className = "Lamp";
    made.ink = ink;
    return made;
  };
  const TraceRecord clean = record(TraceKind::Redraw, 0);
  const TraceRecord inkedAt = record(TraceKind::RedrawAt, 3);
  const TraceRecord inkedLater = record(TraceKind::Redraw, 5);
  const TraceRecord notADrawing = record(TraceKind::Idle, 7);
  const std::string firstInked = "inked: " + workbench::validate::TraceText(inkedAt);
  struct Case {
    const char* name;
    std::vector<TraceRecord> records;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"no record", {}, {"no drawing was recorded"}},
      {"records, but no drawing", {notADrawing}, {"no drawing was recorded"}},
      {"every drawing holds", {clean, notADrawing, clean}, {}},
      {"a later drawing breaks it", {clean, notADrawing, inkedAt}, {firstInked}},
      {"two break it: the first is said", {clean, inkedAt, inkedLater}, {firstInked}},
  };
  for (const Case& c : cases) {
    workbench::validate::SequenceOutcome outcome;
    outcome.records = c.records;
    workbench::validate::Problems problems;
    workbench::validate::EveryDrawing(
        outcome, [](const TraceRecord& drawing) { return drawing.ink == 0; }, "inked", problems);
    EXPECT_EQ(problems, c.problems) << c.name;
  }
}

}  // namespace
