// How much longer than natively the children a test starts may take: 20
// times in the AArch64 build, whose GTK runs 10-20 times slower under qemu,
// times VANTREL_TIMEOUT_SCALE where the sanitizer and valgrind runs set it.
#pragma once

#include <cstdlib>

namespace vantrel_test {

inline double ChildTimeoutScale() {
#if defined(__aarch64__)
  double scale = 20.0;
#else
  double scale = 1.0;
#endif
  if (const char* factor = std::getenv("VANTREL_TIMEOUT_SCALE"); factor && std::atof(factor) > 0) {
    scale *= std::atof(factor);
  }
  return scale;
}

}  // namespace vantrel_test
