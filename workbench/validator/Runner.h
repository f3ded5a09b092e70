// The runner behind RunSequence: executes a sequence's ops on a host, with
// the pooled objects they pick from, the callbacks that handlers, receivers
// and menus run, and the checks after every op. Private to the runner's
// files (Runner.cpp, RunnerDrawing.cpp, RunnerCallbacks.cpp).
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "desktop/Menus.h"
#include "host/Host.h"
#include "validator/Operands.h"
#include "validator/ValidateRandom.h"

namespace workbench::validate {

inline constexpr int kMaxDepth = 3;
inline constexpr int64_t kMaxScreenPixels = 1 << 22;
inline constexpr int kHostWidgetLimit = 400;
inline constexpr int kMenuPatienceTicks = 400;
// The Graphics' ForeColor before a traced drawing.
inline constexpr abi::Color kMarkerColor = kTraceMarkerColor;

class Runner {
 public:
  Runner(Host& host, const Sequence& sequence, const RunOptions& options)
      : host_(host), sequence_(sequence), options_(options) {}

  SequenceOutcome Run();

 private:
  using Handler = void (Runner::*)(Control&, const Op&);
  struct KindHandler {
    OpKind kind;
    Handler handle;
  };
  // What each kind of op does to its target; Create, ScriptReceiver and
  // ScriptMenu have no target and run in Execute.
  static const KindHandler kHandlers[];

  // Everything an op may need, made on first use and held by the host.
  Graphics& PoolGraphics(size_t index);
  Picture* PoolPicture(size_t index);  // null for the "no picture" pick
  Menu& PoolMenu(MenuKind kind);
  ColorGroup& PoolColorGroup(size_t index);
  Receiver& PoolReceiver(size_t index);

  Control* Target(uint8_t slot);
  Control* Caller() const { return callers_.empty() ? nullptr : callers_.back(); }
  bool MayDestroyInCallback(const Control& control) const;
  void Note(TraceRecord record) {
    if (!options_.trace) return;
    outcome_.trace.push_back(TraceText(record));
    outcome_.records.push_back(std::move(record));
  }

  void Execute(const Op& op, int depth);
  void Create(const Op& op);
  void ExecuteOn(Control& control, const Op& op);

  // ---- Handlers (Runner.cpp) ----
  void DestroyTarget(Control& control, const Op& op);
  void SetBounds(Control& control, const Op& op);
  void SetEnabled(Control& control, const Op& op);
  void SetVisible(Control& control, const Op& op);
  void SetTabPanelVisible(Control& control, const Op& op);
  void SetScreen(Control& control, const Op& op);
  void Pointer(Control& control, const Op& op);
  void MouseEnter(Control& control, const Op& op);
  void MouseExit(Control& control, const Op& op);
  void FocusGained(Control& control, const Op& op);
  void FocusLost(Control& control, const Op& op);
  void Idle(Control& control, const Op& op);
  void QuietSlotCall(Control& control, const Op& op);
  void ActionRequested(Control& control, const Op& op);
  void NativeHandle(Control& control, const Op& op);
  void AcceptsFocus(Control& control, const Op& op);
  void UnhandleEvent(Control& control, const Op& op);

  // ---- Drawing (RunnerDrawing.cpp) ----
  void Redraw(Control& control, const Op& op) { DrawInto(control, op, false); }
  void RedrawAt(Control& control, const Op& op) { DrawInto(control, op, true); }
  void PlaceOnStage(Control& control);
  void DrawInto(Control& control, const Op& op, bool at);
  Graphics& PrepareGraphics(Control& control, const DrawOperands& operands, bool at);
  std::string CairoStateProblem(cairo_t* cr, cairo_pattern_t* source, const cairo_matrix_t& matrixBefore);
  void NoteDrawing(const Control& control, Graphics& graphics, bool at);

  // ---- Values and callbacks (RunnerCallbacks.cpp) ----
  void Press(Control& control, const Op& op);
  void SetProperty(Control& control, const Op& op);
  abi::HostObject PropertyObject(const PropertyInfo& property, const PropertyOperands& operands);
  void GetProperty(Control& control, const Op& op);
  void CallMethod(Control& control, const Op& op) { Invoke(control, op, false); }
  void AssignMethod(Control& control, const Op& op) { Invoke(control, op, true); }
  void Invoke(Control& control, const Op& op, bool assign);
  std::vector<Arg> MethodArguments(const Signature& signature, const MethodOperands& operands);
  void HandleEvent(Control& control, const Op& op);
  void ScriptReceiver(const Op& op);
  void PerformReceiver(ReceiverMode mode, const Op& nested, Receiver* self, size_t other);
  void ScriptMenu(const Op& op);
  void Destroy(Control& control);
  // Runs a nested op on `self` (when given and alive) or on its own target.
  void RunNested(Op op, Control* self);

  // The legacy pop-up menu: a GLib timeout that acts on it while the
  // plug-in's nested loop runs.
  static gboolean MenuTick(gpointer self);
  void ActOnOpenMenu();
  void FollowMenuPlan(GtkMenu* menu);

  // The op in the catalogue's words (RunnerNames.cpp).
  std::string NameOf(const Op& op) const;
  std::string Who(const Control& control) const;

  void Check(size_t opIndex, const std::string& opText);
  void Fail(size_t opIndex, const std::string& problem, const std::string& fault, const std::string& culprit);
  void FinishAndCheckHolds();

  Host& host_;
  const Sequence& sequence_;
  const RunOptions& options_;
  SequenceOutcome outcome_{};

  std::vector<Control*> live_{};
  std::vector<Control*> callers_{};
  std::vector<Graphics*> graphics_{};
  std::map<size_t, Picture*> pictures_{};
  std::map<MenuKind, Menu*> menus_{};
  std::map<size_t, ColorGroup*> colorGroups_{};
  std::map<size_t, Receiver*> receivers_{};

  guint menuSource_ = 0;
  int32_t menuPlan_ = 0;  // what the closer does with the next menu
  Control* menuOwner_ = nullptr;
  GtkWidget* seenMenu_ = nullptr;
  int menuTicks_ = 0;
  int depthNow_ = 0;
  bool insideMenu_ = false;
  HandleMode initialHandle_ = HandleMode::CairoContext;
  size_t errorsSeen_ = 0;
  // What the plug-in already leaked before this run on the same host: a
  // failure of an earlier run, not of this one.
  std::set<const void*> leakedBefore_{};
  std::string lastClass_{};  // the class of the last op's target
  // Each instance's number among those of its class the run made (from 1).
  std::map<const Control*, size_t> ordinals_{};
  std::map<std::string, size_t> madeOfClass_{};
  size_t criticalsSeen_ = 0;
};

}  // namespace workbench::validate
