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
// redraw it asked for since the last frame happens now. The box paints no
// background of its own: where the control draws nothing, what lies under
// it in the window (the frame around it) shows through, as in a host's
// window. A hidden control shows nothing.
void Playground::Paint(Hosted& hosted, cairo_t* cr) {
  loop_.RedrawIfPending(*hosted.control);
  hosted.painted = true;
  if (!loop_.Shown(hosted.control)) return;
  if (cairo_surface_t* screen = hosted.control->screen()) {
    cairo_surface_flush(screen);
    cairo_set_source_surface(cr, screen, 0, 0);
    cairo_paint(cr);
  }
}

void Playground::AfterCall(Hosted& hosted) { ShowAfterCall(hosted, false); }

// Asks for a frame when `frameWanted` or the call changed what the box
// shows.
void Playground::ShowAfterCall(Hosted& hosted, bool frameWanted) {
  Control& control = *hosted.control;
  bool changed = frameWanted || loop_.RedrawPending(control);
  if (control.screenGraphics().size() != hosted.screenDrawings) {
    hosted.screenDrawings = control.screenGraphics().size();
    changed = true;
  }
  const size_t logged = log_.size();
  TakeNewEvents();
  changed = changed || log_.size() != logged;
  if (!window_) return;
  if (changed) {
    gtk_widget_queue_draw(hosted.area);
    ++framesQueued_;
  }
  // Any callback may change what the getters answer (a redraw that
  // normalises a style, say), so the inspector asks them again after each;
  // its editors change only where the answer did.
  if (selected_ == &hosted) RefreshInspector();
}

void Playground::AfterLoopCall(Control& control) {
  for (const auto& hosted : hosted_) {
    if (hosted->control == &control) AfterCall(*hosted);
  }
}

void Playground::RequestRedraw(Hosted& hosted) {
  loop_.Invalidate(*hosted.control);
  UpdateFocusability(hosted);
  ShowAfterCall(hosted, true);
}

// Tab and clicks reach only a control that can have the focus: shown,
// enabled and accepting it.
void Playground::UpdateFocusability(Hosted& hosted) {
  Control& control = *hosted.control;
  if (!hosted.area) return;
  const bool focusable = loop_.Focusable(&control) && control.AcceptsFocus();
  gtk_widget_set_can_focus(hosted.area, focusable);
}

void Playground::SetHostState(Hosted& hosted, HostState state, bool on) {
  if (state == HostState::Visible) {
    loop_.SetVisible(*hosted.control, on);
  } else {
    loop_.SetEnabled(*hosted.control, on);
  }
  ShowStateInList(hosted);
  RequestRedraw(hosted);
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
