#include <iostream>

#include "catalog/Catalog.h"
#include "host/Host.h"
#include "tool/Arguments.h"
#include "tool/Commands.h"
#include "tool/PluginLoading.h"

namespace workbench::tool {
namespace {

struct CatalogArgs {
  bool json = false;
};

Arguments DescribeCatalogArguments(CatalogArgs& parsed) {
  Arguments arguments("catalog",
                      "Loads the plug-in and prints what the host's designer would list: every class in\n"
                      "registration order with its flags, pictures, default size, attributes, properties by\n"
                      "group, methods, events and enumerations.",
                      PathWords::NotStartingWithTwoDashes);
  arguments.Flag("--json", "print the catalogue as JSON instead of text", parsed.json);
  return arguments;
}

}  // namespace

std::string CatalogSynopsis() {
  CatalogArgs unused;
  return DescribeCatalogArguments(unused).Synopsis();
}

int CatalogCommand(const std::vector<std::string>& words) {
  CatalogArgs parsed;
  Arguments arguments = DescribeCatalogArguments(parsed);
  if (const Parsed outcome = arguments.Parse(words); outcome != Parsed::Run) return arguments.Finish(outcome);

  if (const int status = ProbePlugin("catalog", arguments.plugin())) return status;
  Host host;
  if (const int status = LoadPlugin("catalog", host, arguments.plugin())) return status;
  host.FinalCheck();
  for (const auto& error : host.errors()) std::cerr << "vantrel: " << Describe(error) << "\n";

  if (parsed.json) {
    WriteCatalogJson(host, std::cout);
  } else {
    std::cout << arguments.plugin() << ": ";
    WriteCatalogText(host, std::cout);
  }
  return host.errors().empty() ? kExitSuccess : kExitCheckFailed;
}

}  // namespace workbench::tool
