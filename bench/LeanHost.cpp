/*
 * Loads a plug-in from a private copy of its shared library and acts as its host with little
 * bookkeeping. Load finds the plug-in's main function and calls it with the resolver; Register
 * reads a control definition and patches the host's data offset and event tokens into it. Create
 * builds a control of a registered class, runs its construct slot and places its widget in an
 * offscreen window. After that, calls go through the class's behaviour slots and property
 * accessors, with the address of the control's block as the handle. One process-wide pointer holds
 * the loaded host.
 */
#include "LeanHost.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "LeanEntryPoints.h"

namespace bench {
namespace {

namespace n = abi::names;
using abi::ControlInstance;
using abi::HostObject;

// Set by Load before the plug-in's main function runs and cleared by that host's destructor. While
// it is non-null, a further Load fails.
LeanHost* gHost = nullptr;

// Event handlers the program might implement, by declared shape.
void HandlerWithoutArguments(ControlInstance) {}
void HandlerWithPosition(ControlInstance, int64_t, int64_t) {}
uint8_t BooleanHandlerWithPosition(ControlInstance, int64_t, int64_t) { return 0; }
void HandlerWithObject(ControlInstance, HostObject) {}

// The parameter count decides first; the result type matters from two parameters on. Two
// parameters with a Boolean result give the handler that returns 0, two without one give the void
// handler.
void* HandlerOfShape(const workbench::Signature& signature) {
  if (signature.params.empty()) return reinterpret_cast<void*>(HandlerWithoutArguments);
  if (signature.params.size() == 1) return reinterpret_cast<void*>(HandlerWithObject);
  if (signature.result == workbench::ResultKind::Boolean) return reinterpret_cast<void*>(BooleanHandlerWithPosition);
  return reinterpret_cast<void*>(HandlerWithPosition);
}

// Returns the new file's path, or an empty string when the source cannot be opened, the file
// cannot be created or the write falls short. A separate file makes dlopen map a second image with
// its own globals; the original path could yield the library already loaded in this process. The
// caller removes the file.
std::string CopyToPrivateFile(const std::string& source) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return {};
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel-lean-XXXXXX.so";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // The 3 is the length of the ".so" suffix, which mkstemps skips to find the six X characters. It
  // replaces them in place, hence the writable, null-terminated buffer.
  const int fd = mkstemps(name.data(), 3);
  if (fd < 0) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool complete = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  if (!complete) {
    unlink(name.data());
    return {};
  }
  return name.data();
}

// Each side is at least 1, so an empty or negative size still gives a usable surface: -5 by 20
// becomes 1 by 20.
cairo_surface_t* NewSurface(int width, int height) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height));
}

}  // namespace

// ---------------------------------------------------------------------------

LeanPicture::LeanPicture(int width, int height, uint32_t argb)
    : LeanObject(LeanKind::Picture), width(width), height(height), surface(NewSurface(width, height)) {
  cairo_t* cr = cairo_create(surface);
  // Alpha is the top byte, then red, green and blue. 0xFF336699 gives red 51/255 = 0.2, green 0.4,
  // blue 0.6 and alpha 1.0. Cairo takes these unpremultiplied and premultiplies them for ARGB32
  // itself.
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
}

LeanPicture::~LeanPicture() { cairo_surface_destroy(surface); }

LeanGraphics::LeanGraphics(int width, int height, int32_t originX, int32_t originY)
    : LeanObject(LeanKind::Graphics), surface(NewSurface(width, height)), cr(cairo_create(surface)),
      originX(originX), originY(originY) {}

// Takes its own reference on the shared surface, so drawing lands in the caller's pixels and the
// destructor can drop one reference whichever constructor ran.
LeanGraphics::LeanGraphics(cairo_surface_t* shared, int32_t originX, int32_t originY)
    : LeanObject(LeanKind::Graphics), surface(cairo_surface_reference(shared)), cr(cairo_create(surface)),
      originX(originX), originY(originY) {}

