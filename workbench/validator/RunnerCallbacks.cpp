// The runner's values and callbacks: presses (which may open a legacy
// menu), properties, methods, and the event handlers, receivers and menus
// that run nested ops while the plug-in calls back.
#include <sstream>

#include "validator/Runner.h"

namespace workbench::validate {

// ---- Presses ------------------------------------------------------------------

void Runner::Press(Control& control, const Op& op) {
  // One legacy menu at a time: no press while the closer acts on one.
  if (insideMenu_) return;
  // A press can raise an event whose nested op presses again, so the outer plan and owner are kept
  // here and put back at the end.
  const int32_t outerPlan = menuPlan_;
  Control* outerOwner = menuOwner_;
  const bool key = op.kind == OpKind::KeyDown;
  // Stored before the press, because the menu opens and closes inside the KeyDown or MouseDown
  // call and the timer reads the plan meanwhile.
  menuPlan_ = key ? KeyOperands{op}.MenuPlan().raw() : PointerOperands{op}.MenuPlan().raw();
  menuOwner_ = &control;
  // Only a press opens a legacy menu; the closer runs only meanwhile, so
  // that it keeps no other event loop busy.
  const bool outermost = menuSource_ == 0;
  // The 2 ms timer fires only while some GLib loop runs, which is how it gets a turn during the
  // menu's own blocking loop. A nested press finds menuSource_ set and shares the timer.
  if (outermost) menuSource_ = g_timeout_add(2, &Runner::MenuTick, this);
  if (key) {
    const KeyOperands k{op};
    const bool handled = control.KeyDown(k.Key(), k.First(), k.Second());
    Note({.kind = TraceKind::KeyDown, .className = control.className(), .number = handled, .key = k.Key()});
  } else {
    const PointerOperands p{op};
    // Read before the press, whose callbacks may move or destroy the control.
    const abi::ControlBounds bounds = control.bounds();
    const int32_t x = p.Relative() ? bounds.left + p.X() : p.X();
    const int32_t y = p.Relative() ? bounds.top + p.Y() : p.Y();
    const bool taken = control.MouseDown(x, y, p.Further());
    Note({.kind = TraceKind::MouseDown, .className = control.className(), .number = taken});
  }
  // Only the press that started the timer stops it. MenuTick always asks to continue, so without
  // this removal it would go on firing with a pointer to this runner.
  if (outermost) {
    g_source_remove(menuSource_);
    menuSource_ = 0;
  }
  menuPlan_ = outerPlan;
  menuOwner_ = outerOwner;
}

// ---- Properties ---------------------------------------------------------------

// The object an object property is set to; null also for a type the
// runner has no objects of (the caller then sets nothing).
abi::HostObject Runner::PropertyObject(const PropertyInfo& property, const PropertyOperands& operands) {
  const bool none = operands.NullObject();
  if (property.type == "Picture") {
    // Pictures have their own null pick inside PoolPicture, so the none flag is not consulted for
    // them.
    Picture* picture = PoolPicture(operands.ObjectPick());
    return picture ? picture->handle() : nullptr;
  }
  if (property.type == "MenuItem") return none ? nullptr : PoolMenu(MenuKind::MenuItem).handle();
  if (property.type == "DesktopMenuItem") return none ? nullptr : PoolMenu(MenuKind::DesktopMenuItem).handle();
  if (property.type == "ColorGroup") return none ? nullptr : PoolColorGroup(operands.ObjectPick()).handle();
  return nullptr;
}

namespace {

// Must name the same types as PropertyObject. A type listed only there is never set, and one
// listed only here is set to null each time.
bool RunnerKnowsObjectType(const std::string& type) {
  return type == "Picture" || type == "MenuItem" || type == "DesktopMenuItem" || type == "ColorGroup";
}

Arg TextArgument(size_t index) {
  // One past the last text stands for the null string, so with five texts index 5 is null; a
  // greater index would read beyond the list. The cast keeps the null typed as a string handle,
  // unlike the bare nullptr passed for a receiver.
  return index == Texts().size() ? Arg(static_cast<abi::HostString>(nullptr)) : Arg(Texts()[index].bytes);
}

}  // namespace

void Runner::SetProperty(Control& control, const Op& op) {
  const auto& properties = control.cls().properties;
  if (properties.empty()) return;
  const PropertyOperands operands{op};
  // The index is taken within the class's own list, so the same op can reach different properties,
  // with different value kinds, on controls of different classes.
  const PropertyInfo& property = properties[operands.PropertyIndex(properties.size())];
  switch (property.kind) {
    case ValueKind::Integer: control.SetInteger(property.name, operands.Integer()); break;
    case ValueKind::Boolean: control.SetBoolean(property.name, operands.Boolean()); break;
    case ValueKind::Single: control.SetSingle(property.name, operands.Single()); break;
    case ValueKind::Double: control.SetDouble(property.name, operands.Single()); break;
    case ValueKind::String:
      // The same null convention as TextArgument, but a null needs the handle setter because there
      // are no bytes to pass.
      if (operands.TextIndex() == Texts().size()) {
        control.SetStringHandle(property.name, nullptr);
      } else {
        control.SetString(property.name, Texts()[operands.TextIndex()].bytes);
      }
      break;
    case ValueKind::Object:
      // Returning here keeps an unknown type from being set to the null that PropertyObject
      // answers for it.
      if (!RunnerKnowsObjectType(property.type)) return;
      control.SetObject(property.name, PropertyObject(property, operands));
      break;
  }
}

// The getter is called whether or not a trace is kept, since errors it causes count for Check; the
// text built from it serves only the trace.
void Runner::GetProperty(Control& control, const Op& op) {
  const auto& properties = control.cls().properties;
  if (properties.empty()) return;
  const PropertyInfo& property = properties[PropertyOperands{op}.PropertyIndex(properties.size())];
  std::string value;
  switch (property.kind) {
    case ValueKind::Integer: value = std::to_string(control.GetInteger(property.name)); break;
    case ValueKind::Boolean: {
      // The getter's whole result register is checked on the way.
      value = std::to_string(control.GetBooleanByte(property.name));
      break;
    }
    case ValueKind::Single: {
      // The stream prints up to six significant digits and no padding, so 0.5 reads "0.5", where
      // std::to_string would give "0.500000".
      std::ostringstream out;
      out << control.GetSingle(property.name);
      value = out.str();
      break;
    }
    case ValueKind::Double: {
      std::ostringstream out;
      out << control.GetDouble(property.name);
      value = out.str();
      break;
    }
    case ValueKind::String: {
      HostRef ref = control.GetStringRef(property.name);
      value = ref ? DescribeText(ref.text()) : "null";
      break;
    }
    case ValueKind::Object: {
      HostRef ref = control.GetObject(property.name);
      // The handle is looked up among the host's objects instead of being used directly, so a null
      // and a handle the host does not know both read "null".
      HostItem* item = ref ? host_.objects().Find(ref.get()) : nullptr;
      value = item ? ObjectKindName(item->kind()) + std::string(" ") + item->Describe() : "null";
      break;
    }
  }
  Note({.kind = TraceKind::Get, .className = control.className(), .name = property.name, .value = value});
}

// ---- Methods ------------------------------------------------------------------

std::vector<Arg> Runner::MethodArguments(const Signature& signature, const MethodOperands& operands) {
  std::vector<Arg> args;
  // Counts integer parameters only, so that each gets its own operand: for (Integer, String,
  // Integer) the calls are Integer(0), TextIndex and Integer(1). Strings, Booleans and receivers
  // have one pick each, which repeated parameters share.
  size_t integers = 0;
  for (ParamKind kind : signature.params) {
    switch (kind) {
      case ParamKind::String: args.push_back(TextArgument(operands.TextIndex())); break;
      case ParamKind::Object:
        // The only object parameters are action notification receivers.
        if (operands.NullReceiver()) {
          args.emplace_back(nullptr);
        } else {
          args.emplace_back(PoolReceiver(operands.ReceiverPick()).handle());
        }
        break;
      case ParamKind::Boolean: args.emplace_back(operands.Boolean()); break;
      default: args.emplace_back(static_cast<long long>(operands.Integer(integers++))); break;
    }
  }
  return args;
}

void Runner::Invoke(Control& control, const Op& op, bool assign) {
  std::vector<const MethodInfo*> methods;
  for (const MethodInfo& method : control.cls().methods) {
    // Filtered before the pick, so that the index always lands on a usable method: if two of five
    // methods can be assigned to, an assign op chooses between those two.
    if (!assign || method.assignFunction) methods.push_back(&method);
  }
  if (methods.empty()) return;
  const MethodOperands operands{op};
  const MethodInfo& method = *methods[operands.MethodIndex(methods.size())];
  const Signature signature = ParseDeclaration(method.declaration);
  // A declaration that cannot be parsed gives no argument list to build, so the op is dropped.
  if (!signature.ok) return;
  std::vector<Arg> args = MethodArguments(signature, operands);
  if (assign) {
    control.Assign(method.declaration, std::move(args), TextArgument(operands.AssignedTextIndex()));
    Note({.kind = TraceKind::Assign, .className = control.className(), .name = method.declaration});
  } else {
    Control::CallResult result = control.Call(method.declaration, std::move(args));
    // Taken from the handle, not the text, so an empty string still counts as a result; TraceText
    // reads it back as the flag for printing the value.
    const bool text = static_cast<bool>(result.handle);
    Note({.kind = TraceKind::Call, .className = control.className(), .name = method.declaration,
          .value = text ? DescribeText(result.text) : std::string(), .number = text});
  }
}

// ---- Callbacks ----------------------------------------------------------------

void Runner::RunNested(Op op, Control* self) {
  // With a control given, the op's own target is replaced; without one it is kept. The control may
  // have died since the callback was raised, hence the test before anything else.
  if (self) {
    if (!self->alive()) return;
    // Destroys self directly, without passing through Execute, so neither the depth limit nor the
    // per-class op count applies.
    if (op.kind == OpKind::Destroy) {
      if (MayDestroyInCallback(*self)) Destroy(*self);
      return;
    }
    // Execute finds targets by slot, so the pointer is turned into its present position in live_,
    // which Target maps back to the same control. This must be done anew each time, as positions
    // shift when controls are destroyed.
    for (size_t i = 0; i < live_.size(); ++i) {
      if (live_[i] == self) op.target = static_cast<uint8_t>(i);
    }
  } else if (op.kind == OpKind::Destroy) {
    // Resolved early, only to ask whether this control may go; Execute looks it up again from the
    // same slot.
    Control* target = Target(op.target);
    if (!target || !MayDestroyInCallback(*target)) return;
  }
  // depthNow_ is the level of the op now running, so a callback of a top-level op runs at 1. From
  // level 3 the result is 4, which Execute drops.
  Execute(op, depthNow_ + 1);
}

void Runner::HandleEvent(Control& control, const Op& op) {
  const auto& events = control.cls().events;
  if (events.empty()) return;
  const EventOperands operands{op};
  const EventInfo& event = events[operands.EventIndex(events.size())];
  EventScript script;
  script.result = operands.Result();
  // Half the Boolean answers carry bits above the low byte, which the
  // plug-in must ignore.
  if (operands.HighBits()) script.rawResult = (script.result ? 0x101u : 0x100u) | 0xDEAD0000u;
  const bool acts = operands.Acts();
  // Decoded now and captured by value, because the handler runs during later ops. The captured
  // runner stays valid, as every live control is destroyed before Run returns.
  const Op nested = operands.Nested();
  const bool onSelf = operands.OnSelf();
  script.onRaise = [this, nested, onSelf, acts](const RaisedEvent& raised) {
    Note({.kind = TraceKind::Event, .className = raised.className, .name = raised.className + "." + raised.name,
          .eventClass = raised.eventClass});
    // The event is noted even when the script does not act. A raise without a live control ends
    // here, also when the nested op would have gone to another target.
    if (!acts || !raised.control || !raised.control->alive()) return;
    RunNested(nested, onSelf ? raised.control : nullptr);
  };
  control.Handle(event.name, std::move(script));
}

void Runner::PerformReceiver(ReceiverMode mode, const Op& nested, Receiver* self, size_t other) {
  // The control whose op is innermost right now. If the receiver is performed outside any op, for
  // example while events are pumped at the end, there is no caller and nothing happens.
  Control* caller = Caller();
  if (!caller || !caller->alive()) return;
  const char* add = "addActionNotificationReceiver(receiver As actionNotificationReceiver)";
  const char* remove = "removeActionNotificationReceiver(receiver As actionNotificationReceiver)";
  // A class without the add method cannot take receivers, so every mode is skipped for it, not
  // just the ones that add.
  if (!caller->cls().FindMethod(add)) return;
  switch (mode) {
    case ReceiverMode::Quiet: break;
    case ReceiverMode::RemoveItself: caller->Call(remove, {self->handle()}); break;
    case ReceiverMode::AddOther: caller->Call(add, {PoolReceiver(other).handle()}); break;
    case ReceiverMode::RemoveOther: caller->Call(remove, {PoolReceiver(other).handle()}); break;
    // The nested op is turned onto the caller, whatever target it names itself.
    case ReceiverMode::Nested: RunNested(nested, caller); break;
    case ReceiverMode::DestroyCaller:
      if (MayDestroyInCallback(*caller)) Destroy(*caller);
      break;
  }
}

void Runner::ScriptReceiver(const Op& op) {
  const ReceiverOperands operands{op};
  Receiver& receiver = PoolReceiver(operands.ReceiverPick());
  const ReceiverMode mode = operands.Mode();
  if (mode == ReceiverMode::Quiet) {
    // Clears a script set by an earlier op; receivers are pooled, so one pick can meet the same
    // object again.
    receiver.OnPerform(nullptr);
    return;
  }
  const Op nested = operands.Nested();
  Receiver* self = &receiver;
  const size_t other = operands.OtherPick();
  // The operands are copied into the closure since it outlives this call, while the receiver
  // pointer stays good because the host holds the pool objects. The mode is carried out only when
  // a control performs the receiver.
  receiver.OnPerform([this, mode, nested, self, other]() { PerformReceiver(mode, nested, self, other); });
}

void Runner::ScriptMenu(const Op& op) {
  const MenuScriptOperands operands{op};
  Menu& menu = PoolMenu(operands.DesktopMenu() ? MenuKind::DesktopMenuItem : MenuKind::MenuItem);
  const size_t choice = operands.Choice(menu.children().size());
  // A choice equal to the number of children means that nothing is chosen: with three items, 0 to
  // 2 pick one and 3 gives null.
  const Menu* chosen = choice < menu.children().size() ? menu.children()[choice] : nullptr;
  if (operands.Mode() == MenuScriptMode::Choose) {
    menu.ChoosePopup(chosen);
    return;
  }
  const Op nested = operands.Nested();
  const bool onCaller = operands.Mode() == MenuScriptMode::NestedOnCaller;
  menu.ChoosePopupWith([this, nested, chosen, onCaller]() {
    // Caller is asked when the menu pops up, not when it is scripted, so it is the control that
    // opened the menu. The nested op finishes before the choice is answered.
    RunNested(nested, onCaller ? Caller() : nullptr);
    return chosen;
  });
}

// ---- The legacy menu ----------------------------------------------------------

gboolean Runner::MenuTick(gpointer self) {
  static_cast<Runner*>(self)->ActOnOpenMenu();
  // Keeps the timer going between ticks; Press alone ends it.
  return G_SOURCE_CONTINUE;
}

void Runner::ActOnOpenMenu() {
  GtkMenu* menu = FindOpenMenu();
  // Forgetting the last menu lets the next one count as new, even if GTK places it at the same
  // address.
  if (!menu) {
    seenMenu_ = nullptr;
    return;
  }
  // The plan has already run for this menu, so later ticks only try to close it, from the third
  // one on.
  if (GTK_WIDGET(menu) == seenMenu_) {
    // Still open after the plan ran: close it.
    if (++menuTicks_ > 2) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    // With a tick at most every 2 ms, 400 ticks give the menu at least 0.8 seconds before it is
    // reported.
    if (menuTicks_ > kMenuPatienceTicks) {
      host_.ReportError(ErrorKind::Usage, "menu", "a pop-up menu would not close");
    }
    return;
  }
  seenMenu_ = GTK_WIDGET(menu);
  menuTicks_ = 0;
  FollowMenuPlan(menu);
  // The menu is searched for again because the plan may have closed it; the old pointer is only
  // compared until it is known to be still open.
  if (GtkMenu* still = FindOpenMenu(); still == menu) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
}

void Runner::FollowMenuPlan(GtkMenu* menu) {
  const LegacyMenuPlan plan(menuPlan_);
  const std::vector<GtkWidget*> items = MenuItems(menu);
  switch (plan.Action()) {
    case MenuAction::Choose:
    case MenuAction::ChooseToo:
      // An empty menu is passed over, as there is no item to pick by modulo. The TRUE makes GTK
      // close the menu after the item is activated.
      if (!items.empty()) gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), items[plan.Item(items.size())], TRUE);
      break;
    case MenuAction::NestedCallback: {
      // Other host callbacks arrive while the menu is open.
      insideMenu_ = true;
      RunNested(plan.Nested(), nullptr);
      // While the flag was set, Press returned at once, so a nested press could not open a second
      // menu over this one or replace its plan.
      insideMenu_ = false;
      break;
    }
    case MenuAction::DestroyOwner:
      // The owner is the control whose press opened the menu, so it is destroyed while its own
      // MouseDown or KeyDown is still running; hence the test that its class permits this.
      if (menuOwner_ && menuOwner_->alive() && MayDestroyInCallback(*menuOwner_)) Destroy(*menuOwner_);
      break;
    // Nothing to do: ActOnOpenMenu closes a menu that is still open after the plan.
    case MenuAction::Dismiss: break;
  }
}

}  // namespace workbench::validate
