// The themed arrow glyph: the whole drawing of the popup arrow, the bevel
// button's menu arrow and the up/down arrows' two glyphs.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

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

// The state an arrow is drawn in: normal, or insensitive for a disabled
// control.
GtkStateFlags ArrowState(bool enabled);

// The arrow itself, once everything is resolved: `style` is the context of a
// widget the plug-in does not own, left as it was found; (x, y) is the box's
// top-left corner in the cairo context's coordinates.
void PaintArrow(cairo_t* cr, GtkStyleContext* style, GtkStateFlags state, int32_t direction, double x, double y);

}  // namespace vantrel
