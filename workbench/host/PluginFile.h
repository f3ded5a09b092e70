// What the host checks of a plug-in file before it loads it: that it is
// there, a readable regular file, and a whole ELF shared library for the
// machine this workbench runs on. dlopen would fail on the rest with a
// message about a temporary copy, or, for a truncated file, die of SIGBUS.
#pragma once

#include <string>

namespace workbench {

struct PluginFileCheck {
  bool ok = false;
  // One line naming the user's path and what is wrong ("PATH: is a
  // directory, not a plug-in file").
  std::string message{};
  // For a library of the other architecture: the command that runs it,
  // as far as the checker knows it.
  bool otherArchitecture = false;
};

// `command` (e.g. "catalog") completes the advice for a library of the other
// architecture: the command line that would load it.
PluginFileCheck CheckPluginFile(const std::string& path, const std::string& command = "");

// The architecture this workbench loads plug-ins of, as a user reads it.
const char* ThisArchitecture();

}  // namespace workbench
