// The tool's argument parser: the words of a command read in order into
// one plug-in path, flags and options; every way a command line is a usage
// error, each with a line saying what was given and what is allowed; and
// the help written from the same declarations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tool/Arguments.h"

namespace {

using ::testing::HasSubstr;
using workbench::tool::Arguments;
using workbench::tool::Parsed;
using workbench::tool::PathWords;

// What a command with every kind of option reads from its words.
struct Read {
  // Starts as Error, so a Read that no Parse has filled does not pass for an accepted command
  // line. The accepted cases leave it so in their expected values and check for Parsed::Run
  // directly.
  Parsed parsed = Parsed::Error;
  std::string error{};
  std::string plugin;
  bool verbose = false;
  std::string output = "default.png";
  std::vector<std::string> groups{};
  double scale = 1.0;
  uint64_t seed = 0;
  // 0 is neither of the numbers --path can give (1 and 2), so an option left out shows.
  int path = 0;
};

// These two stand outside Read because no case compares them: for --jobs and --timeout-scale only
// the refusals are checked. They are shared by all the tests and not reset between parses.
size_t g_jobs = 0;
double g_factor = 1.0;

// Ties each option to the place its value goes. Parse writes through these ties, so `read` must
// stay alive and in place until parsing is done. The order of the declarations counts too: the
// help test expects the usage line to list them in it.
void Describe(Arguments& arguments, Read& read) {
  arguments.Flag("--verbose", "say more", read.verbose);
  arguments.Option({"-o", "--output"}, "FILE", "where to write", workbench::tool::Text(read.output));
  arguments.Repeated({"--group"}, "NAME", "one group", workbench::tool::Texts(read.groups));
  // The top of the range is included: 4 is accepted, while 0 and 100 are refused.
  arguments.Option({"--scale"}, "N", "the scale", workbench::tool::Real(read.scale, 1.0, 4.0));
  arguments.Option({"--seed"}, "N", "the seed", workbench::tool::Unsigned(read.seed));
  // The second argument is only the placeholder the help shows; the words matched are those in the
  // list below, so the two must be changed together.
  arguments.Option({"--path"}, "redraw|redrawat", "the slot",
                   workbench::tool::Choice<int>({{"redraw", 1}, {"redrawat", 2}}, read.path));
  // The 1 is the least count allowed, so "0" is refused here although --seed, read by Unsigned,
  // has 0 as its least.
  arguments.Option({"--jobs"}, "N", "at once", workbench::tool::Count(g_jobs, 1));
  arguments.Option({"--timeout-scale"}, "F", "slower", workbench::tool::PositiveReal(g_factor));
}

// Every call has its own Read and Arguments, so no path, value or error carries over from one case
// to the next. The error and the path are held by the Arguments, which ends with this function,
// and so are copied out.
Read ParseWords(const std::vector<std::string>& words, PathWords pathWords) {
  Read read;
  Arguments arguments("thing", "Does a thing.", pathWords);
  Describe(arguments, read);
  read.parsed = arguments.Parse(words);
  read.error = arguments.error();
  read.plugin = arguments.plugin();
  return read;
}

// `expected` names just the fields the words change; the others keep Read's defaults, so each case
// also checks that options not given are left alone. Designated initialisers must follow the order
// in which Read declares its fields.
struct AcceptedCase {
  const char* name;
  std::vector<std::string> words;
  Read expected;
};

TEST(ToolArgumentsTest, ReadsThePathFlagsAndOptionsInOrder) {
  // A joined word is split at its first equals sign: "--output=a=b.png" gives the value "a=b.png".
  // A word that follows an option needing a value is taken whole, whatever it looks like: after
  // "-o", "--scale=3" becomes the output and the scale stays 1.0.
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
      {"a value after an equals sign", {"p.so", "--scale=2", "--output=a=b.png"},
       {.plugin = "p.so", .output = "a=b.png", .scale = 2.0}},
      {"an equals sign in a value given apart", {"p.so", "-o", "--scale=3"}, {.plugin = "p.so", .output = "--scale=3"}},
  };
  for (const AcceptedCase& c : cases) {
    const Read read = ParseWords(c.words, PathWords::NotStartingWithDash);
    EXPECT_EQ(read.parsed, Parsed::Run) << c.name << ": " << read.error;
    EXPECT_EQ(read.plugin, c.expected.plugin) << c.name;
    EXPECT_EQ(read.verbose, c.expected.verbose) << c.name;
    EXPECT_EQ(read.output, c.expected.output) << c.name;
    EXPECT_EQ(read.groups, c.expected.groups) << c.name;
    // Exact comparison works for these doubles because 1, 1.5, 2 and 4 have exact binary forms.
    EXPECT_EQ(read.scale, c.expected.scale) << c.name;
    EXPECT_EQ(read.seed, c.expected.seed) << c.name;
    EXPECT_EQ(read.path, c.expected.path) << c.name;
  }
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> words;
  const char* message;  // the whole line Parse gives: what was given and what is allowed
};

