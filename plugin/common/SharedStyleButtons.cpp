/*
 * Serves button style contexts by state from a table filled from the front, and empties it with
 * the last counted instance.
 */
#include "common/SharedStyleButtons.h"

#include "common/StylePainting.h"

namespace vantrel {

void SharedStyleButtons::InstanceGone() {
  // A count of zero stays zero instead of wrapping; from two, the first call leaves one and the
  // second clears the buttons.
  if (instances_ == 0 || --instances_ > 0) return;
  for (size_t i = 0; i < used_; ++i) places_[i].button.Clear();
  used_ = 0;
}

GtkStyleContext* SharedStyleButtons::InState(GtkStateFlags state) {
  for (size_t i = 0; i < used_; ++i) {
    if (places_[i].state != state) continue;
    GtkStyleContext* style = gtk_widget_get_style_context(places_[i].button.get());
    KeepStyleState(style, state);
    return style;
  }
  if (used_ == kPlaces) return nullptr;
  Place& place = places_[used_++];
  place.state = state;
  place.button.Store(gtk_button_new());
  GtkStyleContext* style = gtk_widget_get_style_context(place.button.get());
  gtk_style_context_set_state(style, state);
  return style;
}

}  // namespace vantrel
