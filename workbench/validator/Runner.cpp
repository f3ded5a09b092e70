/*
 * Plays a sequence of ops against controls made in a host and reports the first fault found. Run
 * hands each op to Execute at depth 0, which picks a target from live_ and dispatches it through
 * kHandlers; Check then reads what the host and GLib reported meanwhile. Callbacks raised during
 * an op can enter Execute again one level deeper, so live_, callers_ and depthNow_ may change
 * under a running handler. Run resets the error counters before the first op and, after the last,
 * destroys the instances before it detaches the pool callbacks and restores the host options.
 */
#include "validator/Runner.h"

#include <algorithm>
#include <cstdio>

#include "traits/ClassTraits.h"
#include "validator/GLibMessages.h"
#include "validator/Pooled.h"

namespace workbench::validate {

// ---- Pools ----------------------------------------------------------------

Graphics& Runner::PoolGraphics(size_t index) {
  // The first call makes all three entries, whichever index is asked for. Index 0 is 240 by 160 at
  // scale 1, index 1 the same size at scale 2, and index 2 a tiny 16 by 10 (16 * 2 / 3 in integer
  // arithmetic). Later picks wrap, so index 4 answers entry 1.
  while (graphics_.size() < 3) {
    GraphicsSetup setup;
    setup.scale = graphics_.size() == 1 ? 2.0 : 1.0;
    const int size = graphics_.size() == 2 ? 16 : 240;
    graphics_.push_back(&host_.MakeGraphics(size, size * 2 / 3, setup));
  }
  return *graphics_[index % graphics_.size()];
}

Picture* Runner::PoolPicture(size_t variant) {
  // The null pick is tested on the raw variant, before the modulo, because after wrapping it could
  // no longer be told from an ordinary size index.
  if (IsNullPick(static_cast<uint32_t>(variant))) return nullptr;
  const size_t index = variant % PictureSizes().size();
  return &Pooled(pictures_, index, [&]() -> Picture& {
    const PictureSize size = PictureSizes()[index];
    Picture& picture = host_.MakePicture(size.width, size.height, 0xFF3366CC);
    // Cycles through 0, 1 and -1 as the index grows: index 2 gives -1 and index 3 gives 0 again.
    picture.drawOption = static_cast<int8_t>(index % 3 == 2 ? -1 : index % 3);
    return picture;
  });
}

Menu& Runner::PoolMenu(MenuKind kind) {
  return Pooled(menus_, kind, [&]() -> Menu& {
    Menu& menu = host_.MakeMenu(kind, kind == MenuKind::MenuItem ? "File" : "Edit");
    menu.AddItem("First");
    menu.AddItem("Second");
    menu.AddItem("");
    return menu;
  });
}

ColorGroup& Runner::PoolColorGroup(size_t index) {
  // The key is reduced before the lookup, so at most two groups are made per run and every even
  // index shares the first one.
  const size_t key = index % 2;
  return Pooled(colorGroups_, key, [&]() -> ColorGroup& { return host_.MakeColorGroup(key == 0 ? 0xFF0000 : 0xFFFFFF); });
}

Receiver& Runner::PoolReceiver(size_t index) {
  const size_t key = index % 3;
  return Pooled(receivers_, key, [&]() -> Receiver& { return host_.MakeReceiver("receiver " + std::to_string(key)); });
}

// ---- Targets ----------------------------------------------------------------

Control* Runner::Target(uint8_t slot) {
  // The slot wraps over the controls alive now, so the same slot can mean another control after a
  // create or destroy: slot 7 is entry 1 with three live controls and entry 3 with four. Null with
  // no live control, which also avoids a modulo by zero.
  if (live_.empty()) return nullptr;
  return live_[slot % live_.size()];
}

bool Runner::MayDestroyInCallback(const Control& control) const {
  // Consulted before each destroy requested from a callback; a Destroy op run at depth 0 does not
  // ask.
  return options_.destroyAnyInCallbacks || TraitsOf(control.className()).endsInsideItsCallbacks;
}

// ---- Ops --------------------------------------------------------------------

const Runner::KindHandler Runner::kHandlers[] = {
    {OpKind::Destroy, &Runner::DestroyTarget},
    {OpKind::SetBounds, &Runner::SetBounds},
    {OpKind::SetEnabled, &Runner::SetEnabled},
    {OpKind::SetVisible, &Runner::SetVisible},
    {OpKind::SetTabPanelVisible, &Runner::SetTabPanelVisible},
    {OpKind::SetScreen, &Runner::SetScreen},
    {OpKind::Redraw, &Runner::Redraw},
    {OpKind::RedrawAt, &Runner::RedrawAt},
    {OpKind::MouseDown, &Runner::Press},
    {OpKind::MouseDrag, &Runner::Pointer},
    {OpKind::MouseUp, &Runner::Pointer},
    {OpKind::MouseMove, &Runner::Pointer},
    {OpKind::MouseEnter, &Runner::MouseEnter},
    {OpKind::MouseExit, &Runner::MouseExit},
    {OpKind::FocusGained, &Runner::FocusGained},
    {OpKind::FocusLost, &Runner::FocusLost},
    {OpKind::KeyDown, &Runner::Press},
    {OpKind::Idle, &Runner::Idle},
    {OpKind::QuietSlot, &Runner::QuietSlotCall},
    {OpKind::ActionRequested, &Runner::ActionRequested},
    {OpKind::NativeHandle, &Runner::NativeHandle},
    {OpKind::AcceptsFocus, &Runner::AcceptsFocus},
    {OpKind::SetProperty, &Runner::SetProperty},
    {OpKind::GetProperty, &Runner::GetProperty},
    {OpKind::CallMethod, &Runner::CallMethod},
    {OpKind::AssignMethod, &Runner::AssignMethod},
    {OpKind::HandleEvent, &Runner::HandleEvent},
    {OpKind::UnhandleEvent, &Runner::UnhandleEvent},
};

void Runner::Execute(const Op& op, int depth) {
  // Depths 0 to 3 run and anything deeper is dropped without a trace, which ends chains of
  // handlers whose nested ops raise further events.
  if (depth > kMaxDepth) return;
  // These three kinds are taken out before the target lookup because they must work while no
  // control is alive; they also leave callers_ and depthNow_ untouched.
  if (op.kind == OpKind::Create) return Create(op);
  if (op.kind == OpKind::ScriptReceiver) return ScriptReceiver(op);
  if (op.kind == OpKind::ScriptMenu) return ScriptMenu(op);
  Control* control = Target(op.target);
  if (!control) return;
  ++outcome_.opsPerClass[control->className()];
  // Only the outer op's target is remembered: Check blames this class for a GLib critical, even if
  // the message came up in a nested op on another control.
  if (depth == 0) lastClass_ = control->className();
  // The stack tells receivers and menu scripts which control is calling them, through Caller. Push
  // and pop must stay paired around ExecuteOn, and depthNow_ is restored to its outer value so
  // that a second callback of the same op nests from the right level.
  callers_.push_back(control);
  const int outer = depthNow_;
  depthNow_ = depth;
  ExecuteOn(*control, op);
  depthNow_ = outer;
  callers_.pop_back();
}

void Runner::Create(const Op& op) {
  // Silently does nothing once the instance limit is reached. The test for an empty class list
  // must come before ClassIndex is asked to pick from it.
  if (live_.size() >= options_.maxInstances || sequence_.classes.empty()) return;
  const std::string& name = sequence_.classes[CreateOperands{op}.ClassIndex(sequence_.classes.size())];
  if (!host_.registry().Find(name)) return;
  Control& control = host_.Create(name);
  // The map entry starts at 0 and is incremented first, so the first instance of a class gets
  // ordinal 1.
  ordinals_[&control] = ++madeOfClass_[name];
  PlaceOnStage(control);
  // The control joins live_ only after it has been created and placed, so no op can pick it by
  // slot before then.
  live_.push_back(&control);
  ++outcome_.opsPerClass[name];
  Note({.kind = TraceKind::Create, .className = name, .name = control.Describe()});
}

void Runner::ExecuteOn(Control& control, const Op& op) {
  // A kind missing from kHandlers falls through the loop and does nothing, so a new op kind with a
  // target needs an entry there.
  for (const KindHandler& entry : kHandlers) {
    if (entry.kind == op.kind) return (this->*entry.handle)(control, op);
  }
}

void Runner::DestroyTarget(Control& control, const Op&) { Destroy(control); }

void Runner::SetEnabled(Control& control, const Op& op) {
  control.SetEnabledRaw(RawBooleanOperands{op}.Raw());
  Note({.kind = TraceKind::Enabled, .className = control.className(), .number = op.a});
}

void Runner::SetVisible(Control& control, const Op& op) { control.SetVisibleRaw(RawBooleanOperands{op}.Raw()); }

void Runner::SetTabPanelVisible(Control& control, const Op& op) {
  control.SetTabPanelVisibleRaw(RawBooleanOperands{op}.Raw());
}

void Runner::SetScreen(Control& control, const Op& op) {
  const ScreenOperands operands{op};
  // The handle mode is an option of the whole host, not of this control, so it stays in force for
  // later ops on other controls until another SetScreen changes it or Run restores the options. It
  // is set before SetHasScreen so that the call already meets the new mode.
  switch (operands.Handle()) {
    case ScreenHandle::AsConfigured: host_.options().graphicsHandle = initialHandle_; break;
    case ScreenHandle::Unchanged: break;
    case ScreenHandle::Zero: host_.options().graphicsHandle = HandleMode::Zero; break;
    case ScreenHandle::Absent: host_.options().graphicsHandle = HandleMode::Absent; break;
  }
  control.SetHasScreen(operands.HasScreen());
}

void Runner::Pointer(Control& control, const Op& op) {
  const PointerOperands operands{op};
  const abi::ControlBounds bounds = control.bounds();
  // Relative coordinates count from the control's top left corner: with left at 100, an X of 5 is
  // sent as 105. Absolute ones go through unchanged and may lie outside the control.
  const int32_t x = operands.Relative() ? bounds.left + operands.X() : operands.X();
  const int32_t y = operands.Relative() ? bounds.top + operands.Y() : operands.Y();
  if (op.kind == OpKind::MouseDrag) control.MouseDrag(x, y);
  if (op.kind == OpKind::MouseUp) control.MouseUp(x, y);
  if (op.kind == OpKind::MouseMove) control.MouseMove(x, y);
}

void Runner::MouseEnter(Control& control, const Op&) { control.MouseEnter(); }
void Runner::MouseExit(Control& control, const Op&) { control.MouseExit(); }
void Runner::FocusGained(Control& control, const Op&) { control.FocusGained(); }
void Runner::FocusLost(Control& control, const Op&) { control.FocusLost(); }

void Runner::Idle(Control& control, const Op& op) {
  // Time moves before the call, so that the control's idle code already sees the later clock.
  host_.clock().Advance(IdleOperands{op}.Ticks());
  control.Idle();
  Note({.kind = TraceKind::Idle, .className = control.className()});
}

void Runner::QuietSlotCall(Control& control, const Op& op) {
  const QuietSlotOperands operands{op};
  switch (operands.Slot()) {
    case QuietSlot::Slot9: control.Slot9(); break;
    case QuietSlot::Slot10: control.Slot10(); break;
    case QuietSlot::Slot13: control.Slot13(); break;
    // Going through int64_t extends the sign before the value becomes unsigned: a signed -1
    // arrives as 64 set bits, not as 0x00000000FFFFFFFF.
    case QuietSlot::Slot14: control.Slot14(static_cast<uint64_t>(static_cast<int64_t>(operands.Value()))); break;
    case QuietSlot::Slot15:
      control.Slot15();
      Note({.kind = TraceKind::Slot15, .className = control.className()});
      break;
    case QuietSlot::Slot19: control.Slot19(operands.Value()); break;
  }
}

void Runner::ActionRequested(Control& control, const Op& op) { control.ActionRequested(ActionOperands{op}.Value()); }

void Runner::NativeHandle(Control& control, const Op&) {
  // A null answer is accepted. A mismatch is only reported to the host here; the run fails when
  // Check reads the error list after the op.
  void* widget = control.NativeHandle();
  // A second call must not hand the host a new widget it would leak.
  if (widget && widget != control.nativeHandleResult()) {
    host_.ReportError(ErrorKind::BadArgument, "nativeHandle",
                      control.Describe() + " answered a different widget than at creation");
  }
}

void Runner::AcceptsFocus(Control& control, const Op&) {
  const bool accepts = control.AcceptsFocus();
  Note({.kind = TraceKind::AcceptsFocus, .className = control.className(), .number = accepts});
}

void Runner::UnhandleEvent(Control& control, const Op& op) {
  const auto& events = control.cls().events;
  // The pick covers all events of the class, so it may name one that no op has handled yet.
  if (!events.empty()) control.Unhandle(events[EventOperands{op}.EventIndex(events.size())].name);
}

void Runner::Destroy(Control& control) {
  // Callbacks can ask for a control that is already gone, so a second destroy is ignored. Entries
  // of live_ must therefore be destroyed only through this method: a dead entry left there would
  // return here without being erased, and FinishAndCheckHolds would never empty the list.
  if (!control.alive()) return;
  // Removed before the host destroys it, so that ops nested in the teardown cannot pick a control
  // that is going away.
  live_.erase(std::remove(live_.begin(), live_.end(), &control), live_.end());
  // The counts are read while the control still stands, and the loop over its invalidations is
  // spared when nothing is traced.
  if (options_.trace) {
    int withTrue = 0;
    for (const Invalidation& entry : control.invalidations()) withTrue += entry.argument;
    Note({.kind = TraceKind::Destroy, .className = control.className(), .invalidates = control.invalidateCount(),
          .refreshes = control.refreshCount(), .trueArguments = withTrue});
  }
  host_.Destroy(control);
}

void Runner::SetBounds(Control& control, const Op& op) {
  abi::ControlBounds bounds{static_cast<int16_t>(op.a), static_cast<int16_t>(op.b),
                            static_cast<int16_t>(op.c), static_cast<int16_t>(op.d)};
  // The host never shows a control of more than a few million pixels; the
  // rest of the bounds reach the plug-in as given.
  const int64_t width = std::abs(int64_t(bounds.right) - bounds.left);
  // The differences are taken in 64 bits: two int16_t values can lie 65535 apart, and the product
  // of two such sides would overflow 32 bits. The absolute value also covers reversed bounds.
  const int64_t height = std::abs(int64_t(bounds.bottom) - bounds.top);
  // For example, 4000 by 3000 makes 12,000,000 pixels, above the limit of 4,194,304, so the height
  // is cut to 16. Even the greatest width of 65535 then stays at 1,048,560. The clamp matters near
  // the edge, where a top of 32760 plus 16 would no longer fit an int16_t.
  if (width * height > kMaxScreenPixels) {
    bounds.bottom = static_cast<int16_t>(std::clamp<int64_t>(bounds.top + 16, -32768, 32767));
  }
  control.SetBounds(bounds);
  PlaceOnStage(control);
}


// ---- Checks -----------------------------------------------------------------

void Runner::Fail(size_t opIndex, const std::string& problem, const std::string& fault,
                  const std::string& culprit) {
  // The first failure wins; errors that follow from it, or that come up while the instances are
  // torn down, do not overwrite it.
  if (!outcome_.passed) return;
  outcome_.passed = false;
  outcome_.failingOp = opIndex;
  outcome_.problem = problem;
  outcome_.fault = fault;
  outcome_.culprit = culprit;
}

void Runner::Check(size_t opIndex, const std::string& opText) {
  const auto& errors = host_.errors();
  // errorsSeen_ carries over between calls, so each error is judged once, after the op that caused
  // it. The loop goes on past a failure to keep the cursor at the end of the list.
  for (; errorsSeen_ < errors.size(); ++errorsSeen_) {
    const HostError& error = errors[errorsSeen_];
    // Tolerated errors are still handed to the outcome, but do not end the run.
    if (options_.tolerated.count(error.kind)) {
      outcome_.toleratedErrors.push_back(error);
      continue;
    }
    if (error.kind == ErrorKind::Leak && leakedBefore_.count(error.object)) continue;
    Fail(opIndex, "op " + std::to_string(opIndex) + " (" + opText + "): " + Describe(error), FaultOf(error),
         error.culprit);
  }
  const GLibMessages& messages = Messages();
  if (messages.criticals > criticalsSeen_) {
    // The count is taken over even when criticals do not fail the run, so that an old message is
    // not attributed to a later op.
    criticalsSeen_ = messages.criticals;
    if (options_.failOnGLibCriticals) {
      Fail(opIndex, "op " + std::to_string(opIndex) + " (" + opText + "): GLib critical: " +
                        messages.firstCritical, "GLib critical: " + messages.firstCritical, lastClass_);
    }
  }
}

void Runner::FinishAndCheckHolds() {
  // One past the last op index, which sets faults found during teardown apart from those of an op.
  const size_t last = sequence_.ops.size();
  while (!live_.empty()) Destroy(*live_.back());
  host_.gtk().PumpEvents();
  // Checked before FinalCheck adds its own errors, so that a fault while destroying is not
  // reported as one of the final check.
  Check(last, "destroy every instance");
  host_.FinalCheck();
  Check(last, "final check of holds");
}

// The resets must come before the first op: errorsSeen_ and criticalsSeen_ count from zero, so
// leftovers of an earlier run would be charged to this one. Teardown and restoring also happen
// after a failed op, because the loop merely stops.
SequenceOutcome Runner::Run() {
  WatchGLibMessages();
  Messages().criticals = 0;
  Messages().firstCritical.clear();
  host_.errors().Clear();
  errorsSeen_ = 0;
  // Recorded by handle, so that Check can skip these leaks when they are reported again.
  for (const LeakReport& leak : host_.ledger().Leaks()) leakedBefore_.insert(leak.handle);
  // A copy, since SetScreen writes to the live options during the run.
  const HostOptions saved = host_.options();
  initialHandle_ = saved.graphicsHandle;
  for (size_t i = 0; i < sequence_.ops.size() && outcome_.passed; ++i) {
    if (options_.nameOps) outcome_.opNames.push_back(NameOf(sequence_.ops[i]));
    Execute(sequence_.ops[i], 0);
    ++outcome_.opsRun;
    // Runs after the op has returned with all its nested ops, so their errors carry the outer op's
    // index and text.
    Check(i, FormatOp(sequence_.ops[i]));
  }
  FinishAndCheckHolds();
  // The pool objects outlive this run inside the host: drop what calls back.
  for (auto& [index, receiver] : receivers_) receiver->OnPerform(nullptr);
  // Scripts set by ScriptMenu capture this runner, which is gone once RunSequence returns.
  for (auto& [kind, menu] : menus_) menu->ChoosePopup(nullptr);
  host_.options() = saved;
  return outcome_;
}

std::string TraceText(const TraceRecord& record) {
  const std::string number = std::to_string(record.number);
  switch (record.kind) {
    case TraceKind::Create: return "create " + record.name;
    case TraceKind::Enabled: return "enabled " + number;
    case TraceKind::Get: return "get " + record.name + " -> " + record.value;
    // For a call, number is only a flag that a text came back; without it the arrow is left out,
    // which tells an empty text from no text.
    case TraceKind::Call: return "call " + record.name + (record.number ? " -> " + record.value : "");
    case TraceKind::Assign: return "assign " + record.name;
    case TraceKind::Event: return "event " + record.name + " from " + record.eventClass;
    case TraceKind::MouseDown: return "mouseDown -> " + number;
    case TraceKind::KeyDown: return "keyDown " + std::to_string(record.key) + " -> " + number;
    case TraceKind::AcceptsFocus: return "acceptsFocus -> " + number;
    case TraceKind::Idle: return "idle";
    case TraceKind::Slot15: return "slot 15";
    case TraceKind::Redraw:
    case TraceKind::RedrawAt: {
      // Large enough for either format below: a 32-bit value takes at most eight hex digits, then
      // a space and the terminator.
      char colour[16];
      std::snprintf(colour, sizeof colour, "%06X", record.foreColor);
      std::string text = record.kind == TraceKind::Redraw ? "redraw " : "redrawAt ";
      text += record.className + ": ink " + std::to_string(record.ink) + ", strings " +
              std::to_string(record.strings) + ", fore colour " + colour;
      if (!record.ovals.empty()) text += ", ovals ";
      for (uint32_t oval : record.ovals) {
        std::snprintf(colour, sizeof colour, "%06X ", oval);
        text += colour;
      }
      return text;
    }
    case TraceKind::Destroy:
      return "destroy " + record.className + " after Invalidate " + std::to_string(record.invalidates) +
             ", Refresh " + std::to_string(record.refreshes) + ", true arguments " +
             std::to_string(record.trueArguments);
  }
  // Reached only by a kind outside the cases above.
  return {};
}

// A leak is one fault wherever the hold was taken (its message names the
// callback); any other error is told apart by the callback it happened in.
std::string FaultOf(const HostError& error) {
  if (error.kind == ErrorKind::Leak && !error.subject.empty()) return "leaks a " + error.subject + " hold";
  // The text leaves out op index and message, so the same fault found by different sequences
  // compares equal.
  std::string fault = (error.fault.empty() ? std::string(ErrorKindName(error.kind)) : error.fault) + " in " + error.where;
  // The callback is added only where it says something new: an error in A during B reads "in A
  // during B", while one where both are A ends at "in A".
  if (!error.callback.empty() && error.callback != error.where) fault += " during " + error.callback;
  return fault;
}

// The runner keeps references to all three arguments, which holds because it lives only for this
// call. The pool maps start empty each time, while the objects made for them stay with the host.
SequenceOutcome RunSequence(Host& host, const Sequence& sequence, const RunOptions& options) {
  Runner runner(host, sequence, options);
  return runner.Run();
}

}  // namespace workbench::validate
