// What the lean host's entry points (LeanEntryPoints.cpp) share with the
// rest of the lean host.
#pragma once

#include <string>

#include "LeanHost.h"

namespace bench {

// The block header of a control: its kind tag, then the host's record.
struct ControlHeader {
  LeanObject object;
  LeanControl* control;
};
static_assert(sizeof(ControlHeader) <= kLeanDataOffset);

// Makes the resolver's table from the workbench's list of entry points
// (abi::names::kEntryPoints). False, with what is wrong, unless every entry
// point of the list has exactly one lean function and every lean function is
// for one of them; the lean host then does not load.
bool FillLeanEntryPoints(std::string* error);

// The resolver handed to REALPluginMain: the lean function of an entry point
// of the list, null for any other name.
void* LeanResolve(const char* name);

// Ends one hold on a lean object or string, as "REALUnlockObject" or
// "REALUnlockString" would.
void EndLeanHold(void* handle);

}  // namespace bench
