/*
 * Keeps an account for each handle, with separate counts of the holds of the host and of the
 * plug-in. Plug-in holds are also credited to the instance whose callback is running, so that a
 * leak or a wrong release can be traced to it. When both counts reach zero the account is marked
 * dead and the end hook runs, but the account stays, so later use is reported as a dead handle and
 * not an unknown one. Faults go to the error sink, and the call then returns normally.
 */
#include "host/Ledger.h"

#include <algorithm>
#include <cstdio>

namespace workbench {
namespace {

std::string HandleText(const void* handle) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%p", handle);
  return buffer;
}

std::string AccountText(const HoldAccount& account) {
  return std::string(ObjectKindName(account.kind)) + " #" + std::to_string(account.serial) +
         " " + account.description + " (" + HandleText(account.handle) + ")";
}

}  // namespace

// Without a default case, compilers can warn when a new kind has no text here. The final return
// serves values outside the enumeration.
const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::OverRelease: return "over-release";
    case ErrorKind::Leak: return "leak";
    case ErrorKind::DeadHandle: return "dead handle";
    case ErrorKind::NullHandle: return "null handle";
    case ErrorKind::ForeignRelease: return "release of another instance's hold";
    case ErrorKind::UnknownHandle: return "unknown handle";
    case ErrorKind::WrongKind: return "wrong kind of handle";
    case ErrorKind::WrongThread: return "wrong thread";
    case ErrorKind::PictureDescription: return "picture description";
    case ErrorKind::StringData: return "string data";
    case ErrorKind::BadBoolean: return "bad Boolean";
    case ErrorKind::Encoding: return "encoding";
    case ErrorKind::BadArgument: return "bad argument";
    case ErrorKind::UnknownProperty: return "unknown property";
    case ErrorKind::HandlerMismatch: return "handler mismatch";
    case ErrorKind::Registration: return "registration";
    case ErrorKind::InstanceData: return "instance data";
    case ErrorKind::Usage: return "workbench usage";
    case ErrorKind::Load: return "load";
  }
  return "?";
}

std::string Describe(const HostError& error) {
  return std::string(ErrorKindName(error.kind)) + " in " + error.where + ": " + error.message;
}

const char* ObjectKindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::String: return "String";
    case ObjectKind::Control: return "Control";
    case ObjectKind::Graphics: return "Graphics";
    case ObjectKind::Picture: return "Picture";
    case ObjectKind::MenuItem: return "MenuItem";
    case ObjectKind::DesktopMenuItem: return "DesktopMenuItem";
    case ObjectKind::ColorGroup: return "ColorGroup";
    case ObjectKind::Receiver: return "Receiver";
    case ObjectKind::Exception: return "Exception";
    case ObjectKind::Generic: return "Object";
  }
  return "?";
}

// The sink is called without a test, so it must be callable, unlike the end hook and the namer,
// which may be empty.
HoldLedger::HoldLedger(ErrorSink sink) : sink_(std::move(sink)) {}

HoldAccount& HoldLedger::Open(void* handle, ObjectKind kind, std::string description,
                              int64_t hostHolds, int64_t pluginHolds) {
  HoldAccount& account = accounts_[handle];
  // An address that is used again finds its old account, so the counts, takers and dead mark are
  // wiped first.
  account = HoldAccount{};
  account.handle = handle;
  account.kind = kind;
  // The entry is already in the map at this point, so the first account gets 1, not 0.
  account.serial = accounts_.size();
  account.description = std::move(description);
  account.hostHolds = hostHolds;
  account.pluginHolds = pluginHolds;
  // Opening holds count as handed out but are credited to no taker. GiveBackHold therefore has to
  // cope with a hold that has no taker.
  account.ownedHandouts = pluginHolds;
  return account;
}

HoldAccount* HoldLedger::Find(const void* handle) {
  auto it = accounts_.find(handle);
  return it == accounts_.end() ? nullptr : &it->second;
}

