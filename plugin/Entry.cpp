// The library's one export and the registration of the control classes: the
// top of the plug-in, above the host binding, the common services and the
// controls.
#include <array>
#include <cstddef>
#include <utility>

#include "common/DesktopClass.h"
#include "controls/Controls.h"
#include "host/PluginMain.h"

namespace vantrel {
namespace {

// The records in the order of ControlClass, which is the order the host
// lists the classes in.
template <size_t... Index>
constexpr std::array<ControlDefinition*, sizeof...(Index)> InRegistrationOrder(std::index_sequence<Index...>) {
  return {&ClassDefinition<static_cast<ControlClass>(Index)>::record...};
}

constexpr std::array<ControlDefinition*, kControlClassCount> kRegistrationOrder =
    InRegistrationOrder(std::make_index_sequence<kControlClassCount>());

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
