/*
 * Turns pointer, key, tick and redraw requests into calls on the controls' behaviour slots. Each
 * such call goes through Deliver, which logs it, runs it and then notes the invalidations found;
 * Turn or RedrawIfPending draws them later. The pointer has three states: over_ follows the window
 * system's reports, hovered_ is the control treated as entered, and captured_ holds a taken press.
 * During a capture over_ may run ahead of hovered_, and the release brings them together. Hover
 * and focus are switched before the calls that announce them, so code run from those calls sees
 * the new state.
 */
#include "host/HostLoop.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "host/Host.h"

namespace workbench {

std::string LoopCall::Describe() const {
  std::ostringstream text;
  text << slot;
  // y is printed only along with x, so a key call, which sets x alone, gives one number in the
  // brackets.
  if (x) {
    text << "(" << *x;
    if (y) text << ", " << *y;
    text << ")";
  }
  if (result) text << " = " << (*result ? "true" : "false");
  return text.str();
}

HostLoop::HostLoop(Host& host) : host_(host) {}

void HostLoop::Add(Control& control) {
  // Adding a control twice changes nothing, not even its place in the stacking order.
  if (Drives(&control)) return;
  controls_.push_back(&control);
  // Starting from the present count keeps older invalidations from being taken for new ones; the
  // first draw comes from the flag set below.
  invalidationsSeen_[&control] = control.invalidations().size();
  pending_[&control] = true;
}

// Forgets the control silently: it gets no mouseExit, mouseUp or focusLost.
void HostLoop::Remove(Control& control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
  invalidationsSeen_.erase(&control);
  pending_.erase(&control);
  if (over_ == &control) over_ = nullptr;
  if (hovered_ == &control) hovered_ = nullptr;
  if (captured_ == &control) captured_ = nullptr;
  if (focused_ == &control) focused_ = nullptr;
}

// Null is allowed, so over_, captured_ and focused_ can be passed on unchecked.
bool HostLoop::Drives(const Control* control) const {
  return control && control->alive() && std::find(controls_.begin(), controls_.end(), control) != controls_.end();
}

bool HostLoop::Shown(const Control* control) const {
  // Only the low byte counts: a raw value of 0x100 is hidden, 0x101 is shown.
  return Drives(control) && (control->visibleRaw() & 0xFF) != 0 && (control->tabPanelVisibleRaw() & 0xFF) != 0;
}

bool HostLoop::Focusable(const Control* control) const {
  return Shown(control) && (control->enabledRaw() & 0xFF) != 0;
}

Control* HostLoop::ShownUnderPointer() const { return Shown(over_) ? over_ : nullptr; }

// ---------------------------------------------------------------------------
// The host's state of a control

void HostLoop::SetVisible(Control& control, bool visible) {
  // This must come before the flag changes: SetFocus and Hover make no call into a hidden control,
  // so focusLost and mouseExit would be lost. over_ is kept, so the control can be entered again
  // once it is shown.
  if (!visible && Shown(&control)) {
    if (focused_ == &control) SetFocus(nullptr);
    if (captured_ == &control) captured_ = nullptr;
    if (hovered_ == &control) Hover(nullptr);
    if (control.screen()) control.ClearScreen(0);
  }
  control.SetVisible(visible);
  if (visible) Invalidate(control);
}

void HostLoop::SetEnabled(Control& control, bool enabled) {
  // Hover and capture outlast disabling, since they depend on Shown and not on Focusable.
  if (!enabled && focused_ == &control) SetFocus(nullptr);
  control.SetEnabled(enabled);
  Invalidate(control);
}

// ---------------------------------------------------------------------------
// Calls into the controls

// The host calls only the slots a control's behaviour table fills.
bool HostLoop::Deliver(Control& control, size_t slot, const char* name, const std::function<bool()>& call,
                       std::optional<int32_t> x, std::optional<int32_t> y, bool answers) {
  if (!control.HasSlot(slot)) return false;
  // An index and not a reference, because calls nested in this one may append to calls_ and move
  // its elements. Logging before the call puts it ahead of the calls it causes.
  const size_t index = calls_.size();
  calls_.push_back(LoopCall{&control, name, x, y, {}});
  const bool result = call();
  if (answers) calls_[index].result = result;
  Finish(control);
  return result;
}

void HostLoop::NoteInvalidations() {
  for (Control* control : controls_) {
    const size_t made = control->invalidations().size();
    size_t& seen = invalidationsSeen_[control];
    // With 5 seen, a clear and then 2 new invalidations, made is 2; seen drops to 0, and 2 > 0
    // marks the control as pending.
    if (made < seen) seen = 0;  // somebody cleared the control's record
    if (made > seen) pending_[control] = true;
    seen = made;
  }
}

void HostLoop::Finish(Control& control) {
  NoteInvalidations();
  if (afterCall_) afterCall_(control);
}

// Moves the hover to `control` (null: none): mouseExit to the one hovered,
// mouseEnter to the new one.
void HostLoop::Hover(Control* control) {
  if (hovered_ == control) return;
  Control* left = hovered_;
  hovered_ = control;
  if (Shown(left)) Deliver(*left, abi::behaviour::kMouseExit, "mouseExit", [left] { return left->MouseExit(), false; });
  // Asked only after the mouseExit, whose handler may have hidden or removed this control.
  if (Shown(control)) {
    Deliver(*control, abi::behaviour::kMouseEnter, "mouseEnter", [control] { return control->MouseEnter(), false; });
  }
}

// ---------------------------------------------------------------------------
// Pointer

void HostLoop::PointerEnter(Control& control) {
  if (!Drives(&control)) return;
  over_ = &control;
  // During a capture only over_ changes; PointerRelease settles the hover from it.
  if (!captured_) Hover(ShownUnderPointer());
}

void HostLoop::PointerLeave(Control& control) {
  // A leave that arrives after another control was entered must not clear the newer over_.
  if (over_ != &control) return;
  over_ = nullptr;
  if (!captured_) Hover(nullptr);
}

void HostLoop::PointerMove(int32_t x, int32_t y) {
  // Compared before the last position is overwritten. A held pointer reported again at the same
  // point gives a drag only with dragWhileHeld.
  const bool moved = x != lastX_ || y != lastY_;
  lastX_ = x;
  lastY_ = y;
  if (captured_) {
    if (Shown(captured_) && (moved || host_.options().dragWhileHeld)) DeliverDrag(*captured_, x, y);
    return;
  }
  // Ensures that mouseEnter comes before mouseMove, also when the control under a resting pointer
  // was hidden and has been shown again.
  Hover(ShownUnderPointer());
  if (!hovered_) return;
  Control& control = *hovered_;
  Deliver(control, abi::behaviour::kMouseMove, "mouseMove", [&] { return control.MouseMove(x, y), false; }, x, y);
}

void HostLoop::DeliverDrag(Control& control, int32_t x, int32_t y) {
  Deliver(control, abi::behaviour::kMouseDrag, "mouseDrag", [&] { return control.MouseDrag(x, y), false; }, x, y);
}

bool HostLoop::PointerPress(int32_t x, int32_t y, int32_t modifiers) {
  lastX_ = x;
  lastY_ = y;
  // A second press during a capture is refused, so captured_ is not replaced before its release.
  if (captured_ || !Shown(over_)) return false;
  Control& control = *over_;
  Hover(&control);
  // A disabled control is not asked: it cannot have the focus.
  const bool accepts = Focusable(&control) && Deliver(control, abi::behaviour::kAcceptsFocus, "acceptsFocus",
                                                      [&] { return control.AcceptsFocus(); }, {}, {}, true);
  if (accepts) SetFocus(&control);
  // The capture starts inside the call, before the bookkeeping after it: a
  // nested loop run from there must already see the press as held.
  return Deliver(
      control, abi::behaviour::kMouseDown, "mouseDown",
      [&] {
        const bool taken = control.MouseDown(x, y, modifiers);
        if (taken) captured_ = &control;
        return taken;
      },
      x, y, true);
}

void HostLoop::PointerRelease(int32_t x, int32_t y) {
  lastX_ = x;
  lastY_ = y;
  Control* control = captured_;
  // Cleared before mouseUp, so a nested loop run from that call no longer sees the press as held.
  captured_ = nullptr;
  if (Shown(control)) {
    Deliver(*control, abi::behaviour::kMouseUp, "mouseUp", [&] { return control->MouseUp(x, y), false; }, x, y);
  }
  // The crossings held back during the capture take effect now.
  Hover(ShownUnderPointer());
}

Control* HostLoop::ControlAt(int32_t x, int32_t y) const {
  // Searched from the back, since the control added last lies on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (!Shown(*it)) continue;
    const abi::ControlBounds bounds = (*it)->bounds();
    // With left 10 and right 30, x = 29 is inside and x = 30 is not, so controls that touch do not
    // share an edge.
    if (x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom) return *it;
  }
  return nullptr;
}

