// The host room's internal wiring: what the entry points, host methods,
// event handlers, objects and controls need of their Host beyond the face a
// test sees in Host.h. Nothing outside workbench/host/ includes this file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Host.h"

namespace workbench::internal {

// Every kind of object (not strings) a handle may name.
inline const std::vector<ObjectKind>& AnyObject() {
  static const std::vector<ObjectKind> kinds = {
      ObjectKind::Control,  ObjectKind::Graphics,  ObjectKind::Picture,
      ObjectKind::MenuItem, ObjectKind::DesktopMenuItem, ObjectKind::ColorGroup,
      ObjectKind::Receiver, ObjectKind::Exception, ObjectKind::Generic};
  return kinds;
}

// The host's implementation of an entry point, or null for an unknown name.
void* EntryPointAddress(std::string_view name);
// The method an object of this kind has under that declaration, or null.
void* ObjectMethodAddress(ObjectKind kind, std::string_view declaration);
// The global method of that declaration, or null.
void* GlobalMethodAddress(std::string_view declaration);

// A narrow view of one Host for the code that plays the host's side of the
// binary interface. Cheap to make: `HostWiring(host).NoteCall(where)`.
class HostWiring {
 public:
  explicit HostWiring(Host& host) : host_(host) {}

  // ---- Every call ----------------------------------------------------------
  // Reports a call made off the GUI thread; true on it.
  bool OnGuiThread(const char* where) const { return host_.OnGuiThread(where); }
  // The raw value this host answers for a Boolean result.
  uint32_t BooleanValue(bool value) const {
    return value ? host_.options_.trueValue : host_.options_.falseValue;
  }
  int callbackDepth() const { return static_cast<int>(host_.callbackStack_.size()); }

  // ---- Holds ----------------------------------------------------------------
  HoldLedger& ledger() const { return host_.ledger_; }
  StringDataTable& stringData() const { return host_.stringData_; }

  // ---- Objects the host makes for the plug-in ------------------------------
  StringObject& NewPluginString(std::string bytes, uint32_t encoding) const {
    return host_.NewPluginString(std::move(bytes), encoding);
  }
  void NoteHostText(std::string_view bytes) const { host_.NoteHostText(bytes); }
  bool hostGaveNonUtf8Text() const { return host_.hostGaveNonUtf8Text_; }
  Graphics* NewScreenGraphics(Control& control) const { return host_.NewScreenGraphics(control); }
  GenericObject* NewInstanceOf(abi::HostClass cls) const { return host_.NewInstanceOf(cls); }

  // ---- Registration and look-ups -------------------------------------------
  void RegisterControlDefinition(void* definition) const { host_.RegisterControlDefinition(definition); }
  ClassRegistry& registry() const { return host_.registry_; }
  Lookups& lookups() const { return host_.lookups_; }
  // The program's handler of the event `token` names for `control`, or
  // null (reported when the token is not one of the instance's events).
  void* HandlerFor(Control& control, uint64_t token) const { return host_.HandlerFor(control, token); }

  // ---- Controls --------------------------------------------------------------
  // A redraw request made through the control's "Invalidate" or "Refresh".
  void NoteInvalidation(Control& control, Invalidation invalidation) const {
    control.NoteInvalidation(std::move(invalidation));
  }

 private:
  Host& host_;
};

// Marks one call of a behaviour slot, property accessor or method of
// `control` (and the whole of Create and Destroy) for as long as it lives:
// the plug-in's holds taken and given back meanwhile count for that
// instance. Callbacks nest (an event handler may call into another
// control); when the outermost one ends, the host runs its after-callback
// checks: drawing into ended Graphics, the guard bytes of every live
// instance, and the guards and poison of each instance destroyed meanwhile,
// whose block is then freed. `what` names the callback in reports.
class CallbackScope {
 public:
  CallbackScope(Host& host, const Control& control, std::string what = {});
  ~CallbackScope();
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;

 private:
  Host& host_;
  const void* outerHolder_;
};

}  // namespace workbench::internal
