// The bevel button: a push, toggle or sticky button with a caption, an icon,
// its own font and colours, and an optional pop-up menu. This file holds the
// model (instance data, properties, definitions), the mouse, keyboard and
// focus handling with the events, the action notification receivers, the
// `Menu` property's pop-up and the legacy row list. Drawing and the row
// menu's GTK side are in BevelButtonGTK.cpp.
#include <cstddef>
#include <new>

#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "common/StandardGetters.h"
#include "controls/Controls.h"
#include "controls/bevelButton.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"
#include "host/PluginValues.h"

namespace vantrel::bevel {
namespace {

enum BevelButtonEvent {
  kMouseUpEvent,
  kMouseDownEvent,
  kActionEvent,
  kFocusGainedEvent,
  kFocusLostEvent,
  kMenuSelectedEvent,
};

constexpr int32_t kSpaceKey = 32;
constexpr int32_t kReturnKey = 13;

constinit AttributeDefinition gMenuSelectedAttributes[] = {{"API2Only", nullptr}};

EventDefinition gBevelButtonEvents[] = {
    {"MouseUp(X As Integer, Y As Integer) As Boolean", 0, 0, nullptr},
    {"MouseDown(X As Integer, Y As Integer) As Boolean", 0, 0, nullptr},
    {"Action", 0, 0, nullptr},
    {"GotFocus", 0, 0, nullptr},
    {"LostFocus", 0, 0, nullptr},
    {"MenuSelected(selectedItem As MenuItem)", 0, CountOf(gMenuSelectedAttributes), gMenuSelectedAttributes},
};

EventDefinition gDesktopBevelButtonEvents[] = {
    {"MouseUp(X As Integer, Y As Integer)", 0, 0, nullptr},
    {"MouseDown(X As Integer, Y As Integer) As Boolean", 0, 0, nullptr},
    {"Pressed", 0, 0, nullptr},
    {"FocusReceived", 0, 0, nullptr},
    {"FocusLost", 0, 0, nullptr},
    {"MenuSelected(selectedItem As DesktopMenuItem)", 0, CountOf(gMenuSelectedAttributes), gMenuSelectedAttributes},
};

void* EventHandler(ControlInstance instance, BevelButtonEvent event) {
  return LookupEvent(instance, gDesktopBevelButtonEvents[event], gBevelButtonEvents[event]);
}

// ---------------------------------------------------------------------------
// Held references.

void ReplaceHeldString(HostString& field, HostString value) {
  host::REALLockString(value);
  HostString old = field;
  field = value;
  host::REALUnlockString(old);
}

void ReplaceHeldObject(HostObject& field, HostObject value) {
  host::REALLockObject(value);
  HostObject old = field;
  field = value;
  host::REALUnlockObject(old);
}

void ReleaseString(HostString& field) {
  host::REALUnlockString(field);
  field = nullptr;
}

void ReleaseObject(HostObject& field) {
  host::REALUnlockObject(field);
  field = nullptr;
}

void Invalidate(ControlInstance instance) { InvalidateControl(instance, true); }

// ---------------------------------------------------------------------------
// Legacy menu rows.

size_t CountRows(const MenuRow* row) {
  size_t count = 0;
  for (; row != nullptr; row = row->next) ++count;
  return count;
}

bool RowInRange(const BevelButtonData* data, int32_t row) {
  return row >= 0 && static_cast<size_t>(row) < CountRows(data->rows);
}

// The link that points at row `index` (or at the end of the list).
MenuRow** RowLink(BevelButtonData* data, size_t index) {
  MenuRow** link = &data->rows;
  while (*link != nullptr && index > 0) {
    link = &(*link)->next;
    --index;
  }
  return link;
}

void FreeRow(MenuRow* row) {
  host::REALUnlockString(row->text);
  delete row;
}

// Links a new row in at `link`; a row that cannot be allocated leaves the
// list as it was.
void InsertRowAt(MenuRow** link, HostString text, bool isSeparator) {
  MenuRow* row = new (std::nothrow) MenuRow{*link, text, static_cast<uint8_t>(isSeparator ? 1 : 0)};
  if (row == nullptr) return;
  host::REALLockString(text);
  *link = row;
}

void FreeAllRows(BevelButtonData* data) {
  while (MenuRow* row = data->rows) {
    data->rows = row->next;
    FreeRow(row);
  }
}

void DeleteAllRows(ControlInstance instance) { FreeAllRows(GetBevelButtonData(instance)); }

void AddRow(ControlInstance instance, HostString text) {
  BevelButtonData* data = GetBevelButtonData(instance);
  InsertRowAt(RowLink(data, CountRows(data->rows)), text, false);
}

void AddSeparator(ControlInstance instance) {
  BevelButtonData* data = GetBevelButtonData(instance);
  InsertRowAt(RowLink(data, CountRows(data->rows)), nullptr, true);
}

void RemoveRow(ControlInstance instance, int32_t row) {
  BevelButtonData* data = GetBevelButtonData(instance);
  if (!RowInRange(data, row)) return;
  MenuRow** link = RowLink(data, static_cast<size_t>(row));
  MenuRow* removed = *link;
  *link = removed->next;
  FreeRow(removed);
}

void InsertRow(ControlInstance instance, int32_t row, HostString text) {
  BevelButtonData* data = GetBevelButtonData(instance);
  size_t index = row <= 0 ? 0 : static_cast<size_t>(row);
  InsertRowAt(RowLink(data, index), text, false);
}

HostString ListRow(ControlInstance instance, int32_t row) {
  BevelButtonData* data = GetBevelButtonData(instance);
  if (!RowInRange(data, row)) {
    RaiseOutOfBoundsException();
    return nullptr;
  }
  HostString text = (*RowLink(data, static_cast<size_t>(row)))->text;
  host::REALLockString(text);
  return text;
}

void AssignListRow(ControlInstance instance, int32_t row, HostString text) {
  BevelButtonData* data = GetBevelButtonData(instance);
  if (!RowInRange(data, row)) {
    RaiseOutOfBoundsException();
    return;
  }
  ReplaceHeldString((*RowLink(data, static_cast<size_t>(row)))->text, text);
}

// ---------------------------------------------------------------------------
// Action notification receivers.

void AddActionNotificationReceiver(ControlInstance instance, HostObject receiver) {
  BevelButtonData* data = GetBevelButtonData(instance);
  ReceiverNode* node = new (std::nothrow) ReceiverNode{data->receivers, receiver};
  if (node == nullptr) return;
  host::REALLockObject(receiver);
  data->receivers = node;
}

void RemoveActionNotificationReceiver(ControlInstance instance, HostObject receiver) {
  BevelButtonData* data = GetBevelButtonData(instance);
  for (ReceiverNode** link = &data->receivers; *link != nullptr; link = &(*link)->next) {
    ReceiverNode* node = *link;
    if (node->receiver != receiver) continue;
    *link = node->next;
    host::REALUnlockObject(node->receiver);
    delete node;
    return;
  }
}

void FreeAllReceivers(BevelButtonData* data) {
  while (ReceiverNode* node = data->receivers) {
    data->receivers = node->next;
    host::REALUnlockObject(node->receiver);
    delete node;
  }
}

size_t CountReceivers(const ReceiverNode* node) {
  size_t count = 0;
  for (; node != nullptr; node = node->next) ++count;
  return count;
}

void PerformAction(HostObject receiver) {
  if (receiver == nullptr) return;
  if (void* method = host::REALLoadObjectMethod(receiver, kPerformActionDeclaration)) {
    reinterpret_cast<PerformActionMethod>(method)(receiver);
  }
}

// Without memory for a snapshot the receivers are told by position, walking
// the list afresh for each one, so no freed node is ever followed.
void TellReceiversByPosition(const BevelButtonData* data, size_t count, const DestructionWatch& watch) {
  for (size_t position = 0; position < count && !watch.InstanceDestroyed(); ++position) {
    const ReceiverNode* node = data->receivers;
    for (size_t i = 0; node != nullptr && i < position; ++i) node = node->next;
    if (node == nullptr) return;
    PluginObject receiver(node->receiver);
    PerformAction(receiver.handle());
  }
}

// Tells the receivers listed at the moment of the action, newest first. The
// snapshot holds each receiver for the walk, so a PerformAction that adds or
// removes receivers (or ends the instance) frees no node the walk still
// needs; receivers added during the walk are told from the next action on.
// On both paths a receiver that ends the instance is the last one told: the
// receivers behind it belonged to a button that no longer exists.
void TellReceivers(const BevelButtonData* data, const DestructionWatch& watch) {
  size_t count = CountReceivers(data->receivers);
  if (count == 0) return;
  HostObject* snapshot = new (std::nothrow) HostObject[count];
  if (snapshot == nullptr) {
    TellReceiversByPosition(data, count, watch);
    return;
  }
  size_t taken = 0;
  for (const ReceiverNode* node = data->receivers; node != nullptr; node = node->next) {
    snapshot[taken++] = node->receiver;
    host::REALLockObject(node->receiver);
  }
  for (size_t i = 0; i < taken && !watch.InstanceDestroyed(); ++i) PerformAction(snapshot[i]);
  for (size_t i = 0; i < taken; ++i) host::REALUnlockObject(snapshot[i]);
  delete[] snapshot;
}

// ---------------------------------------------------------------------------
// Input.

bool Inside(const ControlBounds& bounds, int32_t x, int32_t y) {
  return bounds.left <= x && x < bounds.right && bounds.top <= y && y < bounds.bottom;
}

// The release counts the right and bottom edges as inside.
bool InsideWithEdges(const ControlBounds& bounds, int32_t x, int32_t y) {
  return bounds.left <= x && x <= bounds.right && bounds.top <= y && y <= bounds.bottom;
}

bool RaiseMouseDown(ControlInstance instance, int32_t x, int32_t y) {
  ControlBounds bounds = host::GetControlBounds(instance);
  return RaiseBooleanMouseEvent(EventHandler(instance, kMouseDownEvent), instance, bounds, x, y);
}

// The classic MouseUp answers a Boolean; the Desktop one is a procedure.
bool RaiseMouseUp(ControlInstance instance, int32_t x, int32_t y) {
  ControlBounds bounds = host::GetControlBounds(instance);
  if (IsDesktopInstance(instance)) {
    RaiseMouseEvent(host::GetEventInstance(instance, gDesktopBevelButtonEvents[kMouseUpEvent].token), instance, bounds,
                    x, y);
    return false;
  }
  return RaiseBooleanMouseEvent(host::GetEventInstance(instance, gBevelButtonEvents[kMouseUpEvent].token), instance,
                                bounds, x, y);
}

void ApplyButtonStyle(BevelButtonData* data) {
  if (data->buttonStyle == kToggleButton) data->value = data->value ? 0 : 1;
  if (data->buttonStyle == kStickyButton) data->value = 1;
}

// Pops up the `Menu` property through the host; false when there is no menu
// or it has no Popup method of either generation.
bool PopupMenuProperty(ControlInstance instance, BevelButtonData* data) {
  if (data->menu == nullptr) return false;
  void* popup = host::REALLoadObjectMethod(data->menu, kPopupMenuItemDeclaration);
  if (popup == nullptr) popup = host::REALLoadObjectMethod(data->menu, kPopupDesktopMenuItemDeclaration);
  if (popup == nullptr) return false;
  // The program may replace `Menu` while the host shows it.
  PluginObject menu(data->menu);
  DestructionWatch watch(data);
  HostObject item = reinterpret_cast<PopupMethod>(popup)(menu.handle());
  if (item != nullptr && !watch.InstanceDestroyed()) {
    CallEventHandler(EventHandler(instance, kMenuSelectedEvent), instance, item);
  }
  return true;
}

void Redraw(ControlInstance instance, HostObject graphics) {
  DrawBevelButton(instance, graphics, GetBevelButtonData(instance), host::GetControlBounds(instance),
                  BoundsSpace::kParent);
}

void RedrawAt(ControlInstance instance, HostObject graphics) {
  ControlBounds bounds = host::GetControlBounds(instance);
  int32_t originX = 0;
  int32_t originY = 0;
  host::REALGetGraphicsOrigin(graphics, &originX, &originY);
  bounds.left = static_cast<int16_t>(bounds.left - originX);
  bounds.right = static_cast<int16_t>(bounds.right - originX);
  bounds.top = static_cast<int16_t>(bounds.top - originY);
  bounds.bottom = static_cast<int16_t>(bounds.bottom - originY);
  DrawBevelButton(instance, graphics, GetBevelButtonData(instance), bounds, BoundsSpace::kGraphics);
}

BooleanResult MouseDown(ControlInstance instance, int32_t x, int32_t y, int32_t) {
  if (!host::REALGetControlEnabled(instance)) return true;
  BevelButtonData* data = GetBevelButtonData(instance);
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
  BevelButtonData* data = GetBevelButtonData(instance);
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
  BevelButtonData* data = GetBevelButtonData(instance);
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
  BevelButtonData* data = GetBevelButtonData(instance);
  if (!data->allowFocus) return;
  data->hasFocus = 1;
  Invalidate(instance);
  CallEventHandler(EventHandler(instance, kFocusGainedEvent), instance);
}

void FocusLost(ControlInstance instance) {
  BevelButtonData* data = GetBevelButtonData(instance);
  if (!data->allowFocus) return;
  data->hasFocus = 0;
  Invalidate(instance);
  CallEventHandler(EventHandler(instance, kFocusLostEvent), instance);
}

// Space and return click the focused button at its centre.
BooleanResult KeyDown(ControlInstance instance, int32_t character, int32_t, int32_t further) {
  BevelButtonData* data = GetBevelButtonData(instance);
  if (!data->hasFocus) return false;
  if (character != kSpaceKey && character != kReturnKey) return false;
  ControlBounds bounds = host::GetControlBounds(instance);
  int32_t cx = (bounds.left + bounds.right) / 2;
  int32_t cy = (bounds.top + bounds.bottom) / 2;
  DestructionWatch watch(data);
  MouseDown(instance, cx, cy, further);
  if (!watch.InstanceDestroyed()) MouseUp(instance, cx, cy);
  return true;
}

void MouseEnter(ControlInstance instance) {
  GetBevelButtonData(instance)->hover = 1;
  Invalidate(instance);
}

void MouseExit(ControlInstance instance) {
  GetBevelButtonData(instance)->hover = 0;
  Invalidate(instance);
}

void ActionRequested(ControlInstance instance, int32_t) { TriggerAction(instance, GetBevelButtonData(instance)); }

// ---------------------------------------------------------------------------
// Life cycle and the small callbacks.

void Construct(ControlInstance instance) {
  BevelButtonData* data = GetBevelButtonData(instance);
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

void ReleaseIcon(BevelButtonData* data) {
  if (data->icon == nullptr) return;
  host::unlockPictureDescription(data->icon);
  ReleaseObject(data->icon);
}

void Destruct(ControlInstance instance) {
  BevelButtonData* data = GetBevelButtonData(instance);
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

void UpdateAccelerator(ControlInstance instance) {
  Invalidate(instance);
  host::REALSetAccelerator(instance, GetBevelButtonData(instance)->caption);
}

void UpdateAcceleratorSlot(ControlInstance instance, uint64_t) { UpdateAccelerator(instance); }

void ResetDefaultFont(ControlInstance instance) {
  BevelButtonData* data = GetBevelButtonData(instance);
  host::REALUnlockString(data->fontName);
  data->fontName = host::PluginDefaultControlFont();
  data->fontSize = static_cast<float>(host::PluginDefaultControlFontSize());
}

BooleanResult AcceptsFocus(ControlInstance instance) { return GetBevelButtonData(instance)->allowFocus != 0; }

// ---------------------------------------------------------------------------
// Dedicated property accessors. They ignore the parameter.

HostString GetCaption(ControlInstance instance, uint64_t) {
  HostString caption = GetBevelButtonData(instance)->caption;
  host::REALLockString(caption);
  return caption;
}

void SetCaption(ControlInstance instance, uint64_t, HostString caption) {
  ReplaceHeldString(GetBevelButtonData(instance)->caption, caption);
  UpdateAccelerator(instance);
}

// The layout setters: store the value and ask for a redraw.
template <int32_t BevelButtonData::*Field>
void SetLayoutField(ControlInstance instance, uint64_t, int32_t value) {
  GetBevelButtonData(instance)->*Field = value;
  Invalidate(instance);
}

void SetValue(ControlInstance instance, uint64_t, uint8_t value) {
  GetBevelButtonData(instance)->value = value;
  Invalidate(instance);
}

// The new picture is held before the old one is let go, so setting the same
// picture again never drops it in between.
void SetIcon(ControlInstance instance, uint64_t, HostObject picture) {
  BevelButtonData* data = GetBevelButtonData(instance);
  host::REALLockObject(picture);
  ReleaseIcon(data);
  data->icon = picture;
  if (picture != nullptr) host::lockPictureDescription(picture, &data->iconDescription);
  Invalidate(instance);
}

void SetMenu(ControlInstance instance, uint64_t, HostObject menu) {
  ReplaceHeldObject(GetBevelButtonData(instance)->menu, menu);
}

int32_t GetMenuValue(ControlInstance instance, uint64_t) { return GetBevelButtonData(instance)->menuValue; }

void SetMenuValue(ControlInstance instance, uint64_t, int32_t value) {
  GetBevelButtonData(instance)->menuValue = static_cast<int16_t>(value);
}

void SetFontName(ControlInstance instance, uint64_t, HostString name) {
  ReplaceHeldString(GetBevelButtonData(instance)->fontName, name);
}

int32_t GetFontUnit(ControlInstance instance, uint64_t) { return GetBevelButtonData(instance)->fontUnit; }

void SetFontUnit(ControlInstance instance, uint64_t, int32_t unit) {
  GetBevelButtonData(instance)->fontUnit = static_cast<uint8_t>(unit);
}

// A ColorGroup's colour is taken once, when the group is set.
HostColor ConvertedColor(HostObject group, HostColor current) {
  if (group == nullptr) return current;
  void* convert = host::REALLoadObjectMethod(group, kOperatorConvertColorDeclaration);
  if (convert == nullptr) return current;
  return reinterpret_cast<OperatorConvertColorMethod>(convert)(group);
}

void SetBackgroundColorGroup(ControlInstance instance, uint64_t, HostObject group) {
  BevelButtonData* data = GetBevelButtonData(instance);
  ReplaceHeldObject(data->backgroundColorGroup, group);
  data->backgroundColor = ConvertedColor(group, data->backgroundColor);
}

void SetTextColorGroup(ControlInstance instance, uint64_t, HostObject group) {
  BevelButtonData* data = GetBevelButtonData(instance);
  ReplaceHeldObject(data->textColorGroup, group);
  data->textColor = ConvertedColor(group, data->textColor);
}

// ---------------------------------------------------------------------------
// Definition tables.

using Accessors = StandardAccessors<gDesktopBevelButtonDefinition, gBevelButtonDefinition>;

struct Entries {
  const char* const* names = nullptr;
  uint64_t count = 0;
};

template <size_t N>
constexpr Entries EntriesOf(const char* const (&names)[N]) {
  return Entries{names, N};
}

struct Attributes {
  const AttributeDefinition* list = nullptr;
  uint64_t count = 0;
};

template <size_t N>
constexpr Attributes AttributesOf(const AttributeDefinition (&list)[N]) {
  return Attributes{list, N};
}

constinit const char* gBevelStyleNames[] = {"Small", "Normal",     "Large",     "Rounded",
                                            "None",  "Round",      "LargeRound", "Disclosure"};
constinit const char* gButtonStyleNames[] = {"PushButton", "ToggleButton", "StickyButton"};
constinit const char* gCaptionPositionNames[] = {"SystemDirection", "Normal",    "RightOfIcon",
                                                 "LeftOfIcon",      "BelowIcon", "AboveIcon"};
constinit const char* gCaptionAlignmentNames[] = {"Left", "Right", "SystemDirection", "Centered"};
constinit const char* gIconAlignmentNames[] = {"SystemDirection", "Centered",   "Left",     "Right",
                                               "Top",             "Bottom",     "Topleft",  "BottomLeft",
                                               "TopRight",        "BottomRight"};
constinit const char* gMenuStyleNames[] = {"None", "Down", "Right"};
constinit const char* gFontUnitNames[] = {"Default", "Pixel", "Point", "Inch", "Millimeter"};

constinit const char* gCaptionAlignDesignerEntries[] = {"=#484", "=#485", "=#486", "=#487"};
constinit const char* gCaptionPlacementDesignerEntries[] = {"=#488", "=#489", "=#490",
                                                            "=#491", "=#492", "=#493"};
constinit const char* gIconAlignDesignerEntries[] = {"=#474", "=#475", "=#476", "=#477", "=#478",
                                                     "=#479", "=#480", "=#481", "=#482", "=#483"};
constinit const char* gBevelDesignerEntries[] = {"=#468", "=#469", "=#470", "=#241",
                                                 "=#240", "=#242", "=#243", "=#244"};
constinit const char* gHasMenuDesignerEntries[] = {"=#494", "=#495", "=#496"};
constinit const char* gButtonTypeDesignerEntries[] = {"=#471", "=#472", "=#473"};

constexpr EnumDefinition MakeEnum(const char* name, Entries entries) {
  return EnumDefinition{name, "Integer", kEnumFlags, entries.names, entries.count, 0, nullptr};
}

constinit EnumDefinition gBevelButtonEnums[] = {
    MakeEnum("BevelStyles", EntriesOf(gBevelStyleNames)),
    MakeEnum("ButtonStyles", EntriesOf(gButtonStyleNames)),
    MakeEnum("CaptionPositions", EntriesOf(gCaptionPositionNames)),
    MakeEnum("CaptionAlignments", EntriesOf(gCaptionAlignmentNames)),
    MakeEnum("IconAlignments", EntriesOf(gIconAlignmentNames)),
    MakeEnum("MenuStyles", EntriesOf(gMenuStyleNames)),
};

constinit AttributeDefinition gBevelButtonAttributes[] = {{"Deprecated", "\"DesktopBevelButton\""}};

constinit AttributeDefinition gUseCaptionAlignment[] = {{"Deprecated", "\"CaptionAlignment\""}};
constinit AttributeDefinition gUseCaptionPosition[] = {{"Deprecated", "\"CaptionPosition\""}};
constinit AttributeDefinition gUseIconAlignment[] = {{"Deprecated", "\"IconAlignment\""}};
constinit AttributeDefinition gUseIconDeltaX[] = {{"Deprecated", "\"IconDeltaX\""}};
constinit AttributeDefinition gUseIconDeltaY[] = {{"Deprecated", "\"IconDeltaY\""}};
constinit AttributeDefinition gUseBevelStyle[] = {{"Deprecated", "\"BevelStyle\""}};
constinit AttributeDefinition gUseMenuStyle[] = {{"Deprecated", "\"MenuStyle\""}};
constinit AttributeDefinition gUseHasBackgroundColor[] = {{"Deprecated", "\"HasBackgroundColor\""}};
constinit AttributeDefinition gUseBackgroundColor[] = {{"Deprecated", "\"BackgroundColor\""}};
constinit AttributeDefinition gUseMenuSelectedEvent[] = {{"Deprecated", "\"Use MenuSelected event\""}};
constinit AttributeDefinition gUseButtonStyle[] = {{"Deprecated", "\"ButtonStyle\""}};
constinit AttributeDefinition gUseAllowFocus[] = {{"Deprecated", "\"AllowFocus\""}};
constinit AttributeDefinition gUseFontName[] = {{"Deprecated", "\"FontName\""}};
constinit AttributeDefinition gUseFontSize[] = {{"Deprecated", "\"FontSize\""}};
constinit AttributeDefinition gUseFontUnit[] = {{"Deprecated", "\"FontUnit\""}};
constinit AttributeDefinition gUseMenuProperty[] = {{"Deprecated", "\"Use Menu property\""}};

constexpr const char kAppearance[] = "Appearance";
constexpr const char kInitialState[] = "Initial State";
constexpr const char kBehavior[] = "Behavior";
constexpr const char kFont[] = "Font";

// How a property reaches its field: the accessor pair and the parameter.
struct Access {
  AnyFunction getter;
  AnyFunction setter;
  uint64_t param;
};

template <typename Getter, typename Setter>
Access Through(Getter getter, Setter setter, uint64_t param = 0) {
  return Access{ToAnyFunction(getter), ToAnyFunction(setter), param};
}

Access Int32Field(uint64_t param) { return Through(Accessors::GetInt32, Accessors::SetInt32, param); }
Access ByteField(uint64_t param) { return Through(Accessors::GetByte, Accessors::SetByte, param); }
Access SingleField(uint64_t param) { return Through(Accessors::GetSingle, Accessors::SetSingle, param); }

template <int32_t BevelButtonData::*Field>
Access LayoutField(uint64_t param) {
  return Through(Accessors::GetInt32, SetLayoutField<Field>, param);
}

PropertyDefinition Property(const char* group, const char* name, const char* type, uint64_t flags, Access access,
                            Entries entries = {}, Attributes attributes = {}) {
  return PropertyDefinition{group,          name,           type,       flags,          access.getter,
                            access.setter,  access.param,   0,          entries.count,  entries.names,
                            attributes.count, attributes.list};
}

const Access kCaption = Through(GetCaption, SetCaption);
const Access kCaptionAlignment =
    LayoutField<&BevelButtonData::captionAlignment>(offsetof(BevelButtonData, captionAlignment));
const Access kCaptionPosition = LayoutField<&BevelButtonData::captionPosition>(offsetof(BevelButtonData, captionPosition));
const Access kCaptionDelta = LayoutField<&BevelButtonData::captionDelta>(offsetof(BevelButtonData, captionDelta));
const Access kIcon = Through(Accessors::GetObject, SetIcon, offsetof(BevelButtonData, icon));
const Access kIconAlignment = LayoutField<&BevelButtonData::iconAlignment>(offsetof(BevelButtonData, iconAlignment));
const Access kIconDeltaX = LayoutField<&BevelButtonData::iconDeltaX>(offsetof(BevelButtonData, iconDeltaX));
const Access kIconDeltaY = LayoutField<&BevelButtonData::iconDeltaY>(offsetof(BevelButtonData, iconDeltaY));
const Access kBevelStyle = Int32Field(offsetof(BevelButtonData, bevelStyle));
const Access kMenu = Through(Accessors::GetObject, SetMenu, offsetof(BevelButtonData, menu));
const Access kMenuStyle = Int32Field(offsetof(BevelButtonData, menuStyle));
const Access kHasBackgroundColor = ByteField(offsetof(BevelButtonData, hasBackgroundColor));
const Access kBackgroundColor = Int32Field(offsetof(BevelButtonData, backgroundColor));
const Access kTextColor = Int32Field(offsetof(BevelButtonData, textColor));
const Access kBackgroundColorGroup =
    Through(Accessors::GetObject, SetBackgroundColorGroup, offsetof(BevelButtonData, backgroundColorGroup));
const Access kTextColorGroup = Through(Accessors::GetObject, SetTextColorGroup, offsetof(BevelButtonData, textColorGroup));
const Access kValue = Through(Accessors::GetByte, SetValue, offsetof(BevelButtonData, value));
const Access kMenuValue = Through(GetMenuValue, SetMenuValue);
const Access kButtonStyle = Int32Field(offsetof(BevelButtonData, buttonStyle));
const Access kAllowFocus = ByteField(offsetof(BevelButtonData, allowFocus));
const Access kFontName = Through(Accessors::GetString, SetFontName, offsetof(BevelButtonData, fontName));
const Access kFontSize = SingleField(offsetof(BevelButtonData, fontSize));
const Access kFontUnit = Through(GetFontUnit, SetFontUnit, offsetof(BevelButtonData, fontUnit));
const Access kBold = ByteField(offsetof(BevelButtonData, bold));
const Access kItalic = ByteField(offsetof(BevelButtonData, italic));
const Access kUnderline = ByteField(offsetof(BevelButtonData, underline));

PropertyDefinition gBevelButtonProperties[] = {
    Property(kAppearance, "Caption", "String", 0, kCaption),
    Property(kAppearance, "CaptionAlign", "Integer", 1, kCaptionAlignment, EntriesOf(gCaptionAlignDesignerEntries),
             AttributesOf(gUseCaptionAlignment)),
    Property(kAppearance, "CaptionAlignment", "CaptionAlignments", 1, kCaptionAlignment,
             EntriesOf(gCaptionAlignmentNames)),
    Property(kAppearance, "CaptionPlacement", "Integer", 1, kCaptionPosition,
             EntriesOf(gCaptionPlacementDesignerEntries), AttributesOf(gUseCaptionPosition)),
    Property(kAppearance, "CaptionPosition", "CaptionPositions", 1, kCaptionPosition,
             EntriesOf(gCaptionPositionNames)),
    Property(kAppearance, "CaptionDelta", "Integer", 1, kCaptionDelta),
    Property(kAppearance, "Icon", "Picture", 1, kIcon),
    Property(kAppearance, "IconAlign", "Integer", 1, kIconAlignment, EntriesOf(gIconAlignDesignerEntries),
             AttributesOf(gUseIconAlignment)),
    Property(kAppearance, "IconAlignment", "IconAlignments", 1, kIconAlignment, EntriesOf(gIconAlignmentNames)),
    Property(kAppearance, "IconDX", "Integer", 1, kIconDeltaX, {}, AttributesOf(gUseIconDeltaX)),
    Property(kAppearance, "IconDY", "Integer", 1, kIconDeltaY, {}, AttributesOf(gUseIconDeltaY)),
    Property(kAppearance, "IconDeltaX", "Integer", 1, kIconDeltaX),
    Property(kAppearance, "IconDeltaY", "Integer", 1, kIconDeltaY),
    Property(kAppearance, "Bevel", "Integer", 1, kBevelStyle, EntriesOf(gBevelDesignerEntries),
             AttributesOf(gUseBevelStyle)),
    Property(kAppearance, "BevelStyle", "BevelStyles", 1, kBevelStyle, EntriesOf(gBevelStyleNames)),
    Property(kAppearance, "Menu", "MenuItem", 0, kMenu),
    Property(kAppearance, "HasMenu", "Integer", 1, kMenuStyle, EntriesOf(gHasMenuDesignerEntries),
             AttributesOf(gUseMenuStyle)),
    Property(kAppearance, "MenuStyle", "MenuStyles", 1, kMenuStyle, EntriesOf(gMenuStyleNames)),
    Property(kAppearance, "HasBackColor", "Boolean", 1, kHasBackgroundColor, {},
             AttributesOf(gUseHasBackgroundColor)),
    Property(kAppearance, "BackColor", "Color", 1, kBackgroundColor, {}, AttributesOf(gUseBackgroundColor)),
    Property(kAppearance, "HasBackgroundColor", "Boolean", 1, kHasBackgroundColor),
    Property(kAppearance, "BackgroundColor", "Color", 1, kBackgroundColor),
    Property(kAppearance, "TextColor", "Color", 1, kTextColor),
    Property(kInitialState, "Value", "Boolean", 1, kValue),
    Property(kInitialState, "MenuValue", "Integer", 1, kMenuValue, {}, AttributesOf(gUseMenuSelectedEvent)),
    Property(kBehavior, "ButtonStyle", "ButtonStyles", 1, kButtonStyle, EntriesOf(gButtonStyleNames)),
    Property(kBehavior, "ButtonType", "integer", 1, kButtonStyle, EntriesOf(gButtonTypeDesignerEntries),
             AttributesOf(gUseButtonStyle)),
    Property(kBehavior, "AcceptFocus", "Boolean", 1, kAllowFocus, {}, AttributesOf(gUseAllowFocus)),
    Property(kBehavior, "AllowFocus", "Boolean", 1, kAllowFocus),
    Property(kFont, "TextFont", "string", 1, kFontName, {}, AttributesOf(gUseFontName)),
    Property(kFont, "TextSize", "single", 1, kFontSize, {}, AttributesOf(gUseFontSize)),
    Property(kFont, "TextUnit", "FontUnits", 1, kFontUnit, EntriesOf(gFontUnitNames), AttributesOf(gUseFontUnit)),
    Property(kFont, "FontName", "string", 1, kFontName),
    Property(kFont, "FontSize", "single", 1, kFontSize),
    Property(kFont, "FontUnit", "FontUnits", 1, kFontUnit, EntriesOf(gFontUnitNames)),
    Property(kFont, "Bold", "boolean", 1, kBold),
    Property(kFont, "Italic", "boolean", 1, kItalic),
    Property(kFont, "Underline", "boolean", 1, kUnderline),
};

PropertyDefinition gDesktopBevelButtonProperties[] = {
    Property(kAppearance, "Caption", "String", 0, kCaption),
    Property(kAppearance, "CaptionAlignment", "CaptionAlignments", 1, kCaptionAlignment,
             EntriesOf(gCaptionAlignmentNames)),
    Property(kAppearance, "CaptionPosition", "CaptionPositions", 1, kCaptionPosition,
             EntriesOf(gCaptionPositionNames)),
    Property(kAppearance, "CaptionDelta", "Integer", 1, kCaptionDelta),
    Property(kAppearance, "Icon", "Picture", 1, kIcon),
    Property(kAppearance, "IconAlignment", "IconAlignments", 1, kIconAlignment, EntriesOf(gIconAlignmentNames)),
    Property(kAppearance, "IconDeltaX", "Integer", 1, kIconDeltaX),
    Property(kAppearance, "IconDeltaY", "Integer", 1, kIconDeltaY),
    Property(kAppearance, "BevelStyle", "BevelStyles", 1, kBevelStyle, EntriesOf(gBevelStyleNames)),
    Property(kAppearance, "Menu", "DesktopMenuItem", 0, kMenu),
    Property(kAppearance, "MenuStyle", "MenuStyles", 1, kMenuStyle, EntriesOf(gMenuStyleNames)),
    Property(kAppearance, "HasBackgroundColor", "Boolean", 1, kHasBackgroundColor),
    Property(kAppearance, "BackgroundColor", "ColorGroup", 1, kBackgroundColorGroup),
    Property(kAppearance, "TextColor", "ColorGroup", 1, kTextColorGroup),
    Property(kInitialState, "Value", "Boolean", 1, kValue),
    Property(kBehavior, "ButtonStyle", "ButtonStyles", 1, kButtonStyle, EntriesOf(gButtonStyleNames)),
    Property(kBehavior, "AllowFocus", "Boolean", 1, kAllowFocus),
    Property(kFont, "FontName", "string", 1, kFontName),
    Property(kFont, "FontSize", "single", 1, kFontSize),
    Property(kFont, "FontUnit", "FontUnits", 1, kFontUnit, EntriesOf(gFontUnitNames)),
    Property(kFont, "Bold", "boolean", 1, kBold),
    Property(kFont, "Italic", "boolean", 1, kItalic),
    Property(kFont, "Underline", "boolean", 1, kUnderline),
};

MethodDefinition Method(AnyFunction function, AnyFunction assignFunction, const char* declaration,
                        Attributes attributes = {}) {
  return MethodDefinition{function, assignFunction, declaration, 0, attributes.count, attributes.list};
}

MethodDefinition gBevelButtonMethods[] = {
    Method(ToAnyFunction(DeleteAllRows), nullptr, "DeleteAllRows", AttributesOf(gUseMenuProperty)),
    Method(ToAnyFunction(AddRow), nullptr, "AddRow(text As String)", AttributesOf(gUseMenuProperty)),
    Method(ToAnyFunction(AddSeparator), nullptr, "AddSeparator", AttributesOf(gUseMenuProperty)),
    Method(ToAnyFunction(RemoveRow), nullptr, "RemoveRow(row As Integer)", AttributesOf(gUseMenuProperty)),
    Method(ToAnyFunction(InsertRow), nullptr, "InsertRow(row As Integer, text As String)",
           AttributesOf(gUseMenuProperty)),
    Method(ToAnyFunction(ListRow), ToAnyFunction(AssignListRow), "List(row As Integer) As String",
           AttributesOf(gUseMenuProperty)),
    Method(ToAnyFunction(AddActionNotificationReceiver), nullptr,
           "addActionNotificationReceiver(receiver As actionNotificationReceiver)"),
    Method(ToAnyFunction(RemoveActionNotificationReceiver), nullptr,
           "removeActionNotificationReceiver(receiver As actionNotificationReceiver)"),
};

MethodDefinition gDesktopBevelButtonMethods[] = {gBevelButtonMethods[6], gBevelButtonMethods[7]};

constexpr ControlBehaviour MakeBevelButtonBehaviour() {
  ControlBehaviour behaviour{};
  behaviour.construct = Construct;
  behaviour.destruct = Destruct;
  behaviour.redraw = Redraw;
  behaviour.mouseDown = MouseDown;
  behaviour.mouseDrag = MouseDrag;
  behaviour.mouseUp = MouseUp;
  behaviour.focusGained = FocusGained;
  behaviour.focusLost = FocusLost;
  behaviour.keyDown = KeyDown;
  behaviour.slot9 = IgnoreCall;
  behaviour.slot10 = IgnoreCall;
  behaviour.redrawAt = RedrawAt;
  behaviour.slot14 = UpdateAcceleratorSlot;
  behaviour.slot15 = ResetDefaultFont;
  behaviour.mouseEnter = MouseEnter;
  behaviour.mouseExit = MouseExit;
  behaviour.slot19 = IgnoreCallWithValue;
  behaviour.actionRequested = ActionRequested;
  behaviour.nativeHandle = NoNativeHandle;
  behaviour.acceptsFocus = AcceptsFocus;
  return behaviour;
}

constinit ControlBehaviour gBevelButtonBehaviour = MakeBevelButtonBehaviour();

struct ClassTables {
  const PropertyDefinition* properties;
  uint64_t propertyCount;
  const MethodDefinition* methods;
  uint64_t methodCount;
  EventDefinition* events;
  uint64_t eventCount;
  const AttributeDefinition* attributes;
  uint64_t attributeCount;
};

ControlDefinition MakeBevelButtonDefinition(const char* name, uint32_t flags, const ClassTables& tables) {
  ControlDefinition definition{};
  definition.version = kDefinitionVersion;
  definition.name = name;
  definition.dataSize = sizeof(BevelButtonData);
  definition.flags = flags;
  definition.toolbarPicture = 172;
  definition.toolbarDownPicture = 173;
  definition.defaultWidth = 60;
  definition.defaultHeight = 22;
  definition.properties = tables.properties;
  definition.propertyCount = tables.propertyCount;
  definition.methods = tables.methods;
  definition.methodCount = tables.methodCount;
  definition.events = tables.events;
  definition.eventCount = tables.eventCount;
  definition.behaviour = &gBevelButtonBehaviour;
  definition.attributes = tables.attributes;
  definition.attributeCount = tables.attributeCount;
  definition.enums = gBevelButtonEnums;
  definition.enumCount = CountOf(gBevelButtonEnums);
  return definition;
}

}  // namespace

BevelButtonData* GetBevelButtonData(ControlInstance instance) {
  return GetControlData<BevelButtonData>(instance, gDesktopBevelButtonDefinition, gBevelButtonDefinition);
}

void TriggerAction(ControlInstance instance, BevelButtonData* data) {
  DestructionWatch watch(data);
  TellReceivers(data, watch);
  if (watch.InstanceDestroyed()) return;
  CallEventHandler(EventHandler(instance, kActionEvent), instance);
}

void DrawNow(ControlInstance instance, BevelButtonData* data) {
  DrawBevelButton(instance, nullptr, data, host::GetControlBounds(instance), BoundsSpace::kParent);
}

}  // namespace vantrel::bevel

namespace vantrel {

using bevel::ClassTables;

ControlDefinition gBevelButtonDefinition = bevel::MakeBevelButtonDefinition(
    "BevelButton", 0x1d8,
    ClassTables{bevel::gBevelButtonProperties, CountOf(bevel::gBevelButtonProperties), bevel::gBevelButtonMethods,
                CountOf(bevel::gBevelButtonMethods), bevel::gBevelButtonEvents, CountOf(bevel::gBevelButtonEvents),
                bevel::gBevelButtonAttributes, CountOf(bevel::gBevelButtonAttributes)});

ControlDefinition gDesktopBevelButtonDefinition = bevel::MakeBevelButtonDefinition(
    "DesktopBevelButton", 0x11d8,
    ClassTables{bevel::gDesktopBevelButtonProperties, CountOf(bevel::gDesktopBevelButtonProperties),
                bevel::gDesktopBevelButtonMethods, CountOf(bevel::gDesktopBevelButtonMethods),
                bevel::gDesktopBevelButtonEvents, CountOf(bevel::gDesktopBevelButtonEvents), nullptr, 0});

}  // namespace vantrel
