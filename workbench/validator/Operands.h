// What an op's raw operands mean, one decoder per kind of op.
//
// An Op carries a target, a pick, a variant and four numbers; every kind
// reads them its own way, and every raw pattern means something, so that any
// bytes are a valid op. The runner and the generator read operands only
// through these views; the few kinds that hand-built sequences encode have
// a named encoder beside their decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "validator/ValidateRandom.h"

namespace workbench::validate {

// A variant of kNullPick or more names no text: the index one past the last.
inline size_t TextPick(uint32_t variant) {
  return IsNullPick(variant) ? Texts().size() : variant % Texts().size();
}

// An op that a handler, a receiver or a menu runs inside a callback, from
// two words: `packedKind` chooses among the ops worth running there,
// `packedTarget` carries the target, pick, variant and a small operand.
Op DecodeNestedOp(int32_t packedKind, int32_t packedTarget);

// Create: which of the sequence's classes.
struct CreateOperands {
  const Op& op;
  size_t ClassIndex(size_t classes) const { return static_cast<uint32_t>(op.a) % classes; }
};

// SetEnabled, SetVisible, SetTabPanelVisible: the Boolean as the host's raw
// word, high bits and all.
struct RawBooleanOperands {
  const Op& op;
  uint32_t Raw() const { return static_cast<uint32_t>(op.a); }
};

// SetScreen: the Graphics "Handle" the host answers from now on, and
// whether the control gets a Graphics of its own.
enum class ScreenHandle { AsConfigured, Unchanged, Zero, Absent };
struct ScreenOperands {
  const Op& op;
  ScreenHandle Handle() const { return static_cast<ScreenHandle>(op.variant % 4); }
  bool HasScreen() const { return op.variant % 5 != 1; }
  // Variant 0 restores the host's configured handle with a screen; 1 keeps
  // the handle and takes the screen away.
  static constexpr int kRestore = 0;
  static constexpr int kNoScreen = 1;
};

// Redraw, RedrawAt: which pooled Graphics, what its "Handle" answers, the
// redrawAt origin, or a null Graphics.
enum class DrawHandle { AsHost, Zero, Absent };
struct DrawOperands {
  const Op& op;
  bool NullGraphics() const { return op.c == kNullGraphics; }
  size_t GraphicsIndex() const { return op.variant % 3; }
  DrawHandle Handle() const {
    constexpr DrawHandle handles[] = {DrawHandle::AsHost, DrawHandle::AsHost, DrawHandle::Zero, DrawHandle::Absent};
    return handles[(op.variant / 3) % 4];
  }
  int32_t OriginX() const { return op.a; }
  int32_t OriginY() const { return op.b; }
};

// What the menu closer does with a legacy pop-up menu that a press opens.
enum class MenuAction { Dismiss, Choose, ChooseToo, NestedCallback, DestroyOwner };
class LegacyMenuPlan {
 public:
  explicit LegacyMenuPlan(int32_t plan) : plan_(static_cast<uint32_t>(plan)) {}
  static LegacyMenuPlan Dismiss() { return LegacyMenuPlan(0); }
  static LegacyMenuPlan ChooseItem(uint32_t item) { return LegacyMenuPlan(static_cast<int32_t>(1 | (item << 3))); }

  MenuAction Action() const { return static_cast<MenuAction>(plan_ % 5); }
  size_t Item(size_t items) const { return (plan_ >> 3) % items; }
  Op Nested() const { return DecodeNestedOp(static_cast<int32_t>(plan_ >> 3), static_cast<int32_t>(plan_ >> 7)); }
  int32_t raw() const { return static_cast<int32_t>(plan_); }

