/*
 * Ties each host object to its handle and its hold account. Register enters an object in the
 * handle map, the ledger and the owning list; lookups then go from handle to object, and Release
 * goes through the ledger, whose end hook leads back to End. Ended objects stay in the list, so
 * Graphics can still be checked for late drawing.
 */
#include "host/ObjectTable.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace workbench {

void ObjectTable::Register(std::unique_ptr<HostItem> item) {
  // A reused address now answers the new object; the older one stays owned by items_.
  byHandle_[item->address()] = item.get();
  HoldAccount* account = &ledger_.Open(item->address(), item->kind(), item->Describe(), 0, 0);
  // The block keeps a pointer to the account, which stays valid as accounts are added because
  // std::map does not move its elements.
  std::memcpy(static_cast<char*>(item->address()) + offsetof(BlockHeader, holds), &account, sizeof account);
  items_.push_back(std::move(item));
}

HostItem* ObjectTable::Find(const void* handle) const {
  if (!handle || !ledger_.Find(handle)) return nullptr;
  auto it = byHandle_.find(handle);
  return it == byHandle_.end() ? nullptr : it->second;
}

StringObject* ObjectTable::FindString(abi::HostString string) const {
  HostItem* item = Find(string);
  // The kind is checked before the cast, so a handle of another kind answers null.
  return item && item->kind() == ObjectKind::String ? static_cast<StringObject*>(item) : nullptr;
}

std::string ObjectTable::StringText(abi::HostString string) const {
  StringObject* object = FindString(string);
  return object ? object->bytes() : std::string();
}

std::vector<Picture*> ObjectTable::pictures() const {
  std::vector<Picture*> found;
  for (const auto& item : items_) {
    if (item->kind() == ObjectKind::Picture) found.push_back(static_cast<Picture*>(item.get()));
  }
  return found;
}

void ObjectTable::Release(const void* handle) {
  HoldAccount* account = ledger_.Find(handle);
  if (!account) {
    report_(ErrorKind::Usage, "Release", "not a handle of this host");
    return;
  }
  ledger_.HostUnlock(*account, "Release");
}

void ObjectTable::End(const void* handle) {
  HostItem* item = Find(handle);
  if (!item) return;
  item->End();
  if (item->kind() == ObjectKind::Graphics) endedGraphics_.push_back(static_cast<Graphics*>(item));
}

void ObjectTable::ReportDrawingAfterEnd() {
  auto drawn = [](const Graphics* graphics) { return graphics->DrawnIntoAfterEnd(); };
  for (Graphics* graphics : endedGraphics_) {
    if (!drawn(graphics)) continue;
    report_(ErrorKind::DeadHandle, "cairo context",
            "the plug-in drew into the cairo context of Graphics " + graphics->Describe() +
                " after the Graphics ended");
  }
  // Reported Graphics leave the list and so are reported once; the others stay, since drawing may
  // still come later.
  endedGraphics_.erase(std::remove_if(endedGraphics_.begin(), endedGraphics_.end(), drawn), endedGraphics_.end());
}

}  // namespace workbench
