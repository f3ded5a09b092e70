// What the drawing routines paint with once they have resolved everything
// from the host: a cairo context and a GTK style context in a given state.
//
// Every state change on a style context, and every save, makes GTK compute
// the style again, which is most of what a themed drawing costs. How a state
// is put on a context therefore depends on whose context it is:
// - a context the plug-in does not own (the native widget the host shows)
//   must look the same after the drawing as before: it is drawn on as it is
//   when it is already in the state to draw, and otherwise inside one
//   save/restore pair with the state set (StateForDrawing);
// - a context private to the plug-in (a hidden widget no one else sees)
//   keeps the state it was last drawn in; the state is set only when it
//   differs (KeepStyleState).
// Both compare with the context's own current state, never with a copy the
// plug-in kept, so whatever GTK or a theme change did to the context in the
// meantime is taken as it is.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

namespace vantrel {

// cairo_save now, cairo_restore at scope end.
class CairoSaved {
 public:
  explicit CairoSaved(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
  ~CairoSaved() { cairo_restore(cr_); }
  CairoSaved(const CairoSaved&) = delete;
  CairoSaved& operator=(const CairoSaved&) = delete;

 private:
  cairo_t* cr_;
};

// Puts `state` on a style context the plug-in does not own for the length of
// a scope, and leaves the context as it found it.
class StateForDrawing {
 public:
  StateForDrawing(GtkStyleContext* style, GtkStateFlags state)
      : style_(style), saved_(gtk_style_context_get_state(style) != state) {
    if (!saved_) return;
    gtk_style_context_save(style_);
    gtk_style_context_set_state(style_, state);
  }
  ~StateForDrawing() {
    if (saved_) gtk_style_context_restore(style_);
  }
  StateForDrawing(const StateForDrawing&) = delete;
  StateForDrawing& operator=(const StateForDrawing&) = delete;

 private:
  GtkStyleContext* style_;
  bool saved_;
};

// Leaves `state` on a style context private to the plug-in.
inline void KeepStyleState(GtkStyleContext* style, GtkStateFlags state) {
  if (gtk_style_context_get_state(style) != state) gtk_style_context_set_state(style, state);
}

}  // namespace vantrel
