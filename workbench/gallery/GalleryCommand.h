// The `vantrel gallery` command.
#pragma once

#include <string>
#include <vector>

namespace workbench {

// vantrel gallery PLUGIN.so [-o FILE] [--theme NAME] [--scale N] [--cells DIR]
//                           [--path redraw|redrawat]
//                           [--surroundings OX,OY[,ZOOM[,L,T,R,B]]]
int RunGalleryCommand(const std::vector<std::string>& args);

}  // namespace workbench
