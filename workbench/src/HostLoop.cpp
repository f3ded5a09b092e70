/*
 * Drives a set of controls the way a window system would, turning pointer, key and clock input
 * into calls on them. Each such call is logged in calls_, and Finish then checks whether controls
 * have invalidated themselves and marks them for redraw. The drawing itself waits for Turn or
 * RedrawIfPending. The pointer state is split: over_ is the control under the pointer, hovered_
 * the one last told so, and captured_ the one holding a press; the first two may differ during a
 * capture. Calls can run handlers that add or remove controls, so Drives is asked again before
 * many of the steps.
 */
#include "workbench/HostLoop.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "workbench/Host.h"

namespace workbench {

// Writes the call as "mouseDown(3, 4) = true". The second number appears only with a first one,
// and the result only once it is known.
std::string LoopCall::Describe() const {
  std::ostringstream text;
  text << slot;
  if (x) {
    text << "(" << *x;
    if (y) text << ", " << *y;
    text << ")";
  }
  if (result) text << " = " << (*result ? "true" : "false");
  return text.str();
}

HostLoop::HostLoop(Host& host) : host_(host) {}

// Adding a control twice changes nothing. Invalidations made earlier are counted as seen, but the
// control starts with a redraw pending, so the next Turn draws it once.
void HostLoop::Add(Control& control) {
  if (Drives(&control)) return;
  controls_.push_back(&control);
  invalidationsSeen_[&control] = control.invalidations().size();
  pending_[&control] = true;
}

// Drops every reference that the loop's state holds, without sending mouseExit or focusLost. The
// log keeps its entries for the control.
void HostLoop::Remove(Control& control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
  invalidationsSeen_.erase(&control);
  pending_.erase(&control);
  if (over_ == &control) over_ = nullptr;
  if (hovered_ == &control) hovered_ = nullptr;
  if (captured_ == &control) captured_ = nullptr;
  if (focused_ == &control) focused_ = nullptr;
}

// Accepts null, but other pointers must still lead to a control object, since alive() is asked
// before the list is searched.
bool HostLoop::Drives(const Control* control) const {
  return control && control->alive() && std::find(controls_.begin(), controls_.end(), control) != controls_.end();
}

// ---------------------------------------------------------------------------
// Calls into the controls

void HostLoop::Record(Control& control, std::string slot, std::optional<int32_t> x, std::optional<int32_t> y,
                      std::optional<bool> result) {
  // Callers log before they make the call, so calls nested inside it come later in the log. A
  // result is filled in afterwards through the entry's index.
  calls_.push_back(LoopCall{&control, std::move(slot), x, y, result});
}

// Checks all controls, not just the one called, because a call on one may invalidate another. With
// 3 seen and 5 made a redraw becomes pending; if the record was cleared and now holds 1, the count
// restarts at 0 and that one is noticed too.
void HostLoop::NoteInvalidations() {
  for (Control* control : controls_) {
    const size_t made = control->invalidations().size();
    size_t& seen = invalidationsSeen_[control];
    if (made < seen) seen = 0;  // somebody cleared the control's record
    if (made > seen) pending_[control] = true;
    seen = made;
  }
}

// The bookkeeping comes before the callback, so the callback already finds the pending redraws up
// to date.
void HostLoop::Finish(Control& control) {
  NoteInvalidations();
  if (afterCall_) afterCall_(control);
}

// Moves the hover to `control` (null: none): mouseExit to the one hovered,
// mouseEnter to the new one.
void HostLoop::Hover(Control* control) {
  if (hovered_ == control) return;
  Control* left = hovered_;
  // Set before the two calls, so a nested call that moves to the same control finds the hover
  // already there and sends nothing twice.
  hovered_ = control;
  if (Drives(left)) {
    Record(*left, "mouseExit");
    left->MouseExit();
    Finish(*left);
  }
  // Asked after mouseExit has run, as its handlers may have removed the new control.
  if (Drives(control)) {
    Record(*control, "mouseEnter");
    control->MouseEnter();
    Finish(*control);
  }
}

// ---------------------------------------------------------------------------
// Pointer

void HostLoop::PointerEnter(Control& control) {
  if (!Drives(&control)) return;
  over_ = &control;
  // During a capture only over_ changes; PointerRelease brings the hover up to date.
  if (!captured_) Hover(over_);
}

void HostLoop::PointerLeave(Control& control) {
  // A late leave from a control that the pointer is no longer over is ignored, so it cannot undo a
  // newer enter.
  if (over_ != &control) return;
  over_ = nullptr;
  if (!captured_) Hover(nullptr);
}

void HostLoop::PointerMove(int32_t x, int32_t y) {
  lastX_ = x;
  lastY_ = y;
  // While a press is held, its control gets the moves as drags even when the pointer is over
  // another control or none.
  if (Drives(captured_)) {
    Control& control = *captured_;
    Record(control, "mouseDrag", x, y);
    control.MouseDrag(x, y);
    Finish(control);
    return;
  }
  // Puts mouseEnter ahead of the first mouseMove; the control is checked again afterwards because
  // that call may have removed it.
  Hover(over_);
  if (!Drives(over_)) return;
  Control& control = *over_;
  Record(control, "mouseMove", x, y);
  control.MouseMove(x, y);
  Finish(control);
}

bool HostLoop::PointerPress(int32_t x, int32_t y, int32_t modifiers) {
  lastX_ = x;
  lastY_ = y;
  // A second press during a capture is refused, as is one over no control.
  if (captured_ || !Drives(over_)) return false;
  Control& control = *over_;
  Hover(&control);
  // The entry is remembered by index, not by reference: nested calls may append to calls_ and move
  // its storage.
  const size_t asked = calls_.size();
  Record(control, "acceptsFocus");
  const bool accepts = control.AcceptsFocus();
  calls_[asked].result = accepts;
  // Focus changes hands before mouseDown, so focusLost and focusGained stand ahead of it in the
  // log.
  if (accepts) SetFocus(&control);
  const size_t pressed = calls_.size();
  Record(control, "mouseDown", x, y);
  const bool taken = control.MouseDown(x, y, modifiers);
  calls_[pressed].result = taken;
  // Capture before the bookkeeping: a nested loop run from there must
  // already see the press as held.
  if (taken) captured_ = &control;
  Finish(control);
  return taken;
}

void HostLoop::PointerRelease(int32_t x, int32_t y) {
  lastX_ = x;
  lastY_ = y;
  Control* control = captured_;
  // The capture ends before mouseUp is sent, so code run from that call already sees the button as
  // released.
  captured_ = nullptr;
  if (Drives(control)) {
    Record(*control, "mouseUp", x, y);
    control->MouseUp(x, y);
    Finish(*control);
  }
  // The crossings held back during the capture take effect now.
  Hover(over_);
}

Control* HostLoop::ControlAt(int32_t x, int32_t y) const {
  // Searches from the control added last, which therefore wins where two overlap. The right and
  // bottom edges lie outside: bounds from 0 to 10 take 0 to 9.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    const abi::ControlBounds bounds = (*it)->bounds();
    if (x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom) return *it;
  }
  return nullptr;
}