const HoldAccount* HoldLedger::Find(const void* handle) const {
  auto it = accounts_.find(handle);
  return it == accounts_.end() ? nullptr : &it->second;
}

// Tests in the order null, unknown, dead, wrong kind and stops at the first failure, so a call
// makes at most one report. A null handle is reported only if nullIsError is set, but the answer
// is null either way.
HoldAccount* HoldLedger::Check(const void* handle, const std::vector<ObjectKind>& expected,
                               const std::string& where, bool nullIsError) {
  if (!handle) {
    if (nullIsError) sink_(ErrorKind::NullHandle, where, "called with a null handle");
    return nullptr;
  }
  HoldAccount* account = Find(handle);
  if (!account) {
    sink_(ErrorKind::UnknownHandle, where,
          "called with " + HandleText(handle) + ", which the host never handed out");
    return nullptr;
  }
  if (account->dead) {
    sink_(ErrorKind::DeadHandle, where,
          "called with " + AccountText(*account) + " after its last hold ended");
    return nullptr;
  }
  // An empty list of kinds accepts every kind.
  if (!expected.empty() &&
      std::find(expected.begin(), expected.end(), account->kind) == expected.end()) {
    std::string wanted;
    for (ObjectKind kind : expected) {
      if (!wanted.empty()) wanted += " or ";
      wanted += ObjectKindName(kind);
    }
    sink_(ErrorKind::WrongKind, where,
          "called with " + AccountText(*account) + " where a " + wanted + " is expected");
    return nullptr;
  }
  return account;
}

// Adds a hold just as HandToPlugin does; the two differ in the tally they raise, locks here and
// handouts there.
void HoldLedger::PluginLock(HoldAccount& account) {
  TakeHold(account);
  ++account.pluginLocks;
}

void HoldLedger::PluginUnlock(HoldAccount& account, const std::string& where) {
  ++account.pluginUnlocks;
  // The attempt is already tallied, but the holds stay as they are. A release too many by the
  // plug-in thus cannot use up a hold of the host.
  if (account.pluginHolds <= 0) {
    sink_(ErrorKind::OverRelease, where,
          AccountText(account) + " released by the plug-in, which holds none of it (host holds " +
              std::to_string(account.hostHolds) + ")");
    return;
  }
  GiveBackHold(account, where, "released");
  MarkDeadIfUnheld(account);
}

void HoldLedger::HandToPlugin(HoldAccount& account) {
  TakeHold(account);
  ++account.ownedHandouts;
}

bool HoldLedger::AdoptFromPlugin(HoldAccount& account, const std::string& where) {
  ++account.adoptions;
  if (account.pluginHolds <= 0) {
    sink_(ErrorKind::OverRelease, where,
          AccountText(account) + " returned without a hold for the host: the plug-in holds none of it");
    return false;
  }
  // Moves one hold across: plug-in 1 and host 0 become 0 and 1. The total is briefly zero, but
  // MarkDeadIfUnheld is not called in between, so the object does not end on its way to the host.
  GiveBackHold(account, where, "returned to the host");
  ++account.hostHolds;
  return true;
}

void HoldLedger::HostLock(HoldAccount& account) { ++account.hostHolds; }

void HoldLedger::HostUnlock(HoldAccount& account, const std::string& where) {
  // Reported as a usage error, not an over-release, because the fault lies on the host's side.
  if (account.hostHolds <= 0) {
    sink_(ErrorKind::Usage, where, AccountText(account) + " released by the host, which holds none of it");
    return;
  }
  --account.hostHolds;
  MarkDeadIfUnheld(account);
}

