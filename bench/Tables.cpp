/*
 * Prints measured figures as Markdown tables for redraws, callbacks and growth with the number of
 * controls. ReadFigures can fill the map from a text file; each printer then walks its case list,
 * builds the names of the figures it wants and looks them up with Find. A figure that was not
 * measured stays an empty optional through the formatters and appears as a dash, so a partial run
 * still gives complete rows. Heading, rule line and rows are written separately and must keep the
 * same number of columns.
 */
#include "Tables.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "Cases.h"

namespace bench {
namespace {

// The goal for a redraw: at most 1.10 times the floor, and no slower than
// GTK's own nearest widget. For a non-drawing callback: under 200 ns.
constexpr double kFloorLimit = 1.10;
constexpr double kWidgetLimit = 1.00;
constexpr double kCallbackLimitNs = 200.0;

// An empty result keeps a missing figure apart from a measured zero.
std::optional<double> Find(const Figures& figures, const std::string& name) {
  auto it = figures.perItem.find(name);
  if (it == figures.perItem.end()) return std::nullopt;
  return it->second;
}

// Redraw and growth figures: microseconds, or thousands of instructions.
std::string Large(const Figures& figures, std::optional<double> value) {
  // Both kinds are divided by 1000 and differ only in decimals: 12340 ns prints as 12.34, 45678
  // instructions as 45.7.
  if (!value) return "-";
  char text[32];
  if (figures.kind == Figure::Nanoseconds) {
    std::snprintf(text, sizeof text, "%.2f", *value / 1000.0);
  } else {
    std::snprintf(text, sizeof text, "%.1f", *value / 1000.0);
  }
  return text;
}

// Prints the figure unscaled, for calls too short to show well in thousands.
std::string Small(std::optional<double> value) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", *value);
  return text;
}

std::string Ratio(std::optional<double> over, std::optional<double> under) {
  // A zero or negative divisor gives a dash instead of an infinite or meaningless ratio. Otherwise
  // 150 over 120 prints as 1.25.
  if (!over || !under || *under <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *over / *under);
  return text;
}

// Tests both limits on unrounded figures and lists each miss. With plug-in 120, widget 100 and
// floor 100 the result is "misses: floor x1.20, GTK x1.20". A figure exactly on the widget limit
// still meets it. Because only the text is rounded, 1103 against a floor of 1000 misses and reads
// "floor x1.10".
std::string GoalVerdict(std::optional<double> plugin, std::optional<double> widget, std::optional<double> floor) {
  if (!plugin || !widget || !floor) return "-";
  std::string misses;
  char text[64];
  if (*plugin > kFloorLimit * *floor) {
    std::snprintf(text, sizeof text, "floor x%.2f", *plugin / *floor);
    misses += text;
  }
  if (*plugin > kWidgetLimit * *widget) {
    std::snprintf(text, sizeof text, "%sGTK x%.2f", misses.empty() ? "" : ", ", *plugin / *widget);
    misses += text;
  }
  return misses.empty() ? "met" : "misses: " + misses;
}

// Must agree with the division by 1000 in Large, since the tables print this unit beside its
// numbers.
const char* LargeUnit(const Figures& figures) { return figures.kind == Figure::Nanoseconds ? "us" : "kIr"; }

}  // namespace

void PrintRedrawTable(const Figures& figures, std::FILE* out) {
  const char* unit = LargeUnit(figures);
  std::fprintf(out,
               "| Control | State | Class | (a) lean %s | (a) workbench %s | (b) GTK widget | (b) %s | (c) floor %s | "
               "a/b lean | a/c lean | a/b workbench | a/c workbench | goal (lean host) |\n",
               unit, unit, unit, unit);
  std::fprintf(out, "|---|---|---|---:|---:|---|---:|---:|---:|---:|---:|---:|---|\n");
  std::vector<const RedrawCase*> withVariants;
  // withVariants keeps pointers into this vector, so it has to stay alive and unchanged until the
  // second table is done.
  const std::vector<RedrawCase> cases = RedrawCases();
  for (const RedrawCase& c : cases) {
    // Widget and floor belong to the case, not to a class, so one lookup serves all of the case's
    // rows.
    const auto widget = Find(figures, RedrawName(c, kWidgetVariant));
    const auto floor = Find(figures, RedrawName(c, kFloorVariant));
    for (const std::string& cls : c.classes) {
      const auto lean = Find(figures, RedrawName(c, LeanVariant(cls)));
      const auto bench = Find(figures, RedrawName(c, WorkbenchVariant(cls)));
      // The verdict judges the lean figure alone; the workbench figure appears only in its own
      // column and ratios.
      std::fprintf(out, "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", c.control.c_str(),
                   c.state.c_str(), cls.c_str(), Large(figures, lean).c_str(), Large(figures, bench).c_str(),
                   c.widgetName.c_str(), Large(figures, widget).c_str(), Large(figures, floor).c_str(),
                   Ratio(lean, widget).c_str(), Ratio(lean, floor).c_str(), Ratio(bench, widget).c_str(),
                   Ratio(bench, floor).c_str(), GoalVerdict(lean, widget, floor).c_str());
    }
    if (!c.floorVariants.empty()) withVariants.push_back(&c);
  }
  if (withVariants.empty()) return;
  std::fprintf(out, "\nThe floor drawn another way (the first class's lean-host figure for comparison):\n\n");
  std::fprintf(out, "| Control | State | Floor variant | floor %s | variant %s | variant / floor | (a) lean / variant |\n",
               unit, unit);
  std::fprintf(out, "|---|---|---|---:|---:|---:|---:|\n");
  for (const RedrawCase* c : withVariants) {
    const auto floor = Find(figures, RedrawName(*c, kFloorVariant));
    // A case with floor variants needs at least one class, because front() on an empty list is
    // undefined.
    const auto lean = Find(figures, RedrawName(*c, LeanVariant(c->classes.front())));
    for (const FloorVariant& variant : c->floorVariants) {
      const auto other = Find(figures, RedrawName(*c, FloorVariantName(variant)));
      // Above 1.00 in the first ratio means the variant costs more than the regular floor; the
      // second sets the plug-in against the variant.
      std::fprintf(out, "| %s | %s | %s | %s | %s | %s | %s |\n", c->control.c_str(), c->state.c_str(),
                   variant.description.c_str(), Large(figures, floor).c_str(), Large(figures, other).c_str(),
                   Ratio(other, floor).c_str(), Ratio(lean, other).c_str());
    }
  }
}

