/*
 * Picks the process's GTK theme through the GTK_THEME variable and finds its colours by probing a
 * throwaway window. Before GTK has settings, SelectTheme only sets the variable; afterwards it
 * checks first that the theme exists and then forces a reload. The colour functions create a
 * window that is never shown, ask its style context and destroy it, so they need GTK initialised
 * and answer for the theme in force at that moment.
 */
#include "desktop/Theme.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "desktop/Surfaces.h"

namespace workbench {


namespace {

uint32_t ToArgb(const GdkRGBA& rgba) {
  const auto channel = [](double value) {
    // Clamping comes first so that no channel spills into its neighbour when shifted; 0.5 becomes
    // 128.
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
  };
  return channel(rgba.alpha) << 24 | channel(rgba.red) << 16 | channel(rgba.green) << 8 | channel(rgba.blue);
}

bool ThemeFileExists(const std::string& name, const std::string& variant) {
  const std::string file = variant.empty() ? "gtk.css" : "gtk-" + variant + ".css";
  // Built-in themes live in GTK's resources; installed ones are looked for below, in the user's
  // folders and then the system's. "Adwaita:dark" looks for gtk-dark.css under Adwaita.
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
  // g_object_get hands over a copy of the string, which is freed at the end.
  g_object_get(settings, "gtk-theme-name", &current, nullptr);
  g_object_set(settings, "gtk-theme-name", "vantrel-theme-reload", nullptr);
  g_object_set(settings, "gtk-theme-name", current ? current : "Adwaita", nullptr);
  g_free(current);
}

}  // namespace

bool ThemeExists(const std::string& theme) {
  // Without a colon, rfind gives npos and substr takes the whole text as the name. "Adwaita:" has
  // an empty variant and so looks for gtk.css, like "Adwaita".
  const size_t colon = theme.rfind(':');
  const std::string name = theme.substr(0, colon);
  const std::string variant = colon == std::string::npos ? "" : theme.substr(colon + 1);
  return !name.empty() && ThemeFileExists(name, variant);
}

bool SelectTheme(const std::string& theme, std::string* error) {
  const bool initialised = gtk_settings_get_default() != nullptr;
  // Checked before setenv, so a refused theme leaves GTK_THEME as it was.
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
  SurfacePtr probe = MakeSurface(4, 4, 1.0);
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
  // The weights add up to 1, so the result runs from 0 to 255: a grey of 0x303030 gives 48 and is
  // dark, 0xF0F0F0 gives 240 and is not. Alpha plays no part.
  const double luminance =
      0.2126 * ((pixel >> 16) & 0xFF) + 0.7152 * ((pixel >> 8) & 0xFF) + 0.0722 * (pixel & 0xFF);
  return luminance < 128.0;
}

}  // namespace workbench
