// The image viewer: its records, the Image property's locks, where the
// picture lands for smaller, larger and odd-sized pictures, the well and
// frame on a real surface, and the mouse events.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ControlTestSupport.h"
#include "support/HostTest.h"

namespace vantrel_test {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kShadow = 0xFF8F8F8F;  // grey 0.56

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

::testing::AssertionResult PixelIs(const workbench::Graphics& graphics, int x, int y, uint32_t expected) {
  const uint32_t actual = graphics.Pixel(x, y);
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << Hex(actual) << ", expected "
                                       << Hex(expected);
}

struct Rect {
  int top;
  int left;
  int bottom;
  int right;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "{top " << r.top << ", left " << r.left << ", bottom " << r.bottom << ", right " << r.right << "}";
}

Rect RectOf(const workbench::abi::ControlBounds& b) { return Rect{b.top, b.left, b.bottom, b.right}; }

class ImageViewerTest : public HostTestWithParam<std::string> {
 protected:
  workbench::Control& NewViewer(int top, int left, int bottom, int right) {
    return Create(GetParam(), top, left, bottom, right);
  }

  // A Graphics for redrawAt, at a non-zero origin unless told otherwise.
  workbench::Graphics& NewGraphics(const workbench::GraphicsSetup& setup = workbench::RedrawAtSetup()) {
    workbench::Graphics& graphics = host().MakeGraphics(64, 64, setup);
    cairo_set_line_width(graphics.context(), 2.0);
    return graphics;
  }

  // The viewer's own Graphics, as redraw gets it, with the widget laid out.
  workbench::Graphics& OwnGraphics(workbench::Control& viewer) {
    LayOutWindow(host());
    workbench::Graphics& graphics = host().MakeRedrawGraphics(viewer, 64, 64);
    cairo_set_line_width(graphics.context(), 2.0);
    return graphics;
  }

  // A pixel of a Graphics named by its position in ControlBounds
  // coordinates, through the Graphics' origin.
  static bool PixelAtBoundsIs(const workbench::Graphics& g, int x, int y, uint32_t argb) {
    return PixelIs(g, x - g.originX(), y - g.originY(), argb);
  }

