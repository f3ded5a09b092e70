// Golden images: every gallery cell, drawn in the pinned Adwaita theme at
// scale 1 through the redraw path, against the reference PNG committed
// under tests/golden/CLASS/CELL.png; and a few cells of every kind of
// control drawn at device scale 2 against tests/golden-scale2/CLASS/CELL.png
// (kScaleTwoCells), where a size or position worked out in device pixels
// instead of logical ones shows.
//
// A cell passes when no pixel differs from its reference by more than
// kChannelTolerance in any channel, except at most kStrayPixelShare of its
// pixels (an antialiasing step after a library update). A failing cell
// leaves CELL.out.png, CELL.ref.png and CELL.diff.png (amplified) under
// golden-failures/CLASS/ in the test's working directory.
//
// To refresh the references on purpose, after checking the new look in the
// gallery, run from the repository root (one command line; the tool brings
// up its own X server when there is no display):
//
//   rm -rf tests/golden
//   build/native/bin/vantrel gallery build/native/lib/libRBVantrelX86_64.so
//       --theme Adwaita --cells tests/golden -o /tmp/gallery.png
//
// (the same cells, options and theme as this test), then review the changed
// files with git before committing them. For the scale-2 references, run the
// same command with --scale 2 --cells /tmp/cells2 and copy the cells
// kScaleTwoCells names from /tmp/cells2 to tests/golden-scale2, after
// checking them by eye against their scale-1 references.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "desktop/Surfaces.h"
#include "desktop/Theme.h"
#include "gallery/Gallery.h"
#include "support/HostTest.h"

namespace vantrel_test {
namespace {

namespace gallery = workbench::gallery;
namespace fs = std::filesystem;

constexpr int kChannelTolerance = 8;
constexpr double kStrayPixelShare = 0.005;

fs::path GoldenDirectory() { return fs::path(__FILE__).parent_path() / "golden"; }
fs::path FailureDirectory() { return fs::absolute("golden-failures"); }

void WriteFailureImages(const gallery::CellImage& cell, cairo_surface_t* actual, cairo_surface_t* reference) {
  const fs::path folder = FailureDirectory() / cell.className;
  fs::create_directories(folder);
  workbench::WritePng(actual, (folder / (cell.id + ".out.png")).string());
  workbench::WritePng(reference, (folder / (cell.id + ".ref.png")).string());
  workbench::SurfacePtr diff = workbench::DiffImage(actual, reference);
  workbench::WritePng(diff.get(), (folder / (cell.id + ".diff.png")).string());
}

int AllowedStrayPixels(cairo_surface_t* surface) {
  const int pixels = cairo_image_surface_get_width(surface) * cairo_image_surface_get_height(surface);
  return static_cast<int>(pixels * kStrayPixelShare);
}

class GoldenTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    std::string error;
    ASSERT_TRUE(workbench::SelectTheme("Adwaita", &error)) << error;
    ASSERT_FALSE(workbench::ThemeIsDark()) << "the references are of the light Adwaita theme";
  }
};

// Compares the cell with its reference, leaving the images behind when they
// differ.
void ExpectMatchesReference(const gallery::CellImage& cell, const fs::path& referencePath) {
  workbench::SurfacePtr reference = workbench::ReadPng(referencePath.string());
  if (!reference) {
    ADD_FAILURE() << "no reference " << referencePath << " (see the top of this file to refresh)";
    return;
  }
  // What the reference holds went through PNG once; so must the cell.
  workbench::SurfacePtr actual = workbench::RoundTripPng(cell.surface.get());
  const workbench::Difference difference = workbench::Compare(actual.get(), reference.get(), kChannelTolerance);
  const bool matches = !difference.sizeMismatch && difference.differingPixels <= AllowedStrayPixels(reference.get());
  if (!matches) WriteFailureImages(cell, actual.get(), reference.get());
  EXPECT_TRUE(matches) << (difference.sizeMismatch ? "the size differs; "
                                                   : std::to_string(difference.differingPixels) +
                                                         " pixel(s) off by more than " +
                                                         std::to_string(kChannelTolerance) + ", largest " +
                                                         std::to_string(difference.maxChannelDifference) + "; ")
                       << "images in " << (FailureDirectory() / cell.className);
}

