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
//   vantrel reference PLUGIN.so -o FILE [--pictures DIR]
//       The reference for program authors: FILE in Markdown and one
//       picture per class (docs/controls.md, docs/controls/).
//
// Each command is one entry in kCommands and one file beside this one
// (tool/Commands.h); they all read their words with tool/Arguments.h.
#include <string>
#include <vector>

#include "tool/Arguments.h"
#include "tool/Commands.h"

namespace {

int Usage() { return workbench::tool::Arguments(workbench::tool::kToolUsage).UsageError(); }

struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>& words);
};

constexpr Command kCommands[] = {
    {"catalog", workbench::tool::CatalogCommand},
    {"gallery", workbench::tool::GalleryCommand},
    {"play", workbench::tool::PlayCommand},
    {"validate", workbench::tool::ValidateCommand},
    {"reference", workbench::tool::ReferenceCommand},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string name = argv[1];
  const std::vector<std::string> words(argv + 2, argv + argc);
  for (const Command& command : kCommands) {
    if (name == command.name) return command.run(words);
  }
  return Usage();
}
