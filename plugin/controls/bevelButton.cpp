// The bevel button: a push, toggle or sticky button with a caption, an icon,
// its own font and colours, and an optional pop-up menu. This file holds the
// model (instance data, properties, definitions), the mouse, keyboard and
// focus handling with the events, the action notification receivers, the
// `Menu` property's pop-up and the legacy row list. Drawing and the row
// menu's GTK side are in BevelButtonGTK.cpp.
#include <cstddef>
#include <cstdlib>

#include "common/ClassRecords.h"
#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "common/PropertyHelpers.h"
#include "common/StandardGetters.h"
#include "controls/Controls.h"
#include "controls/bevelButton.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"
#include "host/PluginValues.h"

namespace vantrel {

// The records of this file's classes, defined at its end, and the names
// the file knows them by.
template <>
ControlDefinition ClassDefinition<ControlClass::BevelButton>::record;
template <>
ControlDefinition ClassDefinition<ControlClass::DesktopBevelButton>::record;
constexpr ControlDefinition& gBevelButtonDefinition = ClassDefinition<ControlClass::BevelButton>::record;
constexpr ControlDefinition& gDesktopBevelButtonDefinition = ClassDefinition<ControlClass::DesktopBevelButton>::record;

}  // namespace vantrel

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

constinit AttributeDefinition gMenuSelectedAttributes[] = {{.name = "API2Only", .value = nullptr}};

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

void* EventHandler(ControlInstance instance, BevelButtonEvent event) {
  return LookupEvent(instance, gDesktopBevelButtonEvents[event], gBevelButtonEvents[event]);
}

// ---------------------------------------------------------------------------
// Held references.

// Both replacers take the new hold before the old one ends, so setting the
// handle already held never lets its last hold go in between.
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
  std::free(row);
}

// Links a new row in at `link`; a row that cannot be allocated leaves the
// list as it was and takes no hold. Nodes are plain records from malloc:
// nothing here can throw.
void InsertRowAt(MenuRow** link, HostString text, bool isSeparator) {
  auto* row = static_cast<MenuRow*>(std::malloc(sizeof(MenuRow)));
  if (row == nullptr) return;
  *row = MenuRow{*link, text, static_cast<uint8_t>(isSeparator ? 1 : 0)};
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
  auto* node = static_cast<ReceiverNode*>(std::malloc(sizeof(ReceiverNode)));
  if (node == nullptr) return;
  *node = ReceiverNode{data->receivers, receiver};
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
    std::free(node);
    return;
  }
}

void FreeAllReceivers(BevelButtonData* data) {
  while (ReceiverNode* node = data->receivers) {
    data->receivers = node->next;
    host::REALUnlockObject(node->receiver);
    std::free(node);
  }
}

size_t CountReceivers(const ReceiverNode* node) {
  size_t count = 0;
  for (; node != nullptr; node = node->next) ++count;
  return count;
}

