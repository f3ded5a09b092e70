/*
 * Runs a control plug-in inside a minimal in-process host: it loads a copy of the library, answers
 * the entry points the plug-in resolves by name, and calls the plug-in's behaviour slots directly.
 * LeanHost::Load passes Resolve to the plug-in's main, and control definitions come back through
 * Register. Create then builds a control block, runs its constructor slot and puts a widget into
 * an offscreen window. Entry points are plain functions without a context argument, so they reach
 * objects by casting handles and the host through gHost. Each LeanGraphics draws text through one
 * cached Pango layout, rebuilt only after a font change.
 */
#include "LeanHost.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace bench {
namespace {

namespace n = abi::names;
using abi::BooleanArg;
using abi::HostBooleanResult;
using abi::Color;
using abi::ControlInstance;
using abi::HostClass;
using abi::HostObject;
using abi::HostString;

// Set by Load before the plug-in's main runs and cleared by the destructor of the same host. It
// limits the process to one loaded host at a time.
LeanHost* gHost = nullptr;

// The one host class the plug-in asks about by handle.
char gDesktopUIControlClass = 0;
// Only the address of the char matters: it is a unique non-null value to compare against, and
// nothing reads through it.
HostClass DesktopClassHandle() { return reinterpret_cast<HostClass>(&gDesktopUIControlClass); }

// The block header of a control: its kind tag, then the host's record.
struct ControlHeader {
  // Must stay the first member. Object() casts a control handle straight to LeanObject to read its
  // kind and hold count, as it does for the other handles.
  LeanObject object;
  LeanControl* control;
};
// The plug-in's own data begins at kLeanDataOffset in the same block, so a larger header would be
// overwritten by it.
static_assert(sizeof(ControlHeader) <= kLeanDataOffset);

LeanObject* Object(const void* handle) { return static_cast<LeanObject*>(const_cast<void*>(handle)); }

// Valid only for a handle that points at a ControlHeader. Nothing is checked here, so code that
// may receive another kind of object has to test the kind first.
LeanControl& Control(ControlInstance instance) {
  return *reinterpret_cast<ControlHeader*>(instance)->control;
}

LeanGraphics& GraphicsOf(HostObject graphics) { return *reinterpret_cast<LeanGraphics*>(graphics); }
LeanString& StringOf(HostString string) { return *reinterpret_cast<LeanString*>(string); }

bool Is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

// ---------------------------------------------------------------------------
// Entry points.

void RegisterPluginVersion(int32_t) {}
void PluginRegisterControl(void* definition) { LeanHost::Current()->Register(definition); }

HostClass PluginObjectType(const char* name) {
  return Is(name, n::kDesktopUIControl) ? DesktopClassHandle() : nullptr;
}

// The kind is tested before Control() is used, because that cast would read a meaningless control
// pointer from a string, picture or graphics object. A class other than the desktop one answers 0.
HostBooleanResult RuntimeObjectIsa(HostObject object, HostClass cls) {
  if (cls != DesktopClassHandle() || Object(object)->kind != LeanKind::Control) return 0;
  return Control(reinterpret_cast<ControlInstance>(object)).isDesktop() ? 1 : 0;
}

HostObject CreateInstance(HostClass) { return nullptr; }
// Returns to the caller, so plug-in code after a raise keeps running instead of being unwound.
void RuntimeRaiseException(HostObject) {}

void GetControlBounds(ControlInstance instance, abi::ControlBounds* bounds) { *bounds = Control(instance).bounds; }
HostBooleanResult GetControlEnabled(ControlInstance instance) { return Control(instance).enabled ? 1 : 0; }
HostBooleanResult GetControlVisible(ControlInstance instance) { return Control(instance).visible ? 1 : 0; }
HostBooleanResult GetTabPanelVisible(ControlInstance) { return 1; }
void* GetControlHandle(ControlInstance instance) { return Control(instance).widget; }

HostObject GetControlGraphics(ControlInstance instance) {
  LeanGraphics& screen = Control(instance).Screen();
  // The plug-in gets a hold it is expected to give back through UnlockObject. The control keeps
  // ownership of the graphics, and the count does not decide its lifetime.
  ++screen.holds;
  return screen.handle();
}

// A null result means that no handler was attached for this token with LeanControl::Handle.
void* GetEventInstance(ControlInstance instance, uint64_t token) { return Control(instance).HandlerFor(token); }
void SetAccelerator(ControlInstance, HostString) {}

// Allocates a new string at each call. No host container owns it, so it is freed when UnlockString
// takes its count to zero.
HostString DefaultControlCaption() { return (new LeanString("Untitled"))->handle(); }
HostString DefaultControlFont() { return (new LeanString("DejaVu Sans"))->handle(); }
uint32_t DefaultControlFontSize() { return 12; }

void LockObject(HostObject object) { ++Object(object)->holds; }
// Only counts. Unlike UnlockString it deletes nothing at zero, since controls, graphics and kept
// objects have owners on the host side.
void UnlockObject(HostObject object) { --Object(object)->holds; }
void LockString(HostString string) { ++Object(string)->holds; }
// Deletes the string when its last hold goes. Strings from MakeString are also owned by keep_, so
// holds and releases on them must balance and never use up the count they started with.
void UnlockString(HostString string) {
  LeanString& text = StringOf(string);
  if (--text.holds == 0) delete &text;
}

void LockPictureDescription(HostObject picture, void* description) {
  auto& object = *reinterpret_cast<LeanPicture*>(picture);
  auto* bytes = static_cast<unsigned char*>(description);
  // Clears the whole record first, so every field except width and height reads as zero.
  std::memset(bytes, 0, abi::picture_description::kSize);
  std::memcpy(bytes + abi::picture_description::kWidth, &object.width, sizeof(int32_t));
  std::memcpy(bytes + abi::picture_description::kHeight, &object.height, sizeof(int32_t));
}
void UnlockPictureDescription(HostObject) {}

// Null bytes give an empty string whatever the count says. Otherwise exactly count bytes are
// copied, embedded zeros included, and the encoding argument is ignored.
HostString BuildStringWithEncoding(const char* bytes, int32_t count, uint32_t) {
  return (new LeanString(std::string(bytes ? bytes : "", bytes ? static_cast<size_t>(count) : 0)))->handle();
}
uint32_t GetStringEncoding(HostString) { return abi::kEncodingUTF8; }

HostBooleanResult GetStringData(HostString string, uint32_t, void* stringData) {
  // Hands out a pointer into the string's own buffer, not a copy. It stays valid only while the
  // string lives unchanged, and it is why DisposeStringData has nothing to free.
  const char* text = StringOf(string).bytes.c_str();
  std::memcpy(static_cast<char*>(stringData) + abi::string_data::kText, &text, sizeof text);
  return 1;
}
void DisposeStringData(void*) {}
const char* StringGetCString(HostString string) { return StringOf(string).bytes.c_str(); }

// Host methods.
void InvalidateMethod(ControlInstance instance, BooleanArg) { ++Control(instance).invalidations; }
// Shares the counter with InvalidateMethod and draws nothing. A redraw happens only when the host
// side calls Redraw or RedrawAt.
void RefreshMethod(ControlInstance instance, BooleanArg) { ++Control(instance).invalidations; }

// Passes the cairo context through an integer result. The pointer is borrowed from the graphics
// object, and any other graphics type gets 0.
int64_t GraphicsHandleMethod(HostObject graphics, int64_t type) {
  if (type != n::kCairoGraphicsType) return 0;
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(GraphicsOf(graphics).cr));
}

