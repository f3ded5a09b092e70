// One table of bad input, run on every class that takes it: captions, font
// names and row texts of 0 bytes, only "&", a trailing "&", embedded NUL
// bytes, invalid UTF-8 and 1 MiB; font sizes that are NaN, infinite,
// negative or huge, in every font unit; pictures of size 0, negative or
// wider than 32767; null strings, objects, receivers and Graphics wherever
// a program or the host may pass them; bounds of zero size, negative and at
// the 16-bit extremes. No crash, no host error, holds balanced, and what was
// set reads back unchanged. The table is workbench/validator/BadInput.cpp's, which
// `vantrel validate` runs too.
#include <gtest/gtest.h>

#include <string>

#include "validator/Validate.h"

namespace workbench::validate {
// gtest prints a parameter on failure; the case's name says it all.
void PrintTo(const TableCase& tableCase, std::ostream* out) { *out << tableCase.group << ": " << tableCase.name; }
}  // namespace workbench::validate

namespace {

using workbench::validate::TableCase;

std::string TestName(const std::string& text) {
  std::string name;
  for (char c : text) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

class BadInputTest : public ::testing::TestWithParam<TableCase> {
 protected:
  void SetUp() override {
    std::string message;
    ASSERT_TRUE(workbench::EnsureGtk(&message)) << message;
    if (std::string(VANTREL_PLUGIN_PATH).empty()) GTEST_SKIP() << "the plug-in is not built";
  }
};

TEST_P(BadInputTest, EveryClassTakesItAndGivesBackWhatWasSet) {
#if defined(__aarch64__)
  // The host lays out a mebibyte of text at every drawing, which takes
  // minutes under qemu; the native run covers these rows.
  if (GetParam().name.find("1 MiB") != std::string::npos) GTEST_SKIP() << "1 MiB texts run natively only";
#endif
  const workbench::validate::CaseResult result =
      workbench::validate::RunTableCase(GetParam(), VANTREL_PLUGIN_PATH);
  std::string messages;
  for (const std::string& message : result.messages) messages += message + "\n";
  EXPECT_EQ(result.status, workbench::validate::CaseStatus::Passed) << messages;
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, ::testing::ValuesIn(workbench::validate::BadInputCases()),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                           return TestName(info.param.name);
                         });

}  // namespace
