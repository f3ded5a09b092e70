#include "host/Host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host/EventHandlers.h"
#include "host/GtkObjects.h"
#include "host/Internal.h"

namespace workbench {

struct Host::HostClassRecord {
  std::string name;
  std::string superclass;          // empty for a root class
  const ClassInfo* control = nullptr;  // for registered control classes
};

namespace {

// Live hosts, newest last; the newest is current. Load makes its host
// current for the length of REALPluginMain.
std::vector<Host*> g_hosts;
Host* g_loading = nullptr;

constexpr size_t kMaxClasses = 256;
constexpr int kMaxPumpIterations = 10000;

std::string HexToken(uint64_t token) {
  char text[32];
  std::snprintf(text, sizeof text, "the token 0x%llx", static_cast<unsigned long long>(token));
  return text;
}

std::string TemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// Copies the library to a private file, so that each load gets a fresh copy
// of the plug-in's process-wide state.
std::string CopyToPrivateFile(const std::string& source, std::string& error) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    error = "cannot read " + source;
    return {};
  }
  std::string pattern = TemporaryDirectory() + "/vantrel-plugin-XXXXXX.so";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemps(name.data(), 3);
  if (fd < 0) {
    error = "cannot create a temporary copy of " + source;
    return {};
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  close(fd);
  if (written != bytes.size()) {
    unlink(name.data());
    error = "cannot write the temporary copy of " + source;
    return {};
  }
  return name.data();
}

}  // namespace

