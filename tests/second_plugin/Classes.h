// The classes this plug-in registers, and what they share.
#pragma once

#include "HostContract.h"

namespace tally {

// Set once at registration: the host's class of Desktop-generation
// controls, or null when the host has none.
extern Class gDesktopBase;

extern ClassRecord gTallyClassic;
extern ClassRecord gTallyDesktop;
extern ClassRecord gLampRecord;

// The control's data inside the instance, at the offset the host wrote
// into `record`.
inline unsigned char* DataAt(Instance instance, const ClassRecord& record) {
  return static_cast<unsigned char*>(instance) + record.dataOffset;
}

inline bool Contains(const Bounds& bounds, int32_t x, int32_t y) {
  return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
}

}  // namespace tally
