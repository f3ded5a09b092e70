// A control instance as the host holds it: a host block with the instance
// data at its class's dataOffset, per-instance host state (bounds, enabled,
// visible ...), a GTK widget in the host's window, a screen surface for
// immediate drawing, scripted event handlers, and typed calls of every
// behaviour slot, property and method.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Abi.h"
#include "host/HostRef.h"
#include "host/Objects.h"
#include "host/Records.h"

namespace workbench {

namespace internal {
class HostWiring;
}  // namespace internal

// One argument of an event as the handler received it.
struct EventArg {
  ParamKind kind = ParamKind::Integer;
  int64_t integer = 0;      // Integer, Boolean, Color
  void* handle = nullptr;   // String, Object
  double real = 0.0;        // Single, Double
};

// One raised event, in the order raised.
struct RaisedEvent {
  Control* control = nullptr;
  abi::ControlInstance instance = nullptr;
  std::string className{};     // the instance's class
  std::string eventClass{};    // the class whose event table held the token
  std::string name{};          // "MouseDown"
  std::string declaration{};   // "MouseDown(X As Integer, Y As Integer) As Boolean"
  std::vector<EventArg> args{};
  bool result = false;       // what the handler answered (false for none)
  uint64_t rawResult = 0;    // the whole register a Boolean handler returned

  int64_t Int(size_t index) const { return args.at(index).integer; }
  void* Handle(size_t index) const { return args.at(index).handle; }
};

// How the program's handler of one event behaves.
struct EventScript {
  bool result = false;  // the answer of a handler declared "As Boolean"
  // Runs inside the handler, after the event is logged and before it
  // returns. May call back into the control (set a property, ...).
  std::function<void(const RaisedEvent&)> onRaise{};
  // The whole register a handler declared "As Boolean" returns, instead of
  // 0 or 1 from `result`: a host Boolean counts by its low 8 bits only, so
  // 0x100 must read as false and 0x101 as true.
  std::optional<uint64_t> rawResult{};
};

// One request for a redraw through the instance's methods.
struct Invalidation {
  std::string method{};  // abi::names::kInvalidate or abi::names::kRefresh
  bool argument = false;
};

// What the host does about the control's widget.
enum class WidgetMode {
  Realised,    // a widget in the host's realised window
  None,        // "REALGetControlHandle" answers null
  Unrealised,  // a widget that is never realised (no GDK window)
  // A widget in the host's realised window without a GDK window of its
  // own: it draws into, and takes its events from, the window of the widget
  // it sits in, and its allocation is in that window's coordinates.
  Windowless,
};

// Where a control's own Graphics puts its point (0, 0): the Graphics
// redraw receives and the one "REALGetControlGraphics" answers.
enum class GraphicsFrame {
  // At the control's top-left corner: the origin is the bounds' (left, top).
  ControlCorner,
  // In the parent's coordinates: the origin is (0, 0).
  Parent,
};

// How the host places every control's widget and frames its Graphics: one
// rule for every class, from what a host knows of a control (its bounds and
// the native widget it hands over), never from its class.
enum class PlacementRule {
  // The widget the host reports sits at (0, 0) inside a container of the
  // host's own, which lies at the control's bounds and has its own GDK
  // window; the Graphics starts at the control's top-left corner.
  OwnContainer,
  // The widget lies at the bounds in the parent's container; the Graphics
  // is in the parent's coordinates.
  ParentFrame,
  // The widget lies at the bounds in the parent's container; the Graphics
  // is framed as that widget's own draw signal frames its context, from its
  // top-left corner (which is the control's).
  WidgetDrawFrame,
};

// A point of a Graphics in ControlBounds coordinates.
struct GraphicsPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const GraphicsPoint&) const = default;
};

