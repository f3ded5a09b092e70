// Text on a Graphics, in its font, size, bold and italic: the layout the
// host's string methods draw and measure with.
#include <algorithm>

#include "host/EntryPointSupport.h"

namespace workbench::entry {

PangoLayout* MakeLayout(Graphics& graphics, const std::string& text) {
  PangoLayout* layout = pango_cairo_create_layout(graphics.context());
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, graphics.fontName.empty() ? "Sans" : graphics.fontName.c_str());
  pango_font_description_set_weight(font, graphics.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, graphics.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  const double size = graphics.textSize > 0 ? graphics.textSize : graphics.host().options().defaultTextSize;
  // Like a real host, text sizes beyond any screen, or too small to show,
  // are clamped: the font engine puts the whole cairo context, and the fonts
  // it caches for the process, into an error state otherwise.
  constexpr double kSmallestPixels = 1.0;
  constexpr double kLargestPixels = 1024.0;
  auto pixels = [&](double perUnit) {
    return std::clamp(size * perUnit, kSmallestPixels, kLargestPixels) * PANGO_SCALE;
  };
  switch (graphics.textUnit) {
    case 1:  // pixels
      pango_font_description_set_absolute_size(font, pixels(1.0));
      break;
    case 3:  // inches
      pango_font_description_set_absolute_size(font, pixels(96.0));
      break;
    case 4:  // millimetres
      pango_font_description_set_absolute_size(font, pixels(96.0 / 25.4));
      break;
    default:  // the default unit and points
      pango_font_description_set_absolute_size(font, pixels(96.0 / 72.0));
      break;
  }
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

void SetSourceColor(cairo_t* cr, Color color) {
  cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                       (color & 0xFF) / 255.0);
}

int64_t TextMetric(Graphics& graphics, bool ascent) {
  PangoLayout* layout = MakeLayout(graphics, "Ag");
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  const int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
  g_object_unref(layout);
  return ascent ? baseline : logical.height;
}

}  // namespace workbench::entry
