// Owner of one host hold that the plug-in received with a handle (a fresh
// object, string or Graphics the host handed over "owned"), for the length
// of one scope: the hold is given back exactly once, when the owner ends.
#pragma once

#include <utility>

#include "host/HostTypes.h"
#include "host/PluginMain.h"

namespace vantrel {

namespace hold {
inline void Release(HostObject object) { host::REALUnlockObject(object); }
inline void Release(HostString string) { host::REALUnlockString(string); }
}  // namespace hold

// Takes over the hold that comes with `handle` (it takes none of its own);
// a null handle holds nothing and is never unlocked. Not copyable: a copy
// would give the one hold back twice. Moving hands the hold on and leaves
// the source empty.
template <typename Handle>
class OwnedHold {
 public:
  OwnedHold() = default;
  explicit OwnedHold(Handle owned) : handle_(owned) {}
  ~OwnedHold() { hold::Release(handle_); }

  OwnedHold(const OwnedHold&) = delete;
  OwnedHold& operator=(const OwnedHold&) = delete;
  OwnedHold(OwnedHold&& other) noexcept : handle_(other.Take()) {}
  OwnedHold& operator=(OwnedHold&& other) noexcept {
    if (this != &other) {
      Handle previous = std::exchange(handle_, other.Take());
      hold::Release(previous);
    }
    return *this;
  }

  // Lent: valid while this owner lives.
  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // Hands the hold to the caller, who then gives it back.
  Handle Take() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_ = nullptr;
};

using OwnedObject = OwnedHold<HostObject>;
using OwnedString = OwnedHold<HostString>;

}  // namespace vantrel
