/*
 * Turns monotonic clock readings into whole ticks.
 */
#include "common/TickClock.h"

#include <time.h>

namespace vantrel {

int64_t TicksFromClock(int64_t seconds, int64_t nanoseconds) {
  // The cast drops the fraction: 2 s and 10,000,000 ns give 120.6, so 120.
  return static_cast<int64_t>(static_cast<double>(seconds) * 60.0 + static_cast<double>(nanoseconds) * 6e-8);
}

int64_t CurrentTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return TicksFromClock(now.tv_sec, now.tv_nsec);
}

}  // namespace vantrel
