// For the tests that put their own malloc in front of the C library's, to
// refuse allocations the plug-in makes: whether they can at all, whether
// their malloc is the one that answers, and where the plug-in's code lies.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "host/AddressMap.h"
#include "host/Host.h"

// Where a sanitizer owns malloc, a test cannot put its own in front.
#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_OWN_MALLOC 0
#else
#define VANTREL_OWN_MALLOC 1
#endif

namespace vantrel_test {

// Whether the test's own malloc answers a call, which it notes in `called`.
// Under valgrind (as under the sanitizers) another allocator answers, so no
// refusal can be planted.
inline bool OwnMallocAnswers(std::atomic<bool>& called) {
  called = false;
  void* (*volatile allocate)(size_t) = malloc;
  free(allocate(24));
  return called;
}

struct CodeRange {
  uintptr_t begin = 0;
  uintptr_t end = 0;
};

// From the lowest to the highest loaded address of the plug-in the host
// loaded; nothing when the plug-in's records lie in no loaded object.
inline std::optional<CodeRange> PluginCodeRange(const workbench::Host& host) {
  const workbench::AddressMap segments = workbench::AddressMap::OfLoadedObject(host.registry().classes().front().record);
  if (segments.empty()) return std::nullopt;
  return CodeRange{segments.ranges().front().begin, segments.ranges().back().end};
}

}  // namespace vantrel_test
