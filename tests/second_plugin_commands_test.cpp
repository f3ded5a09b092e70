// The `vantrel` commands on the second plug-in (tests/second_plugin/), whose
// classes the workbench knows only by their records: each runs to its end,
// answers 0 (no host error, no leak) and writes what it says it wrote.
// Each runs in a child process of its own, as from the shell: a command
// brings up GTK (and the gallery perhaps an X server) for itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/CommandInChild.h"
#include "tool/Commands.h"

#ifndef VANTREL_SECOND_PLUGIN_PATH
#define VANTREL_SECOND_PLUGIN_PATH ""
#endif

namespace {

namespace fs = std::filesystem;
namespace tool = workbench::tool;
using ::testing::HasSubstr;

using vantrel_test::Slurp;

struct CommandCase {
  const char* name;
  int (*command)(const std::vector<std::string>&);
  std::vector<std::string> options;  // after the plug-in; "@" starts a path in the scratch folder
  const char* written;               // the file it writes, or null for standard output
  std::vector<std::string> says;     // in what it writes
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class SecondPluginCommandsTest : public ::testing::TestWithParam<CommandCase> {
 protected:
  void SetUp() override {
    if (std::string(VANTREL_SECOND_PLUGIN_PATH).empty()) GTEST_SKIP() << "the second plug-in is not built";
    ASSERT_TRUE(scratch_.Make("vantrel-second"));
  }

  std::vector<std::string> Words(const CommandCase& c) const {
    std::vector<std::string> words{VANTREL_SECOND_PLUGIN_PATH};
    for (const std::string& option : c.options) {
      words.push_back(option.starts_with("@") ? (scratch_ / option.substr(1)).string() : option);
    }
    return words;
  }

  vantrel_test::ScratchFolder scratch_;
};

TEST_P(SecondPluginCommandsTest, RunsToTheEndAndWritesWhatItSays) {
  const CommandCase& c = GetParam();
  const vantrel_test::ChildRun ran = vantrel_test::RunAndRead(c.command, Words(c), scratch_.path());
  EXPECT_EQ(ran.status, 0) << ran.err;
  std::string written = ran.out;
  if (c.written) {
    const fs::path file = scratch_ / c.written;
    ASSERT_TRUE(fs::exists(file)) << file << "\n" << ran.err;
    written = Slurp(file);
    if (file.extension() == ".png") {
      EXPECT_TRUE(written.starts_with("\x89PNG")) << file;
    }
  }
  for (const std::string& text : c.says) EXPECT_THAT(written, HasSubstr(text)) << c.name;
}

const CommandCase kCommands[] = {
    {"catalog", tool::CatalogCommand, {}, nullptr,
     {"3 classes", "0. Tally  (classic", "1. DesktopTally  (Desktop", "2. DesktopLamp  (Desktop",
      "Zoom As Double = 1, flags 0", "Shape As TallyShapes = Bar, flags 0, entries Bar, Dots, Ring",
      "Advance(Steps As Integer, Wrap As Boolean) As Integer", "Tapped(X As Integer, Y As Integer) As Boolean"}},
    {"catalog_json", tool::CatalogCommand, {"--json"}, nullptr, {"\"DesktopLamp\"", "\"TallyShapes\""}},
    {"gallery", tool::GalleryCommand, {"-o", "@gallery.png"}, "gallery.png", {}},
    {"gallery_redrawat", tool::GalleryCommand, {"-o", "@gallery.png", "--path", "redrawat"}, "gallery.png", {}},
    // A Double getter answers in a floating-point register, a Single one too.
    {"reference", tool::ReferenceCommand, {"-o", "@controls.md", "--pictures", "@pictures"}, "controls.md",
     {"| `Zoom` | Double | Appearance | 1 |", "| `Glow` | Single | Appearance | 1 |",
      "| `Caption` | String | Appearance | \"Tally\" |", "| `Shape` | [TallyShapes](#tally-tallyshapes) | Appearance | Bar |",
      "| `Ink` | Color | Appearance | 0x2A70C8 |", "deprecated: use [DesktopTally](#desktoptally)"}},
    {"reference_pictures", tool::ReferenceCommand, {"-o", "@controls.md", "--pictures", "@pictures"},
     "pictures/DesktopLamp.png", {}},
    {"play", tool::PlayCommand, {"--screenshot", "@play.png"}, "play.png", {}},
};

INSTANTIATE_TEST_SUITE_P(Commands, SecondPluginCommandsTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
