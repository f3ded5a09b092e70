// The library's one export and the registration of the control classes: the
// top of the plug-in, above the host binding, the common services and the
// controls.
#include "common/DesktopClass.h"
#include "controls/Controls.h"
#include "host/PluginMain.h"

namespace vantrel {
namespace {

// The host lists the classes in this order; classic classes first, then
// their Desktop successors.
ControlDefinition* const kRegistrationOrder[] = {
    &gBevelButtonDefinition,
    &gProgressWheelDefinition,
    &gUpDownArrowsDefinition,
    &gPlacardDefinition,
    &gSeparatorDefinition,
    &gPopupArrowDefinition,
    &gDisclosureTriangleDefinition,
    &gImageWellDefinition,
    &gDesktopBevelButtonDefinition,
    &gDesktopProgressWheelDefinition,
    &gDesktopUpDownArrowsDefinition,
    &gDesktopSeparatorDefinition,
    &gDesktopPopupArrowDefinition,
    &gDesktopDisclosureTriangleDefinition,
    &gDesktopImageViewerDefinition,
};

// Looks up "DesktopUIControl", then hands every control definition to the
// host in the fixed registration order.
void RegisterControls() {
  LookUpDesktopUIControlClass();
  for (ControlDefinition* definition : kRegistrationOrder) host::PluginRegisterControl(definition);
}

}  // namespace
}  // namespace vantrel

// Stores the resolver, declares the plug-in API version and registers the
// controls. Called once by the host.
extern "C" __attribute__((visibility("default"))) void REALPluginMain(vantrel::HostResolver resolver) {
  using namespace vantrel;
  StoreResolver(resolver);
  void* registerVersion = resolver ? resolver(kRegisterPluginVersion) : nullptr;
  if (registerVersion != nullptr) reinterpret_cast<void (*)(int32_t)>(registerVersion)(kPluginApiVersion);
  RegisterControls();
}
