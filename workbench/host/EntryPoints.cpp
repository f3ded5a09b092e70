// The host's entry points and host methods, as plain C-callable functions.
// Each one serves Host::Current(), checks that it runs on the GUI thread,
// validates every handle against the hold ledger and keeps the accounts.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "host/Host.h"
#include "host/Internal.h"

namespace workbench {
namespace {

namespace n = abi::names;
using abi::BooleanArg;
using abi::BooleanResult;
using abi::Color;
using abi::ControlInstance;
using abi::HostClass;
using abi::HostObject;
using abi::HostString;

constexpr unsigned char kSentinelBase = 0xA5;

// The current host, after the thread check; null (with a message) if none.
Host* Begin(const char* where) {
  Host* host = Host::Current();
  if (!host) {
    std::fprintf(stderr, "workbench: %s called with no current host\n", where);
    return nullptr;
  }
  host->OnGuiThread(where);
  host->NoteCall(where);
  return host;
}

const std::vector<ObjectKind>& AnyObject() {
  static const std::vector<ObjectKind> kinds = {
      ObjectKind::Control,    ObjectKind::Graphics, ObjectKind::Picture,
      ObjectKind::MenuItem,   ObjectKind::DesktopMenuItem, ObjectKind::ColorGroup,
      ObjectKind::Receiver,   ObjectKind::Exception, ObjectKind::Generic};
  return kinds;
}

template <typename T>
T* Item(Host& host, const void* handle, ObjectKind kind, const char* where) {
  if (!host.ledger().Check(handle, {kind}, where, true)) return nullptr;
  return static_cast<T*>(host.FindItem(handle));
}

Control* ControlOf(Host& host, ControlInstance instance, const char* where) {
  return Item<Control>(host, instance, ObjectKind::Control, where);
}

Graphics* GraphicsOf(Host& host, HostObject graphics, const char* where) {
  return Item<Graphics>(host, graphics, ObjectKind::Graphics, where);
}

StringObject* StringOf(Host& host, HostString string, const char* where) {
  return Item<StringObject>(host, string, ObjectKind::String, where);
}

bool CheckBoolean(Host& host, BooleanArg value, const char* where) {
  if (value <= 1) return true;
  host.ReportError(ErrorKind::BadBoolean, where,
                   "a Boolean argument of " + std::to_string(value) + ", not 0 or 1");
  return false;
}

bool CheckOut(Host& host, const void* address, const char* where) {
  if (address) return true;
  host.ReportError(ErrorKind::BadArgument, where, "a null address to write to");
  return false;
}

// ---------------------------------------------------------------------------
// Text on a Graphics, in its font, size, bold and italic.

PangoLayout* MakeLayout(Graphics& graphics, const std::string& text) {
  PangoLayout* layout = pango_cairo_create_layout(graphics.context());
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, graphics.fontName.empty() ? "Sans" : graphics.fontName.c_str());
  pango_font_description_set_weight(font, graphics.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, graphics.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  const double size = graphics.textSize > 0 ? graphics.textSize : graphics.host().options().defaultTextSize;
  // Like a real host, text sizes beyond any screen, or too small to show,
  // are clamped: the font engine puts the whole cairo context, and the fonts
  // it caches for the process, into an error state otherwise.
  constexpr double kSmallestPixels = 1.0;
  constexpr double kLargestPixels = 1024.0;
  auto pixels = [&](double perUnit) {
    return std::clamp(size * perUnit, kSmallestPixels, kLargestPixels) * PANGO_SCALE;
  };
  switch (graphics.textUnit) {
    case 1:  // pixels
      pango_font_description_set_absolute_size(font, pixels(1.0));
      break;
    case 3:  // inches
      pango_font_description_set_absolute_size(font, pixels(96.0));
      break;
    case 4:  // millimetres
      pango_font_description_set_absolute_size(font, pixels(96.0 / 25.4));
      break;
    default:  // the default unit and points
      pango_font_description_set_absolute_size(font, pixels(96.0 / 72.0));
      break;
  }
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

void SetSourceColor(cairo_t* cr, Color color) {
  cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                       (color & 0xFF) / 255.0);
}

int64_t TextMetric(Graphics& graphics, bool ascent) {
  PangoLayout* layout = MakeLayout(graphics, "Ag");
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  const int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
  g_object_unref(layout);
  return ascent ? baseline : logical.height;
}

// ---------------------------------------------------------------------------
// Entry points

void RegisterPluginVersion(int32_t version) {
  if (Host* host = Begin(n::kRegisterPluginVersion)) host->RecordPluginVersion(version);
}

void PluginRegisterControl(void* definition) {
  if (Host* host = Begin(n::kPluginRegisterControl)) host->RegisterControlDefinition(definition);
}

HostClass PluginObjectType(const char* name) {
  Host* host = Begin(n::kPluginObjectType);
  if (!host) return nullptr;
  if (!name) {
    host->ReportError(ErrorKind::BadArgument, n::kPluginObjectType, "a null class name");
    return nullptr;
  }
  host->NoteClassLookup(name);
  if (host->options().omittedClasses.count(name)) return nullptr;
  return host->ClassHandle(name);
}

BooleanResult RuntimeObjectIsa(HostObject object, HostClass cls) {
  Host* host = Begin(n::kRuntimeObjectIsa);
  if (!host) return 0;
  if (!host->ledger().Check(object, AnyObject(), n::kRuntimeObjectIsa, true)) {
    return host->BooleanValue(false);
  }
  if (!cls || host->ClassNameOf(cls).empty()) {
    host->ReportError(cls ? ErrorKind::UnknownHandle : ErrorKind::NullHandle, n::kRuntimeObjectIsa,
                      "called without a class of this host");
    return host->BooleanValue(false);
  }
  return host->BooleanValue(host->IsInstanceOf(*host->FindItem(object), cls));
}

HostObject CreateInstance(HostClass cls) {
  Host* host = Begin(n::kCreateInstance);
  if (!host) return nullptr;
  if (!cls) {
    host->ReportError(ErrorKind::NullHandle, n::kCreateInstance, "called with a null class");
    return nullptr;
  }
  GenericObject* object = host->NewInstanceOf(cls);
  if (!object) {
    host->ReportError(ErrorKind::UnknownHandle, n::kCreateInstance, "not a class of this host");
    return nullptr;
  }
  return object->handle();
}

void RuntimeRaiseException(HostObject exception) {
  Host* host = Begin(n::kRuntimeRaiseException);
  if (!host) return;
  HoldAccount* account = host->ledger().Check(exception, {ObjectKind::Exception},
                                              n::kRuntimeRaiseException, true);
  if (!account) return;
  // The running program now refers to the exception: the host holds it.
  host->ledger().HostLock(*account);
  auto* object = static_cast<GenericObject*>(host->FindItem(exception));
  host->NoteException({object->className(), exception});
}

void GetControlBounds(ControlInstance instance, abi::ControlBounds* bounds) {
  Host* host = Begin(n::kGetControlBounds);
  if (!host) return;
  Control* control = ControlOf(*host, instance, n::kGetControlBounds);
  if (!control || !CheckOut(*host, bounds, n::kGetControlBounds)) return;
  *bounds = control->bounds();
}

BooleanResult GetControlEnabled(ControlInstance instance) {
  Host* host = Begin(n::kGetControlEnabled);
  if (!host) return 0;
  Control* control = ControlOf(*host, instance, n::kGetControlEnabled);
  return control ? control->enabledRaw() : host->BooleanValue(false);
}

BooleanResult GetControlVisible(ControlInstance instance) {
  Host* host = Begin(n::kGetControlVisible);
  if (!host) return 0;
  Control* control = ControlOf(*host, instance, n::kGetControlVisible);
  return control ? control->visibleRaw() : host->BooleanValue(false);
}

BooleanResult GetTabPanelVisible(ControlInstance instance) {
  Host* host = Begin(n::kGetTabPanelVisible);
  if (!host) return 0;
  Control* control = ControlOf(*host, instance, n::kGetTabPanelVisible);
  return control ? control->tabPanelVisibleRaw() : host->BooleanValue(false);
}

void* GetControlHandle(ControlInstance instance) {
  Host* host = Begin(n::kGetControlHandle);
  if (!host) return nullptr;
  Control* control = ControlOf(*host, instance, n::kGetControlHandle);
  return control ? control->widget() : nullptr;
}

HostObject GetControlGraphics(ControlInstance instance) {
  Host* host = Begin(n::kGetControlGraphics);
  if (!host) return nullptr;
  Control* control = ControlOf(*host, instance, n::kGetControlGraphics);
  if (!control) return nullptr;
  Graphics* graphics = host->NewScreenGraphics(*control);
  return graphics ? graphics->handle() : nullptr;
}

void* GetEventInstance(ControlInstance instance, uint64_t token) {
  Host* host = Begin(n::kGetEventInstance);
  if (!host) return nullptr;
  Control* control = ControlOf(*host, instance, n::kGetEventInstance);
  return control ? host->HandlerFor(*control, token) : nullptr;
}

void SetAccelerator(ControlInstance instance, HostString caption) {
  Host* host = Begin(n::kSetAccelerator);
  if (!host) return;
  Control* control = ControlOf(*host, instance, n::kSetAccelerator);
  if (!control) return;
  AcceleratorCall call{control, std::nullopt};
  if (caption) {
    StringObject* string = StringOf(*host, caption, n::kSetAccelerator);
    if (!string) return;
    call.caption = string->bytes();
  }
  host->NoteAccelerator(std::move(call));
}

HostString DefaultControlCaption() {
  Host* host = Begin(n::kDefaultControlCaption);
  if (!host) return nullptr;
  host->NoteHostText(host->options().defaultCaption);
  return host->NewPluginString(host->options().defaultCaption, abi::kEncodingUTF8).handle();
}

HostString DefaultControlFont() {
  Host* host = Begin(n::kDefaultControlFont);
  if (!host) return nullptr;
  host->NoteHostText(host->options().defaultFont);
  return host->NewPluginString(host->options().defaultFont, abi::kEncodingUTF8).handle();
}

uint32_t DefaultControlFontSize() {
  Host* host = Begin(n::kDefaultControlFontSize);
  return host ? host->options().defaultFontSize : 0;
}

void LockObject(HostObject object) {
  Host* host = Begin(n::kLockObject);
  if (!host) return;
  if (HoldAccount* account = host->ledger().Check(object, AnyObject(), n::kLockObject, true)) {
    host->ledger().PluginLock(*account);
  }
}

void UnlockObject(HostObject object) {
  Host* host = Begin(n::kUnlockObject);
  if (!host) return;
  if (HoldAccount* account = host->ledger().Check(object, AnyObject(), n::kUnlockObject, true)) {
    host->ledger().PluginUnlock(*account, n::kUnlockObject);
  }
}

void LockString(HostString string) {
  Host* host = Begin(n::kLockString);
  if (!host) return;
  if (HoldAccount* account = host->ledger().Check(string, {ObjectKind::String}, n::kLockString, true)) {
    host->ledger().PluginLock(*account);
  }
}

void UnlockString(HostString string) {
  Host* host = Begin(n::kUnlockString);
  if (!host) return;
  if (HoldAccount* account =
          host->ledger().Check(string, {ObjectKind::String}, n::kUnlockString, true)) {
    host->ledger().PluginUnlock(*account, n::kUnlockString);
  }
}

void LockPictureDescription(HostObject picture, void* description) {
  Host* host = Begin(n::kLockPictureDescription);
  if (!host) return;
  auto* object = Item<Picture>(*host, picture, ObjectKind::Picture, n::kLockPictureDescription);
  if (!object || !CheckOut(*host, description, n::kLockPictureDescription)) return;
  auto* bytes = static_cast<unsigned char*>(description);
  for (size_t i = 0; i < abi::picture_description::kSize; ++i) {
    bytes[i] = static_cast<unsigned char>(kSentinelBase ^ i);
  }
  const int32_t width = object->width();
  const int32_t height = object->height();
  std::memcpy(bytes + abi::picture_description::kWidth, &width, sizeof width);
  std::memcpy(bytes + abi::picture_description::kHeight, &height, sizeof height);
  std::memcpy(bytes + abi::picture_description::kDrawOption, &object->drawOption, 1);
  Picture::LockedDescription locked{bytes, {}};
  std::memcpy(locked.written.data(), bytes, locked.written.size());
  object->lockedDescriptions.push_back(locked);
  object->NoteDescriptionLock();
}

// Whether a description still holds the picture's size as written: a record
// the plug-in reused after an earlier unlock no longer does.
bool StillDescribes(const Picture::LockedDescription& locked) {
  constexpr size_t kSize = abi::picture_description::kWidth;
  return std::memcmp(locked.address + kSize, locked.written.data() + kSize, 8) == 0;
}

bool HostBytesUntouched(const Picture::LockedDescription& locked) {
  namespace pd = abi::picture_description;
  auto same = [&](size_t from, size_t to) {
    return std::memcmp(locked.address + from, locked.written.data() + from, to - from) == 0;
  };
  return same(0, pd::kWidth) && same(pd::kHeight + 4, pd::kDrawOption) && same(pd::kDrawOption + 1, pd::kSize);
}

// Checks the host-owned bytes (0-15, 24-27, 29-31) of the descriptions still
// in use and forgets one of them.
void CheckUnlockedDescription(Host& host, Picture& picture) {
  auto& locked = picture.lockedDescriptions;
  auto forget = locked.end();
  for (auto it = locked.begin(); it != locked.end(); ++it) {
    if (!StillDescribes(*it)) continue;
    if (forget == locked.end()) forget = it;
    if (!HostBytesUntouched(*it)) {
      host.ReportError(ErrorKind::PictureDescription, n::kUnlockPictureDescription,
                       "the host-owned bytes of the description of Picture " + picture.Describe() +
                           " were changed");
    }
  }
  if (forget == locked.end() && !locked.empty()) forget = locked.begin();
  if (forget != locked.end()) locked.erase(forget);
}

void UnlockPictureDescription(HostObject picture) {
  Host* host = Begin(n::kUnlockPictureDescription);
  if (!host) return;
  auto* object = Item<Picture>(*host, picture, ObjectKind::Picture, n::kUnlockPictureDescription);
  if (object) CheckUnlockedDescription(*host, *object);
  if (object && !object->NoteDescriptionUnlock()) {
    host->ReportError(ErrorKind::PictureDescription, n::kUnlockPictureDescription,
                      "Picture " + object->Describe() + " unlocked without a lock");
  }
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

std::string EscapedBytes(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes.substr(0, 40)) {
    if (c >= 0x20 && c < 0x7F) {
      shown.push_back(static_cast<char>(c));
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
    }
  }
  return "\"" + shown + (bytes.size() > 40 ? "...\"" : "\"");
}

// The host decodes a new string by the code it is given; the plug-in has no
// business with any code but UTF-8, and what it builds must decode as UTF-8
// unless the host or the program gave it text that did not.
void CheckBuiltText(Host& host, const std::string& text, uint32_t encoding) {
  if (encoding != abi::kEncodingUTF8) {
    host.ReportError(ErrorKind::Encoding, n::kBuildStringWithEncoding,
                     "the string " + EscapedBytes(text) + " was built with the encoding code " + Hex(encoding) +
                         ", not UTF-8 (" + Hex(abi::kEncodingUTF8) + ")");
    return;
  }
  if (host.hostGaveNonUtf8Text() || IsUtf8(text)) return;
  const bool guard = text.find(static_cast<char>(kCStringGuardByte)) != std::string::npos;
  host.ReportError(ErrorKind::Encoding, n::kBuildStringWithEncoding,
                   "the bytes " + EscapedBytes(text) + " are not UTF-8" +
                       (guard ? " (0xff is the guard byte after the bytes StringGetCString hands out: read past LenB?)"
                              : ""));
}

HostString BuildStringWithEncoding(const char* bytes, int32_t count, uint32_t encoding) {
  Host* host = Begin(n::kBuildStringWithEncoding);
  if (!host) return nullptr;
  if (count < 0 || (!bytes && count > 0)) {
    host->ReportError(ErrorKind::BadArgument, n::kBuildStringWithEncoding,
                      "bytes " + std::string(bytes ? "given" : "null") + " with count " +
                          std::to_string(count));
    return nullptr;
  }
  std::string text = bytes ? std::string(bytes, static_cast<size_t>(count)) : std::string();
  CheckBuiltText(*host, text, encoding);
  return host->NewPluginString(std::move(text), encoding).handle();
}

uint32_t GetStringEncoding(HostString string) {
  Host* host = Begin(n::kGetStringEncoding);
  if (!host) return 0;
  StringObject* object = StringOf(*host, string, n::kGetStringEncoding);
  return object ? object->encoding() : 0;
}

bool EncodingsMatch(uint32_t wanted, uint32_t own) {
  return wanted == own || (wanted == abi::kEncodingUTF8 && own == abi::kEncodingASCII);
}

BooleanResult GetStringData(HostString string, uint32_t encoding, void* stringData) {
  Host* host = Begin(n::kGetStringData);
  if (!host) return 0;
  StringObject* object = StringOf(*host, string, n::kGetStringData);
  if (!object || !CheckOut(*host, stringData, n::kGetStringData)) return host->BooleanValue(false);
  if (object->refusesStringData() || !EncodingsMatch(encoding, object->encoding())) {
    return host->BooleanValue(false);
  }
  Host::StringDataRecord record;
  record.text = std::make_unique<char[]>(object->bytes().size() + 1);
  std::memcpy(record.text.get(), object->terminated(), object->bytes().size() + 1);
  record.description = "String " + object->Describe();
  for (size_t i = 0; i < record.sentinel.size(); ++i) {
    record.sentinel[i] = static_cast<unsigned char>(kSentinelBase ^ (i + 8));
  }
  auto* bytes = static_cast<unsigned char*>(stringData);
  const char* text = record.text.get();
  std::memcpy(bytes + abi::string_data::kText, &text, sizeof text);
  std::memcpy(bytes + abi::string_data::kHostOwned, record.sentinel.data(), record.sentinel.size());
  host->stringData().emplace(text, std::move(record));
  return host->BooleanValue(true);
}

void DisposeStringData(void* stringData) {
  Host* host = Begin(n::kDisposeStringData);
  if (!host || !CheckOut(*host, stringData, n::kDisposeStringData)) return;
  const auto* bytes = static_cast<const unsigned char*>(stringData);
  const char* text;
  std::memcpy(&text, bytes + abi::string_data::kText, sizeof text);
  // A record that "PluginGetStringData" did not fill is all zero: nothing to
  // give back.
  if (!text) return;
  auto it = host->stringData().find(text);
  if (it == host->stringData().end()) {
    host->ReportError(ErrorKind::StringData, n::kDisposeStringData,
                      "a record the host did not fill, or disposed twice");
    return;
  }
  if (std::memcmp(bytes + abi::string_data::kHostOwned, it->second.sentinel.data(),
                  it->second.sentinel.size()) != 0) {
    host->ReportError(ErrorKind::StringData, n::kDisposeStringData,
                      "the host-owned bytes 8-39 of " + it->second.description + " were changed");
  }
  host->RetireStringData(std::move(it->second));
  host->stringData().erase(it);
}

const char* StringGetCString(HostString string) {
  Host* host = Begin(n::kStringGetCString);
  if (!host) return nullptr;
  StringObject* object = StringOf(*host, string, n::kStringGetCString);
  return object ? object->HandedOutBytes() : nullptr;
}

void* LoadObjectMethod(HostObject object, const char* declaration) {
  Host* host = Begin(n::kLoadObjectMethod);
  if (!host) return nullptr;
  if (!declaration) {
    host->ReportError(ErrorKind::BadArgument, n::kLoadObjectMethod, "a null declaration");
    return nullptr;
  }
  if (!host->ledger().Check(object, AnyObject(), n::kLoadObjectMethod, true)) return nullptr;
  HostItem* item = host->FindItem(object);
  void* method = internal::ObjectMethodAddress(item->kind(), declaration);
  if (method && item->kind() == ObjectKind::Graphics && declaration == std::string(n::kGraphicsHandle) &&
      static_cast<Graphics*>(item)->handleMode() == HandleMode::Absent) {
    method = nullptr;
  }
  if (host->options().omittedMethods.count(declaration) || item->HasMethodOmitted(declaration)) {
    method = nullptr;
  }
  host->NoteMethodLookup(declaration, method != nullptr);
  return method;
}

void* LoadGlobalMethod(const char* className, const char* declaration) {
  Host* host = Begin(n::kLoadGlobalMethod);
  if (!host) return nullptr;
  if (!declaration) {
    host->ReportError(ErrorKind::BadArgument, n::kLoadGlobalMethod, "a null declaration");
    return nullptr;
  }
  if (className) {
    host->ReportError(ErrorKind::BadArgument, n::kLoadGlobalMethod,
                      std::string("a class name \"") + className + "\" where null is expected");
  }
  void* method = internal::GlobalMethodAddress(declaration);
  if (host->options().omittedMethods.count(declaration)) method = nullptr;
  host->NoteMethodLookup(declaration, method != nullptr);
  return method;
}

// Graphics properties.

Graphics* PropertyTarget(Host& host, HostObject object, const char* where) {
  return GraphicsOf(host, object, where);
}

BooleanResult UnknownProperty(Host& host, const char* where, const char* name) {
  host.ReportError(ErrorKind::UnknownProperty, where,
                   std::string("a Graphics has no property \"") + (name ? name : "(null)") + "\" of this type");
  return host.BooleanValue(false);
}

bool Is(const char* name, const char* expected) { return name && std::strcmp(name, expected) == 0; }

BooleanResult SetPropValueString(HostObject object, const char* name, HostString value) {
  Host* host = Begin(n::kSetPropValueString);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kSetPropValueString);
  if (!graphics) return host->BooleanValue(false);
  if (!Is(name, n::kFontName)) return UnknownProperty(*host, n::kSetPropValueString, name);
  StringObject* string = StringOf(*host, value, n::kSetPropValueString);
  if (!string) return host->BooleanValue(false);
  graphics->fontName = string->bytes();
  return host->BooleanValue(true);
}

BooleanResult SetPropValueInteger(HostObject object, const char* name, int64_t value) {
  Host* host = Begin(n::kSetPropValueInteger);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kSetPropValueInteger);
  if (!graphics) return host->BooleanValue(false);
  if (!Is(name, n::kTextUnit)) return UnknownProperty(*host, n::kSetPropValueInteger, name);
  graphics->textUnit = value;
  return host->BooleanValue(true);
}

