// The inspector: the selected control's properties by group as its records
// publish them, each with an editor, its events' handler answers and the
// classic bevel button's legacy menu rows.
#include <algorithm>
#include <sstream>

#include "desktop/Surfaces.h"
#include "playground/PlaygroundInternal.h"

namespace workbench {

using playground::DeprecationOf;
using playground::kIconPicture;
using playground::kLargePicture;
using playground::kPictureFromFile;
using playground::NameLabel;
using playground::Narrow;
using playground::OnClick;
using playground::SectionLabel;

void Playground::Select(Hosted& hosted) {
  // Also ends a loop: selecting the row in the list emits "row-selected", and a Select that comes
  // back from there finds selected_ already set and returns. That is why selected_ is set before
  // the list is touched.
  if (selected_ == &hosted) return;
  selected_ = &hosted;
  ShowSelectionInList();
  RebuildInspector();
}

void Playground::RebuildInspector() {
  // The inspector may not have been built yet; the selection is kept for a later rebuild.
  if (!inspector_) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(inspector_));
  // GTK hands out a copy of the child list, so destroying the children does not disturb the walk;
  // the copy itself is freed afterwards.
  for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
  g_list_free(children);
  // The rows go after their widgets, not before: the widgets' signals carry row addresses, and a
  // signal during the destruction must still find its row.
  rows_.clear();
  if (!selected_) return;
  const ClassInfo& info = selected_->control->cls();
  // The class name is escaped by the markup printf, so a "<" or "&" in it cannot break the title.
  gchar* title = g_markup_printf_escaped("<big><b>%s</b></big>  %s", info.name.c_str(),
                                         info.IsDesktop() ? "Desktop generation" : "classic generation");
  gtk_label_set_markup(GTK_LABEL(inspectorTitle_), title);
  g_free(title);
  // The next free grid line, passed by reference: each Add function continues where the one before
  // it stopped.
  int row = 0;
  AddHostRows(inspector_, row);
  AddPropertyRows(inspector_, row);
  AddEventRows(inspector_, row);
  AddLegacyRowEditor(inspector_, row);
  gtk_widget_show_all(inspector_);
  // The property and host editors are made without a value; this first refresh fills them in.
  RefreshInspector();
}

// Host and event rows carry no PropertyInfo and are left out. The names come in the order shown,
// by group, which can differ from the class's own order.
std::vector<std::string> Playground::InspectedProperties() const {
  std::vector<std::string> names;
  for (const auto& row : rows_) {
    if (row->info) names.push_back(row->info->name);
  }
  return names;
}

// Answers null when the selected control has no such property. The widget lives only until the
// next rebuild.
GtkWidget* Playground::EditorOf(const std::string& property) const {
  for (const auto& row : rows_) {
    if (row->info && row->info->name == property) return row->editor;
  }
  return nullptr;
}

GtkWidget* Playground::HostEditorOf(const std::string& name) const {
  for (const auto& row : rows_) {
    // Event rows have a null info too, but their hostName is empty, so they do not match a host
    // row's name.
    if (!row->info && row->hostName == name) return row->editor;
  }
  return nullptr;
}

void Playground::RefreshInspector() {
  ++inspectorRefreshes_;
  // Setting a check box, chooser or spin button from code emits the same signal as an edit by the
  // user. The flag is up while the refresh functions run, so the two can be told apart.
  refreshing_ = true;
  for (const auto& row : rows_) {
    if (row->refresh) row->refresh();
  }
  refreshing_ = false;
}

