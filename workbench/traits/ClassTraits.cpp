// The traits of our plug-in's classes: one row per class, each saying only
// what differs from the generic row. A plug-in of other classes needs no
// row; a new class of ours gets one here (see ClassTraits.h for what each
// field means and what the workbench does with it).
#include "traits/ClassTraits.h"

namespace workbench {
namespace {

// Answers by name how one class's behaviour differs from the generic, out of a constant table that
// nothing changes at run time. TraitsOf scans the rows and falls back on kGeneric, so its callers
// get a usable row for every name, while ClassTraitsRows hands out the table alone. Names match
// whole, so the two generations of a control need a row each, and the rows may differ: BevelButton
// sets raisesOnRowOutOfRange and DesktopBevelButton does not. C++ requires the designated fields
// in the order ClassTraits declares them.
const ClassTraits kClassTraits[] = {
    {.name = "BevelButton",
     .control = ControlKind::BevelButton,
     .captionFromHostDefault = true,
     .acceleratorFromCaption = true,
     .fontFromHostDefaults = true,
     .handsFontNameBack = true,
     .noMouseDownWhileDisabled = true,
     .endsInsideItsCallbacks = true,
     .raisesOnRowOutOfRange = true,
     .redrawsThroughInvalidate = true,
     .drawsPicturesThroughHost = true},
    {.name = "DesktopBevelButton",
     .control = ControlKind::BevelButton,
     .captionFromHostDefault = true,
     .acceleratorFromCaption = true,
     .fontFromHostDefaults = true,
     .handsFontNameBack = true,
     .noMouseDownWhileDisabled = true,
     .endsInsideItsCallbacks = true,
     .redrawsThroughInvalidate = true,
     .drawsPicturesThroughHost = true},
    {.name = "ProgressWheel",
     .control = ControlKind::ProgressWheel,
     .stepsAtIdle = true,
     .drawsThroughGraphicsMethods = true},
    {.name = "DesktopProgressWheel",
     .control = ControlKind::ProgressWheel,
     .stepsAtIdle = true,
     .drawsThroughGraphicsMethods = true},
    {.name = "UpDownArrows", .control = ControlKind::UpDownArrows, .redrawAtIgnoresOrigin = true},
    {.name = "DesktopUpDownArrows", .control = ControlKind::UpDownArrows, .redrawAtIgnoresOrigin = true},
    {.name = "Placard", .control = ControlKind::Placard, .redrawAtIgnoresOrigin = true},
    {.name = "Separator", .control = ControlKind::Separator, .redrawAtIgnoresOrigin = true},
    {.name = "DesktopSeparator",
     .control = ControlKind::Separator,
     .noMouseDownWhileDisabled = true,
     .redrawAtIgnoresOrigin = true},
    {.name = "PopupArrow", .control = ControlKind::PopupArrow, .redrawAtIgnoresOrigin = true},
    {.name = "DesktopPopupArrow", .control = ControlKind::PopupArrow, .redrawAtIgnoresOrigin = true},
    {.name = "DisclosureTriangle", .control = ControlKind::DisclosureTriangle, .redrawAtIgnoresOrigin = true},
    {.name = "DesktopDisclosureTriangle",
     .control = ControlKind::DisclosureTriangle,
     .redrawAtIgnoresOrigin = true},
    {.name = "ImageWell",
     .control = ControlKind::ImageViewer,
     .noMouseDownWhileDisabled = true,
     .drawsPicturesThroughHost = true,
     .redrawAtIgnoresOrigin = true},
    {.name = "DesktopImageViewer",
     .control = ControlKind::ImageViewer,
     .noMouseDownWhileDisabled = true,
     .drawsPicturesThroughHost = true,
     .redrawAtIgnoresOrigin = true},
};

// Shared by every class without a row. Its empty name is how a caller can tell the fallback from a
// real row.
const ClassTraits kGeneric{};

}  // namespace

// The result refers to static data, so it may be kept for the whole run, and className need not
// outlive the call. The comparison is case-sensitive: "ImageWell" finds its row, "imagewell" gets
// kGeneric.
const ClassTraits& TraitsOf(std::string_view className) {
  for (const ClassTraits& traits : kClassTraits) {
    if (traits.name == className) return traits;
  }
  return kGeneric;
}

// A view of the table itself, not a copy; kGeneric is not in it.
std::span<const ClassTraits> ClassTraitsRows() { return kClassTraits; }

}  // namespace workbench
