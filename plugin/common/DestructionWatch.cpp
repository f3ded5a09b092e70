#include "common/DestructionWatch.h"

namespace vantrel {
namespace {

// Innermost watch first. Callbacks nest only through program code, all on
// the host's GUI thread.
DestructionWatch* gWatches = nullptr;

}  // namespace

DestructionWatch::DestructionWatch(const void* data) : data_(data), outer_(gWatches) { gWatches = this; }

DestructionWatch::~DestructionWatch() {
  for (DestructionWatch** link = &gWatches; *link != nullptr; link = &(*link)->outer_) {
    if (*link != this) continue;
    *link = outer_;
    return;
  }
}

void DestructionWatch::InstanceGoing(const void* data) {
  for (DestructionWatch* watch = gWatches; watch != nullptr; watch = watch->outer_) {
    if (watch->data_ != data) continue;
    watch->destroyed_ = true;
    if (watch->menu_ != nullptr) gtk_menu_shell_deactivate(GTK_MENU_SHELL(watch->menu_));
  }
}

}  // namespace vantrel
