/*
 * Turns the results of the file check, the load in a child and the load into the caller's Host
 * into one line on standard error and an exit status, 0 meaning go on. ProbePlugin stops at the
 * first stage that fails, so a file the check refuses does not reach the child.
 */
#include "tool/PluginLoading.h"

#include <iostream>

#include "host/LoadProbe.h"
#include "host/PluginFile.h"
#include "tool/Commands.h"

namespace workbench::tool {
namespace {

int Refuse(const std::string& command, const std::string& message, int status) {
  std::cerr << "vantrel " << command << ": " << message << "\n";
  return status;
}

}  // namespace

int ProbePlugin(const std::string& command, const std::string& path, std::vector<std::string>* classes,
                double timeoutScale) {
  const PluginFileCheck file = CheckPluginFile(path, command);
  if (!file.ok) return Refuse(command, file.message, kExitNotLoaded);
  const LoadProbe probe = ProbeLoad(path, LoadTimeoutSeconds() * timeoutScale);
  if (probe.outcome != ProbeOutcome::Loaded) return Refuse(command, probe.message, kExitNotLoaded);
  if (probe.classes.empty()) {
    return Refuse(command, path + ": loaded, but its REALPluginMain registered no control class", kExitCheckFailed);
  }
  // Written on success only; after a refusal the caller's vector is as it was.
  if (classes) *classes = probe.classes;
  return kExitSuccess;
}

int LoadPlugin(const std::string& command, Host& host, const std::string& path) {
  if (host.Load(path)) return kExitSuccess;
  return Refuse(command, host.loadError(), kExitNotLoaded);
}

}  // namespace workbench::tool
