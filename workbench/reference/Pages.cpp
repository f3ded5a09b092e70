// One page per class, with the defaults the catalogue reads.
#include "catalog/Defaults.h"
#include "reference/Reference.h"

namespace workbench::reference {

std::vector<ClassPage> ReadPages(Host& host) {
  const std::vector<std::vector<std::string>> defaults = ReadDefaults(host);
  std::vector<ClassPage> pages;
  for (size_t c = 0; c < host.registry().classes().size(); ++c) {
    const ClassInfo& info = host.registry().classes()[c];
    pages.push_back({&info, defaults[c], {}, ReadBehaviour(host, info), {}});
  }
  return pages;
}

}  // namespace workbench::reference
