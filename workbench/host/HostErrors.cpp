/*
 * Copies or cuts off the tail of the recorded errors, and passes each new error to the hook.
 */
#include "host/HostErrors.h"

#include <utility>

namespace workbench {

std::vector<HostError> HostErrors::Since(size_t index) const {
  if (index >= errors_.size()) return {};
  return std::vector<HostError>(errors_.begin() + static_cast<std::ptrdiff_t>(index), errors_.end());
}

std::vector<HostError> HostErrors::TakeFrom(size_t index) {
  if (index >= errors_.size()) return {};
  std::vector<HostError> taken = Since(index);
  errors_.resize(index);
  return taken;
}

void HostErrors::Record(HostError error) {
  errors_.push_back(std::move(error));
  // The hook gets the stored element, because `error` has been moved from by now.
  if (failureHook_) failureHook_(errors_.back());
}

}  // namespace workbench
