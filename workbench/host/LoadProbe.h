// Loading a plug-in once in a child process with a time limit, so that a
// library that crashes or hangs while it loads (in a constructor or in
// REALPluginMain) is reported, with the user's path, instead of ending the
// command that asked. The child's temporary copy of the library lives in a
// folder of the probe's own, which is removed however the child ended.
#pragma once

#include <string>
#include <vector>

namespace workbench {

enum class ProbeOutcome {
  Loaded,      // REALPluginMain returned; `classes` are what it registered
  Refused,     // the file check or dlopen refused it, or it exports no REALPluginMain
  Crashed,     // the child died of a signal or exited while loading
  Hung,        // the child was still loading when the time was up
};

struct LoadProbe {
  ProbeOutcome outcome = ProbeOutcome::Refused;
  std::string message{};  // one line naming the user's path; empty when Loaded
  std::vector<std::string> classes{};
};

// Seconds a probe waits: VANTREL_LOAD_TIMEOUT when set to a number above 0,
// else 30.
double LoadTimeoutSeconds();

// Loads `path` into a fresh Host in a forked child. Call it before GTK is
// initialised or threads are started in this process.
LoadProbe ProbeLoad(const std::string& path, double timeoutSeconds);

}  // namespace workbench
