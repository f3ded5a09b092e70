// Live counts of the GTK objects a control plug-in makes: CSS providers,
// buttons, menus, menu items, fixed containers and style contexts.
//
// GLib keeps instance counts only when it is built with debugging, which
// the system's GLib is not (GOBJECT_DEBUG=instance-count then counts
// nothing), so the workbench counts for itself: once GTK is initialised it
// wraps the construction and finalisation of each of these classes. Only
// objects of exactly these types count, not of their subclasses.
#pragma once

#include <string>
#include <vector>

namespace workbench {

struct GtkObjectCount {
  std::string type{};
  int live = 0;
};
using GtkObjectCounts = std::vector<GtkObjectCount>;

// Starts counting; GTK must be initialised. Later calls do nothing.
void StartCountingGtkObjects();
bool CountingGtkObjects();

// The live objects of each counted type now.
GtkObjectCounts CountGtkObjects();

// Adds to `base` what grew from `from` to `to`.
void AddGrowth(GtkObjectCounts& base, const GtkObjectCounts& from, const GtkObjectCounts& to);

// The objects alive in `after` beyond `before`, as "1 GtkStyleContext,
// 2 GtkCssProvider"; empty when none is left over.
std::string GtkObjectsLeftOver(const GtkObjectCounts& before, const GtkObjectCounts& after);

}  // namespace workbench
