// The texts the host handed out through "PluginGetStringData" and not yet
// got back through "PluginDisposeStringData", keyed by the text's address,
// with the host-owned bytes it wrote into each record; and the texts given
// back, kept (overwritten) so that a second give-back is told from a text
// the host never handed out.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Abi.h"

namespace workbench {

class StringDataTable {
 public:
  // One text handed out. It belongs to its string: it is overwritten when
  // the string's last hold ends, and giving it back after that is a host
  // error.
  struct Record {
    std::unique_ptr<char[]> text;
    std::string description;
    std::array<unsigned char, abi::string_data::kHostOwnedSize> sentinel{};
    const void* string = nullptr;
    bool stringEnded = false;
  };

  // ---- Reading ----------------------------------------------------------------
  const std::map<const void*, Record>& outstanding() const { return outstanding_; }
  bool empty() const { return outstanding_.empty(); }
  // The outstanding record of `text`, or null.
  const Record* Find(const void* text) const;
  // Whether `text` was handed out and given back.
  bool WasRetired(const void* text) const;

  // ---- Writing (the string entry points and the strings' end) ---------------
  // Keeps `record` as outstanding under its text's address.
  void HandOut(Record record);
  // Ends an outstanding record: its text is overwritten and kept, so that a
  // plug-in that reads it after giving it back sees garbage instead of it.
  void Retire(const void* text);
  // The texts handed out for `string` die with it.
  void EndTextsOf(const void* string);

 private:
  std::map<const void*, Record> outstanding_{};
  std::vector<std::unique_ptr<char[]>> retired_{};
};

}  // namespace workbench
