// The bevel button's instance data and the operations its two source files
// share: bevelButton.cpp keeps the model, the input handling and the menus,
// BevelButtonGTK.cpp draws and runs the legacy row menu's GTK side.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/DestructionWatch.h"
#include "common/WidgetHolder.h"
#include "host/HostTypes.h"

namespace vantrel::bevel {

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

BevelButtonData* GetBevelButtonData(ControlInstance instance);

// Rendering (BevelButtonGTK.cpp). A null graphics draws at once into the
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

// Shows the legacy rows in a GTK pop-up menu and waits in a nested loop until
// it closes; a chosen row becomes `menuValue` and triggers the action.
void PopupRowMenu(ControlInstance instance, BevelButtonData* data, const ControlBounds& bounds);

// Input and events (bevelButton.cpp).
// Both take the data the calling callback already found.
void TriggerAction(ControlInstance instance, BevelButtonData* data);

}  // namespace vantrel::bevel
