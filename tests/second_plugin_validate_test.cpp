// `vantrel validate` on the second plug-in (tests/second_plugin/), whose
// classes have no traits: every case checks only what the records and the
// host contract define, and a plug-in written to the contract passes them
// all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TimeoutScale.h"
#include "tool/Commands.h"

#ifndef VANTREL_SECOND_PLUGIN_PATH
#define VANTREL_SECOND_PLUGIN_PATH ""
#endif

namespace {

#if defined(__aarch64__)
// GTK under qemu-aarch64 runs 10-20 times slower: fewer random calls.
constexpr const char* kOps = "6000";
#else
constexpr const char* kOps = nullptr;  // the level's
#endif

// Slower runs (qemu, valgrind, sanitizers) stretch the time limits and may
// cut the random calls.
std::vector<std::string> RunOptions() {
  const double scale = vantrel_test::ChildTimeoutScale();
  std::vector<std::string> words = {"--seed", "1", "--timeout-scale", std::to_string(scale)};
  const char* ops = std::getenv("VANTREL_RANDOM_OPS");
  if (!(ops && *ops)) ops = kOps;
  if (ops) words.insert(words.end(), {"--ops", ops});
  return words;
}

TEST(SecondPluginValidateTest, EveryCasePasses) {
  if (std::string(VANTREL_SECOND_PLUGIN_PATH).empty()) GTEST_SKIP() << "the second plug-in is not built";
  std::vector<std::string> words = {VANTREL_SECOND_PLUGIN_PATH};
  for (const std::string& word : RunOptions()) words.push_back(word);
  std::ostringstream report;
  std::streambuf* saved = std::cout.rdbuf(report.rdbuf());
  const int status = workbench::tool::ValidateCommand(words);
  std::cout.rdbuf(saved);
  EXPECT_EQ(status, 0) << report.str();
  EXPECT_NE(report.str().find(" 0 failed, 0 crashed, 0 timed out, 0 skipped;"), std::string::npos) << report.str();
}

}  // namespace
