// The host's event loop: the one place that decides which control hears
// what. The playground feeds it the window's events; scenario tests feed it
// scripted ones.
//
//   - Pointer: the pointer is over at most one control. Crossing from one to
//     another exits the old and enters the new, and moves go to the control
//     under the pointer as mouseMove. A press goes to that control as
//     mouseDown; when the control takes it (true), the pointer is captured:
//     every move becomes mouseDrag and the release mouseUp of that control,
//     wherever the pointer is, and no other control hears of the pointer
//     until the release (crossings are held back and settled then). A press
//     the control does not take gets no drags and no release.
//   - Keyboard: keys go to the focused control only; with none focused a
//     key reaches nobody. A press on an enabled control that accepts focus
//     gives it the focus before the mouseDown; a press on one that does not,
//     or on a disabled one, leaves the focus where it is. A disabled control
//     never gets the focus.
//   - Visibility: a hidden control (Visible or its tab panel's visibility
//     off) is not there for the pointer, the keyboard or the screen: the hit
//     test passes through it, it gets no crossing, press, drag, release, key
//     or focus and it is not redrawn. Idle still reaches it, as the plug-in
//     asks for its visibility there itself. Shown again, it is redrawn.
//   - Time: each tick advances the host's tick clock, calls idle on every
//     control and, while the pointer is captured, repeats mouseDrag at the
//     last position (a held button keeps reporting where it is).
//   - Redraws: an invalidation is never drawn at once. The loop notes it
//     and the next turn redraws each noted control once, however often it
//     asked, into its screen with a Graphics lent for that call only. A
//     redraw that asks for another gets it on the following turn.
//
// Positions are in the coordinates of ControlBounds. Remove a control from
// the loop before destroying it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/Control.h"

namespace workbench {

class Host;

// One call the loop made into a control, in the order made. The loop calls
// only the slots the control's behaviour table fills.
struct LoopCall {
  Control* control = nullptr;
  std::string slot{};                 // "mouseDown", "redraw", "idle" ...
  std::optional<int32_t> x{};         // positions and key codes
  std::optional<int32_t> y{};
  std::optional<bool> result{};       // mouseDown and keyDown answers

  // "mouseDown(30, 11) = true", "keyDown(32) = false", "redraw".
  std::string Describe() const;
};

class HostLoop {
 public:
  explicit HostLoop(Host& host);
  HostLoop(const HostLoop&) = delete;
  HostLoop& operator=(const HostLoop&) = delete;

  // The controls the loop drives, in stacking order: the one added last
  // lies on top for the hit test. A new control is drawn on the next turn.
  void Add(Control& control);
  void Remove(Control& control);
  const std::vector<Control*>& controls() const { return controls_; }

  // ---- Pointer, as the window system reports it ----------------------------
  // The pointer crossed into or out of a control.
  void PointerEnter(Control& control);
  void PointerLeave(Control& control);
  // The pointer moved; it lies over the control it last entered.
  void PointerMove(int32_t x, int32_t y);
  // The primary button went down or up. Press answers whether the control
  // under the pointer took it (false when there is none).
  bool PointerPress(int32_t x, int32_t y, int32_t modifiers = 0);
  void PointerRelease(int32_t x, int32_t y);

  // ---- The host's state of a control ---------------------------------------
  // Sets Visible or Enabled as the host does when the program changes it:
  // a control that is hidden or disabled first loses the focus (focusLost)
  // and, when hidden, the pointer (mouseExit; a held press on it is
  // dropped without a mouseUp); a control shown again is redrawn on the
  // next turn.
  void SetVisible(Control& control, bool visible);
  void SetEnabled(Control& control, bool enabled);
  // Whether the control is in the loop and shown (Visible and its tab
  // panel visible, by their low 8 bits as the plug-in reads them), and
  // whether it can take the focus (shown and enabled).
  bool Shown(const Control* control) const;
  bool Focusable(const Control* control) const;

