// The gallery's cells for a class it has no traits for: the states every
// control has, reached through the host's calls and drawn on every path.
// Shown on the second plug-in (tests/second_plugin/), whose classes the
// workbench knows only by their records, and on classes made by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/Surfaces.h"
#include "gallery/Gallery.h"
#include "support/FakeControl.h"
#include "support/HostTestSupport.h"

namespace {

namespace gallery = workbench::gallery;
namespace abi = workbench::abi;

std::vector<std::string> IdsOf(const gallery::RowPlan& row) {
  std::vector<std::string> ids;
  for (const gallery::CellPlan& cell : row.cells) ids.push_back(cell.id);
  return ids;
}

void Quiet(abi::ControlInstance) {}

// A press is a state only of a class with a mouseDown callback; every
// other state, and the larger size, every class has.
class GenericCellsFromRecordsTest : public vantrel_test::FakePluginTest {
 protected:
  bool NeedsGtk() const override { return false; }
};

TEST_F(GenericCellsFromRecordsTest, PressedOnlyWithAMouseDownCallbackAndEveryOtherStateAlways) {
  vantrel_test::FakeClass still("Gauge", 8, 0xd0);
  still.SetDefaultSize(40, 20);
  vantrel_test::FakeClass pressable("Knob", 8, 0xd0);
  pressable.SetDefaultSize(40, 20);
  pressable.SetSlot(abi::behaviour::kMouseDown, vantrel_test::Fn(&Quiet));
  Register(still);
  Register(pressable);

  const std::vector<gallery::RowPlan> rows = gallery::CellsFor(host());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(IdsOf(rows[0]), (std::vector<std::string>{"normal", "focused", "disabled", "larger"}));
  EXPECT_EQ(IdsOf(rows[1]), (std::vector<std::string>{"normal", "pressed", "focused", "disabled", "larger"}));
  for (const gallery::CellPlan& cell : rows[1].cells) {
    const bool larger = cell.id == "larger";
    EXPECT_EQ(cell.width, larger ? 60 : 40) << cell.id;
    EXPECT_EQ(cell.height, larger ? 30 : 20) << cell.id;
  }
}

class SecondPluginGalleryTest : public vantrel_test::SecondPluginHostTest {};

const gallery::CellImage* Cell(const gallery::RowImages& row, const std::string& id) {
  for (const gallery::CellImage& cell : row.cells) {
    if (cell.id == id) return &cell;
  }
  return nullptr;
}

// The second plug-in draws a press, the focus and the disabled state each
// in its own way; a state the gallery failed to reach would look normal.
TEST_F(SecondPluginGalleryTest, EachStateIsReachedAndDrawnAlikeOnEveryPath) {
  gallery::RenderOptions redraw;
  gallery::RenderOptions moved;
  moved.redrawPosition = 9;
  gallery::RenderOptions redrawAt;
  redrawAt.path = gallery::DrawPath::RedrawAt;
  const gallery::Gallery images = gallery::Render(host(), redraw);
  ASSERT_EQ(images.rows.size(), 3u);
  EXPECT_TRUE(images.BlankCells().empty());
  EXPECT_TRUE(images.CellsWithErrors().empty());
  EXPECT_TRUE(images.CellsWithStrayPixels().empty());

  for (const gallery::RowImages& row : images.rows) {
    SCOPED_TRACE(row.className);
    const gallery::CellImage* normal = Cell(row, "normal");
    ASSERT_NE(normal, nullptr);
    for (const char* state : {"pressed", "disabled"}) {
      const gallery::CellImage* cell = Cell(row, state);
      ASSERT_NE(cell, nullptr) << state;
      EXPECT_GT(workbench::Compare(cell->surface.get(), normal->surface.get(), 2).differingPixels, 0)
          << state << " looks normal";
    }
    const gallery::CellImage* larger = Cell(row, "larger");
    ASSERT_NE(larger, nullptr);
    EXPECT_GT(larger->width, normal->width);
    EXPECT_GT(larger->height, normal->height);
  }
  const gallery::CellImage* focused = Cell(images.rows[0], "focused");
  ASSERT_NE(focused, nullptr);
  EXPECT_GT(workbench::Compare(focused->surface.get(), Cell(images.rows[0], "normal")->surface.get(), 2).differingPixels,
            0)
      << "the focused Tally looks normal";

  for (const gallery::RenderOptions& other : {moved, redrawAt}) {
    const gallery::Gallery again = gallery::Render(host(), other);
    ASSERT_EQ(again.CellCount(), images.CellCount());
    for (size_t r = 0; r < images.rows.size(); ++r) {
      for (size_t c = 0; c < images.rows[r].cells.size(); ++c) {
        const gallery::CellImage& a = images.rows[r].cells[c];
        SCOPED_TRACE(a.className + " / " + a.id);
        const workbench::Difference difference = workbench::Compare(again.rows[r].cells[c].surface.get(), a.surface.get(), 2);
        EXPECT_FALSE(difference.sizeMismatch);
        EXPECT_EQ(difference.differingPixels, 0);
      }
    }
  }
}

}  // namespace