// Reads the colour as 0xRRGGBB and ignores the bits above: 0xFF8000 gives red 1.0, green 128/255,
// about 0.502, and blue 0.
void SetSourceColor(cairo_t* cr, Color color) {
  cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
}

// The y argument is the text's baseline, and the fifth argument is ignored, so text is not wrapped
// to a width.
void DrawStringMethod(HostObject object, HostString text, int64_t x, int64_t y, int64_t, BooleanArg) {
  LeanGraphics& graphics = GraphicsOf(object);
  PangoLayout* layout = graphics.LayoutFor(StringOf(text).bytes);
  cairo_t* cr = graphics.cr;
  cairo_save(cr);
  SetSourceColor(cr, graphics.foreColor);
  // Pango draws a layout from its top left corner, so the baseline offset is taken off y. A
  // baseline of 14336 Pango units is 14 pixels, and text asked for at y = 20 starts at 6.
  const double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
  cairo_move_to(cr, static_cast<double>(x), static_cast<double>(y) - baseline);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

// Measures with the same cached layout DrawStringMethod uses, so width and drawing agree. The
// result keeps its fraction: 35328 units become 34.5.
double StringWidthMethod(HostObject object, HostString text) {
  PangoRectangle logical;
  pango_layout_get_extents(GraphicsOf(object).LayoutFor(StringOf(text).bytes), nullptr, &logical);
  return logical.width / static_cast<double>(PANGO_SCALE);
}

void FillOvalMethod(HostObject object, int64_t x, int64_t y, int64_t w, int64_t h) {
  LeanGraphics& graphics = GraphicsOf(object);
  cairo_t* cr = graphics.cr;
  cairo_save(cr);
  SetSourceColor(cr, graphics.foreColor);
  // Moves the origin to the oval's centre and scales a unit circle to its half axes. With x = 10
  // and w = 20 the centre is 20 and the half axis 10, so the oval spans 10 to 30.
  cairo_translate(cr, x + w / 2.0, y + h / 2.0);
  cairo_scale(cr, w / 2.0, h / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * G_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

Color ColorConvertMethod(HostObject group) { return reinterpret_cast<LeanColorGroup*>(group)->color; }
// Counts bytes, not characters, so a letter that takes two bytes in UTF-8 adds 2.
int64_t LenBMethod(HostString text) { return static_cast<int64_t>(StringOf(text).bytes.size()); }
Color TextColorMethod() { return 0x000000; }
// The clock stands still: a plug-in that subtracts two readings sees no time pass between them.
int64_t TicksMethod() { return 1000; }

// Declared is named at each use, so a function whose signature differs from the abi type does not
// compile. Without it the cast to void* would hide the mismatch until the call.
template <typename Declared>
void* Typed(Declared function) {
  return reinterpret_cast<void*>(function);
}

// The object's kind decides which declarations are looked up, and the text must match exactly. An
// unknown method gives null, so the plug-in learns of it at lookup and not at the call.
void* LoadObjectMethod(HostObject object, const char* declaration) {
  switch (Object(object)->kind) {
    case LeanKind::Control:
      if (Is(declaration, n::kInvalidate)) return Typed<abi::InvalidateMethod>(InvalidateMethod);
      if (Is(declaration, n::kRefresh)) return Typed<abi::RefreshMethod>(RefreshMethod);
      return nullptr;
    case LeanKind::Graphics:
      if (Is(declaration, n::kGraphicsHandle)) return Typed<abi::GraphicsHandleMethod>(GraphicsHandleMethod);
      if (Is(declaration, n::kDrawString)) return Typed<abi::DrawStringMethod>(DrawStringMethod);
      if (Is(declaration, n::kStringWidth)) return Typed<abi::StringWidthMethod>(StringWidthMethod);
      if (Is(declaration, n::kFillOval)) return Typed<abi::FillOvalMethod>(FillOvalMethod);
      return nullptr;
    case LeanKind::ColorGroup:
      return Is(declaration, n::kColorConvert) ? Typed<abi::ColorConvertMethod>(ColorConvertMethod) : nullptr;
    default:
      return nullptr;
  }
}

// The first argument is ignored: only the declaration text selects the function.
void* LoadGlobalMethod(const char*, const char* declaration) {
  if (Is(declaration, n::kLenB)) return Typed<abi::LenBMethod>(LenBMethod);
  if (Is(declaration, n::kTextColor)) return Typed<abi::TextColorMethod>(TextColorMethod);
  if (Is(declaration, n::kTicks)) return Typed<abi::TicksMethod>(TicksMethod);
  return nullptr;
}

// Graphics properties. A font setting that changes nothing keeps the cached
// font.
HostBooleanResult SetPropValueString(HostObject object, const char* name, HostString value) {
  LeanGraphics& graphics = GraphicsOf(object);
  if (!Is(name, n::kFontName)) return 0;
  const std::string& font = StringOf(value).bytes;
  // Comparing first matters because FontChanged costs a new font description and fresh metrics at
  // the next text call, while a plug-in may set the same font at each redraw.
  if (graphics.fontName != font) {
    graphics.fontName = font;
    graphics.FontChanged();
  }
  return 1;
}

HostBooleanResult SetPropValueInteger(HostObject object, const char* name, int64_t value) {
  LeanGraphics& graphics = GraphicsOf(object);
  if (!Is(name, n::kTextUnit)) return 0;
  if (graphics.textUnit != value) {
    graphics.textUnit = value;
    graphics.FontChanged();
  }
  return 1;
}

HostBooleanResult SetPropValueBoolean(HostObject object, const char* name, BooleanArg value) {
  LeanGraphics& graphics = GraphicsOf(object);
  bool* field = Is(name, n::kBold) ? &graphics.bold : Is(name, n::kItalic) ? &graphics.italic : nullptr;
  if (field == nullptr) return 0;
  // Both sides are compared as bool, so a change from 1 to another non-zero value does not count
  // as a font change.
  if (*field != (value != 0)) {
    *field = value != 0;
    graphics.FontChanged();
  }
  return 1;
}

HostBooleanResult SetPropValueSingle(HostObject object, const char* name, float value) {
  LeanGraphics& graphics = GraphicsOf(object);
  if (!Is(name, n::kTextSize)) return 0;
  if (graphics.textSize != value) {
    graphics.textSize = value;
    graphics.FontChanged();
  }
  return 1;
}

// The property name is not looked at: any colour written becomes the one foreColor that text and
// ovals use, and GetPropValueColor reads the same field for any name.
HostBooleanResult SetPropValueColor(HostObject object, const char*, Color value) {
  GraphicsOf(object).foreColor = value;
  return 1;
}

HostBooleanResult GetPropValueColor(HostObject object, const char*, Color* value) {
  *value = GraphicsOf(object).foreColor;
  return 1;
}

// Asking for ascent or height may rebuild the font first, so the answer fits the settings made
// just before. Any other name yields textUnit, with success reported as well.
HostBooleanResult GetPropValueInteger(HostObject object, const char* name, int64_t* value) {
  LeanGraphics& graphics = GraphicsOf(object);
  if (Is(name, n::kTextAscent)) {
    *value = graphics.Ascent();
  } else if (Is(name, n::kTextHeight)) {
    *value = graphics.Height();
  } else {
    *value = graphics.textUnit;
  }
  return 1;
}

void GetGraphicsOrigin(HostObject object, int32_t* x, int32_t* y) {
  *x = GraphicsOf(object).originX;
  *y = GraphicsOf(object).originY;
}

void DrawPicturePrimitive(HostObject graphicsHandle, HostObject pictureHandle, const abi::ControlBounds* destination,
                          int32_t) {
  LeanGraphics& graphics = GraphicsOf(graphicsHandle);
  auto& picture = *reinterpret_cast<LeanPicture*>(pictureHandle);
  const abi::ControlBounds rect = *destination;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // An empty destination draws nothing, and an empty picture would make the scale below divide by
  // zero.
  if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0) return;
  // As the workbench: the rectangle is in ControlBounds coordinates.
  const double left = rect.left - graphics.originX;
  // With the origin at (100, 50), a rectangle from (110, 60) to (150, 80) is drawn at (10, 10), 40
  // wide and 20 high.
  const double top = rect.top - graphics.originY;
  cairo_t* cr = graphics.cr;
  cairo_save(cr);
  cairo_rectangle(cr, left, top, width, height);
  // Clips before the scale is applied, while the rectangle is still in unscaled units. It keeps
  // the scaled picture's filtered edges inside the destination.
  cairo_clip(cr);
  cairo_translate(cr, left, top);
  // Stretches each axis on its own, without keeping proportions: a 20 x 20 picture in a 40 x 20
  // rectangle is scaled by 2 and 1.
  cairo_scale(cr, static_cast<double>(width) / picture.width, static_cast<double>(height) / picture.height);
  cairo_set_source_surface(cr, picture.surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void* EntryPoint(std::string_view name) {
  struct Entry {
    std::string_view name;
    void* address;
  };
  // Built once, at the first lookup. A new entry point needs a row here with its abi type, or the
  // plug-in gets null for its name.
  static const Entry table[] = {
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
  for (const Entry& entry : table) {
    if (entry.name == name) return entry.address;
  }
  return nullptr;
}

void* Resolve(const char* name) { return EntryPoint(name); }

// Event handlers the program might implement, by declared shape.
void HandlerWithoutArguments(ControlInstance) {}
void HandlerWithPosition(ControlInstance, int64_t, int64_t) {}
uint8_t BooleanHandlerWithPosition(ControlInstance, int64_t, int64_t) { return 0; }
void HandlerWithObject(ControlInstance, HostObject) {}

// Picks a stub by parameter count and result: none, one taken as an object, and two or more taken
// as a position. An event with another parameter list needs its own stub, because the plug-in
// calls the address with the declared arguments.
void* HandlerOfShape(const workbench::Signature& signature) {
  if (signature.params.empty()) return reinterpret_cast<void*>(HandlerWithoutArguments);
  if (signature.params.size() == 1) return reinterpret_cast<void*>(HandlerWithObject);
  if (signature.result == workbench::ResultKind::Boolean) return reinterpret_cast<void*>(BooleanHandlerWithPosition);
  return reinterpret_cast<void*>(HandlerWithPosition);
}

// Returns the path of the copy, or an empty string on failure. The caller has to unlink the file.
std::string CopyToPrivateFile(const std::string& source) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return {};
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel-lean-XXXXXX.so";
  // mkstemps writes the chosen name over the X characters, so it needs a writable buffer ending in
  // a zero byte. Its 3 is the length of the ".so" suffix that must stay in place.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemps(name.data(), 3);
  if (fd < 0) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool complete = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  // A short write counts as failure, and the partial file is removed so that it never reaches
  // dlopen.
  if (!complete) {
    unlink(name.data());
    return {};
  }
  return name.data();
}

// Sizes below 1 are raised to 1. A 0 x 0 picture therefore has a real 1 x 1 surface while its
// width and height fields stay 0, which DrawPicturePrimitive tests.
cairo_surface_t* NewSurface(int width, int height) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height));
}

}  // namespace

