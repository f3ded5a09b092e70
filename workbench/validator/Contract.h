// The host-contract cases: checks of what the host model defines for every
// control, whatever its class does (ink only on the control's rectangle,
// redrawAt landing at the bounds minus the Graphics' origin, a handler's
// Boolean answer read by its low 8 bits, event arguments in full 64 bits,
// no object used after the plug-in gave its holds back). Private to
// Contract*.cpp.
#pragma once

#include <string>
#include <vector>

#include "validator/Scripts.h"

namespace workbench::validate::contract {

// Where every check places a control: at (left 20, top 10), at its default
// size (or 40 x 24 for a class that gives none).
inline constexpr int kTop = 10;
inline constexpr int kLeft = 20;
abi::ControlBounds PlaceOf(const ClassInfo& cls, int top = kTop, int left = kLeft);

// A fresh instance at `bounds`, with a handler for every event answering
// as `script` says.
Control& Place(Host& host, const ClassInfo& cls, const abi::ControlBounds& bounds, EventScript script = {});

// A check of one class; each problem reads "CALLBACK FAULT: details", so
// that its fault (up to the first ": ") names the callback.
using ClassContractCheck = void (*)(Host& host, const ClassInfo& cls, Problems& problems);

// Runs `check` for every class on `host`: its problems, and every host
// error it caused, fail the case charged to the class.
void RunForEveryClass(Host& host, CaseReporter& reporter, ClassContractCheck check);

// The checks (ContractDrawing.cpp, ContractCallbacks.cpp).
void InkStaysOnTheControl(Host& host, const ClassInfo& cls, Problems& problems);
void RedrawAtLandsAtTheBoundsMinusTheOrigin(Host& host, const ClassInfo& cls, Problems& problems);
void BooleanAnswersCountByTheirLowByte(Host& host, const ClassInfo& cls, Problems& problems);
void EventArgumentsArriveInFull(Host& host, const ClassInfo& cls, Problems& problems);
void NoObjectUsedAfterItsHoldsEnd(Host& host, const ClassInfo& cls, Problems& problems);

}  // namespace workbench::validate::contract
