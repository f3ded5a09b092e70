/*
 * Builds a sorted list of readable address ranges and answers whether a pointer may be read,
 * written or executed, or how long a text is, without touching memory outside those ranges. The
 * ranges come either from the program headers of one loaded object or from the kernel's list of
 * mappings. Both sources feed Add, whose ordering Find depends on, and the queries walk from range
 * to range through Find.
 */
#include "host/AddressMap.h"

#include <link.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace workbench {
namespace {

struct SearchState {
  uintptr_t address = 0;
  AddressMap* map = nullptr;
  bool found = false;
};

bool SegmentHolds(const dl_phdr_info& info, const ElfW(Phdr)& header, uintptr_t address) {
  // Header addresses are relative to the object's load base, so the base is added first. Comparing
  // the offset with the size avoids computing an end address that could wrap.
  const uintptr_t begin = info.dlpi_addr + header.p_vaddr;
  return header.p_type == PT_LOAD && address >= begin && address - begin < header.p_memsz;
}

int CollectSegmentsOfObject(dl_phdr_info* info, size_t, void* data) {
  auto* state = static_cast<SearchState*>(data);
  bool holds = false;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    if (SegmentHolds(*info, info->dlpi_phdr[i], state->address)) holds = true;
  }
  // Returning 0 makes dl_iterate_phdr go on to the next object; the 1 at the end stops it. The
  // search needs its own pass because one matching segment brings in all readable segments of the
  // object, including those before it.
  if (!holds) return 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
    if (header.p_type == PT_LOAD && (header.p_flags & PF_R)) {
      state->map->Add({begin, begin + header.p_memsz, (header.p_flags & PF_W) != 0,
                       (header.p_flags & PF_X) != 0});
    }
    if (header.p_type == PT_GNU_RELRO) state->map->AddReadOnly(begin, begin + header.p_memsz);
  }
  state->found = true;
  return 1;
}

}  // namespace

AddressMap AddressMap::OfLoadedObject(const void* address) {
  AddressMap map;
  SearchState state{reinterpret_cast<uintptr_t>(address), &map, false};
  dl_iterate_phdr(&CollectSegmentsOfObject, &state);
  map.SetName("the plug-in's load segments");
  return map;
}

AddressMap AddressMap::OfProcess() {
  AddressMap map;
  map.SetName("the process's readable mappings");
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string span, permissions;
    fields >> span >> permissions;
    const size_t dash = span.find('-');
    // The mode field reads like "r-xp", so the first three characters must exist before they are
    // indexed.
    if (dash == std::string::npos || permissions.size() < 3 || permissions[0] != 'r') continue;
    Range range;
    range.begin = std::stoull(span.substr(0, dash), nullptr, 16);
    range.end = std::stoull(span.substr(dash + 1), nullptr, 16);
    range.writable = permissions[1] == 'w';
    range.executable = permissions[2] == 'x';
    map.Add(range);
  }
  return map;
}

void AddressMap::Add(Range range) {
  if (range.end <= range.begin) return;
  // Inserting at the lower bound keeps the list sorted by begin, whatever order the callers add
  // in.
  auto at = std::lower_bound(ranges_.begin(), ranges_.end(), range.begin,
                             [](const Range& r, uintptr_t begin) { return r.begin < begin; });
  ranges_.insert(at, range);
}

void AddressMap::AddReadOnly(uintptr_t begin, uintptr_t end) {
  if (end > begin) readOnly_.push_back({begin, end, false, false});
}

const AddressMap::Range* AddressMap::Find(uintptr_t at) const {
  // Finds the first range starting after the address, then steps back one. With 1000-2000 and
  // 3000-4000, address 2800 steps back to the first range, fails its end test and gives null.
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), at,
                                [](uintptr_t address, const Range& r) { return address < r.begin; });
  if (after == ranges_.begin()) return nullptr;
  const Range& range = *(after - 1);
  return at < range.end ? &range : nullptr;
}

bool AddressMap::Readable(const void* address, size_t size) const {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(address);
  if (size == 0) return Find(begin) != nullptr;
  // A size that wraps past the top of the address space is refused, since the loop's end would
  // fall below its start.
  if (begin + size < begin) return false;
  for (uintptr_t at = begin; at < begin + size;) {
    const Range* range = Find(at);
    if (!range) return false;
    at = range->end;
  }
  return true;
}

bool AddressMap::Writable(const void* address, size_t size) const {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(address);
  if (!Readable(address, size)) return false;
  for (uintptr_t at = begin; at < begin + size;) {
    // Not null here: Readable has already found a range at each of these steps.
    const Range* range = Find(at);
    if (!range->writable) return false;
    at = range->end;
  }
  return std::none_of(readOnly_.begin(), readOnly_.end(), [&](const Range& readOnly) {
    return begin < readOnly.end && readOnly.begin < begin + size;
  });
}

bool AddressMap::Executable(const void* address) const {
  const Range* range = Find(reinterpret_cast<uintptr_t>(address));
  return range && range->executable;
}

std::optional<size_t> AddressMap::TextLength(const char* text) const {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(text);
  for (uintptr_t at = begin;;) {
    const Range* range = Find(at);
    if (!range) return std::nullopt;
    // The search stops at the range's end, then resumes in an adjoining range; the length still
    // counts from the start of the text.
    const void* nul = std::memchr(reinterpret_cast<const void*>(at), 0, range->end - at);
    if (nul) return static_cast<size_t>(reinterpret_cast<uintptr_t>(nul) - begin);
    at = range->end;
  }
}

}  // namespace workbench
