// The separator's etched line, checked as pixels of a cairo surface on both
// drawing paths, and its mouse events.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>

#include "support/ControlTestSupport.h"
#include "support/HostTest.h"

namespace {

using vantrel_test::HandleMouseEvents;
using vantrel_test::HostTest;
using vantrel_test::MouseEventSeen;
using vantrel_test::MouseEventsSeen;
using vantrel_test::PressDragRelease;

int Alpha(uint32_t argb) { return static_cast<int>(argb >> 24); }

// The colour of a premultiplied pixel as one grey level, or -1 when the
// three channels differ.
int GreyLevel(uint32_t argb) {
  int alpha = Alpha(argb);
  if (alpha == 0) return -1;
  int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  if (r != g || g != b) return -1;
  return (r * 255 + alpha / 2) / alpha;
}

struct SeparatorCase {
  const char* name;
  const char* className;
  workbench::abi::ControlBounds bounds;  // top, left, bottom, right
  bool offscreen;                        // redrawAt instead of redraw
  int graphicsWidth, graphicsHeight;
  bool horizontal;
  int line;             // y of a horizontal line, x of a vertical one
  int from, to;         // the span along the line, end exclusive
};

const SeparatorCase kSeparatorCases[] = {
    {"ClassicDefault", "Separator", {0, 0, 4, 64}, false, 64, 4, true, 2, 0, 64},
    {"DesktopDefault", "DesktopSeparator", {0, 0, 20, 64}, false, 64, 20, true, 10, 0, 64},
    {"AtBoundsOffscreen", "Separator", {30, 10, 34, 74}, true, 100, 60, true, 32, 10, 74},
    {"BoundsIgnoredOnRedraw", "Separator", {30, 10, 34, 74}, false, 64, 4, true, 2, 0, 64},
    {"SquareIsVertical", "Separator", {0, 0, 10, 10}, false, 10, 10, false, 5, 0, 10},
    {"ThreeByOne", "DesktopSeparator", {0, 0, 1, 3}, false, 3, 4, true, 0, 0, 3},
    {"VerticalOffscreen", "DesktopSeparator", {5, 20, 45, 24}, true, 40, 50, false, 22, 5, 45},
};

class SeparatorDrawingTest : public vantrel_test::HostTestWithParam<SeparatorCase> {
 protected:
  // The pixel at `along` on the line and `across` pixels off it.
  uint32_t PixelNear(const workbench::Graphics& graphics, int along, int across) const {
    const SeparatorCase& c = GetParam();
    int x = c.horizontal ? along : c.line + across;
    int y = c.horizontal ? c.line + across : along;
    if (x < 0 || y < 0 || x >= graphics.width() || y >= graphics.height()) return 0;
    return graphics.Pixel(x, y);
  }
  bool Inside(const workbench::Graphics& graphics, int along, int across) const {
    const SeparatorCase& c = GetParam();
    int x = c.horizontal ? along : c.line + across;
    int y = c.horizontal ? c.line + across : along;
    return x >= 0 && y >= 0 && x < graphics.width() && y < graphics.height();
  }
};

TEST_P(SeparatorDrawingTest, GreyLineWithWhiteLineBeside) {
  const SeparatorCase& c = GetParam();
  workbench::Control& separator = host().Create(c.className, c.bounds);
  // redrawAt's Graphics has a non-zero origin, which the separator does not
  // apply: its line lies at the bounds in the Graphics' coordinates.
  workbench::Graphics& graphics = DrawOnPath(separator, c.offscreen, c.graphicsWidth, c.graphicsHeight);

  // With the context's own line width (cairo's default of 2) on whole
  // coordinates, the grey line covers the pixel row before its coordinate
  // and the row of it; the white line, one further, paints over the latter
  // and covers the row after. Nothing lies beyond.
  for (int along = c.from; along < c.to; ++along) {
    SCOPED_TRACE(testing::Message() << "at " << along);
    if (Inside(graphics, along, -1)) {
      uint32_t grey = PixelNear(graphics, along, -1);
      EXPECT_EQ(Alpha(grey), 255);
      EXPECT_NEAR(GreyLevel(grey), 143, 1);  // 0.56 of full scale
    }
    for (int across : {0, 1}) {
      if (!Inside(graphics, along, across)) continue;
      EXPECT_EQ(PixelNear(graphics, along, across), 0xFFFFFFFFu) << across << " off the line";
    }
    EXPECT_EQ(PixelNear(graphics, along, -2), 0u);
    EXPECT_EQ(PixelNear(graphics, along, 2), 0u);
  }
  for (int across = -1; across <= 1; ++across) {
    EXPECT_EQ(PixelNear(graphics, c.from - 1, across), 0u) << "nothing before the line's start";
    EXPECT_EQ(PixelNear(graphics, c.to, across), 0u) << "nothing after the line's end";
  }
  const int lineLength = c.to - c.from;
  int visibleRows = 0;
  for (int across = -1; across <= 1; ++across) visibleRows += Inside(graphics, c.from, across) ? 1 : 0;
  EXPECT_EQ(graphics.CountInkPixels(), lineLength * visibleRows) << "ink only on the three rows of the etch";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SeparatorDrawingTest, ::testing::ValuesIn(kSeparatorCases),
                         [](const auto& info) { return std::string(info.param.name); });

class SeparatorTest : public HostTest {};

TEST_F(SeparatorTest, DrawsNothingWithoutACairoContext) {
  for (auto mode : {workbench::HandleMode::Zero, workbench::HandleMode::Absent}) {
    workbench::Control& separator = Create("Separator", 0, 0, 4, 64);
    workbench::Graphics& own = host().MakeRedrawGraphics(separator);
    own.SetHandleMode(mode);
    separator.Redraw(own);
    workbench::Graphics& at = host().MakeGraphics(64, 4, workbench::RedrawAtSetup());
    at.SetHandleMode(mode);
    separator.RedrawAt(at);
    EXPECT_EQ(own.CountInkPixels(), 0);
    EXPECT_EQ(at.CountInkPixels(), 0);
  }
}

TEST_F(SeparatorTest, DesktopMouseEventsAreRelativeToTheControl) {
  workbench::Control& separator = Create("DesktopSeparator", 30, 20, 50, 84);
  HandleMouseEvents(separator);
  EXPECT_TRUE(PressDragRelease(separator, {25, 40}, {30, 41}, {19, 29}));
  EXPECT_EQ(MouseEventsSeen(host()),
            (std::vector<MouseEventSeen>{{"MouseDown", 5, 10}, {"MouseDrag", 10, 11}, {"MouseUp", -1, -1}}));
}

TEST_F(SeparatorTest, MouseDownAnswersWhatTheHandlerAnswers) {
  workbench::Control& separator = Create("DesktopSeparator", 0, 0, 20, 64);
  EXPECT_FALSE(separator.MouseDown(1, 1)) << "no handler";
  separator.Handle("MouseDown", {.result = false});
  EXPECT_FALSE(separator.MouseDown(1, 1));
  separator.Handle("MouseDown", {.result = true});
  EXPECT_TRUE(separator.MouseDown(1, 1));
}

TEST_F(SeparatorTest, DisabledDesktopSeparatorRefusesThePressButStillReportsDragAndRelease) {
  workbench::Control& separator = Create("DesktopSeparator", 0, 0, 20, 64);
  separator.SetEnabled(false);
  HandleMouseEvents(separator);
  EXPECT_FALSE(PressDragRelease(separator, {3, 3}, {4, 4}, {5, 5}));
  EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{"MouseDrag", "MouseUp"}));
}

TEST_F(SeparatorTest, ClassicSeparatorRaisesNothing) {
  workbench::Control& separator = Create("Separator", 0, 0, 4, 64);
  EXPECT_FALSE(separator.MouseDown(3, 3));
  separator.MouseDrag(4, 4);
  separator.MouseUp(5, 5);
  EXPECT_TRUE(host().logs().EventNames().empty());
  EXPECT_EQ(separator.NativeHandle(), nullptr);
}

}  // namespace