void HostLoop::MovePointerTo(int32_t x, int32_t y) {
  Control* under = ControlAt(x, y);
  // Leaving first sends mouseExit to the old control before the new one becomes over_.
  if (over_ && over_ != under) PointerLeave(*over_);
  if (under && under != over_) PointerEnter(*under);
  PointerMove(x, y);
}

bool HostLoop::PressAt(int32_t x, int32_t y) {
  MovePointerTo(x, y);
  return PointerPress(x, y);
}

bool HostLoop::ClickAt(int32_t x, int32_t y) {
  const bool taken = PressAt(x, y);
  // Sent even if the press was not taken; with nothing captured it makes no mouseUp and only
  // settles the hover.
  PointerRelease(x, y);
  return taken;
}

bool HostLoop::Drag(Point from, const std::vector<Point>& path) {
  const bool taken = PressAt(from.x, from.y);
  for (const Point& point : path) MovePointerTo(point.x, point.y);
  const Point end = path.empty() ? from : path.back();
  PointerRelease(end.x, end.y);
  return taken;
}

// ---------------------------------------------------------------------------
// Keyboard

void HostLoop::SetFocus(Control* control) {
  // Null passes this test, which is how the focus is cleared. A refused control leaves the present
  // focus alone.
  if (control && !Focusable(control)) return;
  if (focused_ == control) return;
  Control* old = focused_;
  focused_ = control;
  // Tests Shown and not Focusable, so a disabled control can still hear that it lost the focus.
  if (Shown(old)) Deliver(*old, abi::behaviour::kFocusLost, "focusLost", [old] { return old->FocusLost(), false; });
  if (control) {
    Deliver(*control, abi::behaviour::kFocusGained, "focusGained", [control] { return control->FocusGained(), false; });
  }
}

