// The runner's drawing: the stage its widgets live on, both drawing slots
// with a pooled Graphics, and the checks of the cairo context the plug-in
// drew into.
#include <algorithm>
#include <cstdio>

#include "validator/Runner.h"

namespace workbench::validate {

namespace {

// The host's window grows to hold its widgets, so bounds at the 16-bit
// extremes would make X allocate windows of gigabytes. The runner shows the
// widgets on a stage of fixed size instead: a GtkLayout, which does not grow
// with its children, in a window of its own. The widget stays realised and
// small, whatever bounds the plug-in is told.
GtkLayout* Stage(Host& host) {
  static GtkLayout* layout = nullptr;
  if (layout) return layout;
  host.gtk().MakeHostObjects([] {
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* child = gtk_layout_new(nullptr, nullptr);
    gtk_widget_set_size_request(child, 2 * kHostWidgetLimit, 2 * kHostWidgetLimit);
    gtk_container_add(GTK_CONTAINER(window), child);
    gtk_widget_show_all(window);
    layout = GTK_LAYOUT(child);
  });
  return layout;
}

}  // namespace

void Runner::PlaceOnStage(Control& control) {
  GtkWidget* widget = control.placedWidget();
  if (!widget) return;
  GtkWidget* parent = gtk_widget_get_parent(widget);
  const abi::ControlBounds bounds = control.bounds();
  const int x = std::clamp<int>(bounds.left, 0, kHostWidgetLimit);
  const int y = std::clamp<int>(bounds.top, 0, kHostWidgetLimit);
  GtkLayout* stage = Stage(host_);
  if (parent && GTK_IS_FIXED(parent)) {
    g_object_ref(widget);
    gtk_container_remove(GTK_CONTAINER(parent), widget);
    gtk_layout_put(stage, widget, x, y);
    g_object_unref(widget);
    gtk_widget_show_all(widget);
  } else if (parent == GTK_WIDGET(stage)) {
    gtk_layout_move(stage, widget, x, y);
  } else {
    return;  // a widget the host never realised stays where it is
  }
  for (GtkWidget* sized : {widget, control.widget()}) {
    gtk_widget_set_size_request(sized, std::clamp(control.width(), 1, kHostWidgetLimit),
                                std::clamp(control.height(), 1, kHostWidgetLimit));
  }
  host_.gtk().PumpEvents();
}

// The pooled Graphics a drawing gets: its Handle mode, its origin (redraw
// gets the control's own Graphics as the host model frames it, redrawAt any
// origin) and, for a traced run, a clean surface.
Graphics& Runner::PrepareGraphics(Control& control, const DrawOperands& operands, bool at) {
  Graphics& graphics = PoolGraphics(operands.GraphicsIndex());
  switch (operands.Handle()) {
    case DrawHandle::AsHost: graphics.SetHandleMode(host_.options().graphicsHandle); break;
    case DrawHandle::Zero: graphics.SetHandleMode(HandleMode::Zero); break;
    case DrawHandle::Absent: graphics.SetHandleMode(HandleMode::Absent); break;
  }
  const GraphicsPoint own = control.OwnGraphicsOrigin();
  if (at) {
    graphics.SetOrigin(operands.OriginX(), operands.OriginY());
  } else {
    graphics.SetOrigin(own.x, own.y);
  }
  if (options_.trace) {
    graphics.Clear();
    graphics.ClearCalls();
    graphics.foreColor = kMarkerColor;
  }
  return graphics;
}

void Runner::DrawInto(Control& control, const Op& op, bool at) {
  const DrawOperands operands{op};
  if (operands.NullGraphics()) {
    if (at) {
      control.RedrawAt(static_cast<abi::HostObject>(nullptr));
    } else {
      control.Redraw(static_cast<abi::HostObject>(nullptr));
    }
    return;
  }
  Graphics& graphics = PrepareGraphics(control, operands, at);
  // The plug-in draws on a Graphics lent for this call only, which ends
  // when the slot returns; the pool keeps only the surfaces drawn into.
  Graphics& lent = host_.LendGraphics(graphics);
  cairo_t* cr = lent.context();
  cairo_set_line_width(cr, 2.0);
  cairo_save(cr);
  cairo_set_line_width(cr, 3.5);
  cairo_set_source_rgb(cr, 0.25, 0.5, 0.75);
  cairo_pattern_t* source = cairo_get_source(cr);
  cairo_matrix_t matrixBefore;
  cairo_get_matrix(cr, &matrixBefore);
  if (at) {
    control.RedrawAt(lent.handle());
  } else {
    control.Redraw(lent.handle());
  }
  const std::string problem = CairoStateProblem(cr, source, matrixBefore);
  host_.objects().Release(lent.handle());
  // With surroundings, nothing may land outside the context's clip.
  if (const int stray = graphics.CountStrayPixels(); stray > 0) {
    host_.ReportError(ErrorKind::BadArgument, at ? "redrawAt" : "redraw",
                      std::to_string(stray) + " pixel(s) drawn outside the Graphics' clip");
    graphics.Clear();
  }
  if (options_.trace) NoteDrawing(control, graphics, at);
  if (!problem.empty()) {
    // The slot has returned: the error names its class and callback itself.
    HostError error{ErrorKind::BadArgument, at ? "redrawAt" : "redraw", problem};
    error.culprit = control.className();
    error.callback = error.where;
    error.fault = problem.substr(0, problem.find(": "));
    host_.ReportError(std::move(error));
  }
}

static bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

// What the drawing left wrong in a context set up with line width 3.5,
// `source` and the matrix it had before (the Graphics' surroundings) inside
// one save over line width 2; empty when nothing, or when the check is off.
// The problem reads "FAULT: DETAIL". Restores the save.
std::string Runner::CairoStateProblem(cairo_t* cr, cairo_pattern_t* source, const cairo_matrix_t& matrixBefore) {
  if (!options_.checkCairoState) {
    cairo_restore(cr);
    return {};
  }
  const cairo_status_t status = cairo_status(cr);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  const bool changed = cairo_get_line_width(cr) != 3.5 || cairo_get_source(cr) != source ||
                       !SameMatrix(matrix, matrixBefore);
  cairo_restore(cr);
  // A save left open keeps the plug-in's own state where the host's should
  // be: the one restore above lands on the line width 3.5 again, not on 2.
  // That is the fault to name, not the change of state it brings.
  if (status != CAIRO_STATUS_SUCCESS) {
    return std::string("a cairo context left in error: ") + cairo_status_to_string(status);
  }
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    return "a cairo_restore without its cairo_save: the drawing restored the cairo context more often than it saved it";
  }
  if (cairo_get_line_width(cr) != 2.0) {
    return "a cairo_save left open: the drawing saved the cairo context more often than it restored it";
  }
  if (changed) return "a change of the cairo context's state left behind: line width, source or matrix";
  return {};
}

void Runner::NoteDrawing(const Control& control, Graphics& graphics, bool at) {
  TraceRecord record{.kind = at ? TraceKind::RedrawAt : TraceKind::Redraw, .className = control.className()};
  record.ink = graphics.CountInkPixels();
  record.strings = graphics.CallsOf(abi::names::kDrawString).size();
  record.foreColor = graphics.foreColor;
  for (const GraphicsCall& call : graphics.calls()) {
    if (call.method == abi::names::kFillOval) record.ovals.push_back(call.foreColor);
  }
  Note(std::move(record));
}

}  // namespace workbench::validate
