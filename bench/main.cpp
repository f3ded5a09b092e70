// The performance suite. Without options of its own it runs every measure
// under Google Benchmark (its usual --benchmark_* flags apply), writes the
// raw benchmark lines to stderr and prints the tables of ratios to stdout.
//
//   vantrel_bench [--plugin=PATH] [--benchmark_...]
//   vantrel_bench --count [--count-filter=TEXT]   (run under callgrind)
//   vantrel_bench --table-from=FILE --instructions
//
// --count runs each measure a fixed number of times between callgrind
// client requests: zero the counters, run, dump with the measure's name and
// item count. scripts/callgrind.sh turns the dumps into a FILE of
// instructions per item, and --table-from prints the same tables from it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include "Cases.h"
#include "Tables.h"

#ifndef VANTREL_PLUGIN_PATH
#define VANTREL_PLUGIN_PATH ""
#endif

namespace bench {
namespace {

struct Options {
  std::string plugin = VANTREL_PLUGIN_PATH;
  bool count = false;
  std::string countFilter{};
  std::string tableFrom{};
  bool instructions = false;
  std::string snapshot{};
};

// Takes the suite's own options out of argv, leaving Google Benchmark's.
Options TakeOptions(int* argc, char** argv) {
  Options options;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* prefix) { return arg.substr(std::strlen(prefix)); };
    if (arg.rfind("--plugin=", 0) == 0) {
      options.plugin = value("--plugin=");
    } else if (arg == "--count") {
      options.count = true;
    } else if (arg.rfind("--count-filter=", 0) == 0) {
      options.countFilter = value("--count-filter=");
    } else if (arg.rfind("--table-from=", 0) == 0) {
      options.tableFrom = value("--table-from=");
    } else if (arg.rfind("--snapshot=", 0) == 0) {
      options.snapshot = value("--snapshot=");
    } else if (arg == "--instructions") {
      options.instructions = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return options;
}

void PrintTables(const Figures& figures, std::FILE* out) {
  std::fprintf(out, "\n## Redraw\n\n");
  PrintRedrawTable(figures, out);
  std::fprintf(out, "\n## Non-drawing callbacks\n\n");
  PrintCallbackTable(figures, out);
  std::fprintf(out, "\n## Growth\n\n");
  PrintGrowthTable(figures, out);
}

// Keeps each benchmark's CPU time per item (the median over repetitions)
// while the console reporter writes the usual lines.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  explicit CollectingReporter(const std::map<std::string, int64_t>& items) : items_(items) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string name = run.run_name.function_name;
      auto it = items_.find(name);
      const double items = it != items_.end() ? static_cast<double>(it->second) : 1.0;
      samples_[name].push_back(run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations) / items);
    }
  }

  Figures Collected() const {
    Figures figures;
    for (auto [name, values] : samples_) {
      std::sort(values.begin(), values.end());
      figures.perItem[name] = values[values.size() / 2];
    }
    return figures;
  }

 private:
  const std::map<std::string, int64_t>& items_;
  std::map<std::string, std::vector<double>> samples_{};
};

int RunBenchmarks(std::vector<Measure>& measures, int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::map<std::string, int64_t> items;
  for (Measure& measure : measures) {
    items[measure.name] = measure.items;
    Measure* m = &measure;
    auto* registered = benchmark::RegisterBenchmark(measure.name.c_str(), [m](benchmark::State& state) {
      for (auto _ : state) m->run();
      state.SetItemsProcessed(state.iterations() * m->items);
    });
    registered->Unit(measure.group == "callback" ? benchmark::kNanosecond : benchmark::kMicrosecond);
  }
  CollectingReporter reporter(items);
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const Figures figures = reporter.Collected();
  std::printf("# Vantrel performance run (CPU time per item)\n");
  PrintTables(figures, stdout);
  return 0;
}

// Iterations per measure in the counting run: enough to average out
// one-time work, few enough for the slowest cases under callgrind.
int CountIterations(const Measure& measure) {
  if (measure.group == "growth") return measure.items >= 1000 ? 1 : 3;
  return 20;
}

