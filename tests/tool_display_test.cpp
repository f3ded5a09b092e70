// How the commands that draw bring GTK up: in the theme the user asked for,
// and, when GTK cannot open the display the user named, with one line saying
// so and status 4, before anything is written. Each command runs in a child
// process of its own, as from the shell, so that each starts GTK afresh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/CommandInChild.h"
#include "tool/Commands.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vantrel_test::ChildRun;
using vantrel_test::RunAndRead;

const std::string kPlugin = VANTREL_PLUGIN_PATH;

// No X server listens there: GTK cannot open it.
constexpr const char* kUnreachableDisplay = ":4242";

int ToolOnUnreachableDisplay(const std::vector<std::string>& words) {
  setenv("DISPLAY", kUnreachableDisplay, 1);
  return workbench::tool::ToolMain(words);
}

int Tool(const std::vector<std::string>& words) { return workbench::tool::ToolMain(words); }

class ToolDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    if (kPlugin.empty()) GTEST_SKIP() << "the plug-in is not built";
    ASSERT_TRUE(scratch_.Make("vantrel-display"));
  }
  vantrel_test::ScratchFolder scratch_;
};

struct UnreachableCase {
  std::vector<std::string> words;  // "@" starts a path in the scratch folder
  std::string said;
};

TEST_F(ToolDisplayTest, ACommandThatDrawsOnADisplayGtkCannotOpenSaysSoInOneLineWithStatusFour) {
  const std::string reason = std::string("gtk_init_check failed; DISPLAY is \"") + kUnreachableDisplay + "\"";
  const UnreachableCase cases[] = {
      {{"catalog", kPlugin}, "vantrel: GTK could not be initialised: " + reason},
      {{"gallery", kPlugin, "-o", "@gallery.png"}, "vantrel: " + reason},
      {{"gallery", kPlugin, "--theme", "Adwaita:dark", "-o", "@gallery.png"}, "vantrel: " + reason},
      {{"play", kPlugin, "--screenshot", "@play.png"}, "vantrel: " + reason},
  };
  for (const UnreachableCase& c : cases) {
    std::vector<std::string> words;
    std::string command;
    for (const std::string& word : c.words) {
      words.push_back(word.starts_with("@") ? (scratch_ / word.substr(1)).string() : word);
      command += " " + word;
    }
    const ChildRun ran = RunAndRead(ToolOnUnreachableDisplay, words, scratch_.path());
    EXPECT_EQ(ran.status, 4) << command << "\n" << ran.err;
    EXPECT_EQ(ran.err, c.said + "\n") << command;
    EXPECT_EQ(ran.out, "") << command;
    EXPECT_FALSE(fs::exists(scratch_ / "gallery.png") || fs::exists(scratch_ / "play.png"))
        << command << ": wrote a picture";
  }
}

// The gallery checks that a dark variant took effect, and ends with status 4
// when it did not: a run in Adwaita:dark (the suite pins GTK_THEME=Adwaita,
// the light one) shows the theme was put in place before GTK started.
TEST_F(ToolDisplayTest, TheGalleryDrawsInTheThemeAskedFor) {
  const fs::path picture = scratch_ / "dark.png";
  const ChildRun ran = RunAndRead(Tool, {"gallery", kPlugin, "--theme", "Adwaita:dark", "-o", picture.string()},
                                  scratch_.path());
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_THAT(ran.out, HasSubstr(picture.string() + ": "));
  EXPECT_THAT(ran.out, HasSubstr("theme Adwaita:dark"));
  EXPECT_TRUE(fs::exists(picture));
}

}  // namespace