// A reference without a cell is a state the gallery no longer shows.
void ExpectNoStaleReference(const fs::path& directory, const std::set<fs::path>& compared) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file() && entry.path().extension() == ".png") {
      EXPECT_TRUE(compared.count(entry.path())) << "stale reference " << entry.path();
    }
  }
}

TEST_F(GoldenTest, EveryCellMatchesItsReference) {
  ASSERT_TRUE(fs::is_directory(GoldenDirectory())) << GoldenDirectory() << " is missing";
  const gallery::Gallery images = gallery::Render(host(), {});
  std::set<fs::path> compared;
  for (const gallery::RowImages& row : images.rows) {
    for (const gallery::CellImage& cell : row.cells) {
      SCOPED_TRACE(row.className + " / " + cell.label);
      const fs::path referencePath = GoldenDirectory() / row.className / (cell.id + ".png");
      compared.insert(referencePath);
      ExpectMatchesReference(cell, referencePath);
    }
  }
  ExpectNoStaleReference(GoldenDirectory(), compared);
}

// Every kind of control, on both of its classes, with text, icons,
// pictures, arcs and arrows among them.
const std::set<std::pair<std::string, std::string>> kScaleTwoCells = {
    {"BevelButton", "caption-normal"},
    {"BevelButton", "icon-centered"},
    {"BevelButton", "menu-down"},
    {"DesktopBevelButton", "focused"},
    {"DesktopBevelButton", "caption-belowicon"},
    {"ProgressWheel", "phase-3"},
    {"DesktopProgressWheel", "phase-0"},
    {"UpDownArrows", "pressed-up"},
    {"DesktopUpDownArrows", "focused"},
    {"Placard", "sunken"},
    {"Separator", "horizontal"},
    {"DesktopSeparator", "vertical"},
    {"PopupArrow", "east"},
    {"DesktopPopupArrow", "smallsouth"},
    {"DisclosureTriangle", "right-expanded"},
    {"DesktopDisclosureTriangle", "left"},
    {"ImageWell", "large-picture"},
    {"DesktopImageViewer", "small-picture"},
};

fs::path ScaleTwoDirectory() { return fs::path(__FILE__).parent_path() / "golden-scale2"; }

TEST_F(GoldenTest, SomeCellsMatchTheirReferencesAtScaleTwo) {
  ASSERT_TRUE(fs::is_directory(ScaleTwoDirectory())) << ScaleTwoDirectory() << " is missing";
  // What gallery::Render sets up before it draws.
  host().options().textColor = workbench::ThemeTextColor() & 0xFFFFFF;
  const gallery::Resources resources = gallery::MakeResources(host());
  gallery::RenderOptions options;
  options.scale = 2.0;
  std::set<fs::path> compared;
  for (const gallery::RowPlan& row : gallery::CellsFor(host())) {
    for (const gallery::CellPlan& plan : row.cells) {
      if (!kScaleTwoCells.count({row.className, plan.id})) continue;
      SCOPED_TRACE(row.className + " / " + plan.label + " at scale 2");
      const gallery::CellImage cell = gallery::RenderCell(host(), resources, row.className, plan, options);
      const fs::path referencePath = ScaleTwoDirectory() / row.className / (cell.id + ".png");
      compared.insert(referencePath);
      ExpectMatchesReference(cell, referencePath);
    }
  }
  EXPECT_EQ(compared.size(), kScaleTwoCells.size()) << "a cell kScaleTwoCells names is no longer in the gallery";
  ExpectNoStaleReference(ScaleTwoDirectory(), compared);
}

}  // namespace
}  // namespace vantrel_test
