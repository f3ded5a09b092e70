// `vantrel validate`: each case in its own child with a time limit, so that a
// crash or a hang is reported as "crashed" or "timed out" and the run goes
// on; the reports (text, JSON, JUnit XML); a seed that replays the same run;
// and the host's own checks that every validation relies on: host-owned
// bytes of StringData and PictureDescription seeded and checked, every host
// service on the GUI thread, unknown names answered with null and reported.
//
// Nothing here initialises GTK in the test process itself: the cases fork,
// and a forked GTK connection would be shared with the child.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include "support/HostTest.h"
#include "support/TimeoutScale.h"
#include "tool/Commands.h"
#include "validator/Validate.h"

namespace {

namespace v = workbench::validate;
namespace n = workbench::abi::names;
using v::CaseReporter;
using v::CaseStatus;
using workbench::tool::ValidateCommand;

// Sets the time limit alone, in seconds; the other options keep the defaults that
// SubprocessOptions gives them.
v::SubprocessOptions Limit(double seconds) {
  v::SubprocessOptions options;
  options.timeoutSeconds = seconds;
  return options;
}

// The lambda runs in a child process, so nothing it writes to memory reaches this test. What it
// counts and notes has to travel back through the reporter and land in the CaseResult, keyed by
// class.
TEST(SubprocessTest, ReportsPassesFailuresAndWhatTheChildCounted) {
  const v::CaseResult passed = v::RunInSubprocess("g", "passes", [](CaseReporter& reporter) {
    // One call counts one sequence, whatever the second argument is: here it is 0, and the total
    // for Placard is still 1.
    reporter.CountSequence("Placard", 0);
    reporter.CountOps("Placard", 150);
    // Ops are kept apart from sequences: Separator gets 3 ops here without any sequence being
    // counted for it.
    reporter.CountOps("Separator", 3);
    reporter.Note("class Placard");
  });
  EXPECT_EQ(passed.status, CaseStatus::Passed);
  EXPECT_EQ(passed.sequencesPerClass.at("Placard"), 1u);
  EXPECT_EQ(passed.opsPerClass.at("Placard"), 150u);
  EXPECT_EQ(passed.opsPerClass.at("Separator"), 3u);
  EXPECT_EQ(passed.notes, std::vector<std::string>{"class Placard"});

  const v::CaseResult failed = v::RunInSubprocess("g", "fails", [](CaseReporter& reporter) {
    // The newline and the backslash have to survive the way from child to parent. A newline that
    // ended the message early would give two messages, and a backslash taken as an escape would
    // change the text; the comparison below catches both.
    reporter.Fail("first line\nsecond line with a \\ backslash");
  });
  EXPECT_EQ(failed.status, CaseStatus::Failed);
  EXPECT_EQ(failed.messages, std::vector<std::string>{"first line\nsecond line with a \\ backslash"});
}

TEST(SubprocessTest, ACrashIsReportedWithWhereItHappened) {
  const v::CaseResult result = v::RunInSubprocess("g", "crashes", [](CaseReporter& reporter) {
    // Nothing runs after the raise, so the parent must already have this note when the child dies.
    // It is what puts "during sequence 7" into the message.
    reporter.Progress("sequence 7");
    // stderr is unbuffered by default, so these words are out before the signal without a flush. A
    // buffered stream would lose them with the process.
    std::fprintf(stderr, "last words\n");
    raise(SIGSEGV);
  });
  EXPECT_EQ(result.status, CaseStatus::Crashed);
  ASSERT_FALSE(result.messages.empty());
  // A sanitizer build reports the signal itself and exits.
  const std::string& message = result.messages.front();
  EXPECT_TRUE(message.find("signal 11") != std::string::npos ||
              message.find("sanitizer report") != std::string::npos)
      << message;
  EXPECT_NE(message.find("during sequence 7"), std::string::npos) << message;
  EXPECT_NE(result.stderrTail.find("last words"), std::string::npos);
}

TEST(SubprocessTest, AnExitBeforeTheEndIsACrash) {
  // _exit ends the child in the middle of the body, without a signal and without a failure
  // reported. The parent has to see that the case never came to its end, and gives the exit status
  // as the only clue.
  const v::CaseResult result = v::RunInSubprocess("g", "exits", [](CaseReporter&) { _exit(3); });
  EXPECT_EQ(result.status, CaseStatus::Crashed);
  ASSERT_FALSE(result.messages.empty());
  EXPECT_NE(result.messages.front().find("status 3"), std::string::npos) << result.messages.front();
}

TEST(SubprocessTest, AHangIsStoppedAtTheTimeLimit) {
  const auto start = std::chrono::steady_clock::now();
  const v::CaseResult result = v::RunInSubprocess("g", "hangs", [](CaseReporter& reporter) {
    reporter.Progress("waiting forever");
    // pause() returns after a signal that was handled, so a single call could let the body finish
    // and the case pass. The loop leaves the time limit as the only way out.
    for (;;) pause();
  }, Limit(0.5));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(result.status, CaseStatus::TimedOut);
  // The limit is 0.5 seconds; the other 4.5 are slack for forking, stopping and collecting the
  // child on a busy machine. The clock is a steady one, so a change of the system time cannot
  // upset the figure.
  EXPECT_LT(seconds, 5.0);
  ASSERT_FALSE(result.messages.empty());
  EXPECT_NE(result.messages.front().find("during waiting forever"), std::string::npos);
}

// Each case sleeps 0.4 seconds. One after another the four take at least 1.6, which is over the
// bound of 1.4; side by side they take little more than 0.4. A longer sleep or another number of
// cases needs a new bound.
TEST(SubprocessTest, CasesRunSideBySideAndComeBackInTheirOrder) {
  std::vector<v::PlannedCase> cases;
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value because the bodies run only later, in RunCases, when the loop
    // variable is gone.
    cases.push_back({"g", "case " + std::to_string(i), [i](CaseReporter& reporter) {
                       usleep(400000);
                       if (i == 2) reporter.Fail("two");
                     }, 10.0});
  }
  const auto start = std::chrono::steady_clock::now();
  const std::vector<v::CaseResult> results = v::RunCases(cases, 4, Limit(10));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(results.size(), 4u);
  // Results are matched to cases by position, so entry i must belong to case i in whatever order
  // the children finish. The failure of case 2 must not touch its neighbour either.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(results[i].name, "case " + std::to_string(i));
  EXPECT_EQ(results[2].status, CaseStatus::Failed);
  EXPECT_EQ(results[3].status, CaseStatus::Passed);
  EXPECT_LT(seconds, 1.4) << "the four cases ran one after another";
}

