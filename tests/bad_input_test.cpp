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

#include "support/TableCaseTest.h"

namespace {

using BadInputTest = vantrel_test::TableCaseTest;

TEST_P(BadInputTest, EveryClassTakesItAndGivesBackWhatWasSet) {
#if defined(__aarch64__)
  // The host lays out a mebibyte of text at every drawing, which takes
  // minutes under qemu; the native run covers these rows.
  if (GetParam().name.find("1 MiB") != std::string::npos) GTEST_SKIP() << "1 MiB texts run natively only";
#endif
  const workbench::validate::CaseResult result =
      workbench::validate::RunTableCase(GetParam(), VANTREL_PLUGIN_PATH);
  EXPECT_EQ(result.status, workbench::validate::CaseStatus::Passed) << vantrel_test::Explain(result);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, ::testing::ValuesIn(workbench::validate::BadInputCases()),
                         vantrel_test::TableCaseName);

}  // namespace
