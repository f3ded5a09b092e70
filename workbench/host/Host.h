// The workbench host: loads a control plug-in the way the real host does,
// answers every entry point and host method it looks up, keeps the classes
// it registers, creates and drives instances, and accounts for every hold.
//
// Typical use in a test (see tests/support/HostTest.h for the fixture):
//
//   workbench::Control& control = host.Create(className);  // a registered class
//   control.SetBounds(10, 20, 32, 80);            // top, left, bottom, right
//   control.Handle("MouseDown");                  // the program handles it
//   control.MouseDown(30, 15);                    // ControlBounds coordinates
//   control.MouseUp(30, 15);
//   EXPECT_EQ(host.logs().EventNames(), (std::vector<std::string>{"MouseDown"}));
//   EXPECT_EQ(host.logs().events()[0].Int(0), 10);  // X relative to the control
//   workbench::Graphics& g = host.MakeGraphics(60, 22);
//   control.Redraw(g);
//   uint32_t argb = g.Pixel(5, 5);                // 0xAARRGGBB
//   uint32_t shown = control.ScreenPixel(5, 5);   // what immediate drawing left
//
// The class below shows its face in the order a test needs it: loading and
// options, making and ending controls, the objects a test makes, errors and
// the final check, then the parts the host owns, each with a face of its
// own: the objects by handle (ObjectTable), the errors (HostErrors), the
// logs (HostLogs), the holds (HoldLedger) and StringData records
// (StringDataTable), the class registry with its tokens and versions
// (ClassRegistry), what the plug-in looked up (Lookups), the tick clock
// (TickClock) and the GTK side (HostGtk). What the entry points, host
// methods and objects need of a Host beyond that is in host/Internal.h
// (internal::HostWiring), which tests do not use.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/Abi.h"
#include "host/ClassRegistry.h"
#include "host/Control.h"
#include "host/HostErrors.h"
#include "host/HostGtk.h"
#include "host/HostLogs.h"
#include "host/HostRef.h"
#include "host/Ledger.h"
#include "host/Lookups.h"
#include "host/ObjectTable.h"
#include "host/Objects.h"
#include "host/Records.h"
#include "host/StringDataTable.h"
#include "host/TickClock.h"

namespace workbench {

// Everything a test can tell the host. Read live: a change takes effect at
// the next entry point call, except where noted.
struct HostOptions {
  // Entry point names the resolver answers with null.
  std::set<std::string> omittedEntryPoints{};
  // Host method declarations that "REALLoadObjectMethod" and
  // "REALLoadGlobalMethod" answer with null, on every object.
  std::set<std::string> omittedMethods{};
  // Host classes "pluginObjectType" does not know (e.g. "DesktopUIControl").
  std::set<std::string> omittedClasses{};

  // Raw values of the Boolean results that are not per instance
  // ("RuntimeObjectIsa", "PluginGetStringData", ...). Only the low 8 bits
  // count for the plug-in.
  uint32_t trueValue = 1;
  uint32_t falseValue = 0;

  // Answers of the default-control entry points.
  std::string defaultCaption = "Ünïcødé ✓";
  std::string defaultFont = "DejaVu Sans";
  uint32_t defaultFontSize = 12;
  // "TextColor() As Color".
  abi::Color textColor = 0x000000;
  // What "LenB( s as string ) as integer" answers for every string instead
  // of its byte count: a host that answers 0, a negative count or one far
  // beyond the bytes "StringGetCString" hands out.
  std::optional<int64_t> lenBAnswer{};

  // Per-instance defaults, taken when an instance is created.
  WidgetMode widgetMode = WidgetMode::Realised;
  // How every control's widget is placed and its Graphics framed.
  PlacementRule placementRule = PlacementRule::OwnContainer;
  bool controlScreens = true;  // each control has a screen for immediate drawing
  // "REALGetControlGraphics" answers a Graphics onto the control's screen;
  // false: null, as from a host that draws only in its own paint (the
  // screens stay, and the host loop still redraws onto them).
  bool controlGraphics = true;
  // "REALDrawPicturePrimitive" takes its rectangle in the Graphics' own
  // coordinates instead of ControlBounds coordinates.
  bool picturesInGraphicsCoordinates = false;
  // The host loop calls mouseDrag on a captured control at each tick and
  // at a move to where the pointer already is; false: only when the
  // pointer moves.
  bool dragWhileHeld = true;
  // For Graphics made later (screens and MakeGraphics).
  HandleMode graphicsHandle = HandleMode::CairoContext;
  double scale = 1.0;  // device scale of screens (HiDPI)
  // The context around Graphics made by MakeGraphics whose setup names
  // none: a transform and a clip, as a window's context has.
  Surroundings surroundings{};