// ---------------------------------------------------------------------------
// Reports

v::RunSummary SampleSummary() {
  // One passed, one failed and one crashed case in two groups. The report tests below expect exact
  // totals, such as 3 tests, 1 failure, 1 error and 300 ops, so a case added here changes what
  // they must look for.
  v::RunSummary summary;
  summary.plugin = "lib.so";
  summary.level = "quick";
  summary.seed = 0xABCDEF;
  // No status is set here: a fresh CaseResult counts as passed, and the totals below rely on that.
  v::CaseResult passed;
  passed.group = "sequences";
  passed.name = "Placard";
  passed.sequencesPerClass["Placard"] = 2;
  passed.opsPerClass["Placard"] = 300;
  v::CaseResult failed;
  failed.group = "bad-input";
  // Holds the characters that XML must escape in an attribute: the angle brackets, the ampersand
  // and the double quote.
  failed.name = "caption <&> \"x\"";
  failed.status = CaseStatus::Failed;
  // The first message has a control byte and a quote. The second has valid two-byte UTF-8 and ends
  // in a lone lead byte, as a text cut in mid-character would. The literal is split before the "e"
  // because that letter is a hex digit and would otherwise be read as part of the \x9f escape.
  failed.messages = {"bad byte \x01 and quote \"", "caption Gr\xc3\xb6\xc3\x9f" "e, cut \xc3"};
  v::CaseResult crashed;
  crashed.group = "bad-input";
  crashed.name = "crash";
  crashed.status = CaseStatus::Crashed;
  // This case has no messages, so the text report can only get the sanitizer line from the tail of
  // stderr.
  crashed.stderrTail = "AddressSanitizer: heap-use-after-free";
  summary.cases = {passed, failed, crashed};
  return summary;
}

