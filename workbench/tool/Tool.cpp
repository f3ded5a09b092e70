// vantrel: the command-line front end of the workbench. Each command is one
// row of kCommands and one file beside this one (tool/Commands.h); each
// declares its options once with tool/Arguments.h, and its --help and its
// lines in `vantrel --help` are written from there.
#include <iostream>
#include <string>
#include <vector>

#include "tool/Arguments.h"
#include "tool/Commands.h"

namespace workbench::tool {
namespace {

// `run` gets the words after the command's name and returns the exit status; `synopsis` gives the
// text ToolHelp prints below the summary.
struct Command {
  const char* name;
  const char* summary;
  int (*run)(const std::vector<std::string>& words);
  std::string (*synopsis)();
};

// Help, error messages and dispatch all read this list, so a new command needs a row here to be
// found. The rows' order is the order of the help, and names must differ, as the first match wins.
constexpr Command kCommands[] = {
    {"catalog", "what the host's designer would list: classes, properties, methods, events, enumerations",
     CatalogCommand, CatalogSynopsis},
    {"gallery", "every class in each of its states, drawn into one labelled PNG image", GalleryCommand,
     GallerySynopsis},
    {"play", "a live window hosting every class, with an event log and a property inspector", PlayCommand,
     PlaySynopsis},
    {"validate", "random call sequences, broken hosts and bad input, each case in its own process",
     ValidateCommand, ValidateSynopsis},
    {"reference", "the reference for program authors: Markdown and one picture per class", ReferenceCommand,
     ReferenceSynopsis},
};

std::string CommandNames() {
  std::vector<std::string> names;
  for (const Command& command : kCommands) names.push_back(command.name);
  return Alternatives(names);
}

std::string ToolHelp() {
  std::string text = "usage: vantrel COMMAND PLUGIN.so [OPTION]...\n       vantrel COMMAND --help\n\ncommands:\n";
  for (const Command& command : kCommands) {
    text += "\n  " + std::string(command.name) + ": " + command.summary + "\n";
    const std::string synopsis = command.synopsis();
    std::string indented = "    ";
    for (size_t i = 0; i < synopsis.size(); ++i) {
      indented += synopsis[i];
      // Indents the line that follows a newline. The test of i + 1 spares the final newline: two
      // lines that each end in one get four spaces in front of both and none after the last.
      if (synopsis[i] == '\n' && i + 1 < synopsis.size()) indented += "    ";
    }
    text += indented;
  }
  text += "\nA plug-in for the other architecture runs in the tool built for it, e.g.\n"
          "  qemu-aarch64 build/aarch64/bin/vantrel catalog build/aarch64/lib/libRBVantrelARM64.so\n"
          "Every command first loads the plug-in once in a child process; VANTREL_LOAD_TIMEOUT=SECONDS\n"
          "sets how long that may take (default 30; validate multiplies it by --timeout-scale).\n\n";
  return text + kExitStatusHelp;
}

// For faults found before a command is chosen; the commands report their own through
// Arguments::UsageError.
int ToolUsageError(const std::string& message) {
  std::cerr << "vantrel: " << message << " (vantrel --help lists the commands)\n";
  return kExitUsage;
}

}  // namespace

int ToolMain(const std::vector<std::string>& words) {
  if (words.empty()) return ToolUsageError("no command given; the commands are " + CommandNames());
  const std::string& name = words.front();
  // Help is recognised here only as the first word; after a command's name, --help is handed on to
  // that command.
  if (name == "--help" || name == "-h" || name == "help") {
    std::cout << ToolHelp();
    return kExitSuccess;
  }
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  for (const Command& command : kCommands) {
    // `name` is a std::string, so this compares the text and not the pointers. The name must match
    // in full, with no short forms and no change of case.
    if (name == command.name) return command.run(rest);
  }
  return ToolUsageError("unknown command \"" + name + "\"; the commands are " + CommandNames());
}

}  // namespace workbench::tool
