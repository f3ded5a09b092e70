// The definition record of every control class, in registration order.
#pragma once

#include "common/Definitions.h"

namespace vantrel {

extern ControlDefinition gBevelButtonDefinition;
extern ControlDefinition gProgressWheelDefinition;
extern ControlDefinition gUpDownArrowsDefinition;
extern ControlDefinition gPlacardDefinition;
extern ControlDefinition gSeparatorDefinition;
extern ControlDefinition gPopupArrowDefinition;
extern ControlDefinition gDisclosureTriangleDefinition;
extern ControlDefinition gImageWellDefinition;
extern ControlDefinition gDesktopBevelButtonDefinition;
extern ControlDefinition gDesktopProgressWheelDefinition;
extern ControlDefinition gDesktopUpDownArrowsDefinition;
extern ControlDefinition gDesktopSeparatorDefinition;
extern ControlDefinition gDesktopPopupArrowDefinition;
extern ControlDefinition gDesktopDisclosureTriangleDefinition;
extern ControlDefinition gDesktopImageViewerDefinition;

// The class attribute table of the Desktop classes whose default event is
// "Opening": one table, shared by the progress wheel, separator, popup arrow
// and image viewer records.
extern AttributeDefinition gOpeningDefaultEventAttributes[1];

}  // namespace vantrel