TEST(ReportTest, TextTellsTheSeedToReplayAndTheFigures) {
  std::ostringstream out;
  v::WriteTextReport(SampleSummary(), out, false);
  const std::string text = out.str();
  // The seed is printed as 16 hex digits in lower case, padded with zeros, whatever its size.
  EXPECT_NE(text.find("--seed 0x0000000000abcdef"), std::string::npos) << text;
  EXPECT_NE(text.find("Placard: 2 / 300"), std::string::npos) << text;
  EXPECT_NE(text.find("heap-use-after-free"), std::string::npos) << text;
  EXPECT_NE(text.find("1 passed, 1 failed, 1 crashed, 0 timed out"), std::string::npos) << text;
}

// The added case puts "sequences" after "bad-input" again, so the cases of one group are no longer
// next to each other. A writer that began a header whenever the group changed would print
// "sequences" twice, with one case each instead of two.
TEST(ReportTest, EachGroupThatRanHasOneHeader) {
  v::RunSummary summary = SampleSummary();
  v::CaseResult later;
  later.group = "sequences";
  later.name = "Separator";
  summary.cases.push_back(later);
  std::ostringstream out;
  v::WriteTextReport(summary, out, false);
  const std::string text = out.str();
  for (const char* header : {"== sequences (2 cases, 2 passed)\n", "== bad-input (2 cases, 0 passed)\n"}) {
    const size_t at = text.find(header);
    EXPECT_NE(at, std::string::npos) << header << text;
    // Looks for a second header just past the first. If the first was not found, at is npos and at
    // + 1 wraps to 0, so this search covers the whole text and finds nothing either.
    EXPECT_EQ(text.find(header, at + 1), std::string::npos) << header << text;
  }
  EXPECT_EQ(text.find("== host"), std::string::npos) << text;
}

TEST(ReportTest, JsonEscapesTextsAndCarriesTheFigures) {
  std::ostringstream out;
  v::WriteJsonReport(SampleSummary(), out);
  const std::string json = out.str();
  // The seed is a JSON string, not a number: readers that keep numbers as doubles lose digits
  // above 2 to the power of 53.
  EXPECT_NE(json.find("\"seed\": \"0x0000000000abcdef\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"passed\": false"), std::string::npos);
  EXPECT_NE(json.find("\"ops\": 300"), std::string::npos);
  EXPECT_NE(json.find("\"Placard\": {\"sequences\": 2, \"ops\": 300}"), std::string::npos) << json;
  EXPECT_NE(json.find("bad byte \\u0001 and quote \\\""), std::string::npos) << json;
  // UTF-8 stays as it is; a byte that is not UTF-8 becomes U+FFFD.
  EXPECT_NE(json.find("caption Gr\xc3\xb6\xc3\x9f" "e, cut \\ufffd\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"status\": \"crashed\""), std::string::npos);
}

