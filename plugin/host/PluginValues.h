// Small value classes that own host holds for the length of one callback.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/HostTypes.h"

namespace vantrel {

// A host string made from a zero-terminated byte string. Its text is fetched
// in the string's own encoding when it is made and given back when it goes;
// the host sees both calls, though nothing in the plug-in reads that text.
// The text belongs to the string: it goes back before the string's hold
// does, and only when the host handed it out. Owns one hold and the text's
// record; not copied.
class PluginString {
 public:
  explicit PluginString(const char* text);
  ~PluginString();
  PluginString(const PluginString&) = delete;
  PluginString& operator=(const PluginString&) = delete;

  // The caller must not use the handle after this PluginString is gone.
  HostString handle() const { return handle_; }

 private:
  HostString handle_;
  StringData data_{};
  bool hasData_ = false;
};

// One hold on a host object (possibly null).
class PluginObject {
 public:
  explicit PluginObject(HostObject object);
  PluginObject(const PluginObject& other);
  PluginObject& operator=(const PluginObject&) = delete;
  ~PluginObject();

  HostObject handle() const { return handle_; }

 private:
  HostObject handle_;
};

// A 0x00RRGGBB colour; 0 when made without a value.
class PluginColor {
 public:
  PluginColor() = default;
  explicit PluginColor(HostColor value) : value_(value) {}
  HostColor value() const { return value_; }

 private:
  HostColor value_ = 0;
};

// A held Graphics with an origin that every DrawString adds to its position,
// and the text operations of the host's Graphics.
class PluginGraphics {
 public:
  PluginGraphics(const PluginObject& graphics, int32_t x, int32_t y);

  HostObject handle() const { return graphics_.handle(); }

  void DrawString(HostString text, int32_t x, int32_t y, int32_t width, bool condense) const;
  double StringWidth(HostString text) const;
  void SetBold(bool value) const;
  void SetItalic(bool value) const;
  void SetForeColor(PluginColor color) const;
  void SetFontName(HostString name) const;  // lent; the caller keeps its hold
  void SetTextSize(float size) const;
  void SetTextUnit(int64_t unit) const;
  int64_t TextAscent() const;
  int64_t TextHeight() const;

 private:
  PluginObject graphics_;
  int32_t originX_;
  int32_t originY_;
};

// The bytes of a host string, lent by the host while the string is held:
// as many as "LenB" reports, from the address "StringGetCString" gives.
// Empty for a null string, an unanswering host, and a length no host string
// can have: negative, or beyond the signed 32-bit count with which the
// plug-in hands text back to the host. No byte past that length is read.
std::string_view HostStringBytes(HostString string);

// Raises the host's "OutOfBoundsException" in the running program, if the
// host has that class. The caller then returns a neutral result.
void RaiseOutOfBoundsException();

}  // namespace vantrel