// An argument of a method call.
struct Arg {
  Arg(int value) : kind(ParamKind::Integer), bits(static_cast<uint64_t>(static_cast<int64_t>(value))) {}
  Arg(long value) : kind(ParamKind::Integer), bits(static_cast<uint64_t>(value)) {}
  Arg(long long value) : kind(ParamKind::Integer), bits(static_cast<uint64_t>(value)) {}
  Arg(bool value) : kind(ParamKind::Boolean), bits(value ? 1 : 0) {}
  Arg(abi::HostString value) : kind(ParamKind::String), bits(reinterpret_cast<uintptr_t>(value)) {}
  Arg(abi::HostObject value) : kind(ParamKind::Object), bits(reinterpret_cast<uintptr_t>(value)) {}
  Arg(std::nullptr_t) : kind(ParamKind::Object), bits(0) {}
  // A text: the host makes a string for the call and keeps it.
  Arg(const char* value) : kind(ParamKind::String), text(value) {}
  Arg(const std::string& value) : kind(ParamKind::String), text(value) {}

  ParamKind kind;
  uint64_t bits = 0;
  std::optional<std::string> text{};
};

// Bytes of an instance's block that the plug-in may use as instance data.
struct DataRegion {
  uint64_t offset = 0;
  uint64_t size = 0;
};

class Control : public HostItem {
 public:
  // `regions`: the class's own data first, then any other place the
  // plug-in may rightly keep this instance's data (see
  // Host::InstanceDataRegions).
  Control(Host& host, const ClassInfo& cls, std::vector<DataRegion> regions);
  ~Control() override;

  abi::ControlInstance handle() const { return static_cast<abi::ControlInstance>(address()); }
  const ClassInfo& cls() const { return *cls_; }
  const std::string& className() const;
  bool alive() const { return alive_; }

  // The instance data as the host placed it (block + this class's offset).
  void* data() const;
  template <typename T>
  T ReadData(size_t offset) const {
    T value;
    std::memcpy(&value, static_cast<const char*>(data()) + offset, sizeof value);
    return value;
  }

  // Host-side state.
  void SetBounds(int top, int left, int bottom, int right);
  void SetBounds(const abi::ControlBounds& bounds);
  abi::ControlBounds bounds() const { return bounds_; }
  int width() const { return bounds_.right - bounds_.left; }
  int height() const { return bounds_.bottom - bounds_.top; }
  void SetEnabled(bool enabled) { enabledRaw_ = enabled ? 1 : 0; }
  void SetVisible(bool visible) { visibleRaw_ = visible ? 1 : 0; }
  void SetTabPanelVisible(bool visible) { tabPanelVisibleRaw_ = visible ? 1 : 0; }
  // The raw values the Boolean entry points answer (only the low 8 bits
  // count for the plug-in: 0x100 is false, 0x101 true).
  void SetEnabledRaw(uint32_t raw) { enabledRaw_ = raw; }
  void SetVisibleRaw(uint32_t raw) { visibleRaw_ = raw; }
  void SetTabPanelVisibleRaw(uint32_t raw) { tabPanelVisibleRaw_ = raw; }
  uint32_t enabledRaw() const { return enabledRaw_; }
  uint32_t visibleRaw() const { return visibleRaw_; }
  uint32_t tabPanelVisibleRaw() const { return tabPanelVisibleRaw_; }

  // The frame of the control's own Graphics and where it puts the
  // Graphics' (0, 0), in ControlBounds coordinates, by the placement rule
  // the host followed when it made the control. The parent's frame holds
  // only while the control's widget is in the host's window; a control whose
  // widget is nowhere has no parent, and its Graphics starts at its corner.
  GraphicsFrame graphicsFrame() const;
  PlacementRule placementRule() const { return placementRule_; }
  GraphicsPoint OwnGraphicsOrigin() const;

  // The widget "REALGetControlHandle" reports: the plug-in's native widget
  // when slot 21 gave one, else the host's own GtkDrawingArea; null in
  // WidgetMode::None.
  GtkWidget* widget() const { return widget_; }
  // What the host put into its window for the control: the container that
  // holds widget() under PlacementRule::OwnContainer, else widget() itself;
  // null when the host placed nothing.
  GtkWidget* placedWidget() const { return placed_; }
  bool widgetFromPlugin() const { return widgetFromPlugin_; }
  GtkWidget* nativeHandleResult() const { return nativeHandleResult_; }

