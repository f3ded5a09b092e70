/*
 * Keeps a table of named rules, each with a function that adjusts a HostOptions, and lets callers
 * list the table or find one row by name. A function writes at most one field, so rules can be
 * combined unless they share one: "parent-frame" followed by "widget-draw-frame" leaves the second
 * placement.
 */
#include "host/HostRules.h"

namespace workbench {
namespace {

// Changes nothing, so applying this rule does not undo one applied earlier.
void OwnContainer(HostOptions&) {}
void ParentFrame(HostOptions& o) { o.placementRule = PlacementRule::ParentFrame; }
void WidgetDrawFrame(HostOptions& o) { o.placementRule = PlacementRule::WidgetDrawFrame; }
void PicturesInGraphics(HostOptions& o) { o.picturesInGraphicsCoordinates = true; }
void NoHandle(HostOptions& o) { o.widgetMode = WidgetMode::None; }
void WindowlessWidget(HostOptions& o) { o.widgetMode = WidgetMode::Windowless; }
void DragOnMove(HostOptions& o) { o.dragWhileHeld = false; }
void NoControlGraphics(HostOptions& o) { o.controlGraphics = false; }

// The order matters to callers, who are promised the default first. Static storage keeps the spans
// and pointers handed out below valid.
constexpr HostRule kRules[] = {
    {"own-container",
     "the widget at (0, 0) in a host container at the bounds; Graphics from the control's corner", OwnContainer},
    {"parent-frame", "the widget at the bounds in the parent; Graphics in the parent's coordinates", ParentFrame},
    {"widget-draw-frame", "the widget at the bounds in the parent; Graphics framed as the widget's draw signal",
     WidgetDrawFrame},
    {"pictures-in-graphics", "picture rectangles in the Graphics' own coordinates", PicturesInGraphics},
    {"no-handle", "\"REALGetControlHandle\" answers null", NoHandle},
    {"windowless-widget", "the reported widget has no GDK window of its own", WindowlessWidget},
    {"drag-on-move", "mouseDrag only when the pointer moves, none while a press is held still", DragOnMove},
    {"no-control-graphics", "\"REALGetControlGraphics\" answers null", NoControlGraphics},
};

}  // namespace

std::span<const HostRule> HostRules() { return kRules; }

const HostRule* FindHostRule(std::string_view name) {
  for (const HostRule& rule : kRules) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

}  // namespace workbench
