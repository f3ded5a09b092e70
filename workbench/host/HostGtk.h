// The host's own GTK side: its offscreen window with the GtkFixed that
// controls are placed in, the pump of pending events, and the count of GTK
// objects that the plug-in's instances must leave as they found it.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "host/GtkObjects.h"
#include "host/Ledger.h"

namespace workbench {

// Initialises GTK once for the process (gtk_init_check). False, with a
// message, when there is no display.
bool EnsureGtk(std::string* message = nullptr);

class HostGtk {
 public:
  using ErrorSink = std::function<void(ErrorKind, const std::string& where, const std::string& message)>;
  explicit HostGtk(ErrorSink report) : report_(std::move(report)) {}
  HostGtk(const HostGtk&) = delete;
  HostGtk& operator=(const HostGtk&) = delete;

  // The host's realised window and the GtkFixed controls are placed in;
  // null until the first control needs them.
  GtkWidget* window() const { return window_; }
  GtkWidget* fixed() const { return fixed_; }
  // Runs pending GTK events (allocations, realisation).
  void PumpEvents();
  // Runs `make`, which makes GTK objects of the host's own (a window, a
  // stage), and leaves what it made out of the count of the plug-in's
  // GTK objects.
  void MakeHostObjects(const std::function<void()>& make);

  // ---- The host's side --------------------------------------------------------
  // Makes the window once; a Usage error when GTK is not initialised.
  void EnsureWindow();
  void DestroyWindow();
  // GTK objects are counted from before the first instance's construct to
  // after the last instance's destruct: whatever the plug-in made for its
  // instances must be gone then. With `makeWindow` the host's own window
  // is made first, so that it is not counted against them.
  void CountBeforeFirstInstance(bool makeWindow);
  // The last instance went inside a callback: the count is checked when
  // the outermost one returns.
  void MarkCheckPending() { checkPending_ = true; }
  bool checkPending() const { return checkPending_; }
  void CheckAfterLastInstance();

 private:
  ErrorSink report_;
  std::optional<GtkObjectCounts> beforeInstances_{};
  bool checkPending_ = false;
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
};

}  // namespace workbench
