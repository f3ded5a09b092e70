// The bevel button: a push, toggle or sticky button with a caption, an icon,
// its own font and colours, and an optional pop-up menu. This file holds its
// events, the mouse, keyboard and focus handling, the `Menu` property's
// pop-up, the life cycle and the property accessors with a body of their
// own. The records and tables are in bevelButtonRecords.cpp, the legacy row
// list in bevelButtonRows.cpp, the action notification receivers in
// bevelButtonReceivers.cpp, the drawing in bevelButtonDrawing.cpp and the
// legacy row menu's GTK side in bevelButtonRowMenu.cpp.
#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "controls/bevelButton.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"
#include "host/PluginValues.h"

namespace vantrel {
namespace {

// Each value is the index of the event's row in both event tables below, so the enum and the two
// tables must keep one order. kActionEvent is 2, for instance, which selects "Action" in the
// classic table and "Pressed" in the Desktop one.
enum BevelButtonEvent {
  kMouseUpEvent,
  kMouseDownEvent,
  kActionEvent,
  kFocusGainedEvent,
  kFocusLostEvent,
  kMenuSelectedEvent,
};

constexpr int32_t kSpaceKey = 32;
// The carriage return code; a line feed, 10, does not count as a click.
constexpr int32_t kReturnKey = 13;

constinit AttributeDefinition gMenuSelectedAttributes[] = {{.name = "API2Only", .value = nullptr}};

}  // namespace

// The rows are not const, and none of them sets a token here. RaiseMouseUp passes the row's token
// to the host to find the handler, so the token has to be in place before an instance receives
// mouse events.
EventDefinition gBevelButtonEvents[] = {
    {.declaration = "MouseUp(X As Integer, Y As Integer) As Boolean"},
    {.declaration = "MouseDown(X As Integer, Y As Integer) As Boolean"},
    {.declaration = "Action"},
    {.declaration = "GotFocus"},
    {.declaration = "LostFocus"},
    {.declaration = "MenuSelected(selectedItem As MenuItem)",
     .attributeCount = CountOf(gMenuSelectedAttributes),
     .attributes = gMenuSelectedAttributes},
};

// The same events in the same order under the Desktop names. MouseUp has no return value in this
// table, unlike the classic one, which is why RaiseMouseUp treats the two classes apart.
EventDefinition gDesktopBevelButtonEvents[] = {
    {.declaration = "MouseUp(X As Integer, Y As Integer)"},
    {.declaration = "MouseDown(X As Integer, Y As Integer) As Boolean"},
    {.declaration = "Pressed"},
    {.declaration = "FocusReceived"},
    {.declaration = "FocusLost"},
    {.declaration = "MenuSelected(selectedItem As DesktopMenuItem)",
     .attributeCount = CountOf(gMenuSelectedAttributes),
     .attributes = gMenuSelectedAttributes},
};

namespace {

// Passes the rows of both classes for one event, Desktop first, so that callers need not ask which
// class the instance belongs to. This works because a BevelButtonEvent indexes both tables alike.
void* EventHandler(ControlInstance instance, BevelButtonEvent event) {
  return LookupEvent(instance, gDesktopBevelButtonEvents[event], gBevelButtonEvents[event]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Input.

namespace {

bool Inside(const ControlBounds& bounds, int32_t x, int32_t y) {
  // The right and bottom edges lie outside, so with left 10 and right 70 an x of 69 is inside and
  // 70 is not. MouseDrag uses this test for the pressed look.
  return bounds.left <= x && x < bounds.right && bounds.top <= y && y < bounds.bottom;
}

// The release counts the right and bottom edges as inside.
bool InsideWithEdges(const ControlBounds& bounds, int32_t x, int32_t y) {
  // With left 10 and right 70, an x of 70 still counts here, while Inside refuses it.
  return bounds.left <= x && x <= bounds.right && bounds.top <= y && y <= bounds.bottom;
}

// True means that the program has taken the press over. MouseDown keeps that answer in
// mouseDownHandled for the drag and the release.
bool RaiseMouseDown(ControlInstance instance, int32_t x, int32_t y) {
  ControlBounds bounds = host::GetControlBounds(instance);
  return RaiseBooleanMouseEvent(EventHandler(instance, kMouseDownEvent), instance, bounds, x, y);
}

// The classic MouseUp answers a Boolean; the Desktop one is a procedure.
bool RaiseMouseUp(ControlInstance instance, int32_t x, int32_t y) {
  // The two classes need different ways to raise the event, so each branch looks its handler up by
  // the token of its own table instead of going through EventHandler.
  ControlBounds bounds = host::GetControlBounds(instance);
  if (IsDesktopInstance(instance)) {
    RaiseMouseEvent(host::GetEventInstance(instance, gDesktopBevelButtonEvents[kMouseUpEvent].token), instance, bounds,
                    x, y);
    // The Desktop handler gives no answer, so a fixed false stands in for it. MouseUp does not use
    // the result.
    return false;
  }
  return RaiseBooleanMouseEvent(host::GetEventInstance(instance, gBevelButtonEvents[kMouseUpEvent].token), instance,
                                bounds, x, y);
}

// A toggle button flips between 0 and 1 with each completed press. A sticky button goes to 1 and
// stays there however often it is clicked; writing the Value property can set it back. A push
// button matches neither test and keeps its value.
void ApplyButtonStyle(BevelButtonData* data) {
  if (data->buttonStyle == kToggleButton) data->value = data->value ? 0 : 1;
  if (data->buttonStyle == kStickyButton) data->value = 1;
}

// Pops up the `Menu` property through the host; false when there is no menu
// or it has no Popup method of either generation.
bool PopupMenuProperty(ControlInstance instance, BevelButtonData* data) {
  // Each false return in this function tells MouseDown that no menu was shown, and it then turns
  // to the legacy row menu.
  if (data->menu == nullptr) return false;
  void* popup = host::REALLoadObjectMethod(data->menu, kPopupMenuItemDeclaration);
  // The classic declaration is tried first and the Desktop one second. Both results are called
  // through the same PopupMethod type, so the two methods must take and return the same things.
  if (popup == nullptr) popup = host::REALLoadObjectMethod(data->menu, kPopupDesktopMenuItemDeclaration);
  if (popup == nullptr) return false;
  // The program may replace `Menu` while the host shows it.
  PluginObject menu(data->menu);
  // Program code can run while the menu is open and may end the instance, so the watch must exist
  // before the call.
  DestructionWatch watch(data);
  HostObject item = reinterpret_cast<PopupMethod>(popup)(menu.handle());
  // A null item means that there is nothing to report. The watch is tested as well, since looking
  // up and calling the handler needs a live instance.
  if (item != nullptr && !watch.InstanceDestroyed()) {
    CallEventHandler(EventHandler(instance, kMenuSelectedEvent), instance, item);
  }
  // The result says that the menu was shown, not that an item was chosen. Dismissing it therefore
  // does not make MouseDown open the row menu after it.
  return true;
}

}  // namespace

// The instance data, then the bounds, each read in its own statement so
// that every build asks the host in this order.
void Redraw(ControlInstance instance, HostObject graphics) {
  BevelButtonData* data = Data(instance);
  const ControlBounds bounds = host::GetControlBounds(instance);
  OwnedObject own;
  const HostObject target = RedrawSlotGraphics(instance, graphics, own);
  if (target == nullptr) return;
  DrawBevelButton(instance, target, data, bounds, BoundsSpace::kParent);
}

void RedrawAt(ControlInstance instance, HostObject graphics) {
  const ControlBounds bounds = BoundsInGraphics(instance, graphics);
  BevelButtonData* data = Data(instance);
  OwnedObject own;
  const HostObject target = RedrawSlotGraphics(instance, graphics, own);
  if (target == nullptr) return;
  DrawBevelButton(instance, target, data, bounds, BoundsSpace::kGraphics);
}

BooleanReturn MouseDown(ControlInstance instance, int32_t x, int32_t y, int32_t) {
  if (!host::REALGetControlEnabled(instance)) return true;
  BevelButtonData* data = Data(instance);
  ControlBounds bounds = host::GetControlBounds(instance);
  DestructionWatch watch(data);
  bool handled = RaiseMouseDown(instance, x, y);
  if (watch.InstanceDestroyed()) return true;
  data->mouseDownHandled = handled ? 1 : 0;
  if (handled) {
    data->pressed = 0;
    return true;
  }
  data->pressed = 1;
  DrawNow(instance, data);
  if (data->menuStyle != kMenuNone && !PopupMenuProperty(instance, data) && !watch.InstanceDestroyed()) {
    PopupRowMenu(instance, data, bounds);
  }
  return true;
}

void MouseDrag(ControlInstance instance, int32_t x, int32_t y) {
  BevelButtonData* data = Data(instance);
  if (data->menuStyle != kMenuNone || !host::REALGetControlEnabled(instance) || data->mouseDownHandled) return;
  bool inside = Inside(host::GetControlBounds(instance), x, y);
  if (inside == static_cast<bool>(data->pressed)) return;
  data->pressed = inside ? 1 : 0;
  DrawNow(instance, data);
}

// The action depends on where the release happens; `value` changes only when
// the press is still held inside. A menu-style release only takes the press
// look off and leaves the take-over flag as the press set it. Otherwise the
// press state is cleared before any event runs, so a handler that ends the
// instance leaves nothing to write.
void MouseUp(ControlInstance instance, int32_t x, int32_t y) {
  if (!host::REALGetControlEnabled(instance)) return;
  BevelButtonData* data = Data(instance);
  ControlBounds bounds = host::GetControlBounds(instance);
  if (data->menuStyle != kMenuNone) {
    data->pressed = 0;
    DrawNow(instance, data);
    return;
  }
  bool takenOver = data->mouseDownHandled;
  data->mouseDownHandled = 0;
  if (data->pressed) {
    data->pressed = 0;
    ApplyButtonStyle(data);
    DrawNow(instance, data);
  }
  if (takenOver) {
    RaiseMouseUp(instance, x, y);
  } else if (InsideWithEdges(bounds, x, y)) {
    TriggerAction(instance, data);
  }
}

void FocusGained(ControlInstance instance) {
  BevelButtonData* data = Data(instance);
  if (!data->allowFocus) return;
  data->hasFocus = 1;
  Invalidate(instance);
  CallEventHandler(EventHandler(instance, kFocusGainedEvent), instance);
}

void FocusLost(ControlInstance instance) {
  BevelButtonData* data = Data(instance);
  if (!data->allowFocus) return;
  data->hasFocus = 0;
  Invalidate(instance);
  CallEventHandler(EventHandler(instance, kFocusLostEvent), instance);
}

// Space and return click the focused button at its centre.
BooleanReturn KeyDown(ControlInstance instance, int32_t character, int32_t, int32_t modifiers) {
  BevelButtonData* data = Data(instance);
  if (!data->hasFocus) return false;
  if (character != kSpaceKey && character != kReturnKey) return false;
  ControlBounds bounds = host::GetControlBounds(instance);
  int32_t cx = (bounds.left + bounds.right) / 2;
  int32_t cy = (bounds.top + bounds.bottom) / 2;
  DestructionWatch watch(data);
  MouseDown(instance, cx, cy, modifiers);
  if (!watch.InstanceDestroyed()) MouseUp(instance, cx, cy);
  return true;
}

void MouseEnter(ControlInstance instance) {
  Data(instance)->hover = 1;
  Invalidate(instance);
}

void MouseExit(ControlInstance instance) {
  Data(instance)->hover = 0;
  Invalidate(instance);
}

void ActionRequested(ControlInstance instance, int32_t) { TriggerAction(instance, Data(instance)); }

// ---------------------------------------------------------------------------
// Life cycle and the small callbacks.

namespace {

void ReleaseIcon(BevelButtonData* data) {
  // SetIcon locks a description for a picture but not for null, so an empty icon has nothing to
  // unlock.
  if (data->icon == nullptr) return;
  // The description belongs to the picture, so it is unlocked while the button still holds the
  // picture.
  host::unlockPictureDescription(data->icon);
  ReleaseObject(data->icon);
}

void UpdateAccelerator(ControlInstance instance) {
  Invalidate(instance);
  host::REALSetAccelerator(instance, Data(instance)->caption);
}

}  // namespace

void Construct(ControlInstance instance) {
  BevelButtonData* data = Data(instance);
  data->caption = host::PluginDefaultControlCaption();
  data->captionPosition = kCaptionNormal;
  data->captionAlignment = kAlignCentered;
  data->fontName = host::PluginDefaultControlFont();
  data->fontSize = 0.0f;
  data->fontUnit = 0;
  data->hover = 0;
  data->mouseDownHandled = 0;
  data->hasBackgroundColor = 0;
  data->textColor = 0;
  data->allowFocus = 1;
  data->button.Store(gtk_button_new());
  data->cssProvider = nullptr;
}

void Destruct(ControlInstance instance) {
  BevelButtonData* data = Data(instance);
  DestructionWatch::InstanceGoing(data);
  ReleaseString(data->caption);
  ReleaseString(data->fontName);
  FreeAllRows(data);
  ReleaseIcon(data);
  ReleaseObject(data->menu);
  ReleaseObject(data->backgroundColorGroup);
  ReleaseObject(data->textColorGroup);
  FreeAllReceivers(data);
  if (data->cssProvider != nullptr) {
    g_object_unref(data->cssProvider);
    data->cssProvider = nullptr;
  }
  data->button.Clear();
}

void UpdateAcceleratorSlot(ControlInstance instance, uint64_t) { UpdateAccelerator(instance); }

void ResetDefaultFont(ControlInstance instance) {
  BevelButtonData* data = Data(instance);
  host::REALUnlockString(data->fontName);
  data->fontName = host::PluginDefaultControlFont();
  data->fontSize = static_cast<float>(host::PluginDefaultControlFontSize());
}

BooleanReturn AcceptsFocus(ControlInstance instance) { return Data(instance)->allowFocus != 0; }

// ---------------------------------------------------------------------------
// Dedicated property accessors. They ignore the parameter.

namespace {

// A ColorGroup's colour is taken once, when the group is set.
HostColor ConvertedColor(HostObject group, HostColor current) {
  // A null group, or one without the conversion method, leaves the colour as it was. Clearing the
  // property therefore drops the group but keeps the last colour in use.
  if (group == nullptr) return current;
  void* convert = host::REALLoadObjectMethod(group, kOperatorConvertColorDeclaration);
  if (convert == nullptr) return current;
  return reinterpret_cast<ColorConvertMethod>(convert)(group);
}

}  // namespace

HostString GetCaption(ControlInstance instance, uint64_t) {
  HostString caption = Data(instance)->caption;
  host::REALLockString(caption);
  return caption;
}

void SetCaption(ControlInstance instance, uint64_t, HostString caption) {
  ReplaceHeldString(Data(instance)->caption, caption);
  UpdateAccelerator(instance);
}

void SetValue(ControlInstance instance, uint64_t, BooleanArg value) {
  Data(instance)->value = value;
  Invalidate(instance);
}

// The new picture is held before the old one is let go, so setting the same
// picture again never drops it in between.
void SetIcon(ControlInstance instance, uint64_t, HostObject picture) {
  BevelButtonData* data = Data(instance);
  host::REALLockObject(picture);
  ReleaseIcon(data);
  data->icon = picture;
  if (picture != nullptr) host::lockPictureDescription(picture, &data->iconDescription);
  Invalidate(instance);
}

void SetMenu(ControlInstance instance, uint64_t, HostObject menu) {
  ReplaceHeldObject(Data(instance)->menu, menu);
}

int32_t GetMenuValue(ControlInstance instance, uint64_t) { return Data(instance)->menuValue; }

void SetMenuValue(ControlInstance instance, uint64_t, int32_t value) {
  Data(instance)->menuValue = static_cast<int16_t>(value);
}

void SetFontName(ControlInstance instance, uint64_t, HostString name) {
  ReplaceHeldString(Data(instance)->fontName, name);
}

int32_t GetFontUnit(ControlInstance instance, uint64_t) { return Data(instance)->fontUnit; }

void SetFontUnit(ControlInstance instance, uint64_t, int32_t unit) {
  Data(instance)->fontUnit = static_cast<uint8_t>(unit);
}

void SetBackgroundColorGroup(ControlInstance instance, uint64_t, HostObject group) {
  BevelButtonData* data = Data(instance);
  ReplaceHeldObject(data->backgroundColorGroup, group);
  data->backgroundColor = ConvertedColor(group, data->backgroundColor);
}

void SetTextColorGroup(ControlInstance instance, uint64_t, HostObject group) {
  BevelButtonData* data = Data(instance);
  ReplaceHeldObject(data->textColorGroup, group);
  data->textColor = ConvertedColor(group, data->textColor);
}

// ---------------------------------------------------------------------------
// The instance data, the action and immediate drawing.

BevelButtonData* Data(ControlInstance instance) {
  return GetControlData<BevelButtonData>(instance, gDesktopBevelButtonDefinition, gBevelButtonDefinition);
}

// The receivers are told before the program's own event. If one of them ends the instance, the
// event is left out. The event handler may end it too, so a caller must not use data after this
// returns without a watch of its own.
void TriggerAction(ControlInstance instance, BevelButtonData* data) {
  DestructionWatch watch(data);
  TellReceivers(data, watch);
  if (watch.InstanceDestroyed()) return;
  CallEventHandler(EventHandler(instance, kActionEvent), instance);
}

// Paints outside the host's redraw callbacks, where there is no graphics object to pass on, hence
// the null. Redraw passes the host's graphics and otherwise makes the same call.
void DrawNow(ControlInstance instance, BevelButtonData* data) {
  DrawBevelButton(instance, nullptr, data, host::GetControlBounds(instance), BoundsSpace::kParent);
}

}  // namespace vantrel
