// What the tests of the workbench host share: reaching the host's entry
// points as a plug-in does, a host to which a test registers classes it
// built by hand, a host that loads the second plug-in, and reading what a
// control's screen shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/Host.h"
#include "support/FakeControl.h"
#include "support/HostTest.h"

#ifndef VANTREL_SECOND_PLUGIN_PATH
#define VANTREL_SECOND_PLUGIN_PATH ""
#endif

namespace vantrel_test {

// ---- Playing the plug-in ----------------------------------------------------

// An entry point as a plug-in gets it: from the resolver the host handed to
// REALPluginMain, on whichever host is current.
template <typename F>
F HostEntry(const char* name) {
  return reinterpret_cast<F>(workbench::Host::Resolve(name));
}

// A callback as a record holds it.
inline void* Fn(auto function) { return reinterpret_cast<void*>(function); }

// A host with no plug-in loaded, to which the test registers classes it
// built by hand, as a plug-in's REALPluginMain would.
class FakePluginTest : public HostTest {
 protected:
  bool LoadsPlugin() const override { return false; }

  void Register(FakeClass& fake) {
    host().EntryPointAs<workbench::abi::PluginRegisterControlFn>(workbench::abi::names::kPluginRegisterControl)(
        fake.Build());
  }
};

// A host that loads the second plug-in (tests/second_plugin/) instead of ours.
class SecondPluginHostTest : public HostTest {
 protected:
  std::string PluginToLoad() const override { return VANTREL_SECOND_PLUGIN_PATH; }
};

// ---- The control's screen -----------------------------------------------------

// Every pixel immediate drawing left on the control's screen, row by row.
inline std::vector<uint32_t> ScreenPixels(const workbench::Control& control) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < control.height(); ++y) {
    for (int x = 0; x < control.width(); ++x) pixels.push_back(control.ScreenPixel(x, y));
  }
  return pixels;
}

// How many of the pixels carry ink (are not all zero).
inline int InkCount(const std::vector<uint32_t>& pixels) {
  int inked = 0;
  for (uint32_t pixel : pixels) inked += pixel != 0;
  return inked;
}

inline bool HasInk(const std::vector<uint32_t>& pixels) { return InkCount(pixels) > 0; }

}  // namespace vantrel_test
