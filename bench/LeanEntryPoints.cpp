// The lean host's entry points and host methods: the least work that still
// gives the plug-in what it needs, and the resolver over them.
#include "LeanEntryPoints.h"

#include <array>
#include <cstring>
#include <optional>
#include <span>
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

// The one host class the plug-in asks about by handle.
char gDesktopUIControlClass = 0;
// Only the address of the variable counts, as a unique handle to compare with; its value is not
// read.
HostClass DesktopClassHandle() { return reinterpret_cast<HostClass>(&gDesktopUIControlClass); }

// Gives a handle's common part, its kind and hold count. The const_cast lets callers with const
// handles share it.
LeanObject* Object(const void* handle) { return static_cast<LeanObject*>(const_cast<void*>(handle)); }

// A control's handle points to a ControlHeader, which leads to the LeanControl. Object reads the
// same address as a LeanObject, so the header must keep that part where Object looks for it.
LeanControl& Control(ControlInstance instance) {
  return *reinterpret_cast<ControlHeader*>(instance)->control;
}

// Like StringOf, this casts without looking at the kind, so the caller must know it has a graphics
// handle; LoadObjectMethod checks the kind before it hands out methods that rely on this.
LeanGraphics& GraphicsOf(HostObject graphics) { return *reinterpret_cast<LeanGraphics*>(graphics); }
LeanString& StringOf(HostString string) { return *reinterpret_cast<LeanString*>(string); }

bool Is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

// ---------------------------------------------------------------------------
// Entry points.

void RegisterPluginVersion(int32_t) {}
// Needs a current LeanHost at the time the plug-in registers, since the definition goes straight
// to it.
void PluginRegisterControl(void* definition) { LeanHost::Current()->Register(definition); }

// Knows one class name and answers null for others; RuntimeObjectIsa compares against the same
// handle.
HostClass PluginObjectType(const char* name) {
  return Is(name, n::kDesktopUIControl) ? DesktopClassHandle() : nullptr;
}

HostBooleanResult RuntimeObjectIsa(HostObject object, HostClass cls) {
  // The kind is tested before the cast to a control, because only a control's handle leads to a
  // ControlHeader. Another class gets 0 without the object being touched.
  if (cls != DesktopClassHandle() || Object(object)->kind != LeanKind::Control) return 0;
  return Control(reinterpret_cast<ControlInstance>(object)).isDesktop() ? 1 : 0;
}

HostObject CreateInstance(HostClass) { return nullptr; }
void RuntimeRaiseException(HostObject) {}

void GetControlBounds(ControlInstance instance, abi::ControlBounds* bounds) { *bounds = Control(instance).bounds; }
HostBooleanResult GetControlEnabled(ControlInstance instance) { return Control(instance).enabled ? 1 : 0; }
HostBooleanResult GetControlVisible(ControlInstance instance) { return Control(instance).visible ? 1 : 0; }
HostBooleanResult GetTabPanelVisible(ControlInstance) { return 1; }
void* GetControlHandle(ControlInstance instance) { return Control(instance).widget; }

// Lends out the control's own screen graphics and counts a hold for the caller, who gives it back
// through UnlockObject.
HostObject GetControlGraphics(ControlInstance instance) {
  LeanGraphics& screen = Control(instance).Screen();
  ++screen.holds;
  return screen.handle();
}

void* GetEventInstance(ControlInstance instance, uint64_t token) { return Control(instance).HandlerFor(token); }
void SetAccelerator(ControlInstance, HostString) {}

// Makes a new string on each call and keeps no pointer to it, so the caller must release it
// through UnlockString, which frees it.
HostString DefaultControlCaption() { return (new LeanString("Untitled"))->handle(); }
HostString DefaultControlFont() { return (new LeanString("DejaVu Sans"))->handle(); }
uint32_t DefaultControlFontSize() { return 12; }

void LockObject(HostObject object) { ++Object(object)->holds; }
// Lowers the count and does no more: nothing is freed here at zero. A string must go through
// UnlockString instead, or it would stay allocated.
void UnlockObject(HostObject object) { --Object(object)->holds; }
void LockString(HostString string) { ++Object(string)->holds; }
// Strings are the one kind freed by their count, so a lock and its unlock have to match; the
// handle is dead once the count reaches zero.
void UnlockString(HostString string) {
  LeanString& text = StringOf(string);
  if (--text.holds == 0) delete &text;
}

// Fills the caller's buffer, which must hold kSize bytes, with zeros and then the width and height
// at their offsets. The other fields read as zero. Only copies go in, so the unlock has nothing to
// undo.
void LockPictureDescription(HostObject picture, void* description) {
  auto& object = *reinterpret_cast<LeanPicture*>(picture);
  auto* bytes = static_cast<unsigned char*>(description);
  std::memset(bytes, 0, abi::picture_description::kSize);
  // memcpy to a byte offset keeps this free of any alignment the buffer might lack.
  std::memcpy(bytes + abi::picture_description::kWidth, &object.width, sizeof(int32_t));
  std::memcpy(bytes + abi::picture_description::kHeight, &object.height, sizeof(int32_t));
}
void UnlockPictureDescription(HostObject) {}

