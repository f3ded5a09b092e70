// The GTK theme the process draws with: choosing one, and reading the
// colours of the one in force.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace workbench {

// Whether GTK has the theme "NAME" or "NAME:VARIANT" ("Adwaita",
// "Adwaita:dark"), built in or installed. Asks GTK's resources, so it
// answers only once GTK is initialised.
bool ThemeExists(const std::string& theme);
// Every theme ThemeExists answers true for, built in or installed, as
// "NAME" and "NAME:VARIANT" for each variant it has, sorted. Also only once
// GTK is initialised.
std::vector<std::string> InstalledThemes();
// Selects a GTK theme for the process. Before GTK is initialised it only
// sets what initialisation reads; afterwards it also reloads the theme, and
// controls created from then on take it. False, with a message, for a theme
// GTK does not have once GTK can tell (GTK itself would fall back to
// Adwaita silently).
bool SelectTheme(const std::string& theme, std::string* error);
// The window background the theme in force draws, as 0xAARRGGBB.
uint32_t ThemeWindowBackground();
// The theme's text colour, as 0xAARRGGBB: what a host answers for
// "TextColor() As Color" (without the alpha).
uint32_t ThemeTextColor();
// Whether that background is dark: the check that a ":dark" variant took.
bool ThemeIsDark();

}  // namespace workbench
