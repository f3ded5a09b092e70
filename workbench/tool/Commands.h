// The commands of `vantrel`, one file each; Tool.cpp holds their table.
// Every command takes the words after its name and returns one of the exit
// statuses below.
#pragma once

#include <string>
#include <vector>

namespace workbench::tool {

// What every command's exit status means.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitCheckFailed = 1;  // the plug-in (or the host watching it) found a fault
inline constexpr int kExitUsage = 2;        // the words of the command line are wrong
inline constexpr int kExitNotLoaded = 3;    // the plug-in could not be loaded
inline constexpr int kExitCannotRun = 4;    // no display could be had, or an output could not be written

inline constexpr const char* kExitStatusHelp =
    "exit status:\n"
    "  0  success\n"
    "  1  the plug-in failed a check (a host error, a failed case, a blank cell, no class registered)\n"
    "  2  bad usage: an unknown option, a bad value, an unknown theme, class, group or case\n"
    "  3  the plug-in could not be loaded: missing, not a readable file, not a shared library of\n"
    "     this machine's architecture, truncated, no REALPluginMain, or it crashed or hung while loading\n"
    "  4  the workbench could not do its work: no X server could be started, an output could not\n"
    "     be written\n";

// The whole program: `words` are the command line after "vantrel".
int ToolMain(const std::vector<std::string>& words);

// vantrel catalog PLUGIN.so [--json]
int CatalogCommand(const std::vector<std::string>& words);
std::string CatalogSynopsis();
// vantrel gallery PLUGIN.so [-o FILE] [--theme NAME] [--scale N] ...
int GalleryCommand(const std::vector<std::string>& words);
std::string GallerySynopsis();
// vantrel play PLUGIN.so [--theme NAME] [--screenshot FILE] [--log FILE]
int PlayCommand(const std::vector<std::string>& words);
std::string PlaySynopsis();
// vantrel validate PLUGIN.so [--level quick|deep] [--seed N] ...
int ValidateCommand(const std::vector<std::string>& words);
std::string ValidateSynopsis();
// vantrel reference PLUGIN.so -o FILE [--pictures DIR]
int ReferenceCommand(const std::vector<std::string>& words);
std::string ReferenceSynopsis();

}  // namespace workbench::tool
