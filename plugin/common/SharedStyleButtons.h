// Hidden GtkButtons shared by every instance of the controls that use
// them, one per state, each left in its state for good: a face drawn in a
// state other than the one an instance's own hidden button keeps is drawn
// from the shared button of that state, so no drawing makes GTK compute a
// button style again. Each use still compares the button's state with the
// one asked for, so a state GTK changed behind the plug-in's back is put
// right rather than trusted. Only for controls whose hidden button has no style of
// its own (no provider, no class): a shared button looks exactly like any
// instance's button in the same state.
//
// The buttons are made at their first use and all destroyed when the last
// instance that counted itself in goes, so nothing outlives the instances.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>

#include "common/WidgetHolder.h"

namespace vantrel {

// Trivially constructible: a zero-filled static one is empty.
class SharedStyleButtons {
 public:
  // Construct and destruct of each instance that draws from the buttons.
  void InstanceCreated() { ++instances_; }
  void InstanceGone();

  // The style context of the button in `state`, made on first use; null
  // when every place is taken by another state (the caller then draws from
  // its own button).
  GtkStyleContext* InState(GtkStateFlags state);

 private:
  // The states a stepper draws its faces and focus ring in: normal,
  // prelight, active and insensitive.
  static constexpr size_t kPlaces = 4;
  struct Place {
    GtkStateFlags state;
    WidgetHolder button;
  };
  Place places_[kPlaces];
  size_t used_;
  size_t instances_;
};

}  // namespace vantrel
