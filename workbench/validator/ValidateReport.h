// Reports of a validation run: text for people, JSON for machines, JUnit
// XML for CI systems. All three list every case with its group, status,
// time and messages, and the figures (sequences and ops per class).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "validator/ValidateRunner.h"

namespace workbench::validate {

struct RunSummary {
  std::string plugin{};
  std::string level{};
  uint64_t seed = 0;
  double seconds = 0.0;
  std::vector<CaseResult> cases{};

  size_t Count(CaseStatus status) const;
  bool Passed() const;  // nothing failed, crashed or timed out
  size_t TotalSequences() const;
  size_t TotalOps() const;
};

void WriteTextReport(const RunSummary& summary, std::ostream& out, bool verbose);
void WriteJsonReport(const RunSummary& summary, std::ostream& out);
void WriteJUnitReport(const RunSummary& summary, std::ostream& out);

}  // namespace workbench::validate
