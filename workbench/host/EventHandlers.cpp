/*
 * Turns an event token into a plain function pointer and answers the calls made through it.
 * Host::HandlerFor resolves the token to an event and asks the pool for a slot, and the slot's
 * function later finds its binding by its own index and passes the call to Dispatch, which checks
 * it, logs it and returns the scripted result. The slot tables are static and shared by all hosts
 * of the process, so a binding stays until ReleaseFor or ReleaseHost clears it. Bindings hold
 * plain pointers to host and control, so that release must come before either is gone.
 */
#include "host/EventHandlers.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "host/Host.h"
#include "host/Internal.h"

namespace workbench {
namespace {

// This counts per signature, not overall: the 14 shapes listed below make 14 * 64 = 896 functions,
// and raising it adds instantiations for each shape.
constexpr size_t kPoolSize = 64;

// How each declared parameter kind arrives in a handler.
EventArg ToArg(int64_t value) { return {ParamKind::Integer, value, nullptr, 0.0}; }
// The overload is chosen by C++ type alone, so each parameter kind needs a type of its own:
// uint8_t means Boolean and uint32_t means Color.
EventArg ToArg(uint8_t value) { return {ParamKind::Boolean, value, nullptr, 0.0}; }
EventArg ToArg(uint32_t value) { return {ParamKind::Color, value, nullptr, 0.0}; }
EventArg ToArg(abi::HostString value) { return {ParamKind::String, 0, value, 0.0}; }
EventArg ToArg(abi::HostObject value) { return {ParamKind::Object, 0, value, 0.0}; }

// Two parallel arrays: functions[i] is fixed code that reads bindings[i]. A null binding marks a
// free slot.
struct ShapeSlots {
  std::array<void*, kPoolSize> functions{};
  std::array<std::unique_ptr<HandlerBinding>, kPoolSize> bindings;
};

// Runs one handler call: checks the binding, logs the event, runs the
// test's callback and answers the scripted result as a whole register.
uint64_t Dispatch(HandlerBinding* binding, abi::ControlInstance instance, std::vector<EventArg> args) {
  Host* host = Host::Current();
  // A null binding means the slot was released after its function was handed out. The report needs
  // a current host; without one the call just answers 0.
  if (!binding || !host || binding->host != host) {
    if (host) {
      host->ReportError(ErrorKind::HandlerMismatch, "event handler",
                        "a handler was called after its instance was destroyed");
    }
    return 0;
  }
  internal::HostWiring(*host).OnGuiThread(binding->name.c_str());
  host->logs().NoteCall(binding->name.c_str());
  Control* control = binding->control;
  // A released slot may since have been bound to another control. An old function pointer then
  // meets a live binding, and comparing the instance is what exposes it.
  if (instance != control->handle()) {
    host->ReportError(ErrorKind::HandlerMismatch, binding->name,
                      "the handler of " + control->Describe() +
                          " was called with another instance as its first argument");
    return 0;
  }
  RaisedEvent event;
  event.control = control;
  event.instance = instance;
  event.className = control->className();
  event.eventClass = binding->eventClass;
  event.name = binding->name;
  event.declaration = binding->declaration;
  event.args = std::move(args);
  const EventScript* script = control->ScriptFor(binding->name);
  // An explicit rawResult wins; otherwise the script's result becomes 1 or 0, and no script gives
  // 0.
  event.rawResult = script ? script->rawResult.value_or(script->result ? 1 : 0) : 0;
  // Only the low 8 bits count as the Boolean: a raw 0x100 is false, 0x101 is true.
  event.result = (event.rawResult & 0xFF) != 0;
  // The script may be replaced by its own callback: keep a copy.
  std::function<void(const RaisedEvent&)> onRaise = script ? script->onRaise : nullptr;
  // Logged before the callback, so the callback already finds this event in the log. The result
  // was fixed above, so a script replaced by the callback affects later calls only.
  host->logs().NoteEvent(event);
  if (onRaise) onRaise(event);
  return event.rawResult;
}

template <typename R, typename... A>
struct Shape {
  static ShapeSlots& Slots() {
    // One table per combination of result and parameter types, filled on first use. Handlers reach
    // it only when called, so building it does not re-enter this function.
    static ShapeSlots slots = Make(std::make_index_sequence<kPoolSize>{});
    return slots;
  }

