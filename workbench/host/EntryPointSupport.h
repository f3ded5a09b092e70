// What the files of entry points and host methods share: the start of
// every call, the checks of its handles and arguments, text on a Graphics,
// and which file gives which functions of the resolver's table. Only those
// files include this.
#pragma once

#include <pango/pangocairo.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/Internal.h"

namespace workbench::entry {

namespace n = abi::names;
using abi::BooleanArg;
using abi::HostBooleanResult;
using abi::Color;
using abi::ControlInstance;
using abi::HostClass;
using abi::HostObject;
using abi::HostString;

// The first byte of the pattern the host fills the bytes it owns in a
// record with (picture descriptions, StringData).
inline constexpr unsigned char kSentinelBase = 0xA5;

inline internal::HostWiring Wired(Host& host) { return internal::HostWiring(host); }

// The current host, after the thread check; null (with a message) if none.
Host* Begin(const char* where);

using internal::AnyObject;

// The object of that kind behind `handle`, or null (reported by the ledger).
template <typename T>
T* Item(Host& host, const void* handle, ObjectKind kind, const char* where) {
  if (!Wired(host).ledger().Check(handle, {kind}, where, true)) return nullptr;
  return static_cast<T*>(host.objects().Find(handle));
}
Control* ControlOf(Host& host, ControlInstance instance, const char* where);
Graphics* GraphicsOf(Host& host, HostObject graphics, const char* where);
StringObject* StringOf(Host& host, HostString string, const char* where);
// A Boolean argument other than 0 or 1 is reported.
bool CheckBoolean(Host& host, BooleanArg value, const char* where);
// A null address to write a result to is reported.
bool CheckOut(Host& host, const void* address, const char* where);

// Text on a Graphics, in its font, size, bold and italic.
PangoLayout* MakeLayout(Graphics& graphics, const std::string& text);
void SetSourceColor(cairo_t* cr, Color color);
// The ascent (true) or the line height (false) of the Graphics' font.
int64_t TextMetric(Graphics& graphics, bool ascent);

// Pins each implementation to its declared type.
template <typename Declared>
void* Typed(Declared function) {
  return reinterpret_cast<void*>(function);
}
using abi::EntryPointRow;
// Each file gives its functions for the entry points it serves.
void AnswerRuntimeEntryPoints(n::EntryPointFunctions& functions);       // EntryPoints.cpp
void AnswerStringEntryPoints(n::EntryPointFunctions& functions);        // StringEntryPoints.cpp
void AnswerGraphicsEntryPoints(n::EntryPointFunctions& functions);      // GraphicsEntryPoints.cpp
void AnswerMethodLookupEntryPoints(n::EntryPointFunctions& functions);  // HostMethods.cpp

}  // namespace workbench::entry