  // The rectangles of every picture drawn into `graphics`.
  std::vector<Rect> PicturesDrawnInto(const workbench::Graphics& graphics) const {
    std::vector<Rect> rects;
    for (const workbench::PictureDraw& draw : host().logs().pictureDraws()) {
      if (draw.graphics == &graphics) rects.push_back(RectOf(draw.destination));
    }
    return rects;
  }
};

// The picture is drawn at its own size, centred over the well's inner area
// (two pixels in from each edge) but measured from the control's edge, with
// odd remainders truncated; one larger than the inner area starts at the
// control's top-left corner.
TEST_P(ImageViewerTest, PlacesThePictureInTheWellAtItsOwnSize) {
  struct Case {
    const char* what;
    Rect bounds;
    int pictureWidth;
    int pictureHeight;
    Rect expected;
  };
  const Case cases[] = {
      {"smaller, centred", {0, 0, 32, 32}, 16, 16, {6, 6, 22, 22}},
      {"wider than the well", {10, 10, 42, 42}, 40, 20, {14, 10, 34, 50}},
      {"odd remainder", {0, 5, 32, 37}, 15, 9, {9, 11, 18, 26}},
      {"exactly the inner area", {0, 0, 32, 32}, 28, 28, {0, 0, 28, 28}},
      {"one pixel over", {0, 0, 32, 32}, 29, 29, {0, 0, 29, 29}},
      {"not square", {20, 4, 40, 64}, 10, 30, {20, 27, 50, 37}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    workbench::Control& viewer = NewViewer(c.bounds.top, c.bounds.left, c.bounds.bottom, c.bounds.right);
    workbench::Picture& picture = host().MakePicture(c.pictureWidth, c.pictureHeight);
    viewer.SetObject("Image", picture);
    // The same rectangle, from the bounds, on both paths and whatever the
    // redrawAt Graphics' origin.
    workbench::Graphics& at = NewGraphics();
    viewer.RedrawAt(at);
    ASSERT_EQ(PicturesDrawnInto(at), std::vector<Rect>{c.expected});
    EXPECT_EQ(host().logs().pictureDraws().back().picture, &picture);
    EXPECT_EQ(host().logs().pictureDraws().back().option, 0);
    workbench::Graphics& own = OwnGraphics(viewer);
    viewer.Redraw(own);
    ASSERT_EQ(PicturesDrawnInto(own), std::vector<Rect>{c.expected});
    host().Destroy(viewer);
  }
}

// The well and frame set every colour they draw in: a context that comes in
// with another source colour (as the host's earlier drawing may leave it)
// changes nothing.
TEST_P(ImageViewerTest, DrawsAWhiteWellWithASunkenFrame) {
  struct SourceCase {
    const char* name;
    double red, green, blue;
  };
  for (const SourceCase& source : {SourceCase{"black source", 0, 0, 0}, SourceCase{"red source", 1, 0, 0}}) {
    SCOPED_TRACE(source.name);
    workbench::Control& viewer = NewViewer(10, 10, 42, 42);
    workbench::Graphics& g = NewGraphics();
    cairo_set_source_rgb(g.context(), source.red, source.green, source.blue);
    viewer.RedrawAt(g);
    EXPECT_TRUE(PicturesDrawnInto(g).empty());
    // Across the middle row, from the left edge to past the right edge.
    EXPECT_TRUE(PixelIs(g, 10, 26, kShadow));
    EXPECT_TRUE(PixelIs(g, 11, 26, kBlack));
    EXPECT_TRUE(PixelIs(g, 12, 26, kWhite));
    EXPECT_TRUE(PixelIs(g, 38, 26, kWhite));
    EXPECT_TRUE(PixelIs(g, 39, 26, kBlack));
    EXPECT_TRUE(PixelIs(g, 40, 26, kWhite));
    EXPECT_TRUE(PixelIs(g, 41, 26, kWhite));
    EXPECT_TRUE(PixelIs(g, 42, 26, 0));
    // Down the middle column.
    EXPECT_TRUE(PixelIs(g, 26, 10, kShadow));
    EXPECT_TRUE(PixelIs(g, 26, 11, kBlack));
    EXPECT_TRUE(PixelIs(g, 26, 12, kWhite));
    EXPECT_TRUE(PixelIs(g, 26, 39, kBlack));
    EXPECT_TRUE(PixelIs(g, 26, 41, kWhite));
    EXPECT_TRUE(PixelIs(g, 26, 42, 0));
    host().Destroy(viewer);
  }
}

TEST_P(ImageViewerTest, TheFrameLiesOverAPictureThatReachesItAndNothingSpillsOut) {
  workbench::Control& viewer = NewViewer(10, 10, 42, 42);
  viewer.SetObjectTemporary("Image", host().MakePicture(40, 20, kRed));
  workbench::Graphics& g = OwnGraphics(viewer);
  viewer.Redraw(g);
  ASSERT_EQ(PicturesDrawnInto(g), (std::vector<Rect>{{14, 10, 34, 50}}));
  EXPECT_TRUE(PixelAtBoundsIs(g, 11, 20, kBlack));
  EXPECT_TRUE(PixelAtBoundsIs(g, 12, 20, kRed));
  EXPECT_TRUE(PixelAtBoundsIs(g, 38, 20, kRed));
  EXPECT_TRUE(PixelAtBoundsIs(g, 39, 20, kBlack));
  EXPECT_TRUE(PixelAtBoundsIs(g, 40, 20, kWhite));
  EXPECT_TRUE(PixelAtBoundsIs(g, 41, 20, kWhite));
  // The rest of the picture, beyond the control's right edge, is cut off.
  EXPECT_TRUE(PixelAtBoundsIs(g, 42, 20, 0));
  EXPECT_TRUE(PixelAtBoundsIs(g, 50, 20, 0));
  // Above and below it the well is white.
  EXPECT_TRUE(PixelAtBoundsIs(g, 20, 13, kWhite));
  EXPECT_TRUE(PixelAtBoundsIs(g, 20, 14, kRed));
  EXPECT_TRUE(PixelAtBoundsIs(g, 20, 33, kRed));
  EXPECT_TRUE(PixelAtBoundsIs(g, 20, 34, kWhite));
}

TEST_P(ImageViewerTest, ASmallPictureIsSurroundedByTheWell) {
  workbench::Control& viewer = NewViewer(10, 10, 42, 42);
  viewer.SetObjectTemporary("Image", host().MakePicture(16, 16, kRed));
  workbench::Graphics& g = OwnGraphics(viewer);
  viewer.Redraw(g);
  EXPECT_TRUE(PixelAtBoundsIs(g, 15, 16, kWhite));
  EXPECT_TRUE(PixelAtBoundsIs(g, 16, 15, kWhite));
  EXPECT_TRUE(PixelAtBoundsIs(g, 16, 16, kRed));
  EXPECT_TRUE(PixelAtBoundsIs(g, 31, 31, kRed));
  EXPECT_TRUE(PixelAtBoundsIs(g, 32, 31, kWhite));
  EXPECT_TRUE(PixelAtBoundsIs(g, 31, 32, kWhite));
}

// The host allocates the native widget at (0, 0) in a container of its own
// at the bounds, and the redraw Graphics starts at the control's corner:
// well and picture land there as redrawAt at origin (0, 0) lands them at the
// bounds, and the picture's rectangle is the one from the bounds on both.
TEST_P(ImageViewerTest, RedrawDrawsWellAndPictureAtTheNativeWidgetsAllocation) {
  workbench::Control& viewer = NewViewer(10, 10, 42, 42);
  viewer.SetObjectTemporary("Image", host().MakePicture(16, 16, kRed));
  ASSERT_TRUE(viewer.widgetFromPlugin());
  workbench::Graphics& own = OwnGraphics(viewer);
  ASSERT_EQ(own.originX(), 10);
  ASSERT_EQ(own.originY(), 10);
  viewer.Redraw(own);
  workbench::Graphics& at = NewGraphics({});
  viewer.RedrawAt(at);
  EXPECT_EQ(PicturesDrawnInto(own), PicturesDrawnInto(at));
  EXPECT_TRUE(SameRegion(own, at, 10, 10, 54, 54));
}

using ImageViewerInTheParentsFrameTest = InTheParentsFrame<ImageViewerTest>;

// Moved away from its bounds, the widget takes the well with it, but the
// picture's rectangle still comes from the bounds, and the picture shows
// whole where it lands, partly outside the well.
TEST_P(ImageViewerInTheParentsFrameTest, TheWellFollowsTheWidgetThePictureTheBounds) {
  workbench::Control& viewer = NewViewer(10, 10, 42, 42);
  viewer.SetObjectTemporary("Image", host().MakePicture(16, 16, kRed));
  gtk_fixed_move(GTK_FIXED(host().gtk().fixed()), viewer.widget(), 20, 4);
  LayOutWindow(host());
  workbench::Graphics& moved = NewGraphics({});
  viewer.Redraw(moved);
  EXPECT_EQ(PicturesDrawnInto(moved), (std::vector<Rect>{{16, 16, 32, 32}}));
  EXPECT_TRUE(PixelIs(moved, 21, 20, kBlack));
  EXPECT_TRUE(PixelIs(moved, 28, 20, kRed));
  EXPECT_TRUE(PixelIs(moved, 17, 20, kRed)) << "outside the well, inside the control's bounds";
  EXPECT_TRUE(PixelIs(moved, 15, 20, 0)) << "left of the picture";
  EXPECT_TRUE(PixelIs(moved, 28, 32, kWhite)) << "inside the well, below the picture";
}

INSTANTIATE_TEST_SUITE_P(BothClasses, ImageViewerInTheParentsFrameTest,
                         ::testing::Values("ImageWell", "DesktopImageViewer"));

// On redrawAt the rectangle passed is the one from the bounds, in the
// Graphics' coordinates as the rule has it, while the well is drawn at the
// bounds; at a non-zero origin the host draws the picture at the rectangle
// minus the origin, so it lands moved against the well.
TEST_P(ImageViewerTest, RedrawAtPassesTheRectangleFromTheBoundsWhateverTheOrigin) {
  workbench::Control& viewer = NewViewer(10, 10, 42, 42);
  viewer.SetObjectTemporary("Image", host().MakePicture(16, 16, kRed));
  workbench::Graphics& g = NewGraphics();
  viewer.RedrawAt(g);
  ASSERT_EQ(PicturesDrawnInto(g), (std::vector<Rect>{{16, 16, 32, 32}}));
  const int landX = 16 - workbench::kRedrawAtOrigin.x;
  const int landY = 16 - workbench::kRedrawAtOrigin.y;
  EXPECT_TRUE(PixelIs(g, landX + 2, landY + 2, kRed));
  EXPECT_TRUE(PixelIs(g, landX + 16, landY + 8, kWhite));
  EXPECT_TRUE(PixelIs(g, 11, 26, kBlack)) << "the well stays at the bounds";
}

// The host draws the picture at its rectangle minus the Graphics' origin,
// while the well stays at the bounds; the clip that keeps a large picture
// inside the control follows the picture, so at any origin everything of
// it that falls inside its control's rectangle shows, and nothing beyond
// it. The frame's lines, drawn on top, are left out of the comparison.
TEST_P(ImageViewerTest, RedrawAtShowsThePictureWhereItLandsAtAnyOrigin) {
  struct PictureCase {
    const char* what;
    int width;
    int height;
  };
  const PictureCase pictures[] = {{"smaller", 16, 16}, {"larger", 40, 20}};
  const Rect bounds{10, 60, 42, 92};
  auto inside = [](const Rect& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; };
  auto moved = [](const Rect& r, int dx, int dy) { return Rect{r.top - dy, r.left - dx, r.bottom - dy, r.right - dx}; };
  for (const PictureCase& picture : pictures) {
    for (int originX : {0, 5, 20, 40}) {
      SCOPED_TRACE(std::string(picture.what) + " picture, origin x " + std::to_string(originX));
      workbench::Control& viewer = NewViewer(bounds.top, bounds.left, bounds.bottom, bounds.right);
      viewer.SetObjectTemporary("Image", host().MakePicture(picture.width, picture.height, kRed));
      workbench::GraphicsSetup setup;
      setup.originX = originX;
      workbench::Graphics& g = host().MakeGraphics(128, 64, setup);
      cairo_set_line_width(g.context(), 2.0);
      viewer.RedrawAt(g);
      ASSERT_EQ(PicturesDrawnInto(g).size(), 1u);
      const Rect landed = moved(PicturesDrawnInto(g)[0], originX, 0);
      const Rect control = moved(bounds, originX, 0);
      const Rect frameOuter{bounds.top - 1, bounds.left - 1, bounds.bottom + 1, bounds.right + 1};
      const Rect frameInner{bounds.top + 3, bounds.left + 3, bounds.bottom - 3, bounds.right - 3};
      int shown = 0;
      int wrong = 0;
      for (int y = 0; y < g.height(); ++y) {
        for (int x = 0; x < g.width(); ++x) {
          if (inside(frameOuter, x, y) && !inside(frameInner, x, y)) continue;
          const bool expected = inside(landed, x, y) && inside(control, x, y);
          const bool red = g.Pixel(x, y) == kRed;
          if (red) ++shown;
          if (red != expected && ++wrong <= 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << Hex(g.Pixel(x, y));
        }
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(shown, 0);
      host().Destroy(viewer);
    }
  }
}

TEST_P(ImageViewerTest, ImageLocksStayBalancedAcrossSetReplaceReadNilAndDestruct) {
  workbench::Control& viewer = NewViewer(0, 0, 32, 32);
  workbench::Picture& first = host().MakePicture(8, 8);
  workbench::Picture& second = host().MakePicture(12, 12);
  EXPECT_FALSE(viewer.GetObject("Image"));

  viewer.SetObject("Image", first);
  EXPECT_EQ(first.pluginHolds(), 1);
  EXPECT_EQ(first.descriptionLocks(), 1);

  // Setting the same picture again gives both locks back and takes them anew.
  viewer.SetObject("Image", first);
  EXPECT_EQ(first.pluginHolds(), 1);
  EXPECT_EQ(first.descriptionLocks(), 1);
  EXPECT_EQ(first.descriptionLockCalls(), 2);
  EXPECT_EQ(first.descriptionUnlockCalls(), 1);

  viewer.SetObject("Image", second);
  EXPECT_EQ(first.pluginHolds(), 0);
  EXPECT_EQ(first.descriptionLocks(), 0);
  EXPECT_EQ(second.pluginHolds(), 1);
  EXPECT_EQ(second.descriptionLocks(), 1);
  {
    workbench::HostRef one = viewer.GetObject("Image");
    workbench::HostRef two = viewer.GetObject("Image");
    EXPECT_EQ(one.object(), second.handle());
    EXPECT_EQ(two.object(), second.handle());
    EXPECT_EQ(second.hostHolds(), 3);
    EXPECT_EQ(second.pluginHolds(), 1);
  }
  EXPECT_EQ(second.hostHolds(), 1);

  viewer.SetObject("Image", nullptr);
  EXPECT_EQ(second.pluginHolds(), 0);
  EXPECT_EQ(second.descriptionLocks(), 0);
  EXPECT_FALSE(viewer.GetObject("Image"));
  EXPECT_EQ(viewer.invalidations().size(), 4u);

  viewer.SetObject("Image", first);
  host().Destroy(viewer);
  EXPECT_EQ(first.pluginHolds(), 0);
  EXPECT_EQ(first.descriptionLocks(), 0);
}

// The description lock is given back before the object lock, and taken
// after it, so the description never outlives the hold on its picture.
TEST_P(ImageViewerTest, LocksAreTakenAndGivenBackInOrder) {
  namespace n = workbench::abi::names;
  workbench::Control& viewer = NewViewer(0, 0, 32, 32);
  workbench::Picture& first = host().MakePicture(8, 8);
  workbench::Picture& second = host().MakePicture(12, 12);
  auto lockCalls = [&] {
    std::vector<std::string> calls;
    for (const std::string& call : host().logs().callTrace()) {
      if (call == n::kLockObject || call == n::kUnlockObject || call == n::kLockPictureDescription ||
          call == n::kUnlockPictureDescription) {
        calls.push_back(call);
      }
    }
    host().logs().ClearCallTrace();
    return calls;
  };
  host().logs().SetCallTracing(true);
  viewer.SetObject("Image", first);
  EXPECT_EQ(lockCalls(), (std::vector<std::string>{n::kLockObject, n::kLockPictureDescription}));
  viewer.SetObject("Image", second);
  EXPECT_EQ(lockCalls(), (std::vector<std::string>{n::kUnlockPictureDescription, n::kUnlockObject, n::kLockObject,
                                                   n::kLockPictureDescription}));
  host().Destroy(viewer);
  EXPECT_EQ(lockCalls(), (std::vector<std::string>{n::kUnlockPictureDescription, n::kUnlockObject}));
}

TEST_P(ImageViewerTest, EverySetAsksForARedraw) {
  workbench::Control& viewer = NewViewer(0, 0, 32, 32);
  viewer.SetObjectTemporary("Image", host().MakePicture(8, 8));
  viewer.SetObject("Image", nullptr);
  viewer.SetObject("Image", nullptr);
  ASSERT_EQ(viewer.invalidations().size(), 3u);
  for (const workbench::Invalidation& request : viewer.invalidations()) EXPECT_TRUE(request.argument);
}

TEST_P(ImageViewerTest, AfterSettingNilOnlyTheWellAndFrameAreDrawn) {
  workbench::Control& viewer = NewViewer(10, 10, 42, 42);
  viewer.SetObjectTemporary("Image", host().MakePicture(16, 16, kRed));
  viewer.SetObject("Image", nullptr);
  workbench::Graphics& g = NewGraphics();
  viewer.RedrawAt(g);
  EXPECT_TRUE(PicturesDrawnInto(g).empty());
  EXPECT_TRUE(PixelIs(g, 26, 26, kWhite));
}

TEST_P(ImageViewerTest, WithoutACairoContextNothingIsDrawnNotEvenThePicture) {
  workbench::Control& viewer = NewViewer(0, 0, 32, 32);
  viewer.SetObjectTemporary("Image", host().MakePicture(16, 16, kRed));
  workbench::Graphics& g = NewGraphics();
  g.SetHandleMode(workbench::HandleMode::Zero);
  viewer.RedrawAt(g);
  workbench::Graphics& own = OwnGraphics(viewer);
  own.SetHandleMode(workbench::HandleMode::Zero);
  viewer.Redraw(own);
  EXPECT_TRUE(PicturesDrawnInto(g).empty());
  EXPECT_TRUE(PicturesDrawnInto(own).empty());
  EXPECT_EQ(g.CountInkPixels(), 0);
  EXPECT_EQ(own.CountInkPixels(), 0);
}

TEST_P(ImageViewerTest, MouseEventsGetControlRelativePositions) {
  workbench::Control& viewer = NewViewer(10, 20, 42, 52);
  HandleMouseEvents(viewer);
  EXPECT_TRUE(PressDragRelease(viewer, {20, 10}, {25, 17}, {60, 5}));
  EXPECT_EQ(MouseEventsSeen(host()),
            (std::vector<MouseEventSeen>{{"MouseDown", 0, 0}, {"MouseDrag", 5, 7}, {"MouseUp", 40, -5}}));
  for (const workbench::RaisedEvent& event : host().logs().events()) EXPECT_EQ(event.eventClass, GetParam());

  viewer.Handle("MouseDown", {.result = false});
  EXPECT_FALSE(viewer.MouseDown(20, 10));
  viewer.Unhandle("MouseDown");
  EXPECT_FALSE(viewer.MouseDown(20, 10));
}

TEST_P(ImageViewerTest, ADisabledViewerRefusesThePressButStillReportsDragsAndReleases) {
  workbench::Control& viewer = NewViewer(10, 20, 42, 52);
  viewer.SetEnabled(false);
  HandleMouseEvents(viewer);
  EXPECT_FALSE(PressDragRelease(viewer, {25, 15}, {25, 15}, {25, 15}));
  EXPECT_EQ(host().logs().EventNames(), (std::vector<std::string>{"MouseDrag", "MouseUp"}));
}

INSTANTIATE_TEST_SUITE_P(BothClasses, ImageViewerTest, ::testing::Values("ImageWell", "DesktopImageViewer"));

// A viewer the host never places has no allocation: redraw then treats the
// Graphics as starting at the control's corner, picture included.
class UnplacedImageViewerTest : public HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override { options.widgetMode = workbench::WidgetMode::None; }
};

TEST_F(UnplacedImageViewerTest, RedrawDrawsFromTheGraphicsOrigin) {
  workbench::Control& viewer = Create("DesktopImageViewer", 10, 10, 42, 42);
  viewer.SetObjectTemporary("Image", host().MakePicture(16, 16, kRed));
  workbench::Graphics& g = host().MakeRedrawGraphics(viewer, 64, 64);
  ASSERT_EQ(g.originX(), 10);
  ASSERT_EQ(g.originY(), 10);
  viewer.Redraw(g);
  ASSERT_EQ(host().logs().pictureDraws().size(), 1u);
  // The rectangle from the bounds lands in the well drawn from (0, 0).
  EXPECT_EQ(RectOf(host().logs().pictureDraws()[0].destination), (Rect{16, 16, 32, 32}));
  EXPECT_TRUE(PixelIs(g, 1, 16, kBlack));
  EXPECT_TRUE(PixelIs(g, 6, 6, kRed));
  EXPECT_TRUE(PixelIs(g, 21, 21, kRed));
  EXPECT_TRUE(PixelIs(g, 22, 16, kWhite));
  EXPECT_TRUE(PixelIs(g, 33, 16, 0));
}

class ImageViewerRecordsTest : public HostTest {};

TEST_F(ImageViewerRecordsTest, BothClassesShareBehaviourAndPropertiesButNotEvents) {
  const workbench::ClassInfo& classic = host().registry().Class("ImageWell");
  const workbench::ClassInfo& desktop = host().registry().Class("DesktopImageViewer");
  EXPECT_EQ(classic.registrationIndex, 7u);
  EXPECT_EQ(desktop.registrationIndex, 14u);
  EXPECT_EQ(classic.flags, 0x1d8u);
  EXPECT_EQ(desktop.flags, 0x11d8u);
  EXPECT_EQ(classic.behaviourTable, desktop.behaviourTable);
  EXPECT_EQ(classic.propertiesTable, desktop.propertiesTable);
  EXPECT_NE(classic.eventsTable, desktop.eventsTable);
  EXPECT_EQ(classic.attributes,
            (std::vector<workbench::AttributeInfo>{{"Deprecated", std::string("\"DesktopImageViewer\"")}}));
  EXPECT_EQ(desktop.attributes, (std::vector<workbench::AttributeInfo>{{"DefaultEvent", std::string("\"Opening\"")}}));

  for (const workbench::ClassInfo* info : {&classic, &desktop}) {
    SCOPED_TRACE(info->name);
    ExpectRecordNumbers(*info, {.version = 13, .toolbarPicture = 182, .toolbarDownPicture = 183,
                                .defaultWidth = 32, .defaultHeight = 32, .dataSize = 48});
    EXPECT_TRUE(info->layoutFaults.empty());
    EXPECT_TRUE(info->methods.empty());
    EXPECT_TRUE(info->enums.empty());

    ASSERT_EQ(info->properties.size(), 1u);
    const workbench::PropertyInfo& image = info->properties[0];
    EXPECT_EQ(image.group, "Appearance");
    EXPECT_EQ(image.name, "Image");
    EXPECT_EQ(image.type, "Picture");
    EXPECT_EQ(image.flags, 1u);
    EXPECT_EQ(image.param, 32u);
    EXPECT_TRUE(image.enumEntries.empty());
    EXPECT_TRUE(image.attributes.empty());

    std::vector<std::string> events;
    for (const workbench::EventInfo& event : info->events) events.push_back(event.declaration);
    EXPECT_EQ(events, (std::vector<std::string>{"MouseDown(X As Integer, Y As Integer) As Boolean",
                                                "MouseDrag(X As Integer, Y As Integer)",
                                                "MouseUp(X As Integer, Y As Integer)"}));
  }

  ExpectFilledSlots(classic, {0, 1, 2, 3, 4, 5, 9, 10, 12, 19, 21});
}

// Without "DesktopUIControl" every instance is classic: a Desktop viewer
// finds its data at the classic offset and raises the classic events.
class ImageViewerWithoutDesktopClassTest : public HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override {
    options.omittedClasses.insert(workbench::abi::names::kDesktopUIControl);
  }
};

TEST_F(ImageViewerWithoutDesktopClassTest, ADesktopViewerUsesTheClassicTables) {
  workbench::Control& viewer = Create("DesktopImageViewer", 0, 0, 32, 32);
  viewer.Handle("MouseDown", {.result = true});
  EXPECT_TRUE(viewer.MouseDown(3, 3));
  ASSERT_EQ(host().logs().events().size(), 1u);
  EXPECT_EQ(host().logs().events()[0].eventClass, "ImageWell");
}

}  // namespace
}  // namespace vantrel_test
