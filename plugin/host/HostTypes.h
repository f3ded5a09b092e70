// Handles and host-filled records that cross the boundary between the host
// and the plug-in. Everything here is laid out for a 64-bit little-endian
// process; the sizes and offsets are part of the interface and are pinned.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

// Opaque handles owned by the host. The plug-in never looks inside them;
// distinct pointer types keep an instance from being passed as a string.
struct ControlInstanceOpaque;
struct HostObjectOpaque;
struct HostStringOpaque;
struct HostClassOpaque;
using ControlInstance = ControlInstanceOpaque*;
using HostObject = HostObjectOpaque*;
using HostString = HostStringOpaque*;
using HostClass = HostClassOpaque*;

// A control instance is itself a host object (methods are looked up on it).
inline HostObject AsObject(ControlInstance instance) {
  return reinterpret_cast<HostObject>(instance);
}

// A control's rectangle as "GetControlBounds" fills it: top, left, bottom,
// right, in the coordinates of the mouse positions the host passes.
struct ControlBounds {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// Which coordinates a ControlBounds handed to a drawing routine is in.
// kParent: the parent's, as "GetControlBounds" fills it, with the Graphics'
// origin at the control's top-left corner (the redraw path and drawing into
// the control's own Graphics). kGraphics: the Graphics' own (the redrawAt
// path), so the bounds are where the control is drawn.
enum class BoundsSpace { kParent, kGraphics };

// Filled by "PluginGetStringData", released by "PluginDisposeStringData".
// Only the text address is the plug-in's to read.
struct StringData {
  const char* text;
  uint8_t hostOwned[32];
};

// Filled by "lockPictureDescription"; valid until "unlockPictureDescription".
struct PictureDescription {
  uint8_t hostOwnedHead[16];
  int32_t width;
  int32_t height;
  uint8_t hostOwnedMiddle[4];
  int8_t drawOption;  // handed, sign-extended, to "REALDrawPicturePrimitive"
  uint8_t hostOwnedTail[3];
};

// Colours travel as 0x00RRGGBB.
using HostColor = uint32_t;

// Booleans at the boundary, named alike on the plug-in's and the host's side:
// A Boolean passed as an argument, either way (a Boolean property setter's
// value, the Boolean parameters of host methods and entry points): one byte,
// 0 or 1; the bits above it are not part of the value.
using BooleanArg = uint8_t;
// A Boolean the plug-in returns to the host (behaviour slots, Boolean
// property getters, methods declared "As Boolean"): 0 or 1 in the whole
// result register. A C++ bool defines only the low byte of the register and
// may leave other bits set.
using BooleanReturn = uint64_t;
// A Boolean the host returns to the plug-in (entry points, event handlers
// declared "As Boolean"): read as the whole register, of which only the low
// 8 bits count, any nonzero value meaning true.
using HostBooleanResult = uint64_t;

// The host's code for UTF-8 text.
inline constexpr uint32_t kEncodingUTF8 = 0x08000100;

static_assert(sizeof(ControlInstance) == 8, "handles are 64-bit");
static_assert(sizeof(ControlBounds) == 8);
static_assert(offsetof(ControlBounds, top) == 0);
static_assert(offsetof(ControlBounds, left) == 2);
static_assert(offsetof(ControlBounds, bottom) == 4);
static_assert(offsetof(ControlBounds, right) == 6);
static_assert(sizeof(StringData) == 40);
static_assert(offsetof(StringData, text) == 0);
static_assert(sizeof(PictureDescription) == 32);
static_assert(offsetof(PictureDescription, width) == 16);
static_assert(offsetof(PictureDescription, height) == 20);
static_assert(offsetof(PictureDescription, drawOption) == 28);

}  // namespace vantrel
