// validate's host-contract table (workbench/validator/Contract.cpp) on both
// plug-ins: every row passes for our classes and for the second plug-in's,
// which neither shares code nor is named anywhere in the checks. The faults
// each row finds are planted in copies of the second plug-in elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "support/HostTest.h"
#include "validator/Validate.h"

namespace workbench::validate {
// gtest prints a parameter on failure; the row's id says it all.
void PrintTo(const TableCase& tableCase, std::ostream* out) { *out << tableCase.group << ": " << tableCase.id; }
}  // namespace workbench::validate

namespace {

using workbench::validate::TableCase;

struct PluginUnderTest {
  const char* name;
  const char* path;
};

const PluginUnderTest kPlugins[] = {
    {"Vantrel", VANTREL_PLUGIN_PATH},
    {"SecondPlugin", VANTREL_SECOND_PLUGIN_PATH},
};

void PrintTo(const PluginUnderTest& plugin, std::ostream* out) { *out << plugin.name; }

std::string Explain(const workbench::validate::CaseResult& result) {
  std::string text;
  for (const std::string& message : result.messages) text += message + "\n";
  return text;
}

class ContractTest : public ::testing::TestWithParam<std::tuple<PluginUnderTest, TableCase>> {
 protected:
  void SetUp() override {
    std::string message;
    ASSERT_TRUE(workbench::EnsureGtk(&message)) << message;
  }
};

TEST_P(ContractTest, EveryClassKeepsTheHostContract) {
  const auto& [plugin, row] = GetParam();
  const workbench::validate::CaseResult result = workbench::validate::RunTableCase(row, plugin.path);
  EXPECT_EQ(result.status, workbench::validate::CaseStatus::Passed) << Explain(result);
}

std::string TestName(const std::string& text) {
  std::string name;
  for (char c : text) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, ContractTest,
                         ::testing::Combine(::testing::ValuesIn(kPlugins),
                                            ::testing::ValuesIn(workbench::validate::ContractCases())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  TestName(std::get<1>(info.param).id);
                         });

}  // namespace