void PrintCallbackTable(const Figures& figures, std::FILE* out) {
  // The limit is a time, so for instruction counts the verdict column is left out of heading, rule
  // and rows alike.
  const bool ns = figures.kind == Figure::Nanoseconds;
  const char* unit = ns ? "ns" : "Ir";
  const auto bare = Find(figures, kBareCallName);
  std::fprintf(out, "Bare indirect call: %s %s\n\n", Small(bare).c_str(), unit);
  std::fprintf(out, "| Call | Class | lean host %s | x bare call | workbench %s | workbench / lean |%s\n", unit,
               unit, ns ? " under 200 ns (lean) |" : "");
  std::fprintf(out, "|---|---|---:|---:|---:|---:|%s\n", ns ? "---|" : "");
  for (const CallbackCase& c : CallbackCases()) {
    const auto lean = Find(figures, CallbackName(c, HostKind::Lean));
    const auto bench = Find(figures, CallbackName(c, HostKind::Workbench));
    std::string verdict;
    // The cell brings its own closing bar, so an empty string adds no column. The comparison is
    // strict: 199.9 gives yes, 200.0 gives no.
    if (ns) verdict = !lean ? " - |" : *lean < kCallbackLimitNs ? " yes |" : " no |";
    std::fprintf(out, "| %s | %s | %s | %s | %s | %s |%s\n", c.call.c_str(), c.className.c_str(),
                 Small(lean).c_str(), Ratio(lean, bare).c_str(), Small(bench).c_str(), Ratio(bench, lean).c_str(),
                 verdict.c_str());
  }
}

void PrintGrowthTable(const Figures& figures, std::FILE* out) {
  const char* unit = LargeUnit(figures);
  std::fprintf(out, "Per control, redrawing N controls (%s):\n\n", unit);
  std::fprintf(out, "| Class | Host |");
  for (int count : kGrowthCounts) std::fprintf(out, " N=%d |", count);
  std::fprintf(out, " N=1000 / N=1 |\n|---|---|");
  // One rule cell per count, to match the heading loop above; the value itself is not needed.
  for (int count : kGrowthCounts) {
    (void)count;
    std::fprintf(out, "---:|");
  }
  std::fprintf(out, "---:|\n");
  for (const GrowthCase& c : GrowthCases()) {
    for (HostKind host : {HostKind::Lean, HostKind::Workbench}) {
      std::fprintf(out, "| %s | %s |", c.className.c_str(), HostName(host));
      for (int count : kGrowthCounts) {
        std::fprintf(out, " %s |", Large(figures, Find(figures, GrowthName(c, host, count))).c_str());
      }
      // These are per-control figures, so 1.00 means the cost of a control does not rise with
      // their number; 12000 at N=1 and 15000 at N=1000 give 1.25. Both counts are fixed here, so
      // the column shows a dash unless 1 and 1000 were measured.
      std::fprintf(out, " %s |\n", Ratio(Find(figures, GrowthName(c, host, 1000)),
                                         Find(figures, GrowthName(c, host, 1))).c_str());
    }
  }
}

// Adds to the map without clearing it, and a repeated name takes the last value. The kind is not
// read from the file, so the caller has to set it. False means the file could not be opened; an
// empty file succeeds.
bool ReadFigures(const std::string& path, Figures* figures) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Splitting at the last tab lets a name contain tabs itself. Lines without a tab are skipped.
    const size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    // The text after the tab must start with a number, as std::stod throws otherwise.
    figures->perItem[line.substr(0, tab)] = std::stod(line.substr(tab + 1));
  }
  return true;
}

}  // namespace bench
