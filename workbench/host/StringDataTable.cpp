/*
 * Follows each text from HandOut to Retire by moving its buffer from the outstanding map into the
 * retired list. That list frees nothing while the table lives, so no later text can get a retired
 * address and WasRetired stays exact. EndTextsOf overwrites a string's texts but leaves them
 * outstanding, so a late give-back still finds its record.
 */
#include "host/StringDataTable.h"

#include <algorithm>
#include <cstring>

#include "host/Objects.h"

namespace workbench {

const StringDataTable::Record* StringDataTable::Find(const void* text) const {
  auto it = outstanding_.find(text);
  return it == outstanding_.end() ? nullptr : &it->second;
}

void StringDataTable::HandOut(Record record) {
  // Read before the move below empties record.text; the buffer itself stays where it is.
  const void* text = record.text.get();
  outstanding_.emplace(text, std::move(record));
}

void StringDataTable::Retire(const void* text) {
  auto it = outstanding_.find(text);
  if (it == outstanding_.end()) return;
  Record& record = it->second;
  if (!record.stringEnded) OverwriteEndedText(record.text.get(), std::strlen(record.text.get()));
  retired_.push_back(std::move(record.text));
  outstanding_.erase(it);
}

void StringDataTable::EndTextsOf(const void* string) {
  for (auto& [address, record] : outstanding_) {
    if (record.string != string || record.stringEnded) continue;
    OverwriteEndedText(record.text.get(), std::strlen(record.text.get()));
    record.stringEnded = true;
  }
}

// Looked for only when a text given back is not outstanding: the error path.
bool StringDataTable::WasRetired(const void* text) const {
  return std::any_of(retired_.begin(), retired_.end(),
                     [text](const std::unique_ptr<char[]>& retired) { return retired.get() == text; });
}

}  // namespace workbench