 private:
  uint32_t plan_;
};

// MouseDown, MouseDrag, MouseUp, MouseMove: a point, absolute or relative to
// the control's top-left corner, the press's third argument, and the plan
// for a menu the press opens.
struct PointerOperands {
  const Op& op;
  bool Relative() const { return (op.variant & 1) != 0; }
  int32_t X() const { return op.a; }
  int32_t Y() const { return op.b; }
  int32_t Further() const { return op.c; }
  LegacyMenuPlan MenuPlan() const { return LegacyMenuPlan(op.d); }
  static constexpr int kRelative = 1;
};

// KeyDown: the key and its two further words, and the plan for a menu the
// key opens.
struct KeyOperands {
  const Op& op;
  int32_t Key() const { return op.a; }
  int32_t First() const { return op.b; }
  int32_t Second() const { return op.c; }
  LegacyMenuPlan MenuPlan() const { return LegacyMenuPlan(op.d); }
};

// Idle: how far the host's Ticks advance first.
struct IdleOperands {
  const Op& op;
  int32_t Ticks() const { return op.a; }
};

// QuietSlot: which of the slots that only record or answer, with its value.
enum class QuietSlot { Slot9, Slot10, Slot13, Slot14, Slot15, Slot19 };
struct QuietSlotOperands {
  const Op& op;
  QuietSlot Slot() const { return static_cast<QuietSlot>(op.variant % 6); }
  int32_t Value() const { return op.a; }
};

// ActionRequested: its value.
struct ActionOperands {
  const Op& op;
  int32_t Value() const { return op.a; }
};

// SetProperty, GetProperty: which property, and the value by its kind: an
// integer or Boolean from `a`; a font size from the table, or `a`'s bits as
// a float for a variant of kRawSingle or more; a text, picture, menu or
// colour group picked by the variant, or null.
struct PropertyOperands {
  const Op& op;
  size_t PropertyIndex(size_t properties) const { return op.pick % properties; }
  int32_t Integer() const { return op.a; }
  bool Boolean() const { return (op.a & 1) != 0; }
  float Single() const {
    float value;
    if (op.variant >= kRawSingle) {
      std::memcpy(&value, &op.a, sizeof value);
    } else {
      value = FontSizes()[op.variant % FontSizes().size()];
    }
    return value;
  }
  size_t TextIndex() const { return TextPick(op.variant); }
  bool NullObject() const { return IsNullPick(op.variant); }
  size_t ObjectPick() const { return op.variant; }
  static constexpr uint8_t kRawSingle = 240;
};

// CallMethod, AssignMethod: which method (of the assignable ones for an
// assignment), the text, receiver, Boolean and integers it is passed, and
// the text an assignment assigns.
struct MethodOperands {
  const Op& op;
  size_t MethodIndex(size_t methods) const { return op.pick % methods; }
  size_t TextIndex() const { return TextPick(op.variant); }
  bool NullReceiver() const { return IsNullPick(op.variant); }
  size_t ReceiverPick() const { return op.variant; }
  bool Boolean() const { return (op.a & 1) != 0; }
  int32_t Integer(size_t nth) const { return nth == 0 ? op.a : op.b; }
  size_t AssignedTextIndex() const { return TextPick((op.variant + 1u) % kNullPick); }
};

// HandleEvent, UnhandleEvent: which event, and how the handler answers and
// acts: the Boolean result (with high bits set, or not), whether it runs a
// nested op, and on the raising instance or the nested op's own target.
struct EventOperands {
  const Op& op;
  size_t EventIndex(size_t events) const { return op.pick % events; }
  bool Result() const { return (op.variant & 1) != 0; }
  bool HighBits() const { return ((op.variant >> 5) & 1) != 0; }
  bool Acts() const { return (op.variant >> 1) % 3 != 0; }
  bool OnSelf() const { return (op.variant >> 3) % 2 == 0; }
  Op Nested() const { return DecodeNestedOp(op.b, op.c); }
};

// ScriptReceiver: which receiver, and what it does when performed.
enum class ReceiverMode { Quiet, RemoveItself, AddOther, RemoveOther, Nested, DestroyCaller };
struct ReceiverOperands {
  const Op& op;
  size_t ReceiverPick() const { return op.pick; }
  ReceiverMode Mode() const { return static_cast<ReceiverMode>(op.variant % 6); }
  size_t OtherPick() const { return static_cast<size_t>(op.a); }
  Op Nested() const { return DecodeNestedOp(op.b, op.c); }
};

// ScriptMenu: which host menu, the item its pop-up answers (or none), and
// the nested op run while it is open, on the caller or on its own target.
enum class MenuScriptMode { Choose, NestedOnCaller, NestedOnTarget };
struct MenuScriptOperands {
  const Op& op;
  bool DesktopMenu() const { return op.pick % 2 != 0; }
  MenuScriptMode Mode() const { return static_cast<MenuScriptMode>(op.variant % 3); }
  // An index below `items`, or `items` for no choice.
  size_t Choice(size_t items) const { return static_cast<size_t>(op.a) % (items + 1); }
  Op Nested() const { return DecodeNestedOp(op.b, op.c); }
};

}  // namespace workbench::validate
