// What a test reads after the plug-in ran: the logs, the errors as they
// are reported, and the final check of what is still outstanding at the
// end of a test.
#include <cstddef>

#include "host/Host.h"

namespace workbench {

// ---------------------------------------------------------------------------
// Logs and errors

void Host::ClearLogs() {
  logs_.Clear();
  // Only the logs and the noted redraw requests are emptied; errors_ keeps what was recorded, so
  // clearing the logs never hides an error.
  for (Control* control : controls_) control->ClearInvalidations();
}

void Host::ReportError(ErrorKind kind, const std::string& where, const std::string& message) {
  ReportError(HostError{kind, where, message});
}

// Fills in only what the caller left blank, from the innermost callback on the stack. A culprit or
// callback already set, as ReportLeakedHolds does, is kept. Outside every callback, or in one
// without a control, the culprit stays empty.
void Host::ReportError(HostError error) {
  if (error.culprit.empty() && !callbackStack_.empty() && callbackStack_.back().control) {
    error.culprit = callbackStack_.back().control->className();
  }
  if (error.callback.empty() && !callbackStack_.empty()) error.callback = callbackStack_.back().what;
  errors_.Record(std::move(error));
}

// ---------------------------------------------------------------------------
// The final check

std::vector<HostError> Host::FinalCheck() {
  // Taken before the first check, so that the result starts after the errors recorded during the
  // test. With 3 errors already there and 2 added here, before is 3 and the 2 new ones are
  // answered; all 5 stay in errors_.
  const size_t before = errors_.size();
  registry_.CheckRecordsUnchanged();
  objects_.ReportDrawingAfterEnd();
  ReportLeakedHolds();
  ReportLockedDescriptions();
  ReportUndisposedStringData();
  ReportUnknownNames();
  return errors_.Since(before);
}

void Host::ReportLeakedHolds() {
  for (const LeakReport& leak : ledger_.Leaks()) {
    HostError error{ErrorKind::Leak, "end of test",
                    std::string(ObjectKindName(leak.kind)) + " " + leak.description + " is still held " +
                        std::to_string(leak.pluginHolds) + " time(s) by the plug-in, taken by " + leak.takenBy};
    error.subject = ObjectKindName(leak.kind);
    error.object = leak.handle;
    error.callback = leak.lastTakenIn;
    if (!leak.lastTakenIn.empty()) error.message += ", the latest in " + leak.lastTakenIn;
    // Holders are the host's own items (see CallbackScope); null is a hold
    // taken outside every callback.
    for (const void* holder : leak.takers) {
      // The holder's kind must be tested before the cast to Control, because other host items can
      // be holders too. The first control among the takers names the culprit; with none, the field
      // is left for ReportError to fill.
      const auto* item = static_cast<const HostItem*>(holder);
      if (item && item->kind() == ObjectKind::Control) {
        error.culprit = static_cast<const Control*>(item)->className();
        break;
      }
    }
    ReportError(std::move(error));
  }
}

void Host::ReportLockedDescriptions() {
  for (const Picture* picture : objects_.pictures()) {
    // One error per picture, however many locks are open: two locks left give a single report with
    // the count 2.
    if (picture->descriptionLocks() > 0) {
      ReportError(ErrorKind::PictureDescription, "end of test",
                  "Picture " + picture->Describe() + " has " +
                      std::to_string(picture->descriptionLocks()) +
                      " description lock(s) without unlock");
    }
  }
}

void Host::ReportUndisposedStringData() {
  // A string that has already ended does not excuse its StringData: the entry is still reported,
  // with the longer message.
  for (const auto& [text, record] : stringData_.outstanding()) {
    ReportError(ErrorKind::StringData, "end of test",
                "StringData of " + record.description + " was never disposed" +
                    (record.stringEnded ? " (its string ended meanwhile)" : ""));
  }
}

void Host::ReportUnknownNames() {
  if (!options_.unknownNamesAreErrors) return;
  lookups_.ReportNewUnknownNames([this](const std::string& name) {
    ReportError(ErrorKind::BadArgument, "resolver",
                "the plug-in asked for \"" + name + "\", which the host does not know");
  });
}

}  // namespace workbench
