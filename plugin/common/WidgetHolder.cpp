/*
 * Replaces a held widget; the field already names the new one when the old is destroyed.
 */
#include "common/WidgetHolder.h"

namespace vantrel {

void WidgetHolder::Store(GtkWidget* widget) {
  if (widget != nullptr) g_object_ref_sink(widget);
  GtkWidget* previous = widget_;
  widget_ = widget;
  if (previous == nullptr) return;
  gtk_widget_destroy(previous);
  g_object_unref(previous);
}

}  // namespace vantrel