void HostLoop::MovePointerTo(int32_t x, int32_t y) {
  Control* under = ControlAt(x, y);
  // The old control is left before the new one is entered. In a capture both steps only update
  // over_, and the move after them becomes a drag.
  if (over_ && over_ != under) PointerLeave(*over_);
  if (under && under != over_) PointerEnter(*under);
  PointerMove(x, y);
}

bool HostLoop::PressAt(int32_t x, int32_t y) {
  MovePointerTo(x, y);
  return PointerPress(x, y);
}

void HostLoop::ReleaseAt(int32_t x, int32_t y) {
  MovePointerTo(x, y);
  PointerRelease(x, y);
}

bool HostLoop::ClickAt(int32_t x, int32_t y) {
  const bool taken = PressAt(x, y);
  // Releases at the pressed point without another move, so a click adds no mouseDrag of its own.
  PointerRelease(x, y);
  return taken;
}

bool HostLoop::Drag(Point from, const std::vector<Point>& path) {
  const bool taken = PressAt(from.x, from.y);
  for (const Point& point : path) MovePointerTo(point.x, point.y);
  // With an empty path the release happens at the starting point, which makes the drag a plain
  // click.
  const Point end = path.empty() ? from : path.back();
  PointerRelease(end.x, end.y);
  return taken;
}