// ---------------------------------------------------------------------------

LeanPicture::LeanPicture(int width, int height, uint32_t argb)
    : LeanObject(LeanKind::Picture), width(width), height(height), surface(NewSurface(width, height)) {
  cairo_t* cr = cairo_create(surface);
  // The argument is 0xAARRGGBB with colours not multiplied by alpha; cairo does that when it
  // stores them. 0x80FF0000 is red at an alpha of 128/255, about half.
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
}

LeanPicture::~LeanPicture() { cairo_surface_destroy(surface); }

// The context is created from the surface member, so the class must declare surface before cr:
// members are initialised in declaration order.
LeanGraphics::LeanGraphics(int width, int height, int32_t originX, int32_t originY)
    : LeanObject(LeanKind::Graphics), surface(NewSurface(width, height)), cr(cairo_create(surface)),
      originX(originX), originY(originY) {}

// Takes its own reference on the shared surface, so the destructor can drop one in both cases and
// the other owner's surface survives.
LeanGraphics::LeanGraphics(cairo_surface_t* shared, int32_t originX, int32_t originY)
    : LeanObject(LeanKind::Graphics), surface(cairo_surface_reference(shared)), cr(cairo_create(surface)),
      originX(originX), originY(originY) {}

LeanGraphics::~LeanGraphics() {
  if (layout_ != nullptr) g_object_unref(layout_);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// Applies the font settings to the layout and measures ascent and height. The layout object is
// kept from one refresh to the next, so pointers returned by LayoutFor stay the same object.
void LeanGraphics::RefreshFont() {
  if (layout_ == nullptr) layout_ = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, fontName.empty() ? "Sans" : fontName.c_str());
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // A size of zero or less, including one never set to a positive value, falls back to 12.
  const double size = textSize > 0 ? textSize : 12.0;
  // Unit 1 means device units, here pixels; any other value means points. At 96 dots per inch a
  // size of 12 is 12 pixels in the first case and 16 in the second.
  if (textUnit == 1) {
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  } else {
    pango_font_description_set_size(font, static_cast<int>(std::lround(size * PANGO_SCALE)));
  }
  pango_layout_set_font_description(layout_, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout_, "Ag", -1);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout_, nullptr, &logical);
  ascent_ = pango_layout_get_baseline(layout_) / PANGO_SCALE;
  height_ = logical.height;
  // Records that the layout now holds the sample text. Without this, LayoutFor could find its
  // previous text still noted, skip setting it, and draw "Ag" in its place.
  layoutText_ = "Ag";
  fontStale = false;
}

