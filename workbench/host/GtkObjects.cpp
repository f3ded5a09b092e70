#include "host/GtkObjects.h"

#include <gtk/gtk.h>

#include <array>

namespace workbench {
namespace {

// One counted class: its type, the class's own constructed and finalize
// (which the counting ones stand in for and call), and the live count.
struct CountedClass {
  GType type = 0;
  void (*constructed)(GObject*) = nullptr;
  void (*finalize)(GObject*) = nullptr;
  int live = 0;
};

constexpr size_t kCountedTypes = 6;
std::array<CountedClass, kCountedTypes> g_counted{};
bool g_counting = false;

CountedClass* CountedOfExactly(GType type) {
  for (CountedClass& counted : g_counted) {
    if (counted.type == type) return &counted;
  }
  return nullptr;
}

// The counted class whose vtable entry led here: the nearest counted
// ancestor of the object's type (a subclass made later inherits the
// counting entries; one that overrides them chains up to them).
CountedClass& CountedAncestorOf(GObject* object) {
  for (GType type = G_OBJECT_TYPE(object); type != 0; type = g_type_parent(type)) {
    if (CountedClass* counted = CountedOfExactly(type)) return *counted;
  }
  g_error("workbench: a counted GTK class's entry reached an object of type %s",
          G_OBJECT_TYPE_NAME(object));
}

void CountingConstructed(GObject* object) {
  if (CountedClass* exact = CountedOfExactly(G_OBJECT_TYPE(object))) ++exact->live;
  CountedClass& own = CountedAncestorOf(object);
  if (own.constructed) own.constructed(object);
}

void CountingFinalize(GObject* object) {
  if (CountedClass* exact = CountedOfExactly(G_OBJECT_TYPE(object))) --exact->live;
  CountedAncestorOf(object).finalize(object);
}

void Count(size_t index, GType type) {
  auto* cls = static_cast<GObjectClass*>(g_type_class_ref(type));
  CountedClass& counted = g_counted[index];
  counted.type = type;
  counted.constructed = cls->constructed;
  counted.finalize = cls->finalize;
  cls->constructed = CountingConstructed;
  cls->finalize = CountingFinalize;
}

}  // namespace

void StartCountingGtkObjects() {
  if (g_counting) return;
  g_counting = true;
  const std::array<GType, kCountedTypes> types = {
      GTK_TYPE_CSS_PROVIDER, GTK_TYPE_BUTTON, GTK_TYPE_MENU,
      GTK_TYPE_MENU_ITEM,    GTK_TYPE_FIXED,  GTK_TYPE_STYLE_CONTEXT};
  for (size_t i = 0; i < types.size(); ++i) Count(i, types[i]);
}

bool CountingGtkObjects() { return g_counting; }

GtkObjectCounts CountGtkObjects() {
  GtkObjectCounts counts;
  if (!g_counting) return counts;
  for (const CountedClass& counted : g_counted) counts.push_back({g_type_name(counted.type), counted.live});
  return counts;
}

void AddGrowth(GtkObjectCounts& base, const GtkObjectCounts& from, const GtkObjectCounts& to) {
  for (size_t i = 0; i < base.size() && i < from.size() && i < to.size(); ++i) {
    base[i].live += to[i].live - from[i].live;
  }
}

std::string GtkObjectsLeftOver(const GtkObjectCounts& before, const GtkObjectCounts& after) {
  std::string text;
  for (const GtkObjectCount& now : after) {
    int was = 0;
    for (const GtkObjectCount& then : before) {
      if (then.type == now.type) was = then.live;
    }
    if (now.live <= was) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(now.live - was) + " " + now.type;
  }
  return text;
}

}  // namespace workbench