BooleanResult SetPropValueBoolean(HostObject object, const char* name, BooleanArg value) {
  Host* host = Begin(n::kSetPropValueBoolean);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kSetPropValueBoolean);
  if (!graphics) return host->BooleanValue(false);
  CheckBoolean(*host, value, n::kSetPropValueBoolean);
  if (Is(name, n::kBold)) {
    graphics->bold = value != 0;
  } else if (Is(name, n::kItalic)) {
    graphics->italic = value != 0;
  } else {
    return UnknownProperty(*host, n::kSetPropValueBoolean, name);
  }
  return host->BooleanValue(true);
}

BooleanResult SetPropValueSingle(HostObject object, const char* name, float value) {
  Host* host = Begin(n::kSetPropValueSingle);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kSetPropValueSingle);
  if (!graphics) return host->BooleanValue(false);
  if (!Is(name, n::kTextSize)) return UnknownProperty(*host, n::kSetPropValueSingle, name);
  graphics->textSize = value;
  return host->BooleanValue(true);
}

BooleanResult SetPropValueColor(HostObject object, const char* name, Color value) {
  Host* host = Begin(n::kSetPropValueColor);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kSetPropValueColor);
  if (!graphics) return host->BooleanValue(false);
  if (!Is(name, n::kForeColor)) return UnknownProperty(*host, n::kSetPropValueColor, name);
  graphics->foreColor = value;
  return host->BooleanValue(true);
}

