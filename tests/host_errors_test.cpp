// The host's list of errors: the failure hook sees each error as it is
// recorded, errors can be taken from an index on, and the final check
// answers exactly the errors it added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Host.h"

namespace {

using workbench::ErrorKind;
using workbench::HostError;

std::vector<std::string> Messages(const std::vector<HostError>& errors) {
  std::vector<std::string> messages;
  for (const HostError& error : errors) messages.push_back(error.message);
  return messages;
}

void ReportThree(workbench::Host& host) {
  for (const char* message : {"first", "second", "third"}) host.ReportError(ErrorKind::Usage, "test", message);
}

// A host with no plug-in that has recorded "first", "second", "third".
class HostErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override { ReportThree(host_); }
  workbench::Host host_;
};

TEST_F(HostErrorsTest, TheFailureHookSeesEveryErrorAsItIsRecordedUntilItIsTakenAway) {
  std::vector<std::string> seen;
  host_.errors().SetFailureHook([&](const HostError& error) {
    seen.push_back(error.message + " of " + std::to_string(host_.errors().size()));
  });
  host_.ReportError(ErrorKind::Usage, "test", "fourth");
  host_.ReportError(HostError{ErrorKind::Leak, "test", "fifth"});
  EXPECT_EQ(seen, (std::vector<std::string>{"fourth of 4", "fifth of 5"}));

  host_.errors().SetFailureHook(nullptr);
  host_.ReportError(ErrorKind::Usage, "test", "sixth");
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(host_.errors().size(), 6u);
}

TEST(HostErrors, TakingFromAnIndexRemovesExactlyTheErrorsFromThereOn) {
  struct Case {
    size_t index;
    std::vector<std::string> taken;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {0, {"first", "second", "third"}, {}},
      {1, {"second", "third"}, {"first"}},
      {2, {"third"}, {"first", "second"}},
      {3, {}, {"first", "second", "third"}},
      {7, {}, {"first", "second", "third"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.index));
    workbench::Host host;
    ReportThree(host);
    EXPECT_EQ(Messages(host.errors().Since(c.index)), c.taken);
    EXPECT_EQ(host.errors().size(), 3u) << "looking leaves them";
    EXPECT_EQ(Messages(host.errors().TakeFrom(c.index)), c.taken);
    EXPECT_EQ(Messages(std::vector<HostError>(host.errors().begin(), host.errors().end())), c.left);
  }
}

TEST_F(HostErrorsTest, TheFinalCheckAnswersTheErrorsItAddedAndKeepsTheEarlierOnes) {
  host_.EntryPoint("NoSuchEntryPoint");
  const std::vector<HostError> added = host_.FinalCheck();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].message, "the plug-in asked for \"NoSuchEntryPoint\", which the host does not know");
  ASSERT_EQ(host_.errors().size(), 4u);
  EXPECT_EQ(host_.errors()[3].message, added[0].message);
  EXPECT_EQ(host_.errors().front().message, "first");
}

}  // namespace
