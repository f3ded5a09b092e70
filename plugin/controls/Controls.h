// The control classes: one row per class, in the order the host lists them,
// and the definition record each class's control file defines.
#pragma once

#include <cstddef>

#include "common/Definitions.h"

namespace vantrel {

// Classic classes first, then their Desktop successors. A new class is a row
// here and the record in its control's file; the registration follows this
// order, and a row whose record is missing fails the link.
enum class ControlClass : size_t {
  BevelButton,
  ProgressWheel,
  UpDownArrows,
  Placard,
  Separator,
  PopupArrow,
  DisclosureTriangle,
  ImageWell,
  DesktopBevelButton,
  DesktopProgressWheel,
  DesktopUpDownArrows,
  DesktopSeparator,
  DesktopPopupArrow,
  DesktopDisclosureTriangle,
  DesktopImageViewer,
  Count
};

inline constexpr size_t kControlClassCount = static_cast<size_t>(ControlClass::Count);

// The definition record of a class, handed to the host at registration and
// partly written by it. The control's file declares the record of each of
// its classes before it uses it (an explicit specialization without an
// initialiser is a declaration) and defines it with its initialiser.
template <ControlClass Class>
struct ClassDefinition {
  static ControlDefinition record;
};

// The class attribute table of the Desktop classes whose default event is
// "Opening": one table, shared by the progress wheel, separator, popup arrow
// and image viewer records.
extern AttributeDefinition gOpeningDefaultEventAttributes[1];

}  // namespace vantrel
