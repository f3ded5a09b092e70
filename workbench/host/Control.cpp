#include "host/Control.h"

#include <cmath>
#include <cstdio>

#include "host/Host.h"
#include "host/Internal.h"

namespace workbench {
namespace {

constexpr size_t kMaxMethodArgs = 5;

// The bits the workbench puts above a narrow argument. The x86_64 and
// AArch64 calling conventions leave them unspecified, so a plug-in that
// reads the whole register instead of its declared width is caught. On
// x86_64 the bits up to 31 stay a proper extension: compilers there rely on
// callers extending 8- and 16-bit arguments to 32 bits. AArch64 leaves
// everything above the argument's own width to the callee.
constexpr uint64_t kGarbageAbove32 = 0xDEADBEEF00000000ull;
#if defined(__aarch64__)
constexpr uint64_t kGarbageAboveByte = 0xDEADBEEFDEADBE00ull;
#else
constexpr uint64_t kGarbageAboveByte = kGarbageAbove32;
#endif

uint64_t DirtyInt32(int32_t value) { return kGarbageAbove32 | static_cast<uint32_t>(value); }
uint64_t DirtyBoolean(bool value) { return kGarbageAboveByte | (value ? 1u : 0u); }

// The slots and setters as the workbench calls them: every narrow argument
// in a full register.
using U = uint64_t;
using WideSlotOne = void (*)(abi::ControlInstance, U);
using WideSlotPoint = void (*)(abi::ControlInstance, U, U);
using WideSlotThree = abi::BooleanReturn (*)(abi::ControlInstance, U, U, U);
using WideSetter = void (*)(abi::ControlInstance, uint64_t param, U value);

template <typename Result>
Result CallWithIntegers(void* function, abi::ControlInstance instance,
                        const std::vector<uint64_t>& a) {
  using U = uint64_t;
  using I = abi::ControlInstance;
  switch (a.size()) {
    case 0: return reinterpret_cast<Result (*)(I)>(function)(instance);
    case 1: return reinterpret_cast<Result (*)(I, U)>(function)(instance, a[0]);
    case 2: return reinterpret_cast<Result (*)(I, U, U)>(function)(instance, a[0], a[1]);
    case 3: return reinterpret_cast<Result (*)(I, U, U, U)>(function)(instance, a[0], a[1], a[2]);
    case 4:
      return reinterpret_cast<Result (*)(I, U, U, U, U)>(function)(instance, a[0], a[1], a[2], a[3]);
    default:
      return reinterpret_cast<Result (*)(I, U, U, U, U, U)>(function)(instance, a[0], a[1], a[2],
                                                                      a[3], a[4]);
  }
}

bool Compatible(ParamKind declared, const Arg& given) {
  if (declared == given.kind) return true;
  // A null handle stands for a nil string as well as a nil object.
  if (given.kind == ParamKind::Object && given.bits == 0 && !given.text) {
    return declared == ParamKind::String || declared == ParamKind::Object;
  }
  auto integral = [](ParamKind kind) {
    return kind == ParamKind::Integer || kind == ParamKind::Boolean || kind == ParamKind::Color;
  };
  return integral(declared) && integral(given.kind);
}

std::vector<ObjectKind> ObjectKinds() {
  return {ObjectKind::Control, ObjectKind::Graphics, ObjectKind::Picture, ObjectKind::MenuItem,
          ObjectKind::DesktopMenuItem, ObjectKind::ColorGroup, ObjectKind::Receiver,
          ObjectKind::Exception, ObjectKind::Generic};
}

// Names of the behaviour slots, for messages.
std::string SlotName(size_t slot) {
  namespace b = abi::behaviour;
  switch (slot) {
    case b::kConstruct: return "construct";
    case b::kDestruct: return "destruct";
    case b::kRedraw: return "redraw";
    case b::kMouseDown: return "mouseDown";
    case b::kMouseDrag: return "mouseDrag";
    case b::kMouseUp: return "mouseUp";
    case b::kFocusGained: return "gainedFocus";
    case b::kFocusLost: return "lostFocus";
    case b::kKeyDown: return "keyDown";
    case b::kIdle: return "idle";
    case b::kRedrawAt: return "redrawAt";
    case b::kMouseEnter: return "mouseEnter";
    case b::kMouseExit: return "mouseExit";
    case b::kMouseMove: return "mouseMove";
    case b::kActionRequested: return "actionRequested";
    case b::kNativeHandle: return "nativeHandle";
    case b::kAcceptsFocus: return "acceptsFocus";
    default: return "behaviour slot " + std::to_string(slot);
  }
}

// The block holds the header, guard bytes, the data regions and guard bytes
// after the last of them.
size_t InstanceBlockSize(const std::vector<DataRegion>& regions) {
  uint64_t end = 0;
  for (const DataRegion& region : regions) end = std::max(end, region.offset + region.size);
  return static_cast<size_t>(end) + kTrailingGuardSize;
}

// The changed bytes among those `selected`, as runs of offsets from
// `origin` (negative before it): "-16..-13, 24".
std::string ChangedRuns(const unsigned char* block, const std::vector<bool>& selected,
                        unsigned char expected, size_t origin) {
  std::string runs;
  auto changed = [&](size_t at) { return selected[at] && block[at] != expected; };
  auto position = [&](size_t at) {
    return std::to_string(static_cast<long long>(at) - static_cast<long long>(origin));
  };
  for (size_t i = 0; i < selected.size();) {
    if (!changed(i)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < selected.size() && changed(end)) ++end;
    if (!runs.empty()) runs += ", ";
    runs += end - i == 1 ? position(i) : position(i) + ".." + position(end - 1);
    i = end;
  }
  return runs;
}

}  // namespace

GraphicsFrame GraphicsFrameOf(std::string_view className) {
  static constexpr std::string_view kParentFrame[] = {"Placard", "DisclosureTriangle", "DesktopDisclosureTriangle",
                                                      "ImageWell", "DesktopImageViewer"};
  for (std::string_view name : kParentFrame) {
    if (name == className) return GraphicsFrame::Parent;
  }
  return GraphicsFrame::ControlCorner;
}

Control::Control(Host& host, const ClassInfo& cls, std::vector<DataRegion> regions)
    : HostItem(host, ObjectKind::Control, InstanceBlockSize(regions), &cls),
      cls_(&cls),
      dataOffset_(cls.dataOffset),
      dataRegions_(std::move(regions)) {
  FillGuards();
}

Control::~Control() {
  if (screen_) cairo_surface_destroy(screen_);
}

const std::string& Control::className() const { return cls_->name; }

void* Control::data() const { return static_cast<char*>(address()) + dataOffset_; }

std::string Control::Describe() const { return cls_->name + " #" + std::to_string(serial()); }

GraphicsFrame Control::graphicsFrame() const {
  const bool placed = widget_ != nullptr && widgetFromPlugin_ && gtk_widget_get_parent(widget_) != nullptr;
  return placed ? GraphicsFrameOf(className()) : GraphicsFrame::ControlCorner;
}

GraphicsPoint Control::OwnGraphicsOrigin() const {
  if (graphicsFrame() == GraphicsFrame::Parent) return {};
  return {bounds_.left, bounds_.top};
}

// ---------------------------------------------------------------------------
// Guards and poison

std::vector<bool> Control::DataMask(bool data) const {
  std::vector<bool> mask(blockSize(), !data);
  for (size_t i = 0; i < sizeof(BlockHeader); ++i) mask[i] = false;
  for (const DataRegion& region : dataRegions_) {
    for (uint64_t i = region.offset; i < region.offset + region.size; ++i) mask[i] = data;
  }
  return mask;
}

void Control::FillGuards() {
  auto* block = static_cast<unsigned char*>(address());
  const std::vector<bool> guards = DataMask(false);
  for (size_t i = 0; i < guards.size(); ++i) {
    if (guards[i]) block[i] = kGuardByte;
  }
}

std::string Control::GuardDamage() const {
  const std::string runs = ChangedRuns(static_cast<const unsigned char*>(address()),
                                       DataMask(false), kGuardByte, dataOffset_);
  if (runs.empty()) return runs;
  return "bytes " + runs + " around its " + std::to_string(cls_->dataSize) +
         " bytes of data (0 is the first byte of the data)";
}

void Control::PoisonData() {
  for (const DataRegion& region : dataRegions_) {
    std::memset(static_cast<char*>(address()) + region.offset, kPoisonByte, region.size);
  }
}

std::string Control::PoisonDamage() const {
  const std::string runs = ChangedRuns(static_cast<const unsigned char*>(address()),
                                       DataMask(true), kPoisonByte, dataOffset_);
  return runs.empty() ? runs : "bytes " + runs + " of the data";
}

// ---------------------------------------------------------------------------
// Host-side state

void Control::SetBounds(int top, int left, int bottom, int right) {
  SetBounds(abi::ControlBounds{static_cast<int16_t>(top), static_cast<int16_t>(left),
                               static_cast<int16_t>(bottom), static_cast<int16_t>(right)});
}

void Control::SetBounds(const abi::ControlBounds& bounds) {
  const bool resized = !screen_ || bounds.right - bounds.left != width() ||
                       bounds.bottom - bounds.top != height();
  bounds_ = bounds;
  if (resized) ResizeScreen();
  if (widget_ && gtk_widget_get_parent(widget_) && GTK_IS_FIXED(gtk_widget_get_parent(widget_))) {
    gtk_fixed_move(GTK_FIXED(gtk_widget_get_parent(widget_)), widget_, bounds.left, bounds.top);
    gtk_widget_set_size_request(widget_, std::max(1, width()), std::max(1, height()));
    host().PumpEvents();
  }
}

void Control::SetHasScreen(bool hasScreen) {
  hasScreen_ = hasScreen;
  ResizeScreen();
}

void Control::ResizeScreen() {
  if (screen_) cairo_surface_destroy(screen_);
  screen_ = nullptr;
  if (!hasScreen_) return;
  const double scale = host().options().scale;
  const int deviceWidth = std::max(1, static_cast<int>(std::lround(width() * scale)));
  const int deviceHeight = std::max(1, static_cast<int>(std::lround(height() * scale)));
  screen_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, deviceWidth, deviceHeight);
  cairo_surface_set_device_scale(screen_, scale, scale);
}

