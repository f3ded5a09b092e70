// Properties by name, through the class's getters and setters: the value
// form must match the property's type, and a string or object getter's
// result comes with a hold the host adopts.
#include "host/Control.h"
#include "host/ControlCalls.h"
#include "host/Host.h"
#include "host/Internal.h"

namespace workbench {

using namespace control_calls;

// The gate in front of the class's accessors. It checks in turn that the instance is alive, the
// class has the property, the value form fits and the accessor exists. The first failure is
// reported as a usage error and gives null, so the caller returns an empty value or does nothing
// and the class's code isn't entered.
const PropertyInfo* Control::PropertyOfKind(const std::string& property, ValueKind kind,
                                            bool forSetting) {
  const std::string where = (forSetting ? "set " : "get ") + className() + "." + property;
  if (!alive_) {
    host().ReportError(ErrorKind::Usage, where, Describe() + " is destroyed");
    return nullptr;
  }
  const PropertyInfo* info = cls_->FindProperty(property);
  if (!info) {
    host().ReportError(ErrorKind::Usage, where, className() + " has no property " + property);
    return nullptr;
  }
  // This must hold before any call: the callers pick the function type for their cast from the
  // kind alone, so a String getter reached through GetInteger would run under the wrong signature.
  if (info->kind != kind) {
    host().ReportError(ErrorKind::Usage, where,
                       "the property's type " + info->type + " travels as " +
                           ValueKindName(info->kind) + ", not as " + ValueKindName(kind));
    return nullptr;
  }
  // A property without a setter still passes here for reading; only the accessor for the requested
  // direction has to exist.
  if (!(forSetting ? info->setter : info->getter)) {
    host().ReportError(ErrorKind::Usage, where, forSetting ? "no setter" : "no getter");
    return nullptr;
  }
  return info;
}

template <typename Getter, typename Value>
Value Control::CallGetter(const std::string& property, ValueKind kind, Value none) {
  const PropertyInfo* info = PropertyOfKind(property, kind, false);
  if (!info) return none;
  internal::CallbackScope scope(host(), *this, "get " + property);
  return reinterpret_cast<Getter>(info->getter)(handle(), info->param);
}

template <typename Setter, typename Value>
void Control::CallSetter(const std::string& property, ValueKind kind, Value value) {
  if (const PropertyInfo* info = PropertyOfKind(property, kind, true)) {
    internal::CallbackScope scope(host(), *this, "set " + property);
    reinterpret_cast<Setter>(info->setter)(handle(), info->param, value);
  }
}

int32_t Control::GetInteger(const std::string& property) {
  return CallGetter<abi::GetterInt32>(property, ValueKind::Integer, int32_t{0});
}

void Control::SetInteger(const std::string& property, int32_t value) {
  CallSetter<WideSetter>(property, ValueKind::Integer, DirtyInt32(value));
}

// Gives the low byte as the getter left it, without turning it into 0 or 1, so a caller can see an
// odd value. A raw 2 comes back as 2 and a raw 0x100 as 0; both are reported.
uint8_t Control::GetBooleanByte(const std::string& property) {
  const PropertyInfo* info = PropertyOfKind(property, ValueKind::Boolean, false);
  if (!info) return 0;
  internal::CallbackScope scope(host(), *this, "get " + property);
  const abi::BooleanReturn raw = reinterpret_cast<abi::GetterBoolean>(info->getter)(handle(), info->param);
  // Called only for its report on a register above 1; the bool it returns is dropped because the
  // byte itself is wanted.
  ReadBooleanReturn(raw, "getter of " + className() + "." + property);
  return static_cast<uint8_t>(raw & 0xFF);
}

// Any nonzero low byte counts as true, the same reading that ReadBooleanReturn uses, so the two
// agree on malformed results too.
bool Control::GetBoolean(const std::string& property) { return GetBooleanByte(property) != 0; }

void Control::SetBoolean(const std::string& property, bool value) {
  CallSetter<WideSetter>(property, ValueKind::Boolean, DirtyBoolean(value));
}

float Control::GetSingle(const std::string& property) {
  return CallGetter<abi::GetterSingle>(property, ValueKind::Single, 0.0f);
}

void Control::SetSingle(const std::string& property, float value) {
  CallSetter<abi::SetterSingle>(property, ValueKind::Single, value);
}

double Control::GetDouble(const std::string& property) {
  return CallGetter<abi::GetterDouble>(property, ValueKind::Double, 0.0);
}

void Control::SetDouble(const std::string& property, double value) {
  CallSetter<abi::SetterDouble>(property, ValueKind::Double, value);
}

HostRef Control::GetStringRef(const std::string& property) {
  const PropertyInfo* info = PropertyOfKind(property, ValueKind::String, false);
  if (!info) return HostRef();
  // The result's hold is given back inside the callback, so that it counts
  // against the instance that answered it.
  internal::CallbackScope scope(host(), *this, "get " + property);
  void* result = reinterpret_cast<abi::GetterHandle>(info->getter)(handle(), info->param);
  // Only a string is accepted as the result here, while GetObject lets AnyObject() decide which
  // kinds pass.
  return host().AdoptResult(result, {ObjectKind::String}, "getter of " + className() + "." + property);
}

// The HostRef is a temporary that lives to the end of the return statement, so the result is built
// while the reference still exists.
std::string Control::GetString(const std::string& property) { return GetStringRef(property).text(); }

void Control::SetStringHandle(const std::string& property, abi::HostString value) {
  CallSetter<abi::SetterHandle>(property, ValueKind::String, value);
}

void Control::SetString(const std::string& property, const std::string& text) {
  // The program's temporary string: the host drops its hold right after the
  // call, so a setter that keeps the string without a hold of its own is
  // caught at the next use.
  abi::HostString value = host().MakeString(text);
  SetStringHandle(property, value);
  host().objects().Release(value);
}

HostRef Control::GetObject(const std::string& property) {
  const PropertyInfo* info = PropertyOfKind(property, ValueKind::Object, false);
  if (!info) return HostRef();
  // The result's hold is given back inside the callback, so that it counts
  // against the instance that answered it.
  internal::CallbackScope scope(host(), *this, "get " + property);
  void* result = reinterpret_cast<abi::GetterHandle>(info->getter)(handle(), info->param);
  return host().AdoptResult(result, internal::AnyObject(), "getter of " + className() + "." + property);
}

void Control::SetObject(const std::string& property, abi::HostObject value) {
  CallSetter<abi::SetterHandle>(property, ValueKind::Object, value);
}

void Control::SetObject(const std::string& property, const HostItem& value) {
  SetObject(property, value.object());
}

void Control::SetObjectTemporary(const std::string& property, HostItem& value) {
  SetObject(property, value.object());
  host().objects().Release(value.object());
}

}  // namespace workbench
