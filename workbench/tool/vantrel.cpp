// vantrel: command-line front end of the workbench.
//
//   vantrel catalog PLUGIN.so [--json]
//       Loads the plug-in into a workbench host and prints what the host's
//       designer would list: every class in registration order with its
//       flags, pictures, default size, data size, attributes, properties by
//       group, methods, events and enumerations.
//
//   vantrel gallery PLUGIN.so -o FILE [--theme NAME] [--scale N]
//                   [--surroundings OX,OY[,ZOOM[,L,T,R,B]]]
//       Draws every class in each of its states into one labelled image;
//       with --surroundings, each into a context translated by OX,OY,
//       scaled by ZOOM and clipped by the insets, and fails on any pixel
//       drawn outside the clip.
//
//   vantrel play PLUGIN.so
//       A live window hosting every class, with an event log and a
//       property inspector.
//
//   vantrel validate PLUGIN.so [--level quick|deep] [--seed N]
//       Random call sequences, broken hosts and bad input, each case in its
//       own process.
//
// Each subcommand is one entry in kCommands.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "gallery/GalleryCommand.h"
#include "host/Host.h"
#include "playground/Playground.h"
#include "validator/Validate.h"

namespace {

// ---------------------------------------------------------------------------
// Commands

int Usage() {
  std::cerr << "usage: vantrel catalog PLUGIN.so [--json]\n"
               "       vantrel gallery PLUGIN.so [-o FILE] [--theme NAME] [--scale N]\n"
               "                       [--surroundings OX,OY[,ZOOM[,L,T,R,B]]]\n"
               "       vantrel play PLUGIN.so [--theme NAME] [--screenshot FILE]\n"
               "       vantrel validate PLUGIN.so [--level quick|deep] [--seed N] [--json FILE] [--junit FILE]\n";
  return 2;
}

int Catalog(const std::vector<std::string>& args) {
  std::string path;
  bool json = false;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (path.empty() && arg.rfind("--", 0) != 0) {
      path = arg;
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();

  workbench::Host host;
  if (!host.Load(path)) {
    std::cerr << "vantrel: " << host.loadError() << "\n";
    return 1;
  }
  host.FinalCheck();
  for (const auto& error : host.errors()) std::cerr << "vantrel: " << Describe(error) << "\n";

  if (json) {
    workbench::WriteCatalogJson(host, std::cout);
  } else {
    std::cout << path << ": ";
    workbench::WriteCatalogText(host, std::cout);
  }
  return host.errors().empty() ? 0 : 1;
}

struct Command {
  const char* name;
  std::function<int(const std::vector<std::string>&)> run;
};

const std::vector<Command> kCommands = {
    {"catalog", Catalog},
    {"gallery", workbench::RunGalleryCommand},
    {"play", workbench::RunPlayCommand},
    {"validate", workbench::validate::ValidateCommand},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string name = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& command : kCommands) {
    if (name == command.name) return command.run(args);
  }
  return Usage();
}
