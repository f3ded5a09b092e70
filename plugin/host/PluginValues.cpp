/*
 * Wraps host strings, objects and Graphics so that holds are paired with releases by constructors
 * and destructors, and turns host strings and out-of-bounds errors into simple calls. Everything
 * goes through the wrappers in namespace host, whose neutral results let each operation here fall
 * back to nothing, zero or an empty view. PluginGraphics adds its stored origin to text positions,
 * while its property setters pass values straight on.
 */
#include "host/PluginValues.h"

#include <pthread.h>

#include <cstdint>
#include <cstring>

#include "host/HostMethods.h"
#include "host/PluginMain.h"

namespace vantrel {
namespace {

inline constexpr const char kOutOfBoundsExceptionClassName[] = "OutOfBoundsException";

// Looked up once, even if two threads make the first call together, and
// kept, null included. pthread_once is the guard: a guarded static's could
// throw.
pthread_once_t gExceptionClassOnce = PTHREAD_ONCE_INIT;
// Set once by LookUpExceptionClass. Unlike an empty entry slot, a null here is not asked for
// again.
HostClass gExceptionClass = nullptr;

void LookUpExceptionClass() { gExceptionClass = host::pluginObjectType(kOutOfBoundsExceptionClassName); }

int32_t TextLength(const char* text) {
  return text == nullptr ? 0 : static_cast<int32_t>(std::strlen(text));
}

}  // namespace

// The length excludes the terminator, and null text is passed on with length 0. The data is then
// requested in the string's own encoding, whatever the host reports.
PluginString::PluginString(const char* text)
    : handle_(host::REALBuildStringWithEncoding(text, TextLength(text), kEncodingUTF8)) {
  if (handle_ == nullptr) return;
  uint32_t encoding = host::REALGetStringEncoding(handle_);
  hasData_ = host::PluginGetStringData(handle_, encoding, &data_);
  // Drops anything a failed call may have left, so no stale text address remains.
  if (!hasData_) data_ = StringData{};
}

PluginString::~PluginString() {
  if (handle_ == nullptr) return;
  // The data is given back while the hold on the string is still in place; unlocking first could
  // end the string it came from.
  if (hasData_) host::PluginDisposeStringData(&data_);
  host::REALUnlockString(handle_);
}

// Takes a hold of its own and does not adopt the caller's. An owned result wrapped here still has
// to be unlocked by whoever received it.
PluginObject::PluginObject(HostObject object) : handle_(object) { host::REALLockObject(handle_); }

PluginObject::PluginObject(const PluginObject& other) : handle_(other.handle_) { host::REALLockObject(handle_); }

PluginObject::~PluginObject() { host::REALUnlockObject(handle_); }

PluginGraphics::PluginGraphics(const PluginObject& graphics, int32_t x, int32_t y)
    : graphics_(graphics), originX_(x), originY_(y) {}

void PluginGraphics::DrawString(HostString text, int32_t x, int32_t y, int32_t width, bool condense) const {
  void* method = host::REALLoadObjectMethod(handle(), kDrawStringDeclaration);
  if (method == nullptr) return;
  // The sums wrap in 32 bits, as the host's own Integer arithmetic on them would.
  int32_t atX = static_cast<int32_t>(static_cast<uint32_t>(originX_) + static_cast<uint32_t>(x));
  // The unsigned sum avoids undefined signed overflow: an origin of 2147483647 plus 1 gives
  // -2147483648.
  int32_t atY = static_cast<int32_t>(static_cast<uint32_t>(originY_) + static_cast<uint32_t>(y));
  reinterpret_cast<DrawStringMethod>(method)(handle(), text, atX, atY, width, condense ? 1 : 0);
}

double PluginGraphics::StringWidth(HostString text) const {
  void* method = host::REALLoadObjectMethod(handle(), kStringWidthDeclaration);
  if (method == nullptr) return 0.0;
  return reinterpret_cast<StringWidthMethod>(method)(handle(), text);
}

void PluginGraphics::SetBold(bool value) const { host::REALSetPropValueBoolean(handle(), "Bold", value); }

void PluginGraphics::SetItalic(bool value) const { host::REALSetPropValueBoolean(handle(), "Italic", value); }

void PluginGraphics::SetForeColor(PluginColor color) const {
  host::REALSetPropValueColor(handle(), "ForeColor", color.value());
}

void PluginGraphics::SetFontName(HostString name) const { host::REALSetPropValueString(handle(), "FontName", name); }

void PluginGraphics::SetTextSize(float size) const { host::REALSetPropValueSingle(handle(), "TextSize", size); }

void PluginGraphics::SetTextUnit(int64_t unit) const { host::REALSetPropValueInteger(handle(), "TextUnit", unit); }

int64_t PluginGraphics::TextAscent() const {
  int64_t value = 0;
  // The result is ignored because a failed read leaves value at 0.
  host::REALGetPropValueInteger(handle(), "TextAscent", &value);
  return value;
}

int64_t PluginGraphics::TextHeight() const {
  int64_t value = 0;
  host::REALGetPropValueInteger(handle(), "TextHeight", &value);
  return value;
}

std::string_view HostStringBytes(HostString string) {
  if (string == nullptr) return {};
  const int64_t length = host::LenB(string);
  const char* bytes = host::StringGetCString(string);
  // A length of 2147483647 still passes; one more gives an empty view. The view borrows the host's
  // bytes without copying them, so it must not outlive them.
  if (bytes == nullptr || length <= 0 || length > INT32_MAX) return {};
  return std::string_view(bytes, static_cast<size_t>(length));
}

void RaiseOutOfBoundsException() {
  pthread_once(&gExceptionClassOnce, LookUpExceptionClass);
  // The new instance carries one hold, released below after the raise. If the class or the
  // instance is null, nothing is raised and the function simply returns to its caller.
  HostObject exception = host::CreateInstance(gExceptionClass);
  if (exception != nullptr) host::RuntimeRaiseException(exception);
  host::REALUnlockObject(exception);
}

}  // namespace vantrel
