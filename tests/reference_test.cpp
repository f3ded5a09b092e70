// The reference for program authors: what it says of each class must be
// what the plug-in's records and a fresh instance say, read through the
// host, whatever this host answers for its own defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "reference/Reference.h"
#include "support/HostTest.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace reference = workbench::reference;

class ReferenceTest : public vantrel_test::HostTest {
 protected:
  std::string Markdown() {
    std::vector<reference::ClassPage> pages = reference::ReadPages(host());
    std::ostringstream out;
    reference::WriteMarkdown(host(), pages, out);
    return out.str();
  }
};

// The part of the page under "## NAME", up to the next class.
std::string Section(const std::string& markdown, const std::string& className) {
  const std::string heading = "\n## " + className + "\n";
  const size_t start = markdown.find(heading);
  if (start == std::string::npos) return {};
  const size_t end = markdown.find("\n## ", start + heading.size());
  return markdown.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

struct Line {
  const char* className;
  const char* text;
};

TEST_F(ReferenceTest, EachClassSaysWhatItsRecordsAndAFreshInstanceSay) {
  const std::string markdown = Markdown();
  const Line lines[] = {
      // Defaults read back through the getters, named by their entries.
      {"BevelButton", "| `CaptionAlignment` | [CaptionAlignments](#bevelbutton-captionalignments) | Appearance "
                      "| Centered |  |"},
      {"BevelButton", "| `CaptionAlign` | Integer | Appearance | 3 (=#487) | deprecated: use `CaptionAlignment` |"},
      {"BevelButton", "| `AllowFocus` | Boolean | Behavior | True |  |"},
      {"UpDownArrows", "| `AllowFocus` | Boolean | Behavior | False |  |"},
      {"DesktopBevelButton", "| `TextColor` | ColorGroup | Appearance | none |  |"},
      {"DesktopDisclosureTriangle", "Appearance | Right |"},
      // Values the host supplies are named, not this host's answers.
      {"BevelButton", "| `Caption` | String | Appearance | the host's default control caption |  |"},
      {"DesktopBevelButton", "| `FontName` | string | Font | the host's default control font |  |"},
      // Deprecation: a successor, or advice when it names no property.
      {"BevelButton", "| `MenuValue` | Integer | Initial State | 0 | deprecated: Use MenuSelected event |"},
      {"BevelButton", "| `List(row As Integer) As String` | can also be assigned to, deprecated: Use Menu property |"},
      // Designer numbers with the successor's member at the same place.
      {"BevelButton", "`=#484` = 0 (Left), `=#485` = 1 (Right), `=#486` = 2 (SystemDirection), "
                      "`=#487` = 3 (Centered)"},
      {"PopupArrow", "`=#506` = 7 (SmallSouth)"},
      // Lineage of the classes, both ways.
      {"BevelButton", "Deprecated: use [DesktopBevelButton](#desktopbevelbutton)."},
      {"DesktopImageViewer", "Replaces [ImageWell](#imagewell)."},
      {"Placard", "Deprecated, with no successor."},
      {"DesktopUpDownArrows", "Default event: `DownPressed`."},
      // Events with their attributes, enumerations with their values.
      {"DesktopBevelButton", "| `MenuSelected(selectedItem As DesktopMenuItem)` | attribute `API2Only` |"},
      {"DesktopPopupArrow", "<a id=\"desktoppopuparrow-facingdirections\"></a>`FacingDirections` (Integer): "
                            "0 `East`, 1 `West`"},
  };
  for (const Line& line : lines) {
    EXPECT_THAT(Section(markdown, line.className), HasSubstr(line.text)) << line.className;
  }
  EXPECT_THAT(markdown, Not(HasSubstr(host().options().defaultCaption)));
}

// What a class does for a program is measured on fresh instances the way
// the host drives them, so the page follows the plug-in's behaviour.
TEST_F(ReferenceTest, EachClassSaysWhatItDoesForAProgram) {
  const std::string markdown = Markdown();
  const Line lines[] = {
      // The host sends a drag and a release only after mouseDown answered
      // True: the popup arrow's answer is the program's.
      {"DesktopPopupArrow", "A click whose `MouseDown` answers False: `MouseDown(5, 2)`; mouseDown answers the host "
                            "False, so the host sends no drag and no release."},
      {"DesktopPopupArrow", "A click whose `MouseDown` answers True: `MouseDown(5, 2)`, `MouseDrag(6, 2)`, "
                            "`MouseUp(6, 2)`"},
      {"DesktopPopupArrow", "A click while disabled: `MouseDown(5, 2)`"},
      // The bevel button takes every press; a MouseDown answered True takes
      // the click over from the action.
      {"DesktopBevelButton", "A click whose `MouseDown` answers False: `MouseDown(30, 5)`, `Pressed`"},
      {"DesktopBevelButton", "A click whose `MouseDown` answers True: `MouseDown(30, 5)`, `MouseUp(31, 5)`;"},
      {"BevelButton", "With the focus, space fires `MouseDown(30, 11)`, `Action`; return fires"},
      {"BevelButton", "`ToggleButton` True, False; `StickyButton` True, True."},
      {"DesktopDisclosureTriangle", "release inside): `ValueChanged`; `Value` turns True"},
      {"DesktopUpDownArrows", "With the focus, up arrow fires `UpPressed`; down arrow fires `DownPressed`"},
      {"DesktopUpDownArrows", "Holding the press repeats `UpPressed` on the drags the host keeps sending"},
      {"DesktopUpDownArrows", "not on a drag 8 ticks after the press, but on one 20 ticks after it; not again on a "
                              "second drag within the same tick, and again on a drag 4 ticks later"},
      {"BevelButton", "`BevelStyle` values that draw the same pixels"},
  };
  for (const Line& line : lines) {
    EXPECT_THAT(Section(markdown, line.className), HasSubstr(line.text)) << line.className;
  }
  // Only a press that raised its own event is held: the popup arrow's
  // drags are its MouseDrag events, not repeats.
  EXPECT_THAT(Section(markdown, "DesktopPopupArrow"), Not(HasSubstr("Holding the press")));
}

// Looks that cannot be told apart are found by comparing the picture's
// cells, pixel for pixel.
TEST_F(ReferenceTest, CellsThatDrawTheSamePixelsAreNamedTogether) {
  char pattern[] = "/tmp/vantrel-reference-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::vector<reference::ClassPage> pages = reference::ReadPages(host());
  std::vector<std::string> problems;
  reference::DrawPictures(host(), pattern, "pics", pages, &problems);
  std::filesystem::remove_all(pattern);
  auto lookAlike = [&](const std::string& className) {
    for (const reference::ClassPage& page : pages) {
      if (page.info->name == className) return page.lookAlike;
    }
    return std::vector<std::string>{};
  };
  // Adwaita draws these arrows' disabled state as the normal one.
  EXPECT_THAT(lookAlike("DesktopPopupArrow"), testing::Contains(HasSubstr("`disabled`")));
  EXPECT_THAT(lookAlike("DesktopDisclosureTriangle"), testing::Contains(HasSubstr("`disabled`")));
  // Cells that differ are not named.
  for (const std::string& group : lookAlike("DesktopBevelButton")) {
    EXPECT_THAT(group, Not(HasSubstr("`disabled`"))) << group;
    EXPECT_THAT(group, Not(HasSubstr("`hover`"))) << group;
  }
  std::ostringstream out;
  reference::WriteMarkdown(host(), pages, out);
  EXPECT_THAT(Section(out.str(), "DesktopPopupArrow"),
              HasSubstr("Cells of the picture that draw the same pixels under Adwaita"));
}

TEST_F(ReferenceTest, ReadingTheDefaultsLeavesTheHostsOwnAnswersAsTheyWere) {
  host().options().defaultCaption = "Caption of this host";
  Markdown();
  EXPECT_EQ(host().options().defaultCaption, "Caption of this host");
  workbench::Control& button = Create("DesktopBevelButton");
  EXPECT_EQ(button.GetString("Caption"), "Caption of this host");
}

TEST_F(ReferenceTest, EveryPageLinksToThePictureWrittenForItsClass) {
  char pattern[] = "/tmp/vantrel-reference-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path directory = std::filesystem::path(pattern) / "pictures";
  std::vector<reference::ClassPage> pages = reference::ReadPages(host());
  std::vector<std::string> problems;
  EXPECT_TRUE(reference::DrawPictures(host(), directory.string(), "pics", pages, &problems))
      << (problems.empty() ? "" : problems.front());
  for (const reference::ClassPage& page : pages) {
    EXPECT_EQ(page.picture, "pics/" + page.info->name + ".png");
    EXPECT_TRUE(std::filesystem::exists(directory / (page.info->name + ".png"))) << page.info->name;
  }
  std::filesystem::remove_all(pattern);
}

}  // namespace
