// The fixture every test derives from.
//
// SetUp initialises GTK once (failing clearly without a display), makes a
// fresh workbench Host, routes its failure hook to ADD_FAILURE and loads a
// fresh copy of the plug-in. TearDown destroys the instances still alive and
// fails the test on any leaked or over-released hold or other host error,
// so a test that ends with a leak fails by itself.
//
// Options before loading: override ConfigureHost in a derived fixture.
//
//   class NoDesktopTest : public HostTest {
//    protected:
//     void ConfigureHost(workbench::HostOptions& options) override {
//       options.omittedClasses.insert("DesktopUIControl");
//     }
//   };
//
// A fixture that drives the entry points with no plug-in overrides
// LoadsPlugin() to return false.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "host/Host.h"

#ifndef VANTREL_PLUGIN_PATH
#define VANTREL_PLUGIN_PATH ""
#endif

namespace vantrel_test {

class HostTest : public ::testing::Test {
 protected:
  // Adjusts the options before the Host is made and the plug-in loaded.
  virtual void ConfigureHost(workbench::HostOptions& options) { (void)options; }
  // False for tests of the workbench that need no plug-in.
  virtual bool LoadsPlugin() const { return true; }
  // False for tests that need no GTK (no display required).
  virtual bool NeedsGtk() const { return true; }

  static std::string PluginPath() { return VANTREL_PLUGIN_PATH; }
  // The plug-in SetUp loads: ours, unless a fixture names another.
  virtual std::string PluginToLoad() const { return PluginPath(); }

  void SetUp() override {
    if (NeedsGtk()) {
      std::string message;
      ASSERT_TRUE(workbench::EnsureGtk(&message))
          << "GTK could not be initialised (" << message
          << "). Run the tests under xvfb-run with NO_AT_BRIDGE=1 GTK_A11Y=none "
             "GSETTINGS_BACKEND=memory GTK_THEME=Adwaita.";
    }
    workbench::HostOptions options;
    ConfigureHost(options);
    host_ = std::make_unique<workbench::Host>(std::move(options));
    host_->errors().SetFailureHook([](const workbench::HostError& error) {
      ADD_FAILURE() << "host error: " << workbench::Describe(error);
    });
    if (LoadsPlugin()) {
      if (PluginToLoad().empty()) GTEST_SKIP() << "the plug-in is not built";
      ASSERT_TRUE(host_->Load(PluginToLoad())) << host_->loadError();
    }
  }

  void TearDown() override {
    if (!host_) return;
    host_->DestroyAll();
    host_->FinalCheck();
    EXPECT_TRUE(host_->errors().empty())
        << host_->errors().size() << " host error(s); the first: "
        << workbench::Describe(host_->errors().front());
    host_.reset();
  }

  workbench::Host& host() { return *host_; }
  const workbench::Host& host() const { return *host_; }

  // Shorthands.
  workbench::Control& Create(const std::string& className) { return host_->Create(className); }
  workbench::Control& Create(const std::string& className, int top, int left, int bottom,
                             int right) {
    workbench::Control& control = host_->Create(className);
    control.SetBounds(top, left, bottom, right);
    return control;
  }

  // Draws `control` into a new Graphics of the given size on one path: for
  // redraw into the control's own Graphics as the host makes it, for
  // redrawAt into one at `atSetup` (by default a non-zero origin).
  workbench::Graphics& DrawOnPath(workbench::Control& control, bool redrawAt, int width, int height,
                                  const workbench::GraphicsSetup& atSetup = workbench::RedrawAtSetup()) {
    if (!redrawAt) {
      workbench::Graphics& graphics = host_->MakeRedrawGraphics(control, width, height);
      control.Redraw(graphics);
      return graphics;
    }
    workbench::Graphics& graphics = host_->MakeGraphics(width, height, atSetup);
    control.RedrawAt(graphics);
    return graphics;
  }

  // For tests that provoke host errors on purpose: runs `action` with the
  // failure hook silenced and returns the errors it caused, which then no
  // longer count against the test.
  std::vector<workbench::HostError> CaptureErrors(const std::function<void()>& action) {
    auto hook = host_->errors().failureHook();
    host_->errors().SetFailureHook(nullptr);
    const size_t before = host_->errors().size();
    action();
    host_->errors().SetFailureHook(hook);
    return host_->errors().TakeFrom(before);
  }

 private:
  std::unique_ptr<workbench::Host> host_;
};

template <typename Param>
class HostTestWithParam : public HostTest, public ::testing::WithParamInterface<Param> {};

}  // namespace vantrel_test