uint32_t Control::ScreenPixel(int x, int y) const {
  if (!screen_) return 0;
  cairo_surface_flush(screen_);
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(screen_) ||
      y >= cairo_image_surface_get_height(screen_)) {
    return 0;
  }
  const unsigned char* row =
      cairo_image_surface_get_data(screen_) + y * cairo_image_surface_get_stride(screen_);
  uint32_t pixel;
  std::memcpy(&pixel, row + x * 4, sizeof pixel);
  return pixel;
}

void Control::ClearScreen(uint32_t argb) {
  if (!screen_) return;
  cairo_t* cr = cairo_create(screen_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

bool Control::WriteScreenPng(const std::string& path) const {
  if (!screen_) return false;
  cairo_surface_flush(screen_);
  return cairo_surface_write_to_png(screen_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

int Control::invalidateCount() const {
  int count = 0;
  for (const Invalidation& entry : invalidations_) count += entry.method == abi::names::kInvalidate;
  return count;
}

int Control::refreshCount() const {
  int count = 0;
  for (const Invalidation& entry : invalidations_) count += entry.method == abi::names::kRefresh;
  return count;
}

void Control::AttachWidget(GtkWidget* shown, bool fromPlugin, GtkWidget* nativeResult,
                           std::vector<GtkWidget*> owned) {
  widget_ = shown;
  widgetFromPlugin_ = fromPlugin;
  nativeHandleResult_ = nativeResult;
  for (GtkWidget* widget : owned) g_object_ref_sink(widget);
  ownedWidgets_ = std::move(owned);
}

void Control::DetachWidget() {
  for (GtkWidget* widget : ownedWidgets_) {
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  }
  ownedWidgets_.clear();
  widget_ = nullptr;
  nativeHandleResult_ = nullptr;
}

// ---------------------------------------------------------------------------
// Behaviour slots

void* Control::Slot(size_t slot) const {
  if (!alive_) {
    host().ReportError(ErrorKind::Usage, "behaviour slot " + std::to_string(slot),
                       Describe() + " is destroyed");
    return nullptr;
  }
  return cls_->behaviour[slot];
}

bool Control::HasSlot(size_t slot) const { return cls_->behaviour.at(slot) != nullptr; }

template <typename Fn, typename... A>
void Control::CallVoidSlot(size_t slot, A... args) {
  void* function = Slot(slot);
  if (!function) return;
  internal::CallbackScope scope(host(), *this, SlotName(slot));
  reinterpret_cast<Fn>(function)(handle(), args...);
}

void Control::CallConstruct() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kConstruct); }
void Control::CallDestruct() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kDestruct); }
void Control::Redraw(Graphics& canvas) {
  const GraphicsPoint expected = OwnGraphicsOrigin();
  if (GraphicsPoint{canvas.originX(), canvas.originY()} != expected) {
    host().ReportError(ErrorKind::Usage, "redraw",
                       Describe() + " got a Graphics with origin (" + std::to_string(canvas.originX()) + ", " +
                           std::to_string(canvas.originY()) + "); its own Graphics has it at (" +
                           std::to_string(expected.x) + ", " + std::to_string(expected.y) + ")");
  }
  Graphics& lent = host().LendGraphics(canvas);
  Redraw(lent.handle());
  host().Release(lent.handle());
}
void Control::Redraw(abi::HostObject graphics) {
  CallVoidSlot<abi::SlotGraphics>(abi::behaviour::kRedraw, graphics);
}
bool Control::MouseDown(int32_t x, int32_t y, int32_t further) {
  void* slot = Slot(abi::behaviour::kMouseDown);
  if (!slot) return false;
  internal::CallbackScope scope(host(), *this, SlotName(abi::behaviour::kMouseDown));
  const abi::BooleanReturn raw = reinterpret_cast<WideSlotThree>(slot)(handle(), DirtyInt32(x), DirtyInt32(y),
                                                                         DirtyInt32(further));
  return ReadBooleanReturn(raw, "mouseDown");
}
void Control::MouseDrag(int32_t x, int32_t y) {
  CallVoidSlot<WideSlotPoint>(abi::behaviour::kMouseDrag, DirtyInt32(x), DirtyInt32(y));
}
void Control::MouseUp(int32_t x, int32_t y) {
  CallVoidSlot<WideSlotPoint>(abi::behaviour::kMouseUp, DirtyInt32(x), DirtyInt32(y));
}
void Control::FocusGained() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kFocusGained); }
void Control::FocusLost() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kFocusLost); }
bool Control::KeyDown(int32_t code, int32_t first, int32_t second) {
  void* slot = Slot(abi::behaviour::kKeyDown);
  if (!slot) return false;
  internal::CallbackScope scope(host(), *this, SlotName(abi::behaviour::kKeyDown));
  const abi::BooleanReturn raw = reinterpret_cast<WideSlotThree>(slot)(handle(), DirtyInt32(code), DirtyInt32(first),
                                                                         DirtyInt32(second));
  return ReadBooleanReturn(raw, "keyDown");
}
void Control::Slot9() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kSlot9); }
void Control::Slot10() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kSlot10); }
void Control::Idle() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kIdle); }
void Control::RedrawAt(Graphics& canvas) {
  Graphics& lent = host().LendGraphics(canvas);
  RedrawAt(lent.handle());
  host().Release(lent.handle());
}
void Control::RedrawAt(abi::HostObject graphics) {
  CallVoidSlot<abi::SlotGraphics>(abi::behaviour::kRedrawAt, graphics);
}
void Control::Slot13() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kSlot13); }
void Control::Slot14(uint64_t value) { CallVoidSlot<abi::SlotUInt64>(abi::behaviour::kSlot14, value); }
void Control::Slot15() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kSlot15); }
void Control::MouseEnter() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kMouseEnter); }
void Control::MouseExit() { CallVoidSlot<abi::SlotVoid>(abi::behaviour::kMouseExit); }
void Control::MouseMove(int32_t x, int32_t y) {
  CallVoidSlot<WideSlotPoint>(abi::behaviour::kMouseMove, DirtyInt32(x), DirtyInt32(y));
}
void Control::Slot19(int32_t value) { CallVoidSlot<WideSlotOne>(abi::behaviour::kSlot19, DirtyInt32(value)); }
void Control::ActionRequested(int32_t value) {
  CallVoidSlot<WideSlotOne>(abi::behaviour::kActionRequested, DirtyInt32(value));
}
void* Control::NativeHandle() {
  void* slot = Slot(abi::behaviour::kNativeHandle);
  if (!slot) return nullptr;
  internal::CallbackScope scope(host(), *this, SlotName(abi::behaviour::kNativeHandle));
  return reinterpret_cast<abi::SlotNativeHandle>(slot)(handle());
}
bool Control::AcceptsFocus() {
  void* slot = Slot(abi::behaviour::kAcceptsFocus);
  if (!slot) return false;
  internal::CallbackScope scope(host(), *this, SlotName(abi::behaviour::kAcceptsFocus));
  return ReadBooleanReturn(reinterpret_cast<abi::SlotBoolean>(slot)(handle()), "acceptsFocus");
}

