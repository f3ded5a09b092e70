// Hold accounting for every host object and string.
//
// Each object's holds are split into the host's and the plug-in's. The
// plug-in's go up when an entry point hands it an owned handle and with the
// lock entry points, and down with the unlock entry points; a property
// getter's result moves one hold from the plug-in to the host. An unlock
// below zero is an over-release and is reported at once.
//
// Every plug-in hold is attributed to the control instance whose callback
// was running when it was taken (or to none, outside every callback); an
// instance that gives back a hold only another instance took is reported.
//
// An object ends at its last hold: its account is marked dead and the end
// hook runs, which lets the host throw the object's contents away. The
// account stays, so that a later use of the dead handle is reported as such.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace workbench {

enum class ErrorKind {
  OverRelease,         // an unlock below the plug-in's holds
  Leak,                // the plug-in still holds something at the end
  DeadHandle,          // use of an object whose holds all ended
  NullHandle,          // a null handle where the plug-in must never pass one
  ForeignRelease,      // an instance gave back a hold another instance took
  UnknownHandle,       // an address the host never handed out
  WrongKind,           // a string where an object is expected, and the like
  WrongThread,         // an entry point called off the GUI thread
  PictureDescription,  // unbalanced lock/unlockPictureDescription
  StringData,          // unbalanced or damaged StringData
  BadBoolean,          // a Boolean argument or result other than 0 or 1
  Encoding,            // a string built with another code than UTF-8, or bytes that are not UTF-8
  BadArgument,         // any other argument the host cannot accept
  UnknownProperty,     // REALSetPropValue*/REALGetPropValue* of an unknown name
  HandlerMismatch,     // an event handler called for another instance
  Registration,        // a fault in a ControlDefinition or its tables
  InstanceData,        // a write outside an instance's data, or into an ended one
  Usage,               // a test used the workbench wrongly
  Load,                // the plug-in could not be loaded
};

const char* ErrorKindName(ErrorKind kind);

struct HostError {
  ErrorKind kind;
  std::string where{};    // entry point, method or workbench call
  std::string message{};  // what happened, with the object's description
  // The class of the instance charged with it: the one holding a leaked
  // object, else the one whose callback was running; empty outside every
  // callback.
  std::string culprit{};
  // The kind of object a leak is of ("Picture"); empty for other errors.
  std::string subject{};
  const void* object = nullptr;  // the leaked object
  // The plug-in's callback that was running ("mouseDown", "get Caption");
  // for a leak, the one that last took a hold of the object. Empty outside
  // every callback.
  std::string callback{};
  // What went wrong in words every sighting shares ("a write outside the
  // instance data"), where the reporter knows more than the kind; empty
  // otherwise.
  std::string fault{};
};

std::string Describe(const HostError& error);

// What kind of host object a handle stands for.
enum class ObjectKind : uint32_t {
  String = 1,
  Control,
  Graphics,
  Picture,
  MenuItem,
  DesktopMenuItem,
  ColorGroup,
  Receiver,
  Exception,
  Generic,
};

const char* ObjectKindName(ObjectKind kind);

// One object's account.
struct HoldAccount {
  void* handle = nullptr;
  ObjectKind kind = ObjectKind::Generic;
  uint64_t serial = 0;
  std::string description{};
  int64_t hostHolds = 0;
  int64_t pluginHolds = 0;
  int64_t pluginLocks = 0;    // REALLockObject / REALLockString calls
  int64_t pluginUnlocks = 0;  // REALUnlockObject / REALUnlockString calls
  int64_t ownedHandouts = 0;  // handles given to the plug-in with a hold
  int64_t adoptions = 0;      // getter results moved to the host
  // The plug-in's holds by the instance that took them (null: taken outside
  // every instance's callback).
  std::map<const void*, int64_t> takers{};
  std::string lastTakenIn{};  // the callback that took the latest hold
  bool dead = false;

  int64_t TotalHolds() const { return hostHolds + pluginHolds; }
};

struct LeakReport {
  void* handle = nullptr;
  ObjectKind kind = ObjectKind::Generic;
  std::string description{};
  int64_t pluginHolds = 0;
  std::string takenBy{};  // the instances that took the holds
  std::vector<const void*> takers{};  // the same, as the holders the ledger was given
  std::string lastTakenIn{};          // the callback that took the latest hold
};

class HoldLedger {
 public:
  using ErrorSink = std::function<void(ErrorKind, const std::string& where,
                                       const std::string& message)>;
  // Describes a holder (a control instance) for messages.
  using HolderNamer = std::function<std::string(const void* holder)>;
  // Runs once for an object whose last hold just ended.
  using EndHook = std::function<void(HoldAccount&)>;

  explicit HoldLedger(ErrorSink sink);

  void SetHolderNamer(HolderNamer namer) { namer_ = std::move(namer); }
  void SetEndHook(EndHook hook) { endHook_ = std::move(hook); }
  // The instance whose callback is running now, or null; the plug-in's
  // holds taken and given back from now on count for it.
  void SetCurrentHolder(const void* holder) { currentHolder_ = holder; }
  const void* currentHolder() const { return currentHolder_; }
  // The callback running now (empty: none), which holds taken are noted with.
  void SetCurrentCallback(std::string callback) { currentCallback_ = std::move(callback); }
  const std::string& currentCallback() const { return currentCallback_; }

  // A new object with its first holds.
  HoldAccount& Open(void* handle, ObjectKind kind, std::string description,
                    int64_t hostHolds, int64_t pluginHolds);

  // The account of a live or dead handle, or null for an address the host
  // never handed out.
  HoldAccount* Find(const void* handle);
  const HoldAccount* Find(const void* handle) const;

  // Checks a handle that the plug-in passes to `where`: known, alive, of the
  // expected kind (any kind when `expected` is empty). Reports and returns
  // null otherwise. Null handles are reported when `nullIsError`, else null
  // is returned silently.
  HoldAccount* Check(const void* handle, const std::vector<ObjectKind>& expected,
                     const std::string& where, bool nullIsError);

  // Plug-in side.
  void PluginLock(HoldAccount& account);                          // REALLock*
  void PluginUnlock(HoldAccount& account, const std::string& where);  // REALUnlock*
  void HandToPlugin(HoldAccount& account);                        // owned result
  // A getter's result: one hold moves from the plug-in to the host.
  bool AdoptFromPlugin(HoldAccount& account, const std::string& where);

  // Host side.
  void HostLock(HoldAccount& account);
  void HostUnlock(HoldAccount& account, const std::string& where);

  // Everything the plug-in still holds.
  std::vector<LeakReport> Leaks() const;

  int64_t PluginHolds(const void* handle) const;
  int64_t HostHolds(const void* handle) const;
  bool IsDead(const void* handle) const;
  size_t size() const { return accounts_.size(); }
  std::vector<const HoldAccount*> Accounts() const;

 private:
  void MarkDeadIfUnheld(HoldAccount& account);
  void TakeHold(HoldAccount& account);
  void GiveBackHold(HoldAccount& account, const std::string& where, const char* how);
  std::string HolderText(const void* holder) const;
  std::string TakersText(const HoldAccount& account) const;

  ErrorSink sink_;
  HolderNamer namer_{};
  EndHook endHook_{};
  const void* currentHolder_ = nullptr;
  std::string currentCallback_{};
  std::map<const void*, HoldAccount> accounts_{};
};

}  // namespace workbench