#if __has_include(<valgrind/callgrind.h>)
int RunCounts(std::vector<Measure>& measures) {
  if (!RUNNING_ON_VALGRIND) std::fprintf(stderr, "bench: --count counts only under valgrind --tool=callgrind\n");
  CALLGRIND_START_INSTRUMENTATION;
  for (Measure& measure : measures) {
    const int iterations = CountIterations(measure);
    measure.run();
    measure.run();
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < iterations; ++i) measure.run();
    const std::string label = measure.name + "|" + std::to_string(iterations * measure.items);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
    std::fprintf(stderr, "counted %s\n", measure.name.c_str());
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  return 0;
}
#else
int RunCounts(std::vector<Measure>&) {
  std::fprintf(stderr, "bench: built without valgrind/callgrind.h; install valgrind and rebuild\n");
  return 1;
}
#endif

// Draws every redraw measure once and writes one sheet: a row per case,
// with the lean host's, the workbench's, GTK's and the floor's drawing of
// its first class side by side, enlarged three times.
int WriteSnapshot(std::vector<Measure>& measures, const std::string& path) {
  constexpr int kScale = 3;
  constexpr int kGap = 6;
  const std::vector<RedrawCase> cases = RedrawCases();
  std::vector<std::vector<cairo_surface_t*>> rows;
  int width = 0;
  int height = 0;
  for (const RedrawCase& c : cases) {
    std::vector<cairo_surface_t*> row;
    for (const std::string& variant : {LeanVariant(c.classes.front()), WorkbenchVariant(c.classes.front()),
                                       std::string(kWidgetVariant), std::string(kFloorVariant)}) {
      for (Measure& m : measures) {
        if (m.name != RedrawName(c, variant) || !m.surface) continue;
        m.run();
        row.push_back(m.surface());
      }
    }
    int rowWidth = 0;
    int rowHeight = 0;
    for (cairo_surface_t* s : row) {
      rowWidth += cairo_image_surface_get_width(s) * kScale + kGap;
      rowHeight = std::max(rowHeight, cairo_image_surface_get_height(s) * kScale);
    }
    width = std::max(width, rowWidth);
    height += rowHeight + kGap;
    rows.push_back(row);
  }
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width + kGap, height + kGap);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.95);
  cairo_paint(cr);
  double y = kGap;
  for (const auto& row : rows) {
    double x = kGap;
    int rowHeight = 0;
    for (cairo_surface_t* s : row) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, kScale, kScale);
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
      x += cairo_image_surface_get_width(s) * kScale + kGap;
      rowHeight = std::max(rowHeight, cairo_image_surface_get_height(s) * kScale);
    }
    y += rowHeight + kGap;
  }
  cairo_destroy(cr);
  const bool written = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  std::fprintf(stderr, "bench: %s %s\n", written ? "wrote" : "could not write", path.c_str());
  return written ? 0 : 1;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  bench::Options options = bench::TakeOptions(&argc, argv);
  if (!options.tableFrom.empty()) {
    bench::Figures figures;
    figures.kind = options.instructions ? bench::Figure::Instructions : bench::Figure::Nanoseconds;
    if (!bench::ReadFigures(options.tableFrom, &figures)) {
      std::fprintf(stderr, "bench: cannot read %s\n", options.tableFrom.c_str());
      return 1;
    }
    std::printf("# Vantrel instruction counts (callgrind, per item)\n");
    bench::PrintTables(figures, stdout);
    return 0;
  }
  bench::Hosts hosts;
  std::string error;
  if (options.plugin.empty() || !bench::LoadHosts(options.plugin, &hosts, &error)) {
    std::fprintf(stderr,
                 "bench: cannot start (%s). Run under xvfb-run with NO_AT_BRIDGE=1 GTK_A11Y=none "
                 "GSETTINGS_BACKEND=memory GTK_THEME=Adwaita.\n",
                 options.plugin.empty() ? "no plug-in path" : error.c_str());
    return 1;
  }
  std::vector<bench::Measure> measures = bench::BuildMeasures(hosts, options.count ? options.countFilter : "");
  if (options.count) return bench::RunCounts(measures);
  if (!options.snapshot.empty()) return bench::WriteSnapshot(measures, options.snapshot);
  return bench::RunBenchmarks(measures, argc, argv);
}
