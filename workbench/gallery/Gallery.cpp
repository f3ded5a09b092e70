/*
 * Draws each planned cell of the gallery through a live host control and keeps the result as an
 * image with its findings. Render makes the shared pictures once, walks the rows from CellsFor and
 * hands each cell to RenderCell, which creates a control, lays out the window, prepares the
 * control, draws it and cuts out its rectangle. That order matters: preparation needs a control
 * with its allocation, and the image must be taken before control and Graphics are given up. The
 * Gallery queries then only read the stored findings.
 */
#include "gallery/Gallery.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "desktop/Surfaces.h"
#include "desktop/Theme.h"

namespace workbench::gallery {
namespace {

// Gives the widgets in the host's window their allocation now rather than
// at the window's next frame: the controls with a widget of their own draw
// at its allocation on the redraw path.
void LayOutHostWindow(Host& host) {
  if (!host.gtk().window()) return;
  gtk_container_check_resize(GTK_CONTAINER(host.gtk().window()));
  host.gtk().PumpEvents();
}

// The rectangle (x, y, width, height), in logical pixels, of `source`.
SurfacePtr CopyRegion(cairo_surface_t* source, int x, int y, int width, int height, double scale) {
  // Painting the source at (-x, -y) brings its point (x, y) to the copy's origin: with x = 7,
  // column 7 becomes column 0. The SOURCE operator replaces pixels, alpha included, so
  // transparency survives for HasInk to judge.
  SurfacePtr copy = MakeSurface(width, height, scale);
  cairo_t* cr = cairo_create(copy.get());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, -x, -y);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

// Looks at the alpha byte alone, so an opaque black pixel counts as ink and so does the faintest
// translucent one. The loops run over device pixels and stop at the first hit; a surface without
// pixels has no ink.
bool HasInk(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((PixelAt(surface, x, y) >> 24) != 0) return true;
    }
  }
  return false;
}

// A diagonal two-colour gradient with a white disc: position, size and
// scaling mistakes all change what shows.
void PaintPattern(Picture& picture, uint32_t from, uint32_t to) {
  cairo_t* cr = cairo_create(picture.surface());
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, picture.width(), picture.height());
  // Each colour is 0xRRGGBB, split into bytes and scaled to 0..1: the red of 0xE66100 is 0xE6 =
  // 230, giving about 0.90.
  cairo_pattern_add_color_stop_rgb(gradient, 0, ((from >> 16) & 0xFF) / 255.0, ((from >> 8) & 0xFF) / 255.0,
                                   (from & 0xFF) / 255.0);
  cairo_pattern_add_color_stop_rgb(gradient, 1, ((to >> 16) & 0xFF) / 255.0, ((to >> 8) & 0xFF) / 255.0,
                                   (to & 0xFF) / 255.0);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  // The smaller side sets the radius, so the disc stays inside a picture of any proportion: 20 x
  // 14 gives radius 3.5 around (7, 5.6). The off-centre position makes a flipped picture show.
  const double radius = std::min(picture.width(), picture.height()) / 4.0;
  cairo_arc(cr, picture.width() * 0.35, picture.height() * 0.4, radius, 0, 2 * G_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(picture.surface());
}

}  // namespace

// ---------------------------------------------------------------------------
// CellContext

void CellContext::SetEnum(const std::string& property, const std::string& entry) {
  // The value set is the entry's zero-based place in the property's list, so the third entry sets
  // 2. An unknown property yields an empty list and ends in the same usage error, leaving the
  // control unchanged.
  const PropertyInfo* info = control.cls().FindProperty(property);
  const std::vector<std::string> entries = info ? info->enumEntries : std::vector<std::string>{};
  const auto found = std::find(entries.begin(), entries.end(), entry);
  if (found == entries.end()) {
    host.ReportError(ErrorKind::Usage, "gallery",
                     control.className() + "." + property + " offers no entry \"" + entry + "\"");
    return;
  }
  control.SetInteger(property, static_cast<int32_t>(found - entries.begin()));
}

// The property's record decides the form: an object property gets a new colour group, anything
// else, an unknown name included, goes to SetInteger with the colour's bits.
void CellContext::SetColor(const std::string& property, abi::Color color) {
  const PropertyInfo* info = control.cls().FindProperty(property);
  if (info && info->kind == ValueKind::Object) {
    ColorGroup& group = host.MakeColorGroup(color);
    control.SetObjectTemporary(property, group);
    return;
  }
  control.SetInteger(property, static_cast<int32_t>(color));
}

// ---------------------------------------------------------------------------
// Cells and rendering

Resources MakeResources(Host& host) {
  Resources resources;
  resources.icon = &host.MakePicture(16, 16);
  PaintPattern(*resources.icon, 0xE66100, 0x5D3FD3);
  resources.smallPicture = &host.MakePicture(20, 14);
  PaintPattern(*resources.smallPicture, 0x2EC27E, 0x1C71D8);
  resources.largePicture = &host.MakePicture(56, 48);
  PaintPattern(*resources.largePicture, 0xF5C211, 0xC01C28);
  return resources;
}

