// The gallery as one labelled image, and its cells as files.
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <filesystem>

#include "desktop/Surfaces.h"
#include "desktop/Theme.h"
#include "gallery/Gallery.h"

namespace workbench::gallery {
namespace {

// Cairo takes unpremultiplied channels from 0 to 1, so each byte is divided by 255: 0x80 becomes
// about 0.502.
void SetSourceArgb(cairo_t* cr, uint32_t argb, double alphaFactor = 1.0) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0 * alphaFactor);
}


struct ThemeColours {
  uint32_t background = 0xFFFFFFFF;
  uint32_t text = 0xFF000000;
};

// Both calls create and destroy a window, so Compose reads the colours once and hands the pair
// down to each cell.
ThemeColours ReadThemeColours() {
  return ThemeColours{ThemeWindowBackground(), ThemeTextColor()};
}

// The caller owns the layout and releases it with g_object_unref. The font description can be
// freed right away because the layout keeps a copy.
PangoLayout* TextLayout(cairo_t* cr, const std::string& text, const char* font) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* description = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

struct TextSize {
  int width = 0;
  int height = 0;
};

TextSize Measure(cairo_t* cr, const std::string& text, const char* font) {
  PangoLayout* layout = TextLayout(cr, text, font);
  TextSize size;
  pango_layout_get_pixel_size(layout, &size.width, &size.height);
  g_object_unref(layout);
  return size;
}

