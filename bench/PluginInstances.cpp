/*
 * Drives one plug-in control through a common interface in either of two hosts, so the same case
 * can run against both. LoadHosts brings up GTK, then the workbench, then the lean host, and must
 * succeed before CreateInstance is used. An instance creates its control in the chosen host, pairs
 * it with a Graphics of the same size and forwards property, mouse and draw calls. The two classes
 * differ mainly in how they make handles and in the log clearing that the workbench needs.
 */
#include "PluginInstances.h"

#include <cstdio>

namespace bench {
namespace {

// The workbench logs every Graphics call and every raised event; the logs
// are emptied now and then so that a long run does not grow them without
// bound. Emptying them is part of the workbench's accounting cost.
constexpr int kLogFlushInterval = 256;

// Holds references to a control and a Graphics obtained from the workbench, so the host has to
// outlive the instance.
class WorkbenchInstance : public PluginInstance {
 public:
  // The bounds take bottom before right, so height comes first: 200 wide by 50 high is passed as
  // {0, 0, 50, 200}. Sizes must fit in 16 bits. The control is declared before the Graphics
  // because making the Graphics needs it.
  WorkbenchInstance(workbench::Host& host, const std::string& className, int width, int height)
      : host_(host), control_(host.Create(className, abi::ControlBounds{0, 0, static_cast<int16_t>(height),
                                                                        static_cast<int16_t>(width)})),
        graphics_(host.MakeRedrawGraphics(control_, width, height)) {}

  void SetInteger(const std::string& property, int32_t value) override { control_.SetInteger(property, value); }
  void SetBoolean(const std::string& property, bool value) override { control_.SetBoolean(property, value); }
  void SetString(const std::string& property, const std::string& text) override {
    control_.SetString(property, text);
  }
  void SetColor(const std::string& property, uint32_t rgb) override {
    const workbench::PropertyInfo* info = control_.cls().FindProperty(property);
    // An object property needs a colour group; others take the number itself, so 0x336699 is set
    // as 3368601. A name that is not found also goes to SetInteger.
    if (info != nullptr && info->kind == workbench::ValueKind::Object) {
      control_.SetObject(property, host_.MakeColorGroup(rgb));
    } else {
      control_.SetInteger(property, static_cast<int32_t>(rgb));
    }
  }
  void SetPicture(const std::string& property, int width, int height) override {
    // The same opaque colour as in the lean instance, so both hosts give the plug-in an equal
    // picture.
    control_.SetObject(property, host_.MakePicture(width, height, 0xFF336699));
  }
  void SetEnabled(bool enabled) override { control_.SetEnabled(enabled); }
  void MouseEnter() override { control_.MouseEnter(); }
  void MouseMove(int32_t x, int32_t y) override { control_.MouseMove(x, y); }
  bool MouseDown(int32_t x, int32_t y) override { return control_.MouseDown(x, y); }
  void FocusGained() override { control_.FocusGained(); }
  void Handle(const std::string& eventName) override { control_.Handle(eventName); }

  void MouseDrag(int32_t x, int32_t y) override {
    control_.MouseDrag(x, y);
    if (++calls_ % kLogFlushInterval == 0) host_.logs().ClearEvents();
  }
  int32_t GetInteger(const std::string& property) override { return control_.GetInteger(property); }
  bool GetBoolean(const std::string& property) override { return control_.GetBoolean(property); }
  void ReadString(const std::string& property) override { control_.GetStringRef(property); }
  void Idle() override { control_.Idle(); }

  cairo_surface_t* Surface() const override { return graphics_.surface(); }

  void Draw() override {
    control_.Redraw(graphics_);
    // Counting starts at 1, so in a run of draws alone the recorded calls are cleared after draws
    // 256, 512 and so on.
    if (++calls_ % kLogFlushInterval == 0) graphics_.ClearCalls();
  }

 private:
  workbench::Host& host_;
  workbench::Control& control_;
  workbench::Graphics& graphics_;
  uint64_t calls_ = 0;
};

// Owns its redraw Graphics, which is separate from the one the control's Screen makes. The control
// belongs to the host and stays there when the instance goes.
class LeanInstance : public PluginInstance {
 public:
  LeanInstance(LeanHost& host, const std::string& className, int width, int height)
      : host_(host), control_(host.Create(className, abi::ControlBounds{0, 0, static_cast<int16_t>(height),
                                                                        static_cast<int16_t>(width)})),
        graphics_(width, height, 0, 0) {
    // Handles the GTK events left by creating and showing the widget now, rather than during later
    // calls.
    host_.PumpEvents();
  }