TEST(ToolArgumentsTest, RefusesWhatIsAUsageErrorSayingWhatIsWrongAndWhatIsAllowed) {
  // Some near misses: in "--verbose -o a.png" the last word is the value of -o, so no path is
  // left. An empty word counts as given, and gets its own message both as a path and as a number.
  // "nan" is neither below 1 nor above 4, so two such comparisons alone would let it through.
  // 0x10000000000000000 is 2 to the 64th, one more than 64 bits hold.
  const RefusedCase cases[] = {
      {"no words", {}, "no plug-in given (PLUGIN.so)"},
      {"no path", {"--verbose", "-o", "a.png"}, "no plug-in given (PLUGIN.so)"},
      {"a second path", {"p.so", "q.so"}, "a second plug-in path \"q.so\" (the first was \"p.so\")"},
      {"an empty path", {""}, "the plug-in path is empty"},
      {"an unknown option", {"p.so", "--colour", "red"}, "unknown option \"--colour\""},
      {"an unknown short option", {"p.so", "-x"}, "unknown option \"-x\""},
      {"an option without its value", {"p.so", "-o"}, "-o needs a value (-o FILE)"},
      {"a number below its range", {"p.so", "--scale", "0"}, "--scale \"0\": must be a number from 1 to 4"},
      {"a number above its range", {"p.so", "--scale", "100"}, "--scale \"100\": must be a number from 1 to 4"},
      {"a number with more after it", {"p.so", "--scale", "2x"}, "--scale \"2x\": must be a number from 1 to 4"},
      {"no number at all", {"p.so", "--scale", ""}, "--scale \"\": must be a number from 1 to 4"},
      {"not a finite number", {"p.so", "--scale", "nan"}, "--scale \"nan\": must be a number from 1 to 4"},
      {"a count that is not a number", {"p.so", "--seed", "seven"},
       "--seed \"seven\": must be a whole number of 0 or more (decimal, or hexadecimal after 0x)"},
      {"a prefix without digits", {"p.so", "--seed", "0x"},
       "--seed \"0x\": must be a whole number of 0 or more (decimal, or hexadecimal after 0x)"},
      {"a negative count, which stoull would wrap", {"p.so", "--seed", "-5"},
       "--seed \"-5\": must be a whole number of 0 or more (decimal, or hexadecimal after 0x)"},
      {"a count with more after it", {"p.so", "--seed", "7 "},
       "--seed \"7 \": must be a whole number of 0 or more (decimal, or hexadecimal after 0x)"},
      {"a count beyond 64 bits", {"p.so", "--seed", "0x10000000000000000"},
       "--seed \"0x10000000000000000\": is too large for 64 bits"},
      {"a count below its least", {"p.so", "--jobs", "0"}, "--jobs \"0\": must be a whole number of 1 or more"},
      {"a negative count below its least", {"p.so", "--jobs", "-5"},
       "--jobs \"-5\": must be a whole number of 1 or more"},
      {"a factor of 0", {"p.so", "--timeout-scale", "0"},
       "--timeout-scale \"0\": must be a number above 0 (1 is the usual speed; 4 for a slow machine)"},
      {"a choice not offered", {"p.so", "--path", "bogus"}, "--path \"bogus\": must be redraw or redrawat"},
      {"a refused value after an equals sign", {"p.so", "--scale=0"}, "--scale \"0\": must be a number from 1 to 4"},
      {"a flag given a value", {"p.so", "--verbose=yes"}, "--verbose takes no value (\"--verbose=yes\")"},
      {"an unknown option with a value", {"p.so", "--colour=red"}, "unknown option \"--colour=red\""},
  };
  for (const RefusedCase& c : cases) {
    const Read read = ParseWords(c.words, PathWords::NotStartingWithDash);
    EXPECT_EQ(read.parsed, Parsed::Error) << c.name;
    // The message is compared whole and has no command name in it; Finish puts that in front when
    // it prints.
    EXPECT_EQ(read.error, c.message) << c.name;
  }
}