// The layout belongs to the graphics object, and its text lasts only until the next call. The font
// is refreshed before the text is compared because RefreshFont replaces the text.
PangoLayout* LeanGraphics::LayoutFor(const std::string& text) {
  if (fontStale) RefreshFont();
  if (layoutText_ != text) {
    pango_layout_set_text(layout_, text.c_str(), static_cast<int>(text.size()));
    layoutText_ = text;
  }
  return layout_;
}

int64_t LeanGraphics::Ascent() {
  if (fontStale) RefreshFont();
  return ascent_;
}

int64_t LeanGraphics::Height() {
  if (fontStale) RefreshFont();
  return height_;
}

// ---------------------------------------------------------------------------

LeanControl::LeanControl(LeanHost& host, const workbench::ClassInfo& cls, const abi::ControlBounds& bounds)
    : bounds(bounds), host_(host), cls_(&cls),
      block_(new char[kLeanDataOffset + std::max<uint64_t>(cls.dataSize, 1)]()) {
  // The block is zero-filled by its initialiser, so the plug-in's data starts out as zeros after
  // the header. Its size is kLeanDataOffset plus the class's data size, with at least one data
  // byte.
  auto* header = new (block_.get()) ControlHeader{LeanObject(LeanKind::Control), this};
  (void)header;
}