bool Control::ReadBooleanReturn(abi::BooleanReturn raw, const std::string& what) const {
  if (raw > 1) {
    char shown[24];
    std::snprintf(shown, sizeof shown, "0x%llx", static_cast<unsigned long long>(raw));
    host().ReportError(ErrorKind::BadBoolean, what + " of " + Describe(),
                       std::string("returned the register ") + shown + ", not 0 or 1");
  }
  return (raw & 0xFF) != 0;
}

// ---------------------------------------------------------------------------
// Properties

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
  if (info->kind != kind) {
    host().ReportError(ErrorKind::Usage, where,
                       "the property's type " + info->type + " travels as " +
                           ValueKindName(info->kind) + ", not as " + ValueKindName(kind));
    return nullptr;
  }
  if (!(forSetting ? info->setter : info->getter)) {
    host().ReportError(ErrorKind::Usage, where, forSetting ? "no setter" : "no getter");
    return nullptr;
  }
  return info;
}

int32_t Control::GetInteger(const std::string& property) {
  const PropertyInfo* info = PropertyOfKind(property, ValueKind::Integer, false);
  if (!info) return 0;
  internal::CallbackScope scope(host(), *this, "get " + property);
  return reinterpret_cast<abi::GetterInt32>(info->getter)(handle(), info->param);
}

