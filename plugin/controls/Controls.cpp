/*
 * Defines the shared attribute table naming Opening, quotes included, as default event.
 */
#include "controls/Controls.h"

namespace vantrel {

constinit AttributeDefinition gOpeningDefaultEventAttributes[1] = {{.name = "DefaultEvent", .value = "\"Opening\""}};

}  // namespace vantrel