LeanControl::~LeanControl() = default;

LeanGraphics& LeanControl::Screen() {
  // Created at first use with the bounds of that moment; later changes to bounds do not resize or
  // move it. Bounds from (10, 20) to (110, 50) give a 100 x 30 surface with origin (10, 20).
  if (!screen_) {
    screen_ = std::make_unique<LeanGraphics>(bounds.right - bounds.left, bounds.bottom - bounds.top, bounds.left,
                                             bounds.top);
  }
  return *screen_;
}

// Attaches a stub under the token Register wrote into the event's record, which is what the
// plug-in passes to GetEventInstance. An unknown event name is ignored, and for a repeated one
// HandlerFor returns the first entry.
void LeanControl::Handle(const std::string& eventName) {
  const workbench::EventInfo* event = cls_->FindEvent(eventName);
  if (event == nullptr) return;
  handlers_.emplace_back(event->CurrentToken(), HandlerOfShape(workbench::ParseDeclaration(event->declaration)));
}

void* LeanControl::HandlerFor(uint64_t token) const {
  for (const auto& [own, handler] : handlers_) {
    if (own == token) return handler;
  }
  return nullptr;
}

void LeanControl::Construct() {
  if (auto slot = reinterpret_cast<abi::SlotVoid>(Slot(abi::behaviour::kConstruct))) slot(handle());
}
void LeanControl::Destruct() {
  if (auto slot = reinterpret_cast<abi::SlotVoid>(Slot(abi::behaviour::kDestruct))) slot(handle());
}
// Redraw and RedrawAt call their slots without a null test, unlike the other behaviours, so the
// class must provide the one being called.
void LeanControl::Redraw(abi::HostObject graphics) const {
  reinterpret_cast<abi::SlotGraphics>(Slot(abi::behaviour::kRedraw))(handle(), graphics);
}
void LeanControl::RedrawAt(abi::HostObject graphics) const {
  reinterpret_cast<abi::SlotGraphics>(Slot(abi::behaviour::kRedrawAt))(handle(), graphics);
}
bool LeanControl::MouseDown(int32_t x, int32_t y) const {
  auto slot = reinterpret_cast<abi::SlotMouseDown>(Slot(abi::behaviour::kMouseDown));
  // Only the low byte of the result carries the boolean, so the rest is masked off: 0x100 counts
  // as false. A class without the slot does not take the click.
  return slot != nullptr && (slot(handle(), x, y, 0) & 0xFF) != 0;
}
void LeanControl::MouseDrag(int32_t x, int32_t y) const {
  if (auto slot = reinterpret_cast<abi::SlotPoint>(Slot(abi::behaviour::kMouseDrag))) slot(handle(), x, y);
}
void LeanControl::MouseUp(int32_t x, int32_t y) const {
  if (auto slot = reinterpret_cast<abi::SlotPoint>(Slot(abi::behaviour::kMouseUp))) slot(handle(), x, y);
}
void LeanControl::MouseEnter() const {
  if (auto slot = reinterpret_cast<abi::SlotVoid>(Slot(abi::behaviour::kMouseEnter))) slot(handle());
}
void LeanControl::MouseMove(int32_t x, int32_t y) const {
  if (auto slot = reinterpret_cast<abi::SlotPoint>(Slot(abi::behaviour::kMouseMove))) slot(handle(), x, y);
}
void LeanControl::FocusGained() const {
  if (auto slot = reinterpret_cast<abi::SlotVoid>(Slot(abi::behaviour::kFocusGained))) slot(handle());
}
void LeanControl::Idle() const {
  if (auto slot = reinterpret_cast<abi::SlotVoid>(Slot(abi::behaviour::kIdle))) slot(handle());
}
void* LeanControl::NativeHandle() const {
  auto slot = reinterpret_cast<abi::SlotNativeHandle>(Slot(abi::behaviour::kNativeHandle));
  return slot != nullptr ? slot(handle()) : nullptr;
}

