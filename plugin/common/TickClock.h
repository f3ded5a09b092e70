// The plug-in's own tick clock.
#pragma once

#include <cstdint>

namespace vantrel {

// Sixtieths of a second on the monotonic clock.
int64_t CurrentTicks();

// The conversion CurrentTicks applies to a clock reading.
int64_t TicksFromClock(int64_t seconds, int64_t nanoseconds);

}  // namespace vantrel
