#include "common/DesktopClass.h"

#include "host/PluginMain.h"

namespace vantrel {
namespace {

inline constexpr const char kDesktopUIControlClassName[] = "DesktopUIControl";

HostClass gDesktopUIControlClass = nullptr;

}  // namespace

void LookUpDesktopUIControlClass() { gDesktopUIControlClass = host::pluginObjectType(kDesktopUIControlClassName); }

HostClass DesktopUIControlClass() { return gDesktopUIControlClass; }

}  // namespace vantrel
