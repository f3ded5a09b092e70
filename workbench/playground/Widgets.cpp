#include "playground/PlaygroundInternal.h"

namespace workbench::playground {

GtkWidget* SectionLabel(const std::string& text) {
  GtkWidget* label = gtk_label_new(nullptr);
  gchar* markup = g_markup_printf_escaped("<b>%s</b>", text.c_str());
  gtk_label_set_markup(GTK_LABEL(label), markup);
  g_free(markup);
  gtk_widget_set_halign(label, GTK_ALIGN_START);
  gtk_widget_set_margin_top(label, 8);
  return label;
}

GtkWidget* NameLabel(const std::string& name, const std::string& detail) {
  GtkWidget* label = gtk_label_new(nullptr);
  gchar* markup = detail.empty() ? g_markup_printf_escaped("%s", name.c_str())
                                 : g_markup_printf_escaped("%s\n<small>%s</small>", name.c_str(), detail.c_str());
  gtk_label_set_markup(GTK_LABEL(label), markup);
  g_free(markup);
  gtk_widget_set_halign(label, GTK_ALIGN_START);
  return label;
}

// Keeps an editor to a modest width so that the inspector fits beside the
// controls: entries and spin buttons ask for room for many characters.
GtkWidget* Narrow(GtkWidget* editor) {
  if (GTK_IS_ENTRY(editor)) gtk_entry_set_width_chars(GTK_ENTRY(editor), GTK_IS_SPIN_BUTTON(editor) ? 5 : 14);
  gtk_widget_set_halign(editor, GTK_ALIGN_START);
  gtk_widget_set_valign(editor, GTK_ALIGN_CENTER);
  return editor;
}

// Connects a button to an action the button owns.
void OnClick(GtkWidget* button, std::function<void()> action) {
  g_signal_connect_data(button, "clicked", G_CALLBACK(PlaygroundSignals::Clicked),
                        new std::function<void()>(std::move(action)), PlaygroundSignals::DeleteAction,
                        GConnectFlags{});
}

const AttributeInfo* DeprecationOf(const PropertyInfo& property) {
  for (const AttributeInfo& attribute : property.attributes) {
    if (attribute.name == "Deprecated") return &attribute;
  }
  return nullptr;
}

}  // namespace workbench::playground
