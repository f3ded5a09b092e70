// How the workbench calls into a control: every narrow argument goes out in
// a full register, with garbage above its width. Only the control files
// include this.
#pragma once

#include <cstdint>

#include "host/Abi.h"

namespace workbench::control_calls {

// The bits the workbench puts above a narrow argument. The x86_64 and
// AArch64 calling conventions leave them unspecified, so a plug-in that
// reads the whole register instead of its declared width is caught. On
// x86_64 the bits up to 31 stay a proper extension: compilers there rely on
// callers extending 8- and 16-bit arguments to 32 bits. AArch64 leaves
// everything above the argument's own width to the callee.
inline constexpr uint64_t kGarbageAbove32 = 0xDEADBEEF00000000ull;
#if defined(__aarch64__)
inline constexpr uint64_t kGarbageAboveByte = 0xDEADBEEFDEADBE00ull;
#else
inline constexpr uint64_t kGarbageAboveByte = kGarbageAbove32;
#endif

inline uint64_t DirtyInt32(int32_t value) { return kGarbageAbove32 | static_cast<uint32_t>(value); }
inline uint64_t DirtyBoolean(bool value) { return kGarbageAboveByte | (value ? 1u : 0u); }

// The slots and setters as the workbench calls them: every narrow argument
// in a full register.
using U = uint64_t;
using WideSlotOne = void (*)(abi::ControlInstance, U);
using WideSlotPoint = void (*)(abi::ControlInstance, U, U);
using WideSlotThree = abi::BooleanReturn (*)(abi::ControlInstance, U, U, U);
using WideSetter = void (*)(abi::ControlInstance, uint64_t param, U value);


}  // namespace workbench::control_calls
