// What several commands do alike: a display of their own when the user has
// none, and the check of a --theme once GTK can tell which themes exist.
#pragma once

#include <string>

#include "desktop/PrivateDisplay.h"
#include "tool/Arguments.h"

namespace workbench::tool {

// The user's display, or without one an X server of the command's own;
// false (with the reason printed) when none could be started.
bool EnsureDisplay(PrivateDisplay& display);
// 0 when GTK has `theme` (or none was asked for); else prints, as a usage
// error, that it has not and the themes installed, and returns the status.
int CheckTheme(const Arguments& arguments, const std::string& theme);
// The reader of --theme: any name but the empty one (which GTK would take
// as its default without a word).
ValueReader ThemeName(std::string& out);

}  // namespace workbench::tool