void Control::SetInteger(const std::string& property, int32_t value) {
  if (const PropertyInfo* info = PropertyOfKind(property, ValueKind::Integer, true)) {
    internal::CallbackScope scope(host(), *this, "set " + property);
    reinterpret_cast<WideSetter>(info->setter)(handle(), info->param, DirtyInt32(value));
  }
}

uint8_t Control::GetBooleanByte(const std::string& property) {
  const PropertyInfo* info = PropertyOfKind(property, ValueKind::Boolean, false);
  if (!info) return 0;
  internal::CallbackScope scope(host(), *this, "get " + property);
  const abi::BooleanReturn raw = reinterpret_cast<abi::GetterBoolean>(info->getter)(handle(), info->param);
  ReadBooleanReturn(raw, "getter of " + className() + "." + property);
  return static_cast<uint8_t>(raw & 0xFF);
}

bool Control::GetBoolean(const std::string& property) { return GetBooleanByte(property) != 0; }

void Control::SetBoolean(const std::string& property, bool value) {
  if (const PropertyInfo* info = PropertyOfKind(property, ValueKind::Boolean, true)) {
    internal::CallbackScope scope(host(), *this, "set " + property);
    reinterpret_cast<WideSetter>(info->setter)(handle(), info->param, DirtyBoolean(value));
  }
}

