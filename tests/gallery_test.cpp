// The gallery as a user renders it: every registered class, in each of its
// states and variants, drawn through the host path in both themes at scale
// 2 with no blank cell and no host error; the themed controls follow the
// theme; and the two drawing paths give the same pixels for every cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/Surfaces.h"
#include "desktop/Theme.h"
#include "gallery/Gallery.h"
#include "support/HostTest.h"
#include "traits/ClassTraits.h"

namespace vantrel_test {
namespace {

namespace gallery = workbench::gallery;

// Switches the process to a theme for one test and back to the pinned one
// afterwards.
class ThemeScope {
 public:
  explicit ThemeScope(const std::string& theme) {
    std::string error;
    selected_ = workbench::SelectTheme(theme, &error);
    EXPECT_TRUE(selected_) << error;
  }
  ~ThemeScope() { workbench::SelectTheme("Adwaita", nullptr); }
  bool selected() const { return selected_; }

 private:
  bool selected_ = false;
};

bool WantsDark(const std::string& theme) { return theme.find(":dark") != std::string::npos; }

const gallery::CellImage* FindCell(const gallery::Gallery& images, const std::string& className,
                                   const std::string& id) {
  for (const gallery::RowImages& row : images.rows) {
    if (row.className != className) continue;
    for (const gallery::CellImage& cell : row.cells) {
      if (cell.id == id) return &cell;
    }
  }
  return nullptr;
}

class GalleryThemeTest : public HostTestWithParam<std::string> {};

TEST_P(GalleryThemeTest, EveryClassDrawsEveryCellAtScaleTwo) {
  ThemeScope theme(GetParam());
  ASSERT_TRUE(theme.selected());
  ASSERT_EQ(workbench::ThemeIsDark(), WantsDark(GetParam())) << "the theme did not take effect";

  gallery::RenderOptions options;
  options.scale = 2.0;
  const gallery::Gallery images = gallery::Render(host(), options);

  std::vector<std::string> rowNames;
  for (const gallery::RowImages& row : images.rows) rowNames.push_back(row.className);
  EXPECT_EQ(rowNames, host().registry().Names()) << "one row per registered class, in registration order";

  for (const gallery::RowImages& row : images.rows) {
    for (const gallery::CellImage& cell : row.cells) {
      SCOPED_TRACE(row.className + " / " + cell.label);
      EXPECT_FALSE(cell.blank) << "the drawing left every pixel untouched";
      EXPECT_TRUE(cell.errors.empty()) << (cell.errors.empty() ? "" : cell.errors.front());
      EXPECT_EQ(cairo_image_surface_get_width(cell.surface.get()), 2 * cell.width);
      EXPECT_EQ(cairo_image_surface_get_height(cell.surface.get()), 2 * cell.height);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, GalleryThemeTest, ::testing::Values("Adwaita", "Adwaita:dark"),
                         [](const auto& info) { return WantsDark(info.param) ? "Dark" : "Light"; });

// The controls that draw with GTK's style take their look from the theme;
// a control that painted fixed colours would look the same in both.
class GalleryThemedControlsTest : public HostTest {};

TEST_F(GalleryThemedControlsTest, ThemedControlsChangeWithTheTheme) {
  const struct {
    const char* className;
    const char* cell;
  } themed[] = {
      {"DesktopBevelButton", "normal"},   {"DesktopUpDownArrows", "normal"}, {"DesktopPopupArrow", "east"},
      {"DesktopDisclosureTriangle", "right"}, {"Placard", "raised"},
  };
  const gallery::Gallery light = gallery::Render(host(), {});

  ThemeScope dark("Adwaita:dark");
  ASSERT_TRUE(dark.selected());
  // A fresh host loads a fresh copy of the plug-in, whose process-wide
  // theme colours (the placard's) are read anew.
  workbench::Host darkHost;
  darkHost.errors().SetFailureHook([](const workbench::HostError& error) {
    ADD_FAILURE() << "host error: " << workbench::Describe(error);
  });
  ASSERT_TRUE(darkHost.Load(PluginPath())) << darkHost.loadError();
  const gallery::Gallery darkImages = gallery::Render(darkHost, {});

  for (const auto& item : themed) {
    SCOPED_TRACE(std::string(item.className) + " / " + item.cell);
    const gallery::CellImage* lightCell = FindCell(light, item.className, item.cell);
    const gallery::CellImage* darkCell = FindCell(darkImages, item.className, item.cell);
    ASSERT_NE(lightCell, nullptr);
    ASSERT_NE(darkCell, nullptr);
    const workbench::Difference difference =
        workbench::Compare(lightCell->surface.get(), darkCell->surface.get(), 16);
    EXPECT_GT(difference.differingPixels, 0) << "drawn the same in the light and the dark theme";
  }
  darkHost.DestroyAll();
  darkHost.FinalCheck();
  EXPECT_TRUE(darkHost.errors().empty());
}

// redraw into the control's own Graphics and redrawAt into a larger
// Graphics with the control at an offset give the same pixels within the
// control's rectangle. Antialiased edges that meet the border of the own
// Graphics may round one step differently, hence the tolerance of 2.
class GalleryPathsTest : public HostTestWithParam<double> {};

// Every cell of `other` shows what the same cell of `expected` shows, within
// the tolerance of 2.
void ExpectSameCells(const gallery::Gallery& expected, const gallery::Gallery& other) {
  ASSERT_EQ(expected.CellCount(), other.CellCount());
  for (size_t r = 0; r < expected.rows.size(); ++r) {
    for (size_t c = 0; c < expected.rows[r].cells.size(); ++c) {
      const gallery::CellImage& a = expected.rows[r].cells[c];
      const gallery::CellImage& b = other.rows[r].cells[c];
      SCOPED_TRACE(a.className + " / " + a.label);
      const workbench::Difference difference = workbench::Compare(b.surface.get(), a.surface.get(), 2);
      EXPECT_FALSE(difference.sizeMismatch);
      EXPECT_EQ(difference.differingPixels, 0)
          << "largest channel difference " << difference.maxChannelDifference;
    }
  }
}

TEST_P(GalleryPathsTest, RedrawAndRedrawAtAgreeForEveryCell) {
  gallery::RenderOptions own;
  own.scale = GetParam();
  gallery::RenderOptions offset = own;
  offset.path = gallery::DrawPath::RedrawAt;
  const gallery::Gallery redraw = gallery::Render(host(), own);
  const gallery::Gallery redrawAt = gallery::Render(host(), offset);
  ExpectSameCells(redraw, redrawAt);
}

// Each control's redraw lands on the control wherever its bounds lie: away
// from the parent's corner, its own Graphics (at the control's corner, or in
// the parent's coordinates for the controls that draw at their bounds or
// their widget's allocation) shows the same cell as at (0, 0).
TEST_P(GalleryPathsTest, RedrawLandsOnTheControlWhereverItsBoundsLie) {
  gallery::RenderOptions corner;
  corner.scale = GetParam();
  gallery::RenderOptions away = corner;
  away.redrawPosition = 9;
  const gallery::Gallery atCorner = gallery::Render(host(), corner);
  const gallery::Gallery moved = gallery::Render(host(), away);
  ExpectSameCells(atCorner, moved);
}

INSTANTIATE_TEST_SUITE_P(Scales, GalleryPathsTest, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return "Scale" + std::to_string(std::lround(info.param)); });

// A host whose Graphics give no cairo context: every control that draws
// with cairo or GTK draws nothing, and the gallery must say so instead of
// showing empty cells. The progress wheels draw through the Graphics' own
// methods (as their traits say) and still show.
class GalleryBlankCellTest : public HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override {
    options.graphicsHandle = workbench::HandleMode::Absent;
  }
};

bool HasPixel(cairo_surface_t* surface, uint32_t argb) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, data + y * stride + 4 * x, sizeof pixel);
      if (pixel == argb) return true;
    }
  }
  return false;
}

TEST_F(GalleryBlankCellTest, CellsThatDrewNothingAreMarkedAndFramed) {
  gallery::Gallery images = gallery::Render(host(), {});
  for (const gallery::RowImages& row : images.rows) {
    const bool withoutCairo = workbench::TraitsOf(row.className).drawsThroughGraphicsMethods;
    for (const gallery::CellImage& cell : row.cells) {
      EXPECT_EQ(cell.blank, !withoutCairo) << row.className << " / " << cell.label;
    }
  }
  images.title = "blank cells";
  const workbench::SurfacePtr composed = gallery::Compose(images, {});
  EXPECT_TRUE(HasPixel(composed.get(), 0xFFE01B24)) << "no blank cell is framed in red";
}

}  // namespace
}  // namespace vantrel_test
