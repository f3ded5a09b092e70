#include "playground/PlaygroundInternal.h"

namespace workbench::playground {

GtkWidget* SectionLabel(const std::string& text) {
  GtkWidget* label = gtk_label_new(nullptr);
  gchar* markup = g_markup_printf_escaped("<b>%s</b>", text.c_str());
  gtk_label_set_markup(GTK_LABEL(label), markup);
  g_free(markup);
  gtk_widget_set_halign(label, GTK_ALIGN_START);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_widget_set_margin_top(label, 8);
  return label;
}

GtkWidget* NameLabel(const std::string& name, const std::string& detail) {
  GtkWidget* label = gtk_label_new(nullptr);
  gchar* markup = detail.empty() ? g_markup_printf_escaped("%s", name.c_str())
                                 : g_markup_printf_escaped("%s\n<small>%s</small>", name.c_str(), detail.c_str());
  gtk_label_set_markup(GTK_LABEL(label), markup);
  g_free(markup);
  // Wrapped rather than cut when the pane is narrow, and asking for no
  // more than about 16 characters, so that the editors get their width
  // first.
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 16);
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_widget_set_halign(label, GTK_ALIGN_FILL);
  return label;
}

// A chooser as wide as its longest entry asks for, but willing to shorten
// its shown entry (with an ellipsis) when the pane is narrower.
void LetChooserShrink(GtkWidget* combo) {
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
  for (GList* cell = cells; cell; cell = cell->next) {
    if (GTK_IS_CELL_RENDERER_TEXT(cell->data)) {
      g_object_set(cell->data, "ellipsize", PANGO_ELLIPSIZE_END, "width-chars", 8, nullptr);
    }
  }
  g_list_free(cells);
}

// Fits an editor into the inspector's column: entries and spin buttons ask
// for room for many characters, choosers for their longest entry; and the
// scroll wheel over it scrolls the inspector instead of changing it.
GtkWidget* Narrow(GtkWidget* editor) {
  if (GTK_IS_ENTRY(editor)) gtk_entry_set_width_chars(GTK_ENTRY(editor), GTK_IS_SPIN_BUTTON(editor) ? 5 : 12);
  if (GTK_IS_COMBO_BOX(editor)) LetChooserShrink(editor);
  gtk_widget_set_halign(editor, GTK_ALIGN_START);
  gtk_widget_set_hexpand(editor, TRUE);  // the room left over goes to the editors
  gtk_widget_set_valign(editor, GTK_ALIGN_CENTER);
  g_signal_connect(editor, "scroll-event", G_CALLBACK(PlaygroundSignals::EditorScrolled), nullptr);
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
