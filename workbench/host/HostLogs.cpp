/*
 * Picks event names out of the event log and empties the logs.
 */
#include "host/HostLogs.h"

namespace workbench {

std::vector<std::string> HostLogs::EventNames() const {
  std::vector<std::string> names;
  for (const RaisedEvent& event : events_) names.push_back(event.name);
  return names;
}

std::vector<std::string> HostLogs::EventNamesFor(const Control& control) const {
  std::vector<std::string> names;
  for (const RaisedEvent& event : events_) {
    // Compared by address, so another control of the same class does not match.
    if (event.control == &control) names.push_back(event.name);
  }
  return names;
}

// The tracing switch also stays as it is.
void HostLogs::Clear() {
  events_.clear();
  pictureDraws_.clear();
  actions_.clear();
  raisedExceptions_.clear();
  acceleratorCalls_.clear();
}

}  // namespace workbench
