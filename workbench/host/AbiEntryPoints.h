// The list of entry points the host's resolver answers: each one's name and
// the type of the function that answers it, once for every host built on
// this description (the workbench's and the performance suite's lean one).
// A host fills an EntryPointFunctions with its own functions, one by name:
//   functions.Answer<names::kLockObject>(LockObject);
// The type comes from the list, so a function of another type does not
// compile, nor does a name that is not in the list. See Abi.h.
#pragma once

#include <array>
#include <string_view>

#include "host/AbiFunctions.h"
#include "host/AbiNames.h"

namespace workbench::abi {

// The function a host gives for one entry point.
template <typename Function, const char* Name>
struct EntryPointSlot {
  static constexpr std::string_view name = Name;
  Function function = nullptr;
};

// An entry point's name and the address of a host's function for it.
struct EntryPointRow {
  std::string_view name;
  void* address;
};

// One host's functions for the entry points `Slots`, in their order.
template <typename... Slots>
class EntryPointSet : private Slots... {
 public:
  static constexpr std::array<std::string_view, sizeof...(Slots)> kNames{Slots::name...};

  // Gives `function` as the answer to the entry point `Name`; the first
  // entry point given two answers is kept for repeated().
  template <const char* Name, typename Function>
  void Answer(Function function) {
    auto& slot = SlotNamed<Name>(*this);
    if (slot.function != nullptr && repeated_.empty()) repeated_ = Name;
    slot.function = function;
  }

  // Every entry point with the address of its function (null where none was
  // given), in the list's order.
  std::array<EntryPointRow, sizeof...(Slots)> Rows() const {
    return {EntryPointRow{Slots::name, reinterpret_cast<void*>(static_cast<const Slots&>(*this).function)}...};
  }

  // The first entry point answered twice, or empty.
  std::string_view repeated() const { return repeated_; }

 private:
  // The one slot for `Name`; its function type is deduced from the base.
  template <const char* Name, typename Function>
  static EntryPointSlot<Function, Name>& SlotNamed(EntryPointSlot<Function, Name>& slot) {
    return slot;
  }

  std::string_view repeated_;
};

namespace names {
// Every entry point the resolver answers, in the order of the host's table,
// with the type of its function.
using EntryPointFunctions = EntryPointSet<
    EntryPointSlot<RegisterPluginVersionFn, kRegisterPluginVersion>,
    EntryPointSlot<PluginRegisterControlFn, kPluginRegisterControl>,
    EntryPointSlot<PluginObjectTypeFn, kPluginObjectType>,
    EntryPointSlot<RuntimeObjectIsaFn, kRuntimeObjectIsa>,
    EntryPointSlot<CreateInstanceFn, kCreateInstance>,
    EntryPointSlot<RuntimeRaiseExceptionFn, kRuntimeRaiseException>,
    EntryPointSlot<GetControlBoundsFn, kGetControlBounds>,
    EntryPointSlot<ControlStateFn, kGetControlEnabled>,
    EntryPointSlot<ControlStateFn, kGetControlVisible>,
    EntryPointSlot<ControlStateFn, kGetTabPanelVisible>,
    EntryPointSlot<GetControlHandleFn, kGetControlHandle>,
    EntryPointSlot<GetControlGraphicsFn, kGetControlGraphics>,
    EntryPointSlot<GetEventInstanceFn, kGetEventInstance>,
    EntryPointSlot<SetAcceleratorFn, kSetAccelerator>,
    EntryPointSlot<DefaultStringFn, kDefaultControlCaption>,
    EntryPointSlot<DefaultStringFn, kDefaultControlFont>,
    EntryPointSlot<DefaultFontSizeFn, kDefaultControlFontSize>,
    EntryPointSlot<ObjectHoldFn, kLockObject>,
    EntryPointSlot<ObjectHoldFn, kUnlockObject>,
    EntryPointSlot<StringHoldFn, kLockString>,
    EntryPointSlot<StringHoldFn, kUnlockString>,
    EntryPointSlot<LockPictureDescriptionFn, kLockPictureDescription>,
    EntryPointSlot<UnlockPictureDescriptionFn, kUnlockPictureDescription>,
    EntryPointSlot<BuildStringWithEncodingFn, kBuildStringWithEncoding>,
    EntryPointSlot<GetStringEncodingFn, kGetStringEncoding>,
    EntryPointSlot<GetStringDataFn, kGetStringData>,
    EntryPointSlot<DisposeStringDataFn, kDisposeStringData>,
    EntryPointSlot<StringGetCStringFn, kStringGetCString>,
    EntryPointSlot<LoadObjectMethodFn, kLoadObjectMethod>,
    EntryPointSlot<LoadGlobalMethodFn, kLoadGlobalMethod>,
    EntryPointSlot<SetPropValueStringFn, kSetPropValueString>,
    EntryPointSlot<SetPropValueIntegerFn, kSetPropValueInteger>,
    EntryPointSlot<SetPropValueBooleanFn, kSetPropValueBoolean>,
    EntryPointSlot<SetPropValueSingleFn, kSetPropValueSingle>,
    EntryPointSlot<SetPropValueColorFn, kSetPropValueColor>,
    EntryPointSlot<GetPropValueColorFn, kGetPropValueColor>,
    EntryPointSlot<GetPropValueIntegerFn, kGetPropValueInteger>,
    EntryPointSlot<GetGraphicsOriginFn, kGetGraphicsOrigin>,
    EntryPointSlot<DrawPicturePrimitiveFn, kDrawPicturePrimitive>>;

// The names alone, in the same order.
inline constexpr const auto& kEntryPoints = EntryPointFunctions::kNames;
}  // namespace names

}  // namespace workbench::abi