LeanGraphics::~LeanGraphics() {
  if (layout_ != nullptr) g_object_unref(layout_);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// Applies the font fields to the layout and measures the result. Code that changes those fields
// has to call FontChanged, or the old font and metrics stay in use.
void LeanGraphics::RefreshFont() {
  if (layout_ == nullptr) layout_ = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, fontName.empty() ? "Sans" : fontName.c_str());
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  const double size = textSize > 0 ? textSize : 12.0;
  // Unit 1 means an absolute size in device units; other values mean points. Both are scaled by
  // PANGO_SCALE (1024), so the default of 12 becomes 12288.
  if (textUnit == 1) {
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  } else {
    pango_font_description_set_size(font, static_cast<int>(std::lround(size * PANGO_SCALE)));
  }
  pango_layout_set_font_description(layout_, font);
  pango_font_description_free(font);
  // The sample has a capital and a descender, so the metrics do not depend on the text being
  // drawn.
  pango_layout_set_text(layout_, "Ag", -1);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout_, nullptr, &logical);
  // The baseline is in Pango units and integer division drops the fraction: 11500 / 1024 gives 11.
  // The extents are already in pixels.
  ascent_ = pango_layout_get_baseline(layout_) / PANGO_SCALE;
  height_ = logical.height;
  // Must match what the layout now holds. With the old text left here, LayoutFor could skip
  // setting it and return a layout that shows the sample.
  layoutText_ = "Ag";
  fontStale = false;
}

// The refresh comes first because it creates the layout on first use and replaces its text. The
// layout stays owned by this object, and its text lasts until a later call or refresh changes it.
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
  // The block is zero-filled, with this header at its start and the class's data from byte 64 on;
  // a dataSize of 40 makes 104 bytes. The stored pointer leads from a handle back to this control.
  auto* header = new (block_.get()) ControlHeader{LeanObject(LeanKind::Control), this};
  (void)header;
}

LeanControl::~LeanControl() = default;

// Size and origin come from the bounds at the first call; later calls return the same object.
LeanGraphics& LeanControl::Screen() {
  if (!screen_) {
    screen_ = std::make_unique<LeanGraphics>(bounds.right - bounds.left, bounds.bottom - bounds.top, bounds.left,
                                             bounds.top);
  }
  return *screen_;
}

// A name the class does not declare is ignored. Otherwise the handler is filed under the event's
// token, the key HandlerFor searches by.
void LeanControl::Handle(const std::string& eventName) {
  const workbench::EventInfo* event = cls_->FindEvent(eventName);
  if (event == nullptr) return;
  handlers_.emplace_back(event->CurrentToken(), HandlerOfShape(workbench::ParseDeclaration(event->declaration)));
}

