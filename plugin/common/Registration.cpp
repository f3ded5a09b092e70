/*
 * Gives the host a fixed table of control definitions and keeps the one host class it looks up on
 * the way. The lookup comes before the loop, so the class is already stored when the first
 * definition is handed over; until then it reads as null.
 */
#include "common/Registration.h"

#include "controls/Controls.h"
#include "host/PluginMain.h"

namespace vantrel {
namespace {

inline constexpr const char kDesktopUIControlClassName[] = "DesktopUIControl";

HostClass gDesktopUIControlClass = nullptr;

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

}  // namespace

// The value carries its own quotation marks inside the C string. constinit fills the array before
// any dynamic initialiser runs, so other tables can point at it in any order.
constinit AttributeDefinition gOpeningDefaultEventAttributes[1] = {{.name = "DefaultEvent", .value = "\"Opening\""}};

void RegisterControls() {
  gDesktopUIControlClass = host::pluginObjectType(kDesktopUIControlClassName);
  for (ControlDefinition* definition : kRegistrationOrder) host::PluginRegisterControl(definition);
}

HostClass DesktopUIControlClass() { return gDesktopUIControlClass; }

}  // namespace vantrel
