// The host's GTK side: initialising GTK once, the host's window with the
// controls' widgets in it, pumping events, and the count of GTK objects
// that the plug-in's instances must leave as they found it.
#include <algorithm>
#include <cstdlib>

#include "host/HostGtk.h"

#include "host/GtkObjects.h"
#include "host/Host.h"

namespace workbench {
namespace {

constexpr int kMaxPumpIterations = 10000;

// Takes in what the X server still has for us and runs the default main
// context until it is idle (bounded), so that what GTK destroys or frees
// on an event or from an idle callback is gone.
void SettleMainLoop() {
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  for (int i = 0; i < kMaxPumpIterations && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

// Makes once what GTK makes on first use and keeps for the process (the
// theme's and the settings' style providers and the like), so that the
// first instance of a run is not charged with it.
void WarmUpGtk() {
  GtkWidget* window = gtk_offscreen_window_new();
  GtkWidget* fixed = gtk_fixed_new();
  GtkWidget* button = gtk_button_new_with_label("warm");
  gtk_fixed_put(GTK_FIXED(fixed), button, 0, 0);
  gtk_container_add(GTK_CONTAINER(window), fixed);
  gtk_widget_show_all(window);
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_label("warm"));
  gtk_menu_attach_to_widget(GTK_MENU(menu), button, nullptr);
  gtk_widget_show_all(menu);
  SettleMainLoop();
  gtk_widget_destroy(menu);
  gtk_widget_destroy(window);
  SettleMainLoop();
}

}  // namespace

bool EnsureGtk(std::string* message) {
  static int state = 0;  // 0 untried, 1 ready, 2 failed
  if (state == 0) {
    state = gtk_init_check(nullptr, nullptr) ? 1 : 2;
    if (state == 1) {
      StartCountingGtkObjects();
      WarmUpGtk();
    }
  }
  if (state == 2 && message) {
    const char* display = std::getenv("DISPLAY");
    *message = std::string("gtk_init_check failed; DISPLAY is ") +
               (display ? std::string("\"") + display + "\"" : std::string("not set"));
  }
  return state == 1;
}

// The host's own widget for a control that hands over none: a drawing
// area, with a GDK window of its own unless the host shows windowless ones.
GtkWidget* Host::MakeOwnControlWidget() const {
  GtkWidget* area = gtk_drawing_area_new();
  if (options_.widgetMode == WidgetMode::Windowless) gtk_widget_set_has_window(area, FALSE);
  return area;
}

// Every control is placed by the one rule of the host's options, whatever
// its class: under PlacementRule::OwnContainer the widget goes at (0, 0)
// into a container of the host's own (an event box, with its own GDK
// window unless the host shows windowless widgets) that lies at the
// bounds, so the widget's allocation starts at (0, 0); under the other
// rules the widget itself lies at the bounds in the window's GtkFixed.
void Host::PlaceWidget(Control& control, GtkWidget* native) {
  control.SetPlacementRule(options_.placementRule);
  std::vector<GtkWidget*> owned;
  if (native) owned.push_back(native);
  if (options_.widgetMode == WidgetMode::None) {
    control.AttachWidget(nullptr, false, native, owned);
    return;
  }
  GtkWidget* shown = native;
  if (!shown) {
    if (!EnsureGtk()) {
      ReportError(ErrorKind::Usage, "Create", "GTK is not initialised, so no widget was made");
      control.AttachWidget(nullptr, false, native, owned);
      return;
    }
    shown = MakeOwnControlWidget();
    owned.push_back(shown);
  }
  if (options_.widgetMode == WidgetMode::Unrealised) {
    control.AttachWidget(shown, native != nullptr, native, owned);
    return;
  }
  gtk_.EnsureWindow();
  if (!gtk_.fixed()) {
    control.AttachWidget(shown, native != nullptr, native, owned);
    return;
  }
  GtkWidget* placed = shown;
  if (options_.placementRule == PlacementRule::OwnContainer) {
    placed = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(placed), options_.widgetMode != WidgetMode::Windowless);
    gtk_container_add(GTK_CONTAINER(placed), shown);
    owned.push_back(placed);
  }
  control.AttachWidget(shown, native != nullptr, native, owned, placed);
  const abi::ControlBounds bounds = control.bounds();
  gtk_fixed_put(GTK_FIXED(gtk_.fixed()), placed, bounds.left, bounds.top);
  gtk_widget_set_size_request(placed, std::max(1, control.width()), std::max(1, control.height()));
  if (placed != shown) gtk_widget_set_size_request(shown, std::max(1, control.width()), std::max(1, control.height()));
  gtk_widget_show_all(placed);
  gtk_.PumpEvents();
}

// ---------------------------------------------------------------------------
// The host's window and the count of GTK objects

void HostGtk::CountBeforeFirstInstance(bool makeWindow) {
  if (!CountingGtkObjects()) return;
  if (makeWindow) EnsureWindow();
  beforeInstances_ = CountGtkObjects();
}

void HostGtk::CheckAfterLastInstance() {
  checkPending_ = false;
  if (!beforeInstances_) return;
  SettleMainLoop();
  const std::string leftOver = GtkObjectsLeftOver(*beforeInstances_, CountGtkObjects());
  beforeInstances_.reset();
  if (!leftOver.empty()) {
    report_(ErrorKind::Leak, "GTK objects", leftOver + " still alive after the last instance was destroyed");
  }
}

void HostGtk::EnsureWindow() {
  if (window_) return;
  if (!EnsureGtk()) {
    report_(ErrorKind::Usage, "window", "GTK is not initialised (no display?)");
    return;
  }
  MakeHostObjects([this] {
    window_ = gtk_offscreen_window_new();
    fixed_ = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window_), fixed_);
    gtk_widget_show_all(window_);
    PumpEvents();
  });
}

void HostGtk::DestroyWindow() {
  if (window_) gtk_widget_destroy(window_);
  window_ = nullptr;
  fixed_ = nullptr;
}

void HostGtk::MakeHostObjects(const std::function<void()>& make) {
  const GtkObjectCounts before = CountGtkObjects();
  make();
  if (beforeInstances_) AddGrowth(*beforeInstances_, before, CountGtkObjects());
}

void HostGtk::PumpEvents() {
  if (!window_) return;
  for (int i = 0; i < kMaxPumpIterations && gtk_events_pending(); ++i) {
    gtk_main_iteration_do(FALSE);
  }
  // An offscreen window lays its children out on its frame clock, which
  // may not have run yet: do it now so that allocations match the bounds.
  gtk_container_check_resize(GTK_CONTAINER(window_));
}


}  // namespace workbench
