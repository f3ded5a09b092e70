// The runner's pools of host objects: a sequence picks among a few
// pictures, menus, colour groups and receivers by key, each made the first
// time it is picked and handed back after that.
#pragma once

#include <map>

namespace workbench::validate {

// The object `pool` holds under `key`, made by `make` (which answers a
// reference to it) the first time it is asked for.
template <typename Key, typename Object, typename Make>
Object& Pooled(std::map<Key, Object*>& pool, const Key& key, Make make) {
  auto it = pool.find(key);
  if (it != pool.end()) return *it->second;
  Object& made = make();
  pool[key] = &made;
  return made;
}

}  // namespace workbench::validate
