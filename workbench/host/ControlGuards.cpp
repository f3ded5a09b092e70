// The guard bytes around a control's instance data and the poison in an
// ended instance's data, and the runs of bytes that changed in either.
#include <cstring>

#include "host/Control.h"

namespace workbench {
namespace {

// The changed bytes among those `selected`, as runs of offsets from
// `origin` (negative before it): "-16..-13, 24".
std::string ChangedRuns(const unsigned char* block, const std::vector<bool>& selected,
                        unsigned char expected, size_t origin) {
  std::string runs;
  // A byte outside the selection never counts as changed, so it also ends a run.
  auto changed = [&](size_t at) { return selected[at] && block[at] != expected; };
  auto position = [&](size_t at) {
    // Both offsets become signed before the subtraction, since bytes in front of the origin give
    // negative positions. With origin 32, changed bytes 16 to 19 and 56 read as "-16..-13, 24".
    return std::to_string(static_cast<long long>(at) - static_cast<long long>(origin));
  };
  // The loop has no step of its own: it moves on by one past an unchanged byte, or to the end of a
  // run.
  for (size_t i = 0; i < selected.size();) {
    if (!changed(i)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < selected.size() && changed(end)) ++end;
    if (!runs.empty()) runs += ", ";
    runs += end - i == 1 ? position(i) : position(i) + ".." + position(end - 1);
    i = end;
  }
  return runs;
}

}  // namespace

std::vector<bool> Control::DataMask(bool data) const {
  // For guards the mask starts all true, and the header and the regions are switched off. For data
  // it starts all false, and the regions are switched on. The regions lie within the block because
  // the constructor sized it from the same list.
  std::vector<bool> mask(blockSize(), !data);
  for (size_t i = 0; i < sizeof(BlockHeader); ++i) mask[i] = false;
  for (const DataRegion& region : dataRegions_) {
    for (uint64_t i = region.offset; i < region.offset + region.size; ++i) mask[i] = data;
  }
  return mask;
}

void Control::FillGuards() {
  auto* block = static_cast<unsigned char*>(address());
  const std::vector<bool> guards = DataMask(false);
  for (size_t i = 0; i < guards.size(); ++i) {
    if (guards[i]) block[i] = kGuardByte;
  }
}

std::string Control::GuardDamage() const {
  // Offsets count from the class's own data, so a negative one lies in front of it. Bytes in the
  // other data regions are not guards and are not reported.
  const std::string runs = ChangedRuns(static_cast<const unsigned char*>(address()),
                                       DataMask(false), kGuardByte, dataOffset_);
  if (runs.empty()) return runs;
  return "bytes " + runs + " around its " + std::to_string(cls_->dataSize) +
         " bytes of data (0 is the first byte of the data)";
}

// Covers every region, the same bytes that PoisonDamage later compares through DataMask(true).
void Control::PoisonData() {
  for (const DataRegion& region : dataRegions_) {
    std::memset(static_cast<char*>(address()) + region.offset, kPoisonByte, region.size);
  }
}

std::string Control::PoisonDamage() const {
  const std::string runs = ChangedRuns(static_cast<const unsigned char*>(address()),
                                       DataMask(true), kPoisonByte, dataOffset_);
  return runs.empty() ? runs : "bytes " + runs + " of the data";
}

}  // namespace workbench
