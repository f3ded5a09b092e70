#include "gallery/Gallery.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace workbench::gallery {
namespace {

// ---------------------------------------------------------------------------
// Small helpers

std::string Lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The control a class implements, the same for both generations:
// "DesktopBevelButton" and "BevelButton" are both "BevelButton".
std::string ControlKind(const std::string& className) {
  constexpr std::string_view kDesktop = "Desktop";
  std::string kind = className;
  if (kind.rfind(kDesktop, 0) == 0 && kind.size() > kDesktop.size()) kind = kind.substr(kDesktop.size());
  if (kind == "ImageWell") kind = "ImageViewer";
  return kind;
}

std::vector<std::string> EntriesOf(const ClassInfo& info, const std::string& property) {
  const PropertyInfo* found = info.FindProperty(property);
  return found ? found->enumEntries : std::vector<std::string>{};
}

// Gives the widgets in the host's window their allocation now rather than
// at the window's next frame: the controls with a widget of their own draw
// at its allocation on the redraw path.
void LayOutHostWindow(Host& host) {
  if (!host.window()) return;
  gtk_container_check_resize(GTK_CONTAINER(host.window()));
  host.PumpEvents();
}

SurfacePtr NewSurface(int width, int height, double scale) {
  const int deviceWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int deviceHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, deviceWidth, deviceHeight));
  cairo_surface_set_device_scale(surface.get(), scale, scale);
  return surface;
}

// The rectangle (x, y, width, height), in logical pixels, of `source`.
SurfacePtr CopyRegion(cairo_surface_t* source, int x, int y, int width, int height, double scale) {
  SurfacePtr copy = NewSurface(width, height, scale);
  cairo_t* cr = cairo_create(copy.get());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, -x, -y);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32_t pixel;
  std::memcpy(&pixel, row + 4 * x, sizeof pixel);
  return pixel;
}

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

void SetSourceArgb(cairo_t* cr, uint32_t argb, double alphaFactor = 1.0) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0 * alphaFactor);
}

// A diagonal two-colour gradient with a white disc: position, size and
// scaling mistakes all change what shows.
void PaintPattern(Picture& picture, uint32_t from, uint32_t to) {
  cairo_t* cr = cairo_create(picture.surface());
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, picture.width(), picture.height());
  cairo_pattern_add_color_stop_rgb(gradient, 0, ((from >> 16) & 0xFF) / 255.0, ((from >> 8) & 0xFF) / 255.0,
                                   (from & 0xFF) / 255.0);
  cairo_pattern_add_color_stop_rgb(gradient, 1, ((to >> 16) & 0xFF) / 255.0, ((to >> 8) & 0xFF) / 255.0,
                                   (to & 0xFF) / 255.0);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  const double radius = std::min(picture.width(), picture.height()) / 4.0;
  cairo_arc(cr, picture.width() * 0.35, picture.height() * 0.4, radius, 0, 2 * G_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(picture.surface());
}

// ---------------------------------------------------------------------------
// Cells of each control

using Prepare = std::function<void(CellContext&)>;

Prepare Steps(std::vector<Prepare> steps) {
  return [steps = std::move(steps)](CellContext& context) {
    for (const Prepare& step : steps) step(context);
  };
}

Prepare Caption(const std::string& text) {
  return [text](CellContext& c) { c.control.SetString("Caption", text); };
}
Prepare Enum(const std::string& property, const std::string& entry) {
  return [property, entry](CellContext& c) { c.SetEnum(property, entry); };
}
Prepare Flag(const std::string& property, bool value) {
  return [property, value](CellContext& c) { c.control.SetBoolean(property, value); };
}
Prepare Colour(const std::string& property, abi::Color color) {
  return [property, color](CellContext& c) { c.SetColor(property, color); };
}
Prepare Disabled() {
  return [](CellContext& c) { c.control.SetEnabled(false); };
}
Prepare Focused() {
  return [](CellContext& c) { c.control.FocusGained(); };
}
Prepare Hovered() {
  return [](CellContext& c) { c.control.MouseEnter(); };
}
Prepare PressedAt(int dx, int dy) {
  return [dx, dy](CellContext& c) { c.control.MouseDown(c.X(dx), c.Y(dy)); };
}
Prepare MovedTo(int dx, int dy) {
  return [dx, dy](CellContext& c) { c.control.MouseMove(c.X(dx), c.Y(dy)); };
}
Prepare WithIcon() {
  return [](CellContext& c) { c.control.SetObject("Icon", *c.resources.icon); };
}
Prepare WithPicture(Picture* Resources::*which) {
  return [which](CellContext& c) { c.control.SetObject("Image", *(c.resources.*which)); };
}