void Playground::AddHostRows(GtkWidget* grid, int& row) {
  gtk_grid_attach(GTK_GRID(grid), SectionLabel("Host"), 0, row++, 2, 1);
  // The callbacks below keep references to this Hosted and its control, so both must outlive the
  // rows.
  Hosted& hosted = *selected_;
  const auto addCheck = [&](const char* name, std::function<bool()> read, std::function<void(bool)> write) {
    auto entry = std::make_unique<PropertyRow>();
    entry->playground = this;
    entry->hostName = name;
    entry->editor = gtk_check_button_new();
    GtkWidget* check = entry->editor;
    entry->apply = [check, write] { write(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check))); };
    entry->refresh = [check, read] {
      // Sets the box only when it differs from the control, so an unchanged state emits nothing.
      if ((gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)) != FALSE) != read()) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), read());
      }
    };
    g_signal_connect(check, "toggled", G_CALLBACK(PlaygroundSignals::EditorChanged), entry.get());
    gtk_grid_attach(GTK_GRID(grid), NameLabel(name, ""), 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), check, 1, row++, 1, 1);
    // Moving the unique_ptr leaves the row at its address, so the pointer given to "toggled" above
    // stays valid.
    rows_.push_back(std::move(entry));
  };
  Control& control = *hosted.control;
  // Only the low byte counts as the state: a raw 0x00FF reads as enabled, 0x0100 as disabled.
  // "Visible" is read in the same way.
  addCheck("Enabled", [&control] { return (control.enabledRaw() & 0xFF) != 0; },
           [this, &hosted](bool value) { SetHostState(hosted, HostState::Enabled, value); });
  addCheck("Visible", [&control] { return (control.visibleRaw() & 0xFF) != 0; },
           [this, &hosted](bool value) { SetHostState(hosted, HostState::Visible, value); });
  const auto addSize = [&](const char* name, bool width) {
    auto entry = std::make_unique<PropertyRow>();
    entry->playground = this;
    entry->hostName = name;
    entry->editor = gtk_spin_button_new_with_range(1, 400, 1);
    GtkWidget* spin = entry->editor;
    entry->apply = [this, &hosted, spin, width] {
      const int value = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spin));
      // Each spin button changes one side and takes the other from the control at that moment:
      // with a control of 80 x 22, entering 100 as the width applies 100 x 22.
      ApplyBounds(hosted, width ? value : hosted.control->width(), width ? hosted.control->height() : value);
    };
    entry->refresh = [spin, &control, width] {
      const int value = width ? control.width() : control.height();
      if (gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spin)) != value) {
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), value);
      }
    };
    g_signal_connect(spin, "value-changed", G_CALLBACK(PlaygroundSignals::EditorChanged), entry.get());
    gtk_grid_attach(GTK_GRID(grid), NameLabel(name, ""), 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), Narrow(spin), 1, row++, 1, 1);
    rows_.push_back(std::move(entry));
  };
  addSize("Width", true);
  addSize("Height", false);
}

void Playground::AddPropertyRows(GtkWidget* grid, int& row) {
  const ClassInfo& info = selected_->control->cls();
  std::vector<std::string> groups;
  for (const PropertyInfo& property : info.properties) {
    // Groups are collected in order of first appearance. Properties in the groups A, B, A give two
    // headings, with both properties of A under the first.
    if (std::find(groups.begin(), groups.end(), property.group) == groups.end()) groups.push_back(property.group);
  }
  for (const std::string& group : groups) {
    gtk_grid_attach(GTK_GRID(grid), SectionLabel(group), 0, row++, 2, 1);
    for (const PropertyInfo& property : info.properties) {
      if (property.group != group) continue;
      auto entry = std::make_unique<PropertyRow>();
      entry->playground = this;
      // Points into the class's own property list, which has to outlive the rows.
      entry->info = &property;
      GtkWidget* editor = EditorFor(property, *entry);
      const AttributeInfo* deprecated = DeprecationOf(property);
      std::string detail = property.type;
      // The type and the deprecation share the small line under the name; an attribute without a
      // value adds only the words before it.
      if (deprecated) detail += ", deprecated: " + deprecated->value.value_or("");
      gtk_grid_attach(GTK_GRID(grid), NameLabel(property.name, detail), 0, row, 1, 1);
      gtk_grid_attach(GTK_GRID(grid), Narrow(editor), 1, row++, 1, 1);
      rows_.push_back(std::move(entry));
    }
  }
}

