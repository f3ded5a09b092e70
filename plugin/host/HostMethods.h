// Host methods the plug-in looks up by their exact declaration text, spaces
// and letter case included. Object methods are called with the object first,
// then the declared parameters (Integer as int64_t, Boolean as a BooleanArg,
// String as HostString, Color as HostColor); global methods get only the
// declared parameters.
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

// Signatures of those methods as the host implements them, each with what it
// returns and who owns what it takes or returns.
//   thread  every one runs on the host's GUI thread, inside the plug-in's
//           callback that calls it.
//   owns    handles passed in are lent: the caller keeps its hold for the
//           call, and the method takes its own if it keeps one.

//   returns nothing; asks for a redraw of the control: the host calls its
//           redraw later, never from inside this call.
using InvalidateMethod = void (*)(ControlInstance instance, BooleanArg eraseBackground);
using RefreshMethod = void (*)(ControlInstance instance, BooleanArg immediately);
//   returns an Integer; for type 7 the address of the Graphics' cairo_t.
//   owns    the host; never destroyed by the caller, valid while the
//           Graphics is.
using GraphicsHandleMethod = int64_t (*)(HostObject graphics, int64_t graphicsType);
//   returns nothing; draws the text in the Graphics' coordinates. The string
//           is lent.
using DrawStringMethod = void (*)(HostObject graphics, HostString text, int64_t x, int64_t y, int64_t width,
                                  BooleanArg condense);
//   returns the text's width in pixels. The string is lent.
using StringWidthMethod = double (*)(HostObject graphics, HostString text);
//   returns nothing; fills an oval in the current ForeColor.
using FillOvalMethod = void (*)(HostObject graphics, int64_t x, int64_t y, int64_t w, int64_t h);
//   returns nothing; tells the receiver that the control acted.
using PerformActionMethod = void (*)(HostObject receiver);
//   returns the chosen item or null.
//   owns    the host; no hold comes with it.
using PopupMethod = HostObject (*)(HostObject menu);
//   returns the colour the group stands for now.
using ColorConvertMethod = HostColor (*)(HostObject colorGroup);
//   returns the host's default text colour.
using TextColorMethod = HostColor (*)();
//   returns the host's tick count (sixtieths of a second).
using TicksMethod = int64_t (*)();

// Graphics type code whose handle is the Graphics' cairo_t.
inline constexpr int32_t kCairoGraphicsType = 7;

}  // namespace vantrel
