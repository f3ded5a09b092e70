// vantrel reference PLUGIN.so -o FILE [--pictures DIR]
//
// Writes the reference for program authors: FILE (Markdown) and one
// picture per class in DIR (by default the folder "controls" beside FILE),
// drawn under Adwaita at scale 1 in a private X server, so that the same
// plug-in gives the same bytes on every run on one machine.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "desktop/PrivateDisplay.h"
#include "desktop/Theme.h"
#include "gallery/Gallery.h"
#include "host/Host.h"
#include "reference/Reference.h"
#include "tool/Arguments.h"
#include "tool/CommandSupport.h"
#include "tool/Commands.h"
#include "tool/PluginLoading.h"

namespace workbench::tool {
namespace {

struct ReferenceArgs {
  std::string plugin;
  std::string output;
  std::string pictures;
};

Arguments DescribeReferenceArguments(ReferenceArgs& parsed) {
  Arguments arguments("reference",
                      "Writes the reference for program authors: FILE in Markdown and one picture per class,\n"
                      "drawn under Adwaita at scale 1 in an X server of its own (docs/controls.md and\n"
                      "docs/controls/ are written this way).");
  arguments.Required({"-o", "--output"}, "FILE", "the Markdown file to write", NonEmptyText(parsed.output));
  arguments.Option({"--pictures"}, "DIR",
                   "the folder for the pictures, created if missing (default: \"controls\" beside FILE)",
                   NonEmptyText(parsed.pictures));
  return arguments;
}

std::string PicturesDirectory(const ReferenceArgs& args) {
  if (!args.pictures.empty()) return args.pictures;
  return (std::filesystem::path(args.output).parent_path() / "controls").string();
}

// The pictures' folder as the Markdown file links to it.
std::string PicturesLink(const ReferenceArgs& args, const std::string& directory) {
  const std::filesystem::path from = std::filesystem::absolute(args.output).parent_path();
  return std::filesystem::absolute(directory).lexically_relative(from).generic_string();
}

// The display and theme every run draws with, whatever the user's desktop
// has: its own X server (so no desktop settings reach GTK) and Adwaita.
bool PrepareDrawing(PrivateDisplay& display, std::string* error) {
  SetQuietGtkEnvironment();
  if (!SelectTheme("Adwaita", error)) return false;
  if (!display.Start(error)) return false;
  return EnsureGtk(error);
}

int WriteReference(const ReferenceArgs& args) {
  Host host;
  if (const int status = LoadPlugin("reference", host, args.plugin)) return status;
  std::vector<reference::ClassPage> pages = reference::ReadPages(host);
  const std::string directory = PicturesDirectory(args);
  std::vector<std::string> problems;
  reference::DrawPictures(host, directory, PicturesLink(args, directory), pages, &problems);
  std::ofstream out(args.output, std::ios::binary);
  reference::WriteMarkdown(host, pages, out);
  const bool written = static_cast<bool>(out.flush());
  if (!written) problems.push_back("cannot write " + args.output);
  host.DestroyAll();
  host.FinalCheck();
  for (const auto& error : host.errors()) problems.push_back("host error: " + Describe(error));
  for (const std::string& problem : problems) std::cerr << "vantrel: " << problem << "\n";
  std::cout << args.output << ": " << pages.size() << " classes; their pictures are in the folder " << directory
            << "\n";
  if (!written) return kExitCannotRun;
  return problems.empty() ? kExitSuccess : kExitCheckFailed;
}

}  // namespace

std::string ReferenceSynopsis() { return SynopsisOf(DescribeReferenceArguments); }

int ReferenceCommand(const std::vector<std::string>& words) {
  ReferenceArgs parsed;
  Arguments arguments = DescribeReferenceArguments(parsed);
  if (const std::optional<int> end = ReadWordsAndProbePlugin(arguments, words)) return *end;
  parsed.plugin = arguments.plugin();
  PrivateDisplay display;
  std::string error;
  if (!PrepareDrawing(display, &error)) {
    std::cerr << "vantrel: " << error << "\n";
    return kExitCannotRun;
  }
  const int status = WriteReference(parsed);
  CloseGdkBeforeOwnServer(display);
  return status;
}

}  // namespace workbench::tool
