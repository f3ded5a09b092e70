// The objects a Host made, by handle.
//
// The table owns every host object (strings, Graphics, pictures, menu
// items, colour groups, receivers, exceptions and control instances) for as
// long as the Host lives, so that a stale handle is always recognised and a
// test can still look at what was drawn. Taking an object in opens its
// account in the hold ledger and writes the account into the object's
// block. A handle answers its object; an address the allocator gave out
// again answers the newest object made there.
//
// An object ends at its last hold (the ledger tells the table); the table
// remembers the Graphics that ended, so that the plug-in drawing into one
// afterwards is reported.
//
// A test reads the table (`host.objects().FindString(text)`) and ends the
// holds its Make* calls gave the host (`host.objects().Release(handle)`);
// what takes objects in is the Host's.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Abi.h"
#include "host/Ledger.h"
#include "host/Objects.h"

namespace workbench {

class ObjectTable {
 public:
  using ErrorSink = std::function<void(ErrorKind, const std::string& where, const std::string& message)>;
  ObjectTable(HoldLedger& ledger, ErrorSink report) : ledger_(ledger), report_(std::move(report)) {}
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // The object of `handle`; null for null and for an address this host
  // never handed out.
  HostItem* Find(const void* handle) const;
  // The string of `string`; null when it names no string of this host.
  StringObject* FindString(abi::HostString string) const;
  // The bytes of that string; empty when it names none.
  std::string StringText(abi::HostString string) const;
  // The pictures made so far, in the order they were made.
  std::vector<Picture*> pictures() const;

  // Ends the hold a Make* call gave the host.
  void Release(const void* handle);

 private:
  friend class Host;
  friend class HostItem;

  // The serial number of the next object made: its creation order within
  // the host.
  uint32_t NextSerial() { return ++serial_; }

  // Take `item` in and answer it: with no hold yet, with one host hold, or
  // with one hold of the plug-in's (what an entry point hands it).
  template <typename T>
  T& Adopt(std::unique_ptr<T> item) {
    T& adopted = *item;
    Register(std::move(item));
    return adopted;
  }
  template <typename T>
  T& AdoptHeld(std::unique_ptr<T> item) {
    T& adopted = Adopt(std::move(item));
    ledger_.HostLock(*ledger_.Find(adopted.address()));
    return adopted;
  }
  template <typename T>
  T& AdoptForPlugin(std::unique_ptr<T> item) {
    T& adopted = Adopt(std::move(item));
    ledger_.HandToPlugin(*ledger_.Find(adopted.address()));
    return adopted;
  }

  // The ledger's end hook: the object's last hold ended.
  void End(const void* handle);
  // Reports each ended Graphics whose context the plug-in drew into since
  // it ended, once.
  void ReportDrawingAfterEnd();
  // Destroys every object, at the point of the host's teardown where their
  // widgets and surfaces may go.
  void Clear() { items_.clear(); }

  void Register(std::unique_ptr<HostItem> item);

  HoldLedger& ledger_;
  ErrorSink report_;
  std::vector<std::unique_ptr<HostItem>> items_{};
  // Handle -> object; a reused address maps to its newest object.
  std::map<const void*, HostItem*> byHandle_{};
  // Graphics that ended and whose context nobody was seen drawing into yet.
  std::vector<Graphics*> endedGraphics_{};
  uint32_t serial_ = 0;
};

}  // namespace workbench
