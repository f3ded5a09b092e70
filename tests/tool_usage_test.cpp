// The tool's command lines as a user types them: every bad value and every
// unknown name is a usage error (status 2) with one line naming what was
// given and what is allowed, before anything runs; --help of the tool and of
// each command goes to standard output with status 0 and lists every option.
//
// The commands run in this process; the theme cases start GTK here, so they
// come after the validate cases, which fork.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tool/Commands.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using workbench::tool::ToolMain;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome RunTool(const std::vector<std::string>& words) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = ToolMain(words);
  Outcome outcome{status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
  return outcome;
}

int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

struct UsageCase {
  std::vector<std::string> words;
  std::vector<std::string> said;  // what the one line must hold
};

const std::string kPlugin = VANTREL_PLUGIN_PATH;
// Read before any command runs: a command that brings its own X server sets
// DISPLAY to it.
const bool kStartedWithDisplay = std::getenv("DISPLAY") != nullptr;

TEST(ToolUsageTest, EveryBadValueOrNameIsOneLineSayingWhatIsWrongAndWhatIsAllowed) {
  if (kPlugin.empty()) GTEST_SKIP() << "the plug-in is not built";
  const UsageCase cases[] = {
      {{"gallery", kPlugin, "--scale", "0"}, {"vantrel gallery: --scale \"0\"", "from 1 to 4"}},
      {{"gallery", kPlugin, "--scale", "100"}, {"--scale \"100\"", "from 1 to 4"}},
      {{"gallery", kPlugin, "--path", "bogus"}, {"--path \"bogus\"", "redraw or redrawat"}},
      {{"gallery", kPlugin, "--host-rule", "bogus"}, {"--host-rule \"bogus\"", "own-container", "no-control-graphics"}},
      {{"gallery", kPlugin, "-o", "x.jpg"}, {"-o \"x.jpg\"", "must end in .png"}},
      {{"gallery", kPlugin, "--theme", ""}, {"--theme \"\"", "must name a GTK theme"}},
      {{"play", kPlugin, "--theme", ""}, {"vantrel play: --theme \"\"", "must name a GTK theme"}},
      {{"catalog", kPlugin, "--colour"}, {"vantrel catalog: unknown option \"--colour\""}},
      {{"reference", kPlugin}, {"vantrel reference: -o FILE is required"}},
      {{"validate", kPlugin, "--seed", "0x"}, {"--seed \"0x\"", "whole number", "hexadecimal"}},
      {{"validate", kPlugin, "--level", "extreme"}, {"--level \"extreme\"", "quick or deep"}},
      {{"validate", kPlugin, "--timeout-scale", "0"}, {"--timeout-scale \"0\"", "above 0"}},
      {{"validate", kPlugin, "--ops", "-5"}, {"--ops \"-5\"", "1 or more"}},
      {{"validate", kPlugin, "--jobs", "0"}, {"--jobs \"0\"", "1 or more"}},
      {{"validate", kPlugin, "--group", "nosuchgroup"},
       {"--group \"nosuchgroup\"", "host, sequences, broken-host, bad-input or contract"}},
      {{"validate", kPlugin, "--class", "NoSuchClass"},
       {"--class \"NoSuchClass\": the plug-in registers no such class", "BevelButton", "DesktopImageViewer"}},
      {{"validate", kPlugin, "--filter", "nomatch"}, {"--filter \"nomatch\" selects no case", "--list", "Placard"}},
      {{"validate", kPlugin, "--group", "bad-input", "--filter", "Placard"},
       {"--filter \"Placard\" selects no case of the groups chosen"}},
      {{"validate", kPlugin, "--sequence-seed", "7"}, {"--sequence-seed needs exactly one --class"}},
      {{"play", kPlugin, "--log", ""}, {"vantrel play: --log \"\""}},
      {{"bogus"}, {"vantrel: unknown command \"bogus\"", "catalog, gallery, play, validate or reference"}},
      {{}, {"vantrel: no command given"}},
      // These two start GTK in this process to ask it which themes exist.
      {{"gallery", kPlugin, "--theme", "Nope"},
       {"vantrel gallery: --theme \"Nope\": GTK has no such theme", "installed: Adwaita, Adwaita:dark"}},
      {{"play", kPlugin, "--theme", "Nope", "--screenshot", "unwritten.png"},
       {"vantrel play: --theme \"Nope\": GTK has no such theme", "installed: Adwaita, Adwaita:dark"}},
  };
  for (const UsageCase& c : cases) {
    std::string command;
    for (const std::string& word : c.words) command += " " + word;
    const Outcome outcome = RunTool(c.words);
    EXPECT_EQ(outcome.status, 2) << command << "\n" << outcome.err;
    EXPECT_EQ(Lines(outcome.err), 1) << command << "\n" << outcome.err;
    for (const std::string& part : c.said) EXPECT_THAT(outcome.err, HasSubstr(part)) << command;
    EXPECT_EQ(outcome.out, "") << command;
  }
}