void DrawText(cairo_t* cr, const std::string& text, const char* font, double x, double y, uint32_t argb) {
  PangoLayout* layout = TextLayout(cr, text, font);
  cairo_save(cr);
  SetSourceArgb(cr, argb);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

constexpr const char* kTitleFont = "DejaVu Sans Bold 12";
constexpr const char* kClassFont = "DejaVu Sans Bold 10";
constexpr const char* kLabelFont = "DejaVu Sans 8";
constexpr int kMargin = 16;
constexpr int kCellPadding = 6;
constexpr int kLabelGap = 4;
constexpr int kRowGap = 14;
// These two colour the frame around a cell as well as its label, red for a blank cell and orange
// for a host error.
constexpr uint32_t kBlankFrame = 0xFFE01B24;
constexpr uint32_t kErrorFrame = 0xFFFF7800;

struct PlacedCell {
  // Points into the Gallery being composed, as PlacedRow::row does, so the Gallery has to outlive
  // the layout.
  const CellImage* cell;
  int x = 0;  // the box's top-left corner
  int y = 0;
  int boxWidth = 0;
  // Stays 0 until PlaceRow has finished the line the cell stands on.
  int lineHeight = 0;
};

struct PlacedRow {
  const RowImages* row;
  int headerY = 0;
  std::vector<PlacedCell> cells;
};

struct Layout {
  int width = 0;
  int height = 0;
  int titleHeight = 0;
  std::vector<PlacedRow> rows;
};

std::string LabelOf(const CellImage& cell) {
  // Blank outranks errors: a cell with both is labelled and coloured as blank only. PlaceRow
  // measures this full text, so the suffix can widen the box.
  if (cell.blank) return cell.label + " (blank)";
  if (!cell.errors.empty()) return cell.label + " (host error)";
  return cell.label;
}

// Places the cells of one row in lines no wider than the limit.
PlacedRow PlaceRow(cairo_t* measure, const RowImages& row, int top, int maxWidth, int& bottom, int& widest) {
  // Results also go out through two references: bottom is set to the y just below the last line,
  // while widest is only ever raised, so over several calls it collects the rightmost edge of all
  // rows.
  PlacedRow placed{&row, top, {}};
  const int headerHeight = Measure(measure, row.className, kClassFont).height;
  int y = top + headerHeight + 4;
  int x = kMargin;
  int lineHeight = 0;
  // Indices into placed.cells at which lines begin; the last entry belongs to the line being
  // filled.
  std::vector<size_t> lineStart{0};
  for (const CellImage& cell : row.cells) {
    const TextSize label = Measure(measure, LabelOf(cell), kLabelFont);
    // The wider of picture and label decides: a cell of 72 with a label of 90 gets a box of 90 +
    // 12 = 102.
    const int boxWidth = std::max(cell.width, label.width) + 2 * kCellPadding;
    const int boxHeight = cell.height + kLabelGap + label.height + 2 * kCellPadding;
    // With a limit of 300 and boxes of 102, the third box would run from 220 to 322, so it moves
    // to a new line at x = 16. The first test keeps a box wider than the limit from leaving an
    // empty line before it.
    if (x > kMargin && x + boxWidth > maxWidth) {
      // A line's height is known only once the line is full, so it is written back to its cells
      // here. The last line gets the same after the loop.
      for (size_t i = lineStart.back(); i < placed.cells.size(); ++i) placed.cells[i].lineHeight = lineHeight;
      lineStart.push_back(placed.cells.size());
      x = kMargin;
      y += lineHeight;
      lineHeight = 0;
    }
    placed.cells.push_back({&cell, x, y, boxWidth, 0});
    x += boxWidth;
    widest = std::max(widest, x);
    lineHeight = std::max(lineHeight, boxHeight);
  }
  for (size_t i = lineStart.back(); i < placed.cells.size(); ++i) placed.cells[i].lineHeight = lineHeight;
  bottom = y + lineHeight;
  return placed;
}

Layout PlaceGallery(const Gallery& gallery, const ComposeOptions& options) {
  // Pango measures through a cairo context, but the real image cannot exist before its size is
  // known. One pixel is enough, as nothing is drawn on it.
  SurfacePtr scratch = MakeSurface(1, 1, 1.0);
  cairo_t* measure = cairo_create(scratch.get());
  Layout layout;
  int widest = 0;
  int y = kMargin;
  if (options.showTitle) {
    layout.titleHeight = Measure(measure, gallery.title, kTitleFont).height;
    widest = kMargin + Measure(measure, gallery.title, kTitleFont).width;
    y += layout.titleHeight + kRowGap;
  }
  for (const RowImages& row : gallery.rows) {
    int bottom = y;
    layout.rows.push_back(PlaceRow(measure, row, y, options.maxRowWidth, bottom, widest));
    y = bottom + kRowGap;
  }
  cairo_destroy(measure);
  layout.width = widest + kMargin;
  // The last row left a gap after it, which is taken off again: a row ending at 200 makes y 214,
  // and the height is 214 + 16 - 14 = 216.
  layout.height = y + kMargin - kRowGap;
  return layout;
}

void DrawCell(cairo_t* cr, const PlacedCell& placed, const ThemeColours& colours) {
  const CellImage& cell = *placed.cell;
  // Integer division keeps the picture on a whole logical pixel: 31 pixels to spare put it 15 from
  // the left.
  const double cellX = placed.x + (placed.boxWidth - cell.width) / 2;
  const double cellY = placed.y + kCellPadding;
  cairo_save(cr);
  cairo_set_source_surface(cr, cell.surface.get(), cellX, cellY);
  cairo_paint(cr);
  cairo_restore(cr);
  if (cell.blank || !cell.errors.empty()) {
    cairo_save(cr);
    SetSourceArgb(cr, cell.blank ? kBlankFrame : kErrorFrame);
    cairo_set_line_width(cr, 2.0);
    // The stroke is 2 wide and centred 2 pixels outside the cell, so it covers the pixels from 1
    // to 3 away. That touches neither the picture nor the label, which starts 4 below.
    cairo_rectangle(cr, cellX - 2, cellY - 2, cell.width + 4, cell.height + 4);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  const std::string label = LabelOf(cell);
  const TextSize size = Measure(cr, label, kLabelFont);
  const uint32_t labelColour = cell.blank ? kBlankFrame : (cell.errors.empty() ? colours.text : kErrorFrame);
  DrawText(cr, label, kLabelFont, placed.x + (placed.boxWidth - size.width) / 2,
           cellY + cell.height + kLabelGap, labelColour);
}

}  // namespace

// Places everything first, because the image's size comes out of the layout, and then draws in the
// same logical coordinates; gallery.scale turns them into device pixels. The title is drawn under
// the same option that reserved room for it in PlaceGallery.
SurfacePtr Compose(const Gallery& gallery, const ComposeOptions& options) {
  const Layout layout = PlaceGallery(gallery, options);
  const ThemeColours colours = ReadThemeColours();
  SurfacePtr image = MakeSurface(layout.width, layout.height, gallery.scale);
  cairo_t* cr = cairo_create(image.get());
  SetSourceArgb(cr, colours.background);
  // MakeSurface starts out transparent, so the background has to go down before any text or cell.
  cairo_paint(cr);
  if (options.showTitle) DrawText(cr, gallery.title, kTitleFont, kMargin, kMargin, colours.text);
  for (const PlacedRow& row : layout.rows) {
    DrawText(cr, row.row->className, kClassFont, kMargin, row.headerY, colours.text);
    for (const PlacedCell& cell : row.cells) DrawCell(cr, cell, colours);
  }
  cairo_destroy(cr);
  cairo_surface_flush(image.get());
  return image;
}


// Writes each cell to directory/className/id.png and stops at the first failure, leaving the files
// written so far. Existing folders are fine, and existing files of the same name are replaced.
bool WriteCells(const Gallery& gallery, const std::string& directory, std::string* error) {
  for (const RowImages& row : gallery.rows) {
    const std::filesystem::path folder = std::filesystem::path(directory) / row.className;
    std::error_code code;
    // With an error code passed in, a failure is reported through it and not thrown as a
    // filesystem_error.
    std::filesystem::create_directories(folder, code);
    if (code) {
      if (error) *error = "cannot create " + folder.string() + ": " + code.message();
      return false;
    }
    for (const CellImage& cell : row.cells) {
      const std::string path = (folder / (cell.id + ".png")).string();
      if (!WritePng(cell.surface.get(), path)) {
        if (error) *error = "cannot write " + path;
        return false;
      }
    }
  }
  return true;
}

}  // namespace workbench::gallery