BooleanResult GetPropValueColor(HostObject object, const char* name, Color* value) {
  Host* host = Begin(n::kGetPropValueColor);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kGetPropValueColor);
  if (!graphics || !CheckOut(*host, value, n::kGetPropValueColor)) return host->BooleanValue(false);
  if (!Is(name, n::kForeColor)) return UnknownProperty(*host, n::kGetPropValueColor, name);
  *value = graphics->foreColor;
  return host->BooleanValue(true);
}

BooleanResult GetPropValueInteger(HostObject object, const char* name, int64_t* value) {
  Host* host = Begin(n::kGetPropValueInteger);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kGetPropValueInteger);
  if (!graphics || !CheckOut(*host, value, n::kGetPropValueInteger)) return host->BooleanValue(false);
  if (Is(name, n::kTextAscent)) {
    *value = TextMetric(*graphics, true);
  } else if (Is(name, n::kTextHeight)) {
    *value = TextMetric(*graphics, false);
  } else if (Is(name, n::kTextUnit)) {
    *value = graphics->textUnit;
  } else {
    return UnknownProperty(*host, n::kGetPropValueInteger, name);
  }
  return host->BooleanValue(true);
}

void GetGraphicsOrigin(HostObject object, int32_t* x, int32_t* y) {
  Host* host = Begin(n::kGetGraphicsOrigin);
  if (!host) return;
  Graphics* graphics = GraphicsOf(*host, object, n::kGetGraphicsOrigin);
  if (!graphics || !CheckOut(*host, x, n::kGetGraphicsOrigin) ||
      !CheckOut(*host, y, n::kGetGraphicsOrigin)) {
    return;
  }
  *x = graphics->originX();
  *y = graphics->originY();
}

