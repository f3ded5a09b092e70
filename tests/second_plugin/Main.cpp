// The plug-in's only export: keep the resolver, declare the interface
// version, find the host's Desktop base class and register the classes.
#include "Classes.h"
#include "HostCalls.h"

namespace tally {

Class gDesktopBase = nullptr;

}  // namespace tally

extern "C" __attribute__((visibility("default"))) void REALPluginMain(tally::Resolver resolver) {
  using namespace tally;
  SetResolver(resolver);
  DeclareVersion(kRecordVersion);
  gDesktopBase = LookUpClass("DesktopUIControl");
  RegisterClass(&gTallyClassic);
  RegisterClass(&gTallyDesktop);
  RegisterClass(&gLampRecord);
}
