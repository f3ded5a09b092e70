// A watch that code keeps on its instance while program code runs inside a
// callback (an event handler, an action receiver, a menu's nested loop):
// the program may end the instance meanwhile, and the code after the call
// must then not touch the instance again.
#pragma once

#include <gtk/gtk.h>

namespace vantrel {

// Watches are keyed by the address of the instance data; destruct calls
// InstanceGoing with it, which marks every watch on that instance and pops
// down a pop-up menu open for it.
class DestructionWatch {
 public:
  explicit DestructionWatch(const void* data);
  ~DestructionWatch();
  DestructionWatch(const DestructionWatch&) = delete;
  DestructionWatch& operator=(const DestructionWatch&) = delete;

  bool InstanceDestroyed() const { return destroyed_; }
  // The pop-up menu open for the instance while this watch lives, or null.
  void WatchMenu(GtkWidget* menu) { menu_ = menu; }

  static void InstanceGoing(const void* data);

 private:
  const void* data_;
  GtkWidget* menu_ = nullptr;
  bool destroyed_ = false;
  DestructionWatch* outer_;
};

}  // namespace vantrel
