// The bevel button's instance data and what its source files share:
// bevelButton.cpp handles input and focus and keeps the life cycle and the
// property accessors, bevelButtonRecords.cpp holds the records and tables,
// bevelButtonRows.cpp the legacy row list, bevelButtonReceivers.cpp the
// action notification receivers, bevelButtonDrawing.cpp draws, and
// bevelButtonRowMenu.cpp runs the legacy row menu's GTK side.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/ControlServices.h"
#include "common/DestructionWatch.h"
#include "common/WidgetHolder.h"
#include "controls/Controls.h"
#include "host/HostTypes.h"
#include "host/PluginMain.h"

namespace vantrel {

// The records of the two classes, defined in bevelButtonRecords.cpp, and the
// names the button's files know them by.
template <>
ControlDefinition ClassDefinition<ControlClass::BevelButton>::record;
template <>
ControlDefinition ClassDefinition<ControlClass::DesktopBevelButton>::record;
inline constexpr ControlDefinition& gBevelButtonDefinition = ClassDefinition<ControlClass::BevelButton>::record;
inline constexpr ControlDefinition& gDesktopBevelButtonDefinition =
    ClassDefinition<ControlClass::DesktopBevelButton>::record;


struct MenuRow {
  MenuRow* next;
  HostString text;  // held; null for a separator
  uint8_t isSeparator;
};

struct ReceiverNode {
  ReceiverNode* next;
  HostObject receiver;  // held
};

enum BevelStyle : int32_t {
  kBevelSmall,
  kBevelNormal,
  kBevelLarge,
  kBevelRounded,
  kBevelNone,
  kBevelRound,
  kBevelLargeRound,
  kBevelDisclosure,
};

enum ButtonStyle : int32_t { kPushButton, kToggleButton, kStickyButton };

enum CaptionPosition : int32_t {
  kCaptionSystemDirection,
  kCaptionNormal,
  kCaptionRightOfIcon,
  kCaptionLeftOfIcon,
  kCaptionBelowIcon,
  kCaptionAboveIcon,
};

enum CaptionAlignment : int32_t { kAlignLeft, kAlignRight, kAlignSystemDirection, kAlignCentered };

enum IconAlignment : int32_t {
  kIconSystemDirection,
  kIconCentered,
  kIconLeft,
  kIconRight,
  kIconTop,
  kIconBottom,
  kIconTopLeft,
  kIconBottomLeft,
  kIconTopRight,
  kIconBottomRight,
};

enum MenuStyle : int32_t { kMenuNone, kMenuDown, kMenuRight };

// The instance data of both classes. The host hands it over zero-filled;
// construct sets only what differs from zero.
struct BevelButtonData {
  WidgetHolder button;  // hidden GtkButton: the style source of the drawing
  GtkCssProvider* cssProvider;
  HostString caption;
  int32_t menuStyle;
  int32_t iconAlignment;
  int32_t captionAlignment;
  int32_t captionPosition;
  MenuRow* rows;
  HostString fontName;
  float fontSize;
  uint8_t fontUnit;
  uint8_t bold;
  uint8_t italic;
  uint8_t underline;
  PictureDescription iconDescription;
  HostObject icon;
  HostObject menu;
  int32_t iconDeltaX;
  int32_t iconDeltaY;
  int32_t captionDelta;
  int32_t bevelStyle;
  int32_t buttonStyle;
  ReceiverNode* receivers;
  uint8_t allowFocus;
  uint8_t hasFocus;
  uint8_t pressed;
  uint8_t hover;
  uint8_t mouseDownHandled;
  uint8_t value;
  int16_t menuValue;
  uint8_t hasBackgroundColor;
  HostColor backgroundColor;
  HostColor textColor;
  HostObject backgroundColorGroup;
  HostObject textColorGroup;
};

// The instance data of a button of either class.
BevelButtonData* Data(ControlInstance instance);

// Rendering (bevelButtonDrawing.cpp). A null graphics draws at once into the
// control's own Graphics. With kParent bounds the Graphics has its origin at
// the control's top-left corner; with kGraphics bounds the bounds are in the
// Graphics' coordinates.
void DrawBevelButton(ControlInstance instance, HostObject graphics, BevelButtonData* data,
                     const ControlBounds& bounds, BoundsSpace space);
void DrawNow(ControlInstance instance, BevelButtonData* data);

// CSS texts live in buffers of their own, so drawing a custom background
// asks for no memory.
struct CssColour {
  char text[20];  // "rgb(255, 255, 255)"
};
struct BackgroundCssText {
  char text[192];
};
CssColour ColorToCss(HostColor color);
HostColor LightenColor(HostColor color, int amount);
HostColor DarkenColor(HostColor color, int amount);
BackgroundCssText BackgroundCss(HostColor color);
// Writes the caption without its accelerator marks, NUL-terminated, into
// `text`, which has room for caption.size() + 1 bytes; answers its length.
size_t StripAcceleratorMarks(std::string_view caption, char* text);

// The legacy row menu (bevelButtonRowMenu.cpp): shows the rows in a GTK
// pop-up menu and waits in a nested loop until it closes; a chosen row
// becomes `menuValue` and triggers the action.
void PopupRowMenu(ControlInstance instance, BevelButtonData* data, const ControlBounds& bounds);

// Input and events (bevelButton.cpp).
// Both take the data the calling callback already found.
void TriggerAction(ControlInstance instance, BevelButtonData* data);

// The events both classes raise (bevelButton.cpp).
extern EventDefinition gBevelButtonEvents[6];
extern EventDefinition gDesktopBevelButtonEvents[6];

// The behaviour slots (bevelButton.cpp).
void Redraw(ControlInstance instance, HostObject graphics);
void RedrawAt(ControlInstance instance, HostObject graphics);
BooleanReturn MouseDown(ControlInstance instance, int32_t x, int32_t y, int32_t);
void MouseDrag(ControlInstance instance, int32_t x, int32_t y);
void MouseUp(ControlInstance instance, int32_t x, int32_t y);
void FocusGained(ControlInstance instance);
void FocusLost(ControlInstance instance);
BooleanReturn KeyDown(ControlInstance instance, int32_t character, int32_t, int32_t modifiers);
void MouseEnter(ControlInstance instance);
void MouseExit(ControlInstance instance);
void ActionRequested(ControlInstance instance, int32_t);
void Construct(ControlInstance instance);
void Destruct(ControlInstance instance);
void UpdateAcceleratorSlot(ControlInstance instance, uint64_t);
void ResetDefaultFont(ControlInstance instance);
BooleanReturn AcceptsFocus(ControlInstance instance);

// The property accessors with a body of their own (bevelButton.cpp); they
// ignore the parameter.
HostString GetCaption(ControlInstance instance, uint64_t);
void SetCaption(ControlInstance instance, uint64_t, HostString caption);
void SetValue(ControlInstance instance, uint64_t, BooleanArg value);
void SetIcon(ControlInstance instance, uint64_t, HostObject picture);
void SetMenu(ControlInstance instance, uint64_t, HostObject menu);
int32_t GetMenuValue(ControlInstance instance, uint64_t);
void SetMenuValue(ControlInstance instance, uint64_t, int32_t value);
void SetFontName(ControlInstance instance, uint64_t, HostString name);
int32_t GetFontUnit(ControlInstance instance, uint64_t);
void SetFontUnit(ControlInstance instance, uint64_t, int32_t unit);
void SetBackgroundColorGroup(ControlInstance instance, uint64_t, HostObject group);
void SetTextColorGroup(ControlInstance instance, uint64_t, HostObject group);

// The legacy row list (bevelButtonRows.cpp).
void DeleteAllRows(ControlInstance instance);
void AddRow(ControlInstance instance, HostString text);
void AddSeparator(ControlInstance instance);
void RemoveRow(ControlInstance instance, int32_t row);
void InsertRow(ControlInstance instance, int32_t row, HostString text);
HostString ListRow(ControlInstance instance, int32_t row);
void AssignListRow(ControlInstance instance, int32_t row, HostString text);
void FreeAllRows(BevelButtonData* data);

// The action notification receivers (bevelButtonReceivers.cpp).
void AddActionNotificationReceiver(ControlInstance instance, HostObject receiver);
void RemoveActionNotificationReceiver(ControlInstance instance, HostObject receiver);
void FreeAllReceivers(BevelButtonData* data);
// Tells the receivers listed at the moment of the action, newest first. The
// snapshot holds each receiver for the walk, so a PerformAction that adds or
// removes receivers (or ends the instance) frees no node the walk still
// needs; receivers added during the walk are told from the next action on.
// On both paths a receiver that ends the instance is the last one told: the
// receivers behind it belonged to a button that no longer exists.
void TellReceivers(const BevelButtonData* data, const DestructionWatch& watch);

// Held references. Both replacers take the new hold before the old one ends,
// so setting the handle already held never lets its last hold go in between.
inline void ReplaceHeldString(HostString& field, HostString value) {
  host::REALLockString(value);
  HostString old = field;
  field = value;
  host::REALUnlockString(old);
}

inline void ReplaceHeldObject(HostObject& field, HostObject value) {
  host::REALLockObject(value);
  HostObject old = field;
  field = value;
  host::REALUnlockObject(old);
}

inline void ReleaseString(HostString& field) {
  host::REALUnlockString(field);
  field = nullptr;
}

inline void ReleaseObject(HostObject& field) {
  host::REALUnlockObject(field);
  field = nullptr;
}

inline void Invalidate(ControlInstance instance) { InvalidateControl(instance, true); }

// The number of nodes of a linked list (rows, receivers).
template <typename Node>
size_t ListLength(const Node* node) {
  size_t count = 0;
  for (; node != nullptr; node = node->next) ++count;
  return count;
}

}  // namespace vantrel
