// Control instances: making one (construct, nativeHandle, its widget),
// ending one (destruct, poison, the host's hold) and finding them.
#include <algorithm>

#include "host/EventHandlers.h"
#include "host/Host.h"
#include "host/Internal.h"

namespace workbench {

Control& Host::Create(std::string_view className) {
  const ClassInfo& info = registry_.Class(className);
  abi::ControlBounds bounds;
  bounds.top = options_.newControlTop;
  bounds.left = options_.newControlLeft;
  bounds.bottom = static_cast<int16_t>(bounds.top + static_cast<int>(info.defaultHeight));
  bounds.right = static_cast<int16_t>(bounds.left + static_cast<int>(info.defaultWidth));
  return Create(className, bounds);
}

Control& Host::Create(std::string_view className, const abi::ControlBounds& bounds) {
  const ClassInfo& info = registry_.Class(className);
  auto owned = std::make_unique<Control>(*this, info, registry_.DataRegionsOf(info, GenerationUnknowable()));
  Control& control = objects_.AdoptHeld(std::move(owned));
  controls_.push_back(&control);
  control.SetHasScreen(options_.controlScreens);
  control.SetBounds(bounds);

  if (controls_.size() == 1) {
    gtk_.CountBeforeFirstInstance(options_.widgetMode == WidgetMode::Realised ||
                                  options_.widgetMode == WidgetMode::Windowless);
  }
  internal::CallbackScope scope(*this, control, "Create");
  control.CallConstruct();
  auto* native = static_cast<GtkWidget*>(control.NativeHandle());
  if (native && !GTK_IS_WIDGET(native)) {
    ReportError(ErrorKind::BadArgument, "nativeHandle",
                control.Describe() + " answered an address that is not a GtkWidget");
    native = nullptr;
  }
  PlaceWidget(control, native);
  return control;
}

void Host::Destroy(Control& control) {
  if (!control.alive()) {
    ReportError(ErrorKind::Usage, "Destroy", control.Describe() + " is already destroyed");
    return;
  }
  // The whole teardown counts as one callback, so that what the plug-in's
  // widget handlers write while the widget goes is checked too.
  internal::CallbackScope scope(*this, control, "Destroy");
  control.CallDestruct();
  CheckGuards(control, "destruct");
  control.MarkDestroyed();
  control.PoisonData();
  endedInstances_.push_back(&control);
  handler_pool::ReleaseFor(&control);
  control.DetachWidget();
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
  if (HoldAccount* account = ledger_.Find(control.address())) {
    ledger_.HostUnlock(*account, "Destroy");
  }
  gtk_.PumpEvents();
  // Checked when the outermost callback returns: this teardown, or the
  // event handler that destroyed the instance, after which the plug-in may
  // still clean up.
  if (controls_.empty()) gtk_.MarkCheckPending();
}

void Host::DestroyAll() {
  while (!controls_.empty()) Destroy(*controls_.back());
}

std::vector<Control*> Host::liveControls() const { return controls_; }

Control* Host::FindControl(abi::ControlInstance instance) const {
  HostItem* item = objects_.Find(instance);
  return item && item->kind() == ObjectKind::Control ? static_cast<Control*>(item) : nullptr;
}

}  // namespace workbench
