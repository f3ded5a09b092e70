// Sole owner of one GtkWidget that a control creates for itself, such as a
// hidden GtkButton used only as a style source.
#pragma once

#include <gtk/gtk.h>

namespace vantrel {

// Storing a new widget or clearing the holder destroys the previous one with
// gtk_widget_destroy. The holder sinks the widget's floating reference and
// drops it after the destroy, so a widget that was never parented is freed
// too. Trivially constructible: it lives in the host's zero-filled instance
// data, where all zero means empty.
class WidgetHolder {
 public:
  GtkWidget* get() const { return widget_; }
  void Store(GtkWidget* widget);
  void Clear() { Store(nullptr); }

 private:
  GtkWidget* widget_;
};

}  // namespace vantrel