void Playground::AddEventRows(GtkWidget* grid, int& row) {
  Hosted& hosted = *selected_;
  gtk_grid_attach(GTK_GRID(grid), SectionLabel("Events (what the handler answers)"), 0, row++, 2, 1);
  for (const EventInfo& event : hosted.control->cls().events) {
    const Signature signature = ParseDeclaration(event.declaration);
    gtk_grid_attach(GTK_GRID(grid), NameLabel(event.declaration, ""), 0, row, 1, 1);
    // Only a Boolean event has an answer to choose. The others get a plain label and no
    // PropertyRow, as there is nothing to write or refresh.
    if (signature.result != ResultKind::Boolean) {
      gtk_grid_attach(GTK_GRID(grid), gtk_label_new("logged"), 1, row++, 1, 1);
      continue;
    }
    auto entry = std::make_unique<PropertyRow>();
    entry->playground = this;
    GtkWidget* check = gtk_check_button_new_with_label("True");
    entry->editor = check;
    const std::string name = event.name;
    entry->apply = [this, &hosted, name, check] {
      SetHandlerResult(hosted, name, gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)));
    };
    entry->refresh = [this, &hosted, name, check] {
      // Needs no comparison first: GTK ignores a toggle button being set to the state it already
      // has.
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), HandlerResult(hosted, name));
    };
    g_signal_connect(check, "toggled", G_CALLBACK(PlaygroundSignals::EditorChanged), entry.get());
    gtk_grid_attach(GTK_GRID(grid), check, 1, row++, 1, 1);
    rows_.push_back(std::move(entry));
  }
}

// The classic bevel button's legacy menu: rows added through its methods,
// "-" for a separator.
void Playground::AddLegacyRowEditor(GtkWidget* grid, int& row) {
  Hosted& hosted = *selected_;
  Control& control = *hosted.control;
  // The editor appears for any class that has a method of exactly this declaration, whatever the
  // class is called.
  if (!control.cls().FindMethod("AddRow(text As String)")) return;
  gtk_grid_attach(GTK_GRID(grid), SectionLabel("Legacy menu rows (comma separated, - for a separator)"), 0, row++,
                  2, 1);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 12);
  gtk_widget_set_hexpand(entry, TRUE);
  std::string current;
  // The entry is filled from what the playground remembers for this control, not by asking it: the
  // rows Cut, - and Paste read "Cut, -, Paste".
  for (const std::string& text : legacyRows_[&control]) current += (current.empty() ? "" : ", ") + text;
  gtk_entry_set_text(GTK_ENTRY(entry), current.c_str());
  GtkWidget* apply = gtk_button_new_with_label("Set rows");
  OnClick(apply, [this, &hosted, &control, entry] {
    std::vector<std::string> rows;
    std::stringstream list(gtk_entry_get_text(GTK_ENTRY(entry)));
    for (std::string item; std::getline(list, item, ',');) {
      // Trims spaces on both sides. An item of spaces alone is erased whole here, and the next
      // line copes with the empty text, since npos + 1 is 0. "Cut, , -" gives the two rows "Cut"
      // and "-".
      item.erase(0, item.find_first_not_of(' '));
      item.erase(item.find_last_not_of(' ') + 1);
      if (!item.empty()) rows.push_back(item);
    }
    // The old rows are removed first, so the list replaces the menu and pressing the button twice
    // does not double it.
    control.Call("DeleteAllRows");
    for (const std::string& text : rows) {
      if (text == "-") {
        control.Call("AddSeparator");
      } else {
        control.Call("AddRow(text As String)", {Arg(text)});
      }
    }
    // Remembered per control, so that the entry shows these rows again after another control was
    // selected and the inspector rebuilt.
    legacyRows_[&control] = rows;
    RequestRedraw(hosted);
  });
  gtk_grid_attach(GTK_GRID(grid), entry, 0, row, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), apply, 1, row++, 1, 1);
}

