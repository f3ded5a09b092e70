/*
 * Loads the plug-in named in the words, prints the host's errors to standard error and writes its
 * catalog to standard output as JSON or text.
 */
#include <iostream>

#include "catalog/Catalog.h"
#include "host/Host.h"
#include "tool/Arguments.h"
#include "tool/Commands.h"

namespace workbench::tool {

int CatalogCommand(const std::vector<std::string>& words) {
  bool json = false;
  Arguments arguments(kToolUsage, PathWords::NotStartingWithTwoDashes);
  arguments.Flag("--json", json);
  if (!arguments.Parse(words)) return arguments.UsageError();

  Host host;
  if (!host.Load(arguments.plugin())) {
    std::cerr << "vantrel: " << host.loadError() << "\n";
    return 1;
  }
  host.FinalCheck();
  for (const auto& error : host.errors()) std::cerr << "vantrel: " << Describe(error) << "\n";

  if (json) {
    WriteCatalogJson(host, std::cout);
  } else {
    std::cout << arguments.plugin() << ": ";
    WriteCatalogText(host, std::cout);
  }
  // Errors don't suppress the catalog; they only turn the exit status into 1.
  return host.errors().empty() ? 0 : 1;
}

}  // namespace workbench::tool
