// The errors a Host recorded, in the order they were reported, and the
// hook each one is handed to as it is recorded (tests route it to
// ADD_FAILURE).
//
// Errors come in only through Host::ReportError, which first charges the
// error to the running callback and its control; everything else reads the
// list as a list (`host.errors().empty()`, `host.errors()[i]`, a range-for)
// or takes errors out of it.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "host/Ledger.h"

namespace workbench {

class Host;

class HostErrors {
 public:
  using Hook = std::function<void(const HostError&)>;

  bool empty() const { return errors_.empty(); }
  size_t size() const { return errors_.size(); }
  const HostError& operator[](size_t index) const { return errors_[index]; }
  const HostError& front() const { return errors_.front(); }
  std::vector<HostError>::const_iterator begin() const { return errors_.begin(); }
  std::vector<HostError>::const_iterator end() const { return errors_.end(); }

  // The errors recorded from `index` on, left in the list.
  std::vector<HostError> Since(size_t index) const;
  // Removes and returns the errors recorded from `index` on.
  std::vector<HostError> TakeFrom(size_t index);
  void Clear() { errors_.clear(); }

  // Called for every error as it is recorded; null for none.
  void SetFailureHook(Hook hook) { failureHook_ = std::move(hook); }
  const Hook& failureHook() const { return failureHook_; }

 private:
  friend class Host;
  // Appends `error` and hands it to the failure hook.
  void Record(HostError error);

  std::vector<HostError> errors_{};
  Hook failureHook_{};
};

}  // namespace workbench