// ---------------------------------------------------------------------------
// Keyboard

void HostLoop::SetFocus(Control* control) {
  // Null takes the focus away from everyone; a control the loop does not drive is refused and the
  // focus stays where it was.
  if (control && !Drives(control)) return;
  if (focused_ == control) return;
  Control* old = focused_;
  // Changed before focusLost is sent, so code run from that call already finds the new holder.
  focused_ = control;
  if (Drives(old)) {
    Record(*old, "focusLost");
    old->FocusLost();
    Finish(*old);
  }
  if (control) {
    Record(*control, "focusGained");
    control->FocusGained();
    Finish(*control);
  }
}

void HostLoop::Blur(Control& control) {
  if (focused_ == &control) SetFocus(nullptr);
}

bool HostLoop::Key(int32_t code) {
  if (!Drives(focused_)) return false;
  Control& control = *focused_;
  const size_t index = calls_.size();
  // The key code goes in the log's first number, so key 13 reads "keyDown(13)" with its result.
  Record(control, "keyDown", code);
  const bool handled = control.KeyDown(code, 0, 0);
  calls_[index].result = handled;
  Finish(control);
  return handled;
}

// ---------------------------------------------------------------------------
// Time

void HostLoop::Tick(int64_t elapsed) { TickAt(host_.ticks() + elapsed); }

void HostLoop::TickAt(int64_t now) {
  // The clock moves first, so each idle call of this tick sees the new time.
  host_.SetTicks(now);
  // A copy: a call may add or remove controls (a nested loop, a handler).
  const std::vector<Control*> controls = controls_;
  for (Control* control : controls) {
    if (!Drives(control)) continue;
    Record(*control, "idle");
    control->Idle();
    Finish(*control);
  }
  if (Drives(captured_)) {
    Control& control = *captured_;
    // A held press gets a drag at the last known position on every tick, even when the pointer
    // rests.
    Record(control, "mouseDrag", lastX_, lastY_);
    control.MouseDrag(lastX_, lastY_);
    Finish(control);
  }
}

// ---------------------------------------------------------------------------
// Redraws

void HostLoop::Invalidate(Control& control) {
  if (Drives(&control)) pending_[&control] = true;
}

bool HostLoop::RedrawPending(const Control& control) const {
  // A lookup that adds no entry; an unknown control counts as having nothing pending.
  const auto found = pending_.find(&control);
  return found != pending_.end() && found->second;
}

void HostLoop::Turn() {
  std::vector<Control*> due;
  for (Control* control : controls_) {
    if (RedrawPending(*control)) due.push_back(control);
  }
  // The flags are cleared before the drawing starts, so an invalidation made during a redraw stays
  // pending for the next Turn. The separate list also keeps the drawing independent of changes to
  // controls_.
  for (Control* control : due) pending_[control] = false;
  for (Control* control : due) Redraw(*control);
}

bool HostLoop::RedrawIfPending(Control& control) {
  if (!RedrawPending(control)) return false;
  pending_[&control] = false;
  Redraw(control);
  return true;
}

// The screen is erased first: every redraw asks for the background erased.
void HostLoop::Redraw(Control& control) {
  // A control that is gone or has no screen is skipped; its flag was already cleared by the
  // caller.
  if (!Drives(&control) || !control.screen()) return;
  control.ClearScreen(0);
  // The host's own redraw of a window: straight onto the control's screen,
  // released once the redraw returns.
  Graphics& graphics = host_.MakeScreenRedrawGraphics(control);
  Record(control, "redraw");
  control.Redraw(graphics);
  host_.Release(graphics.handle());
  Finish(control);
}

// ---------------------------------------------------------------------------
// What happened

std::vector<std::string> HostLoop::CallsTo(const Control& control, const std::vector<std::string>& except) const {
  std::vector<std::string> described;
  for (const LoopCall& call : calls_) {
    // Compares addresses only, so the log can be asked without touching the controls it names.
    if (call.control != &control) continue;
    if (std::find(except.begin(), except.end(), call.slot) != except.end()) continue;
    described.push_back(call.Describe());
  }
  return described;
}

int HostLoop::RedrawCount(const Control& control) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&control](const LoopCall& call) {
    return call.control == &control && call.slot == "redraw";
  }));
}

}  // namespace workbench
