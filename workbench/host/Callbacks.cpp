// Callbacks into the plug-in and the checks the host runs when the
// outermost one returns: drawing into ended Graphics, the guard bytes of
// live instances, and the guards and poison of the instances that ended.
#include <algorithm>

#include "host/CallbackNote.h"
#include "host/Host.h"
#include "host/Internal.h"

namespace workbench {
namespace internal {

CallbackScope::CallbackScope(Host& host, const Control& control, std::string what)
    : host_(host), outerHolder_(host.ledger_.currentHolder()) {
  host_.callbackStack_.push_back(Host::RunningCallback{&control, std::move(what)});
  // The holder is the host's item, not the instance's block: a block is
  // freed when the instance ends and its address may come back for another
  // instance, which must not inherit the first one's holds.
  host_.ledger_.SetCurrentHolder(static_cast<const HostItem*>(&control));
  host_.ledger_.SetCurrentCallback(host_.callbackStack_.back().what);
  NoteCallback(control.className(), host_.callbackStack_.back().what);
}

CallbackScope::~CallbackScope() {
  host_.ledger_.SetCurrentHolder(outerHolder_);
  std::string what = std::move(host_.callbackStack_.back().what);
  host_.callbackStack_.pop_back();
  if (host_.callbackStack_.empty()) {
    host_.ledger_.SetCurrentCallback({});
    NoteCallback({}, {});
  } else {
    const Host::RunningCallback& outer = host_.callbackStack_.back();
    host_.ledger_.SetCurrentCallback(outer.what);
    NoteCallback(outer.control ? outer.control->className() : std::string(), outer.what);
  }
  if (host_.callbackStack_.empty()) host_.AfterOutermostCallback(what);
}

}  // namespace internal

void Host::AfterOutermostCallback(const std::string& what) {
  objects_.ReportDrawingAfterEnd();
  EndOutermostCallback(what);
  if (gtk_.checkPending() && controls_.empty()) gtk_.CheckAfterLastInstance();
}

void Host::EndOutermostCallback(const std::string& what) {
  for (Control* control : controls_) CheckGuards(*control, what);
  std::vector<Control*> ended;
  ended.swap(endedInstances_);
  for (Control* control : ended) {
    CheckGuards(*control, what);
    const std::string damage = control->PoisonDamage();
    if (!damage.empty()) {
      HostError error{ErrorKind::InstanceData, what, control->Describe() + " was written after its destruct: " + damage};
      error.culprit = control->className();
      error.callback = what;
      error.fault = "a write into an ended instance";
      ReportError(std::move(error));
    }
    ForgetDescriptionsIn(*control);
    control->FreeInstanceBlock();
  }
}

// Picture descriptions the plug-in kept in an instance's data go with its
// block: the host must not read them once it is freed. (An unlock does not
// say which record it ends, so one in a freed block can still be listed.)
void Host::ForgetDescriptionsIn(const Control& control) {
  const auto* begin = static_cast<const unsigned char*>(control.address());
  const auto* end = begin + control.blockSize();
  for (Picture* picture : objects_.pictures()) {
    auto& locked = picture->lockedDescriptions;
    locked.erase(std::remove_if(locked.begin(), locked.end(),
                                [&](const Picture::LockedDescription& description) {
                                  return description.address >= begin && description.address < end;
                                }),
                 locked.end());
  }
}

// Reports damaged guard bytes once: they are restored after the report.
void Host::CheckGuards(Control& control, const std::string& when) {
  const std::string damage = control.GuardDamage();
  if (damage.empty()) return;
  HostError error{ErrorKind::InstanceData, when, control.Describe() + " wrote outside its instance data: " + damage};
  error.culprit = control.className();
  error.callback = when;
  error.fault = "a write outside the instance data";
  ReportError(std::move(error));
  control.FillGuards();
}

}  // namespace workbench