  // ---- Pointer, placed by position ----------------------------------------
  // The topmost shown control whose bounds hold (x, y) (right and bottom
  // edges outside), or null.
  Control* ControlAt(int32_t x, int32_t y) const;
  // Moves the pointer to (x, y): the crossings the hit test implies, then
  // the move.
  void MovePointerTo(int32_t x, int32_t y);
  bool PressAt(int32_t x, int32_t y);
  // Press and release at one point.
  bool ClickAt(int32_t x, int32_t y);
  // Press at `from`, move through `path`, release at the last point (or at
  // `from` when the path is empty).
  struct Point {
    int32_t x = 0;
    int32_t y = 0;
  };
  bool Drag(Point from, const std::vector<Point>& path);

  Control* captured() const { return captured_; }
  Control* hovered() const { return hovered_; }
  Control* pointerOver() const { return over_; }
  // Where the pointer was last reported.
  int32_t lastX() const { return lastX_; }
  int32_t lastY() const { return lastY_; }

  // ---- Keyboard -------------------------------------------------------------
  // Moves the focus (null: none): focusLost to the old control, then
  // focusGained to the new. Focusing the focused control again does
  // nothing, and so does focusing a hidden or disabled one.
  void SetFocus(Control* control);
  // The focused control lost the focus without another gaining it (the
  // window was deactivated, the keyboard focus left the controls).
  void Blur(Control& control);
  Control* focused() const { return focused_; }
  // A key press with the host's character code: keyDown of the focused
  // control and its answer, false when no control has the focus.
  bool Key(int32_t code);

  // ---- Time -----------------------------------------------------------------
  // One tick, `elapsed` sixtieths of a second after the last.
  void Tick(int64_t elapsed = 1);
  // One tick at the host tick count `now`.
  void TickAt(int64_t now);

  // ---- Redraws -------------------------------------------------------------
  // The host decided itself that the control must be redrawn.
  void Invalidate(Control& control);
  bool RedrawPending(const Control& control) const;
  // One turn: redraws every shown control noted since the last turn, once
  // each, in stacking order; a hidden one stays noted until it is shown.
  void Turn();
  // Redraws one control if it is noted (for a window that paints one
  // control at a time). True when it redrew.
  bool RedrawIfPending(Control& control);

  // ---- What happened --------------------------------------------------------
  const std::vector<LoopCall>& calls() const { return calls_; }
  // The calls into `control`, described, leaving out the slots named in
  // `except` (idle, say).
  std::vector<std::string> CallsTo(const Control& control, const std::vector<std::string>& except = {}) const;
  void ClearCalls() { calls_.clear(); }
  int RedrawCount(const Control& control) const;

  // Runs after every call the loop makes into a control, once the
  // invalidations it made are noted (the playground refreshes its window).
  void SetAfterCall(std::function<void(Control&)> afterCall) { afterCall_ = std::move(afterCall); }

 private:
  bool Drives(const Control* control) const;
  // Calls `call` as the control's behaviour slot `slot` when the control
  // has one, records it and answers its result (false without the slot).
  bool Deliver(Control& control, size_t slot, const char* name, const std::function<bool()>& call,
               std::optional<int32_t> x = {}, std::optional<int32_t> y = {}, bool answers = false);
  void DeliverDrag(Control& control, int32_t x, int32_t y);
  void NoteInvalidations();
  void Finish(Control& control);
  void Hover(Control* control);
  // The pointer's control if the host shows it, else none.
  Control* ShownUnderPointer() const;
  void Redraw(Control& control);

  Host& host_;
  std::vector<Control*> controls_{};
  std::map<const Control*, size_t> invalidationsSeen_{};
  std::map<const Control*, bool> pending_{};
  Control* over_ = nullptr;      // under the pointer, as the window system says
  Control* hovered_ = nullptr;   // entered and not yet exited
  Control* captured_ = nullptr;  // took the press that is held
  Control* focused_ = nullptr;
  int32_t lastX_ = 0;
  int32_t lastY_ = 0;
  std::vector<LoopCall> calls_{};
  std::function<void(Control&)> afterCall_{};
};

}  // namespace workbench