void HostLoop::Blur(Control& control) {
  if (focused_ == &control) SetFocus(nullptr);
}

bool HostLoop::Key(int32_t code) {
  // Checked at each key, because the control's raw flags may have changed since it got the focus.
  if (!Focusable(focused_)) return false;
  Control& control = *focused_;
  return Deliver(control, abi::behaviour::kKeyDown, "keyDown", [&] { return control.KeyDown(code, 0, 0); }, code, {},
                 true);
}

// ---------------------------------------------------------------------------
// Time

void HostLoop::Tick(int64_t elapsed) { TickAt(host_.clock().now() + elapsed); }

void HostLoop::TickAt(int64_t now) {
  host_.clock().Set(now);
  // A copy: a call may add or remove controls (a nested loop, a handler).
  const std::vector<Control*> controls = controls_;
  for (Control* control : controls) {
    // Drives and not Shown, so hidden controls get idle too; asked for each one, as an earlier
    // idle may have taken it out of the loop.
    if (Drives(control)) Deliver(*control, abi::behaviour::kIdle, "idle", [control] { return control->Idle(), false; });
  }
  if (Shown(captured_) && host_.options().dragWhileHeld) DeliverDrag(*captured_, lastX_, lastY_);
}

// ---------------------------------------------------------------------------
// Redraws

void HostLoop::Invalidate(Control& control) {
  // A hidden control is noted too, and its flag waits until it is shown.
  if (Drives(&control)) pending_[&control] = true;
}

bool HostLoop::RedrawPending(const Control& control) const {
  const auto found = pending_.find(&control);
  return found != pending_.end() && found->second;
}

void HostLoop::Turn() {
  std::vector<Control*> due;
  for (Control* control : controls_) {
    if (Shown(control) && RedrawPending(*control)) due.push_back(control);
  }
  // All flags are cleared before the first draw. If one redraw invalidates a control later in this
  // list, that control is drawn now and again on the next turn.
  for (Control* control : due) pending_[control] = false;
  for (Control* control : due) Redraw(*control);
}

bool HostLoop::RedrawIfPending(Control& control) {
  if (!Shown(&control) || !RedrawPending(control)) return false;
  pending_[&control] = false;
  Redraw(control);
  return true;
}

// The screen is erased first: every redraw asks for the background erased.
void HostLoop::Redraw(Control& control) {
  // An earlier redraw in the same turn may have removed the control.
  if (!Drives(&control) || !control.screen()) return;
  control.ClearScreen(0);
  // The host's own redraw of a window: straight onto the control's screen,
  // released once the redraw returns.
  Graphics& graphics = host_.MakeScreenRedrawGraphics(control);
  // The after-call hook runs inside Deliver, so the Graphics is released only after that hook
  // returns.
  Deliver(control, abi::behaviour::kRedraw, "redraw", [&] { return control.Redraw(graphics), false; });
  host_.objects().Release(graphics.handle());
}

// ---------------------------------------------------------------------------
// What happened

std::vector<std::string> HostLoop::CallsTo(const Control& control, const std::vector<std::string>& except) const {
  std::vector<std::string> described;
  for (const LoopCall& call : calls_) {
    if (call.control != &control) continue;
    if (std::find(except.begin(), except.end(), call.slot) != except.end()) continue;
    described.push_back(call.Describe());
  }
  return described;
}

int HostLoop::RedrawCount(const Control& control) const {
  // Counts from the log, so ClearCalls sets it back to zero.
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&control](const LoopCall& call) {
    return call.control == &control && call.slot == "redraw";
  }));
}

}  // namespace workbench