std::vector<CellPlan> BevelButtonCells(const ClassInfo& info) {
  constexpr int kW = 72, kH = 26;
  const Prepare caption = Caption("Bevel");
  std::vector<CellPlan> cells = {
      {"normal", "normal", kW, kH, caption},
      {"hover", "hover", kW, kH, Steps({caption, Hovered()})},
      {"pressed", "pressed", kW, kH, Steps({caption, PressedAt(kW / 2, kH / 2)})},
      {"value-on", "value on", kW, kH,
       Steps({caption, Enum("ButtonStyle", "ToggleButton"), Flag("Value", true)})},
      {"disabled", "disabled", kW, kH, Steps({caption, Disabled()})},
      {"focused", "focused", kW, kH, Steps({caption, Focused()})},
  };
  for (const std::string& entry : EntriesOf(info, "IconAlignment")) {
    cells.push_back({"icon-" + Lowercase(entry), "icon " + entry, 64, 40,
                     Steps({Caption(""), WithIcon(), Enum("IconAlignment", entry)})});
  }
  // Each caption position next to an icon placed where that position has
  // room: beside it for right and left, above and below for the others.
  const auto iconSideFor = [](const std::string& position) -> std::string {
    if (position == "LeftOfIcon") return "Right";
    if (position == "BelowIcon") return "Top";
    if (position == "AboveIcon") return "Bottom";
    return "Left";
  };
  for (const std::string& entry : EntriesOf(info, "CaptionPosition")) {
    cells.push_back({"caption-" + Lowercase(entry), "caption " + entry, 96, 44,
                     Steps({Caption("Text"), WithIcon(), Enum("IconAlignment", iconSideFor(entry)),
                            Enum("CaptionPosition", entry), [](CellContext& c) {
                              c.control.SetInteger("CaptionDelta", 2);
                            }})});
  }
  for (const std::string& entry : EntriesOf(info, "MenuStyle")) {
    if (entry == "None") continue;
    cells.push_back({"menu-" + Lowercase(entry), "menu " + entry, 100, kH,
                     Steps({Caption("Menu"), Enum("MenuStyle", entry)})});
  }
  const Prepare coloured = Steps({Caption("Colour"), Flag("HasBackgroundColor", true),
                                  Colour("BackgroundColor", 0x3A7BD5), Colour("TextColor", 0xFFFFFF)});
  cells.push_back({"background", "background colour", 80, kH, coloured});
  cells.push_back({"background-hover", "colour, hover", 80, kH, Steps({coloured, Hovered()})});
  cells.push_back({"background-pressed", "colour, pressed", 80, kH, Steps({coloured, PressedAt(40, kH / 2)})});
  return cells;
}

// The wheel steps at idle calls more than 10 ticks apart; redraw runs an
// idle call too, but with the clock standing still it does not step again.
Prepare Phase(int phase) {
  return [phase](CellContext& c) {
    const int steps = phase == 0 ? 8 : phase;
    for (int i = 0; i < steps; ++i) {
      c.host.AdvanceTicks(11);
      c.control.Idle();
    }
  };
}

std::vector<CellPlan> ProgressWheelCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  std::vector<CellPlan> cells;
  for (int phase = 0; phase < 8; ++phase) {
    cells.push_back({"phase-" + std::to_string(phase), "phase " + std::to_string(phase), w, h, Phase(phase)});
  }
  cells.push_back({"disabled", "disabled", w, h, Steps({Disabled(), Phase(0)})});
  return cells;
}

std::vector<CellPlan> UpDownArrowsCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  constexpr int kUpperY = 5, kLowerY = 17, kX = 6;
  return {
      {"normal", "normal", w, h, {}},
      {"hover-up", "hover upper", w, h, MovedTo(kX, kUpperY)},
      {"hover-down", "hover lower", w, h, MovedTo(kX, kLowerY)},
      {"pressed-up", "upper pressed", w, h, Steps({MovedTo(kX, kUpperY), PressedAt(kX, kUpperY)})},
      {"pressed-down", "lower pressed", w, h, Steps({MovedTo(kX, kLowerY), PressedAt(kX, kLowerY)})},
      {"disabled", "disabled", w, h, Disabled()},
      {"focused", "focused", w, h, Steps({Flag("AllowFocus", true), Focused()})},
  };
}