TEST(ReportTest, JUnitCountsFailuresAndErrorsPerGroup) {
  std::ostringstream out;
  v::WriteJUnitReport(SampleSummary(), out);
  const std::string xml = out.str();
  // A crash counts as an error and not as a failure, so the 3 tests are 1 passed, 1 failure and 1
  // error. The passed case is in the other group, which leaves bad-input with 2 tests and the same
  // two counts.
  EXPECT_NE(xml.find("<testsuites name=\"vantrel validate\" tests=\"3\" failures=\"1\" errors=\"1\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<testsuite name=\"bad-input\" tests=\"2\" failures=\"1\" errors=\"1\""), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("name=\"caption &lt;&amp;&gt; &quot;x&quot;\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find('\x01'), std::string::npos) << "XML 1.0 has no control characters";
  EXPECT_NE(xml.find("<error message=\"crashed\" type=\"crashed\">"), std::string::npos) << xml;
}

// ---------------------------------------------------------------------------
// The whole command, on a small budget

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened gives an empty string, so a report that was never written shows
  // up as a failed search in the caller.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ValidateCommandTest, ASeedReplaysTheSameRunAndTheReportsAreWritten) {
  if (std::string(VANTREL_PLUGIN_PATH).empty()) GTEST_SKIP() << "the plug-in is not built";
  v::ValidateOptions options;
  options.pluginPath = VANTREL_PLUGIN_PATH;
  options.groups = {"host", "sequences"};
  options.filter = "Placard";
  options.classes = {"Placard", "DesktopBevelButton"};
  options.seed = 0x1234;
  options.totalOps = 1200;
  options.timeoutScale = vantrel_test::ChildTimeoutScale();
  const v::RunSummary first = v::RunValidation(options, nullptr);
  const v::RunSummary again = v::RunValidation(options, nullptr);
  std::ostringstream report;
  v::WriteTextReport(first, report, true);
  EXPECT_TRUE(first.Passed()) << report.str();
  // Stops the test when the sizes differ, since the loop below indexes both runs by the same i.
  ASSERT_EQ(first.cases.size(), again.cases.size());
  for (size_t i = 0; i < first.cases.size(); ++i) {
    EXPECT_EQ(first.cases[i].name, again.cases[i].name);
    // Compares the ops of each class as well as the names: the same cases with another number of
    // ops would not be a replay.
    EXPECT_EQ(first.cases[i].opsPerClass, again.cases[i].opsPerClass) << first.cases[i].name;
  }
  EXPECT_EQ(first.seed, 0x1234u);

  // mkdtemp writes the name it chose over the six X, so this has to be an array that can be
  // written to, not a pointer to a literal.
  char directory[] = "/tmp/vantrel-validate-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string json = std::string(directory) + "/report.json";
  const std::string junit = std::string(directory) + "/report.xml";
  // The seed is given in decimal and reported in hex: 77 is 0x4d.
  const int status = ValidateCommand({VANTREL_PLUGIN_PATH, "--group", "host", "--filter", "loads", "--seed",
                                         "77", "--json", json, "--junit", junit});
  EXPECT_EQ(status, 0);
  EXPECT_NE(ReadFile(json).find("\"seed\": \"0x000000000000004d\""), std::string::npos) << ReadFile(json);
  EXPECT_NE(ReadFile(junit).find("<testcase classname=\"host\" name=\"loads and registers its classes\""),
            std::string::npos)
      << ReadFile(junit);
  // rmdir removes only an empty directory, so both reports go first.
  std::remove(json.c_str());
  std::remove(junit.c_str());
  rmdir(directory);

  // Status 2 means that the command line was not accepted, here for want of a plug-in and then for
  // an unknown level.
  EXPECT_EQ(ValidateCommand({}), 2);
  EXPECT_EQ(ValidateCommand({VANTREL_PLUGIN_PATH, "--level", "thorough"}), 2);
}

// Every case a run makes is listed with its id, group and what it asserts,
// and an id names one case only.
TEST(ValidateCommandTest, ListNamesEveryTableCaseOnceByAStableId) {
  std::ostringstream listed;
  std::streambuf* saved = std::cout.rdbuf(listed.rdbuf());
  const int status = ValidateCommand({"--list"});
  // The old buffer goes back before anything is checked. If cout kept pointing at listed, later
  // output would go to a stream that is destroyed when this test ends.
  std::cout.rdbuf(saved);
  EXPECT_EQ(status, 0);
  std::set<std::string> lines;
  std::istringstream in(listed.str());
  for (std::string line; std::getline(in, line);) lines.insert(line);

  // Starts with the two ids that come from outside the tables, so that a row using either one is
  // reported as a duplicate.
  std::set<std::string> ids = {"load", "seq-CLASS"};
  for (const auto& table : {v::BrokenHostCases(), v::BadInputCases()}) {
    for (const v::TableCase& row : table) {
      EXPECT_TRUE(ids.insert(row.id).second) << "two cases have the id \"" << row.id << "\"";
      // Neither spaces nor tabs are allowed, so an id stays one word on a command line and one
      // field in the tab-separated list.
      EXPECT_EQ(row.id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+-"),
                std::string::npos)
          << row.id;
      EXPECT_FALSE(row.asserts.empty()) << row.name << " does not say what it asserts";
      // The whole line must match, so a line break inside asserts would fail here. The set drops
      // repeated lines, which means this shows only that a row is listed; that ids are unique is
      // checked by the insert above.
      EXPECT_EQ(lines.count(row.id + "\t" + row.group + "\t" + row.asserts), 1u) << row.id << " is not listed";
    }
  }
  // Ids are made of what a case is about, not of its place in a table.
  for (const char* id : {"no-GetEventInstance", "no-method-ticks", "font-size-minus1e+30", "picture-minus5x-5",
                         "caption-invalid-utf-8", "null-graphics"}) {
    EXPECT_EQ(ids.count(id), 1u) << id;
  }

  std::ostringstream json;
  saved = std::cout.rdbuf(json.rdbuf());
  EXPECT_EQ(ValidateCommand({"--list", "--json"}), 0);
  std::cout.rdbuf(saved);
  EXPECT_NE(json.str().find("{\"id\": \"null-graphics\", \"group\": \"bad-input\", \"name\": "), std::string::npos)
      << json.str();
}

TEST(ValidateCommandTest, CaseRunsExactlyTheCaseOfItsId) {
  if (std::string(VANTREL_PLUGIN_PATH).empty()) GTEST_SKIP() << "the plug-in is not built";
  char directory[] = "/tmp/vantrel-validate-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string json = std::string(directory) + "/report.json";
  std::ostringstream quiet;
  std::streambuf* saved = std::cout.rdbuf(quiet.rdbuf());
  // Both commands run while cout is redirected, and their statuses are checked only after it is
  // restored, with the captured text as the explanation.
  const int status = ValidateCommand({VANTREL_PLUGIN_PATH, "--case", "null-graphics", "--json", json,
                                         "--timeout-scale", "20"});
  const int unknown = ValidateCommand({VANTREL_PLUGIN_PATH, "--case", "no-such-case"});
  std::cout.rdbuf(saved);
  EXPECT_EQ(status, 0) << quiet.str();
  EXPECT_EQ(unknown, 2);
  const std::string report = ReadFile(json);
  size_t cases = 0;
  // Counts the cases by their status fields. The step of one past each match keeps find from
  // returning the same place forever.
  for (size_t at = 0; (at = report.find("\"status\": ", at)) != std::string::npos; ++at) ++cases;
  EXPECT_EQ(cases, 1u) << report;
  EXPECT_NE(report.find("\"id\": \"null-graphics\""), std::string::npos) << report;
  std::remove(json.c_str());
  rmdir(directory);
}

// Saved as it stands, what --sequence-seed prints replays with --replay and
// prints the same again; a file that cannot be read is named with the reason.
TEST(ValidateCommandTest, WhatASequenceSeedPrintsReplaysAsItStands) {
  if (std::string(VANTREL_PLUGIN_PATH).empty()) GTEST_SKIP() << "the plug-in is not built";
  char directory[] = "/tmp/vantrel-validate-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string saved = std::string(directory) + "/sequence.txt";
  const v::CaseResult result = v::RunInSubprocess("g", "replay", [&](CaseReporter& reporter) {
    std::ostringstream printed;
    std::cout.rdbuf(printed.rdbuf());
    const int generated = ValidateCommand({VANTREL_PLUGIN_PATH, "--class", "BevelButton", "--sequence-seed", "7"});
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the replay reads it.
    std::ofstream(saved) << printed.str();
    std::ostringstream replayed;
    std::cout.rdbuf(replayed.rdbuf());
    const int again = ValidateCommand({VANTREL_PLUGIN_PATH, "--replay", saved});
    if (generated != 0 || again != 0) reporter.Fail("exit statuses " + std::to_string(generated) + ", " + std::to_string(again));
    // Both outputs are compared whole, so the replay must print the same text byte for byte, and a
    // failure carries both for comparison.
    if (printed.str() != replayed.str()) reporter.Fail("printed:\n" + printed.str() + "\nreplayed:\n" + replayed.str());
    // Each op named as the catalogue names things, its raw form after it.
    if (printed.str().find("\ncreate BevelButton  {Create ") == std::string::npos) {
      reporter.Fail("the ops are not named:\n" + printed.str());
    }
  }, Limit(600));
  EXPECT_EQ(result.status, CaseStatus::Passed) << (result.messages.empty() ? "" : result.messages.front());

  // The two paths fail at different points: a missing file cannot be opened, while a directory can
  // be opened for reading on Linux and fails only when it is read.
  for (const std::string& unreadable : {std::string(directory) + "/missing.txt", std::string(directory)}) {
    std::ostringstream errors;
    std::streambuf* before = std::cerr.rdbuf(errors.rdbuf());
    const int status = ValidateCommand({VANTREL_PLUGIN_PATH, "--replay", unreadable});
    std::cerr.rdbuf(before);
    EXPECT_EQ(status, 2) << unreadable;
    EXPECT_NE(errors.str().find("cannot read the sequence file " + unreadable + ": "), std::string::npos)
        << errors.str();
  }
  std::remove(saved.c_str());
  rmdir(directory);
}

// Without a display the command brings up an X server of its own, which the
// cases' children inherit; a case that needs GTK then passes.
TEST(ValidateCommandTest, WithoutADisplayTheRunBringsUpItsOwn) {
  if (std::string(VANTREL_PLUGIN_PATH).empty()) GTEST_SKIP() << "the plug-in is not built";
  const double scale = vantrel_test::ChildTimeoutScale();
  // The same scale goes to the inner command as text and into the outer limit below, so on a slow
  // build both grow together and the outer child is not stopped while the inner case still has
  // time.
  const std::string timeoutScale = std::to_string(scale);
  const v::CaseResult result = v::RunInSubprocess("g", "no display", [&](CaseReporter& reporter) {
    // Done in the child, so the tests that follow in this process keep their display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::ostringstream quiet;
    std::cout.rdbuf(quiet.rdbuf());
    const int status = ValidateCommand({VANTREL_PLUGIN_PATH, "--group", "bad-input", "--filter",
                                           "null Graphics", "--jobs", "1", "--timeout-scale", timeoutScale});
    // The output of the command was captured in the child and would be lost with it, so it goes
    // back as part of the failure.
    if (status != 0) reporter.Fail("exit status " + std::to_string(status) + "\n" + quiet.str());
  }, Limit(300 * scale));
  EXPECT_EQ(result.status, CaseStatus::Passed) << (result.messages.empty() ? "" : result.messages.front());
}

// ---------------------------------------------------------------------------
// The host's checks, driven by hand as a plug-in would call the host

class HostContractTest : public vantrel_test::HostTest {
 protected:
  // These tests call the host in the test process itself and not in a child, so the fixture must
  // start neither the plug-in nor GTK.
  bool LoadsPlugin() const override { return false; }
  bool NeedsGtk() const override { return false; }
};

TEST_F(HostContractTest, APictureDescriptionsHostBytesAreCheckedAtUnlock) {
  // Width and height differ, so a description that swapped them would not pass the check of the
  // width.
  workbench::Picture& picture = host().MakePicture(16, 8);
  auto lock = host().EntryPointAs<workbench::abi::LockPictureDescriptionFn>(n::kLockPictureDescription);
  auto unlock = host().EntryPointAs<workbench::abi::UnlockPictureDescriptionFn>(n::kUnlockPictureDescription);
  // Unlock gets only the handle, so the host checks this buffer through the address it was given
  // at lock. The buffer has to stay in place between the two calls.
  unsigned char description[32] = {};

  lock(picture.handle(), description);
  int32_t width = 0;
  // Copied out because a byte array need not be aligned for an int32_t. The width is the four
  // bytes from offset 16.
  std::memcpy(&width, description + 16, sizeof width);
  EXPECT_EQ(width, 16);
  EXPECT_TRUE(CaptureErrors([&] { unlock(picture.handle()); }).empty());

  // Changes one byte per round, none of them in the width at 16 to 19, which the loop leaves
  // alone. Each round locks again, since the one before ended with an unlock.
  for (size_t hostByte : {0, 15, 24, 27, 29, 31}) {
    lock(picture.handle(), description);
    // Flipping all the bits changes the byte whatever value it held.
    description[hostByte] ^= 0xFF;
    const auto errors = CaptureErrors([&] { unlock(picture.handle()); });
    ASSERT_EQ(errors.size(), 1u) << "byte " << hostByte;
    EXPECT_EQ(errors[0].kind, workbench::ErrorKind::PictureDescription);
  }
  host().objects().Release(picture.handle());
}

TEST_F(HostContractTest, StringDataHostBytesAreCheckedAtDispose) {
  workbench::abi::HostString string = host().MakeString("text");
  auto get = host().EntryPointAs<workbench::abi::GetStringDataFn>(n::kGetStringData);
  auto dispose = host().EntryPointAs<workbench::abi::DisposeStringDataFn>(n::kDisposeStringData);
  unsigned char data[40] = {};
  // Only the low byte of the result is taken as the answer. The data must have been filled before
  // a change to it can mean anything, so a failure here ends the test.
  ASSERT_EQ(get(string, workbench::abi::kEncodingUTF8, data) & 0xFF, 1u);
  data[20] ^= 1;
  const auto errors = CaptureErrors([&] { dispose(data); });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, workbench::ErrorKind::StringData);
  host().objects().Release(string);
}

