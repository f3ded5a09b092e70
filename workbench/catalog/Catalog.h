// What the host's designer would list for a loaded plug-in: every class in
// registration order with its flags, pictures, default size, data size,
// attributes, properties by group, methods, events and enumerations, all as
// the workbench's record reader saw them, and what each property reads on a
// fresh instance (catalog/Defaults.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/Host.h"

namespace workbench {

struct CatalogView {
  // Per class and property as ReadDefaults answers; empty: not shown.
  std::vector<std::vector<std::string>> defaults{};
  std::string onlyClass{};  // empty: every class
};

void WriteCatalogText(const Host& host, std::ostream& out, const CatalogView& view = {});
void WriteCatalogJson(const Host& host, std::ostream& out, const CatalogView& view = {});

}  // namespace workbench
