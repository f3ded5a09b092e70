/*
 * Keeps lookup counts in maps searched without building a string, and reports unknown names
 * through an index that only moves forward.
 */
#include "host/Lookups.h"

namespace workbench {

int Lookups::CountIn(const Counts& counts, std::string_view key) {
  auto it = counts.find(key);
  return it == counts.end() ? 0 : it->second;
}

void Lookups::NoteResolve(std::string_view name) {
  auto it = resolves_.find(name);
  if (it == resolves_.end()) it = resolves_.emplace(std::string(name), 0).first;
  ++it->second;
}

void Lookups::NoteMethodLookup(const std::string& declaration, bool found) {
  ++methods_[declaration];
  if (!found) unknownDeclarations_.push_back(declaration);
}

// Unknown names are events, not state: each is reported once.
void Lookups::ReportNewUnknownNames(const std::function<void(const std::string&)>& report) {
  // With three names and two already reported, only the third is handed over; a repeated call then
  // reports nothing.
  for (; unknownNamesReported_ < unknownNames_.size(); ++unknownNamesReported_) {
    report(unknownNames_[unknownNamesReported_]);
  }
}

}  // namespace workbench