  // Bounds of a new instance: its class's default size at this position.
  int16_t newControlTop = 0;
  int16_t newControlLeft = 0;

  // The font size the host uses for a Graphics whose TextSize is 0.
  double defaultTextSize = 12.0;
  // Added to every width "StringWidth" measures (hinted metrics give whole
  // pixels). A host with unhinted or scaled text answers fractions: with
  // 0.6 here, a caller that rounds a width instead of truncating it is a
  // pixel off.
  double stringWidthFraction = 0.0;

  // Fail the test (through the failure hook at FinalCheck) when the plug-in
  // asks the resolver for a name the host does not know.
  bool unknownNamesAreErrors = true;
};

// The origin a redrawAt Graphics has unless a test asks for another: not
// (0, 0), so that a control that ignores the origin where it should use it,
// or uses it where it should not, draws in the wrong place.
inline constexpr GraphicsPoint kRedrawAtOrigin{5, 3};
GraphicsSetup RedrawAtSetup(double scale = 1.0);

namespace internal {
class HostWiring;
class CallbackScope;
}  // namespace internal

class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host the resolver serves. The newest live Host is current; when it
  // goes, the one before it is current again.
  static Host* Current();

  // ---- Loading and options -------------------------------------------------
  // Copies the plug-in to a fresh private file, loads it (RTLD_NOW |
  // RTLD_LOCAL), finds REALPluginMain and calls it with the resolver. The
  // library is never unloaded. False, with loadError(), on failure.
  bool Load(const std::string& pluginPath);
  const std::string& loadError() const { return loadError_; }
  bool loaded() const { return pluginMain_ != nullptr; }
  HostOptions& options() { return options_; }
  const HostOptions& options() const { return options_; }

  // ---- Making and ending controls ------------------------------------------
  // Creates an instance: zero data, construct, nativeHandle, widget, screen.
  Control& Create(std::string_view className);
  Control& Create(std::string_view className, const abi::ControlBounds& bounds);
  // Calls destruct, removes the widget, ends the host's hold. The instance's
  // data is poisoned; its block is checked and freed when the outermost
  // callback returns (at once when no callback is running).
  void Destroy(Control& control);
  void DestroyAll();
  std::vector<Control*> liveControls() const;
  Control* FindControl(abi::ControlInstance instance) const;

  // ---- Objects a test makes (the host keeps one hold on each) ---------------
  // Each is in objects() from then on; objects().Release(handle) ends the
  // host's hold.
  abi::HostString MakeString(std::string_view text, uint32_t encoding = abi::kEncodingUTF8);
  Graphics& MakeGraphics(int width, int height, const GraphicsSetup& setup = {});
  // The Graphics the host hands to the control's redraw: its origin where
  // the control's GraphicsFrame puts it (setup's origin is not used), by
  // default just large enough to show the control, which lies at its
  // bounds minus that origin.
  Graphics& MakeRedrawGraphics(const Control& control, GraphicsSetup setup = {});
  Graphics& MakeRedrawGraphics(const Control& control, int width, int height, GraphicsSetup setup = {});
  // A redraw Graphics drawing onto the control's screen, as the host's own
  // redraw of a window does.
  Graphics& MakeScreenRedrawGraphics(Control& control);
  // A Graphics for one callback, drawing into `canvas` (see Graphics): the
  // host holds it once; release it when the callback returns.
  Graphics& LendGraphics(Graphics& canvas);
  Picture& MakePicture(int width, int height, uint32_t argb = 0xFF000000);
  Menu& MakeMenu(MenuKind kind, const std::string& text = {});
  ColorGroup& MakeColorGroup(abi::Color color);
  Receiver& MakeReceiver(const std::string& name);
  // Every object the host made, by handle (ObjectTable).
  ObjectTable& objects() { return objects_; }
  const ObjectTable& objects() const { return objects_; }

  // ---- Errors and the final check -------------------------------------------
  // The errors recorded so far and the failure hook (HostErrors).
  HostErrors& errors() { return errors_; }
  const HostErrors& errors() const { return errors_; }
  // Records an error, charged to the running callback and its control
  // unless it names its own, and hands it to the failure hook.
  void ReportError(ErrorKind kind, const std::string& where, const std::string& message);
  void ReportError(HostError error);
  // Leaks (plug-in holds, picture description locks, StringData records
  // still outstanding) and unknown names, reported as errors. Returns the
  // errors this call added.
  std::vector<HostError> FinalCheck();

  // ---- Logs ---------------------------------------------------------------
  HostLogs& logs() { return logs_; }
  const HostLogs& logs() const { return logs_; }
  // The logs and every live control's invalidations.
  void ClearLogs();

