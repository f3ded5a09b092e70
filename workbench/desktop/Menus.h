// Finding the GTK pop-up menu that is open, for whatever drives it from the
// outside: the validate runner, the playground and the tests. GTK puts each
// pop-up menu into a window of its own; the menu is that window's child.
#pragma once

#include <gtk/gtk.h>

#include <string_view>
#include <vector>

namespace workbench {

// How far along the menu must be. Visible: gtk_menu_popup has run (on X11
// the menu can be driven from then on). Mapped: the display server has
// shown it, which is what a compositor's placement waits for.
enum class MenuShown { Visible, Mapped };

// The open menu, or null. With several open (a submenu), the last one GTK
// lists.
GtkMenu* FindOpenMenu(MenuShown shown = MenuShown::Visible);

// The menu's items in order, separators included.
std::vector<GtkWidget*> MenuItems(GtkMenu* menu);

// The first item whose label is `label`, or null.
GtkWidget* FindMenuItem(GtkMenu* menu, std::string_view label);

}  // namespace workbench