// A misspelt name aborts the run with a message, so callers need no error path. The accessors
// below also expect the property to have the setter or getter they call.
const workbench::PropertyInfo& LeanControl::Property(const std::string& name) const {
  const workbench::PropertyInfo* property = cls_->FindProperty(name);
  if (property == nullptr) {
    std::fprintf(stderr, "bench: %s has no property %s\n", cls_->name.c_str(), name.c_str());
    std::abort();
  }
  return *property;
}

void LeanControl::SetInteger(const std::string& name, int32_t value) const {
  const workbench::PropertyInfo& property = Property(name);
  reinterpret_cast<abi::SetterInt32>(property.setter)(handle(), property.param, value);
}
int32_t LeanControl::GetInteger(const std::string& name) const {
  const workbench::PropertyInfo& property = Property(name);
  return reinterpret_cast<abi::GetterInt32>(property.getter)(handle(), property.param);
}
void LeanControl::SetBoolean(const std::string& name, bool value) const {
  const workbench::PropertyInfo& property = Property(name);
  reinterpret_cast<abi::SetterBoolean>(property.setter)(handle(), property.param, value ? 1 : 0);
}
bool LeanControl::GetBoolean(const std::string& name) const {
  const workbench::PropertyInfo& property = Property(name);
  return reinterpret_cast<abi::GetterBoolean>(property.getter)(handle(), property.param) != 0;
}
void LeanControl::SetHandle(const std::string& name, void* value) const {
  const workbench::PropertyInfo& property = Property(name);
  reinterpret_cast<abi::SetterHandle>(property.setter)(handle(), property.param, value);
}
// Gives back at once the hold the getter returned with the value, so the result is only borrowed:
// it can be used only while something else still holds the object.
void* LeanControl::GetHandle(const std::string& name) const {
  const workbench::PropertyInfo& property = Property(name);
  void* value = reinterpret_cast<abi::GetterHandle>(property.getter)(handle(), property.param);
  if (value == nullptr) return nullptr;
  // Strings need their own release because they are deleted at zero, while the other kinds are
  // only counted down.
  if (Object(value)->kind == LeanKind::String) {
    UnlockString(static_cast<HostString>(value));
  } else {
    UnlockObject(static_cast<HostObject>(value));
  }
  return value;
}

