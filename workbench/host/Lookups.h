// What the plug-in asked the host for, and how often: entry points by name
// through the resolver, host methods by declaration through
// "REALLoadObjectMethod" and "REALLoadGlobalMethod", host classes by name
// through "pluginObjectType", and the names and declarations the host did
// not know.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace workbench {

class Lookups {
 public:
  // ---- Reading --------------------------------------------------------------
  // Each count includes the lookups the host answered with null.
  int ResolveCount(std::string_view name) const { return CountIn(resolves_, name); }
  int MethodLookupCount(std::string_view declaration) const { return CountIn(methods_, declaration); }
  int ClassLookupCount(std::string_view className) const { return CountIn(classes_, className); }
  // Names the resolver did not know, once per asking.
  const std::vector<std::string>& unknownNames() const { return unknownNames_; }
  const std::vector<std::string>& unknownDeclarations() const { return unknownDeclarations_; }
  // Runs `report` on each unknown name not handed to it before.
  void ReportNewUnknownNames(const std::function<void(const std::string&)>& report);

  // ---- Writing (the resolver and the lookup entry points) -------------------
  void NoteResolve(std::string_view name);
  void NoteUnknownName(std::string_view name) { unknownNames_.emplace_back(name); }
  void NoteMethodLookup(const std::string& declaration, bool found);
  void NoteClassLookup(const std::string& className) { ++classes_[className]; }

 private:
  using Counts = std::map<std::string, int, std::less<>>;
  static int CountIn(const Counts& counts, std::string_view key);

  Counts resolves_{};
  Counts methods_{};
  Counts classes_{};
  std::vector<std::string> unknownNames_{};
  size_t unknownNamesReported_ = 0;
  std::vector<std::string> unknownDeclarations_{};
};

}  // namespace workbench
