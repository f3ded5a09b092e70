// What the playground's files share and nothing outside the room sees: the
// inspector's rows, GTK's signal handlers and the widgets the window and
// the inspector build from.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "playground/Playground.h"

namespace workbench {

// One row of the inspector: the editor of one property, how it writes the
// property and how it shows the current value.
struct Playground::PropertyRow {
  Playground* playground = nullptr;
  const PropertyInfo* info = nullptr;  // null for the host's own rows
  std::string hostName{};              // the host's rows: "Visible", "Width" ...
  GtkWidget* editor = nullptr;
  std::function<void()> apply{};
  std::function<void()> refresh{};
};

// GTK's signal handlers, with access to the playground's internals.
struct PlaygroundSignals {
  using Hosted = Playground::Hosted;
  using Row = Playground::PropertyRow;

  static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer data);
  static gboolean ButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer data);
  static gboolean ButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data);
  // While a press is held, motion reaches the widget that took it wherever
  // the pointer is; otherwise the widget under the pointer.
  static gboolean Motion(GtkWidget*, GdkEventMotion* event, gpointer data);
  static gboolean Enter(GtkWidget*, GdkEventCrossing*, gpointer data);
  // Moving onto the plug-in's own widget inside the box is no leaving.
  static gboolean Leave(GtkWidget*, GdkEventCrossing* event, gpointer data);
  static gboolean KeyPress(GtkWidget*, GdkEventKey* event, gpointer data);
  static gboolean FocusIn(GtkWidget*, GdkEventFocus*, gpointer data);
  static gboolean FocusOut(GtkWidget*, GdkEventFocus*, gpointer data);
  static gboolean Tick(gpointer data);
  static void EditorChanged(GtkWidget*, gpointer data);
  static gboolean EditorLeft(GtkWidget* widget, GdkEvent*, gpointer data);
  static void MenuItemChosen(GtkMenuItem* item, gpointer data);
  static void Clicked(GtkButton*, gpointer data);
  static void DeleteAction(gpointer data, GClosure*);
  static void ClearLog(GtkButton*, gpointer data);
  static void PauseToggled(GtkToggleButton* button, gpointer data);
  static void LookChosen(GtkWidget*, gpointer data);
  static void DarkSwitched(GObject*, GParamSpec*, gpointer data);
  static gboolean CloseShortcut(GtkAccelGroup*, GObject* window, guint, GdkModifierType, gpointer);
  static void WindowDestroyed(GtkWidget*, gpointer data);
  static void InstanceChosen(GtkListBox*, GtkListBoxRow* row, gpointer data);
  // Keeps the wheel away from an editor (a spin button or a chooser would
  // change its value) and hands it to the inspector, which scrolls.
  static gboolean EditorScrolled(GtkWidget* widget, GdkEvent*, gpointer);
};

namespace playground {

// Pictures the picture chooser offers, by their position in its list.
enum PictureChoice { kNoPicture = 0, kIconPicture, kSmallPicture, kLargePicture, kPictureFromFile };

// A bold heading over a group of rows.
GtkWidget* SectionLabel(const std::string& text);
// A row's name with a smaller line of detail under it (none when empty).
GtkWidget* NameLabel(const std::string& name, const std::string& detail);
// Fits an editor into the inspector's column (entries, spin buttons and
// choosers narrower than they ask for) and keeps the scroll wheel from
// changing it: the wheel scrolls the inspector.
GtkWidget* Narrow(GtkWidget* editor);
// Connects a button to an action the button owns.
void OnClick(GtkWidget* button, std::function<void()> action);
// The "Deprecated" attribute of a property, or null.
const AttributeInfo* DeprecationOf(const PropertyInfo& property);

}  // namespace playground
}  // namespace workbench
