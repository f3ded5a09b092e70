// What the suite measures: every redraw case (a control in one of its main
// states), the non-drawing callbacks, and the growth of redrawing many
// controls. Google Benchmark and the instruction-count mode run the same
// list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Drawers.h"
#include "PluginInstances.h"

namespace bench {

// The floor drawn another way: with a cost the control's drawing routine
// prescribes on top, or without one the plug-in could drop.
struct FloorVariant {
  std::string name;         // short, for the measure's name
  std::string description;  // what it changes against the floor
  std::function<std::unique_ptr<Drawer>()> make;
};

struct RedrawCase {
  std::string control;  // "bevel button"
  std::string state;    // "hover"
  std::vector<std::string> classes;
  int width = 0;
  int height = 0;
  std::function<void(PluginInstance&)> setup;
  std::string widgetName;  // GTK's nearest widget, as the table names it
  std::function<std::unique_ptr<Drawer>()> widget;
  std::function<std::unique_ptr<Drawer>()> floor;
  std::vector<FloorVariant> floorVariants{};
};

std::vector<RedrawCase> RedrawCases();

// One measured unit of work: `run` is called once per iteration and does
// `items` pieces of work (controls redrawn, calls made).
struct Measure {
  std::string name;
  std::string group;  // "redraw", "callback", "growth"
  int64_t items = 1;
  std::function<void()> run;
  // For redraws: the surface the drawing lands in.
  std::function<cairo_surface_t*()> surface{};
};

// Builds the instances, widgets and floors of the measures whose names
// contain `filter` (all for an empty filter), in both hosts.
std::vector<Measure> BuildMeasures(const Hosts& hosts, const std::string& filter = {});

// Names, so the tables can find the figures again.
std::string RedrawName(const RedrawCase& c, const std::string& variant);
std::string LeanVariant(const std::string& className);
std::string WorkbenchVariant(const std::string& className);
inline const char kWidgetVariant[] = "gtk";
inline const char kFloorVariant[] = "floor";
std::string FloorVariantName(const FloorVariant& variant);

struct CallbackCase {
  std::string call;       // what is called
  std::string className;  // on which class
  std::function<void(PluginInstance&)> setup;
  std::function<void(PluginInstance&)> invoke;
};
std::vector<CallbackCase> CallbackCases();
std::string CallbackName(const CallbackCase& c, HostKind host);
inline const char kBareCallName[] = "callback/bare indirect call";

struct GrowthCase {
  std::string className;
  int width;
  int height;
  std::function<void(PluginInstance&)> setup{};  // after each instance is made
};
std::vector<GrowthCase> GrowthCases();
inline constexpr int kGrowthCounts[] = {1, 10, 100, 1000};
std::string GrowthName(const GrowthCase& c, HostKind host, int count);

}  // namespace bench
