// What the tests of the validator's tables (bad input, broken hosts) share:
// a row per test, run with GTK up, named after the row, printed by its name
// and explained by its messages when it fails.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "validator/Validate.h"

namespace workbench::validate {
// gtest prints a parameter on failure; the case's name says it all.
inline void PrintTo(const TableCase& tableCase, std::ostream* out) {
  *out << tableCase.group << ": " << tableCase.name;
}
}  // namespace workbench::validate

namespace vantrel_test {

class TableCaseTest : public ::testing::TestWithParam<workbench::validate::TableCase> {
 protected:
  void SetUp() override {
    std::string message;
    ASSERT_TRUE(workbench::EnsureGtk(&message)) << message;
    if (std::string(VANTREL_PLUGIN_PATH).empty()) GTEST_SKIP() << "the plug-in is not built";
  }
};

// The row's name with every character but letters and digits made '_'.
inline std::string TableCaseName(const ::testing::TestParamInfo<workbench::validate::TableCase>& info) {
  std::string name;
  for (char c : info.param.name) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

// A result's messages, one a line.
inline std::string Explain(const workbench::validate::CaseResult& result) {
  std::string text;
  for (const std::string& message : result.messages) text += message + "\n";
  return text;
}

}  // namespace vantrel_test