  void SetInteger(const std::string& property, int32_t value) override { control_.SetInteger(property, value); }
  void SetBoolean(const std::string& property, bool value) override { control_.SetBoolean(property, value); }
  void SetString(const std::string& property, const std::string& text) override {
    // The host keeps the new string, so it outlives this call; repeated sets add up until the host
    // is destroyed.
    control_.SetHandle(property, host_.MakeString(text)->handle());
  }
  void SetColor(const std::string& property, uint32_t rgb) override {
    // Property ends the process on an unknown name, so no null test is needed here.
    const workbench::PropertyInfo& info = control_.Property(property);
    if (info.kind == workbench::ValueKind::Object) {
      control_.SetHandle(property, host_.MakeColorGroup(rgb)->handle());
    } else {
      control_.SetInteger(property, static_cast<int32_t>(rgb));
    }
  }
  void SetPicture(const std::string& property, int width, int height) override {
    control_.SetHandle(property, host_.MakePicture(width, height, 0xFF336699)->handle());
  }
  // Changes the host's flag without calling a plug-in slot.
  void SetEnabled(bool enabled) override { control_.enabled = enabled; }
  void MouseEnter() override { control_.MouseEnter(); }
  void MouseMove(int32_t x, int32_t y) override { control_.MouseMove(x, y); }
  bool MouseDown(int32_t x, int32_t y) override { return control_.MouseDown(x, y); }
  void FocusGained() override { control_.FocusGained(); }
  void Handle(const std::string& eventName) override { control_.Handle(eventName); }

  void MouseDrag(int32_t x, int32_t y) override { control_.MouseDrag(x, y); }
  int32_t GetInteger(const std::string& property) override { return control_.GetInteger(property); }
  bool GetBoolean(const std::string& property) override { return control_.GetBoolean(property); }
  // GetHandle has already ended the getter's hold, so the returned pointer is dropped unread.
  void ReadString(const std::string& property) override { control_.GetHandle(property); }
  void Idle() override { control_.Idle(); }

  cairo_surface_t* Surface() const override { return graphics_.surface; }
  void Draw() override { control_.Redraw(graphics_.handle()); }

 private:
  LeanHost& host_;
  LeanControl& control_;
  LeanGraphics graphics_;
};

}  // namespace

const char* HostName(HostKind kind) { return kind == HostKind::Workbench ? "workbench" : "lean"; }

// The output is filled in after both loads succeed, so a failure leaves it untouched. Call this
// once: after a success, a second call returns false because a lean host is already loaded.
bool LoadHosts(const std::string& pluginPath, Hosts* hosts, std::string* error) {
  // Comes first because loading the lean host creates GTK widgets.
  if (!workbench::EnsureGtk(error)) return false;
  // Both hosts live until the process ends; neither is torn down at exit,
  // when GTK may already be gone.
  static workbench::Host& workbenchHost = *new workbench::Host();
  // Installed before Load, so errors reported during loading also reach stderr.
  workbenchHost.errors().SetFailureHook([](const workbench::HostError& failure) {
    std::fprintf(stderr, "bench: workbench error: %s\n", workbench::Describe(failure).c_str());
  });
  if (!workbenchHost.Load(pluginPath)) {
    *error = workbenchHost.loadError();
    return false;
  }
  static LeanHost& leanHost = *new LeanHost();
  if (!leanHost.Load(pluginPath, error)) return false;
  hosts->workbench = &workbenchHost;
  hosts->lean = &leanHost;
  return true;
}

// Both host pointers come from LoadHosts and are used without a test. The caller owns the
// instance, not the control's host.
std::unique_ptr<PluginInstance> CreateInstance(const Hosts& hosts, HostKind kind, const std::string& className,
                                               int width, int height) {
  if (kind == HostKind::Workbench) {
    return std::make_unique<WorkbenchInstance>(*hosts.workbench, className, width, height);
  }
  return std::make_unique<LeanInstance>(*hosts.lean, className, width, height);
}

}  // namespace bench