// ---------------------------------------------------------------------------

LeanHost::LeanHost() = default;

// Controls go first, newest first, since destroying the window would also destroy the child
// widgets they still point to. A host whose Load was refused leaves another host's gHost alone.
LeanHost::~LeanHost() {
  while (!controls_.empty()) Destroy(*controls_.back());
  if (window_ != nullptr) gtk_widget_destroy(window_);
  if (gHost == this) gHost = nullptr;
}

LeanHost* LeanHost::Current() { return gHost; }

// GTK must be initialised before this call, because it creates widgets. On each failure path gHost
// stays null or keeps its earlier value, and error says why.
bool LeanHost::Load(const std::string& pluginPath, std::string* error) {
  if (gHost != nullptr) {
    *error = "a lean host is already loaded";
    return false;
  }
  const std::string copy = CopyToPrivateFile(pluginPath);
  if (copy.empty()) {
    *error = "cannot copy " + pluginPath;
    return false;
  }
  // The copy is a file of its own, so dlopen maps a separate library with its own globals even if
  // the original is loaded already. RTLD_NOW makes unresolved symbols fail here and not in the
  // middle of a drawing.
  void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  // Done before the result is checked, so the file goes away in both cases. A library that did
  // load stays mapped without its directory entry.
  unlink(copy.c_str());
  if (library == nullptr) {
    *error = std::string("dlopen failed: ") + dlerror();
    return false;
  }
  auto main = reinterpret_cast<abi::PluginMain>(dlsym(library, n::kPluginMain));
  if (main == nullptr) {
    *error = "no REALPluginMain";
    return false;
  }
  // Must come before main runs: registration calls arrive during it and go through
  // LeanHost::Current().
  gHost = this;
  window_ = gtk_offscreen_window_new();
  fixed_ = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window_), fixed_);
  gtk_widget_show_all(window_);
  PumpEvents();
  main(&Resolve);
  return true;
}

