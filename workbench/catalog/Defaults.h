// The value each property reads right after construction, written as a
// program author would read it: the catalogue and the reference show it.
//
// Each class is read on fresh instances of a host whose default-control
// answers (caption, font, font size) are set twice, differently: a value
// that follows them is named as the host's instead of showing what this
// host happened to answer. Creating instances needs GTK.
#pragma once

#include <string>
#include <vector>

#include "host/Host.h"

namespace workbench {

// Per class in registration order, per property in record order.
std::vector<std::vector<std::string>> ReadDefaults(Host& host);

// The value one property reads now on `control`, formatted as above.
std::string FormatValue(Control& control, const PropertyInfo& property);

}  // namespace workbench