// Holds of the host are not leaks here; an account is listed when the plug-in still has at least
// one. The reports come in order of serial number.
std::vector<LeakReport> HoldLedger::Leaks() const {
  std::vector<const HoldAccount*> ordered = Accounts();
  std::vector<LeakReport> leaks;
  for (const HoldAccount* account : ordered) {
    if (account->pluginHolds > 0) {
      std::vector<const void*> takers;
      // A null taker stands for holds taken outside every callback.
      for (const auto& [holder, count] : account->takers) takers.push_back(holder);
      leaks.push_back({account->handle, account->kind, account->description, account->pluginHolds,
                       TakersText(*account), std::move(takers), account->lastTakenIn});
    }
  }
  return leaks;
}

int64_t HoldLedger::PluginHolds(const void* handle) const {
  const HoldAccount* account = Find(handle);
  return account ? account->pluginHolds : 0;
}

int64_t HoldLedger::HostHolds(const void* handle) const {
  const HoldAccount* account = Find(handle);
  return account ? account->hostHolds : 0;
}

// A handle without an account is not dead, so false does not prove that the handle is live.
bool HoldLedger::IsDead(const void* handle) const {
  const HoldAccount* account = Find(handle);
  return account && account->dead;
}

std::vector<const HoldAccount*> HoldLedger::Accounts() const {
  std::vector<const HoldAccount*> ordered;
  for (const auto& [handle, account] : accounts_) ordered.push_back(&account);
  // The map is keyed by address, which says nothing about age, so the accounts are sorted by
  // serial to give a steady order.
  std::sort(ordered.begin(), ordered.end(),
            [](const HoldAccount* a, const HoldAccount* b) { return a->serial < b->serial; });
  return ordered;
}

void HoldLedger::MarkDeadIfUnheld(HoldAccount& account) {
  if (account.dead || account.TotalHolds() != 0) return;
  // Set before the hook runs, so a further call for the same account returns above and the hook is
  // not run twice for one ending.
  account.dead = true;
  if (endHook_) endHook_(account);
}

void HoldLedger::TakeHold(HoldAccount& account) {
  ++account.pluginHolds;
  // The current holder is null outside callbacks, and such holds gather under the null key.
  ++account.takers[currentHolder_];
  account.lastTakenIn = currentCallback_;
}

// Gives back one plug-in hold for the current holder: its own if it took
// one, else one taken outside every callback, else another instance's,
// which is a fault of the plug-in when an instance does it.
void HoldLedger::GiveBackHold(HoldAccount& account, const std::string& where, const char* how) {
  // The total falls whoever is found to have taken the hold, so a foreign release is reported but
  // still takes effect.
  --account.pluginHolds;
  auto taken = account.takers.find(currentHolder_);
  if (taken == account.takers.end()) taken = account.takers.find(nullptr);
  if (taken == account.takers.end()) {
    taken = account.takers.begin();
    // No taker is on record, as with holds given when the account was opened, so there is no
    // credit to reduce.
    if (taken == account.takers.end()) return;
    // If A took two holds and B gives one back, this is reported and A keeps one. Outside every
    // callback the same happens without a report.
    if (currentHolder_) {
      sink_(ErrorKind::ForeignRelease, where,
            AccountText(account) + " " + how + " in a callback of " + HolderText(currentHolder_) +
                ", which took no hold of it; the hold was taken by " + HolderText(taken->first));
    }
  }
  // Entries at zero are removed, so that finding a taker above means it still has a hold to give
  // back.
  if (--taken->second == 0) account.takers.erase(taken);
}

std::string HoldLedger::HolderText(const void* holder) const {
  if (!holder) return "no instance";
  return namer_ ? namer_(holder) : HandleText(holder);
}

// Lists the takers with their counts, for example "no instance (1), X (2)", or gives an empty text
// when there are none.
std::string HoldLedger::TakersText(const HoldAccount& account) const {
  std::string text;
  for (const auto& [holder, count] : account.takers) {
    if (!text.empty()) text += ", ";
    text += HolderText(holder) + " (" + std::to_string(count) + ")";
  }
  return text;
}

}  // namespace workbench
