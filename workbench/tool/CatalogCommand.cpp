/*
 * Runs the catalog command: reads its words, loads the plug-in, reads the property defaults from
 * live instances and prints the result as text or JSON. CatalogCommand owns the display and
 * WriteCatalog owns the host, so the host is gone before the display is closed. Cheap checks come
 * first, and errors the host recorded decide the exit status at the end.
 */
#include <gtk/gtk.h>

#include <iostream>

#include "catalog/Catalog.h"
#include "catalog/Defaults.h"
#include "desktop/PrivateDisplay.h"
#include "host/Host.h"
#include "tool/Arguments.h"
#include "tool/CommandSupport.h"
#include "tool/Commands.h"
#include "tool/PluginLoading.h"

namespace workbench::tool {
namespace {

struct CatalogArgs {
  bool json = false;
  std::string onlyClass{};
};

// The readers keep references into `parsed`, so it must outlive the returned Arguments. The
// synopsis and the command share this description and cannot drift apart.
Arguments DescribeCatalogArguments(CatalogArgs& parsed) {
  Arguments arguments("catalog",
                      "Loads the plug-in and prints what the host's designer would list: every class in\n"
                      "registration order with its flags, pictures, default size, attributes, properties by\n"
                      "group with the value each reads on a fresh instance, methods, events and enumerations.\n"
                      "Reading the defaults makes instances: without a display it brings up an X server.",
                      PathWords::NotStartingWithTwoDashes);
  arguments.Flag("--json", "print the catalogue as JSON instead of text", parsed.json);
  arguments.Option({"--class"}, "NAME", "show this class only", NonEmptyText(parsed.onlyClass));
  return arguments;
}

// `display` is started only once the plug-in loaded and the class is known.
int WriteCatalog(const Arguments& arguments, const CatalogArgs& parsed, PrivateDisplay& display) {
  Host host;
  if (const int status = LoadPlugin("catalog", host, arguments.plugin())) return status;
  // An empty name can only mean that --class was not given, since NonEmptyText refuses an empty
  // value.
  if (!parsed.onlyClass.empty() && !host.registry().Find(parsed.onlyClass)) {
    std::string known;
    for (const std::string& name : host.registry().Names()) known += (known.empty() ? "" : ", ") + name;
    return arguments.UsageError("--class \"" + parsed.onlyClass + "\": the plug-in registers no such class; its classes: " +
                                known);
  }
  // The names are checked before GTK starts: a typo costs no X server.
  SetQuietGtkEnvironment();
  if (!EnsureDisplay(display)) return kExitCannotRun;
  std::string gtkError;
  if (!EnsureGtk(&gtkError)) {
    std::cerr << "vantrel: GTK could not be initialised: " << gtkError << "\n";
    return kExitCannotRun;
  }
  CatalogView view;
  view.onlyClass = parsed.onlyClass;
  view.defaults = ReadDefaults(host);
  // Both calls come before the errors are read, so whatever they record is printed and counts in
  // the status.
  host.DestroyAll();
  host.FinalCheck();
  // Errors go to standard error, which keeps JSON on standard output parseable.
  for (const auto& error : host.errors()) std::cerr << "vantrel: " << Describe(error) << "\n";

  if (parsed.json) {
    WriteCatalogJson(host, std::cout, view);
  } else {
    std::cout << arguments.plugin() << ": ";
    WriteCatalogText(host, std::cout, view);
  }
  return host.errors().empty() ? kExitSuccess : kExitCheckFailed;
}

}  // namespace

std::string CatalogSynopsis() { return SynopsisOf(DescribeCatalogArguments); }

int CatalogCommand(const std::vector<std::string>& words) {
  CatalogArgs parsed;
  Arguments arguments = DescribeCatalogArguments(parsed);
  // Tests whether a status is present, not its value: a status of 0 ends the command too.
  if (const std::optional<int> end = ReadWordsAndProbePlugin(arguments, words)) return *end;
  PrivateDisplay display;
  const int status = WriteCatalog(arguments, parsed, display);
  // After the host and its widgets.
  CloseGdkBeforeOwnServer(display);
  return status;
}

}  // namespace workbench::tool
