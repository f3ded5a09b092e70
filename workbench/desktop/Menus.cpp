/*
 * Walks GTK's toplevel windows to find the one whose child is a menu, then lists that menu's items
 * or picks one by its label. FindOpenMenu's result can go straight into the other two functions: a
 * null menu gives an empty list, and so a null item.
 */
#include "desktop/Menus.h"

namespace workbench {
namespace {

bool IsShown(GtkWidget* widget, MenuShown shown) {
  return shown == MenuShown::Mapped ? gtk_widget_get_mapped(widget) : gtk_widget_get_visible(widget);
}

}  // namespace

GtkMenu* FindOpenMenu(MenuShown shown) {
  GtkMenu* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* link = toplevels; link != nullptr; link = link->next) {
    GtkWidget* window = GTK_WIDGET(link->data);
    if (!GTK_IS_WINDOW(window) || !gtk_widget_get_visible(window)) continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    // The loop does not stop at a match: a later one replaces it, which makes the last open menu
    // win.
    if (child != nullptr && GTK_IS_MENU(child) && IsShown(child, shown)) found = GTK_MENU(child);
  }
  // Only the list's links are the caller's; the windows still belong to GTK.
  g_list_free(toplevels);
  return found;
}

std::vector<GtkWidget*> MenuItems(GtkMenu* menu) {
  std::vector<GtkWidget*> items;
  if (menu == nullptr) return items;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* link = children; link != nullptr; link = link->next) items.push_back(GTK_WIDGET(link->data));
  g_list_free(children);
  return items;
}

GtkWidget* FindMenuItem(GtkMenu* menu, std::string_view label) {
  for (GtkWidget* item : MenuItems(menu)) {
    if (!GTK_IS_MENU_ITEM(item)) continue;
    const gchar* text = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
    if (text != nullptr && label == text) return item;
  }
  return nullptr;
}

}  // namespace workbench
