// The arrow glyph of the popup arrow, also drawn by the bevel button (its
// menu arrow) and the up/down arrows (their two glyphs).
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace vantrel {

enum FacingDirection : int32_t {
  kFacingEast,
  kFacingWest,
  kFacingNorth,
  kFacingSouth,
  kFacingSmallEast,
  kFacingSmallWest,
  kFacingSmallNorth,
  kFacingSmallSouth,
};

// Draws a themed arrow in a square box of 10 pixels (8 for the small
// directions) whose top-left corner is `position`'s top-left: relative to the
// control's bounds when `space` is kParent, in the Graphics' coordinates when
// it is kGraphics. The style comes from the control's native widget; nothing is
// drawn without a cairo context or a widget. The Graphics stays the caller's.
void DrawControlArrow(ControlInstance instance, HostObject graphics, const ControlBounds& position, int32_t direction,
                      BoundsSpace space);

// The size and angle DrawControlArrow uses for a direction.
double ArrowSize(int32_t direction);
double ArrowAngle(int32_t direction);

}  // namespace vantrel
