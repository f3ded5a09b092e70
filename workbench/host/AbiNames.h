// The names of the binary interface: every entry point, host method and
// Graphics property the plug-in may look up, spelt as the host spells it.
// See Abi.h.
#pragma once

#include <cstdint>
#include <string_view>

namespace workbench::abi {

namespace names {
// Each name is an array, not a pointer, so sizeof counts the closing NUL: this one takes 15 bytes
// for 14 characters. Being inline, it is one object across the program, but a name the plug-in
// passes has an address of its own, so compare the text and not the pointers.
inline constexpr const char kPluginMain[] = "REALPluginMain";

// Prefixes follow no rule: some names begin with REAL, some with Plugin, some with neither. Adding
// or dropping one for uniformity makes an exact lookup miss.
inline constexpr const char kRegisterPluginVersion[] = "RegisterPluginVersion";
inline constexpr const char kPluginRegisterControl[] = "PluginRegisterControl";
inline constexpr const char kPluginObjectType[] = "pluginObjectType";
inline constexpr const char kRuntimeObjectIsa[] = "RuntimeObjectIsa";
inline constexpr const char kCreateInstance[] = "CreateInstance";
inline constexpr const char kRuntimeRaiseException[] = "RuntimeRaiseException";
// The bounds travel as a ControlBounds, ordered top, left, bottom, right in signed 16-bit values,
// so no edge can exceed 32767.
inline constexpr const char kGetControlBounds[] = "GetControlBounds";
inline constexpr const char kGetControlEnabled[] = "REALGetControlEnabled";
inline constexpr const char kGetControlVisible[] = "GetControlVisible";
inline constexpr const char kGetTabPanelVisible[] = "GetTabPanelVisible";
inline constexpr const char kGetControlHandle[] = "REALGetControlHandle";
inline constexpr const char kGetControlGraphics[] = "REALGetControlGraphics";
inline constexpr const char kGetEventInstance[] = "GetEventInstance";
inline constexpr const char kSetAccelerator[] = "REALSetAccelerator";
inline constexpr const char kDefaultControlCaption[] = "PluginDefaultControlCaption";
inline constexpr const char kDefaultControlFont[] = "PluginDefaultControlFont";
inline constexpr const char kDefaultControlFontSize[] = "PluginDefaultControlFontSize";
inline constexpr const char kLockObject[] = "REALLockObject";
inline constexpr const char kUnlockObject[] = "REALUnlockObject";
inline constexpr const char kLockString[] = "REALLockString";
inline constexpr const char kUnlockString[] = "REALUnlockString";
// The record is 32 bytes, with the width at byte 16, the height at 20 and the draw option at 28.
// The unlock does not name the record it ends, which is why Host::ForgetDescriptionsIn drops
// records by address before an instance's block is freed.
inline constexpr const char kLockPictureDescription[] = "lockPictureDescription";
inline constexpr const char kUnlockPictureDescription[] = "unlockPictureDescription";
inline constexpr const char kBuildStringWithEncoding[] = "REALBuildStringWithEncoding";
inline constexpr const char kGetStringEncoding[] = "REALGetStringEncoding";
// Fills a 40-byte StringData: the text's address takes the first 8 bytes and the host keeps the
// other 32, so a smaller buffer would be overrun.
inline constexpr const char kGetStringData[] = "PluginGetStringData";
inline constexpr const char kDisposeStringData[] = "PluginDisposeStringData";
inline constexpr const char kStringGetCString[] = "StringGetCString";
inline constexpr const char kLoadObjectMethod[] = "REALLoadObjectMethod";
inline constexpr const char kLoadGlobalMethod[] = "REALLoadGlobalMethod";
inline constexpr const char kSetPropValueString[] = "REALSetPropValueString";
inline constexpr const char kSetPropValueInteger[] = "REALSetPropValueInteger";
inline constexpr const char kSetPropValueBoolean[] = "REALSetPropValueBoolean";
inline constexpr const char kSetPropValueSingle[] = "REALSetPropValueSingle";
// A colour crosses as 0x00RRGGBB: pure red is 0x00FF0000, pure blue 0x000000FF.
inline constexpr const char kSetPropValueColor[] = "REALSetPropValueColor";
inline constexpr const char kGetPropValueColor[] = "REALGetPropValueColor";
inline constexpr const char kGetPropValueInteger[] = "REALGetPropValueInteger";
inline constexpr const char kGetGraphicsOrigin[] = "REALGetGraphicsOrigin";
inline constexpr const char kDrawPicturePrimitive[] = "REALDrawPicturePrimitive";

// Host classes.
inline constexpr const char kDesktopUIControl[] = "DesktopUIControl";
inline constexpr const char kOutOfBoundsException[] = "OutOfBoundsException";
inline constexpr const char kRuntimeException[] = "RuntimeException";

// Host methods by declaration, byte for byte.
inline constexpr const char kInvalidate[] = "Invalidate(EraseBackground As Boolean)";
// The default value belongs to the text: without " = False" this would be a different name.
inline constexpr const char kRefresh[] = "Refresh(immediately As Boolean = False)";
inline constexpr const char kGraphicsHandle[] = "Handle(graphicsType As Integer) As Integer";
// Spacing and case are uneven on purpose of matching: parentheses are padded here and in
// kStringWidth but not in kFillOval, and "as" stands beside "As" within one declaration.
inline constexpr const char kDrawString[] =
    "DrawString( Str As String, X as Integer, Y as Integer, Width As Integer, Condense As Boolean )";
inline constexpr const char kStringWidth[] = "StringWidth( text As String ) As Double";
inline constexpr const char kFillOval[] =
    "FillOval(x as Integer, y as Integer, w As Integer, h As Integer)";
// A bare name without a parameter list, unlike its neighbours.
inline constexpr const char kPerformAction[] = "PerformAction";
// The two Popup declarations differ only in their return type, so a comparison that stops at the
// closing parenthesis cannot tell them apart.
inline constexpr const char kPopupMenuItem[] = "Popup() As MenuItem";
inline constexpr const char kPopupDesktopMenuItem[] = "Popup() As DesktopMenuItem";
inline constexpr const char kColorConvert[] = "Operator_Convert() As Color";
inline constexpr const char kLenB[] = "LenB( s as string ) as integer";
inline constexpr const char kTextColor[] = "TextColor() As Color";
inline constexpr const char kTicks[] = "Ticks() as Integer";

// Graphics property names.
inline constexpr const char kBold[] = "Bold";
inline constexpr const char kItalic[] = "Italic";
// Properties are spelt without parentheses or type, so this can never equal a method declaration
// such as kTextColor.
inline constexpr const char kForeColor[] = "ForeColor";
inline constexpr const char kFontName[] = "FontName";
inline constexpr const char kTextSize[] = "TextSize";
inline constexpr const char kTextUnit[] = "TextUnit";
inline constexpr const char kTextAscent[] = "TextAscent";
inline constexpr const char kTextHeight[] = "TextHeight";

// The graphics type code whose Handle is the cairo context.
inline constexpr int64_t kCairoGraphicsType = 7;
}  // namespace names

}  // namespace workbench::abi
