// GLib messages during a run: a critical is the plug-in misusing GTK (or the
// workbench), and fails the sequence it came in.
#pragma once

#include <cstddef>
#include <string>

namespace workbench::validate {

struct GLibMessages {
  size_t criticals = 0;
  size_t warnings = 0;
  std::string firstCritical{};
};

// The counts since the process began (or since a caller reset them).
GLibMessages& Messages();
// Installs the writer that counts them; once per process.
void WatchGLibMessages();

}  // namespace workbench::validate
