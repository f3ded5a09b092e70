// What the tests of the workbench host share: reaching the host's entry
// points as a plug-in does, a host to which a test registers classes it
// built by hand, a host that loads the second plug-in, reading what a
// control's screen shows, and a window on the X screen to move a control's
// widget into.
#pragma once

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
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

// A host that does not answer the entry point `kName`, as an older or a
// stripped-down host would not. Name the fixture with `using`.
template <const char* kName>
class HostWithoutEntryPoint : public HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override { options.omittedEntryPoints.insert(kName); }
};

// A host that has no class named `kName`.
template <const char* kName>
class HostWithoutClass : public HostTest {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override { options.omittedClasses.insert(kName); }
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

// ---- The X screen -------------------------------------------------------------

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ScreenPoint& point) {
  return out << "(" << point.x << ", " << point.y << ")";
}

// Where the top-left corner of `window` lies on the screen.
inline ScreenPoint WindowOrigin(GdkWindow* window) {
  ScreenPoint point;
  gdk_window_get_origin(window, &point.x, &point.y);
  return point;
}

// The pointer of the display's default seat.
inline GdkDevice* Pointer() { return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())); }

// Moves the pointer to (x, y) on the screen and waits until the X server has.
inline void WarpPointer(int x, int y) {
  gdk_device_warp(Pointer(), gdk_screen_get_default(), x, y);
  gdk_display_sync(gdk_display_get_default());
}

// Waits for the X server, then handles what GTK has queued (200 events at
// the most).
inline void PumpScreenEvents() {
  gdk_display_sync(gdk_display_get_default());
  for (int i = 0; i < 200 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

// A real toplevel at a known place on the X screen. The host's own window is
// offscreen, so a control's widget is moved here where menus are placed
// relative to it and the pointer is asked about it.
class OnScreenWindow {
 public:
  static constexpr int kX = 100;
  static constexpr int kY = 200;

  // The window is the host's, not the plug-in's: GTK may keep it a while
  // after it is destroyed (as the window the pointer was over), which must
  // not count as a GTK object the plug-in left behind.
  explicit OnScreenWindow(workbench::Host& host) {
    host.gtk().MakeHostObjects([this] {
      window_ = gtk_window_new(GTK_WINDOW_POPUP);
      fixed_ = gtk_fixed_new();
      gtk_container_add(GTK_CONTAINER(window_), fixed_);
      gtk_window_move(GTK_WINDOW(window_), kX, kY);
      gtk_window_resize(GTK_WINDOW(window_), 200, 100);
      gtk_widget_show_all(window_);
      PumpScreenEvents();
    });
  }
  ~OnScreenWindow() { gtk_widget_destroy(window_); }
  OnScreenWindow(const OnScreenWindow&) = delete;
  OnScreenWindow& operator=(const OnScreenWindow&) = delete;

  // Moves `widget` into the window at (x, y), from its parent if it has one.
  void Put(GtkWidget* widget, int x, int y) {
    g_object_ref(widget);
    if (GtkWidget* parent = gtk_widget_get_parent(widget)) gtk_container_remove(GTK_CONTAINER(parent), widget);
    gtk_fixed_put(GTK_FIXED(fixed_), widget, x, y);
    g_object_unref(widget);
  }

  // Lays the window out now rather than on its next frame, so that what
  // was put lies where it was put.
  void LayOut() {
    gtk_container_check_resize(GTK_CONTAINER(window_));
    PumpScreenEvents();
  }

  // Moves the control's widget into the window, by default at its top-left
  // corner, and shows it there.
  void Take(workbench::Control& control, int x = 0, int y = 0) {
    Put(control.widget(), x, y);
    gtk_widget_show(control.widget());
    LayOut();
  }

  // The screen position of the window's top-left corner.
  ScreenPoint Origin() const { return WindowOrigin(gtk_widget_get_window(window_)); }

 private:
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
};

}  // namespace vantrel_test