std::vector<CellPlan> PlacardCells() {
  constexpr int kW = 64, kH = 40;
  return {
      {"raised", "raised", kW, kH, {}},
      {"sunken", "sunken", kW, kH, Flag("Value", true)},
      {"disabled", "disabled", kW, kH, Disabled()},
  };
}

std::vector<CellPlan> SeparatorCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  return {
      {"horizontal", "horizontal", w, h, {}},
      {"vertical", "vertical", 20, 40, {}},
  };
}

std::vector<CellPlan> PopupArrowCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  std::vector<CellPlan> cells;
  const std::vector<std::string> facings = EntriesOf(info, "FacingDirection");
  for (const std::string& entry : facings) {
    cells.push_back({Lowercase(entry), entry, w, h, Enum("FacingDirection", entry)});
  }
  if (!facings.empty()) {
    cells.push_back({"disabled", "disabled", w, h, Steps({Enum("FacingDirection", facings.front()), Disabled()})});
  }
  return cells;
}

std::vector<CellPlan> DisclosureTriangleCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  std::vector<CellPlan> cells;
  for (const std::string& entry : EntriesOf(info, "FacingDirection")) {
    const std::string id = Lowercase(entry);
    cells.push_back({id, entry + ", collapsed", w, h, Enum("FacingDirection", entry)});
    cells.push_back({id + "-expanded", entry + ", expanded", w, h,
                     Steps({Enum("FacingDirection", entry), Flag("Value", true)})});
  }
  cells.push_back({"pressed", "pressed", w, h, PressedAt(w / 2, h / 2)});
  cells.push_back({"disabled", "disabled", w, h, Disabled()});
  return cells;
}

std::vector<CellPlan> ImageViewerCells() {
  constexpr int kW = 40, kH = 40;
  return {
      {"empty", "empty", kW, kH, {}},
      {"small-picture", "smaller picture", kW, kH, WithPicture(&Resources::smallPicture)},
      {"large-picture", "larger picture", kW, kH, WithPicture(&Resources::largePicture)},
  };
}

std::vector<CellPlan> CellsOf(const ClassInfo& info) {
  const std::string kind = ControlKind(info.name);
  if (kind == "BevelButton") return BevelButtonCells(info);
  if (kind == "ProgressWheel") return ProgressWheelCells(info);
  if (kind == "UpDownArrows") return UpDownArrowsCells(info);
  if (kind == "Placard") return PlacardCells();
  if (kind == "Separator") return SeparatorCells(info);
  if (kind == "PopupArrow") return PopupArrowCells(info);
  if (kind == "DisclosureTriangle") return DisclosureTriangleCells(info);
  if (kind == "ImageViewer") return ImageViewerCells();
  return {{"normal", "normal", static_cast<int>(info.defaultWidth), static_cast<int>(info.defaultHeight), {}}};
}

// ---------------------------------------------------------------------------
// Composition

struct ThemeColours {
  uint32_t background = 0xFFFFFFFF;
  uint32_t text = 0xFF000000;
};

uint32_t ToArgb(const GdkRGBA& rgba) {
  const auto channel = [](double value) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
  };
  return channel(rgba.alpha) << 24 | channel(rgba.red) << 16 | channel(rgba.green) << 8 | channel(rgba.blue);
}

ThemeColours ReadThemeColours() {
  return ThemeColours{ThemeWindowBackground(), ThemeTextColor()};
}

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
constexpr uint32_t kBlankFrame = 0xFFE01B24;
constexpr uint32_t kErrorFrame = 0xFFFF7800;

struct PlacedCell {
  const CellImage* cell;
  int x = 0;  // the box's top-left corner
  int y = 0;
  int boxWidth = 0;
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
  if (cell.blank) return cell.label + " (blank)";
  if (!cell.errors.empty()) return cell.label + " (host error)";
  return cell.label;
}