TEST(ToolArgumentsTest, AWordOfOneDashIsAPathOnlyWhereTheCommandSaysSo) {
  // The same word is tried under both settings; two dashes are refused even under the looser one.
  EXPECT_EQ(ParseWords({"-p.so"}, PathWords::NotStartingWithDash).parsed, Parsed::Error);
  const Read read = ParseWords({"-p.so"}, PathWords::NotStartingWithTwoDashes);
  EXPECT_EQ(read.parsed, Parsed::Run);
  EXPECT_EQ(read.plugin, "-p.so");
  EXPECT_EQ(ParseWords({"--p.so"}, PathWords::NotStartingWithTwoDashes).parsed, Parsed::Error);
}

TEST(ToolArgumentsTest, AUsageErrorIsOneLineOnStandardErrorAndStatusTwo) {
  Read read;
  Arguments arguments("thing", "Does a thing.");
  Describe(arguments, read);
  // Parse is called here directly, not through ParseWords, because Finish prints the error kept in
  // this same Arguments.
  ASSERT_EQ(arguments.Parse({"p.so", "--scale", "0"}), Parsed::Error);
  // Capturing starts after Parse, so what is checked is the output of Finish alone. Finish returns
  // the status instead of ending the process, which lets the test go on to read both streams.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = arguments.Finish(Parsed::Error);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vantrel thing: --scale \"0\": must be a number from 1 to 4 (vantrel thing --help lists the options)\n");
  EXPECT_EQ(status, 2);
}

TEST(ToolArgumentsTest, HelpGoesToStandardOutputWithStatusZeroAndListsEveryDeclaredOption) {
  // Help wins wherever it stands: without a path, after one, and after "--scale 0", which by
  // itself is a usage error. The first list must spell out its type, since the loop takes its
  // element type from there and bare inner braces give none.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--help"}, {"p.so", "-h"}, {"--scale", "0", "--help"}}) {
    Read read;
    Arguments arguments("thing", "Does a thing.");
    Describe(arguments, read);
    const Parsed parsed = arguments.Parse(words);
    ASSERT_EQ(parsed, Parsed::Help);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(arguments.Finish(parsed), 0);
    // Both captures must be fetched in each round, as googletest allows only one open capture per
    // stream.
    const std::string help = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_THAT(help, HasSubstr("usage: vantrel thing PLUGIN.so [--verbose] [-o FILE] [--group NAME]... [--scale N]"));
    EXPECT_THAT(help, HasSubstr("Does a thing."));
    // The two leading spaces tie each text to the list of options, since the usage line has a
    // bracket before the name. --help is listed although Describe does not declare it.
    for (const char* line : {"  --verbose", "  -o, --output FILE", "  --group NAME", "  --scale N",
                             "  --path redraw|redrawat", "  --jobs N", "  --timeout-scale F", "  -h, --help"}) {
      EXPECT_THAT(help, HasSubstr(line));
    }
    // Describe gives only "one group"; the words in parentheses come from declaring the option
    // with Repeated.
    EXPECT_THAT(help, HasSubstr("one group (may be given more than once)"));
    EXPECT_THAT(help, HasSubstr("exit status: as vantrel --help lists it"));
  }
}

// A command may say more after its options, and what its own exit statuses
// mean: then the help lists those, in the order declared, and not the
// pointer to the tool's list.
TEST(ToolArgumentsTest, HelpEndsWithTheCommandsSectionsAndExitStatuses) {
  // Nothing is parsed in this test; `read` is there only because Describe needs somewhere to tie
  // the options.
  Read read;
  Arguments arguments("thing", "Does a thing.");
  Describe(arguments, read);
  arguments.Section("reading the output", "  one line per thing");
  arguments.ExitStatus(0, "all things done");
  arguments.ExitStatus(1, "a thing went wrong");
  const std::string help = arguments.Help();
  // One unbroken text from the last option to the last status, so it fixes the order of the parts,
  // the blank lines between them and the colon added after the section's title.
  EXPECT_THAT(help, HasSubstr("  -h, --help                  print this help and exit\n\n"
                              "reading the output:\n  one line per thing\n\n"
                              "exit status:\n  0  all things done\n  1  a thing went wrong\n"));
  EXPECT_THAT(help, ::testing::Not(HasSubstr("as vantrel --help lists it")));
}

}  // namespace
