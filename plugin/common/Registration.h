// Registration of the control classes, run once from REALPluginMain.
#pragma once

#include "host/HostTypes.h"

namespace vantrel {

// Looks up "DesktopUIControl", then hands every control definition to the
// host in the fixed registration order.
void RegisterControls();

// The host class of Desktop-generation controls, or null when the host has
// none. Looked up once during registration.
HostClass DesktopUIControlClass();

}  // namespace vantrel
