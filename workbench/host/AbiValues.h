// The handles and values of the binary interface between the host and a
// control plug-in, and the small records the host fills for the plug-in
// (bounds, string data, picture description). See Abi.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace workbench::abi {

// Handles. Opaque to the plug-in; to the workbench each is the address of a
// host-side block (see Objects.h). Distinct pointer types keep a string from
// being passed where an object is expected.
struct ControlInstanceTag;
struct HostObjectTag;
struct HostStringTag;
struct HostClassTag;
using ControlInstance = ControlInstanceTag*;
using HostObject = HostObjectTag*;
using HostString = HostStringTag*;
using HostClass = HostClassTag*;

static_assert(sizeof(ControlInstance) == 8, "handles are 64-bit");
static_assert(sizeof(HostObject) == 8);
static_assert(sizeof(HostString) == 8);
static_assert(sizeof(HostClass) == 8);

// Booleans at the boundary, named alike on the plug-in's and the host's side:
// A Boolean passed as an argument, either way (a Boolean property setter's
// value, the Boolean parameters of host methods and entry points): one byte,
// 0 or 1; the bits above it are not part of the value.
using BooleanArg = uint8_t;
// A Boolean the plug-in returns to the host (behaviour slots, Boolean
// property getters, methods declared "As Boolean"): 0 or 1 in the whole
// result register. The workbench reads all 64 bits, so a plug-in that
// returns a C++ bool (only its low byte is defined) and leaves other bits
// behind is caught.
using BooleanReturn = uint64_t;
// A Boolean the host returns to the plug-in (entry points, event handlers
// declared "As Boolean"): read as the whole register, of which only the low
// 8 bits count, any nonzero value meaning true. The workbench answers with
// 32-bit values (HostOptions::trueValue, falseValue), so that tests can
// answer 0x100 (false) or 0x101 (true) and check that the plug-in masks.
using HostBooleanResult = uint64_t;
// Colours travel as 0x00RRGGBB.
using Color = uint32_t;

// The host's encoding code for UTF-8 text.
inline constexpr uint32_t kEncodingUTF8 = 0x08000100;
// The encoding code of 7-bit ASCII text; a UTF-8 request for it succeeds.
inline constexpr uint32_t kEncodingASCII = 0x00000600;

// ---------------------------------------------------------------------------
// ControlBounds, 8 bytes: four signed 16-bit values.
struct ControlBounds {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
namespace bounds {
inline constexpr size_t kTop = 0;
inline constexpr size_t kLeft = 2;
inline constexpr size_t kBottom = 4;
inline constexpr size_t kRight = 6;
inline constexpr size_t kSize = 8;
}  // namespace bounds
static_assert(sizeof(ControlBounds) == bounds::kSize);
static_assert(offsetof(ControlBounds, top) == bounds::kTop);
static_assert(offsetof(ControlBounds, left) == bounds::kLeft);
static_assert(offsetof(ControlBounds, bottom) == bounds::kBottom);
static_assert(offsetof(ControlBounds, right) == bounds::kRight);

// ---------------------------------------------------------------------------
// StringData, 40 bytes, filled by "PluginGetStringData".
namespace string_data {
inline constexpr size_t kText = 0;        // address of zero-terminated text
inline constexpr size_t kHostOwned = 8;   // 32 bytes the host keeps to itself
inline constexpr size_t kHostOwnedSize = 32;
inline constexpr size_t kSize = 40;
}  // namespace string_data
static_assert(string_data::kHostOwned + string_data::kHostOwnedSize ==
              string_data::kSize);

// PictureDescription, 32 bytes, filled by "lockPictureDescription".
namespace picture_description {
inline constexpr size_t kWidth = 16;       // signed 32-bit
inline constexpr size_t kHeight = 20;      // signed 32-bit
inline constexpr size_t kDrawOption = 28;  // signed 8-bit
inline constexpr size_t kSize = 32;
}  // namespace picture_description
static_assert(picture_description::kHeight == picture_description::kWidth + 4);
static_assert(picture_description::kDrawOption < picture_description::kSize);

}  // namespace workbench::abi
