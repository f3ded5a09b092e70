#include "tool/CommandSupport.h"

#include <cstdlib>
#include <iostream>

#include "desktop/Theme.h"
#include "tool/Commands.h"

namespace workbench::tool {

bool EnsureDisplay(PrivateDisplay& display) {
  const char* userDisplay = std::getenv("DISPLAY");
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

}  // namespace workbench::tool
