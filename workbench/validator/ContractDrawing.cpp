// The drawing side of the host contract: a control's ink stays on its
// rectangle, and redrawAt lands at the bounds minus the Graphics' origin.
#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "validator/Contract.h"

namespace workbench::validate::contract {

namespace {

// Room around the control on every side, where no ink may land.
constexpr int kMargin = 12;

// The context of each Graphics is clipped to the control's rectangle, as a
// window's context is, inside a surface with room around it: a drawing
// that keeps to the context it was given cannot put ink there, however far
// its shapes reach. Ink there means the drawing left the clip (reset it,
// drew through a context of its own, or wrote the surface itself).
//
// redraw: the control's own Graphics, clipped to its area.
int InkAroundRedraw(Host& host, Control& control) {
  GraphicsSetup setup;
  setup.surroundings = Surroundings{kMargin, kMargin, 1.0, Insets{0, 0, 0, 0}};
  Graphics& graphics = host.MakeRedrawGraphics(control, control.width(), control.height(), setup);
  control.Redraw(graphics);
  const int ink = graphics.CountStrayPixels();
  host.objects().Release(graphics.handle());
  return ink;
}

// A Graphics at `originX`, `originY` that shows the control's bounds with
// kMargin around them, whichever drawing rule the control follows.
Graphics& RedrawAtGraphics(Host& host, const Control& control, int originX, int originY,
                           std::optional<Surroundings> surroundings = std::nullopt) {
  const abi::ControlBounds bounds = control.bounds();
  GraphicsSetup setup;
  setup.originX = originX;
  setup.originY = originY;
  setup.surroundings = surroundings.value_or(Surroundings{});
  return host.MakeGraphics(bounds.right + kMargin, bounds.bottom + kMargin, setup);
}

// redrawAt at origin (0, 0), where the control's rectangle is its bounds
// whatever rule it draws by, clipped to them.
int InkAroundRedrawAt(Host& host, Control& control) {
  const abi::ControlBounds b = control.bounds();
  Graphics& graphics =
      RedrawAtGraphics(host, control, 0, 0, Surroundings{kMargin, kMargin, 1.0, Insets{b.left, b.top, kMargin, kMargin}});
  control.RedrawAt(graphics);
  const int ink = graphics.CountStrayPixels();
  host.objects().Release(graphics.handle());
  return ink;
}

struct DrawingState {
  const char* name;
  std::function<void(Control&)> enter;
};

std::vector<DrawingState> DrawingStates() {
  return {
      {"fresh", [](Control&) {}},
      {"hovered", [](Control& c) { c.MouseEnter(); }},
      {"pressed", [](Control& c) { c.MouseDown(c.bounds().left + c.width() / 2, c.bounds().top + c.height() / 2); }},
      {"released", [](Control& c) {
         c.MouseUp(c.bounds().left + c.width() / 2, c.bounds().top + c.height() / 2);
         c.MouseExit();
       }},
      {"focused", [](Control& c) { c.FocusGained(); }},
      {"disabled", [](Control& c) {
         c.FocusLost();
         c.SetEnabled(false);
       }},
  };
}

std::string Size(const Control& control) {
  return std::to_string(control.width()) + " x " + std::to_string(control.height());
}

// Pixels of `moved` (at its origin) that differ, by more than a rounding
// step in any channel, from `reference` (at origin (0, 0)) read `dx`, `dy`
// further on: what a control whose drawing moves by minus the origin leaves.
int DifferingPixels(const Graphics& moved, const Graphics& reference, int dx, int dy) {
  cairo_surface_flush(moved.surface());
  cairo_surface_flush(reference.surface());
  int differing = 0;
  for (int y = 0; y < moved.height(); ++y) {
    for (int x = 0; x < moved.width(); ++x) {
      const bool inside = x + dx >= 0 && y + dy >= 0 && x + dx < reference.width() && y + dy < reference.height();
      const uint32_t a = moved.Pixel(x, y);
      const uint32_t b = inside ? reference.Pixel(x + dx, y + dy) : 0u;
      for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) {
          ++differing;
          break;
        }
      }
    }
  }
  return differing;
}

}  // namespace

void InkStaysOnTheControl(Host& host, const ClassInfo& cls, Problems& problems) {
  Control& control = Place(host, cls, PlaceOf(cls));
  bool redrawFound = false, redrawAtFound = false;
  for (const DrawingState& state : DrawingStates()) {
    state.enter(control);
    const int aroundRedraw = InkAroundRedraw(host, control);
    if (aroundRedraw > 0 && !redrawFound) {
      problems.push_back("redraw put ink outside the control's rectangle: " + std::to_string(aroundRedraw) +
                         " pixel(s) outside the context's clip, the " + Size(control) + " control's rectangle, " +
                         state.name);
      redrawFound = true;
    }
    const int aroundRedrawAt = InkAroundRedrawAt(host, control);
    if (aroundRedrawAt > 0 && !redrawAtFound) {
      problems.push_back("redrawAt put ink outside the control's rectangle: " + std::to_string(aroundRedrawAt) +
                         " pixel(s) outside the context's clip, the " + Size(control) +
                         " control's rectangle at its bounds (origin (0, 0)), " + state.name);
      redrawAtFound = true;
    }
  }
  host.Destroy(control);
}

void RedrawAtLandsAtTheBoundsMinusTheOrigin(Host& host, const ClassInfo& cls, Problems& problems) {
  Control& control = Place(host, cls, PlaceOf(cls));
  const GraphicsPoint origin = kRedrawAtOrigin;
  Graphics& reference = RedrawAtGraphics(host, control, 0, 0);
  control.RedrawAt(reference);
  Graphics& moved = RedrawAtGraphics(host, control, origin.x, origin.y);
  control.RedrawAt(moved);
  const bool atBounds = Traits(cls).redrawAtIgnoresOrigin;
  const int dx = atBounds ? 0 : origin.x;
  const int dy = atBounds ? 0 : origin.y;
  std::string at = "(";
  at.append(std::to_string(origin.x)).append(", ").append(std::to_string(origin.y)).append(")");
  if (const int differing = DifferingPixels(moved, reference, dx, dy); differing > 0) {
    std::string problem = atBounds ? "redrawAt did not draw at its bounds in the Graphics' coordinates: "
                                   : "redrawAt did not land at the bounds minus the Graphics' origin: ";
    problem += std::to_string(differing) + " pixel(s) at origin " + at + " differ from the drawing at origin (0, 0)";
    if (!atBounds && DifferingPixels(moved, reference, 0, 0) == 0) problem += ", which it repeats unmoved";
    problems.push_back(problem);
  }
  host.objects().Release(reference.handle());
  host.objects().Release(moved.handle());
  host.Destroy(control);
}

}  // namespace workbench::validate::contract