namespace {

// Takes in what the X server still has for us and runs the default main
// context until it is idle (bounded), so that what GTK destroys or frees
// on an event or from an idle callback is gone.
void SettleMainLoop() {
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  for (int i = 0; i < kMaxPumpIterations && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

// Makes once what GTK makes on first use and keeps for the process (the
// theme's and the settings' style providers and the like), so that the
// first instance of a run is not charged with it.
void WarmUpGtk() {
  GtkWidget* window = gtk_offscreen_window_new();
  GtkWidget* fixed = gtk_fixed_new();
  GtkWidget* button = gtk_button_new_with_label("warm");
  gtk_fixed_put(GTK_FIXED(fixed), button, 0, 0);
  gtk_container_add(GTK_CONTAINER(window), fixed);
  gtk_widget_show_all(window);
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_label("warm"));
  gtk_menu_attach_to_widget(GTK_MENU(menu), button, nullptr);
  gtk_widget_show_all(menu);
  SettleMainLoop();
  gtk_widget_destroy(menu);
  gtk_widget_destroy(window);
  SettleMainLoop();
}

}  // namespace

bool EnsureGtk(std::string* message) {
  static int state = 0;  // 0 untried, 1 ready, 2 failed
  if (state == 0) {
    state = gtk_init_check(nullptr, nullptr) ? 1 : 2;
    if (state == 1) {
      StartCountingGtkObjects();
      WarmUpGtk();
    }
  }
  if (state == 2 && message) {
    const char* display = std::getenv("DISPLAY");
    *message = std::string("gtk_init_check failed; DISPLAY is ") +
               (display ? std::string("\"") + display + "\"" : std::string("not set"));
  }
  return state == 1;
}

Host::Host(HostOptions options)
    : options_(std::move(options)),
      guiThread_(std::this_thread::get_id()),
      ledger_([this](ErrorKind kind, const std::string& where, const std::string& message) {
        ReportError(kind, where, message);
      }) {
  g_hosts.push_back(this);
  ledger_.SetHolderNamer([this](const void* holder) {
    HostItem* item = FindItem(holder);
    return item ? item->Describe() : std::string("an instance no longer known");
  });
  ledger_.SetEndHook([this](HoldAccount& account) {
    HostItem* item = FindItem(account.handle);
    if (!item) return;
    item->End();
    if (item->kind() == ObjectKind::Graphics) endedGraphics_.push_back(static_cast<Graphics*>(item));
  });
  classes_.reserve(kMaxClasses);
  auto addClass = [this](std::string name, std::string superclass) {
    auto record = std::make_unique<HostClassRecord>();
    record->name = std::move(name);
    record->superclass = std::move(superclass);
    hostClasses_.push_back(std::move(record));
  };
  addClass(abi::names::kDesktopUIControl, "");
  addClass(abi::names::kRuntimeException, "");
  addClass(abi::names::kOutOfBoundsException, abi::names::kRuntimeException);
  addClass("MenuItem", "");
  addClass("DesktopMenuItem", "");
  addClass("Picture", "");
  addClass("Graphics", "");
  addClass("ColorGroup", "");
}

Host::~Host() {
  failureHook_ = nullptr;
  DestroyAll();
  endedInstances_.clear();
  handler_pool::ReleaseHost(this);
  if (window_) gtk_widget_destroy(window_);
  items_.clear();
  g_hosts.erase(std::remove(g_hosts.begin(), g_hosts.end(), this), g_hosts.end());
}

Host* Host::Current() {
  if (g_loading) return g_loading;
  return g_hosts.empty() ? nullptr : g_hosts.back();
}

// ---------------------------------------------------------------------------
// Loading and resolving

bool Host::Load(const std::string& pluginPath) {
  loadError_.clear();
  std::string error;
  const std::string copy = CopyToPrivateFile(pluginPath, error);
  if (copy.empty()) {
    loadError_ = error;
    ReportError(ErrorKind::Load, "Load", loadError_);
    return false;
  }
  void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  unlink(copy.c_str());
  if (!library) {
    loadError_ = std::string("dlopen failed: ") + dlerror();
    ReportError(ErrorKind::Load, "Load", loadError_);
    return false;
  }
  void* symbol = dlsym(library, abi::names::kPluginMain);
  if (!symbol) {
    loadError_ = std::string(pluginPath) + " exports no " + abi::names::kPluginMain;
    ReportError(ErrorKind::Load, "Load", loadError_);
    return false;
  }
  // The library stays loaded: GTK may still refer to what the plug-in made.
  pluginMain_ = reinterpret_cast<abi::PluginMain>(symbol);
  pluginSegments_ = AddressMap::OfLoadedObject(symbol);
  Host* outer = g_loading;
  g_loading = this;
  pluginMain_(&Host::Resolve);
  g_loading = outer;
  return true;
}

void* Host::Resolve(const char* name) {
  Host* host = Current();
  if (!host) {
    std::fprintf(stderr, "workbench: the resolver was called with no current host\n");
    return nullptr;
  }
  if (!name) {
    host->ReportError(ErrorKind::BadArgument, "resolver", "asked for a null name");
    return nullptr;
  }
  return host->EntryPoint(name);
}

void* Host::EntryPoint(std::string_view name) {
  OnGuiThread("resolver");
  auto it = resolveCounts_.find(name);
  if (it == resolveCounts_.end()) it = resolveCounts_.emplace(std::string(name), 0).first;
  ++it->second;
  if (options_.omittedEntryPoints.count(std::string(name))) return nullptr;
  void* address = internal::EntryPointAddress(name);
  if (!address) unknownNames_.emplace_back(name);
  return address;
}

int Host::ResolveCount(std::string_view name) const {
  auto it = resolveCounts_.find(name);
  return it == resolveCounts_.end() ? 0 : it->second;
}

int Host::TotalResolveCount() const {
  int total = 0;
  for (const auto& [name, count] : resolveCounts_) total += count;
  return total;
}

int Host::ClassLookupCount(std::string_view className) const {
  auto it = classLookups_.find(className);
  return it == classLookups_.end() ? 0 : it->second;
}

int Host::MethodLookupCount(std::string_view declaration) const {
  auto it = methodLookups_.find(declaration);
  return it == methodLookups_.end() ? 0 : it->second;
}

void Host::NoteMethodLookup(const std::string& declaration, bool found) {
  ++methodLookups_[declaration];
  if (!found) unknownDeclarations_.push_back(declaration);
}

// ---------------------------------------------------------------------------
// Registration and classes

// The host writes `dataOffset` and the tokens into the plug-in's records:
// they must be writable, or the write is reported instead of made.
void Host::WriteIntoRecord(const AddressMap& map, void* field, uint64_t value, const std::string& what) {
  if (!map.Writable(field, sizeof value)) {
    ReportError(ErrorKind::Registration, abi::names::kPluginRegisterControl,
                what + " does not lie in a writable part of " + map.name());
    return;
  }
  std::memcpy(field, &value, sizeof value);
}

// Records of the loaded plug-in that changed since registration, outside
// the fields the host writes. Each change is reported once.
void Host::CheckRecordsUnchanged() {
  for (ClassInfo& info : classes_) {
    if (!info.fromLoadedObject) continue;
    for (const std::string& change : TakeRecordChanges(info)) {
      ReportError(ErrorKind::Registration, "end of test", change);
    }
  }
}

void Host::RegisterControlDefinition(void* definition) {
  ++registerControlCalls_;
  if (!definition) {
    ReportError(ErrorKind::NullHandle, abi::names::kPluginRegisterControl,
                "called with a null definition");
    return;
  }
  if (classes_.size() >= kMaxClasses) {
    ReportError(ErrorKind::Registration, abi::names::kPluginRegisterControl,
                "more than " + std::to_string(kMaxClasses) + " classes");
    return;
  }
  // Records the plug-in registers while it loads must lie in its own load
  // segments; others (built by a test in its own memory) in readable memory.
  const bool fromPlugin = g_loading == this && !pluginSegments_.empty();
  const AddressMap map = fromPlugin ? pluginSegments_ : AddressMap::OfProcess();
  ClassInfo info = ReadControlDefinition(definition, map);
  const size_t index = classes_.size();
  for (const std::string& fault : info.layoutFaults) {
    ReportError(ErrorKind::Registration, abi::names::kPluginRegisterControl, fault);
  }
  if (!info.readable) return;
  info.fromLoadedObject = fromPlugin;
  if (FindClass(info.name)) {
    ReportError(ErrorKind::Registration, abi::names::kPluginRegisterControl,
                "class " + info.name + " registered twice");
  }

  // Each class gets its own offset, so that a plug-in that adds another
  // class's offset reads the wrong bytes.
  const uint64_t dataOffset = kFirstDataOffset + kDataOffsetStride * index;
  WriteIntoRecord(map, static_cast<char*>(definition) + abi::control_definition::kDataOffset,
                  dataOffset, info.name + " dataOffset");
  info.dataOffset = dataOffset;
  info.registrationIndex = index;

  for (size_t i = 0; i < info.events.size(); ++i) {
    const uint64_t token = ++nextToken_;
    void* record = const_cast<void*>(info.events[i].record);
    WriteIntoRecord(map, static_cast<char*>(record) + abi::event_definition::kToken, token,
                    info.name + "." + info.events[i].name + " token");
    info.events[i].token = token;
    tokens_[token] = TokenTarget{index, i};
    ShareTokenWithEarlierClasses(info.events[i].record, token);
  }

  classes_.push_back(std::move(info));
  auto record = std::make_unique<HostClassRecord>();
  record->name = classes_.back().name;
  record->superclass = classes_.back().IsDesktop() ? abi::names::kDesktopUIControl : "";
  record->control = &classes_.back();
  hostClasses_.push_back(std::move(record));
}

// An event record that an earlier class registered too now holds the later
// token, and that token is the one both classes' instances look up with.
void Host::ShareTokenWithEarlierClasses(const void* eventRecord, uint64_t token) {
  for (ClassInfo& earlier : classes_) {
    for (EventInfo& event : earlier.events) {
      if (event.record == eventRecord) event.token = token;
    }
  }
}

const ClassInfo* Host::FindClass(std::string_view name) const {
  for (const ClassInfo& info : classes_) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

const ClassInfo& Host::Class(std::string_view name) const {
  const ClassInfo* info = FindClass(name);
  if (!info) {
    const_cast<Host*>(this)->ReportError(ErrorKind::Usage, "Class",
                                         "no class " + std::string(name) + " is registered");
    throw std::out_of_range("no registered class " + std::string(name));
  }
  return *info;
}

std::vector<std::string> Host::ClassNames() const {
  std::vector<std::string> names;
  for (const ClassInfo& info : classes_) names.push_back(info.name);
  return names;
}

std::optional<Host::TokenTarget> Host::TokenOwner(uint64_t token) const {
  auto it = tokens_.find(token);
  if (it == tokens_.end()) return std::nullopt;
  return it->second;
}

abi::HostClass Host::ClassHandle(std::string_view name) const {
  for (const auto& record : hostClasses_) {
    if (record->name == name) return reinterpret_cast<abi::HostClass>(record.get());
  }
  return nullptr;
}

std::string Host::ClassNameOf(abi::HostClass cls) const {
  for (const auto& record : hostClasses_) {
    if (reinterpret_cast<abi::HostClass>(record.get()) == cls) return record->name;
  }
  return {};
}

bool Host::IsInstanceOf(HostItem& item, abi::HostClass cls) const {
  const std::string target = ClassNameOf(cls);
  if (target.empty()) return false;
  std::string name;
  switch (item.kind()) {
    case ObjectKind::Control: name = static_cast<Control&>(item).className(); break;
    case ObjectKind::Exception:
    case ObjectKind::Generic: name = static_cast<GenericObject&>(item).className(); break;
    case ObjectKind::MenuItem: name = "MenuItem"; break;
    case ObjectKind::DesktopMenuItem: name = "DesktopMenuItem"; break;
    case ObjectKind::Picture: name = "Picture"; break;
    case ObjectKind::Graphics: name = "Graphics"; break;
    case ObjectKind::ColorGroup: name = "ColorGroup"; break;
    default: return false;
  }
  for (int depth = 0; depth < 16 && !name.empty(); ++depth) {
    if (name == target) return true;
    abi::HostClass handle = ClassHandle(name);
    if (!handle) return false;
    name = reinterpret_cast<const HostClassRecord*>(handle)->superclass;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Instances

Control& Host::Create(std::string_view className) {
  const ClassInfo& info = Class(className);
  abi::ControlBounds bounds;
  bounds.top = options_.newControlTop;
  bounds.left = options_.newControlLeft;
  bounds.bottom = static_cast<int16_t>(bounds.top + static_cast<int>(info.defaultHeight));
  bounds.right = static_cast<int16_t>(bounds.left + static_cast<int>(info.defaultWidth));
  return Create(className, bounds);
}

Control& Host::Create(std::string_view className, const abi::ControlBounds& bounds) {
  const ClassInfo& info = Class(className);
  auto owned = std::make_unique<Control>(*this, info, InstanceDataRegions(info));
  Control& control = *owned;
  Adopt(std::move(owned));
  ledger_.HostLock(*ledger_.Find(control.address()));
  controls_.push_back(&control);
  control.SetHasScreen(options_.controlScreens);
  control.SetBounds(bounds);

  if (controls_.size() == 1) CountGtkObjectsBeforeFirstConstruct();
  CallbackScope scope(*this, control, "Create");
  control.CallConstruct();
  auto* native = static_cast<GtkWidget*>(control.NativeHandle());
  if (native && !GTK_IS_WIDGET(native)) {
    ReportError(ErrorKind::BadArgument, "nativeHandle",
                control.Describe() + " answered an address that is not a GtkWidget");
    native = nullptr;
  }
  PlaceWidget(control, native);
  return control;
}

std::vector<DataRegion> Host::InstanceDataRegions(const ClassInfo& cls) const {
  std::vector<DataRegion> regions{{cls.dataOffset, cls.dataSize}};
  if (!GenerationUnknowable() || !cls.IsDesktop()) return regions;
  for (const ClassInfo& other : classes_) {
    if (!other.IsDesktop() && other.behaviourTable == cls.behaviourTable) {
      regions.push_back({other.dataOffset, other.dataSize});
    }
  }
  return regions;
}

void Host::PlaceWidget(Control& control, GtkWidget* native) {
  std::vector<GtkWidget*> owned;
  if (native) owned.push_back(native);
  if (options_.widgetMode == WidgetMode::None) {
    control.AttachWidget(nullptr, false, native, owned);
    return;
  }
  GtkWidget* shown = native;
  if (!shown) {
    if (!EnsureGtk()) {
      ReportError(ErrorKind::Usage, "Create", "GTK is not initialised, so no widget was made");
      control.AttachWidget(nullptr, false, native, owned);
      return;
    }
    shown = gtk_drawing_area_new();
    owned.push_back(shown);
  }
  control.AttachWidget(shown, native != nullptr, native, owned);
  if (options_.widgetMode == WidgetMode::Realised) {
    EnsureWindow();
    if (fixed_) {
      const abi::ControlBounds bounds = control.bounds();
      gtk_fixed_put(GTK_FIXED(fixed_), shown, bounds.left, bounds.top);
      gtk_widget_set_size_request(shown, std::max(1, control.width()), std::max(1, control.height()));
      gtk_widget_show_all(shown);
      PumpEvents();
    }
  }
}

void Host::Destroy(Control& control) {
  if (!control.alive()) {
    ReportError(ErrorKind::Usage, "Destroy", control.Describe() + " is already destroyed");
    return;
  }
  // The whole teardown counts as one callback, so that what the plug-in's
  // widget handlers write while the widget goes is checked too.
  CallbackScope scope(*this, control, "Destroy");
  control.CallDestruct();
  CheckGuards(control, "destruct");
  control.MarkDestroyed();
  control.PoisonData();
  endedInstances_.push_back(&control);
  handler_pool::ReleaseFor(&control);
  control.DetachWidget();
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
  if (HoldAccount* account = ledger_.Find(control.address())) {
    ledger_.HostUnlock(*account, "Destroy");
  }
  PumpEvents();
  // Checked when the outermost callback returns: this teardown, or the
  // event handler that destroyed the instance, after which the plug-in may
  // still clean up.
  if (controls_.empty()) gtkCheckPending_ = true;
}

// GTK objects are counted from before the first instance's construct to
// after the last instance's destruct: whatever the plug-in made for its
// instances must be gone then. The host's own window is made first, so
// that it is not counted against them.
void Host::CountGtkObjectsBeforeFirstConstruct() {
  if (!CountingGtkObjects()) return;
  if (options_.widgetMode == WidgetMode::Realised) EnsureWindow();
  gtkBeforeInstances_ = CountGtkObjects();
}

void Host::CheckGtkObjectsAfterLastDestruct() {
  gtkCheckPending_ = false;
  if (!gtkBeforeInstances_) return;
  SettleMainLoop();
  const std::string leftOver = GtkObjectsLeftOver(*gtkBeforeInstances_, CountGtkObjects());
  gtkBeforeInstances_.reset();
  if (!leftOver.empty()) {
    ReportError(ErrorKind::Leak, "GTK objects",
                leftOver + " still alive after the last instance was destroyed");
  }
}

void Host::DestroyAll() {
  while (!controls_.empty()) Destroy(*controls_.back());
}

std::vector<Control*> Host::liveControls() const { return controls_; }

Control* Host::FindControl(abi::ControlInstance instance) const {
  HostItem* item = FindItem(instance);
  return item && item->kind() == ObjectKind::Control ? static_cast<Control*>(item) : nullptr;
}

// ---------------------------------------------------------------------------
// Callbacks

void Host::EndOutermostCallback(const std::string& what) {
  for (Control* control : controls_) CheckGuards(*control, what);
  std::vector<Control*> ended;
  ended.swap(endedInstances_);
  for (Control* control : ended) {
    CheckGuards(*control, what);
    const std::string damage = control->PoisonDamage();
    if (!damage.empty()) {
      ReportError(ErrorKind::InstanceData, what,
                  control->Describe() + " was written after its destruct: " + damage);
    }
    ForgetDescriptionsIn(*control);
    control->FreeInstanceBlock();
  }
}

// Picture descriptions the plug-in kept in an instance's data go with its
// block: the host must not read them once it is freed. (An unlock does not
// say which record it ends, so one in a freed block can still be listed.)
void Host::ForgetDescriptionsIn(const Control& control) {
  const auto* begin = static_cast<const unsigned char*>(control.address());
  const auto* end = begin + control.blockSize();
  for (const auto& item : items_) {
    if (item->kind() != ObjectKind::Picture) continue;
    auto& locked = static_cast<Picture&>(*item).lockedDescriptions;
    locked.erase(std::remove_if(locked.begin(), locked.end(),
                                [&](const Picture::LockedDescription& description) {
                                  return description.address >= begin && description.address < end;
                                }),
                 locked.end());
  }
}

// Reports damaged guard bytes once: they are restored after the report.
void Host::CheckGuards(Control& control, const std::string& when) {
  const std::string damage = control.GuardDamage();
  if (damage.empty()) return;
  ReportError(ErrorKind::InstanceData, when,
              control.Describe() + " wrote outside its instance data: " + damage);
  control.FillGuards();
}

std::string Host::DescribeForeignToken(uint64_t token) const {
  auto target = TokenOwner(token);
  if (!target) return "a token this host never wrote";
  const ClassInfo& owner = classes_[target->classIndex];
  const EventInfo& event = owner.events[target->eventIndex];
  const std::string name = owner.name + "." + event.name;
  if (event.token != token) return "the token " + name + " had until a later registration overwrote it";
  return "the token of " + name;
}

bool Host::GenerationUnknowable() const {
  return options_.omittedEntryPoints.count(abi::names::kRuntimeObjectIsa) > 0 ||
         options_.omittedEntryPoints.count(abi::names::kPluginObjectType) > 0 ||
         options_.omittedClasses.count(abi::names::kDesktopUIControl) > 0;
}

void* Host::HandlerFor(Control& control, uint64_t token) {
  // Only the tokens in the event table of the instance's own class name its
  // events: the other generation's token, a token cut to 32 bits or one
  // overwritten by a later registration names no handler of this instance.
  const ClassInfo& own = control.cls();
  const ClassInfo* eventClass = &own;
  const EventInfo* found = nullptr;
  for (const EventInfo& candidate : own.events) {
    if (candidate.token == token) found = &candidate;
  }
  if (!found && GenerationUnknowable()) {
    // This host cannot tell the plug-in an instance's generation, so a
    // Desktop instance rightly takes itself for classic and asks with its
    // classic partner's token.
    auto target = TokenOwner(token);
    const ClassInfo* partner = target ? &classes_[target->classIndex] : nullptr;
    if (partner && partner->behaviourTable == own.behaviourTable &&
        partner->events[target->eventIndex].token == token) {
      eventClass = partner;
      found = &partner->events[target->eventIndex];
    }
  }
  if (!found) {
    ReportError(ErrorKind::BadArgument, abi::names::kGetEventInstance,
                control.Describe() + " asked with " + HexToken(token) + ", " + DescribeForeignToken(token) +
                    ", which is not in the event table of " + own.name);
    return nullptr;
  }
  const EventInfo& event = *found;
  if (!control.ScriptFor(event.name)) return nullptr;
  HandlerBinding binding;
  binding.host = this;
  binding.control = &control;
  binding.eventClass = eventClass->name;
  binding.name = event.name;
  binding.declaration = event.declaration;
  binding.signature = ParseDeclaration(event.declaration);
  void* handler = handler_pool::Acquire(binding);
  if (!handler) {
    ReportError(ErrorKind::Usage, abi::names::kGetEventInstance,
                handler_pool::Supports(binding.signature)
                    ? "every handler for \"" + event.declaration + "\" is in use"
                    : "no handler can take the signature \"" + event.declaration + "\"");
  }
  return handler;
}

// ---------------------------------------------------------------------------
// Callbacks

Host::CallbackScope::CallbackScope(Host& host, const Control& control, std::string what)
    : host_(host), outerHolder_(host.ledger_.currentHolder()) {
  host_.callbackStack_.push_back(RunningCallback{&control, std::move(what)});
  host_.ledger_.SetCurrentHolder(control.address());
}

Host::CallbackScope::~CallbackScope() {
  host_.ledger_.SetCurrentHolder(outerHolder_);
  std::string what = std::move(host_.callbackStack_.back().what);
  host_.callbackStack_.pop_back();
  if (host_.callbackStack_.empty()) host_.AfterOutermostCallback(what);
}

void Host::AfterOutermostCallback(const std::string& what) {
  ReportDrawingAfterEnd();
  EndOutermostCallback(what);
  if (gtkCheckPending_ && controls_.empty()) CheckGtkObjectsAfterLastDestruct();
}

void Host::ReportDrawingAfterEnd() {
  auto drawn = [](const Graphics* graphics) { return graphics->DrawnIntoAfterEnd(); };
  for (Graphics* graphics : endedGraphics_) {
    if (!drawn(graphics)) continue;
    ReportError(ErrorKind::DeadHandle, "cairo context",
                "the plug-in drew into the cairo context of Graphics " + graphics->Describe() +
                    " after the Graphics ended");
  }
  endedGraphics_.erase(std::remove_if(endedGraphics_.begin(), endedGraphics_.end(), drawn),
                       endedGraphics_.end());
}

void Host::RetireStringData(StringDataRecord record) {
  char* text = record.text.get();
  OverwriteEndedText(text, std::strlen(text));
  retiredTexts_.push_back(std::move(record.text));
}

// ---------------------------------------------------------------------------
// Objects

void Host::RegisterItem(HostItem* item) {
  itemsByHandle_[item->address()] = item;
  HoldAccount* account = &ledger_.Open(item->address(), item->kind(), item->Describe(), 0, 0);
  std::memcpy(static_cast<char*>(item->address()) + offsetof(BlockHeader, holds), &account,
              sizeof account);
}

void Host::Adopt(std::unique_ptr<HostItem> item) {
  RegisterItem(item.get());
  items_.push_back(std::move(item));
}

void Host::NoteHostText(std::string_view bytes) {
  if (!IsUtf8(bytes)) hostGaveNonUtf8Text_ = true;
}

abi::HostString Host::MakeString(std::string_view text, uint32_t encoding) {
  NoteHostText(text);
  auto owned = std::make_unique<StringObject>(*this, std::string(text), encoding);
  StringObject& string = *owned;
  Adopt(std::move(owned));
  ledger_.HostLock(*ledger_.Find(string.address()));
  return string.handle();
}

StringObject& Host::NewPluginString(std::string bytes, uint32_t encoding) {
  auto owned = std::make_unique<StringObject>(*this, std::move(bytes), encoding);
  StringObject& string = *owned;
  Adopt(std::move(owned));
  ledger_.HandToPlugin(*ledger_.Find(string.address()));
  return string;
}

StringObject* Host::FindString(abi::HostString string) const {
  HostItem* item = FindItem(string);
  return item && item->kind() == ObjectKind::String ? static_cast<StringObject*>(item) : nullptr;
}

std::string Host::StringText(abi::HostString string) const {
  StringObject* object = FindString(string);
  return object ? object->bytes() : std::string();
}

Graphics& Host::MakeGraphics(int width, int height, const GraphicsSetup& setup) {
  auto owned = std::make_unique<Graphics>(*this, width, height, setup, nullptr, nullptr);
  Graphics& graphics = *owned;
  Adopt(std::move(owned));
  ledger_.HostLock(*ledger_.Find(graphics.address()));
  return graphics;
}

Graphics& Host::LendGraphics(Graphics& canvas) {
  auto owned = std::make_unique<Graphics>(*this, canvas);
  Graphics& graphics = *owned;
  Adopt(std::move(owned));
  ledger_.HostLock(*ledger_.Find(graphics.address()));
  return graphics;
}

GraphicsSetup RedrawAtSetup(double scale) {
  GraphicsSetup setup;
  setup.originX = kRedrawAtOrigin.x;
  setup.originY = kRedrawAtOrigin.y;
  setup.scale = scale;
  return setup;
}

Graphics& Host::MakeRedrawGraphics(const Control& control, GraphicsSetup setup) {
  const GraphicsPoint origin = control.OwnGraphicsOrigin();
  const abi::ControlBounds bounds = control.bounds();
  return MakeRedrawGraphics(control, std::max(1, bounds.right - origin.x), std::max(1, bounds.bottom - origin.y),
                            setup);
}

Graphics& Host::MakeRedrawGraphics(const Control& control, int width, int height, GraphicsSetup setup) {
  const GraphicsPoint origin = control.OwnGraphicsOrigin();
  setup.originX = origin.x;
  setup.originY = origin.y;
  return MakeGraphics(width, height, setup);
}

// The screen's pixel (0, 0) is the control's top-left corner. A Graphics in
// the parent's coordinates reaches it through a context moved by the
// bounds, so that its (0, 0) stays the parent's.
Graphics& Host::NewGraphicsOnScreen(Control& control) {
  const GraphicsPoint origin = control.OwnGraphicsOrigin();
  GraphicsSetup setup;
  setup.originX = origin.x;
  setup.originY = origin.y;
  setup.scale = options_.scale;
  auto owned = std::make_unique<Graphics>(*this, std::max(1, control.width()), std::max(1, control.height()), setup,
                                          control.screen(), &control);
  cairo_translate(owned->context(), origin.x - control.bounds().left, origin.y - control.bounds().top);
  Graphics& graphics = *owned;
  Adopt(std::move(owned));
  return graphics;
}

Graphics& Host::MakeScreenRedrawGraphics(Control& control) {
  Graphics& graphics = NewGraphicsOnScreen(control);
  ledger_.HostLock(*ledger_.Find(graphics.address()));
  return graphics;
}

Graphics* Host::NewScreenGraphics(Control& control) {
  if (!control.hasScreen() || !control.screen()) return nullptr;
  Graphics& graphics = NewGraphicsOnScreen(control);
  ledger_.HandToPlugin(*ledger_.Find(graphics.address()));
  control.NoteScreenGraphics(&graphics);
  return &graphics;
}

Picture& Host::MakePicture(int width, int height, uint32_t argb) {
  auto owned = std::make_unique<Picture>(*this, width, height, argb);
  Picture& picture = *owned;
  Adopt(std::move(owned));
  ledger_.HostLock(*ledger_.Find(picture.address()));
  return picture;
}

Menu& Host::MakeMenu(MenuKind kind, const std::string& text) {
  auto owned = std::make_unique<Menu>(*this, kind, text);
  Menu& menu = *owned;
  Adopt(std::move(owned));
  ledger_.HostLock(*ledger_.Find(menu.address()));
  return menu;
}

ColorGroup& Host::MakeColorGroup(abi::Color color) {
  auto owned = std::make_unique<ColorGroup>(*this, color);
  ColorGroup& group = *owned;
  Adopt(std::move(owned));
  ledger_.HostLock(*ledger_.Find(group.address()));
  return group;
}

Receiver& Host::MakeReceiver(const std::string& name) {
  auto owned = std::make_unique<Receiver>(*this, name);
  Receiver& receiver = *owned;
  Adopt(std::move(owned));
  ledger_.HostLock(*ledger_.Find(receiver.address()));
  return receiver;
}

GenericObject* Host::NewInstanceOf(abi::HostClass cls) {
  const std::string name = ClassNameOf(cls);
  if (name.empty()) return nullptr;
  auto owned = std::make_unique<GenericObject>(*this, ObjectKind::Generic, name);
  const bool isException = IsInstanceOf(*owned, ClassHandle(abi::names::kRuntimeException));
  if (isException) owned = std::make_unique<GenericObject>(*this, ObjectKind::Exception, name);
  GenericObject& object = *owned;
  Adopt(std::move(owned));
  ledger_.HandToPlugin(*ledger_.Find(object.address()));
  return &object;
}

void Host::Release(const void* handle) {
  HoldAccount* account = ledger_.Find(handle);
  if (!account) {
    ReportError(ErrorKind::Usage, "Release", "not a handle of this host");
    return;
  }
  ledger_.HostUnlock(*account, "Release");
}

HostItem* Host::FindItem(const void* handle) const {
  if (!handle || !ledger_.Find(handle)) return nullptr;
  auto it = itemsByHandle_.find(handle);
  return it == itemsByHandle_.end() ? nullptr : it->second;
}

HostRef Host::AdoptResult(void* handle, const std::vector<ObjectKind>& expected,
                          const std::string& where) {
  if (!handle) return HostRef();
  HoldAccount* account = ledger_.Check(handle, expected, where, false);
  if (!account) return HostRef();
  if (!ledger_.AdoptFromPlugin(*account, where)) return HostRef();
  return HostRef(this, handle);
}

// ---------------------------------------------------------------------------
// Logs, errors, checks

std::vector<std::string> Host::EventNames() const {
  std::vector<std::string> names;
  for (const RaisedEvent& event : eventLog_) names.push_back(event.name);
  return names;
}

std::vector<std::string> Host::EventNamesFor(const Control& control) const {
  std::vector<std::string> names;
  for (const RaisedEvent& event : eventLog_) {
    if (event.control == &control) names.push_back(event.name);
  }
  return names;
}

void Host::NoteEvent(RaisedEvent event) { eventLog_.push_back(std::move(event)); }

void Host::ClearLogs() {
  eventLog_.clear();
  pictureDraws_.clear();
  actionLog_.clear();
  raisedExceptions_.clear();
  acceleratorCalls_.clear();
  for (Control* control : controls_) control->ClearInvalidations();
}

bool Host::OnGuiThread(const char* where) {
  if (std::this_thread::get_id() == guiThread_) return true;
  ReportError(ErrorKind::WrongThread, where, "called off the GUI thread");
  return false;
}

void Host::ReportError(ErrorKind kind, const std::string& where, const std::string& message) {
  errors_.push_back(HostError{kind, where, message});
  if (failureHook_) failureHook_(errors_.back());
}

std::vector<HostError> Host::TakeErrorsFrom(size_t index) {
  if (index >= errors_.size()) return {};
  std::vector<HostError> taken(errors_.begin() + static_cast<std::ptrdiff_t>(index), errors_.end());
  errors_.resize(index);
  return taken;
}

std::vector<HostError> Host::FinalCheck() {
  const size_t before = errors_.size();
  CheckRecordsUnchanged();
  ReportDrawingAfterEnd();
  for (const LeakReport& leak : ledger_.Leaks()) {
    ReportError(ErrorKind::Leak, "end of test",
                std::string(ObjectKindName(leak.kind)) + " " + leak.description +
                    " is still held " + std::to_string(leak.pluginHolds) +
                    " time(s) by the plug-in, taken by " + leak.takenBy);
  }
  for (const auto& item : items_) {
    if (item->kind() != ObjectKind::Picture) continue;
    const auto& picture = static_cast<const Picture&>(*item);
    if (picture.descriptionLocks() > 0) {
      ReportError(ErrorKind::PictureDescription, "end of test",
                  "Picture " + picture.Describe() + " has " +
                      std::to_string(picture.descriptionLocks()) +
                      " description lock(s) without unlock");
    }
  }
  for (const auto& [text, record] : stringData_) {
    ReportError(ErrorKind::StringData, "end of test",
                "StringData of " + record.description + " was never disposed");
  }
  // Unknown names are events, not state: each is reported once.
  if (options_.unknownNamesAreErrors) {
    for (; unknownNamesReported_ < unknownNames_.size(); ++unknownNamesReported_) {
      ReportError(ErrorKind::BadArgument, "resolver",
                  "the plug-in asked for \"" + unknownNames_[unknownNamesReported_] +
                      "\", which the host does not know");
    }
  }
  return std::vector<HostError>(errors_.begin() + static_cast<std::ptrdiff_t>(before), errors_.end());
}

// ---------------------------------------------------------------------------
// GTK

void Host::EnsureWindow() {
  if (window_) return;
  if (!EnsureGtk()) {
    ReportError(ErrorKind::Usage, "window", "GTK is not initialised (no display?)");
    return;
  }
  MakeHostGtkObjects([this] {
    window_ = gtk_offscreen_window_new();
    fixed_ = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window_), fixed_);
    gtk_widget_show_all(window_);
    PumpEvents();
  });
}

void Host::MakeHostGtkObjects(const std::function<void()>& make) {
  const GtkObjectCounts before = CountGtkObjects();
  make();
  if (gtkBeforeInstances_) AddGrowth(*gtkBeforeInstances_, before, CountGtkObjects());
}

void Host::PumpEvents() {
  if (!window_) return;
  for (int i = 0; i < kMaxPumpIterations && gtk_events_pending(); ++i) {
    gtk_main_iteration_do(FALSE);
  }
  // An offscreen window lays its children out on its frame clock, which
  // may not have run yet: do it now so that allocations match the bounds.
  gtk_container_check_resize(GTK_CONTAINER(window_));
}

}  // namespace workbench