float Control::GetSingle(const std::string& property) {
  const PropertyInfo* info = PropertyOfKind(property, ValueKind::Single, false);
  if (!info) return 0.0f;
  internal::CallbackScope scope(host(), *this, "get " + property);
  return reinterpret_cast<abi::GetterSingle>(info->getter)(handle(), info->param);
}

void Control::SetSingle(const std::string& property, float value) {
  if (const PropertyInfo* info = PropertyOfKind(property, ValueKind::Single, true)) {
    internal::CallbackScope scope(host(), *this, "set " + property);
    reinterpret_cast<abi::SetterSingle>(info->setter)(handle(), info->param, value);
  }
}

HostRef Control::GetStringRef(const std::string& property) {
  const PropertyInfo* info = PropertyOfKind(property, ValueKind::String, false);
  if (!info) return HostRef();
  // The result's hold is given back inside the callback, so that it counts
  // against the instance that answered it.
  internal::CallbackScope scope(host(), *this, "get " + property);
  void* result = reinterpret_cast<abi::GetterHandle>(info->getter)(handle(), info->param);
  return host().AdoptResult(result, {ObjectKind::String}, "getter of " + className() + "." + property);
}

std::string Control::GetString(const std::string& property) { return GetStringRef(property).text(); }

void Control::SetStringHandle(const std::string& property, abi::HostString value) {
  if (const PropertyInfo* info = PropertyOfKind(property, ValueKind::String, true)) {
    internal::CallbackScope scope(host(), *this, "set " + property);
    reinterpret_cast<abi::SetterHandle>(info->setter)(handle(), info->param, value);
  }
}

