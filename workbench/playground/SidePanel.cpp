// The panel beside the controls: the list of instances, the inspector of
// the selected one and the event log under them.
#include "playground/PlaygroundInternal.h"

namespace workbench {
namespace {

constexpr int kInstanceListWidth = 190;
constexpr int kInspectorHeight = 520;

GtkWidget* ScrolledVertically(GtkWidget* child) {
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  // Nothing scrolls sideways: a row that takes the focus cannot push the
  // names out of sight, and the rows are laid out to fit the width.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scroll), child);
  return scroll;
}

}  // namespace

GtkWidget* Playground::BuildSidePanel() {
  GtkWidget* side = gtk_paned_new(GTK_ORIENTATION_VERTICAL);
  GtkWidget* top = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_box_pack_start(GTK_BOX(top), BuildInstanceList(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(top), BuildInspector(), TRUE, TRUE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(top), 8);
  gtk_paned_pack1(GTK_PANED(side), top, TRUE, FALSE);
  gtk_paned_pack2(GTK_PANED(side), BuildLogPanel(), TRUE, FALSE);
  gtk_paned_set_position(GTK_PANED(side), kInspectorHeight);
  return side;
}

// Choosing a row selects its control for the inspector without a call into
// the control: no press, no focus, no event.
GtkWidget* Playground::BuildInstanceList() {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_box_pack_start(GTK_BOX(box), playground::SectionLabel("Instances"), FALSE, FALSE, 0);
  instanceList_ = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(instanceList_), GTK_SELECTION_BROWSE);
  g_signal_connect(instanceList_, "row-selected", G_CALLBACK(PlaygroundSignals::InstanceChosen), this);
  GtkWidget* scroll = ScrolledVertically(instanceList_);
  gtk_widget_set_size_request(scroll, kInstanceListWidth, -1);
  gtk_box_pack_start(GTK_BOX(box), scroll, TRUE, TRUE, 0);
  return box;
}

void Playground::AddInstanceRow(Hosted& hosted) {
  GtkWidget* label = gtk_label_new(hosted.control->className().c_str());
  gtk_widget_set_halign(label, GTK_ALIGN_START);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  gtk_widget_set_margin_start(label, 4);
  gtk_widget_set_margin_end(label, 4);
  gtk_widget_set_margin_top(label, 2);
  gtk_widget_set_margin_bottom(label, 2);
  gtk_list_box_insert(GTK_LIST_BOX(instanceList_), label, -1);
  hosted.listLabel = label;
}

// A hidden control's box is empty and a disabled one looks alike in many
// themes: the list says which they are.
void Playground::ShowStateInList(Hosted& hosted) {
  if (!hosted.listLabel) return;
  const Control& control = *hosted.control;
  std::string text = control.className();
  if (!loop_.Shown(&control)) text += " (hidden)";
  if ((control.enabledRaw() & 0xFF) == 0) text += " (disabled)";
  gtk_label_set_text(GTK_LABEL(hosted.listLabel), text.c_str());
}

void Playground::ShowSelectionInList() {
  if (!instanceList_ || !selected_) return;
  for (size_t i = 0; i < hosted_.size(); ++i) {
    if (hosted_[i].get() != selected_) continue;
    GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(instanceList_), static_cast<int>(i));
    if (row && gtk_list_box_get_selected_row(GTK_LIST_BOX(instanceList_)) != row) {
      gtk_list_box_select_row(GTK_LIST_BOX(instanceList_), row);
    }
  }
}

GtkWidget* Playground::BuildInspector() {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  inspectorTitle_ = gtk_label_new("");
  gtk_widget_set_halign(inspectorTitle_, GTK_ALIGN_START);
  gtk_label_set_ellipsize(GTK_LABEL(inspectorTitle_), PANGO_ELLIPSIZE_END);
  gtk_box_pack_start(GTK_BOX(box), inspectorTitle_, FALSE, FALSE, 4);
  inspector_ = gtk_grid_new();
  gtk_grid_set_column_spacing(GTK_GRID(inspector_), 8);
  gtk_grid_set_row_spacing(GTK_GRID(inspector_), 2);
  gtk_widget_set_margin_end(inspector_, 12);  // room for the overlay scroll bar
  inspectorScroll_ = ScrolledVertically(inspector_);
  gtk_box_pack_start(GTK_BOX(box), inspectorScroll_, TRUE, TRUE, 0);
  return box;
}

GtkWidget* Playground::BuildLogPanel() {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  GtkWidget* header = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
  gtk_box_pack_start(GTK_BOX(header), playground::SectionLabel("Event log"), FALSE, FALSE, 0);
  GtkWidget* clear = gtk_button_new_with_label("Clear");
  g_signal_connect(clear, "clicked", G_CALLBACK(PlaygroundSignals::ClearLog), this);
  gtk_box_pack_end(GTK_BOX(header), clear, FALSE, FALSE, 0);
  pauseButton_ = gtk_toggle_button_new_with_label("Pause");
  g_signal_connect(pauseButton_, "toggled", G_CALLBACK(PlaygroundSignals::PauseToggled), this);
  gtk_box_pack_end(GTK_BOX(header), pauseButton_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), header, FALSE, FALSE, 0);
  logView_ = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(logView_), FALSE);
  gtk_text_view_set_monospace(GTK_TEXT_VIEW(logView_), TRUE);
  logBuffer_ = gtk_text_view_get_buffer(GTK_TEXT_VIEW(logView_));
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scroll), logView_);
  gtk_box_pack_start(GTK_BOX(box), scroll, TRUE, TRUE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(box), 8);
  return box;
}

}  // namespace workbench