HostString BuildStringWithEncoding(const char* bytes, int32_t count, uint32_t) {
  // The length comes from count and not from a terminator, so zero bytes inside the text are kept.
  // A null pointer gives an empty string whatever the count, which otherwise must not be negative.
  // The encoding argument is ignored and the bytes are stored unchanged.
  return (new LeanString(std::string(bytes ? bytes : "", bytes ? static_cast<size_t>(count) : 0)))->handle();
}
// The answer is the same for every string, whatever encoding BuildStringWithEncoding was given.
uint32_t GetStringEncoding(HostString) { return abi::kEncodingUTF8; }

// Stores a pointer to the string's own bytes in the text field and leaves the other fields as they
// were. Nothing is copied, so the pointer holds only while the string is held, and
// DisposeStringData has nothing to free.
HostBooleanResult GetStringData(HostString string, uint32_t, void* stringData) {
  const char* text = StringOf(string).bytes.c_str();
  std::memcpy(static_cast<char*>(stringData) + abi::string_data::kText, &text, sizeof text);
  return 1;
}
void DisposeStringData(void*) {}
// Borrowed like the pointer from GetStringData: it ends with the string's last hold.
const char* StringGetCString(HostString string) { return StringOf(string).bytes.c_str(); }

// Host methods.
void InvalidateMethod(ControlInstance instance, BooleanArg) { ++Control(instance).invalidations; }
// Counts into the same total as InvalidateMethod and draws nothing itself.
void RefreshMethod(ControlInstance instance, BooleanArg) { ++Control(instance).invalidations; }

// Hands out the cairo context as an integer, and 0 for another type of handle. No cairo reference
// is added, so the plug-in must not destroy it.
int64_t GraphicsHandleMethod(HostObject graphics, int64_t type) {
  if (type != n::kCairoGraphicsType) return 0;
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(GraphicsOf(graphics).cr));
}

// Reads the colour as 0xRRGGBB and leaves out the bits above; 0xFF8000 gives 1.0, about 0.5 and 0.
void SetSourceColor(cairo_t* cr, Color color) {
  cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
}