namespace {

// Draws the prepared control along the chosen path into a Graphics the
// cell's size plus `margin` all round.
Graphics& DrawControl(Host& host, Control& control, const CellPlan& cell, const RenderOptions& options, int margin) {
  // The margin is added on both sides: a 100 x 22 cell with margin 7 draws into 114 x 36. The
  // caller releases the returned Graphics.
  GraphicsSetup setup;
  setup.scale = options.scale;
  setup.surroundings = options.surroundings;
  const bool redraw = options.path == DrawPath::Redraw;
  const int graphicsWidth = cell.width + 2 * margin;
  const int graphicsHeight = cell.height + 2 * margin;
  Graphics& graphics = redraw ? host.MakeRedrawGraphics(control, graphicsWidth, graphicsHeight, setup)
                              : host.MakeGraphics(graphicsWidth, graphicsHeight, setup);
  if (redraw) {
    control.Redraw(graphics);
  } else {
    control.RedrawAt(graphics);
  }
  return graphics;
}

// The control's rectangle of what it drew, with its blank and stray-pixel
// findings.
CellImage ImageOf(const std::string& className, const CellPlan& cell, const RenderOptions& options,
                  Graphics& graphics, int margin) {
  const SurfacePtr area(graphics.CopyArea());
  // The control's bounds start at `margin`, while the copied area starts at the Graphics' origin;
  // the difference is the control's place in the copy. With margin 7, origin 0 gives 7 and origin
  // 7 gives 0.
  const int cellX = margin - graphics.originX();
  const int cellY = margin - graphics.originY();
  CellImage image;
  image.className = className;
  image.id = cell.id;
  image.label = cell.label;
  image.width = cell.width;
  image.height = cell.height;
  // A zoomed context drew more device pixels than the scale alone gives:
  // the cell keeps them all.
  image.scale = options.scale * graphics.surroundings().zoom;
  image.surface = CopyRegion(area.get(), cellX, cellY, cell.width, cell.height, image.scale);
  // Only the cut-out rectangle is tested, so a control that drew solely in the margin is still
  // blank.
  image.blank = !HasInk(image.surface.get());
  image.strayPixels = graphics.CountStrayPixels();
  return image;
}

}  // namespace

CellImage RenderCell(Host& host, const Resources& resources, const std::string& className, const CellPlan& cell,
                     const RenderOptions& options) {
  const int margin = options.path == DrawPath::RedrawAt ? options.redrawAtMargin : options.redrawPosition;
  // Remembers where this cell's errors begin in the host's running list.
  const size_t errorsBefore = host.errors().size();
  // The order is top, left, bottom, right: margin 7 with a 100 x 22 cell gives 7, 7, 29, 107. Each
  // sum has to fit in 16 bits.
  const abi::ControlBounds bounds{static_cast<int16_t>(margin), static_cast<int16_t>(margin),
                                  static_cast<int16_t>(margin + cell.height),
                                  static_cast<int16_t>(margin + cell.width)};
  Control& control = host.Create(className, bounds);
  LayOutHostWindow(host);
  CellContext context{host, control, resources};
  // A cell without preparation shows the control as created; calling an empty std::function would
  // throw.
  if (cell.prepare) cell.prepare(context);
  Graphics& graphics = DrawControl(host, control, cell, options, margin);
  CellImage image = ImageOf(className, cell, options, graphics, margin);
  host.Destroy(control);
  host.objects().Release(graphics.handle());
  // Read after the teardown, so errors recorded by destroying the control or releasing the
  // Graphics count for this cell too.
  for (size_t i = errorsBefore; i < host.errors().size(); ++i) image.errors.push_back(Describe(host.errors()[i]));
  return image;
}

// The text colour is set before any control exists and stays in the host's options afterwards. The
// gallery's title is left empty here.
Gallery Render(Host& host, const RenderOptions& options) {
  // "TextColor() As Color" answers what a real host would: the theme's
  // text colour, so that captions stay readable in a dark theme.
  host.options().textColor = ThemeTextColor() & 0xFFFFFF;
  Gallery gallery;
  gallery.scale = options.scale;
  const Resources resources = MakeResources(host);
  for (const RowPlan& row : CellsFor(host)) {
    RowImages images{row.className, {}};
    for (const CellPlan& cell : row.cells) {
      images.cells.push_back(RenderCell(host, resources, row.className, cell, options));
    }
    gallery.rows.push_back(std::move(images));
  }
  return gallery;
}

// The pointers lead into `rows`, in row and cell order, and hold only while the gallery lives and
// its rows are not changed. The same goes for the two queries below.
std::vector<const CellImage*> Gallery::BlankCells() const {
  std::vector<const CellImage*> found;
  for (const RowImages& row : rows) {
    for (const CellImage& cell : row.cells) {
      if (cell.blank) found.push_back(&cell);
    }
  }
  return found;
}

std::vector<const CellImage*> Gallery::CellsWithStrayPixels() const {
  std::vector<const CellImage*> found;
  for (const RowImages& row : rows) {
    for (const CellImage& cell : row.cells) {
      if (cell.strayPixels > 0) found.push_back(&cell);
    }
  }
  return found;
}

std::vector<const CellImage*> Gallery::CellsWithErrors() const {
  std::vector<const CellImage*> found;
  for (const RowImages& row : rows) {
    for (const CellImage& cell : row.cells) {
      if (!cell.errors.empty()) found.push_back(&cell);
    }
  }
  return found;
}


size_t Gallery::CellCount() const {
  size_t count = 0;
  for (const RowImages& row : rows) count += row.cells.size();
  return count;
}


}  // namespace workbench::gallery
