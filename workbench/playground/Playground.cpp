/*
 * Builds the playground window and puts one instance of each registered class into it, then starts
 * the tick, runs GTK's main loop and saves screenshots. Build comes before Show and Run, which use
 * the window it makes. For each class it creates a control in the host, wraps it in a box whose
 * GTK signals go to PlaygroundSignals, gives it handlers and a starting look, and hands it to the
 * host loop. The loop reports its calls back through AfterLoopCall, so events, frames and the
 * inspector follow them.
 */
#include "playground/Playground.h"

#include <algorithm>

#include "desktop/Theme.h"
#include "gallery/Gallery.h"
#include "playground/PlaygroundInternal.h"

namespace workbench {
namespace {

// The timer only sets the pace, 62.5 calls a second. Tick hands the loop a value computed from the
// monotonic clock, so a late timer loses no time and two calls may carry the same value.
constexpr guint kTickMilliseconds = 16;  // about 60 Hz
constexpr int kControlColumns = 4;

// An entry's position is its integer value: with entries A, B and C, B gives 1. The first match
// wins, and -1 means the entry is not there.
int EntryIndex(const PropertyInfo& property, const std::string& entry) {
  const auto found = std::find(property.enumEntries.begin(), property.enumEntries.end(), entry);
  return found == property.enumEntries.end() ? -1 : static_cast<int>(found - property.enumEntries.begin());
}

// Sets an enumeration property by the name of its entry. A class without the property, or a
// property without that entry, is left as it was.
void SetByEntry(Control& control, const std::string& property, const std::string& entry) {
  const PropertyInfo* info = control.cls().FindProperty(property);
  if (!info) return;
  const int index = EntryIndex(*info, entry);
  if (index >= 0) control.SetInteger(property, index);
}

bool Has(const ClassInfo& info, const std::string& property) { return info.FindProperty(property) != nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// Building

Playground::Playground(Host& host) : host_(host), loop_(host) {
  loop_.SetAfterCall([this](Control& control) { AfterLoopCall(control); });
}

// The log file is closed first so that its last, still counting entry is written. The timer has to
// go too, because it carries a pointer to this object and would tick after its end.
Playground::~Playground() {
  CloseLogFile();
  if (window_) gtk_widget_destroy(window_);  // WindowGone lets go of the controls' boxes
  if (tickSource_) g_source_remove(tickSource_);
}

bool Playground::Build(std::string* error) {
  if (!EnsureGtk(error)) return false;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), "Vantrel playground");
  gtk_window_set_default_size(GTK_WINDOW(window_), 1240, 800);
  // Scale and text colour are set before BuildControls creates the controls, so they hold from a
  // control's first call. The mask keeps the low 24 bits of the theme colour.
  host_.options().scale = gdk_window_get_scale_factor(gdk_get_default_root_window());
  host_.options().textColor = ThemeTextColor() & 0xFFFFFF;

  GtkWidget* panes = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_column_spacing(GTK_GRID(grid), 10);
  gtk_grid_set_row_spacing(GTK_GRID(grid), 10);
  gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
  GtkWidget* controlsScroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(controlsScroll), grid);
  gtk_paned_pack1(GTK_PANED(panes), controlsScroll, TRUE, FALSE);
  gtk_paned_pack2(GTK_PANED(panes), BuildSidePanel(), FALSE, FALSE);
  gtk_paned_set_position(GTK_PANED(panes), 640);
  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(content), BuildAppearanceBar(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(content), panes, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), content);
  g_signal_connect(window_, "destroy", G_CALLBACK(PlaygroundSignals::WindowDestroyed), this);
  AddShortcuts();

  const gallery::Resources resources = gallery::MakeResources(host_);
  // Must be filled before BuildControls, since ConfigureInitialState takes element 1 without
  // checking the size.
  samplePictures_ = {resources.icon, resources.smallPicture, resources.largePicture};
  BuildControls(grid);
  if (!hosted_.empty()) Select(*hosted_.front());
  // The source id is kept for the destructor to remove.
  tickSource_ = g_timeout_add(kTickMilliseconds, PlaygroundSignals::Tick, this);
  return true;
}

void Playground::BuildControls(GtkWidget* grid) {
  int index = 0;
  for (const ClassInfo& info : host_.registry().classes()) {
    Hosted& hosted = HostControl(info);
    AddInstanceRow(hosted);
    // Fills the grid row by row: with four columns, index 5 lands in column 1 of row 1.
    gtk_grid_attach(GTK_GRID(grid), hosted.frame, index % kControlColumns, index / kControlColumns, 1, 1);
    ++index;
  }
}