// Draws the text in the current foreColor through the layout that LayoutFor gives. The last two
// arguments are ignored.
void DrawStringMethod(HostObject object, HostString text, int64_t x, int64_t y, int64_t, BooleanArg) {
  LeanGraphics& graphics = GraphicsOf(object);
  PangoLayout* layout = graphics.LayoutFor(StringOf(text).bytes);
  cairo_t* cr = graphics.cr;
  cairo_save(cr);
  SetSourceColor(cr, graphics.foreColor);
  const double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
  // The caller's y is the baseline, while Pango starts at the top of the layout: y 20 with a
  // baseline of 14.5 starts the layout at 5.5.
  cairo_move_to(cr, static_cast<double>(x), static_cast<double>(y) - baseline);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

// Measures through the same LayoutFor as DrawStringMethod, so width and drawing agree. The result
// keeps its fraction: 51712 Pango units divided by 1024 give 50.5.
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
  // The oval is a unit circle moved and stretched: x 10 and w 6 give a centre of 13 and a radius
  // of 3. The restore takes the stretch off again before later drawing.
  cairo_translate(cr, x + w / 2.0, y + h / 2.0);
  cairo_scale(cr, w / 2.0, h / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * G_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

Color ColorConvertMethod(HostObject group) { return reinterpret_cast<LeanColorGroup*>(group)->color; }
// Counts bytes and not characters, so a letter that takes two bytes in UTF-8 counts as 2.
int64_t LenBMethod(HostString text) { return static_cast<int64_t>(StringOf(text).bytes.size()); }
Color TextColorMethod() { return 0x000000; }
// A fixed time, so the difference between two readings is 0 and a run does not depend on the
// clock.
int64_t TicksMethod() { return 1000; }

// The caller names the declared pointer type, so a host method whose signature differs from the
// declaration fails to compile instead of being called wrongly through the void pointer.
template <typename Declared>
void* Typed(Declared function) {
  return reinterpret_cast<void*>(function);
}

// Picks by the object's kind first and then by the exact declaration text. The kind has to come
// first because the methods cast their handle unchecked. Null tells the plug-in that the object
// has no such method, which is also the answer for strings and other kinds.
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

// The first argument is ignored; the declaration alone decides.
void* LoadGlobalMethod(const char*, const char* declaration) {
  if (Is(declaration, n::kLenB)) return Typed<abi::LenBMethod>(LenBMethod);
  if (Is(declaration, n::kTextColor)) return Typed<abi::TextColorMethod>(TextColorMethod);
  if (Is(declaration, n::kTicks)) return Typed<abi::TicksMethod>(TicksMethod);
  return nullptr;
}

// Graphics properties. A font setting that changes nothing keeps the cached
// font.
template <typename Field>
HostBooleanResult SetFontSetting(LeanGraphics& graphics, Field& field, const Field& value) {
  // The new value is stored before FontChanged is told, and setting a text size of 12 over 12 does
  // neither.
  if (field != value) {
    field = value;
    graphics.FontChanged();
  }
  // An unchanged value still counts as accepted; the setters below answer 0 only for a name they
  // do not know.
  return 1;
}

HostBooleanResult SetPropValueString(HostObject object, const char* name, HostString value) {
  LeanGraphics& graphics = GraphicsOf(object);
  if (!Is(name, n::kFontName)) return 0;
  // Compares and copies the bytes, so the graphics does not hold on to the caller's string.
  return SetFontSetting(graphics, graphics.fontName, StringOf(value).bytes);
}

HostBooleanResult SetPropValueInteger(HostObject object, const char* name, int64_t value) {
  LeanGraphics& graphics = GraphicsOf(object);
  if (!Is(name, n::kTextUnit)) return 0;
  // Both arguments must have the same type for the template to deduce Field, so textUnit has to
  // stay an int64_t.
  return SetFontSetting(graphics, graphics.textUnit, value);
}

HostBooleanResult SetPropValueBoolean(HostObject object, const char* name, BooleanArg value) {
  LeanGraphics& graphics = GraphicsOf(object);
  // Picks the field to set, so bold and italic share one path, and null stands for an unknown
  // name.
  bool* field = Is(name, n::kBold) ? &graphics.bold : Is(name, n::kItalic) ? &graphics.italic : nullptr;
  if (field == nullptr) return 0;
  // The comparison turns a nonzero argument into plain true, so 1 and 2 count as the same setting.
  return SetFontSetting(graphics, *field, value != 0);
}

HostBooleanResult SetPropValueSingle(HostObject object, const char* name, float value) {
  LeanGraphics& graphics = GraphicsOf(object);
  if (!Is(name, n::kTextSize)) return 0;
  return SetFontSetting(graphics, graphics.textSize, value);
}

// The name is not looked at: every colour property lands in foreColor, and GetPropValueColor reads
// it back the same way. The font is not affected, so FontChanged is not called.
HostBooleanResult SetPropValueColor(HostObject object, const char*, Color value) {
  GraphicsOf(object).foreColor = value;
  return 1;
}

HostBooleanResult GetPropValueColor(HostObject object, const char*, Color* value) {
  *value = GraphicsOf(object).foreColor;
  return 1;
}

// Ascent and height are asked of the graphics, while another name, known or not, gets the text
// unit and still answers 1.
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

// Gives the same origin that DrawPicturePrimitive subtracts from its rectangle.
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
  // Leaves before the scale below, which divides by the picture's size and must not be zero.
  if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0) return;
  // As the workbench: the rectangle is in ControlBounds coordinates.
  const double left = rect.left - graphics.originX;
  const double top = rect.top - graphics.originY;
  cairo_t* cr = graphics.cr;
  // With a left of 30 and an origin of 20 the picture starts at 10 in the graphics. The clip is
  // set in these coordinates, so it must come before the translate and scale; it holds the paint
  // to the destination.
  cairo_save(cr);
  cairo_rectangle(cr, left, top, width, height);
  cairo_clip(cr);
  cairo_translate(cr, left, top);
  // Comes after the translate, so the offset is not scaled. A picture 16 wide in a rectangle 40
  // wide is stretched by 2.5.
  cairo_scale(cr, static_cast<double>(width) / picture.width, static_cast<double>(height) / picture.height);
  cairo_set_source_surface(cr, picture.surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The lean function of each entry point of the workbench's list.
n::EntryPointFunctions LeanFunctions() {
  n::EntryPointFunctions functions;
  functions.Answer<n::kRegisterPluginVersion>(RegisterPluginVersion);
  functions.Answer<n::kPluginRegisterControl>(PluginRegisterControl);
  functions.Answer<n::kPluginObjectType>(PluginObjectType);
  functions.Answer<n::kRuntimeObjectIsa>(RuntimeObjectIsa);
  functions.Answer<n::kCreateInstance>(CreateInstance);
  functions.Answer<n::kRuntimeRaiseException>(RuntimeRaiseException);
  functions.Answer<n::kGetControlBounds>(GetControlBounds);
  functions.Answer<n::kGetControlEnabled>(GetControlEnabled);
  functions.Answer<n::kGetControlVisible>(GetControlVisible);
  functions.Answer<n::kGetTabPanelVisible>(GetTabPanelVisible);
  functions.Answer<n::kGetControlHandle>(GetControlHandle);
  functions.Answer<n::kGetControlGraphics>(GetControlGraphics);
  functions.Answer<n::kGetEventInstance>(GetEventInstance);
  functions.Answer<n::kSetAccelerator>(SetAccelerator);
  functions.Answer<n::kDefaultControlCaption>(DefaultControlCaption);
  functions.Answer<n::kDefaultControlFont>(DefaultControlFont);
  functions.Answer<n::kDefaultControlFontSize>(DefaultControlFontSize);
  functions.Answer<n::kLockObject>(LockObject);
  functions.Answer<n::kUnlockObject>(UnlockObject);
  functions.Answer<n::kLockString>(LockString);
  functions.Answer<n::kUnlockString>(UnlockString);
  functions.Answer<n::kLockPictureDescription>(LockPictureDescription);
  functions.Answer<n::kUnlockPictureDescription>(UnlockPictureDescription);
  functions.Answer<n::kBuildStringWithEncoding>(BuildStringWithEncoding);
  functions.Answer<n::kGetStringEncoding>(GetStringEncoding);
  functions.Answer<n::kGetStringData>(GetStringData);
  functions.Answer<n::kDisposeStringData>(DisposeStringData);
  functions.Answer<n::kStringGetCString>(StringGetCString);
  functions.Answer<n::kLoadObjectMethod>(LoadObjectMethod);
  functions.Answer<n::kLoadGlobalMethod>(LoadGlobalMethod);
  functions.Answer<n::kSetPropValueString>(SetPropValueString);
  functions.Answer<n::kSetPropValueInteger>(SetPropValueInteger);
  functions.Answer<n::kSetPropValueBoolean>(SetPropValueBoolean);
  functions.Answer<n::kSetPropValueSingle>(SetPropValueSingle);
  functions.Answer<n::kSetPropValueColor>(SetPropValueColor);
  functions.Answer<n::kGetPropValueColor>(GetPropValueColor);
  functions.Answer<n::kGetPropValueInteger>(GetPropValueInteger);
  functions.Answer<n::kGetGraphicsOrigin>(GetGraphicsOrigin);
  functions.Answer<n::kDrawPicturePrimitive>(DrawPicturePrimitive);
  return functions;
}

// The resolver answers the entry points of the workbench's list, each with
// its lean function, and nothing else.
using EntryPointTable = std::array<void*, n::kEntryPoints.size()>;
// Holds the functions in the order of kEntryPoints, so a name's place in that list is its index
// here. The slots are null until FillLeanEntryPoints has succeeded, and LeanResolve answers null
// until then.
EntryPointTable gEntryPoints{};

// A plain search from the front, giving the index that gEntryPoints shares, or nothing for a name
// outside the list.
std::optional<size_t> PlaceInList(std::string_view name) {
  for (size_t i = 0; i < n::kEntryPoints.size(); ++i) {
    if (n::kEntryPoints[i] == name) return i;
  }
  return std::nullopt;
}

}  // namespace

// Builds and checks the table that LeanResolve reads, so it has to succeed before names are
// resolved. On failure it returns false with the reason in error, which must point to a string; on
// success error is left alone.
bool FillLeanEntryPoints(std::string* error) {
  const n::EntryPointFunctions functions = LeanFunctions();
  if (!functions.repeated().empty()) {
    *error = "the lean host answers \"" + std::string(functions.repeated()) + "\" twice";
    return false;
  }
  // Filled locally and copied over at the end, so a failure halfway leaves gEntryPoints as it was.
  EntryPointTable table{};
  const auto rows = functions.Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].address == nullptr) {
      *error = "the lean host does not answer the entry point \"" + std::string(rows[i].name) + "\"";
      return false;
    }
    // Relies on the rows coming in the order of kEntryPoints, since LeanResolve finds the index by
    // that list.
    table[i] = rows[i].address;
  }
  gEntryPoints = table;
  return true;
}

// Null means the name is not in the list or the table has not been filled. The name itself must
// not be null, as it is turned into a string_view.
void* LeanResolve(const char* name) {
  const std::optional<size_t> place = PlaceInList(name);
  return place ? gEntryPoints[*place] : nullptr;
}

// Ends one hold on a handle of unknown kind. The kind decides the way, because only UnlockString
// frees at zero; after the last hold on a string the handle must not be used again.
void EndLeanHold(void* handle) {
  if (Object(handle)->kind == LeanKind::String) {
    UnlockString(static_cast<HostString>(handle));
  } else {
    UnlockObject(static_cast<HostObject>(handle));
  }
}

}  // namespace bench
