// Host methods the plug-in looks up by their exact declaration text, spaces
// and letter case included. Object methods are called with the object first,
// then the declared parameters (Integer as int64_t, Boolean as 0 or 1,
// String as HostString, Color as HostColor); global methods get only the
// declared parameters. Every method runs on the host's GUI thread.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace vantrel {

// On a control instance.
inline constexpr const char kInvalidateDeclaration[] = "Invalidate(EraseBackground As Boolean)";
inline constexpr const char kRefreshDeclaration[] = "Refresh(immediately As Boolean = False)";
// On a Graphics.
inline constexpr const char kHandleDeclaration[] = "Handle(graphicsType As Integer) As Integer";
inline constexpr const char kDrawStringDeclaration[] =
    "DrawString( Str As String, X as Integer, Y as Integer, Width As Integer, Condense As Boolean )";
inline constexpr const char kStringWidthDeclaration[] = "StringWidth( text As String ) As Double";
inline constexpr const char kFillOvalDeclaration[] =
    "FillOval(x as Integer, y as Integer, w As Integer, h As Integer)";
// On an action notification receiver.
inline constexpr const char kPerformActionDeclaration[] = "PerformAction";
// On a bevel button's menu object.
inline constexpr const char kPopupMenuItemDeclaration[] = "Popup() As MenuItem";
inline constexpr const char kPopupDesktopMenuItemDeclaration[] = "Popup() As DesktopMenuItem";
// On a ColorGroup.
inline constexpr const char kOperatorConvertColorDeclaration[] = "Operator_Convert() As Color";
// Global.
inline constexpr const char kTextColorDeclaration[] = "TextColor() As Color";
inline constexpr const char kTicksDeclaration[] = "Ticks() as Integer";

// Signatures of those methods as the host implements them.
using InvalidateMethod = void (*)(HostObject control, int32_t eraseBackground);  // no result
using RefreshMethod = void (*)(HostObject control, int32_t immediately);         // no result
using HandleMethod = int64_t (*)(HostObject graphics, int64_t graphicsType);     // host-owned handle
using DrawStringMethod = void (*)(HostObject graphics, HostString text, int64_t x, int64_t y, int64_t width,
                                  int32_t condense);                             // text lent
using StringWidthMethod = double (*)(HostObject graphics, HostString text);      // text lent
using FillOvalMethod = void (*)(HostObject graphics, int64_t x, int64_t y, int64_t w, int64_t h);
using PerformActionMethod = void (*)(HostObject receiver);
using PopupMethod = HostObject (*)(HostObject menu);                             // chosen item or null
using OperatorConvertColorMethod = HostColor (*)(HostObject colorGroup);
using TextColorMethod = HostColor (*)();
using TicksMethod = int64_t (*)();

// Graphics type code whose handle is the Graphics' cairo_t.
inline constexpr int32_t kCairoGraphicsType = 7;

}  // namespace vantrel
