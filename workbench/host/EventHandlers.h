// The program's event handlers that "GetEventInstance" hands out.
//
// Every handler is a distinct function with the event's declared signature:
// parameters "X As Integer" arrive as int64_t, objects and strings as
// handles, Booleans as one byte; the result is a Boolean for "As Boolean"
// (a whole 64-bit register, of which the plug-in must read only the low 8
// bits; tests script it with EventScript::rawResult) and nothing otherwise.
// The functions come from a pool of template instantiations per signature;
// each one handed out is bound to one (instance, event) pair until the
// instance is destroyed.
#pragma once

#include <cstddef>
#include <string>

#include "host/Records.h"

namespace workbench {

class Host;
class Control;

struct HandlerBinding {
  Host* host = nullptr;
  Control* control = nullptr;
  std::string eventClass{};   // the class whose table holds the event
  std::string name{};         // the event's name
  std::string declaration{};  // the event's declaration
  Signature signature{};
};

namespace handler_pool {

// How many handlers of one signature can be bound at the same time.
size_t Capacity();
// Whether the pool has handlers of this signature.
bool Supports(const Signature& signature);
// The handler bound to (control, name), binding a free one if needed. Null
// when the signature is not supported or every handler of it is bound.
void* Acquire(const HandlerBinding& binding);
// Frees every handler bound to the control.
void ReleaseFor(const Control* control);
// Frees every handler bound to controls of the host.
void ReleaseHost(const Host* host);
// The binding of a handed-out handler, or null.
const HandlerBinding* BindingOf(const void* handler);
// Handlers bound right now, over all signatures.
size_t BoundCount();

}  // namespace handler_pool
}  // namespace workbench