  // The control's screen: an ARGB32 surface of its size that
  // "REALGetControlGraphics" Graphics draw into (their origin and context
  // as the control's GraphicsFrame says; pixel (0, 0) is the control's
  // top-left corner). Null when the control has no screen.
  void SetHasScreen(bool hasScreen);
  bool hasScreen() const { return hasScreen_; }
  cairo_surface_t* screen() const { return screen_; }
  uint32_t ScreenPixel(int x, int y) const;
  void ClearScreen(uint32_t argb = 0);
  // Every Graphics "REALGetControlGraphics" handed out for this control.
  const std::vector<Graphics*>& screenGraphics() const { return screenGraphics_; }

  // Redraw requests made through "Invalidate(...)" and "Refresh(...)".
  const std::vector<Invalidation>& invalidations() const { return invalidations_; }
  int invalidateCount() const;
  int refreshCount() const;
  void ClearInvalidations() { invalidations_.clear(); }

  // Behaviour slots. A null slot is a no-op answering false or null.
  // Narrow arguments go out with garbage above their width. A Boolean
  // result must fill the whole register with 0 or 1 (anything else is a
  // BadBoolean error); its low 8 bits are the answer.
  bool HasSlot(size_t slot) const;
  void CallConstruct();
  void CallDestruct();
  // Redraw and RedrawAt with a Graphics the host lends for the call only:
  // a fresh Graphics drawing into `canvas`, released as soon as the slot
  // returns (see Host::LendGraphics). The handle forms pass the handle as
  // it is. A redraw canvas whose origin is not OwnGraphicsOrigin() is a
  // Usage error: the host makes them as Host::MakeRedrawGraphics does.
  void Redraw(Graphics& canvas);
  void Redraw(abi::HostObject graphics);
  bool MouseDown(int32_t x, int32_t y, int32_t modifiers = 0);
  void MouseDrag(int32_t x, int32_t y);
  void MouseUp(int32_t x, int32_t y);
  void FocusGained();
  void FocusLost();
  bool KeyDown(int32_t character, int32_t unused = 0, int32_t modifiers = 0);
  void Slot9();
  void Slot10();
  void Idle();
  void RedrawAt(Graphics& canvas);
  void RedrawAt(abi::HostObject graphics);
  void Slot13();
  void Slot14(uint64_t value = 0);
  void Slot15();
  void MouseEnter();
  void MouseExit();
  void MouseMove(int32_t x, int32_t y);
  void Slot19(int32_t value = 0);
  void ActionRequested(int32_t value = 0);
  void* NativeHandle();
  bool AcceptsFocus();

  // Properties by name, through the PropertyDefinition's getter and setter
  // with its `param`. The property's type decides the value form; using the
  // wrong form, or an unknown name, is a Usage error.
  int32_t GetInteger(const std::string& property);
  void SetInteger(const std::string& property, int32_t value);
  bool GetBoolean(const std::string& property);
  // The low byte of the getter's result; a result register other than 0 or
  // 1 is a BadBoolean error.
  uint8_t GetBooleanByte(const std::string& property);
  void SetBoolean(const std::string& property, bool value);
  float GetSingle(const std::string& property);
  void SetSingle(const std::string& property, float value);
  double GetDouble(const std::string& property);
  void SetDouble(const std::string& property, double value);
  // A string or object getter's result comes with one hold, which the host
  // adopts. GetString reads the text and drops the host's hold at once;
  // GetStringRef/GetObject keep it in the returned reference.
  std::string GetString(const std::string& property);
  HostRef GetStringRef(const std::string& property);
  void SetString(const std::string& property, const std::string& text);
  void SetStringHandle(const std::string& property, abi::HostString value);
  HostRef GetObject(const std::string& property);
  void SetObject(const std::string& property, abi::HostObject value);
  void SetObject(const std::string& property, const HostItem& value);
  // The program's temporary: the hold its Make* call gave the host ends
  // right after the setter returns, so a setter that keeps the object
  // without a hold of its own is caught at the object's next use.
  void SetObjectTemporary(const std::string& property, HostItem& value);