// Null means that the program has not handled the event.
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
// Called without a null test, unlike the optional mouse and focus slots, so the class must supply
// this slot.
void LeanControl::Redraw(abi::HostObject graphics) const {
  reinterpret_cast<abi::SlotGraphics>(Slot(abi::behaviour::kRedraw))(handle(), graphics);
}
void LeanControl::RedrawAt(abi::HostObject graphics) const {
  reinterpret_cast<abi::SlotGraphics>(Slot(abi::behaviour::kRedrawAt))(handle(), graphics);
}
bool LeanControl::MouseDown(int32_t x, int32_t y) const {
  auto slot = reinterpret_cast<abi::SlotMouseDown>(Slot(abi::behaviour::kMouseDown));
  // The Boolean is in the low byte, so higher bits are masked off: 0x101 counts as true, 0x100 as
  // false. Without a slot the result is false.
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

// An unknown name ends the process, which lets the accessors below use the reference without a
// test.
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
void* LeanControl::GetHandle(const std::string& name) const {
  const workbench::PropertyInfo& property = Property(name);
  void* value = reinterpret_cast<abi::GetterHandle>(property.getter)(handle(), property.param);
  if (value == nullptr) return nullptr;
  // The getter's hold ends here, so the returned pointer carries none. Read through it only while
  // something else holds the object.
  EndLeanHold(value);
  return value;
}

// ---------------------------------------------------------------------------

LeanHost::LeanHost() = default;

// Controls go in reverse order of creation and before the window, so their destruct slots run
// while the widgets still exist.
LeanHost::~LeanHost() {
  while (!controls_.empty()) Destroy(*controls_.back());
  if (window_ != nullptr) gtk_widget_destroy(window_);
  if (gHost == this) gHost = nullptr;
}

LeanHost* LeanHost::Current() { return gHost; }

bool LeanHost::Load(const std::string& pluginPath, std::string* error) {
  if (gHost != nullptr) {
    *error = "a lean host is already loaded";
    return false;
  }
  // Filled before the library is opened, so a mismatch in the table fails before plug-in code
  // runs.
  if (!FillLeanEntryPoints(error)) return false;
  const std::string copy = CopyToPrivateFile(pluginPath);
  if (copy.empty()) {
    *error = "cannot copy " + pluginPath;
    return false;
  }
  void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The mapping outlives the directory entry, so removing the file now leaves nothing behind
  // whether or not dlopen succeeded.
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
  // The host pointer and the window must be in place before main runs, since entry points called
  // from it reach the host through Current.
  gHost = this;
  window_ = gtk_offscreen_window_new();
  fixed_ = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window_), fixed_);
  gtk_widget_show_all(window_);
  PumpEvents();
  main(&LeanResolve);
  return true;
}

// Changes the plug-in's own record as well as the parsed copy, so both sides agree on where
// instance data starts and which token names an event. The record must therefore be writable.
void LeanHost::Register(void* definition) {
  auto info = std::make_unique<workbench::ClassInfo>(workbench::ReadControlDefinition(definition));
  auto* bytes = static_cast<char*>(definition);
  std::memcpy(bytes + abi::control_definition::kDataOffset, &kLeanDataOffset, sizeof kLeanDataOffset);
  info->dataOffset = kLeanDataOffset;
  for (workbench::EventInfo& event : info->events) {
    // The counter belongs to the host, not the class, so events of different classes get different
    // tokens.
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

LeanControl& LeanHost::Create(const std::string& className, const abi::ControlBounds& bounds) {
  const workbench::ClassInfo* cls = FindClass(className);
  if (cls == nullptr) {
    std::fprintf(stderr, "bench: no class %s\n", className.c_str());
    std::abort();
  }
  // Stored before the construct slot runs. The vector holds pointers, so the returned reference
  // stays valid as more controls are added.
  controls_.push_back(std::make_unique<LeanControl>(*this, *cls, bounds));
  LeanControl& control = *controls_.back();
  control.Construct();
  // Asked for after construction, when the plug-in has had its chance to make a widget. A null
  // answer gets a plain drawing area instead.
  auto* native = static_cast<GtkWidget*>(control.NativeHandle());
  control.widget = native != nullptr ? native : gtk_drawing_area_new();
  gtk_fixed_put(GTK_FIXED(fixed_), control.widget, bounds.left, bounds.top);
  gtk_widget_set_size_request(control.widget, std::max(1, bounds.right - bounds.left),
                              std::max(1, bounds.bottom - bounds.top));
  gtk_widget_show_all(control.widget);
  return control;
}

// The destruct slot runs first, while block and widget still exist. Erasing the entry frees the
// control, so the caller's reference is dead afterwards.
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

// The object starts with one hold and is owned by keep_, as are the pictures and colour groups
// made below.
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
  // The limit keeps a source that constantly queues new events from looping here forever; FALSE
  // makes an iteration return instead of waiting.
  for (int i = 0; i < 10000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

}  // namespace bench
