// What the host's designer would list for a loaded plug-in: every class in
// registration order with its flags, pictures, default size, data size,
// attributes, properties by group, methods, events and enumerations, all as
// the workbench's record reader saw them.
#pragma once

#include <ostream>

#include "host/Host.h"

namespace workbench {

void WriteCatalogText(const Host& host, std::ostream& out);
void WriteCatalogJson(const Host& host, std::ostream& out);

}  // namespace workbench