  // Methods by declaration, exactly as the MethodDefinition gives it.
  // Integer parameters travel as 64-bit values, Booleans as 0 or 1, strings
  // and objects as handles. A String or object result is adopted like a
  // getter's.
  struct CallResult {
    bool called = false;   // false when the method or its function is missing
    int64_t integer = 0;   // Integer, Color results
    bool boolean = false;  // Boolean results (low 8 bits)
    double real = 0.0;     // Single, Double results
    HostRef handle;        // String and object results
    std::string text;      // the text of a String result
  };
  CallResult Call(const std::string& declaration, std::vector<Arg> args = {});
  void Assign(const std::string& declaration, std::vector<Arg> args, Arg value);

  // The program's event handlers, by event name ("MouseDown", "Pressed").
  void Handle(const std::string& eventName, EventScript script = {});
  void Unhandle(const std::string& eventName);
  bool Handles(const std::string& eventName) const;
  const EventScript* ScriptFor(const std::string& eventName) const;

  std::string Describe() const override;

  // The control's widget, which the Host (and the playground's stage)
  // gives it: takes over `owned` widgets (one reference each) and reports
  // `shown`.
  void AttachWidget(GtkWidget* shown, bool fromPlugin, GtkWidget* nativeResult,
                    std::vector<GtkWidget*> owned, GtkWidget* placed = nullptr);
  void DetachWidget();
  uint64_t dataOffset() const { return dataOffset_; }

 private:
  // The Host's side of the instance's life, and the host methods' notes.
  friend class Host;
  friend class internal::HostWiring;
  void NoteInvalidation(Invalidation invalidation) { invalidations_.push_back(std::move(invalidation)); }
  void NoteScreenGraphics(Graphics* graphics) { screenGraphics_.push_back(graphics); }
  void MarkDestroyed() { alive_ = false; }
  // Guard bytes around the instance data and poison in an ended one's data.
  // The damage texts are empty when nothing changed.
  void FillGuards();
  std::string GuardDamage() const;
  void PoisonData();
  std::string PoisonDamage() const;
  void FreeInstanceBlock() { FreeBlock(); }
  void ResizeScreen();
  void SetPlacementRule(PlacementRule rule) { placementRule_ = rule; }

  // Per byte of the block: whether it is data (`data`) or a guard byte
  // (`!data`); the header is neither.
  std::vector<bool> DataMask(bool data) const;
  const PropertyInfo* PropertyOfKind(const std::string& property, ValueKind kind,
                                     bool forSetting);
  // Calls the getter (setter) of a property of that kind through the
  // function type `Getter` (`Setter`), as one callback of this instance;
  // `none` is the answer when the property cannot be read.
  template <typename Getter, typename Value>
  Value CallGetter(const std::string& property, ValueKind kind, Value none);
  template <typename Setter, typename Value>
  void CallSetter(const std::string& property, ValueKind kind, Value value);
  void* Slot(size_t slot) const;
  // Calls a slot that answers nothing (a null slot is a no-op), as one
  // callback of this instance.
  template <typename Fn, typename... A>
  void CallVoidSlot(size_t slot, A... args);
  // Reports a Boolean result other than 0 or 1 and answers its low 8 bits.
  bool ReadBooleanReturn(abi::BooleanReturn raw, const std::string& what) const;
  void TakeResult(ResultKind kind, uint64_t raw, const std::string& where, CallResult& result);

  const ClassInfo* cls_;
  uint64_t dataOffset_;
  std::vector<DataRegion> dataRegions_;
  abi::ControlBounds bounds_{};
  uint32_t enabledRaw_ = 1;
  uint32_t visibleRaw_ = 1;
  uint32_t tabPanelVisibleRaw_ = 1;
  bool hasScreen_ = true;
  bool alive_ = true;
  GtkWidget* widget_ = nullptr;
  GtkWidget* placed_ = nullptr;
  PlacementRule placementRule_ = PlacementRule::OwnContainer;
  GtkWidget* nativeHandleResult_ = nullptr;
  bool widgetFromPlugin_ = false;
  std::vector<GtkWidget*> ownedWidgets_{};  // destroyed with the instance
  cairo_surface_t* screen_ = nullptr;
  std::vector<Graphics*> screenGraphics_{};
  std::vector<Invalidation> invalidations_{};
  std::map<std::string, EventScript> scripts_{};
};

}  // namespace workbench
