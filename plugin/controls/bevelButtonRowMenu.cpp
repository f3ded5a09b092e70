// The bevel button's legacy row menu: a GTK menu of the rows, placed below
// or beside the control, run until it is hidden; the chosen row becomes the
// menu value and triggers the action.
#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <gtk/gtk.h>

#include "common/ControlServices.h"
#include "common/DestructionWatch.h"
#include "controls/bevelButton.h"
#include "host/PluginMain.h"
#include "host/PluginValues.h"

namespace vantrel {
namespace {

// The row chosen in the open legacy menu, or -1.
int64_t gChosenRowIndex = -1;

void RowActivated(GtkMenuItem*, gpointer index) { gChosenRowIndex = GPOINTER_TO_INT(index); }

// The item for one row, or null when the row's text cannot be had: a text
// row added without a string, or one whose text the host does not deliver.
// Such a row is left out rather than shown blank, and the rows behind it
// move up. The check mark is set before "activate" is connected, since
// setting it activates the item.
GtkWidget* MakeRowItem(const MenuRow* row, int index, int16_t menuValue) {
  if (row->isSeparator) return gtk_separator_menu_item_new();
  if (row->text == nullptr) return nullptr;
  StringData text{};
  if (!host::PluginGetStringData(row->text, kEncodingUTF8, &text)) return nullptr;
  if (text.text == nullptr) {
    host::PluginDisposeStringData(&text);
    return nullptr;
  }
  GtkWidget* item = nullptr;
  if (index == menuValue) {
    item = gtk_check_menu_item_new_with_label(text.text);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
  } else {
    item = gtk_menu_item_new_with_label(text.text);
  }
  host::PluginDisposeStringData(&text);
  g_signal_connect_data(item, "activate", G_CALLBACK(RowActivated), GINT_TO_POINTER(index), nullptr,
                        static_cast<GConnectFlags>(0));
  return item;
}

// Fills the menu; answers the number of items placed.
int FillRowMenu(GtkWidget* menu, const BevelButtonData* data) {
  int count = 0;
  for (const MenuRow* row = data->rows; row != nullptr; row = row->next) {
    GtkWidget* item = MakeRowItem(row, count, data->menuValue);
    if (item == nullptr) continue;
    gtk_widget_show(item);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    ++count;
  }
  return count;
}

// The GDK window the control's widget draws into, and where the widget lies
// in it: at the window's origin for a widget with a window of its own; for
// one without, which draws into an ancestor's window, at its allocation.
struct ControlPlace {
  GdkWindow* window = nullptr;
  GdkPoint offset{0, 0};
};

ControlPlace PlaceOfControl(ControlInstance instance) {
  GtkWidget* widget = NativeControlHandle(instance);
  ControlPlace place;
  if (widget == nullptr) return place;
  place.window = gtk_widget_get_window(widget);
  if (place.window != nullptr && !gtk_widget_get_has_window(widget)) {
    GtkAllocation allocation{};
    gtk_widget_get_allocation(widget, &allocation);
    place.offset = GdkPoint{allocation.x, allocation.y};
  }
  return place;
}

// Below the control for Down, to its right for Right and any other style.
void PositionRowMenu(GtkMenu*, gint* x, gint* y, gboolean*, gpointer user) {
  ControlInstance instance = static_cast<ControlInstance>(user);
  ControlBounds bounds = host::GetControlBounds(instance);
  const ControlPlace place = PlaceOfControl(instance);
  if (place.window == nullptr) return;
  gdk_window_get_origin(place.window, x, y);
  *x += place.offset.x;
  *y += place.offset.y;
  if (Data(instance)->menuStyle == kMenuDown) {
    *y += bounds.bottom - bounds.top;
  } else {
    *x += bounds.right - bounds.left;
  }
}

bool HasGlobalCoordinates(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
#else
  (void)display;
  return false;
#endif
}

struct PopupTrigger {
  guint button;
  guint32 time;
};

PopupTrigger CurrentTrigger() {
  PopupTrigger trigger{0, gtk_get_current_event_time()};
  if (GdkEvent* event = gtk_get_current_event()) {
    if (event->type == GDK_BUTTON_PRESS) trigger.button = event->button.button;
    gdk_event_free(event);
  }
  return trigger;
}

// X11 places the menu through the position function in root coordinates. A
// backend without global coordinates anchors the menu to the control's window
// at the same spot instead. Without a window the menu opens at the pointer.
void ShowRowMenu(GtkWidget* menu, ControlInstance instance, const BevelButtonData* data, const ControlBounds& bounds,
                 PopupTrigger trigger) {
  const ControlPlace place = PlaceOfControl(instance);
  GdkWindow* window = place.window;
  GdkDisplay* display = window != nullptr ? gdk_window_get_display(window) : gdk_display_get_default();
  if (HasGlobalCoordinates(display)) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_menu_popup(GTK_MENU(menu), nullptr, nullptr, window != nullptr ? PositionRowMenu : nullptr, instance,
                   trigger.button, trigger.time);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return;
  }
  if (window == nullptr) {
    gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
    return;
  }
  GdkRectangle control{place.offset.x, place.offset.y, bounds.right - bounds.left, bounds.bottom - bounds.top};
  const bool down = data->menuStyle == kMenuDown;
  gtk_menu_popup_at_rect(GTK_MENU(menu), window, &control, down ? GDK_GRAVITY_SOUTH_WEST : GDK_GRAVITY_NORTH_EAST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
}

// Whether the pointer is over the control, edges included; false without a
// window to ask.
bool PointerOverControl(ControlInstance instance, const ControlBounds& bounds) {
  const ControlPlace place = PlaceOfControl(instance);
  GdkWindow* window = place.window;
  if (window == nullptr) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return false;
  gint px = 0;
  gint py = 0;
  gdk_window_get_device_position(window, pointer, &px, &py, nullptr);
  px -= place.offset.x;
  py -= place.offset.y;
  return 0 <= px && px <= bounds.right - bounds.left && 0 <= py && py <= bounds.bottom - bounds.top;
}

// Runs GTK until the menu is hidden, sleeping while GTK has nothing to do
// rather than asking it again and again. A menu hides only while GTK
// dispatches something (a row chosen, a click or key, a broken grab, a
// timer, the instance's destruct), and each blocking iteration returns
// after such a dispatch, so the test after it sees every way a menu closes.
void WaitUntilHidden(GtkWidget* menu) {
  while (gtk_widget_get_visible(menu)) gtk_main_iteration_do(TRUE);
}

void FinishRowMenu(ControlInstance instance, BevelButtonData* data, const ControlBounds& bounds) {
  const int64_t chosen = gChosenRowIndex;
  data->hover = PointerOverControl(instance, bounds) ? 1 : 0;
  data->pressed = 0;
  DrawBevelButton(instance, nullptr, data, bounds, BoundsSpace::kParent);
  if (chosen == -1) return;
  data->menuValue = static_cast<int16_t>(chosen);
  TriggerAction(instance, data);
}

}  // namespace

void PopupRowMenu(ControlInstance instance, BevelButtonData* data, const ControlBounds& bounds) {
  // A new menu is floating and no container here takes it: owning it makes
  // the unref after the destroy its last reference, so the menu is freed.
  GtkWidget* menu = gtk_menu_new();
  g_object_ref_sink(menu);
  if (FillRowMenu(menu, data) > 0) {
    PopupTrigger trigger = CurrentTrigger();
    gChosenRowIndex = -1;
    DestructionWatch watch(data);
    watch.WatchMenu(menu);
    ShowRowMenu(menu, instance, data, bounds, trigger);
    WaitUntilHidden(menu);
    watch.WatchMenu(nullptr);
    if (!watch.InstanceDestroyed()) FinishRowMenu(instance, data, bounds);
  }
  gtk_widget_destroy(menu);
  g_object_unref(menu);
}

}  // namespace vantrel
