// What the inspector's chooser shows for each enumeration entry of a
// property.
//
// A deprecated classic property offers its choices as "=#" and a number
// ("=#484") instead of names, and its "Deprecated" attribute names the
// property that replaced it, typed by one of the class's enumerations. Both
// reach the same field, and entry i of either stands for the value i, so
// the inspector shows the successor's member at the same position beside
// the published entry: "Left (=#484)". Every other entry, and an "=#" entry
// whose successor or member is not there, shows as published.
#pragma once

#include <string>
#include <vector>

#include "host/Records.h"

namespace workbench {

std::vector<std::string> EntryLabels(const ClassInfo& cls, const PropertyInfo& property);

// The property of `cls` that the "Deprecated" attribute of `property`
// names (the attribute's value is the name in double quotes), or null: for
// a property not deprecated, or deprecated with advice rather than a name.
const PropertyInfo* SuccessorOf(const ClassInfo& cls, const PropertyInfo& property);

}  // namespace workbench