void PerformAction(HostObject receiver) {
  // A receiver added as nil has nothing to look a method up on.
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
  auto* snapshot = static_cast<HostObject*>(std::malloc(count * sizeof(HostObject)));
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
  std::free(snapshot);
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

// The instance data, then the bounds, each read in its own statement so
// that every build asks the host in this order.
void Redraw(ControlInstance instance, HostObject graphics) {
  BevelButtonData* data = GetBevelButtonData(instance);
  const ControlBounds bounds = host::GetControlBounds(instance);
  OwnedObject own;
  const HostObject target = RedrawSlotGraphics(instance, graphics, own);
  if (target == nullptr) return;
  DrawBevelButton(instance, target, data, bounds, BoundsSpace::kParent);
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
  BevelButtonData* data = GetBevelButtonData(instance);
  OwnedObject own;
  const HostObject target = RedrawSlotGraphics(instance, graphics, own);
  if (target == nullptr) return;
  DrawBevelButton(instance, target, data, bounds, BoundsSpace::kGraphics);
}

BooleanReturn MouseDown(ControlInstance instance, int32_t x, int32_t y, int32_t) {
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
BooleanReturn KeyDown(ControlInstance instance, int32_t character, int32_t, int32_t modifiers) {
  BevelButtonData* data = GetBevelButtonData(instance);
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

BooleanReturn AcceptsFocus(ControlInstance instance) { return GetBevelButtonData(instance)->allowFocus != 0; }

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

void SetValue(ControlInstance instance, uint64_t, BooleanArg value) {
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
  return reinterpret_cast<ColorConvertMethod>(convert)(group);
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

// The enumerations, shared by both classes; member i has the value i.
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

// The labels the designer shows for the deprecated Integer properties, by
// the host's text number. Entry i labels the value i, which is member i of
// the successor's enumeration; each label is named after that member.
constexpr const char kCaptionLeftLabel[] = "=#484";
constexpr const char kCaptionRightLabel[] = "=#485";
constexpr const char kCaptionSystemDirectionLabel[] = "=#486";
constexpr const char kCaptionCenteredLabel[] = "=#487";

constexpr const char kPlacementSystemDirectionLabel[] = "=#488";
constexpr const char kPlacementNormalLabel[] = "=#489";
constexpr const char kPlacementRightOfIconLabel[] = "=#490";
constexpr const char kPlacementLeftOfIconLabel[] = "=#491";
constexpr const char kPlacementBelowIconLabel[] = "=#492";
constexpr const char kPlacementAboveIconLabel[] = "=#493";

constexpr const char kIconSystemDirectionLabel[] = "=#474";
constexpr const char kIconCenteredLabel[] = "=#475";
constexpr const char kIconLeftLabel[] = "=#476";
constexpr const char kIconRightLabel[] = "=#477";
constexpr const char kIconTopLabel[] = "=#478";
constexpr const char kIconBottomLabel[] = "=#479";
constexpr const char kIconTopLeftLabel[] = "=#480";
constexpr const char kIconBottomLeftLabel[] = "=#481";
constexpr const char kIconTopRightLabel[] = "=#482";
constexpr const char kIconBottomRightLabel[] = "=#483";

constexpr const char kBevelSmallLabel[] = "=#468";
constexpr const char kBevelNormalLabel[] = "=#469";
constexpr const char kBevelLargeLabel[] = "=#470";
constexpr const char kBevelRoundedLabel[] = "=#241";
constexpr const char kBevelNoneLabel[] = "=#240";
constexpr const char kBevelRoundLabel[] = "=#242";
constexpr const char kBevelLargeRoundLabel[] = "=#243";
constexpr const char kBevelDisclosureLabel[] = "=#244";

constexpr const char kMenuNoneLabel[] = "=#494";
constexpr const char kMenuDownLabel[] = "=#495";
constexpr const char kMenuRightLabel[] = "=#496";

constexpr const char kPushButtonLabel[] = "=#471";
constexpr const char kToggleButtonLabel[] = "=#472";
constexpr const char kStickyButtonLabel[] = "=#473";

constinit const char* gCaptionAlignDesignerEntries[] = {kCaptionLeftLabel, kCaptionRightLabel,
                                                        kCaptionSystemDirectionLabel, kCaptionCenteredLabel};
constinit const char* gCaptionPlacementDesignerEntries[] = {
    kPlacementSystemDirectionLabel, kPlacementNormalLabel,    kPlacementRightOfIconLabel,
    kPlacementLeftOfIconLabel,      kPlacementBelowIconLabel, kPlacementAboveIconLabel};
constinit const char* gIconAlignDesignerEntries[] = {
    kIconSystemDirectionLabel, kIconCenteredLabel,   kIconLeftLabel,     kIconRightLabel,
    kIconTopLabel,             kIconBottomLabel,     kIconTopLeftLabel,  kIconBottomLeftLabel,
    kIconTopRightLabel,        kIconBottomRightLabel};
constinit const char* gBevelDesignerEntries[] = {kBevelSmallLabel,   kBevelNormalLabel, kBevelLargeLabel,
                                                 kBevelRoundedLabel, kBevelNoneLabel,   kBevelRoundLabel,
                                                 kBevelLargeRoundLabel, kBevelDisclosureLabel};
constinit const char* gHasMenuDesignerEntries[] = {kMenuNoneLabel, kMenuDownLabel, kMenuRightLabel};
constinit const char* gButtonTypeDesignerEntries[] = {kPushButtonLabel, kToggleButtonLabel, kStickyButtonLabel};

static_assert(CountOf(gCaptionAlignDesignerEntries) == CountOf(gCaptionAlignmentNames));
static_assert(CountOf(gCaptionPlacementDesignerEntries) == CountOf(gCaptionPositionNames));
static_assert(CountOf(gIconAlignDesignerEntries) == CountOf(gIconAlignmentNames));
static_assert(CountOf(gBevelDesignerEntries) == CountOf(gBevelStyleNames));
static_assert(CountOf(gHasMenuDesignerEntries) == CountOf(gMenuStyleNames));
static_assert(CountOf(gButtonTypeDesignerEntries) == CountOf(gButtonStyleNames));

constexpr EnumDefinition Enumeration(const char* name, EntryList members) {
  return EnumDefinition{
      .name = name, .type = "Integer", .flags = kEnumFlags, .entries = members.names, .entryCount = members.count};
}

constinit EnumDefinition gBevelButtonEnums[] = {
    Enumeration("BevelStyles", EntriesOf(gBevelStyleNames)),
    Enumeration("ButtonStyles", EntriesOf(gButtonStyleNames)),
    Enumeration("CaptionPositions", EntriesOf(gCaptionPositionNames)),
    Enumeration("CaptionAlignments", EntriesOf(gCaptionAlignmentNames)),
    Enumeration("IconAlignments", EntriesOf(gIconAlignmentNames)),
    Enumeration("MenuStyles", EntriesOf(gMenuStyleNames)),
};

constinit AttributeDefinition gBevelButtonAttributes[] = {{.name = "Deprecated", .value = "\"DesktopBevelButton\""}};

// What the deprecated properties and methods name as their successor.
constinit AttributeDefinition gUseCaptionAlignment[] = {{.name = "Deprecated", .value = "\"CaptionAlignment\""}};
constinit AttributeDefinition gUseCaptionPosition[] = {{.name = "Deprecated", .value = "\"CaptionPosition\""}};
constinit AttributeDefinition gUseIconAlignment[] = {{.name = "Deprecated", .value = "\"IconAlignment\""}};
constinit AttributeDefinition gUseIconDeltaX[] = {{.name = "Deprecated", .value = "\"IconDeltaX\""}};
constinit AttributeDefinition gUseIconDeltaY[] = {{.name = "Deprecated", .value = "\"IconDeltaY\""}};
constinit AttributeDefinition gUseBevelStyle[] = {{.name = "Deprecated", .value = "\"BevelStyle\""}};
constinit AttributeDefinition gUseMenuStyle[] = {{.name = "Deprecated", .value = "\"MenuStyle\""}};
constinit AttributeDefinition gUseHasBackgroundColor[] = {{.name = "Deprecated", .value = "\"HasBackgroundColor\""}};
constinit AttributeDefinition gUseBackgroundColor[] = {{.name = "Deprecated", .value = "\"BackgroundColor\""}};
constinit AttributeDefinition gUseMenuSelectedEvent[] = {
    {.name = "Deprecated", .value = "\"Use MenuSelected event\""},
};
constinit AttributeDefinition gUseButtonStyle[] = {{.name = "Deprecated", .value = "\"ButtonStyle\""}};
constinit AttributeDefinition gUseAllowFocus[] = {{.name = "Deprecated", .value = "\"AllowFocus\""}};
constinit AttributeDefinition gUseFontName[] = {{.name = "Deprecated", .value = "\"FontName\""}};
constinit AttributeDefinition gUseFontSize[] = {{.name = "Deprecated", .value = "\"FontSize\""}};
constinit AttributeDefinition gUseFontUnit[] = {{.name = "Deprecated", .value = "\"FontUnit\""}};
constinit AttributeDefinition gUseMenuProperty[] = {{.name = "Deprecated", .value = "\"Use Menu property\""}};

template <int32_t BevelButtonData::*Field>
PropertyAccess LayoutField(uint64_t offset) {
  return Through(Accessors::GetInt32, SetLayoutField<Field>, offset);
}

// How each property reaches its field; a deprecated name and its successor
// share one.
const PropertyAccess kCaption = Through(GetCaption, SetCaption);
const PropertyAccess kCaptionAlignment =
    LayoutField<&BevelButtonData::captionAlignment>(offsetof(BevelButtonData, captionAlignment));
const PropertyAccess kCaptionPosition =
    LayoutField<&BevelButtonData::captionPosition>(offsetof(BevelButtonData, captionPosition));
const PropertyAccess kCaptionDelta = LayoutField<&BevelButtonData::captionDelta>(offsetof(BevelButtonData, captionDelta));
const PropertyAccess kIcon = Through(Accessors::GetObject, SetIcon, offsetof(BevelButtonData, icon));
const PropertyAccess kIconAlignment =
    LayoutField<&BevelButtonData::iconAlignment>(offsetof(BevelButtonData, iconAlignment));
const PropertyAccess kIconDeltaX = LayoutField<&BevelButtonData::iconDeltaX>(offsetof(BevelButtonData, iconDeltaX));
const PropertyAccess kIconDeltaY = LayoutField<&BevelButtonData::iconDeltaY>(offsetof(BevelButtonData, iconDeltaY));
const PropertyAccess kBevelStyle = Int32Field<Accessors>(offsetof(BevelButtonData, bevelStyle));
const PropertyAccess kMenu = Through(Accessors::GetObject, SetMenu, offsetof(BevelButtonData, menu));
const PropertyAccess kMenuStyle = Int32Field<Accessors>(offsetof(BevelButtonData, menuStyle));
const PropertyAccess kHasBackgroundColor = ByteField<Accessors>(offsetof(BevelButtonData, hasBackgroundColor));
const PropertyAccess kBackgroundColor = Int32Field<Accessors>(offsetof(BevelButtonData, backgroundColor));
const PropertyAccess kTextColor = Int32Field<Accessors>(offsetof(BevelButtonData, textColor));
const PropertyAccess kBackgroundColorGroup =
    Through(Accessors::GetObject, SetBackgroundColorGroup, offsetof(BevelButtonData, backgroundColorGroup));
const PropertyAccess kTextColorGroup =
    Through(Accessors::GetObject, SetTextColorGroup, offsetof(BevelButtonData, textColorGroup));
const PropertyAccess kValue = Through(Accessors::GetByte, SetValue, offsetof(BevelButtonData, value));
const PropertyAccess kMenuValue = Through(GetMenuValue, SetMenuValue);
const PropertyAccess kButtonStyle = Int32Field<Accessors>(offsetof(BevelButtonData, buttonStyle));
const PropertyAccess kAllowFocus = ByteField<Accessors>(offsetof(BevelButtonData, allowFocus));
const PropertyAccess kFontName = Through(Accessors::GetString, SetFontName, offsetof(BevelButtonData, fontName));
const PropertyAccess kFontSize = SingleField<Accessors>(offsetof(BevelButtonData, fontSize));
const PropertyAccess kFontUnit = Through(GetFontUnit, SetFontUnit, offsetof(BevelButtonData, fontUnit));
const PropertyAccess kBold = ByteField<Accessors>(offsetof(BevelButtonData, bold));
const PropertyAccess kItalic = ByteField<Accessors>(offsetof(BevelButtonData, italic));
const PropertyAccess kUnderline = ByteField<Accessors>(offsetof(BevelButtonData, underline));

// The properties both classes publish alike. Each table holds its own copy
// of a row; the host is handed only the tables.
const PropertyDefinition kCaptionProperty =
    Property({.group = kAppearanceGroup, .name = "Caption", .type = "String", .flags = kNoPropertyFlags,
              .access = kCaption});
const PropertyDefinition kCaptionAlignmentProperty =
    Property({.group = kAppearanceGroup, .name = "CaptionAlignment", .type = "CaptionAlignments",
              .flags = kPropertyFlagBit0, .access = kCaptionAlignment, .entries = EntriesOf(gCaptionAlignmentNames)});
const PropertyDefinition kCaptionPositionProperty =
    Property({.group = kAppearanceGroup, .name = "CaptionPosition", .type = "CaptionPositions",
              .flags = kPropertyFlagBit0, .access = kCaptionPosition, .entries = EntriesOf(gCaptionPositionNames)});
const PropertyDefinition kCaptionDeltaProperty =
    Property({.group = kAppearanceGroup, .name = "CaptionDelta", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kCaptionDelta});
const PropertyDefinition kIconProperty =
    Property({.group = kAppearanceGroup, .name = "Icon", .type = "Picture", .flags = kPropertyFlagBit0,
              .access = kIcon});
const PropertyDefinition kIconAlignmentProperty =
    Property({.group = kAppearanceGroup, .name = "IconAlignment", .type = "IconAlignments", .flags = kPropertyFlagBit0,
              .access = kIconAlignment, .entries = EntriesOf(gIconAlignmentNames)});
const PropertyDefinition kIconDeltaXProperty =
    Property({.group = kAppearanceGroup, .name = "IconDeltaX", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kIconDeltaX});
const PropertyDefinition kIconDeltaYProperty =
    Property({.group = kAppearanceGroup, .name = "IconDeltaY", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kIconDeltaY});
const PropertyDefinition kBevelStyleProperty =
    Property({.group = kAppearanceGroup, .name = "BevelStyle", .type = "BevelStyles", .flags = kPropertyFlagBit0,
              .access = kBevelStyle, .entries = EntriesOf(gBevelStyleNames)});
const PropertyDefinition kMenuStyleProperty =
    Property({.group = kAppearanceGroup, .name = "MenuStyle", .type = "MenuStyles", .flags = kPropertyFlagBit0,
              .access = kMenuStyle, .entries = EntriesOf(gMenuStyleNames)});
const PropertyDefinition kHasBackgroundColorProperty =
    Property({.group = kAppearanceGroup, .name = "HasBackgroundColor", .type = "Boolean", .flags = kPropertyFlagBit0,
              .access = kHasBackgroundColor});
const PropertyDefinition kValueProperty =
    Property({.group = kInitialStateGroup, .name = "Value", .type = "Boolean", .flags = kPropertyFlagBit0,
              .access = kValue});
const PropertyDefinition kButtonStyleProperty =
    Property({.group = kBehaviorGroup, .name = "ButtonStyle", .type = "ButtonStyles", .flags = kPropertyFlagBit0,
              .access = kButtonStyle, .entries = EntriesOf(gButtonStyleNames)});
const PropertyDefinition kAllowFocusProperty =
    Property({.group = kBehaviorGroup, .name = "AllowFocus", .type = "Boolean", .flags = kPropertyFlagBit0,
              .access = kAllowFocus});
const PropertyDefinition kFontNameProperty =
    Property({.group = kFontGroup, .name = "FontName", .type = "string", .flags = kPropertyFlagBit0,
              .access = kFontName});
const PropertyDefinition kFontSizeProperty =
    Property({.group = kFontGroup, .name = "FontSize", .type = "single", .flags = kPropertyFlagBit0,
              .access = kFontSize});
const PropertyDefinition kFontUnitProperty =
    Property({.group = kFontGroup, .name = "FontUnit", .type = "FontUnits", .flags = kPropertyFlagBit0,
              .access = kFontUnit, .entries = EntriesOf(gFontUnitNames)});
const PropertyDefinition kBoldProperty =
    Property({.group = kFontGroup, .name = "Bold", .type = "boolean", .flags = kPropertyFlagBit0, .access = kBold});
const PropertyDefinition kItalicProperty =
    Property({.group = kFontGroup, .name = "Italic", .type = "boolean", .flags = kPropertyFlagBit0, .access = kItalic});
const PropertyDefinition kUnderlineProperty =
    Property({.group = kFontGroup, .name = "Underline", .type = "boolean", .flags = kPropertyFlagBit0,
              .access = kUnderline});

// The classic class adds the deprecated names, each beside its successor, and
// its own Menu and colour properties.
PropertyDefinition gBevelButtonProperties[] = {
    kCaptionProperty,
    Property({.group = kAppearanceGroup, .name = "CaptionAlign", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kCaptionAlignment, .entries = EntriesOf(gCaptionAlignDesignerEntries),
              .attributes = AttributesOf(gUseCaptionAlignment)}),
    kCaptionAlignmentProperty,
    Property({.group = kAppearanceGroup, .name = "CaptionPlacement", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kCaptionPosition, .entries = EntriesOf(gCaptionPlacementDesignerEntries),
              .attributes = AttributesOf(gUseCaptionPosition)}),
    kCaptionPositionProperty,
    kCaptionDeltaProperty,
    kIconProperty,
    Property({.group = kAppearanceGroup, .name = "IconAlign", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kIconAlignment, .entries = EntriesOf(gIconAlignDesignerEntries),
              .attributes = AttributesOf(gUseIconAlignment)}),
    kIconAlignmentProperty,
    Property({.group = kAppearanceGroup, .name = "IconDX", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kIconDeltaX, .attributes = AttributesOf(gUseIconDeltaX)}),
    Property({.group = kAppearanceGroup, .name = "IconDY", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kIconDeltaY, .attributes = AttributesOf(gUseIconDeltaY)}),
    kIconDeltaXProperty,
    kIconDeltaYProperty,
    Property({.group = kAppearanceGroup, .name = "Bevel", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kBevelStyle, .entries = EntriesOf(gBevelDesignerEntries),
              .attributes = AttributesOf(gUseBevelStyle)}),
    kBevelStyleProperty,
    Property({.group = kAppearanceGroup, .name = "Menu", .type = "MenuItem", .flags = kNoPropertyFlags,
              .access = kMenu}),
    Property({.group = kAppearanceGroup, .name = "HasMenu", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kMenuStyle, .entries = EntriesOf(gHasMenuDesignerEntries),
              .attributes = AttributesOf(gUseMenuStyle)}),
    kMenuStyleProperty,
    Property({.group = kAppearanceGroup, .name = "HasBackColor", .type = "Boolean", .flags = kPropertyFlagBit0,
              .access = kHasBackgroundColor, .attributes = AttributesOf(gUseHasBackgroundColor)}),
    Property({.group = kAppearanceGroup, .name = "BackColor", .type = "Color", .flags = kPropertyFlagBit0,
              .access = kBackgroundColor, .attributes = AttributesOf(gUseBackgroundColor)}),
    kHasBackgroundColorProperty,
    Property({.group = kAppearanceGroup, .name = "BackgroundColor", .type = "Color", .flags = kPropertyFlagBit0,
              .access = kBackgroundColor}),
    Property({.group = kAppearanceGroup, .name = "TextColor", .type = "Color", .flags = kPropertyFlagBit0,
              .access = kTextColor}),
    kValueProperty,
    Property({.group = kInitialStateGroup, .name = "MenuValue", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kMenuValue, .attributes = AttributesOf(gUseMenuSelectedEvent)}),
    kButtonStyleProperty,
    Property({.group = kBehaviorGroup, .name = "ButtonType", .type = "integer", .flags = kPropertyFlagBit0,
              .access = kButtonStyle, .entries = EntriesOf(gButtonTypeDesignerEntries),
              .attributes = AttributesOf(gUseButtonStyle)}),
    Property({.group = kBehaviorGroup, .name = "AcceptFocus", .type = "Boolean", .flags = kPropertyFlagBit0,
              .access = kAllowFocus, .attributes = AttributesOf(gUseAllowFocus)}),
    kAllowFocusProperty,
    Property({.group = kFontGroup, .name = "TextFont", .type = "string", .flags = kPropertyFlagBit0,
              .access = kFontName, .attributes = AttributesOf(gUseFontName)}),
    Property({.group = kFontGroup, .name = "TextSize", .type = "single", .flags = kPropertyFlagBit0,
              .access = kFontSize, .attributes = AttributesOf(gUseFontSize)}),
    Property({.group = kFontGroup, .name = "TextUnit", .type = "FontUnits", .flags = kPropertyFlagBit0,
              .access = kFontUnit, .entries = EntriesOf(gFontUnitNames), .attributes = AttributesOf(gUseFontUnit)}),
    kFontNameProperty,
    kFontSizeProperty,
    kFontUnitProperty,
    kBoldProperty,
    kItalicProperty,
    kUnderlineProperty,
};

// The Desktop class types Menu by its own menu item and takes its colours as
// colour groups.
PropertyDefinition gDesktopBevelButtonProperties[] = {
    kCaptionProperty,
    kCaptionAlignmentProperty,
    kCaptionPositionProperty,
    kCaptionDeltaProperty,
    kIconProperty,
    kIconAlignmentProperty,
    kIconDeltaXProperty,
    kIconDeltaYProperty,
    kBevelStyleProperty,
    Property({.group = kAppearanceGroup, .name = "Menu", .type = "DesktopMenuItem", .flags = kNoPropertyFlags,
              .access = kMenu}),
    kMenuStyleProperty,
    kHasBackgroundColorProperty,
    Property({.group = kAppearanceGroup, .name = "BackgroundColor", .type = "ColorGroup", .flags = kPropertyFlagBit0,
              .access = kBackgroundColorGroup}),
    Property({.group = kAppearanceGroup, .name = "TextColor", .type = "ColorGroup", .flags = kPropertyFlagBit0,
              .access = kTextColorGroup}),
    kValueProperty,
    kButtonStyleProperty,
    kAllowFocusProperty,
    kFontNameProperty,
    kFontSizeProperty,
    kFontUnitProperty,
    kBoldProperty,
    kItalicProperty,
    kUnderlineProperty,
};

// The legacy row list, deprecated in favour of the Menu property, then the
// action notification receivers, which the Desktop class keeps.
// Listed by both classes; each table holds its own copy of a row.
const MethodDefinition kAddReceiverMethod = {
    .function = ToAnyFunction(AddActionNotificationReceiver),
    .declaration = "addActionNotificationReceiver(receiver As actionNotificationReceiver)"};
const MethodDefinition kRemoveReceiverMethod = {
    .function = ToAnyFunction(RemoveActionNotificationReceiver),
    .declaration = "removeActionNotificationReceiver(receiver As actionNotificationReceiver)"};

MethodDefinition gBevelButtonMethods[] = {
    {.function = ToAnyFunction(DeleteAllRows),
     .declaration = "DeleteAllRows",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    {.function = ToAnyFunction(AddRow),
     .declaration = "AddRow(text As String)",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    {.function = ToAnyFunction(AddSeparator),
     .declaration = "AddSeparator",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    {.function = ToAnyFunction(RemoveRow),
     .declaration = "RemoveRow(row As Integer)",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    {.function = ToAnyFunction(InsertRow),
     .declaration = "InsertRow(row As Integer, text As String)",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    {.function = ToAnyFunction(ListRow),
     .assignFunction = ToAnyFunction(AssignListRow),
     .declaration = "List(row As Integer) As String",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    kAddReceiverMethod,
    kRemoveReceiverMethod,
};

MethodDefinition gDesktopBevelButtonMethods[] = {kAddReceiverMethod, kRemoveReceiverMethod};

constinit ControlBehaviour gBevelButtonBehaviour = WithUnusedSlotsFilled({
    .construct = Construct,
    .destruct = Destruct,
    .redraw = Redraw,
    .mouseDown = MouseDown,
    .mouseDrag = MouseDrag,
    .mouseUp = MouseUp,
    .focusGained = FocusGained,
    .focusLost = FocusLost,
    .keyDown = KeyDown,
    .redrawAt = RedrawAt,
    .slot14 = UpdateAcceleratorSlot,
    .slot15 = ResetDefaultFont,
    .mouseEnter = MouseEnter,
    .mouseExit = MouseExit,
    .actionRequested = ActionRequested,
    .nativeHandle = NoNativeHandle,
    .acceptsFocus = AcceptsFocus,
});

constexpr uint32_t kBevelButtonFlags = kEveryClassFlags | kClassFlagBit3 | kClassFlagBit7 | kClassFlagBit8;
// The designer's toolbar pictures, by the host's picture id.
constexpr uint32_t kBevelButtonToolbarPicture = 172;
constexpr uint32_t kBevelButtonToolbarDownPicture = 173;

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

// The classic record, which the Desktop one is derived from.
constexpr ControlDefinition kBevelButtonRecord = {
    .version = kDefinitionVersion,
    .name = "BevelButton",
    .dataSize = sizeof(bevel::BevelButtonData),
    .flags = bevel::kBevelButtonFlags,
    .toolbarPicture = bevel::kBevelButtonToolbarPicture,
    .toolbarDownPicture = bevel::kBevelButtonToolbarDownPicture,
    .defaultWidth = 60,
    .defaultHeight = 22,
    .properties = bevel::gBevelButtonProperties,
    .propertyCount = CountOf(bevel::gBevelButtonProperties),
    .methods = bevel::gBevelButtonMethods,
    .methodCount = CountOf(bevel::gBevelButtonMethods),
    .events = bevel::gBevelButtonEvents,
    .eventCount = CountOf(bevel::gBevelButtonEvents),
    .behaviour = &bevel::gBevelButtonBehaviour,
    .attributes = bevel::gBevelButtonAttributes,
    .attributeCount = CountOf(bevel::gBevelButtonAttributes),
    .enums = bevel::gBevelButtonEnums,
    .enumCount = CountOf(bevel::gBevelButtonEnums),
};

template <>
constinit ControlDefinition ClassDefinition<ControlClass::BevelButton>::record = kBevelButtonRecord;

template <>
constinit ControlDefinition ClassDefinition<ControlClass::DesktopBevelButton>::record =
    DesktopTwin(kBevelButtonRecord, {
        .name = "DesktopBevelButton",
        .properties = RowsOf(bevel::gDesktopBevelButtonProperties),
        .methods = RowsOf(bevel::gDesktopBevelButtonMethods),
        .events = RowsOf(bevel::gDesktopBevelButtonEvents),
    });

}  // namespace vantrel