Picture* Playground::SamplePicture(int index) {
  // Positions 1 to 3 map to samplePictures_[0] to [2], so that list must hold its three pictures
  // in the order of PictureChoice.
  if (index >= kIconPicture && index <= kLargePicture) return samplePictures_[index - kIconPicture];
  if (index != kPictureFromFile) return nullptr;
  GtkWidget* dialog = gtk_file_chooser_dialog_new("Picture", GTK_WINDOW(window_), GTK_FILE_CHOOSER_ACTION_OPEN,
                                                  "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT,
                                                  nullptr);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_add_pattern(filter, "*.png");
  gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), filter);
  Picture* picture = nullptr;
  // Runs its own main loop until the dialog is answered, so other events are handled in the
  // meantime. The dialog stays alive afterwards and is destroyed below on either answer.
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    SurfacePtr image = ReadPng(path);
    g_free(path);
    // A file that cannot be read as a PNG leaves `picture` null, the same answer as a cancelled
    // dialog.
    if (image) {
      picture = &host_.MakePicture(cairo_image_surface_get_width(image.get()),
                                   cairo_image_surface_get_height(image.get()), 0);
      // The pixels are painted into the host picture's own surface, so the loaded image can be
      // released at the end of the block.
      cairo_t* cr = cairo_create(picture->surface());
      cairo_set_source_surface(cr, image.get(), 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
  }
  gtk_widget_destroy(dialog);
  return picture;
}

Menu* Playground::SampleMenu(MenuKind kind) {
  // A reference to the map's slot, which starts as null: the menu made below is stored there, and
  // later calls for the same kind answer the same menu.
  Menu*& menu = sampleMenus_[kind];
  if (menu) return menu;
  menu = &host_.MakeMenu(kind, "Sample");
  for (const char* text : {"Cut", "Copy", "Paste"}) menu->AddItem(text);
  // A plain copy of the pointer for the function to keep; `menu` itself is a reference into the
  // map.
  Menu* owner = menu;
  menu->ChoosePopupWith([this, owner] { return RunSampleMenu(*owner); });
  return menu;
}

// The host menu's "Popup" as a real GTK menu at the pointer; answers the
// chosen item, or null when the menu was dismissed.
const Menu* Playground::RunSampleMenu(const Menu& menu) {
  // Owned, so that the unref after the destroy frees it (a menu nobody
  // sinks outlives its destroy).
  GtkWidget* popup = gtk_menu_new();
  g_object_ref_sink(popup);
  const Menu* chosen = nullptr;
  for (Menu* item : menu.children()) {
    GtkWidget* entry = gtk_menu_item_new_with_label(item->text().c_str());
    // The widget only carries the item's address; the item still belongs to the host menu.
    g_object_set_data(G_OBJECT(entry), "vantrel-item", item);
    // Every entry is given the address of `chosen`. This local stays valid because the function
    // does not return before the menu has closed.
    g_signal_connect(entry, "activate", G_CALLBACK(PlaygroundSignals::MenuItemChosen), &chosen);
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), entry);
  }
  gtk_widget_show_all(popup);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // GTK emits "deactivate" before the chosen entry's "activate". Quitting only marks the loop to
  // stop, so that "activate" still runs and sets `chosen` before g_main_loop_run returns.
  g_signal_connect_swapped(popup, "deactivate", G_CALLBACK(g_main_loop_quit), loop);
  // This is a copy the caller must free, and it is null when no event is being handled.
  GdkEvent* trigger = gtk_get_current_event();
  gtk_menu_popup_at_pointer(GTK_MENU(popup), trigger);
  if (trigger) gdk_event_free(trigger);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  gtk_widget_destroy(popup);
  g_object_unref(popup);
  return chosen;
}

}  // namespace workbench
