// Reports of a validation run: text for people, JSON for machines, JUnit
// XML for CI systems. All three list every case with its group, status,
// time and messages, and the figures (sequences and ops per class).
#pragma once

#include <cstdint>
#include <map>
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
  // Each class's family: it and the classes that share its callbacks (two
  // generations of one control), as one name ("Tally and
  // DesktopTally"). A fault of one is a fault of the family.
  std::map<std::string, std::string> families{};

  size_t Count(CaseStatus status) const;
  bool Passed() const;  // nothing failed, crashed or timed out
  size_t TotalSequences() const;
  size_t TotalOps() const;
};

// One fault: the same failure charged to the same family in every case it
// was seen in.
struct Finding {
  std::string fault{};
  std::string charged{};               // the family; empty: the plug-in as a whole
  std::vector<std::string> classes{};  // the classes it was seen in, in order
  std::vector<std::string> cases{};    // the ids of the cases it was seen in, once each
  size_t sightings = 0;
  std::string expected{};    // what the first case expected
  std::string actual{};      // what happened, the first time
  std::string reproducer{};  // the shortest seen
  bool ownReproducer = false;  // the reproducer is a failure's own, not its case's
};
std::vector<Finding> Findings(const RunSummary& summary);
// The families that "family NAME..." notes of the load case tell.
std::map<std::string, std::string> FamiliesFromNotes(const std::vector<std::string>& notes);

void WriteTextReport(const RunSummary& summary, std::ostream& out, bool verbose);
void WriteJsonReport(const RunSummary& summary, std::ostream& out);
void WriteJUnitReport(const RunSummary& summary, std::ostream& out);

}  // namespace workbench::validate
