// The tool's argument parser: the words of a command read in order into
// one plug-in path, flags and options, and every way a command line is a
// usage error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tool/Arguments.h"

namespace {

using workbench::tool::Arguments;
using workbench::tool::PathWords;

// What a command with every kind of option reads from its words.
struct Read {
  bool parsed = false;
  std::string plugin;
  bool verbose = false;
  std::string output = "default.png";
  std::vector<std::string> groups{};
  double scale = 1.0;
  uint64_t seed = 0;
  int path = 0;
};

// Each option kind is bound to a field of one local Read, so a field whose option is not given
// keeps its default. The Read comes back even when parsing failed, so callers check `parsed`
// first.
Read ParseWords(const std::vector<std::string>& words, PathWords pathWords) {
  Read read;
  Arguments arguments("usage\n", pathWords);
  arguments.Flag("--verbose", read.verbose);
  arguments.Option({"-o", "--output"}, workbench::tool::Text(read.output));
  arguments.Option({"--group"}, workbench::tool::Texts(read.groups));
  // The range includes its top: 4 is accepted, 4.5 and 0.5 are refused.
  arguments.Option({"--scale"}, workbench::tool::Real(read.scale, 1.0, 4.0));
  arguments.Option({"--seed"}, workbench::tool::Unsigned(read.seed));
  // No word maps to 0, so a path of 0 in the result means the option was not given.
  arguments.Option({"--path"}, workbench::tool::Choice<int>({{"redraw", 1}, {"redrawat", 2}}, read.path));
  read.parsed = arguments.Parse(words);
  read.plugin = arguments.plugin();
  return read;
}

struct AcceptedCase {
  const char* name;
  std::vector<std::string> words;
  // Fields a case does not name keep Read's defaults, so each case also checks that the other
  // options were left alone. The designated initialisers below must follow the order in which Read
  // declares its fields.
  Read expected;
};

TEST(ToolArgumentsTest, ReadsThePathFlagsAndOptionsInOrder) {
  const AcceptedCase cases[] = {
      {"the path alone keeps the defaults", {"p.so"}, {.plugin = "p.so"}},
      {"a flag, anywhere", {"--verbose", "p.so"}, {.plugin = "p.so", .verbose = true}},
      {"either name of an option", {"p.so", "-o", "a.png"}, {.plugin = "p.so", .output = "a.png"}},
      {"the later value wins", {"--output", "a.png", "p.so", "-o", "b.png"}, {.plugin = "p.so", .output = "b.png"}},
      {"a value may start with a dash", {"p.so", "-o", "-x"}, {.plugin = "p.so", .output = "-x"}},
      {"a collecting option keeps each value", {"p.so", "--group", "a", "--group", "b"},
       {.plugin = "p.so", .groups = {"a", "b"}}},
      {"a number at the top of its range", {"p.so", "--scale", "4"}, {.plugin = "p.so", .scale = 4.0}},
      {"a fraction", {"p.so", "--scale", "1.5"}, {.plugin = "p.so", .scale = 1.5}},
      {"a hexadecimal count", {"p.so", "--seed", "0x10"}, {.plugin = "p.so", .seed = 16}},
      {"a named choice", {"p.so", "--path", "redrawat"}, {.plugin = "p.so", .path = 2}},
  };
  for (const AcceptedCase& c : cases) {
    const Read read = ParseWords(c.words, PathWords::NotStartingWithDash);
    // `expected.parsed` stays false in the table, so success is checked directly here instead of
    // being compared with it.
    EXPECT_TRUE(read.parsed) << c.name;
    EXPECT_EQ(read.plugin, c.expected.plugin) << c.name;
    EXPECT_EQ(read.verbose, c.expected.verbose) << c.name;
    EXPECT_EQ(read.output, c.expected.output) << c.name;
    EXPECT_EQ(read.groups, c.expected.groups) << c.name;
    // Exact comparison works for these doubles: 1.0, 1.5 and 4.0 all have exact binary forms.
    EXPECT_EQ(read.scale, c.expected.scale) << c.name;
    EXPECT_EQ(read.seed, c.expected.seed) << c.name;
    EXPECT_EQ(read.path, c.expected.path) << c.name;
  }
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> words;
};

TEST(ToolArgumentsTest, RefusesWhatIsAUsageError) {
  // From the third case on, the words include p.so, so a missing path cannot be what gets them
  // refused.
  const RefusedCase cases[] = {
      {"no words", {}},
      {"no path", {"--verbose", "-o", "a.png"}},
      {"a second path", {"p.so", "q.so"}},
      {"an unknown option", {"p.so", "--colour", "red"}},
      {"an unknown short option", {"p.so", "-x"}},
      {"an option without its value", {"p.so", "-o"}},
      {"a number below its range", {"p.so", "--scale", "0.5"}},
      {"a number above its range", {"p.so", "--scale", "4.5"}},
      {"a number with more after it", {"p.so", "--scale", "2x"}},
      {"a count that is not a number", {"p.so", "--seed", "seven"}},
      {"a count with more after it", {"p.so", "--seed", "7 "}},
      {"a choice not offered", {"p.so", "--path", "sideways"}},
  };
  for (const RefusedCase& c : cases) {
    EXPECT_FALSE(ParseWords(c.words, PathWords::NotStartingWithDash).parsed) << c.name;
  }
}

// The same word is read under both rules: "-p.so" counts as an unknown option under the first and
// as the path under the second. Two dashes are refused even under the looser rule.
TEST(ToolArgumentsTest, AWordOfOneDashIsAPathOnlyWhereTheCommandSaysSo) {
  EXPECT_FALSE(ParseWords({"-p.so"}, PathWords::NotStartingWithDash).parsed);
  const Read read = ParseWords({"-p.so"}, PathWords::NotStartingWithTwoDashes);
  EXPECT_TRUE(read.parsed);
  EXPECT_EQ(read.plugin, "-p.so");
  EXPECT_FALSE(ParseWords({"--p.so"}, PathWords::NotStartingWithTwoDashes).parsed);
}

TEST(ToolArgumentsTest, TheUsageErrorPrintsTheUsageAndReturnsTwo) {
  Arguments arguments("usage: vantrel thing PLUGIN.so\n");
  // The capture has to start before UsageError prints. Reading the captured text ends the capture
  // and gives stderr back to the test run.
  testing::internal::CaptureStderr();
  const int status = arguments.UsageError();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "usage: vantrel thing PLUGIN.so\n");
  EXPECT_EQ(status, 2);
}

}  // namespace
