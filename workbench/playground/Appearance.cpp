// The bar over the playground: the GTK theme, its dark variant and the
// window scale, changed while the window runs; and the window's shortcuts.
#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cstdlib>

#include "desktop/Theme.h"
#include "playground/PlaygroundInternal.h"

// Xlib's macros (None, Bool ...) would clash with the names above.
#include <gdk/gdkx.h>

namespace workbench {
namespace {

constexpr int kScales[] = {1, 2, 3};

// The themes the chooser offers: every one GTK has, by name (the dark
// switch picks the variant).
std::vector<std::string> ThemeNames() {
  std::vector<std::string> names;
  for (const std::string& theme : InstalledThemes()) {
    if (theme.find(':') == std::string::npos) names.push_back(theme);
  }
  return names;
}

// The theme in force: GTK_THEME when set (as SelectTheme sets it), else
// the theme name setting; and whether its dark variant was asked for.
std::pair<std::string, bool> CurrentTheme() {
  std::string theme;
  if (const char* forced = std::getenv("GTK_THEME"); forced && *forced) {
    theme = forced;
  } else if (GtkSettings* settings = gtk_settings_get_default()) {
    gchar* name = nullptr;
    g_object_get(settings, "gtk-theme-name", &name, nullptr);
    theme = name ? name : "Adwaita";
    g_free(name);
  }
  const size_t colon = theme.rfind(':');
  if (colon == std::string::npos) return {theme, false};
  return {theme.substr(0, colon), theme.substr(colon + 1) == "dark"};
}

GtkWidget* BarLabel(const char* text) {
  GtkWidget* label = gtk_label_new(text);
  gtk_widget_set_margin_start(label, 8);
  return label;
}

}  // namespace

GtkWidget* Playground::BuildAppearanceBar() {
  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(bar), 6);
  const auto [current, dark] = CurrentTheme();
  themeChooser_ = gtk_combo_box_text_new();
  int active = -1, index = 0;
  for (const std::string& theme : ThemeNames()) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(themeChooser_), theme.c_str());
    if (theme == current) active = index;
    ++index;
  }
  gtk_combo_box_set_active(GTK_COMBO_BOX(themeChooser_), active);
  darkSwitch_ = gtk_switch_new();
  gtk_switch_set_active(GTK_SWITCH(darkSwitch_), dark);
  gtk_widget_set_valign(darkSwitch_, GTK_ALIGN_CENTER);
  gtk_widget_set_sensitive(darkSwitch_, ThemeExists(current + ":dark"));
  scaleChooser_ = gtk_combo_box_text_new();
  for (size_t i = 0; i < std::size(kScales); ++i) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(scaleChooser_), std::to_string(kScales[i]).c_str());
    if (kScales[i] == static_cast<int>(host_.options().scale)) {
      gtk_combo_box_set_active(GTK_COMBO_BOX(scaleChooser_), static_cast<int>(i));
    }
  }
  // Only X11 lets a program set the scale of its windows.
  gtk_widget_set_sensitive(scaleChooser_, GDK_IS_X11_DISPLAY(gtk_widget_get_display(window_)));
  g_signal_connect(themeChooser_, "changed", G_CALLBACK(PlaygroundSignals::LookChosen), this);
  g_signal_connect(darkSwitch_, "notify::active", G_CALLBACK(PlaygroundSignals::DarkSwitched), this);
  g_signal_connect(scaleChooser_, "changed", G_CALLBACK(PlaygroundSignals::LookChosen), this);
  for (auto [text, widget] : {std::pair{"Theme", themeChooser_}, {"Dark", darkSwitch_}, {"Scale", scaleChooser_}}) {
    gtk_box_pack_start(GTK_BOX(bar), BarLabel(text), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar), widget, FALSE, FALSE, 0);
  }
  return bar;
}

bool Playground::SetLook(const std::string& theme, bool dark, int scale) {
  if (!themeChooser_) return false;
  const std::vector<std::string> themes = ThemeNames();
  const auto found = std::find(themes.begin(), themes.end(), theme);
  const auto scaleAt = std::find(std::begin(kScales), std::end(kScales), scale);
  if (found == themes.end() || scaleAt == std::end(kScales)) return false;
  applyingLook_ = true;
  gtk_combo_box_set_active(GTK_COMBO_BOX(themeChooser_), static_cast<int>(found - themes.begin()));
  gtk_switch_set_active(GTK_SWITCH(darkSwitch_), dark);
  gtk_combo_box_set_active(GTK_COMBO_BOX(scaleChooser_), static_cast<int>(scaleAt - std::begin(kScales)));
  applyingLook_ = false;
  return ApplyLook();
}

// The chosen theme (its dark variant when the switch is on and the theme
// has one) and scale; then every control is drawn again with them, as
// the host redraws its window after a theme change.
bool Playground::ApplyLook() {
  if (applyingLook_ || !themeChooser_) return true;
  gchar* chosen = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(themeChooser_));
  const std::string name = chosen ? chosen : "";
  g_free(chosen);
  bool applied = true;
  if (!name.empty()) {
    const bool hasDark = ThemeExists(name + ":dark");
    gtk_widget_set_sensitive(darkSwitch_, hasDark);
    const bool dark = hasDark && gtk_switch_get_active(GTK_SWITCH(darkSwitch_));
    std::string error;
    applied = SelectTheme(dark ? name + ":dark" : name, &error);
    host_.options().textColor = ThemeTextColor() & 0xFFFFFF;
  }
  const int index = gtk_combo_box_get_active(GTK_COMBO_BOX(scaleChooser_));
  if (index >= 0 && GDK_IS_X11_DISPLAY(gtk_widget_get_display(window_))) {
    const int scale = kScales[index];
    gdk_x11_display_set_window_scale(gtk_widget_get_display(window_), scale);
    host_.options().scale = scale;
  }
  for (const auto& hosted : hosted_) {
    Control& control = *hosted->control;
    control.SetHasScreen(control.hasScreen());  // a screen at the scale now in force
    RequestRedraw(*hosted);
  }
  gtk_widget_queue_draw(window_);
  return applied;
}

// ---------------------------------------------------------------------------
// Shortcuts

void Playground::AddShortcuts() {
  GtkAccelGroup* shortcuts = gtk_accel_group_new();
  for (const guint key : {GDK_KEY_q, GDK_KEY_w}) {
    gtk_accel_group_connect(shortcuts, key, GDK_CONTROL_MASK, GtkAccelFlags{},
                            g_cclosure_new(G_CALLBACK(PlaygroundSignals::CloseShortcut), nullptr, nullptr));
  }
  gtk_window_add_accel_group(GTK_WINDOW(window_), shortcuts);
  g_object_unref(shortcuts);
}

// The window's widgets are going: the controls shown in one of its boxes
// report no widget from now on, the tick stops, and nothing of the window
// is touched again.
void Playground::WindowGone() {
  if (tickSource_) g_source_remove(tickSource_);
  tickSource_ = 0;
  for (const auto& hosted : hosted_) {
    if (hosted->control->widget() == hosted->area) hosted->control->DetachWidget();
    hosted->area = nullptr;
    hosted->frame = nullptr;
    hosted->listLabel = nullptr;
  }
  rows_.clear();
  window_ = inspector_ = inspectorTitle_ = inspectorScroll_ = instanceList_ = nullptr;
  logView_ = pauseButton_ = themeChooser_ = darkSwitch_ = scaleChooser_ = nullptr;
  logBuffer_ = nullptr;
  lastEntryStart_ = nullptr;
}

}  // namespace workbench
