// The commands of `vantrel`, one file each; main.cpp holds their table.
// Every command takes the words after its name and returns the exit status:
// 0 when all went well, 1 when the plug-in or the host found a fault, 2 for
// a usage error.
#pragma once

#include <string>
#include <vector>

namespace workbench::tool {

// The usage of every command, as `vantrel` alone prints it.
inline constexpr const char* kToolUsage =
    "usage: vantrel catalog PLUGIN.so [--json]\n"
    "       vantrel gallery PLUGIN.so [-o FILE] [--theme NAME] [--scale N]\n"
    "                       [--surroundings OX,OY[,ZOOM[,L,T,R,B]]]\n"
    "       vantrel play PLUGIN.so [--theme NAME] [--screenshot FILE]\n"
    "       vantrel validate PLUGIN.so [--level quick|deep] [--seed N] [--json FILE] [--junit FILE]\n"
    "       vantrel reference PLUGIN.so -o FILE [--pictures DIR]\n";

// vantrel catalog PLUGIN.so [--json]
int CatalogCommand(const std::vector<std::string>& words);
// vantrel gallery PLUGIN.so [-o FILE] [--theme NAME] [--scale N] [--cells DIR]
//                           [--path redraw|redrawat]
//                           [--surroundings OX,OY[,ZOOM[,L,T,R,B]]]
int GalleryCommand(const std::vector<std::string>& words);
// vantrel play PLUGIN.so [--theme NAME] [--screenshot FILE]
int PlayCommand(const std::vector<std::string>& words);
// vantrel validate PLUGIN.so [--level quick|deep] [--seed N] ...
int ValidateCommand(const std::vector<std::string>& words);
// vantrel reference PLUGIN.so -o FILE [--pictures DIR]
int ReferenceCommand(const std::vector<std::string>& words);

}  // namespace workbench::tool
