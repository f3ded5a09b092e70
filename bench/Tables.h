// The tables the suite prints: redraw ratios, callback costs and growth,
// from per-item figures keyed by measure name. The same code prints the
// timing run (nanoseconds) and the instruction-count run.
#pragma once

#include <cstdio>
#include <map>
#include <string>

namespace bench {

enum class Figure { Nanoseconds, Instructions };

struct Figures {
  Figure kind = Figure::Nanoseconds;
  std::map<std::string, double> perItem;  // by measure name
};

void PrintRedrawTable(const Figures& figures, std::FILE* out);
void PrintCallbackTable(const Figures& figures, std::FILE* out);
void PrintGrowthTable(const Figures& figures, std::FILE* out);

// Reads "name<TAB>value" lines; false when the file cannot be read.
bool ReadFigures(const std::string& path, Figures* figures);

}  // namespace bench
