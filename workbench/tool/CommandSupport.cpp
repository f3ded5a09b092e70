/*
 * Takes a command from its words to a running GTK and, at the end, off the display it started. A
 * step that returns an int or an optional reports by value: 0 or an empty optional lets the caller
 * go on, and anything else is the status to exit with. The theme is selected before GTK starts,
 * and its name is checked once GTK is up.
 */
#include "tool/CommandSupport.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <iostream>

#include "desktop/Theme.h"
#include "host/HostGtk.h"
#include "tool/Commands.h"
#include "tool/PluginLoading.h"

namespace workbench::tool {

std::optional<int> ReadWordsAndProbePlugin(Arguments& arguments, const std::vector<std::string>& words) {
  if (const Parsed outcome = arguments.Parse(words); outcome != Parsed::Run) return arguments.Finish(outcome);
  // Success is 0 and falls through: returned in the optional, it would read as an order to stop.
  if (const int status = ProbePlugin(arguments.command(), arguments.plugin())) return status;
  return std::nullopt;
}

bool EnsureDisplay(PrivateDisplay& display) {
  const char* userDisplay = std::getenv("DISPLAY");
  // A DISPLAY that is set but empty counts as none.
  if (userDisplay && *userDisplay) return true;
  std::string error;
  if (display.Start(&error)) return true;
  std::cerr << "vantrel: no DISPLAY, and " << error << "\n";
  return false;
}

int CheckTheme(const Arguments& arguments, const std::string& theme) {
  if (theme.empty() || ThemeExists(theme)) return kExitSuccess;
  std::string installed;
  for (const std::string& name : InstalledThemes()) installed += (installed.empty() ? "" : ", ") + name;
  return arguments.UsageError("--theme \"" + theme + "\": GTK has no such theme; installed: " + installed);
}

ValueReader ThemeName(std::string& out) {
  return [&out](const std::string& value) {
    if (value.empty()) return std::string("must name a GTK theme, NAME or NAME:dark (see --theme in --help)");
    out = value;
    return std::string();
  };
}

int StartGtkInTheme(const Arguments& arguments, const std::string& theme, PrivateDisplay& display) {
  SetQuietGtkEnvironment();
  if (!theme.empty()) SelectTheme(theme, nullptr);
  if (!EnsureDisplay(display)) return kExitCannotRun;
  std::string error;
  if (!EnsureGtk(&error)) {
    std::cerr << "vantrel: " << error << "\n";
    return kExitCannotRun;
  }
  return CheckTheme(arguments, theme);
}

void CloseGdkBeforeOwnServer(const PrivateDisplay& display) {
  // When EnsureDisplay settled for the user's display, nothing was started and the connection
  // stays open.
  if (display.running() && gdk_display_get_default()) gdk_display_close(gdk_display_get_default());
}

}  // namespace workbench::tool
