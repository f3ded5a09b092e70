/*
 * Draws a themed arrow through GTK's style rendering. DrawControlArrow resolves what the drawing
 * needs, namely the cairo context, the widget's style and the box corner, and returns without
 * drawing when either of the first two is null. PaintArrow then does the drawing alone, deriving
 * size and angle from the direction code.
 */
#include "common/ArrowPainter.h"

#include "common/ControlServices.h"
#include "common/StylePainting.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"

namespace vantrel {
namespace {

constexpr double kRightAngle = 1.5707963267948966;
constexpr double kThreeRightAngles = 4.71238898038469;
constexpr double kStraightAngle = 3.141592653589793;

// The style source of an arrow: the control's native widget as the host
// reports it, or null.
GtkStyleContext* ArrowStyle(ControlInstance instance) {
  GtkWidget* widget = NativeControlHandle(instance);
  return widget != nullptr ? gtk_widget_get_style_context(widget) : nullptr;
}

}  // namespace

// Relies on the small directions coming last in FacingDirection: kFacingSouth (3) gives 10,
// kFacingSmallEast (4) gives 8.
double ArrowSize(int32_t direction) { return direction >= kFacingSmallEast ? 8.0 : 10.0; }

// GTK measures the angle clockwise from north, so east is a quarter turn; both north directions
// and unknown codes fall to 0.
double ArrowAngle(int32_t direction) {
  switch (direction) {
    case kFacingEast:
    case kFacingSmallEast:
      return kRightAngle;
    case kFacingWest:
    case kFacingSmallWest:
      return kThreeRightAngles;
    case kFacingSouth:
    case kFacingSmallSouth:
      return kStraightAngle;
    default:
      return 0.0;
  }
}

GtkStateFlags ArrowState(bool enabled) { return enabled ? GTK_STATE_FLAG_NORMAL : GTK_STATE_FLAG_INSENSITIVE; }

void PaintArrow(cairo_t* cr, GtkStyleContext* style, GtkStateFlags state, int32_t direction, double x, double y) {
  CairoSaved saved(cr);
  StateForDrawing drawn(style, state);
  gtk_render_arrow(style, cr, ArrowAngle(direction), x, y, ArrowSize(direction));
}

void DrawControlArrow(ControlInstance instance, HostObject graphics, const ControlBounds& position, int32_t direction,
                      BoundsSpace space) {
  cairo_t* cr = GetCairoContext(graphics, kCairoGraphicsType);
  if (cr == nullptr) return;
  GtkStyleContext* style = ArrowStyle(instance);
  if (style == nullptr) return;
  const ControlBounds bounds = host::GetControlBounds(instance);
  // In parent space, a position.left of 120 with bounds.left at 100 gives x = 20.
  const int32_t x = space == BoundsSpace::kGraphics ? position.left : position.left - bounds.left;
  const int32_t y = space == BoundsSpace::kGraphics ? position.top : position.top - bounds.top;
  PaintArrow(cr, style, ArrowState(host::REALGetControlEnabled(instance)), direction, x, y);
}

}  // namespace vantrel