Playground::Hosted& Playground::HostControl(const ClassInfo& info) {
  auto hosted = std::make_unique<Hosted>();
  hosted->playground = this;
  hosted->control = &host_.Create(info.name);
  hosted->area = gtk_event_box_new();
  gtk_widget_set_size_request(hosted->area, hosted->control->width(), hosted->control->height());
  // Start alignment stops the grid cell from stretching the box beyond the control's size.
  gtk_widget_set_halign(hosted->area, GTK_ALIGN_START);
  gtk_widget_set_valign(hosted->area, GTK_ALIGN_START);
  gtk_widget_add_events(hosted->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                          GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK |
                                          GDK_FOCUS_CHANGE_MASK);
  // The signals keep this plain pointer. It stays valid when the unique_ptr moves into hosted_,
  // because the Hosted itself does not move.
  Hosted* h = hosted.get();
  g_signal_connect(h->area, "draw", G_CALLBACK(PlaygroundSignals::Draw), h);
  g_signal_connect(h->area, "button-press-event", G_CALLBACK(PlaygroundSignals::ButtonPress), h);
  g_signal_connect(h->area, "button-release-event", G_CALLBACK(PlaygroundSignals::ButtonRelease), h);
  g_signal_connect(h->area, "motion-notify-event", G_CALLBACK(PlaygroundSignals::Motion), h);
  g_signal_connect(h->area, "enter-notify-event", G_CALLBACK(PlaygroundSignals::Enter), h);
  g_signal_connect(h->area, "leave-notify-event", G_CALLBACK(PlaygroundSignals::Leave), h);
  g_signal_connect(h->area, "key-press-event", G_CALLBACK(PlaygroundSignals::KeyPress), h);
  g_signal_connect(h->area, "focus-in-event", G_CALLBACK(PlaygroundSignals::FocusIn), h);
  g_signal_connect(h->area, "focus-out-event", G_CALLBACK(PlaygroundSignals::FocusOut), h);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_set_border_width(GTK_CONTAINER(box), 10);
  gtk_box_pack_start(GTK_BOX(box), h->area, FALSE, FALSE, 0);
  h->frame = gtk_frame_new(info.name.c_str());
  gtk_container_add(GTK_CONTAINER(h->frame), box);

  EmbedControlWidget(*h);
  // Handlers come before the initial properties, so an event raised by setting one already finds
  // its answer.
  HandleEveryEvent(*h);
  ConfigureInitialState(*h);
  // Listed before the loop gets the control, because AfterLoopCall looks controls up in hosted_
  // and ignores one it does not find.
  hosted_.push_back(std::move(hosted));
  loop_.Add(*h->control);
  UpdateFocusability(*h);
  return *h;
}

// A first look that shows what each control does: bevel buttons with a
// caption (the Desktop one toggles), focusable triangles and arrows, a
// picture in the image viewers.
// What "REALGetControlHandle" reports is the control's widget in this
// window: the plug-in's own native widget, moved from the host's hidden
// window into the control's box (where its allocation starts at the box's
// origin), or the box itself for a control without one. Menus the plug-in
// places at that widget then open next to the control.
void Playground::EmbedControlWidget(Hosted& hosted) {
  Control& control = *hosted.control;
  GtkWidget* native = control.nativeHandleResult();
  if (!native) {
    control.DetachWidget();
    control.AttachWidget(hosted.area, false, nullptr, {});
    return;
  }
  // Removing the widget from its old parent drops that parent's reference, which may be the last.
  // This extra one keeps the widget alive until the box holds its own.
  g_object_ref(native);
  if (GtkWidget* parent = gtk_widget_get_parent(native)) gtk_container_remove(GTK_CONTAINER(parent), native);
  gtk_container_add(GTK_CONTAINER(hosted.area), native);
  g_object_unref(native);
}

// Goes by the properties a class publishes, not by its name, so a class with none of them stays at
// its defaults. A class with ButtonStyle is left out of the AllowFocus step.
void Playground::ConfigureInitialState(Hosted& hosted) {
  Control& control = *hosted.control;
  const ClassInfo& info = control.cls();
  if (Has(info, "ButtonStyle")) {
    const bool desktop = info.IsDesktop();
    control.SetString("Caption", desktop ? "Toggle" : "Push");
    if (desktop) SetByEntry(control, "ButtonStyle", "ToggleButton");
  }
  if (Has(info, "AllowFocus") && !Has(info, "ButtonStyle")) control.SetBoolean("AllowFocus", true);
  if (Has(info, "Image")) control.SetObject("Image", *samplePictures_[1]);
}

// A control just created has no stored answer, so its handlers start out answering false.
// SetHandlerResult replaces them one by one.
void Playground::HandleEveryEvent(Hosted& hosted) {
  for (const EventInfo& event : hosted.control->cls().events) {
    hosted.control->Handle(event.name, EventScript{HandlerResult(hosted, event.name), {}});
  }
}

void Playground::Show() {
  gtk_widget_show_all(window_);
  gtk_window_present(GTK_WINDOW(window_));
}

void Playground::Run() {
  // Connected here rather than in Build, because gtk_main_quit is only valid while a main loop
  // runs, and a window that is built but never run can be destroyed too.
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  Show();
  gtk_main();
}

Playground::Hosted* Playground::Find(const std::string& className) const {
  for (const auto& hosted : hosted_) {
    if (hosted->control->className() == className) return hosted.get();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Screenshot

bool Playground::WriteScreenshot(const std::string& path) const {
  // There is no GDK window before the widget is realized, so a call before Show returns false.
  GdkWindow* window = window_ ? gtk_widget_get_window(window_) : nullptr;
  if (!window) return false;
  // The size is given in window units, while the picture comes out in device pixels: 1240 by 800
  // at scale 2 gives 2480 by 1600.
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  if (!pixbuf) return false;
  const gboolean saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  return saved;
}


}  // namespace workbench
