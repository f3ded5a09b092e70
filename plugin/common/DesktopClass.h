// The host class of Desktop-generation controls, looked up once before the
// first class is registered.
#pragma once

#include "host/HostTypes.h"

namespace vantrel {

// Asks the host for "DesktopUIControl" and keeps the answer, null included.
void LookUpDesktopUIControlClass();

// The host class of Desktop-generation controls, or null when the host has
// none.
HostClass DesktopUIControlClass();

}  // namespace vantrel