// Places the cells of one row in lines no wider than the limit.
PlacedRow PlaceRow(cairo_t* measure, const RowImages& row, int top, int maxWidth, int& bottom, int& widest) {
  PlacedRow placed{&row, top, {}};
  const int headerHeight = Measure(measure, row.className, kClassFont).height;
  int y = top + headerHeight + 4;
  int x = kMargin;
  int lineHeight = 0;
  std::vector<size_t> lineStart{0};
  for (const CellImage& cell : row.cells) {
    const TextSize label = Measure(measure, LabelOf(cell), kLabelFont);
    const int boxWidth = std::max(cell.width, label.width) + 2 * kCellPadding;
    const int boxHeight = cell.height + kLabelGap + label.height + 2 * kCellPadding;
    if (x > kMargin && x + boxWidth > maxWidth) {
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
  SurfacePtr scratch = NewSurface(1, 1, 1.0);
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
  layout.height = y + kMargin - kRowGap;
  return layout;
}

void DrawCell(cairo_t* cr, const PlacedCell& placed, const ThemeColours& colours) {
  const CellImage& cell = *placed.cell;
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

// ---------------------------------------------------------------------------
// CellContext

void CellContext::SetEnum(const std::string& property, const std::string& entry) {
  const std::vector<std::string> entries = EntriesOf(control.cls(), property);
  const auto found = std::find(entries.begin(), entries.end(), entry);
  if (found == entries.end()) {
    host.ReportError(ErrorKind::Usage, "gallery",
                     control.className() + "." + property + " offers no entry \"" + entry + "\"");
    return;
  }
  control.SetInteger(property, static_cast<int32_t>(found - entries.begin()));
}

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

std::vector<RowPlan> CellsFor(const Host& host) {
  std::vector<RowPlan> rows;
  for (const ClassInfo& info : host.classes()) rows.push_back({info.name, CellsOf(info)});
  return rows;
}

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

CellImage RenderCell(Host& host, const Resources& resources, const std::string& className, const CellPlan& cell,
                     const RenderOptions& options) {
  const int margin = options.path == DrawPath::RedrawAt ? options.redrawAtMargin : options.redrawPosition;
  const size_t errorsBefore = host.errors().size();
  const abi::ControlBounds bounds{static_cast<int16_t>(margin), static_cast<int16_t>(margin),
                                  static_cast<int16_t>(margin + cell.height),
                                  static_cast<int16_t>(margin + cell.width)};
  Control& control = host.Create(className, bounds);
  LayOutHostWindow(host);
  CellContext context{host, control, resources};
  if (cell.prepare) cell.prepare(context);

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
  const SurfacePtr area(graphics.CopyArea());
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
  image.blank = !HasInk(image.surface.get());
  image.strayPixels = graphics.CountStrayPixels();
  host.Destroy(control);
  host.Release(graphics.handle());
  for (size_t i = errorsBefore; i < host.errors().size(); ++i) image.errors.push_back(Describe(host.errors()[i]));
  return image;
}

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

SurfacePtr Compose(const Gallery& gallery, const ComposeOptions& options) {
  const Layout layout = PlaceGallery(gallery, options);
  const ThemeColours colours = ReadThemeColours();
  SurfacePtr image = NewSurface(layout.width, layout.height, gallery.scale);
  cairo_t* cr = cairo_create(image.get());
  SetSourceArgb(cr, colours.background);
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

bool WritePng(cairo_surface_t* surface, const std::string& path) {
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool WriteCells(const Gallery& gallery, const std::string& directory, std::string* error) {
  for (const RowImages& row : gallery.rows) {
    const std::filesystem::path folder = std::filesystem::path(directory) / row.className;
    std::error_code code;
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

// ---------------------------------------------------------------------------
// Themes

namespace {

bool ThemeFileExists(const std::string& name, const std::string& variant) {
  const std::string file = variant.empty() ? "gtk.css" : "gtk-" + variant + ".css";
  const std::string resource = "/org/gtk/libgtk/theme/" + name + "/" + file;
  if (g_resources_get_info(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr)) return true;
  std::vector<std::string> roots = {std::string(g_get_user_data_dir()) + "/themes",
                                    std::string(g_get_home_dir()) + "/.themes"};
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir) roots.push_back(std::string(*dir) + "/themes");
  for (const std::string& root : roots) {
    if (std::filesystem::exists(root + "/" + name + "/gtk-3.0/" + file)) return true;
  }
  return false;
}

// GTK reads GTK_THEME whenever it loads the theme, and reloads it when the
// theme name setting changes: a change there and back applies the new value.
void ReloadTheme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  gchar* current = nullptr;
  g_object_get(settings, "gtk-theme-name", &current, nullptr);
  g_object_set(settings, "gtk-theme-name", "vantrel-theme-reload", nullptr);
  g_object_set(settings, "gtk-theme-name", current ? current : "Adwaita", nullptr);
  g_free(current);
}

}  // namespace

bool ThemeExists(const std::string& theme) {
  const size_t colon = theme.rfind(':');
  const std::string name = theme.substr(0, colon);
  const std::string variant = colon == std::string::npos ? "" : theme.substr(colon + 1);
  return !name.empty() && ThemeFileExists(name, variant);
}

bool SelectTheme(const std::string& theme, std::string* error) {
  const bool initialised = gtk_settings_get_default() != nullptr;
  if (initialised && !ThemeExists(theme)) {
    if (error) *error = "GTK has no theme \"" + theme + "\"";
    return false;
  }
  setenv("GTK_THEME", theme.c_str(), 1);
  if (initialised) ReloadTheme();
  return true;
}

uint32_t ThemeWindowBackground() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  SurfacePtr probe = NewSurface(4, 4, 1.0);
  cairo_t* cr = cairo_create(probe.get());
  gtk_render_background(gtk_widget_get_style_context(window), cr, 0, 0, 4, 4);
  cairo_destroy(cr);
  gtk_widget_destroy(window);
  cairo_surface_flush(probe.get());
  return PixelAt(probe.get(), 2, 2);
}

uint32_t ThemeTextColor() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GdkRGBA text;
  gtk_style_context_get_color(gtk_widget_get_style_context(window), GTK_STATE_FLAG_NORMAL, &text);
  gtk_widget_destroy(window);
  return ToArgb(text);
}

bool ThemeIsDark() {
  const uint32_t pixel = ThemeWindowBackground();
  const double luminance =
      0.2126 * ((pixel >> 16) & 0xFF) + 0.7152 * ((pixel >> 8) & 0xFF) + 0.0722 * (pixel & 0xFF);
  return luminance < 128.0;
}

// ---------------------------------------------------------------------------
// Comparing images

namespace {

int ChannelDifference(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

bool SameSize(cairo_surface_t* a, cairo_surface_t* b) {
  return cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
         cairo_image_surface_get_height(a) == cairo_image_surface_get_height(b);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct ReadCursor {
  const std::string* bytes;
  size_t offset = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  if (cursor->offset + length > cursor->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
  cursor->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Difference Compare(cairo_surface_t* actual, cairo_surface_t* expected, int channelTolerance) {
  Difference difference;
  if (!SameSize(actual, expected)) {
    difference.sizeMismatch = true;
    return difference;
  }
  cairo_surface_flush(actual);
  cairo_surface_flush(expected);
  for (int y = 0; y < cairo_image_surface_get_height(actual); ++y) {
    for (int x = 0; x < cairo_image_surface_get_width(actual); ++x) {
      const int channel = ChannelDifference(PixelAt(actual, x, y), PixelAt(expected, x, y));
      difference.maxChannelDifference = std::max(difference.maxChannelDifference, channel);
      if (channel > channelTolerance) ++difference.differingPixels;
    }
  }
  return difference;
}

SurfacePtr DiffImage(cairo_surface_t* actual, cairo_surface_t* expected) {
  const int width = std::max(cairo_image_surface_get_width(actual), cairo_image_surface_get_width(expected));
  const int height = std::max(cairo_image_surface_get_height(actual), cairo_image_surface_get_height(expected));
  SurfacePtr diff(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  const auto inside = [](cairo_surface_t* s, int x, int y) {
    return x < cairo_image_surface_get_width(s) && y < cairo_image_surface_get_height(s);
  };
  cairo_surface_flush(actual);
  cairo_surface_flush(expected);
  unsigned char* data = cairo_image_surface_get_data(diff.get());
  const int stride = cairo_image_surface_get_stride(diff.get());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = 0xFFFF00FF;  // outside one of the two images
      if (inside(actual, x, y) && inside(expected, x, y)) {
        const int channel = ChannelDifference(PixelAt(actual, x, y), PixelAt(expected, x, y));
        const uint32_t level = channel == 0 ? 0 : static_cast<uint32_t>(std::min(255, 96 + channel * 16));
        pixel = 0xFF000000 | level << 16 | (level / 4) << 8;
      }
      std::memcpy(data + y * stride + 4 * x, &pixel, sizeof pixel);
    }
  }
  cairo_surface_mark_dirty(diff.get());
  return diff;
}

SurfacePtr RoundTripPng(cairo_surface_t* surface) {
  std::string bytes;
  cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes);
  ReadCursor cursor{&bytes};
  SurfacePtr copy(cairo_image_surface_create_from_png_stream(ReadBytes, &cursor));
  double sx = 1.0, sy = 1.0;
  cairo_surface_get_device_scale(surface, &sx, &sy);
  cairo_surface_set_device_scale(copy.get(), sx, sy);
  return copy;
}

SurfacePtr ReadPng(const std::string& path) {
  SurfacePtr surface(cairo_image_surface_create_from_png(path.c_str()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

}  // namespace workbench::gallery
