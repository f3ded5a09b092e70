// The memory a records reader may read: a list of address ranges, each
// readable and perhaps writable or executable.
//
// For a loaded plug-in the ranges are the load segments of its object file
// as mapped (their whole memory size, so `.bss` is included), with the
// segments' own permissions; the part made read-only after relocation does
// not count as writable. For records built in the process's own memory (the
// workbench's tests), the process's readable mappings stand in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace workbench {

class AddressMap {
 public:
  struct Range {
    uintptr_t begin = 0;
    uintptr_t end = 0;  // one past the last byte
    bool writable = false;
    bool executable = false;
  };

  // The load segments of the loaded object that contains `address`; an
  // empty map when no loaded object does.
  static AddressMap OfLoadedObject(const void* address);
  // Every readable mapping of the process, from /proc/self/maps.
  static AddressMap OfProcess();

  void Add(Range range);
  // A range that is mapped writable but was made read-only (RELRO).
  void AddReadOnly(uintptr_t begin, uintptr_t end);
  bool empty() const { return ranges_.empty(); }
  const std::vector<Range>& ranges() const { return ranges_; }
  // What the ranges stand for, for messages ("the plug-in's load segments").
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& name() const { return name_; }

  // Whether all of [address, address + size) lies in readable ranges
  // (adjacent ranges join).
  bool Readable(const void* address, size_t size) const;
  bool Writable(const void* address, size_t size) const;
  // Whether `address` lies in an executable range.
  bool Executable(const void* address) const;
  // The length of the NUL-terminated text at `text` when the text and its
  // NUL lie in readable ranges; nullopt when it runs out of them first.
  std::optional<size_t> TextLength(const char* text) const;

 private:
  // The range holding `at`, or null.
  const Range* Find(uintptr_t at) const;

  std::vector<Range> ranges_{};  // sorted by begin, not overlapping
  std::vector<Range> readOnly_{};
  std::string name_{};
};

}  // namespace workbench