void DrawPicturePrimitive(HostObject graphicsHandle, HostObject pictureHandle,
                          const abi::ControlBounds* destination, int32_t option) {
  Host* host = Begin(n::kDrawPicturePrimitive);
  if (!host) return;
  Graphics* graphics = GraphicsOf(*host, graphicsHandle, n::kDrawPicturePrimitive);
  auto* picture = Item<Picture>(*host, pictureHandle, ObjectKind::Picture, n::kDrawPicturePrimitive);
  if (!graphics || !picture || !CheckOut(*host, destination, n::kDrawPicturePrimitive)) return;
  const abi::ControlBounds rect = *destination;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  host->NotePictureDraw({&graphics->canvas(), picture, rect, option});
  if (width <= 0 || height <= 0 || picture->width() <= 0 || picture->height() <= 0) return;
  // A picture beyond cairo's largest image has no pixels to paint.
  if (cairo_surface_status(picture->surface()) != CAIRO_STATUS_SUCCESS) return;
  // The rectangle is in ControlBounds coordinates; the Graphics' (0, 0) is
  // its origin there.
  const double left = rect.left - graphics->originX();
  const double top = rect.top - graphics->originY();
  cairo_t* cr = graphics->context();
  cairo_save(cr);
  cairo_rectangle(cr, left, top, width, height);
  cairo_clip(cr);
  cairo_translate(cr, left, top);
  cairo_scale(cr, static_cast<double>(width) / picture->width(),
              static_cast<double>(height) / picture->height());
  cairo_set_source_surface(cr, picture->surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// ---------------------------------------------------------------------------
// Host methods

void InvalidateMethod(ControlInstance instance, BooleanArg erase) {
  Host* host = Begin(n::kInvalidate);
  if (!host) return;
  Control* control = ControlOf(*host, instance, n::kInvalidate);
  if (!control) return;
  CheckBoolean(*host, erase, n::kInvalidate);
  control->NoteInvalidation({n::kInvalidate, erase != 0});
}

void RefreshMethod(ControlInstance instance, BooleanArg immediately) {
  Host* host = Begin(n::kRefresh);
  if (!host) return;
  Control* control = ControlOf(*host, instance, n::kRefresh);
  if (!control) return;
  CheckBoolean(*host, immediately, n::kRefresh);
  control->NoteInvalidation({n::kRefresh, immediately != 0});
}

int64_t GraphicsHandleMethod(HostObject object, int64_t graphicsType) {
  Host* host = Begin(n::kGraphicsHandle);
  if (!host) return 0;
  Graphics* graphics = GraphicsOf(*host, object, n::kGraphicsHandle);
  if (!graphics) return 0;
  GraphicsCall call = graphics->StateCall(n::kGraphicsHandle);
  call.integers = {graphicsType};
  graphics->Record(std::move(call));
  if (graphics->handleMode() != HandleMode::CairoContext || graphicsType != n::kCairoGraphicsType) {
    return 0;
  }
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(graphics->context()));
}

void DrawStringMethod(HostObject object, HostString text, int64_t x, int64_t y, int64_t width,
                      BooleanArg condense) {
  Host* host = Begin(n::kDrawString);
  if (!host) return;
  Graphics* graphics = GraphicsOf(*host, object, n::kDrawString);
  StringObject* string = StringOf(*host, text, n::kDrawString);
  if (!graphics || !string) return;
  CheckBoolean(*host, condense, n::kDrawString);
  GraphicsCall call = graphics->StateCall(n::kDrawString);
  call.integers = {x, y, width};
  call.text = string->Utf8();
  call.flag = condense != 0;
  graphics->Record(call);

  cairo_t* cr = graphics->context();
  PangoLayout* layout = MakeLayout(*graphics, call.text);
  if (width > 0) {
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    if (condense) {
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else {
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    }
  }
  cairo_save(cr);
  SetSourceColor(cr, graphics->foreColor);
  // Y is the baseline of the first line.
  const double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
  cairo_move_to(cr, static_cast<double>(x), static_cast<double>(y) - baseline);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

double StringWidthMethod(HostObject object, HostString text) {
  Host* host = Begin(n::kStringWidth);
  if (!host) return 0.0;
  Graphics* graphics = GraphicsOf(*host, object, n::kStringWidth);
  StringObject* string = StringOf(*host, text, n::kStringWidth);
  if (!graphics || !string) return 0.0;
  const std::string shown = string->Utf8();
  PangoLayout* layout = MakeLayout(*graphics, shown);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  const double width = logical.width / static_cast<double>(PANGO_SCALE) + host->options().stringWidthFraction;
  GraphicsCall call = graphics->StateCall(n::kStringWidth);
  call.text = shown;
  call.result = width;
  graphics->Record(std::move(call));
  return width;
}

void FillOvalMethod(HostObject object, int64_t x, int64_t y, int64_t w, int64_t h) {
  Host* host = Begin(n::kFillOval);
  if (!host) return;
  Graphics* graphics = GraphicsOf(*host, object, n::kFillOval);
  if (!graphics) return;
  GraphicsCall call = graphics->StateCall(n::kFillOval);
  call.integers = {x, y, w, h};
  graphics->Record(std::move(call));
  if (w <= 0 || h <= 0) return;
  cairo_t* cr = graphics->context();
  cairo_save(cr);
  SetSourceColor(cr, graphics->foreColor);
  cairo_translate(cr, x + w / 2.0, y + h / 2.0);
  cairo_scale(cr, w / 2.0, h / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * G_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

void PerformActionMethod(HostObject receiver) {
  Host* host = Begin(n::kPerformAction);
  if (!host) return;
  if (auto* object = Item<Receiver>(*host, receiver, ObjectKind::Receiver, n::kPerformAction)) {
    object->Perform();
  }
}

HostObject PopupMenuItemMethod(HostObject menu) {
  Host* host = Begin(n::kPopupMenuItem);
  if (!host) return nullptr;
  auto* object = Item<Menu>(*host, menu, ObjectKind::MenuItem, n::kPopupMenuItem);
  return object ? object->RunPopup() : nullptr;
}

HostObject PopupDesktopMenuItemMethod(HostObject menu) {
  Host* host = Begin(n::kPopupDesktopMenuItem);
  if (!host) return nullptr;
  auto* object = Item<Menu>(*host, menu, ObjectKind::DesktopMenuItem, n::kPopupDesktopMenuItem);
  return object ? object->RunPopup() : nullptr;
}

Color ColorConvertMethod(HostObject group) {
  Host* host = Begin(n::kColorConvert);
  if (!host) return 0;
  auto* object = Item<ColorGroup>(*host, group, ObjectKind::ColorGroup, n::kColorConvert);
  return object ? object->Convert() : 0;
}

int64_t LenBMethod(HostString text) {
  Host* host = Begin(n::kLenB);
  if (!host) return 0;
  StringObject* string = StringOf(*host, text, n::kLenB);
  return string ? static_cast<int64_t>(string->bytes().size()) : 0;
}

Color TextColorMethod() {
  Host* host = Begin(n::kTextColor);
  return host ? host->options().textColor : 0;
}

int64_t TicksMethod() {
  Host* host = Begin(n::kTicks);
  if (!host) return 0;
  host->NoteTicksCall();
  return host->ticks();
}

template <typename F>
void* Address(F function) {
  return reinterpret_cast<void*>(function);
}

// Pins each implementation to its declared type.
template <typename Declared>
void* Typed(Declared function) {
  return Address(function);
}

}  // namespace

namespace internal {

void* EntryPointAddress(std::string_view name) {
  static const std::map<std::string_view, void*> table = {
      {n::kRegisterPluginVersion, Typed<abi::RegisterPluginVersionFn>(RegisterPluginVersion)},
      {n::kPluginRegisterControl, Typed<abi::PluginRegisterControlFn>(PluginRegisterControl)},
      {n::kPluginObjectType, Typed<abi::PluginObjectTypeFn>(PluginObjectType)},
      {n::kRuntimeObjectIsa, Typed<abi::RuntimeObjectIsaFn>(RuntimeObjectIsa)},
      {n::kCreateInstance, Typed<abi::CreateInstanceFn>(CreateInstance)},
      {n::kRuntimeRaiseException, Typed<abi::RuntimeRaiseExceptionFn>(RuntimeRaiseException)},
      {n::kGetControlBounds, Typed<abi::GetControlBoundsFn>(GetControlBounds)},
      {n::kGetControlEnabled, Typed<abi::ControlStateFn>(GetControlEnabled)},
      {n::kGetControlVisible, Typed<abi::ControlStateFn>(GetControlVisible)},
      {n::kGetTabPanelVisible, Typed<abi::ControlStateFn>(GetTabPanelVisible)},
      {n::kGetControlHandle, Typed<abi::GetControlHandleFn>(GetControlHandle)},
      {n::kGetControlGraphics, Typed<abi::GetControlGraphicsFn>(GetControlGraphics)},
      {n::kGetEventInstance, Typed<abi::GetEventInstanceFn>(GetEventInstance)},
      {n::kSetAccelerator, Typed<abi::SetAcceleratorFn>(SetAccelerator)},
      {n::kDefaultControlCaption, Typed<abi::DefaultStringFn>(DefaultControlCaption)},
      {n::kDefaultControlFont, Typed<abi::DefaultStringFn>(DefaultControlFont)},
      {n::kDefaultControlFontSize, Typed<abi::DefaultFontSizeFn>(DefaultControlFontSize)},
      {n::kLockObject, Typed<abi::ObjectHoldFn>(LockObject)},
      {n::kUnlockObject, Typed<abi::ObjectHoldFn>(UnlockObject)},
      {n::kLockString, Typed<abi::StringHoldFn>(LockString)},
      {n::kUnlockString, Typed<abi::StringHoldFn>(UnlockString)},
      {n::kLockPictureDescription, Typed<abi::LockPictureDescriptionFn>(LockPictureDescription)},
      {n::kUnlockPictureDescription, Typed<abi::UnlockPictureDescriptionFn>(UnlockPictureDescription)},
      {n::kBuildStringWithEncoding, Typed<abi::BuildStringWithEncodingFn>(BuildStringWithEncoding)},
      {n::kGetStringEncoding, Typed<abi::GetStringEncodingFn>(GetStringEncoding)},
      {n::kGetStringData, Typed<abi::GetStringDataFn>(GetStringData)},
      {n::kDisposeStringData, Typed<abi::DisposeStringDataFn>(DisposeStringData)},
      {n::kStringGetCString, Typed<abi::StringGetCStringFn>(StringGetCString)},
      {n::kLoadObjectMethod, Typed<abi::LoadObjectMethodFn>(LoadObjectMethod)},
      {n::kLoadGlobalMethod, Typed<abi::LoadGlobalMethodFn>(LoadGlobalMethod)},
      {n::kSetPropValueString, Typed<abi::SetPropValueStringFn>(SetPropValueString)},
      {n::kSetPropValueInteger, Typed<abi::SetPropValueIntegerFn>(SetPropValueInteger)},
      {n::kSetPropValueBoolean, Typed<abi::SetPropValueBooleanFn>(SetPropValueBoolean)},
      {n::kSetPropValueSingle, Typed<abi::SetPropValueSingleFn>(SetPropValueSingle)},
      {n::kSetPropValueColor, Typed<abi::SetPropValueColorFn>(SetPropValueColor)},
      {n::kGetPropValueColor, Typed<abi::GetPropValueColorFn>(GetPropValueColor)},
      {n::kGetPropValueInteger, Typed<abi::GetPropValueIntegerFn>(GetPropValueInteger)},
      {n::kGetGraphicsOrigin, Typed<abi::GetGraphicsOriginFn>(GetGraphicsOrigin)},
      {n::kDrawPicturePrimitive, Typed<abi::DrawPicturePrimitiveFn>(DrawPicturePrimitive)},
  };
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}

void* ObjectMethodAddress(ObjectKind kind, std::string_view declaration) {
  struct Entry {
    ObjectKind kind;
    std::string_view declaration;
    void* address;
  };
  static const Entry table[] = {
      {ObjectKind::Control, n::kInvalidate, Typed<abi::InvalidateMethod>(InvalidateMethod)},
      {ObjectKind::Control, n::kRefresh, Typed<abi::RefreshMethod>(RefreshMethod)},
      {ObjectKind::Graphics, n::kGraphicsHandle, Typed<abi::GraphicsHandleMethod>(GraphicsHandleMethod)},
      {ObjectKind::Graphics, n::kDrawString, Typed<abi::DrawStringMethod>(DrawStringMethod)},
      {ObjectKind::Graphics, n::kStringWidth, Typed<abi::StringWidthMethod>(StringWidthMethod)},
      {ObjectKind::Graphics, n::kFillOval, Typed<abi::FillOvalMethod>(FillOvalMethod)},
      {ObjectKind::Receiver, n::kPerformAction, Typed<abi::PerformActionMethod>(PerformActionMethod)},
      {ObjectKind::MenuItem, n::kPopupMenuItem, Typed<abi::PopupMethod>(PopupMenuItemMethod)},
      {ObjectKind::DesktopMenuItem, n::kPopupDesktopMenuItem,
       Typed<abi::PopupMethod>(PopupDesktopMenuItemMethod)},
      {ObjectKind::ColorGroup, n::kColorConvert, Typed<abi::ColorConvertMethod>(ColorConvertMethod)},
  };
  for (const Entry& entry : table) {
    if (entry.kind == kind && entry.declaration == declaration) return entry.address;
  }
  return nullptr;
}

void* GlobalMethodAddress(std::string_view declaration) {
  if (declaration == n::kLenB) return Typed<abi::LenBMethod>(LenBMethod);
  if (declaration == n::kTextColor) return Typed<abi::TextColorMethod>(TextColorMethod);
  if (declaration == n::kTicks) return Typed<abi::TicksMethod>(TicksMethod);
  return nullptr;
}

}  // namespace internal
}  // namespace workbench
