// An op as a reproducer names it, in the catalogue's words: the instance
// by class and number, properties, methods and events by name, values as
// the property's type reads them (`set Tally.Caption "Ab"`). Named
// just before the op runs, from the instances alive then.
#include <sstream>

#include "validator/Runner.h"

namespace workbench::validate {
namespace {

std::string BooleanText(bool value) { return value ? "True" : "False"; }

// A value that falls inside the property's enum entries is named by its entry; anything else,
// negative values included, is printed in digits. With two entries, 1 gives the second entry while
// 2 and -1 give "2" and "-1". A property without entries always prints digits.
std::string IntegerText(const PropertyInfo& property, int32_t value) {
  const auto& entries = property.enumEntries;
  if (value >= 0 && static_cast<size_t>(value) < entries.size()) return entries[static_cast<size_t>(value)];
  return std::to_string(value);
}

// The index one past the last text stands for null. A larger index would read beyond the table, so
// callers must pass at most Texts().size().
std::string TextName(size_t index) { return index == Texts().size() ? "null" : DescribeText(Texts()[index].bytes); }

// The null operand is tested before the type, so a null picture reads "none" and not as a size.
std::string ObjectName(const PropertyInfo& property, const PropertyOperands& operands) {
  if (operands.NullObject()) return "none";
  if (property.type == "Picture") {
    // The remainder brings any pick into the table: with three sizes, pick 7 names entry 1.
    const PictureSize size = PictureSizes()[operands.ObjectPick() % PictureSizes().size()];
    return "Picture " + std::to_string(size.width) + "x" + std::to_string(size.height);
  }
  if (property.type == "ColorGroup") return operands.ObjectPick() % 2 == 0 ? "ColorGroup FF0000" : "ColorGroup FFFFFF";
  return "a " + property.type;
}

// The property's kind decides which reading of the operands is printed, so the same op can read as
// a number for one property and as a text for another.
std::string ValueName(const PropertyInfo& property, const PropertyOperands& operands) {
  switch (property.kind) {
    case ValueKind::Integer: return IntegerText(property, operands.Integer());
    case ValueKind::Boolean: return BooleanText(operands.Boolean());
    case ValueKind::Single:
    case ValueKind::Double: {
      // Both floating kinds print the same operand in the stream's default format, which keeps six
      // significant digits; values closer than that read alike.
      std::ostringstream out;
      out << operands.Single();
      return out.str();
    }
    case ValueKind::String: return TextName(operands.TextIndex());
    case ValueKind::Object: return ObjectName(property, operands);
  }
  return "?";
}

// Gives, for example, "press Tally at (5, 5) from its corner"; without the suffix the point is not
// relative to the control.
std::string PointName(const char* verb, const std::string& who, const PointerOperands& p) {
  std::string name = verb;
  name += " ";
  name += who;
  name += " at (";
  name += std::to_string(p.X());
  name += ", ";
  name += std::to_string(p.Y());
  name += ")";
  if (p.Relative()) name += " from its corner";
  return name;
}

std::string PropertyName(const std::string& who, const ClassInfo& cls, const Op& op, bool set) {
  const auto& properties = cls.properties;
  // An empty list is answered first, since there would be no property for the operand to pick.
  if (properties.empty()) return (set ? "set " : "get ") + who + " (no property)";
  const PropertyOperands operands{op};
  const PropertyInfo& property = properties[operands.PropertyIndex(properties.size())];
  const std::string name = who + "." + property.name;
  return set ? "set " + name + " " + ValueName(property, operands) : "get " + name;
}

// For an assignment the operand picks among the assignable methods only, not among all declared
// ones. With methods A, B and C of which B and C can be assigned, index 1 means C here but B for a
// call.
std::string MethodName(const std::string& who, const ClassInfo& cls, const Op& op, bool assign) {
  std::vector<const MethodInfo*> methods;
  for (const MethodInfo& method : cls.methods) {
    if (!assign || method.assignFunction) methods.push_back(&method);
  }
  if (methods.empty()) return std::string(assign ? "assign " : "call ") + who + " (no method)";
  const MethodOperands operands{op};
  const MethodInfo& method = *methods[operands.MethodIndex(methods.size())];
  std::string text = std::string(assign ? "assign " : "call ") + who + "." + method.declaration;
  if (assign) text += " = " + TextName(operands.AssignedTextIndex());
  return text;
}

std::string EventName(const std::string& who, const ClassInfo& cls, const Op& op, bool handle) {
  const auto& events = cls.events;
  if (events.empty()) return std::string(handle ? "handle " : "unhandle ") + who + " (no event)";
  const EventOperands operands{op};
  const EventInfo& event = events[operands.EventIndex(events.size())];
  const std::string name = who + "." + event.name;
  if (!handle) return "unhandle " + name;
  // The answer is named only when the declaration has a result; for an event without one the
  // operand's value would mislead the reader.
  const bool answers = ParseDeclaration(event.declaration).result != ResultKind::None;
  return "handle " + name + (answers ? " answering " + BooleanText(operands.Result()) : "") +
         (operands.Acts() ? ", acting" : "");
}

std::string TargetedName(const std::string& who, const ClassInfo& cls, const Op& op) {
  switch (op.kind) {
    case OpKind::Destroy: return "destroy " + who;
    case OpKind::SetBounds:
      return "bounds " + who + " " + std::to_string(op.a) + ", " + std::to_string(op.b) + ", " +
             std::to_string(op.c) + ", " + std::to_string(op.d) + " (top, left, bottom, right)";
    // Only the low byte counts as the flag: 256 reads False and 257 reads True.
    case OpKind::SetEnabled: return "enabled " + who + " " + BooleanText((op.a & 0xFF) != 0);
    case OpKind::SetVisible: return "visible " + who + " " + BooleanText((op.a & 0xFF) != 0);
    case OpKind::MouseDown: return PointName("press", who, PointerOperands{op});
    case OpKind::MouseDrag: return PointName("drag", who, PointerOperands{op});
    case OpKind::MouseUp: return PointName("release", who, PointerOperands{op});
    case OpKind::MouseMove: return PointName("move", who, PointerOperands{op});
    case OpKind::KeyDown: return "key " + std::to_string(KeyOperands{op}.Key()) + " on " + who;
    case OpKind::Idle: return "idle " + who + " after " + std::to_string(IdleOperands{op}.Ticks()) + " ticks";
    case OpKind::SetProperty: return PropertyName(who, cls, op, true);
    case OpKind::GetProperty: return PropertyName(who, cls, op, false);
    case OpKind::CallMethod: return MethodName(who, cls, op, false);
    case OpKind::AssignMethod: return MethodName(who, cls, op, true);
    case OpKind::HandleEvent: return EventName(who, cls, op, true);
    case OpKind::UnhandleEvent: return EventName(who, cls, op, false);
    // The remaining kinds have no operand worth naming, so the kind's name and the instance
    // suffice.
    default: return std::string(OpKindName(op.kind)) + " " + who;
  }
}

}  // namespace

// Creation and the two script ops come before the test for live instances because they need none;
// the other ops are named by the instance they target.
std::string Runner::NameOf(const Op& op) const {
  if (op.kind == OpKind::Create) {
    if (live_.size() >= options_.maxInstances || sequence_.classes.empty()) return "create nothing (enough instances)";
    return "create " + sequence_.classes[CreateOperands{op}.ClassIndex(sequence_.classes.size())];
  }
  if (op.kind == OpKind::ScriptReceiver) return "script receiver " + std::to_string(ReceiverOperands{op}.ReceiverPick() % 3);
  if (op.kind == OpKind::ScriptMenu) return std::string("script the ") + (MenuScriptOperands{op}.DesktopMenu() ? "DesktopMenuItem" : "MenuItem") + " menu";
  if (live_.empty()) return "nothing (no instance)";
  // The target wraps around the instances alive now: target 5 with two alive names live_[1]. The
  // same op can therefore name another instance once one is created or destroyed, and the empty
  // check above keeps the remainder from dividing by zero.
  const Control& control = *live_[op.target % live_.size()];
  return TargetedName(Who(control), control.cls(), op);
}

// The class, and its number among the instances of that class the run
// made when it made more than one.
std::string Runner::Who(const Control& control) const {
  const auto it = ordinals_.find(&control);
  if (it == ordinals_.end()) return control.className();
  // The class is looked up with count first because at() throws for a class that has no entry.
  const size_t made = madeOfClass_.count(control.className()) ? madeOfClass_.at(control.className()) : 0;
  // The number appears only once a second instance was made, so one instance may be named plainly
  // early in a run and with its number later.
  return made > 1 ? control.className() + "#" + std::to_string(it->second) : control.className();
}

}  // namespace workbench::validate