struct HelpCase {
  std::string command;
  std::vector<std::string> options;
  std::vector<std::string> mentions{};  // what else the help must say
};

const HelpCase kHelpCases[] = {
    {"catalog", {"--json"}},
    {"gallery", {"-o, --output FILE", "--theme NAME", "--scale N", "--cells DIR", "--path redraw|redrawat",
                 "--surroundings OX,OY"}},
    {"play", {"--theme NAME", "--screenshot FILE", "--log FILE"}},
    {"validate", {"--level quick|deep", "--seed N", "--ops N", "--group NAME", "--class NAME", "--filter TEXT",
                  "--jobs N", "--timeout-scale F", "--json FILE|-", "--junit FILE", "--replay FILE",
                  "--sequence-seed N", "--verbose", "--echo-stderr", "--list"}},
    {"reference", {"-o, --output FILE", "--pictures DIR"},
     {"the folder for the pictures, created if missing (default: \"controls\" beside FILE)"}},
};

TEST(ToolUsageTest, EachCommandsHelpGoesToStandardOutputAndListsEveryOption) {
  for (const HelpCase& c : kHelpCases) {
    const Outcome outcome = RunTool({c.command, "--help"});
    EXPECT_EQ(outcome.status, 0) << c.command;
    EXPECT_EQ(outcome.err, "") << c.command;
    EXPECT_THAT(outcome.out, HasSubstr("usage: vantrel " + c.command + " PLUGIN.so")) << c.command;
    for (const std::string& option : c.options) EXPECT_THAT(outcome.out, HasSubstr("  " + option)) << c.command;
    for (const std::string& text : c.mentions) EXPECT_THAT(outcome.out, HasSubstr(text)) << c.command;
    EXPECT_THAT(outcome.out, HasSubstr("-h, --help")) << c.command;
  }
}

TEST(ToolUsageTest, TheToolsHelpNamesEveryCommandsOptionsAndTheExitStatuses) {
  for (const char* help : {"--help", "-h"}) {
    const Outcome outcome = RunTool({help});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    for (const HelpCase& c : kHelpCases) {
      EXPECT_THAT(outcome.out, HasSubstr("vantrel " + c.command + " PLUGIN.so"));
      for (const std::string& option : c.options) {
        // The synopsis shows the first name of each option.
        const std::string first = option.substr(0, option.find_first_of(", "));
        const bool shown = outcome.out.find("[" + first + "]") != std::string::npos ||
                           outcome.out.find("[" + first + " ") != std::string::npos ||
                           outcome.out.find(" " + first + " ") != std::string::npos;
        EXPECT_TRUE(shown) << c.command << " " << option;
      }
    }
    for (const char* status : {"0  success", "1  the plug-in failed a check", "2  bad usage",
                               "3  the plug-in could not be loaded", "4  the workbench could not do its work"}) {
      EXPECT_THAT(outcome.out, HasSubstr(status));
    }
  }
  EXPECT_THAT(RunTool({"catalog", "--help"}).out, Not(HasSubstr("vantrel gallery")));
}

// An event log that cannot be written ends the playground before its
// window shows: one line naming the user's path, status 4, and no
// screenshot written.
TEST(ToolUsageTest, AnEventLogThatCannotBeWrittenIsSaidAndEndsThePlayground) {
  if (kPlugin.empty()) GTEST_SKIP() << "the plug-in is not built";
  // GTK cannot open a second X server of its own in this process once the
  // play case above closed its first.
  if (!kStartedWithDisplay) GTEST_SKIP() << "needs a display (the suite runs under xvfb-run)";
  const std::string log = "/nonexistent-folder/events.txt";
  const std::string picture = ::testing::TempDir() + "unwritten-playground.png";
  std::remove(picture.c_str());
  const Outcome outcome = RunTool({"play", kPlugin, "--log", log, "--screenshot", picture});
  EXPECT_EQ(outcome.status, 4) << outcome.err;
  EXPECT_EQ(Lines(outcome.err), 1) << outcome.err;
  EXPECT_THAT(outcome.err, HasSubstr("cannot write the event log " + log));
  EXPECT_FALSE(std::ifstream(picture).good()) << "the screenshot was written";
  std::remove(picture.c_str());
}

}  // namespace
