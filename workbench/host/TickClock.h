// The host's tick clock, which "Ticks() as Integer" reads: a test or the
// host loop sets and advances it, and every read by the plug-in is counted.
#pragma once

#include <cstdint>

namespace workbench {

class TickClock {
 public:
  int64_t now() const { return now_; }
  void Set(int64_t ticks) { now_ = ticks; }
  void Advance(int64_t ticks) { now_ += ticks; }
  // How often the plug-in read the clock.
  int reads() const { return reads_; }
  // The plug-in's read: counted.
  int64_t Read() {
    ++reads_;
    return now_;
  }

 private:
  int64_t now_ = 1000;
  int reads_ = 0;
};

}  // namespace workbench
