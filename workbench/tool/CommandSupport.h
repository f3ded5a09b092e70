// What several commands do alike: their synopsis and their opening (the
// words read, the plug-in loaded once in a child), a display of their own
// when the user has none, GTK brought up in the theme asked for, and GDK's
// connection closed before the display the command started goes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desktop/PrivateDisplay.h"
#include "tool/Arguments.h"

namespace workbench::tool {

// A command's synopsis, as `describe` declares its arguments (into values
// that are then thrown away).
template <typename Args>
std::string SynopsisOf(Arguments (*describe)(Args&)) {
  Args unused;
  return describe(unused).Synopsis();
}

// How a command that needs a plug-in starts: reads `words` into
// `arguments`, then loads the plug-in they name once in a child
// (ProbePlugin). Nothing when the command goes on; else the status to end
// with: the help's 0, a usage error's, or why the plug-in is no good (the
// line already printed).
std::optional<int> ReadWordsAndProbePlugin(Arguments& arguments, const std::vector<std::string>& words);

// The user's display, or without one an X server of the command's own;
// false (with the reason printed) when none could be started.
bool EnsureDisplay(PrivateDisplay& display);
// 0 when GTK has `theme` (or none was asked for); else prints, as a usage
// error, that it has not and the themes installed, and returns the status.
int CheckTheme(const Arguments& arguments, const std::string& theme);
// The reader of --theme: any name but the empty one (which GTK would take
// as its default without a word).
ValueReader ThemeName(std::string& out);
// Brings GTK up for a command that draws: quiet, in `theme` (none: GTK's
// own), on the user's display or else on `display`, then refuses a theme
// GTK has not got (CheckTheme). 0 when the command can draw; else the
// status to end with, the reason printed.
int StartGtkInTheme(const Arguments& arguments, const std::string& theme, PrivateDisplay& display);
// Closes GDK's connection to the X server the command started, if it did,
// so that nothing talks to that server once `display` has stopped it.
void CloseGdkBeforeOwnServer(const PrivateDisplay& display);

}  // namespace workbench::tool
