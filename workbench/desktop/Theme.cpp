/*
 * Looks themes up by "NAME" or "NAME:VARIANT" in two places: GTK's compiled-in resources, and the
 * gtk-3.0 folders below the user's and the system's theme directories. Listing and checking both
 * go through those two places. Selecting a theme runs the check first once GTK has its settings,
 * then sets GTK_THEME and makes GTK load it again. The colour readers keep nothing between calls:
 * each one builds a window that is never shown, reads its style and destroys it, so the answer
 * follows the theme in force at that moment.
 */
#include "desktop/Theme.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

#include "desktop/Surfaces.h"

namespace workbench {


namespace {

uint32_t ToArgb(const GdkRGBA& rgba) {
  const auto channel = [](double value) {
    // Clamping comes first because a value outside 0 to 1 would spill into the neighbouring
    // channels when shifted. 0.5 gives 127.5, rounded to 128 (0x80).
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
  };
  return channel(rgba.alpha) << 24 | channel(rgba.red) << 16 | channel(rgba.green) << 8 | channel(rgba.blue);
}

constexpr const char* kBuiltInThemes = "/org/gtk/libgtk/theme/";

std::vector<std::string> ThemeRoots() {
  std::vector<std::string> roots = {std::string(g_get_user_data_dir()) + "/themes",
                                    std::string(g_get_home_dir()) + "/.themes"};
  // GLib owns this null-terminated array, so it is not freed here. The roots need not exist;
  // callers test for that.
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir) roots.push_back(std::string(*dir) + "/themes");
  return roots;
}

// "gtk.css" is the theme itself, "gtk-VARIANT.css" a variant of it;
// "gtk-keys.css" holds key bindings, which are no theme.
void AddThemeFile(const std::string& name, const std::string& file, std::vector<std::string>& themes) {
  const std::string suffix = ".css";
  if (file == "gtk-keys.css") return;
  if (file == "gtk.css") {
    themes.push_back(name);
  } else if (file.rfind("gtk-", 0) == 0 && file.size() > 4 + suffix.size() &&
             file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
    // "gtk-dark.css" has 12 characters, so substr(4, 4) leaves "dark". The length test above turns
    // away "gtk-.css", whose variant would be empty.
    themes.push_back(name + ":" + file.substr(4, file.size() - 4 - suffix.size()));
  }
}

// GTK's resources also hold the styles it embeds in other programs
// ("contained") and the one that imitates another desktop: no theme a user
// picks.
bool IsThemeForUsers(const std::string& theme) {
  return theme.find("contained") == std::string::npos && theme.rfind("win32", 0) != 0;
}

void AddBuiltInThemes(std::vector<std::string>& themes) {
  // Null when the path holds nothing; the loop tests for that and g_strfreev accepts null.
  gchar** names = g_resources_enumerate_children(kBuiltInThemes, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  for (gchar** name = names; name && *name; ++name) {
    std::string theme = *name;
    // Sub-folders are listed with a trailing slash, which must not end up in the theme's name.
    if (!theme.empty() && theme.back() == '/') theme.pop_back();
    const std::string folder = std::string(kBuiltInThemes) + theme + "/";
    gchar** files = g_resources_enumerate_children(folder.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    std::vector<std::string> found;
    for (gchar** file = files; file && *file; ++file) AddThemeFile(theme, *file, found);
    // The filter sees the full "NAME:VARIANT", and only for built-in themes; installed ones are
    // listed unfiltered.
    std::copy_if(found.begin(), found.end(), std::back_inserter(themes), IsThemeForUsers);
    g_strfreev(files);
  }
  g_strfreev(names);
}

void AddInstalledThemes(std::vector<std::string>& themes) {
  std::error_code error;
  for (const std::string& root : ThemeRoots()) {
    // With an error_code, a root that is missing or cannot be opened is passed over instead of
    // throwing.
    if (!std::filesystem::is_directory(root, error)) continue;
    for (const auto& theme : std::filesystem::directory_iterator(root, error)) {
      const std::filesystem::path gtk3 = theme.path() / "gtk-3.0";
      if (!std::filesystem::is_directory(gtk3, error)) continue;
      for (const auto& file : std::filesystem::directory_iterator(gtk3, error)) {
        AddThemeFile(theme.path().filename().string(), file.path().filename().string(), themes);
      }
    }
  }
}

bool ThemeFileExists(const std::string& name, const std::string& variant) {
  const std::string file = variant.empty() ? "gtk.css" : "gtk-" + variant + ".css";
  // "Adwaita" with the variant "dark" becomes /org/gtk/libgtk/theme/Adwaita/gtk-dark.css.
  const std::string resource = kBuiltInThemes + name + "/" + file;
  if (g_resources_get_info(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr)) return true;
  for (const std::string& root : ThemeRoots()) {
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
  // g_object_get hands out a copy, which is freed below once the old name is set again.
  g_object_get(settings, "gtk-theme-name", &current, nullptr);
  g_object_set(settings, "gtk-theme-name", "vantrel-theme-reload", nullptr);
  g_object_set(settings, "gtk-theme-name", current ? current : "Adwaita", nullptr);
  g_free(current);
}

}  // namespace

bool ThemeExists(const std::string& theme) {
  // Without a colon, substr(0, npos) keeps the whole text as the name. "Adwaita:" has an empty
  // variant and so counts as "Adwaita"; ":dark" has no name and is refused.
  const size_t colon = theme.rfind(':');
  const std::string name = theme.substr(0, colon);
  const std::string variant = colon == std::string::npos ? "" : theme.substr(colon + 1);
  return !name.empty() && ThemeFileExists(name, variant);
}

std::vector<std::string> InstalledThemes() {
  std::vector<std::string> themes;
  AddBuiltInThemes(themes);
  AddInstalledThemes(themes);
  // unique drops only neighbouring duplicates, so the sort must come first. A theme found under
  // two roots is listed once.
  std::sort(themes.begin(), themes.end());
  themes.erase(std::unique(themes.begin(), themes.end()), themes.end());
  return themes;
}

bool SelectTheme(const std::string& theme, std::string* error) {
  const bool initialised = gtk_settings_get_default() != nullptr;
  if (initialised && !ThemeExists(theme)) {
    if (error) *error = "GTK has no theme \"" + theme + "\"";
    return false;
  }
  // Must precede the reload, which reads this variable. A refused theme returns above and leaves
  // the environment untouched.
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
  // PixelAt reads the pixels directly, so cairo's pending drawing has to be flushed first.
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
  // The weights add up to 1, so the result stays within 0 to 255 and 128 is the middle. A grey of
  // 0x333333 gives 51, which is dark.
  const double luminance =
      0.2126 * ((pixel >> 16) & 0xFF) + 0.7152 * ((pixel >> 8) & 0xFF) + 0.0722 * (pixel & 0xFF);
  return luminance < 128.0;
}

}  // namespace workbench