  // ---- Holds ----------------------------------------------------------------
  // Every handle's hold counts, for reading (PluginHolds, IsDead, Leaks).
  const HoldLedger& ledger() const { return ledger_; }
  // Takes over the hold that comes with a getter's or method's result.
  HostRef AdoptResult(void* handle, const std::vector<ObjectKind>& expected,
                      const std::string& where);
  // The texts "PluginGetStringData" handed out and not yet given back.
  const StringDataTable& stringData() const { return stringData_; }

  // ---- Registration ---------------------------------------------------------
  // The classes the plug-in registered and the host's own, with their
  // tokens, and the plug-in versions it declared.
  const ClassRegistry& registry() const { return registry_; }

  // ---- Resolver and lookups --------------------------------------------------
  // The C resolver handed to REALPluginMain; serves Current().
  static void* Resolve(const char* name);
  abi::Resolver resolver() const { return &Host::Resolve; }
  // What the resolver answers for `name` on this host (and counts it).
  void* EntryPoint(std::string_view name);
  template <typename F>
  F EntryPointAs(std::string_view name) {
    return reinterpret_cast<F>(EntryPoint(name));
  }
  // What the plug-in looked up through the resolver and the lookup entry
  // points, with the counts.
  const Lookups& lookups() const { return lookups_; }

  // ---- Tick clock ("Ticks() as Integer") -----------------------------------
  TickClock& clock() { return clock_; }
  const TickClock& clock() const { return clock_; }

  // ---- GTK ------------------------------------------------------------------
  // The host's window, its event pump and the GTK objects it makes itself.
  HostGtk& gtk() { return gtk_; }
  const HostGtk& gtk() const { return gtk_; }

 private:
  // The entry points, host methods, objects and controls reach the rest
  // through internal::HostWiring (host/Internal.h); tests do not.
  friend class internal::HostWiring;
  friend class internal::CallbackScope;

  struct RunningCallback {
    const Control* control = nullptr;
    std::string what{};
  };

  // Loading and resolving.
  bool LoadingNow() const;
  bool OnGuiThread(const char* where);

  // Registration.
  // Reads a definition where it must lie: the plug-in's own load segments
  // while it loads, readable memory otherwise (records a test built).
  void RegisterControlDefinition(void* definition);
  // Whether this host leaves the plug-in unable to tell a Desktop instance
  // from a classic one (no "RuntimeObjectIsa", no "pluginObjectType" or no
  // "DesktopUIControl").
  bool GenerationUnknowable() const;

  // Event handlers.
  void* HandlerFor(Control& control, uint64_t token);

  // Objects.
  // A new string the plug-in owns (one plug-in hold).
  StringObject& NewPluginString(std::string bytes, uint32_t encoding);
  // Notes a text the host or the program gives the plug-in. Once one was not
  // UTF-8, text the plug-in builds may fail to decode through no fault of
  // its own.
  void NoteHostText(std::string_view bytes);
  Graphics* NewScreenGraphics(Control& control);
  // A Graphics onto the control's screen, framed as the control's own.
  std::unique_ptr<Graphics> GraphicsOnScreen(Control& control);
  GenericObject* NewInstanceOf(abi::HostClass cls);

  // Callbacks and the checks after them.
  void AfterOutermostCallback(const std::string& what);
  void EndOutermostCallback(const std::string& what);
  void CheckGuards(Control& control, const std::string& when);
  void ForgetDescriptionsIn(const Control& control);
  void ReportLeakedHolds();
  void ReportLockedDescriptions();
  void ReportUndisposedStringData();
  void ReportUnknownNames();

  // GTK.
  void PlaceWidget(Control& control, GtkWidget* native);
  GtkWidget* MakeOwnControlWidget() const;

  HostOptions options_;
  std::thread::id guiThread_{};
  std::string loadError_{};
  abi::PluginMain pluginMain_ = nullptr;
  // The loaded plug-in's load segments: where the records it registers
  // while loading must lie.
  AddressMap pluginSegments_{};

  Lookups lookups_{};

  ClassRegistry registry_;

  std::vector<Control*> controls_{};
  std::vector<RunningCallback> callbackStack_{};
  // Destroyed instances whose blocks wait for the outermost callback's end.
  std::vector<Control*> endedInstances_{};

  HostLogs logs_{};
  TickClock clock_{};

  HoldLedger ledger_;
  ObjectTable objects_;
  HostErrors errors_{};
  StringDataTable stringData_{};
  bool hostGaveNonUtf8Text_ = false;

  HostGtk gtk_;
};

}  // namespace workbench