void Control::SetString(const std::string& property, const std::string& text) {
  // The program's temporary string: the host drops its hold right after the
  // call, so a setter that keeps the string without a hold of its own is
  // caught at the next use.
  abi::HostString value = host().MakeString(text);
  SetStringHandle(property, value);
  host().Release(value);
}

HostRef Control::GetObject(const std::string& property) {
  const PropertyInfo* info = PropertyOfKind(property, ValueKind::Object, false);
  if (!info) return HostRef();
  // The result's hold is given back inside the callback, so that it counts
  // against the instance that answered it.
  internal::CallbackScope scope(host(), *this, "get " + property);
  void* result = reinterpret_cast<abi::GetterHandle>(info->getter)(handle(), info->param);
  return host().AdoptResult(result, ObjectKinds(), "getter of " + className() + "." + property);
}

void Control::SetObject(const std::string& property, abi::HostObject value) {
  if (const PropertyInfo* info = PropertyOfKind(property, ValueKind::Object, true)) {
    internal::CallbackScope scope(host(), *this, "set " + property);
    reinterpret_cast<abi::SetterHandle>(info->setter)(handle(), info->param, value);
  }
}

void Control::SetObject(const std::string& property, const HostItem& value) {
  SetObject(property, value.object());
}

void Control::SetObjectTemporary(const std::string& property, HostItem& value) {
  SetObject(property, value.object());
  host().Release(value.object());
}

// ---------------------------------------------------------------------------
// Methods