void LeanHost::Register(void* definition) {
  auto info = std::make_unique<workbench::ClassInfo>(workbench::ReadControlDefinition(definition));
  auto* bytes = static_cast<char*>(definition);
  // Patches the plug-in's own definition, so that it finds its data at the offset where
  // LeanControl lays it out. The info was read before this, so its dataOffset is set separately.
  std::memcpy(bytes + abi::control_definition::kDataOffset, &kLeanDataOffset, sizeof kLeanDataOffset);
  info->dataOffset = kLeanDataOffset;
  for (workbench::EventInfo& event : info->events) {
    // Tokens are numbered across all classes, so two events never share one. Each is written into
    // the plug-in's record and into the ClassInfo, and the two must agree for handler lookup to
    // work.
    const uint64_t token = nextToken_++;
    std::memcpy(static_cast<char*>(const_cast<void*>(event.record)) + abi::event_definition::kToken, &token,
                sizeof token);
    event.token = token;
  }
  classes_.push_back(std::move(info));
}

const workbench::ClassInfo* LeanHost::FindClass(const std::string& name) const {
  for (const auto& cls : classes_) {
    if (cls->name == name) return cls.get();
  }
  return nullptr;
}

// The returned reference stays valid until Destroy or the end of the host; the controls are held
// by pointer, so adding more does not move them. An unknown class aborts.
LeanControl& LeanHost::Create(const std::string& className, const abi::ControlBounds& bounds) {
  const workbench::ClassInfo* cls = FindClass(className);
  if (cls == nullptr) {
    std::fprintf(stderr, "bench: no class %s\n", className.c_str());
    std::abort();
  }
  controls_.push_back(std::make_unique<LeanControl>(*this, *cls, bounds));
  LeanControl& control = *controls_.back();
  // The constructor slot runs before the plug-in is asked for a native widget, and control.widget
  // is assigned only after both.
  control.Construct();
  auto* native = static_cast<GtkWidget*>(control.NativeHandle());
  // A control without a native widget gets an empty drawing area, so each control has a widget to
  // place, size and destroy.
  control.widget = native != nullptr ? native : gtk_drawing_area_new();
  gtk_fixed_put(GTK_FIXED(fixed_), control.widget, bounds.left, bounds.top);
  gtk_widget_set_size_request(control.widget, std::max(1, bounds.right - bounds.left),
                              std::max(1, bounds.bottom - bounds.top));
  gtk_widget_show_all(control.widget);
  return control;
}

// The destructor slot runs first, while widget and block still exist. Erasing the entry frees the
// control, so the reference passed in is dead on return.
void LeanHost::Destroy(LeanControl& control) {
  control.Destruct();
  if (control.widget != nullptr) gtk_widget_destroy(control.widget);
  for (auto it = controls_.begin(); it != controls_.end(); ++it) {
    if (it->get() == &control) {
      controls_.erase(it);
      break;
    }
  }
}

// Kept until the host is destroyed; the caller gets a borrowed pointer. The same holds for
// MakePicture and MakeColorGroup.
LeanString* LeanHost::MakeString(const std::string& text) {
  keep_.push_back(std::make_unique<LeanString>(text));
  return static_cast<LeanString*>(keep_.back().get());
}

LeanPicture* LeanHost::MakePicture(int width, int height, uint32_t argb) {
  keep_.push_back(std::make_unique<LeanPicture>(width, height, argb));
  return static_cast<LeanPicture*>(keep_.back().get());
}

LeanColorGroup* LeanHost::MakeColorGroup(abi::Color color) {
  keep_.push_back(std::make_unique<LeanColorGroup>(color));
  return static_cast<LeanColorGroup*>(keep_.back().get());
}

void LeanHost::PumpEvents() {
  // Never blocks, and stops after 10000 iterations, so a source that keeps producing events, such
  // as a running animation, cannot hold the caller here for ever.
  for (int i = 0; i < 10000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

}  // namespace bench
