// How every command takes the user's plug-in: the file is checked, then
// loaded once in a child with a time limit, and only then in this process,
// so that a bad file or a plug-in that crashes or hangs while loading ends
// the command with one line naming the user's path and a status of its own.
#pragma once

#include <string>
#include <vector>

#include "host/Host.h"

namespace workbench::tool {

// 0 when `path` loads and registers at least one class (`classes`, when
// given, then holds their names); else prints why, naming `path`, and
// returns kExitNotLoaded, or kExitCheckFailed for a plug-in that registered
// nothing. The load may take VANTREL_LOAD_TIMEOUT seconds (default 30)
// times `timeoutScale`. Call it before GTK starts.
int ProbePlugin(const std::string& command, const std::string& path, std::vector<std::string>* classes = nullptr,
                double timeoutScale = 1.0);
// Loads `path` into `host`; prints why and returns kExitNotLoaded when it
// does not load, else 0.
int LoadPlugin(const std::string& command, Host& host, const std::string& path);

}  // namespace workbench::tool
