// Controls drawn into a context that is not a fresh surface of their own:
// the Graphics' area inside a larger surface, reached through a translated
// (and possibly scaled) matrix, and clipped. Every gallery cell must draw
// the same pixels inside the clip as it does on a plain Graphics, leave the
// clipped-off part of its area untouched and put no ink outside the clip:
// a control that resets the matrix or the clip, or draws on the target
// surface through a context of its own, fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "desktop/Theme.h"
#include "gallery/Gallery.h"
#include "support/HostTest.h"

namespace vantrel_test {
namespace {

namespace gallery = workbench::gallery;
using workbench::Insets;
using workbench::Surroundings;

struct DevicePixels {
  int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

uint32_t PixelOf(cairo_surface_t* surface, int x, int y) {
  uint32_t pixel;
  std::memcpy(&pixel, cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + 4 * x,
              sizeof pixel);
  return pixel;
}

int LargestChannelDifference(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

// What a cell drawn in surroundings shows, against the same cell drawn on a
// plain Graphics at the same device resolution.
struct CellCheck {
  int differingInsideClip = 0;  // pixels off by more than the tolerance
  int largestDifference = 0;
  int inkInClippedOffPart = 0;  // the area outside the clip must stay empty
  int strayPixels = 0;          // ink on the surface outside the clip
};

CellCheck CheckCell(const gallery::CellImage& surrounded, const gallery::CellImage& plain, const Insets& clip,
                    int tolerance) {
  cairo_surface_flush(surrounded.surface.get());
  cairo_surface_flush(plain.surface.get());
  CellCheck check;
  check.strayPixels = surrounded.strayPixels;
  const double s = surrounded.scale;
  // Inside: whole device pixels only; outside: beyond any pixel the clip
  // edge touches.
  const DevicePixels inside{static_cast<int>(std::ceil(clip.left * s)), static_cast<int>(std::ceil(clip.top * s)),
                            static_cast<int>(std::floor((surrounded.width - clip.right) * s)),
                            static_cast<int>(std::floor((surrounded.height - clip.bottom) * s))};
  const DevicePixels touched{static_cast<int>(std::floor(clip.left * s)), static_cast<int>(std::floor(clip.top * s)),
                             static_cast<int>(std::ceil((surrounded.width - clip.right) * s)),
                             static_cast<int>(std::ceil((surrounded.height - clip.bottom) * s))};
  const int width = std::min(cairo_image_surface_get_width(surrounded.surface.get()),
                             cairo_image_surface_get_width(plain.surface.get()));
  const int height = std::min(cairo_image_surface_get_height(surrounded.surface.get()),
                              cairo_image_surface_get_height(plain.surface.get()));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = PixelOf(surrounded.surface.get(), x, y);
      if (inside.Contains(x, y)) {
        const int difference = LargestChannelDifference(pixel, PixelOf(plain.surface.get(), x, y));
        check.largestDifference = std::max(check.largestDifference, difference);
        if (difference > tolerance) ++check.differingInsideClip;
      } else if (!touched.Contains(x, y) && pixel != 0) {
        ++check.inkInClippedOffPart;
      }
    }
  }
  return check;
}

struct SurroundingsCase {
  const char* name;
  // The clip's insets are from the control's edges; on the redrawAt path
  // the Graphics reaches a margin beyond them.
  Surroundings around;
  gallery::DrawPath path;
  // How far a channel inside the clip may differ from the plain drawing (a
  // clip changes antialiasing by a few steps); unset: not compared. Text
  // under a zoomed matrix is hinted differently from text at a device
  // scale, so a zoomed drawing is only checked against its clip.
  std::optional<int> tolerance;
};

void PrintTo(const SurroundingsCase& c, std::ostream* out) { *out << c.name; }

class SurroundingsTest : public HostTestWithParam<SurroundingsCase> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    std::string error;
    ASSERT_TRUE(workbench::SelectTheme("Adwaita", &error)) << error;
  }
};

TEST_P(SurroundingsTest, EveryCellDrawsInsideTheClipAsOnAPlainGraphics) {
  const SurroundingsCase& c = GetParam();
  gallery::RenderOptions plainOptions;
  plainOptions.path = c.path;
  plainOptions.scale = c.around.zoom;
  plainOptions.surroundings = Surroundings{};
  gallery::RenderOptions surroundedOptions;
  surroundedOptions.path = c.path;
  surroundedOptions.surroundings = c.around;
  if (c.path == gallery::DrawPath::RedrawAt) {
    const int margin = surroundedOptions.redrawAtMargin;
    Insets& clip = *surroundedOptions.surroundings->clip;
    clip = {clip.left + margin, clip.top + margin, clip.right + margin, clip.bottom + margin};
  }
  const gallery::Gallery plain = gallery::Render(host(), plainOptions);
  const gallery::Gallery surrounded = gallery::Render(host(), surroundedOptions);
  ASSERT_EQ(plain.CellCount(), surrounded.CellCount());
  ASSERT_GT(plain.CellCount(), 0u);
  for (size_t row = 0; row < plain.rows.size(); ++row) {
    for (size_t i = 0; i < plain.rows[row].cells.size(); ++i) {
      const gallery::CellImage& cell = surrounded.rows[row].cells[i];
      SCOPED_TRACE(cell.className + " / " + cell.label);
      const CellCheck check = CheckCell(cell, plain.rows[row].cells[i], *c.around.clip, c.tolerance.value_or(255));
      EXPECT_EQ(check.differingInsideClip, 0)
          << "pixels inside the clip differ from the plain drawing, by up to " << check.largestDifference;
      EXPECT_EQ(check.inkInClippedOffPart, 0) << "ink in the part of the area the clip cuts off";
      EXPECT_EQ(check.strayPixels, 0) << "ink on the surface outside the clip";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, SurroundingsTest,
    ::testing::Values(SurroundingsCase{"translated and clipped, redraw", {13, 9, 1.0, Insets{3, 2, 5, 4}},
                                       gallery::DrawPath::Redraw, 8},
                      SurroundingsCase{"translated and clipped, redrawAt", {13, 9, 1.0, Insets{3, 2, 5, 4}},
                                       gallery::DrawPath::RedrawAt, 8},
                      SurroundingsCase{"zoomed by one and a half and clipped", {6, 4, 1.5, Insets{1, 1, 1, 1}},
                                       gallery::DrawPath::Redraw, std::nullopt},
                      SurroundingsCase{"zoomed by two and clipped, redrawAt", {6, 4, 2.0, Insets{1, 1, 1, 1}},
                                       gallery::DrawPath::RedrawAt, std::nullopt}),
    [](const ::testing::TestParamInfo<SurroundingsCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
}  // namespace vantrel_test