TEST_F(HostContractTest, EveryServiceCalledOffTheGuiThreadIsReported) {
  workbench::abi::HostString string = host().MakeString("text");
  // Both functions are looked up here, on the test's own thread, so that the lookups add nothing
  // to the errors counted below. One is a plain entry point and the other a global method, which
  // covers both ways of reaching a host service.
  auto lenB = reinterpret_cast<workbench::abi::LenBMethod>(
      host().EntryPointAs<workbench::abi::LoadGlobalMethodFn>(n::kLoadGlobalMethod)(nullptr, n::kLenB));
  auto encoding = host().EntryPointAs<workbench::abi::GetStringEncodingFn>(n::kGetStringEncoding);
  const auto errors = CaptureErrors([&] {
    std::thread worker([&] {
      encoding(string);
      lenB(string);
    });
    // The join is inside the captured block, so both calls have been made before the errors are
    // collected.
    worker.join();
  });
  // One error for each of the two calls: a report made only once per thread would give 1.
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& error : errors) EXPECT_EQ(error.kind, workbench::ErrorKind::WrongThread);
  host().objects().Release(string);
}

TEST_F(HostContractTest, UnknownAndMisspeltNamesAreAnsweredWithNullAndReported) {
  EXPECT_EQ(host().EntryPoint("REALGetControlBoundz"), nullptr);
  // Entry points are matched by exact name, so another case is as unknown as a misspelling.
  EXPECT_EQ(host().EntryPoint("getcontrolbounds"), nullptr);
  EXPECT_NE(host().EntryPoint(n::kGetControlBounds), nullptr);
  auto loadGlobal = host().EntryPointAs<workbench::abi::LoadGlobalMethodFn>(n::kLoadGlobalMethod);
  EXPECT_EQ(loadGlobal(nullptr, "Ticks() As Integer"), nullptr) << "declarations match byte for byte";
  // The names that were not found are reported here, at the final check. Three lookups above came
  // back null but two errors are expected, so the count is not one per name.
  const auto errors = CaptureErrors([&] { host().FinalCheck(); });
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].message.find("REALGetControlBoundz"), std::string::npos);
}

}  // namespace