Control::CallResult Control::Call(const std::string& declaration, std::vector<Arg> args) {
  CallResult result;
  const std::string where = className() + "." + declaration;
  const MethodInfo* method = alive_ ? cls_->FindMethod(declaration) : nullptr;
  if (!method || !method->function) {
    host().ReportError(ErrorKind::Usage, where,
                       alive_ ? "no such method" : Describe() + " is destroyed");
    return result;
  }
  const Signature signature = ParseDeclaration(declaration);
  if (!signature.ok || signature.params.size() != args.size() || args.size() > kMaxMethodArgs) {
    host().ReportError(ErrorKind::Usage, where,
                       "called with " + std::to_string(args.size()) + " argument(s)");
    return result;
  }
  std::vector<uint64_t> words;
  std::vector<abi::HostString> temporaries;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!Compatible(signature.params[i], args[i])) {
      host().ReportError(ErrorKind::Usage, where,
                         "argument " + std::to_string(i) + " is not a " +
                             ParamKindName(signature.params[i]));
      return result;
    }
    if (args[i].text) {
      temporaries.push_back(host().MakeString(*args[i].text));
      words.push_back(reinterpret_cast<uintptr_t>(temporaries.back()));
    } else {
      words.push_back(args[i].bits);
    }
  }

  result.called = true;
  internal::CallbackScope scope(host(), *this, declaration);
  switch (signature.result) {
    case ResultKind::Double:
      result.real = CallWithIntegers<double>(method->function, handle(), words);
      break;
    case ResultKind::Single:
      result.real = CallWithIntegers<float>(method->function, handle(), words);
      break;
    default: {
      const uint64_t raw = CallWithIntegers<uint64_t>(method->function, handle(), words);
      if (signature.result == ResultKind::Integer) result.integer = static_cast<int64_t>(raw);
      if (signature.result == ResultKind::Color) result.integer = static_cast<uint32_t>(raw);
      if (signature.result == ResultKind::Boolean) result.boolean = ReadBooleanReturn(raw, where);
      if (signature.result == ResultKind::String) {
        result.handle = host().AdoptResult(reinterpret_cast<void*>(raw), {ObjectKind::String}, where);
        result.text = result.handle.text();
      }
      if (signature.result == ResultKind::Object) {
        result.handle = host().AdoptResult(reinterpret_cast<void*>(raw), ObjectKinds(), where);
      }
      break;
    }
  }
  for (abi::HostString temporary : temporaries) host().Release(temporary);
  return result;
}

void Control::Assign(const std::string& declaration, std::vector<Arg> args, Arg value) {
  const std::string where = className() + "." + declaration + " (assignment)";
  const MethodInfo* method = alive_ ? cls_->FindMethod(declaration) : nullptr;
  if (!method || !method->assignFunction) {
    host().ReportError(ErrorKind::Usage, where, "no assignment form");
    return;
  }
  const Signature signature = ParseDeclaration(declaration);
  if (!signature.ok || signature.params.size() != args.size() || args.size() + 1 > kMaxMethodArgs) {
    host().ReportError(ErrorKind::Usage, where,
                       "called with " + std::to_string(args.size()) + " argument(s)");
    return;
  }
  args.push_back(std::move(value));
  std::vector<uint64_t> words;
  std::vector<abi::HostString> temporaries;
  for (const Arg& arg : args) {
    if (arg.text) {
      temporaries.push_back(host().MakeString(*arg.text));
      words.push_back(reinterpret_cast<uintptr_t>(temporaries.back()));
    } else {
      words.push_back(arg.bits);
    }
  }
  {
    internal::CallbackScope scope(host(), *this, declaration + " (assignment)");
    CallWithIntegers<void>(method->assignFunction, handle(), words);
  }
  for (abi::HostString temporary : temporaries) host().Release(temporary);
}

// ---------------------------------------------------------------------------
// Event scripts

void Control::Handle(const std::string& eventName, EventScript script) {
  bool known = cls_->FindEvent(eventName) != nullptr;
  for (const ClassInfo& other : host().classes()) {
    if (other.behaviourTable == cls_->behaviourTable && other.FindEvent(eventName)) known = true;
  }
  if (!known) {
    host().ReportError(ErrorKind::Usage, "Handle",
                       className() + " and its other generation have no event " + eventName);
    return;
  }
  scripts_[eventName] = std::move(script);
}

void Control::Unhandle(const std::string& eventName) { scripts_.erase(eventName); }

bool Control::Handles(const std::string& eventName) const { return scripts_.count(eventName) != 0; }

const EventScript* Control::ScriptFor(const std::string& eventName) const {
  auto it = scripts_.find(eventName);
  return it == scripts_.end() ? nullptr : &it->second;
}

}  // namespace workbench