  template <size_t I>
  static R Handler(abi::ControlInstance instance, A... args) {
    const uint64_t result = Dispatch(Slots().bindings[I].get(), instance, {ToArg(args)...});
    if constexpr (std::is_same_v<R, void>) {
      (void)result;
    } else {
      return result;
    }
  }

  template <size_t... I>
  static ShapeSlots Make(std::index_sequence<I...>) {
    ShapeSlots slots;
    slots.functions = {reinterpret_cast<void*>(&Handler<I>)...};
    return slots;
  }
};

// A Boolean handler returns a whole register: the scripted raw value.
using Boolean = uint64_t;
using I = int64_t;
using B = uint8_t;
using C = uint32_t;
using S = abi::HostString;
using O = abi::HostObject;

// The supported signatures, by key: result, then one letter per parameter
// (I Integer, B Boolean, C Color, S String, O object).
std::map<std::string, ShapeSlots*>& Shapes() {
  static std::map<std::string, ShapeSlots*> shapes = {
      {"void()", &Shape<void>::Slots()},
      {"bool()", &Shape<Boolean>::Slots()},
      {"void(I)", &Shape<void, I>::Slots()},
      {"bool(I)", &Shape<Boolean, I>::Slots()},
      {"void(II)", &Shape<void, I, I>::Slots()},
      {"bool(II)", &Shape<Boolean, I, I>::Slots()},
      {"void(III)", &Shape<void, I, I, I>::Slots()},
      {"bool(III)", &Shape<Boolean, I, I, I>::Slots()},
      {"void(B)", &Shape<void, B>::Slots()},
      {"void(C)", &Shape<void, C>::Slots()},
      {"void(S)", &Shape<void, S>::Slots()},
      {"bool(S)", &Shape<Boolean, S>::Slots()},
      {"void(O)", &Shape<void, O>::Slots()},
      {"bool(O)", &Shape<Boolean, O>::Slots()},
  };
  return shapes;
}

// Two Integer parameters and a Boolean result give "bool(II)". A declaration that failed to parse,
// or a kind without a letter, gives no key.
std::optional<std::string> KeyOf(const Signature& signature) {
  if (!signature.ok) return std::nullopt;
  std::string key;
  switch (signature.result) {
    case ResultKind::None: key = "void("; break;
    case ResultKind::Boolean: key = "bool("; break;
    default: return std::nullopt;
  }
  for (ParamKind kind : signature.params) {
    switch (kind) {
      case ParamKind::Integer: key += 'I'; break;
      case ParamKind::Boolean: key += 'B'; break;
      case ParamKind::Color: key += 'C'; break;
      case ParamKind::String: key += 'S'; break;
      case ParamKind::Object: key += 'O'; break;
      default: return std::nullopt;
    }
  }
  return key + ")";
}

// Null covers both a signature without a key and a key without a row, such as "bool(B)".
ShapeSlots* SlotsFor(const Signature& signature) {
  const std::optional<std::string> key = KeyOf(signature);
  if (!key) return nullptr;
  auto it = Shapes().find(*key);
  return it == Shapes().end() ? nullptr : it->second;
}

}  // namespace

namespace handler_pool {

size_t Capacity() { return kPoolSize; }

bool Supports(const Signature& signature) { return SlotsFor(signature) != nullptr; }

// Asking again for the same control, name and declaration returns the same function. The first
// pass must cover the whole pool before a slot is taken: with slot 0 freed and the event bound in
// slot 5, a single pass would bind it twice.
void* Acquire(const HandlerBinding& binding) {
  ShapeSlots* slots = SlotsFor(binding.signature);
  if (!slots) return nullptr;
  for (size_t i = 0; i < kPoolSize; ++i) {
    const HandlerBinding* bound = slots->bindings[i].get();
    if (bound && bound->control == binding.control && bound->name == binding.name &&
        bound->declaration == binding.declaration) {
      return slots->functions[i];
    }
  }
  for (size_t i = 0; i < kPoolSize; ++i) {
    if (!slots->bindings[i]) {
      // The slot owns a copy, so the caller's binding may be a local variable.
      slots->bindings[i] = std::make_unique<HandlerBinding>(binding);
      return slots->functions[i];
    }
  }
  return nullptr;
}

// Compares the pointer without following it. The function stays callable, and Dispatch then sees a
// null binding.
void ReleaseFor(const Control* control) {
  for (auto& [key, slots] : Shapes()) {
    for (auto& binding : slots->bindings) {
      if (binding && binding->control == control) binding.reset();
    }
  }
}

void ReleaseHost(const Host* host) {
  for (auto& [key, slots] : Shapes()) {
    for (auto& binding : slots->bindings) {
      if (binding && binding->host == host) binding.reset();
    }
  }
}

// Null means either a pointer that is not from the pool or a slot that is free now.
const HandlerBinding* BindingOf(const void* handler) {
  for (auto& [key, slots] : Shapes()) {
    for (size_t i = 0; i < kPoolSize; ++i) {
      if (slots->functions[i] == handler) return slots->bindings[i].get();
    }
  }
  return nullptr;
}

size_t BoundCount() {
  size_t count = 0;
  for (auto& [key, slots] : Shapes()) {
    for (auto& binding : slots->bindings) count += binding ? 1 : 0;
  }
  return count;
}

}  // namespace handler_pool

namespace {

// The longest text is 12 characters of prefix, 16 digits and the terminator, 29 in all, which fits
// the buffer.
std::string HexToken(uint64_t token) {
  char text[32];
  std::snprintf(text, sizeof text, "the token 0x%llx", static_cast<unsigned long long>(token));
  return text;
}

}  // namespace

// The program's handler for the event a token names, bound from the pool.
void* Host::HandlerFor(Control& control, uint64_t token) {
  const ClassRegistry::TokenEvent found = registry_.EventOfToken(control.cls(), token, GenerationUnknowable());
  if (!found.event) {
    HostError error{ErrorKind::BadArgument, abi::names::kGetEventInstance,
                    control.Describe() + " asked with " + HexToken(token) + ", " + registry_.DescribeToken(token) +
                        ", which is not in the event table of " + control.cls().name};
    const auto owner = registry_.TokenOwner(token);
    // Tells a token that belongs to some other class from one that is merely missing in this
    // class's table, so that the error names the right fault.
    const bool otherClass = owner && registry_.classes()[owner->classIndex].name != control.cls().name;
    error.fault = otherClass ? "an event token of another class" : "an event token not of its class's table";
    ReportError(std::move(error));
    return nullptr;
  }
  const EventInfo& event = *found.event;
  // No script means the program does not handle this event: null is the normal answer and nothing
  // is reported.
  if (!control.ScriptFor(event.name)) return nullptr;
  HandlerBinding binding;
  binding.host = this;
  binding.control = &control;
  binding.eventClass = found.eventClass->name;
  binding.name = event.name;
  binding.declaration = event.declaration;
  binding.signature = ParseDeclaration(event.declaration);
  void* handler = handler_pool::Acquire(binding);
  if (!handler) {
    ReportError(ErrorKind::Usage, abi::names::kGetEventInstance,
                handler_pool::Supports(binding.signature)
                    ? "every handler for \"" + event.declaration + "\" is in use"
                    : "no handler can take the signature \"" + event.declaration + "\"");
  }
  return handler;
}

}  // namespace workbench
