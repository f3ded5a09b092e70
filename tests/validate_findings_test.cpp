// One fault, one finding: validate groups the failures of a run by what
// failed and the class charged with it, whatever number of cases showed it,
// and charges a leak to the class whose instance holds the object.
//
// The planted plug-in is this tree's plug-in with one line left out: the
// image viewer never gives back the hold of a picture it lets go.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "support/TimeoutScale.h"
#include "validator/Validate.h"

namespace {

namespace v = workbench::validate;
using v::CaseStatus;

v::Failure Seen(const std::string& fault, const std::string& culprit, const std::string& message,
                const std::string& reproducer = {}) {
  return {{fault, culprit, reproducer}, message};
}

v::CaseResult FailedCase(const std::string& id, std::vector<v::Failure> failures) {
  v::CaseResult result;
  result.group = "bad-input";
  result.id = id;
  result.name = id;
  result.asserts = "what " + id + " expects";
  result.status = CaseStatus::Failed;
  for (const v::Failure& failure : failures) result.messages.push_back(failure.message);
  result.failures = std::move(failures);
  return result;
}

v::RunSummary Families() {
  v::RunSummary summary;
  summary.families = v::FamiliesFromNotes({"family ImageWell DesktopImageViewer"});
  summary.families["Placard"] = "Placard";
  return summary;
}

TEST(FindingsTest, FailuresGroupByWhatFailedAndTheFamilyCharged) {
  struct Row {
    const char* what;
    std::vector<v::CaseResult> cases;
    size_t findings;
  };
  const v::Failure leakWell = Seen("leaks a Picture hold", "ImageWell", "Picture 16x16 is still held");
  const v::Failure leakViewer = Seen("leaks a Picture hold", "DesktopImageViewer", "Picture 32x32 is still held");
  const v::Failure leakPlacard = Seen("leaks a Picture hold", "Placard", "Picture 0x0 is still held");
  const v::Failure overRelease = Seen("over-release in REALUnlockObject", "ImageWell", "unlocked twice");
  const std::vector<Row> rows = {
      {"one leak seen in three cases", {FailedCase("a", {leakWell}), FailedCase("b", {leakWell}),
                                        FailedCase("c", {leakWell, leakWell})}, 1},
      {"both generations of one control", {FailedCase("a", {leakWell}), FailedCase("b", {leakViewer})}, 1},
      {"the same leak from another class", {FailedCase("a", {leakWell}), FailedCase("b", {leakPlacard})}, 2},
      {"another fault of the same class", {FailedCase("a", {leakWell, overRelease})}, 2},
      {"failures without a key, by their first line",
       {FailedCase("a", {Seen("", "", "no class was registered\nmore")}),
        FailedCase("b", {Seen("", "", "no class was registered\nother")})}, 1},
  };
  for (const Row& row : rows) {
    v::RunSummary summary = Families();
    summary.cases = row.cases;
    EXPECT_EQ(v::Findings(summary).size(), row.findings) << row.what;
  }
}

TEST(FindingsTest, AFindingListsItsCasesOnceAndKeepsTheShortestReproducer) {
  v::RunSummary summary = Families();
  const std::string longer = "classes ImageWell\nCreate 0 0 0 0 0 0 0\nSetProperty 0 0 1 0 0 0 0\nRedraw 0 0 0 0 0 0 0";
  const std::string shorter = "classes ImageWell\nCreate 0 0 0 0 0 0 0\nSetProperty 0 0 1 0 0 0 0";
  summary.cases = {FailedCase("no-hold-case", {Seen("leaks a Picture hold", "ImageWell", "first")}),
                   FailedCase("seq-Placard", {Seen("leaks a Picture hold", "ImageWell", "second", longer),
                                              Seen("leaks a Picture hold", "ImageWell", "third", shorter)}),
                   FailedCase("seq-ImageWell", {Seen("leaks a Picture hold", "Imaginary", "fourth")})};
  const std::vector<v::Finding> findings = v::Findings(summary);
  ASSERT_EQ(findings.size(), 2u);
  const v::Finding& leak = findings[0];
  EXPECT_EQ(leak.charged, "ImageWell and DesktopImageViewer");
  EXPECT_EQ(leak.cases, (std::vector<std::string>{"no-hold-case", "seq-Placard"}));
  EXPECT_EQ(leak.sightings, 3u);
  EXPECT_EQ(leak.expected, "what no-hold-case expects");
  EXPECT_EQ(leak.actual, "first");
  EXPECT_EQ(leak.reproducer, shorter) << "a shrunk sequence beats the case that showed it";
  // A culprit that is none of the run's classes charges the plug-in.
  EXPECT_EQ(findings[1].charged, "");
}

// A case that crashes fails as a whole: a sequence case is charged to its
// class, a table case to the class its last progress note names.
TEST(FindingsTest, ACrashIsChargedToTheClassTheCaseWasBusyWith) {
  struct Row {
    const char* group;
    const char* name;
    const char* progress;
    const char* culprit;
  };
  for (const Row& row : {Row{"sequences", "Placard", "sequence 3 (sequence seed 0x1)", "Placard"},
                         Row{"bad-input", "picture 16x16", "picture 16x16 on ImageWell", "ImageWell"}}) {
    const v::CaseResult result = v::RunInSubprocess(row.group, row.name, [&](v::CaseReporter& reporter) {
      reporter.Progress(row.progress);
      raise(SIGSEGV);
    });
    ASSERT_EQ(result.failures.size(), 1u) << row.name;
    EXPECT_EQ(result.failures.front().key.culprit, row.culprit);
    EXPECT_EQ(result.failures.front().key.fault.rfind("crashed with ", 0), 0u) << result.failures.front().key.fault;
  }
}

// The planted plug-in through the run and every report.
TEST(FindingsTest, OnePlantedLeakIsOneFindingUnderTheClassThatHoldsThePicture) {
#ifndef VANTREL_LEAKING_PICTURE_PLUGIN_PATH
  GTEST_SKIP() << "the planted plug-in is not built";
#else
  // The picture rows, where the image viewers run beside classes that take
  // pictures too, and random sequences of a class that holds no picture
  // but now and then creates an image viewer for its handlers.
  v::ValidateOptions options;
  options.pluginPath = VANTREL_LEAKING_PICTURE_PLUGIN_PATH;
  options.groups = {"host", "bad-input"};
  options.filter = "picture";
  options.seed = 1;
  options.timeoutScale = vantrel_test::ChildTimeoutScale();
  v::RunSummary summary = v::RunValidation(options, nullptr);
  options.groups = {"sequences"};
  options.filter.clear();
  options.classes = {"Separator"};
  options.totalOps = 4000;
  const v::RunSummary sequences = v::RunValidation(options, nullptr);
  ASSERT_EQ(sequences.cases.size(), 1u);
  EXPECT_EQ(sequences.cases.front().status, CaseStatus::Failed) << "no Separator sequence made an image viewer";
  summary.cases.push_back(sequences.cases.front());

  std::set<std::string> failed;
  for (const v::CaseResult& result : summary.cases) {
    if (result.status != CaseStatus::Passed) failed.insert(result.id);
  }
  // Every picture row runs the image viewers, so each one shows the leak.
  EXPECT_GE(failed.size(), 5u);
  const std::vector<v::Finding> findings = v::Findings(summary);
  ASSERT_EQ(findings.size(), 1u);
  const v::Finding& leak = findings.front();
  EXPECT_EQ(leak.fault, "leaks a Picture hold");
  EXPECT_EQ(leak.charged, "ImageWell and DesktopImageViewer");
  for (const std::string& cls : leak.classes) {
    EXPECT_TRUE(cls == "ImageWell" || cls == "DesktopImageViewer") << cls;
  }
  EXPECT_EQ(std::set<std::string>(leak.cases.begin(), leak.cases.end()), failed);

  // The shrunk sequence names the class, the property and the value.
  EXPECT_NE(leak.reproducer.find("Image Picture "), std::string::npos) << leak.reproducer;
  EXPECT_NE(leak.reproducer.find("  {SetProperty "), std::string::npos) << leak.reproducer;
  std::string unused;
  EXPECT_TRUE(v::ParseSequence(leak.reproducer, &unused)) << unused;

  std::ostringstream text;
  v::WriteTextReport(summary, text, false);
  EXPECT_NE(text.str().find("1 finding:\n  1. ImageWell and DesktopImageViewer: leaks a Picture hold\n"),
            std::string::npos)
      << text.str();

  std::ostringstream junit;
  v::WriteJUnitReport(summary, junit);
  EXPECT_EQ(junit.str().find("message=\"failed\""), std::string::npos) << junit.str();
  EXPECT_NE(junit.str().find("message=\"leaks a Picture hold (ImageWell)"), std::string::npos) << junit.str();
  for (const char* part : {"expected: the picture reads back", "what happened:\n", "reproducer:\n"}) {
    EXPECT_NE(junit.str().find(part), std::string::npos) << part;
  }

  std::ostringstream json;
  v::WriteJsonReport(summary, json);
  EXPECT_NE(json.str().find("\"charged\": \"ImageWell and DesktopImageViewer\""), std::string::npos) << json.str();
  EXPECT_NE(json.str().find("\"reproducer\": \"vantrel validate PLUGIN --case picture-"), std::string::npos);
#endif
}

}  // namespace
