// The host side of every call: the widget's frames as turns of the host
// loop, and what the window does after a control was called.
#include <ctime>

#include "playground/PlaygroundInternal.h"

namespace workbench {
namespace {

int64_t MonotonicTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec * 60.0 + now.tv_nsec * 6e-8);
}

}  // namespace

// A frame of the widget is a turn of the host loop for its control: a
// redraw it asked for since the last frame happens now.
void Playground::Paint(Hosted& hosted, cairo_t* cr) {
  loop_.RedrawIfPending(*hosted.control);
  gtk_render_background(gtk_widget_get_style_context(window_), cr, 0, 0, gtk_widget_get_allocated_width(hosted.area),
                        gtk_widget_get_allocated_height(hosted.area));
  if (cairo_surface_t* screen = hosted.control->screen()) {
    cairo_surface_flush(screen);
    cairo_set_source_surface(cr, screen, 0, 0);
    cairo_paint(cr);
  }
  hosted.painted = true;
}

void Playground::AfterCall(Hosted& hosted) {
  Control& control = *hosted.control;
  bool changed = loop_.RedrawPending(control);
  if (control.screenGraphics().size() != hosted.screenDrawings) {
    hosted.screenDrawings = control.screenGraphics().size();
    changed = true;
  }
  const size_t logged = log_.size();
  TakeNewEvents();
  changed = changed || log_.size() != logged;
  if (!changed) return;
  gtk_widget_queue_draw(hosted.area);
  if (selected_ == &hosted) RefreshInspector();
}

void Playground::AfterLoopCall(Control& control) {
  for (const auto& hosted : hosted_) {
    if (hosted->control == &control) AfterCall(*hosted);
  }
}

void Playground::RequestRedraw(Hosted& hosted) {
  loop_.Invalidate(*hosted.control);
  gtk_widget_set_can_focus(hosted.area, hosted.control->AcceptsFocus());
  AfterCall(hosted);
  gtk_widget_queue_draw(hosted.area);
  if (selected_ == &hosted) RefreshInspector();
}

void Playground::Tick() {
  if (!ticksPaused_) loop_.TickAt(MonotonicTicks());
}

void Playground::ApplyBounds(Hosted& hosted, int width, int height) {
  const abi::ControlBounds bounds = hosted.control->bounds();
  hosted.control->SetBounds(bounds.top, bounds.left, bounds.top + height, bounds.left + width);
  gtk_widget_set_size_request(hosted.area, width, height);
  if (GtkWidget* native = hosted.control->nativeHandleResult()) gtk_widget_set_size_request(native, width, height);
  RequestRedraw(hosted);
}

}  // namespace workbench
