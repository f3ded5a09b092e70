// A host-side hold on an object or string: what the host keeps of a handle
// that a getter or method handed it. Dropping the reference ends the hold.
// A HostRef must not outlive its Host.
#pragma once

#include <string>

#include "host/Abi.h"

namespace workbench {

class Host;

class HostRef {
 public:
  HostRef() = default;
  // Takes over one host hold that `host` already counted for `handle`.
  HostRef(Host* host, void* handle) : host_(host), handle_(handle) {}
  HostRef(HostRef&& other) noexcept : host_(other.host_), handle_(other.handle_) {
    other.handle_ = nullptr;
  }
  HostRef& operator=(HostRef&& other) noexcept;
  HostRef(const HostRef&) = delete;
  HostRef& operator=(const HostRef&) = delete;
  ~HostRef() { Reset(); }

  void* get() const { return handle_; }
  abi::HostObject object() const { return static_cast<abi::HostObject>(handle_); }
  abi::HostString string() const { return static_cast<abi::HostString>(handle_); }
  explicit operator bool() const { return handle_ != nullptr; }
  // The text of a string reference ("" for null or a non-string).
  std::string text() const;
  // Ends the hold now.
  void Reset();

 private:
  Host* host_ = nullptr;
  void* handle_ = nullptr;
};

}  // namespace workbench
