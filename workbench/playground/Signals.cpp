// GTK's signals of the control boxes, the editors and the buttons, handed
// to the host loop and to the inspector.
#include <gdk/gdkkeysyms.h>

#include <cmath>

#include "playground/PlaygroundInternal.h"

namespace workbench {
namespace {

// The character code the host passes to keyDown: the control characters
// for return, the arrows and a few editing keys, the character otherwise.
int32_t HostKeyCode(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return 13;
    case GDK_KEY_Left: return 28;
    case GDK_KEY_Right: return 29;
    case GDK_KEY_Up: return 30;
    case GDK_KEY_Down: return 31;
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Tab: return -1;  // keeps moving the focus between widgets
    case GDK_KEY_Escape: return 27;
    case GDK_KEY_Delete: return 127;
    default: break;
  }
  const guint32 character = gdk_keyval_to_unicode(keyval);
  return character ? static_cast<int32_t>(character) : -1;
}

int32_t BoundsX(const Playground::Hosted& h, double x) {
  return h.control->bounds().left + static_cast<int32_t>(std::floor(x));
}

int32_t BoundsY(const Playground::Hosted& h, double y) {
  return h.control->bounds().top + static_cast<int32_t>(std::floor(y));
}

bool PrimaryButtonDown(GtkWidget* widget) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkModifierType mask{};
  gdk_window_get_device_position(gtk_widget_get_window(widget), gdk_seat_get_pointer(seat), nullptr, nullptr,
                                 &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
}

}  // namespace

gboolean PlaygroundSignals::Draw(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* h = static_cast<Hosted*>(data);
  h->playground->Paint(*h, cr);
  return TRUE;
}

gboolean PlaygroundSignals::ButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* h = static_cast<Hosted*>(data);
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  Playground& playground = *h->playground;
  HostLoop& loop = playground.loop_;
  playground.Select(*h);
  if (gtk_widget_get_can_focus(widget)) gtk_widget_grab_focus(widget);
  const int32_t x = BoundsX(*h, event->x), y = BoundsY(*h, event->y);
  loop.PointerEnter(*h->control);
  const bool taken = loop.PointerPress(x, y);
  // A press that opened a menu may have ended inside the menu: the
  // release then never reaches this widget.
  if (taken && !PrimaryButtonDown(widget)) loop.PointerRelease(x, y);
  return TRUE;
}

gboolean PlaygroundSignals::ButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* h = static_cast<Hosted*>(data);
  HostLoop& loop = h->playground->loop_;
  if (event->button != GDK_BUTTON_PRIMARY || loop.captured() != h->control) return FALSE;
  loop.PointerRelease(BoundsX(*h, event->x), BoundsY(*h, event->y));
  return TRUE;
}

// While a press is held, motion reaches the widget that took it wherever
// the pointer is; otherwise the widget under the pointer.
gboolean PlaygroundSignals::Motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* h = static_cast<Hosted*>(data);
  HostLoop& loop = h->playground->loop_;
  if (!loop.captured()) loop.PointerEnter(*h->control);
  loop.PointerMove(BoundsX(*h, event->x), BoundsY(*h, event->y));
  return TRUE;
}

gboolean PlaygroundSignals::Enter(GtkWidget*, GdkEventCrossing*, gpointer data) {
  auto* h = static_cast<Hosted*>(data);
  h->playground->loop_.PointerEnter(*h->control);
  return FALSE;
}

// Moving onto the plug-in's own widget inside the box is no leaving.
gboolean PlaygroundSignals::Leave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  auto* h = static_cast<Hosted*>(data);
  if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  h->playground->loop_.PointerLeave(*h->control);
  return FALSE;
}

gboolean PlaygroundSignals::KeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* h = static_cast<Hosted*>(data);
  HostLoop& loop = h->playground->loop_;
  const int32_t code = HostKeyCode(event->keyval);
  if (code < 0 || loop.focused() != h->control) return FALSE;
  return loop.Key(code) ? TRUE : FALSE;
}

gboolean PlaygroundSignals::FocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
  auto* h = static_cast<Hosted*>(data);
  h->playground->loop_.SetFocus(h->control);
  return FALSE;
}

gboolean PlaygroundSignals::FocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
  auto* h = static_cast<Hosted*>(data);
  h->playground->loop_.Blur(*h->control);
  return FALSE;
}

gboolean PlaygroundSignals::Tick(gpointer data) {
  static_cast<Playground*>(data)->Tick();
  return G_SOURCE_CONTINUE;
}

void PlaygroundSignals::EditorChanged(GtkWidget*, gpointer data) {
  auto* row = static_cast<Row*>(data);
  if (!row->playground->refreshing_ && row->apply) row->apply();
}

gboolean PlaygroundSignals::EditorLeft(GtkWidget* widget, GdkEvent*, gpointer data) {
  EditorChanged(widget, data);
  return FALSE;
}

void PlaygroundSignals::MenuItemChosen(GtkMenuItem* item, gpointer data) {
  *static_cast<const Menu**>(data) = static_cast<const Menu*>(g_object_get_data(G_OBJECT(item), "vantrel-item"));
}

void PlaygroundSignals::Clicked(GtkButton*, gpointer data) {
  auto* action = static_cast<std::function<void()>*>(data);
  (*action)();
}

void PlaygroundSignals::DeleteAction(gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }

void PlaygroundSignals::ClearLog(GtkButton*, gpointer data) { static_cast<Playground*>(data)->ClearLog(); }

void PlaygroundSignals::PauseToggled(GtkToggleButton* button, gpointer data) {
  static_cast<Playground*>(data)->PauseLog(gtk_toggle_button_get_active(button) != FALSE);
}

void PlaygroundSignals::InstanceChosen(GtkListBox*, GtkListBoxRow* row, gpointer data) {
  auto* playground = static_cast<Playground*>(data);
  if (!row) return;
  const int index = gtk_list_box_row_get_index(row);
  if (index >= 0 && static_cast<size_t>(index) < playground->hosted_.size()) {
    playground->Select(*playground->hosted_[static_cast<size_t>(index)]);
  }
}

void PlaygroundSignals::LookChosen(GtkWidget*, gpointer data) { static_cast<Playground*>(data)->ApplyLook(); }

void PlaygroundSignals::DarkSwitched(GObject*, GParamSpec*, gpointer data) {
  static_cast<Playground*>(data)->ApplyLook();
}

gboolean PlaygroundSignals::CloseShortcut(GtkAccelGroup*, GObject* window, guint, GdkModifierType, gpointer) {
  gtk_window_close(GTK_WINDOW(window));
  return TRUE;
}

void PlaygroundSignals::WindowDestroyed(GtkWidget*, gpointer data) { static_cast<Playground*>(data)->WindowGone(); }

// Stopping the emission skips the editor's own handler; the event, not
// taken, goes on to the widgets around it and reaches the scrolled window.
gboolean PlaygroundSignals::EditorScrolled(GtkWidget* widget, GdkEvent*, gpointer) {
  g_signal_stop_emission_by_name(widget, "scroll-event");
  return FALSE;
}

}  // namespace workbench
