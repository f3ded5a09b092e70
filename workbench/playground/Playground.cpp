#include "playground/Playground.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>

#include "desktop/PrivateDisplay.h"
#include "desktop/Surfaces.h"
#include "desktop/Theme.h"
#include "gallery/Gallery.h"

namespace workbench {
namespace {

constexpr guint kTickMilliseconds = 16;  // about 60 Hz
constexpr int kControlColumns = 4;

int64_t MonotonicTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec * 60.0 + now.tv_nsec * 6e-8);
}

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

int EntryIndex(const PropertyInfo& property, const std::string& entry) {
  const auto found = std::find(property.enumEntries.begin(), property.enumEntries.end(), entry);
  return found == property.enumEntries.end() ? -1 : static_cast<int>(found - property.enumEntries.begin());
}

void SetByEntry(Control& control, const std::string& property, const std::string& entry) {
  const PropertyInfo* info = control.cls().FindProperty(property);
  if (!info) return;
  const int index = EntryIndex(*info, entry);
  if (index >= 0) control.SetInteger(property, index);
}

bool Has(const ClassInfo& info, const std::string& property) { return info.FindProperty(property) != nullptr; }

std::string Lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const AttributeInfo* DeprecationOf(const PropertyInfo& property) {
  for (const AttributeInfo& attribute : property.attributes) {
    if (attribute.name == "Deprecated") return &attribute;
  }
  return nullptr;
}

GdkRGBA ToRgba(uint32_t color) {
  return GdkRGBA{((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0, 1.0};
}

uint32_t FromRgba(const GdkRGBA& rgba) {
  const auto channel = [](double value) { return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
  return channel(rgba.red) << 16 | channel(rgba.green) << 8 | channel(rgba.blue);
}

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

// Pictures the picture chooser offers, by their position in its list.
enum PictureChoice { kNoPicture = 0, kIconPicture, kSmallPicture, kLargePicture, kPictureFromFile };

}  // namespace

// One row of the inspector: the editor of one property, how it writes the
// property and how it shows the current value.
struct Playground::PropertyRow {
  Playground* playground = nullptr;
  const PropertyInfo* info = nullptr;
  GtkWidget* editor = nullptr;
  std::function<void()> apply{};
  std::function<void()> refresh{};
};

// GTK's signal handlers, with access to the playground's internals.
struct PlaygroundSignals {
  using Hosted = Playground::Hosted;
  using Row = Playground::PropertyRow;

  static int32_t BoundsX(const Hosted& h, double x) {
    return h.control->bounds().left + static_cast<int32_t>(std::floor(x));
  }
  static int32_t BoundsY(const Hosted& h, double y) {
    return h.control->bounds().top + static_cast<int32_t>(std::floor(y));
  }

  static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* h = static_cast<Hosted*>(data);
    h->playground->Paint(*h, cr);
    return TRUE;
  }

  static bool PrimaryButtonDown(GtkWidget* widget) {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    GdkModifierType mask{};
    gdk_window_get_device_position(gtk_widget_get_window(widget), gdk_seat_get_pointer(seat), nullptr, nullptr,
                                   &mask);
    return (mask & GDK_BUTTON1_MASK) != 0;
  }

  static gboolean ButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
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

  static gboolean ButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* h = static_cast<Hosted*>(data);
    HostLoop& loop = h->playground->loop_;
    if (event->button != GDK_BUTTON_PRIMARY || loop.captured() != h->control) return FALSE;
    loop.PointerRelease(BoundsX(*h, event->x), BoundsY(*h, event->y));
    return TRUE;
  }

  // While a press is held, motion reaches the widget that took it wherever
  // the pointer is; otherwise the widget under the pointer.
  static gboolean Motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* h = static_cast<Hosted*>(data);
    HostLoop& loop = h->playground->loop_;
    if (!loop.captured()) loop.PointerEnter(*h->control);
    loop.PointerMove(BoundsX(*h, event->x), BoundsY(*h, event->y));
    return TRUE;
  }

  static gboolean Enter(GtkWidget*, GdkEventCrossing*, gpointer data) {
    auto* h = static_cast<Hosted*>(data);
    h->playground->loop_.PointerEnter(*h->control);
    return FALSE;
  }

  // Moving onto the plug-in's own widget inside the box is no leaving.
  static gboolean Leave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    auto* h = static_cast<Hosted*>(data);
    if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
    h->playground->loop_.PointerLeave(*h->control);
    return FALSE;
  }

  static gboolean KeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* h = static_cast<Hosted*>(data);
    HostLoop& loop = h->playground->loop_;
    const int32_t code = HostKeyCode(event->keyval);
    if (code < 0 || loop.focused() != h->control) return FALSE;
    return loop.Key(code) ? TRUE : FALSE;
  }

  static gboolean FocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
    auto* h = static_cast<Hosted*>(data);
    h->playground->loop_.SetFocus(h->control);
    return FALSE;
  }

  static gboolean FocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
    auto* h = static_cast<Hosted*>(data);
    h->playground->loop_.Blur(*h->control);
    return FALSE;
  }

  static gboolean Tick(gpointer data) {
    static_cast<Playground*>(data)->Tick();
    return G_SOURCE_CONTINUE;
  }

  static void EditorChanged(GtkWidget*, gpointer data) {
    auto* row = static_cast<Row*>(data);
    if (!row->playground->refreshing_ && row->apply) row->apply();
  }

  static gboolean EditorLeft(GtkWidget* widget, GdkEvent*, gpointer data) {
    EditorChanged(widget, data);
    return FALSE;
  }

  static void MenuItemChosen(GtkMenuItem* item, gpointer data) {
    *static_cast<const Menu**>(data) = static_cast<const Menu*>(g_object_get_data(G_OBJECT(item), "vantrel-item"));
  }

  static void Clicked(GtkButton*, gpointer data) {
    auto* action = static_cast<std::function<void()>*>(data);
    (*action)();
  }

  static void DeleteAction(gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }

  static void ClearLog(GtkButton*, gpointer data) {
    auto* playground = static_cast<Playground*>(data);
    playground->log_.clear();
    gtk_text_buffer_set_text(playground->logBuffer_, "", -1);
  }
};

namespace {

// Connects a button to an action the button owns.
void OnClick(GtkWidget* button, std::function<void()> action) {
  g_signal_connect_data(button, "clicked", G_CALLBACK(PlaygroundSignals::Clicked),
                        new std::function<void()>(std::move(action)), PlaygroundSignals::DeleteAction,
                        GConnectFlags{});
}

}  // namespace

// ---------------------------------------------------------------------------
// Building

Playground::Playground(Host& host) : host_(host), loop_(host) {
  loop_.SetAfterCall([this](Control& control) { AfterLoopCall(control); });
}

Playground::~Playground() {
  if (tickSource_) g_source_remove(tickSource_);
  // The boxes go with the window: the controls shown in one report no
  // widget from now on.
  for (const auto& hosted : hosted_) {
    if (hosted->control->widget() == hosted->area) hosted->control->DetachWidget();
  }
  if (window_) gtk_widget_destroy(window_);
}

bool Playground::Build(std::string* error) {
  if (!EnsureGtk(error)) return false;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), "Vantrel playground");
  gtk_window_set_default_size(GTK_WINDOW(window_), 1240, 800);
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
  gtk_paned_set_position(GTK_PANED(panes), 660);
  gtk_container_add(GTK_CONTAINER(window_), panes);

  const gallery::Resources resources = gallery::MakeResources(host_);
  samplePictures_ = {resources.icon, resources.smallPicture, resources.largePicture};
  BuildControls(grid);
  if (!hosted_.empty()) Select(*hosted_.front());
  tickSource_ = g_timeout_add(kTickMilliseconds, PlaygroundSignals::Tick, this);
  return true;
}

GtkWidget* Playground::BuildSidePanel() {
  GtkWidget* side = gtk_paned_new(GTK_ORIENTATION_VERTICAL);

  GtkWidget* inspectorBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  inspectorTitle_ = gtk_label_new("");
  gtk_widget_set_halign(inspectorTitle_, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(inspectorBox), inspectorTitle_, FALSE, FALSE, 4);
  inspector_ = gtk_grid_new();
  gtk_grid_set_column_spacing(GTK_GRID(inspector_), 8);
  gtk_grid_set_row_spacing(GTK_GRID(inspector_), 2);
  GtkWidget* inspectorScroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(inspectorScroll), inspector_);
  gtk_box_pack_start(GTK_BOX(inspectorBox), inspectorScroll, TRUE, TRUE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(inspectorBox), 8);
  gtk_paned_pack1(GTK_PANED(side), inspectorBox, TRUE, FALSE);

  GtkWidget* logBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  GtkWidget* logHeader = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
  gtk_box_pack_start(GTK_BOX(logHeader), SectionLabel("Event log"), FALSE, FALSE, 0);
  GtkWidget* clear = gtk_button_new_with_label("Clear");
  g_signal_connect(clear, "clicked", G_CALLBACK(PlaygroundSignals::ClearLog), this);
  gtk_box_pack_end(GTK_BOX(logHeader), clear, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(logBox), logHeader, FALSE, FALSE, 0);
  logView_ = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(logView_), FALSE);
  gtk_text_view_set_monospace(GTK_TEXT_VIEW(logView_), TRUE);
  logBuffer_ = gtk_text_view_get_buffer(GTK_TEXT_VIEW(logView_));
  GtkWidget* logScroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(logScroll), logView_);
  gtk_box_pack_start(GTK_BOX(logBox), logScroll, TRUE, TRUE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(logBox), 8);
  gtk_paned_pack2(GTK_PANED(side), logBox, TRUE, FALSE);
  gtk_paned_set_position(GTK_PANED(side), 500);
  return side;
}

void Playground::BuildControls(GtkWidget* grid) {
  int index = 0;
  for (const ClassInfo& info : host_.classes()) {
    Hosted& hosted = HostControl(info);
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
  gtk_widget_set_halign(hosted->area, GTK_ALIGN_START);
  gtk_widget_set_valign(hosted->area, GTK_ALIGN_START);
  gtk_widget_add_events(hosted->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                          GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK |
                                          GDK_FOCUS_CHANGE_MASK);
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
  HandleEveryEvent(*h);
  ConfigureInitialState(*h);
  gtk_widget_set_can_focus(h->area, h->control->AcceptsFocus());
  hosted_.push_back(std::move(hosted));
  loop_.Add(*h->control);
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
  g_object_ref(native);
  if (GtkWidget* parent = gtk_widget_get_parent(native)) gtk_container_remove(GTK_CONTAINER(parent), native);
  gtk_container_add(GTK_CONTAINER(hosted.area), native);
  g_object_unref(native);
}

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
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_widget_destroyed), &window_);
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
// The host side of every call

// A frame of the widget is a turn of the host loop for its control: a
// redraw it asked for since the last frame happens now.
void Playground::Paint(Hosted& hosted, cairo_t* cr) {
  loop_.RedrawIfPending(*hosted.control);
  gtk_render_background(gtk_widget_get_style_context(window_), cr, 0, 0, gtk_widget_get_allocated_width(hosted.area),
                        gtk_widget_get_allocated_height(hosted.area));
  if (cairo_surface_t* screen = hosted.control->screen()) {
    cairo_surface_flush(screen);
    cairo_set_source_surface(cr, screen, 0, 0);
    cairo_paint(cr);
  }
  hosted.painted = true;
}

void Playground::AfterCall(Hosted& hosted) {
  Control& control = *hosted.control;
  bool changed = loop_.RedrawPending(control);
  if (control.screenGraphics().size() != hosted.screenDrawings) {
    hosted.screenDrawings = control.screenGraphics().size();
    changed = true;
  }
  const size_t logged = log_.size();
  TakeNewEvents();
  changed = changed || log_.size() != logged;
  if (!changed) return;
  gtk_widget_queue_draw(hosted.area);
  if (selected_ == &hosted) RefreshInspector();
}

void Playground::AfterLoopCall(Control& control) {
  for (const auto& hosted : hosted_) {
    if (hosted->control == &control) AfterCall(*hosted);
  }
}

void Playground::RequestRedraw(Hosted& hosted) {
  loop_.Invalidate(*hosted.control);
  gtk_widget_set_can_focus(hosted.area, hosted.control->AcceptsFocus());
  AfterCall(hosted);
  gtk_widget_queue_draw(hosted.area);
  if (selected_ == &hosted) RefreshInspector();
}

void Playground::Tick() {
  if (!ticksPaused_) loop_.TickAt(MonotonicTicks());
}

void Playground::ApplyBounds(Hosted& hosted, int width, int height) {
  const abi::ControlBounds bounds = hosted.control->bounds();
  hosted.control->SetBounds(bounds.top, bounds.left, bounds.top + height, bounds.left + width);
  gtk_widget_set_size_request(hosted.area, width, height);
  if (GtkWidget* native = hosted.control->nativeHandleResult()) gtk_widget_set_size_request(native, width, height);
  RequestRedraw(hosted);
}

// ---------------------------------------------------------------------------
// Event log

void Playground::SetHandlerResult(Hosted& hosted, const std::string& eventName, bool result) {
  handlerResults_[{hosted.control, eventName}] = result;
  hosted.control->Handle(eventName, EventScript{result, {}});
}

bool Playground::HandlerResult(const Hosted& hosted, const std::string& eventName) const {
  const auto found = handlerResults_.find({hosted.control, eventName});
  return found != handlerResults_.end() && found->second;
}

std::string Playground::DescribeEvent(const RaisedEvent& event) const {
  const Signature signature = ParseDeclaration(event.declaration);
  std::ostringstream line;
  line << event.className << ": " << event.name;
  if (!event.args.empty()) {
    line << "(";
    for (size_t i = 0; i < event.args.size(); ++i) {
      if (i) line << ", ";
      if (i < signature.paramNames.size()) line << signature.paramNames[i] << " = ";
      const EventArg& arg = event.args[i];
      if (arg.kind == ParamKind::Object) {
        HostItem* item = host_.FindItem(arg.handle);
        const bool menu = item && (item->kind() == ObjectKind::MenuItem || item->kind() == ObjectKind::DesktopMenuItem);
        line << (menu ? "\"" + static_cast<Menu*>(item)->text() + "\"" : item ? item->Describe() : "Nil");
      } else if (arg.kind == ParamKind::Boolean) {
        line << (arg.integer ? "True" : "False");
      } else {
        line << arg.integer;
      }
    }
    line << ")";
  }
  if (signature.result == ResultKind::Boolean) line << "  -> " << (event.result ? "True" : "False");
  return line.str();
}

void Playground::TakeNewEvents() {
  const std::vector<RaisedEvent>& events = host_.eventLog();
  if (eventsTaken_ > events.size()) eventsTaken_ = 0;
  for (; eventsTaken_ < events.size(); ++eventsTaken_) {
    const std::string line = DescribeEvent(events[eventsTaken_]);
    log_.push_back(line);
    if (!logBuffer_) continue;
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(logBuffer_, &end);
    gtk_text_buffer_insert(logBuffer_, &end, (line + "\n").c_str(), -1);
    gtk_text_buffer_get_end_iter(logBuffer_, &end);
    GtkTextMark* mark = gtk_text_buffer_create_mark(logBuffer_, nullptr, &end, FALSE);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(logView_), mark);
    gtk_text_buffer_delete_mark(logBuffer_, mark);
  }
}

// ---------------------------------------------------------------------------
// Inspector

void Playground::Select(Hosted& hosted) {
  if (selected_ == &hosted) return;
  selected_ = &hosted;
  RebuildInspector();
}

void Playground::RebuildInspector() {
  if (!inspector_) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(inspector_));
  for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
  g_list_free(children);
  rows_.clear();
  if (!selected_) return;
  const ClassInfo& info = selected_->control->cls();
  gchar* title = g_markup_printf_escaped("<big><b>%s</b></big>  %s", info.name.c_str(),
                                         info.IsDesktop() ? "Desktop generation" : "classic generation");
  gtk_label_set_markup(GTK_LABEL(inspectorTitle_), title);
  g_free(title);
  int row = 0;
  AddHostRows(inspector_, row);
  AddPropertyRows(inspector_, row);
  AddEventRows(inspector_, row);
  AddLegacyRowEditor(inspector_, row);
  gtk_widget_show_all(inspector_);
  RefreshInspector();
}

std::vector<std::string> Playground::InspectedProperties() const {
  std::vector<std::string> names;
  for (const auto& row : rows_) {
    if (row->info) names.push_back(row->info->name);
  }
  return names;
}

GtkWidget* Playground::EditorOf(const std::string& property) const {
  for (const auto& row : rows_) {
    if (row->info && row->info->name == property) return row->editor;
  }
  return nullptr;
}

void Playground::RefreshInspector() {
  refreshing_ = true;
  for (const auto& row : rows_) {
    if (row->refresh) row->refresh();
  }
  refreshing_ = false;
}

void Playground::AddHostRows(GtkWidget* grid, int& row) {
  gtk_grid_attach(GTK_GRID(grid), SectionLabel("Host"), 0, row++, 2, 1);
  Hosted& hosted = *selected_;
  const auto addCheck = [&](const char* name, std::function<bool()> read, std::function<void(bool)> write) {
    auto entry = std::make_unique<PropertyRow>();
    entry->playground = this;
    entry->editor = gtk_check_button_new();
    GtkWidget* check = entry->editor;
    entry->apply = [this, &hosted, check, write] {
      write(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)));
      RequestRedraw(hosted);
    };
    entry->refresh = [check, read] { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), read()); };
    g_signal_connect(check, "toggled", G_CALLBACK(PlaygroundSignals::EditorChanged), entry.get());
    gtk_grid_attach(GTK_GRID(grid), NameLabel(name, ""), 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), check, 1, row++, 1, 1);
    rows_.push_back(std::move(entry));
  };
  Control& control = *hosted.control;
  addCheck("Enabled", [&control] { return (control.enabledRaw() & 0xFF) != 0; },
           [&control](bool value) { control.SetEnabled(value); });
  addCheck("Visible", [&control] { return (control.visibleRaw() & 0xFF) != 0; },
           [&control](bool value) { control.SetVisible(value); });
  const auto addSize = [&](const char* name, bool width) {
    auto entry = std::make_unique<PropertyRow>();
    entry->playground = this;
    entry->editor = gtk_spin_button_new_with_range(1, 400, 1);
    GtkWidget* spin = entry->editor;
    entry->apply = [this, &hosted, spin, width] {
      const int value = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spin));
      ApplyBounds(hosted, width ? value : hosted.control->width(), width ? hosted.control->height() : value);
    };
    entry->refresh = [spin, &control, width] {
      gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), width ? control.width() : control.height());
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
    if (std::find(groups.begin(), groups.end(), property.group) == groups.end()) groups.push_back(property.group);
  }
  for (const std::string& group : groups) {
    gtk_grid_attach(GTK_GRID(grid), SectionLabel(group), 0, row++, 2, 1);
    for (const PropertyInfo& property : info.properties) {
      if (property.group != group) continue;
      auto entry = std::make_unique<PropertyRow>();
      entry->playground = this;
      entry->info = &property;
      GtkWidget* editor = EditorFor(property, *entry);
      const AttributeInfo* deprecated = DeprecationOf(property);
      std::string detail = property.type;
      if (deprecated) detail += ", deprecated: " + deprecated->value.value_or("");
      gtk_grid_attach(GTK_GRID(grid), NameLabel(property.name, detail), 0, row, 1, 1);
      gtk_grid_attach(GTK_GRID(grid), Narrow(editor), 1, row++, 1, 1);
      rows_.push_back(std::move(entry));
    }
  }
}

GtkWidget* Playground::EditorFor(const PropertyInfo& property, PropertyRow& row) {
  Hosted& hosted = *selected_;
  Control& control = *hosted.control;
  const std::string name = property.name;
  const std::string type = Lowercase(property.type);
  PropertyRow* self = &row;
  const auto connect = [self](GtkWidget* widget, const char* signal) {
    g_signal_connect(widget, signal, G_CALLBACK(PlaygroundSignals::EditorChanged), self);
  };
  const auto written = [this, &hosted] { RequestRedraw(hosted); };

  if (!property.enumEntries.empty() && property.kind == ValueKind::Integer) {
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const std::string& entry : property.enumEntries) {
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), entry.c_str());
    }
    row.apply = [&control, name, combo, written] {
      const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
      if (active >= 0) control.SetInteger(name, active);
      written();
    };
    row.refresh = [&control, name, combo] {
      const int value = control.GetInteger(name);
      const int count = static_cast<int>(control.cls().FindProperty(name)->enumEntries.size());
      gtk_combo_box_set_active(GTK_COMBO_BOX(combo), value >= 0 && value < count ? value : -1);
    };
    connect(combo, "changed");
    return row.editor = combo;
  }
  switch (property.kind) {
    case ValueKind::Boolean: {
      GtkWidget* check = gtk_check_button_new();
      row.apply = [&control, name, check, written] {
        control.SetBoolean(name, gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)));
        written();
      };
      row.refresh = [&control, name, check] {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), control.GetBoolean(name));
      };
      connect(check, "toggled");
      return row.editor = check;
    }
    case ValueKind::Integer: {
      if (type == "color") {
        GtkWidget* button = gtk_color_button_new();
        row.apply = [&control, name, button, written] {
          GdkRGBA rgba;
          gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &rgba);
          control.SetInteger(name, static_cast<int32_t>(FromRgba(rgba)));
          written();
        };
        row.refresh = [&control, name, button] {
          const GdkRGBA rgba = ToRgba(static_cast<uint32_t>(control.GetInteger(name)));
          gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(button), &rgba);
        };
        connect(button, "color-set");
        return row.editor = button;
      }
      GtkWidget* spin = gtk_spin_button_new_with_range(-32768, 32767, 1);
      row.apply = [&control, name, spin, written] {
        control.SetInteger(name, gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spin)));
        written();
      };
      row.refresh = [&control, name, spin] { gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), control.GetInteger(name)); };
      connect(spin, "value-changed");
      return row.editor = spin;
    }
    case ValueKind::Single: {
      GtkWidget* spin = gtk_spin_button_new_with_range(0, 200, 0.5);
      gtk_spin_button_set_digits(GTK_SPIN_BUTTON(spin), 1);
      row.apply = [&control, name, spin, written] {
        control.SetSingle(name, static_cast<float>(gtk_spin_button_get_value(GTK_SPIN_BUTTON(spin))));
        written();
      };
      row.refresh = [&control, name, spin] { gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), control.GetSingle(name)); };
      connect(spin, "value-changed");
      return row.editor = spin;
    }
    case ValueKind::String: {
      GtkWidget* entry = gtk_entry_new();
      row.apply = [&control, name, entry, written] {
        control.SetString(name, gtk_entry_get_text(GTK_ENTRY(entry)));
        written();
      };
      row.refresh = [&control, name, entry] {
        if (!gtk_widget_has_focus(entry)) gtk_entry_set_text(GTK_ENTRY(entry), control.GetString(name).c_str());
      };
      connect(entry, "activate");
      g_signal_connect(entry, "focus-out-event", G_CALLBACK(PlaygroundSignals::EditorLeft), self);
      return row.editor = entry;
    }
    case ValueKind::Object:
      break;
  }
  if (type == "picture") {
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const char* text : {"(none)", "icon 16 x 16", "picture 20 x 14", "picture 56 x 48", "from a PNG file..."}) {
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), text);
    }
    row.apply = [this, &control, name, combo, written] {
      Picture* picture = SamplePicture(gtk_combo_box_get_active(GTK_COMBO_BOX(combo)));
      if (picture) {
        control.SetObject(name, *picture);
      } else {
        control.SetObject(name, nullptr);
      }
      written();
    };
    row.refresh = [this, &control, name, combo] {
      HostRef current = control.GetObject(name);
      int index = current ? -1 : kNoPicture;
      for (size_t i = 0; i < samplePictures_.size(); ++i) {
        if (current && samplePictures_[i]->object() == current.object()) index = static_cast<int>(i) + 1;
      }
      gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index);
    };
    connect(combo, "changed");
    return row.editor = combo;
  }
  if (type == "menuitem" || type == "desktopmenuitem") {
    const MenuKind kind = type == "menuitem" ? MenuKind::MenuItem : MenuKind::DesktopMenuItem;
    GtkWidget* combo = gtk_combo_box_text_new();
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), "(none)");
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), "sample menu: Cut, Copy, Paste");
    row.apply = [this, &control, name, combo, kind, written] {
      if (gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) == 1) {
        control.SetObject(name, *SampleMenu(kind));
      } else {
        control.SetObject(name, nullptr);
      }
      written();
    };
    row.refresh = [&control, name, combo] {
      gtk_combo_box_set_active(GTK_COMBO_BOX(combo), control.GetObject(name) ? 1 : 0);
    };
    connect(combo, "changed");
    return row.editor = combo;
  }
  if (type == "colorgroup") {
    GtkWidget* button = gtk_color_button_new();
    row.apply = [this, &control, name, button, written] {
      GdkRGBA rgba;
      gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &rgba);
      ColorGroup& group = host_.MakeColorGroup(FromRgba(rgba));
      control.SetObjectTemporary(name, group);
      written();
    };
    row.refresh = [this, &control, name, button] {
      HostRef current = control.GetObject(name);
      HostItem* item = host_.FindItem(current.get());
      if (item && item->kind() == ObjectKind::ColorGroup) {
        const GdkRGBA rgba = ToRgba(static_cast<ColorGroup*>(item)->color());
        gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(button), &rgba);
      }
    };
    connect(button, "color-set");
    return row.editor = button;
  }
  return row.editor = gtk_label_new(("(" + property.type + ")").c_str());
}

void Playground::AddEventRows(GtkWidget* grid, int& row) {
  Hosted& hosted = *selected_;
  gtk_grid_attach(GTK_GRID(grid), SectionLabel("Events (what the handler answers)"), 0, row++, 2, 1);
  for (const EventInfo& event : hosted.control->cls().events) {
    const Signature signature = ParseDeclaration(event.declaration);
    gtk_grid_attach(GTK_GRID(grid), NameLabel(event.declaration, ""), 0, row, 1, 1);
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
  if (!control.cls().FindMethod("AddRow(text As String)")) return;
  gtk_grid_attach(GTK_GRID(grid), SectionLabel("Legacy menu rows (comma separated, - for a separator)"), 0, row++,
                  2, 1);
  GtkWidget* entry = gtk_entry_new();
  std::string current;
  for (const std::string& text : legacyRows_[&control]) current += (current.empty() ? "" : ", ") + text;
  gtk_entry_set_text(GTK_ENTRY(entry), current.c_str());
  GtkWidget* apply = gtk_button_new_with_label("Set rows");
  OnClick(apply, [this, &hosted, &control, entry] {
    std::vector<std::string> rows;
    std::stringstream list(gtk_entry_get_text(GTK_ENTRY(entry)));
    for (std::string item; std::getline(list, item, ',');) {
      item.erase(0, item.find_first_not_of(' '));
      item.erase(item.find_last_not_of(' ') + 1);
      if (!item.empty()) rows.push_back(item);
    }
    control.Call("DeleteAllRows");
    for (const std::string& text : rows) {
      if (text == "-") {
        control.Call("AddSeparator");
      } else {
        control.Call("AddRow(text As String)", {Arg(text)});
      }
    }
    legacyRows_[&control] = rows;
    RequestRedraw(hosted);
  });
  gtk_grid_attach(GTK_GRID(grid), entry, 0, row, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), apply, 1, row++, 1, 1);
}

Picture* Playground::SamplePicture(int index) {
  if (index >= kIconPicture && index <= kLargePicture) return samplePictures_[index - kIconPicture];
  if (index != kPictureFromFile) return nullptr;
  GtkWidget* dialog = gtk_file_chooser_dialog_new("Picture", GTK_WINDOW(window_), GTK_FILE_CHOOSER_ACTION_OPEN,
                                                  "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT,
                                                  nullptr);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_add_pattern(filter, "*.png");
  gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), filter);
  Picture* picture = nullptr;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    SurfacePtr image = ReadPng(path);
    g_free(path);
    if (image) {
      picture = &host_.MakePicture(cairo_image_surface_get_width(image.get()),
                                   cairo_image_surface_get_height(image.get()), 0);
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
  Menu*& menu = sampleMenus_[kind];
  if (menu) return menu;
  menu = &host_.MakeMenu(kind, "Sample");
  for (const char* text : {"Cut", "Copy", "Paste"}) menu->AddItem(text);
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
    g_object_set_data(G_OBJECT(entry), "vantrel-item", item);
    g_signal_connect(entry, "activate", G_CALLBACK(PlaygroundSignals::MenuItemChosen), &chosen);
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), entry);
  }
  gtk_widget_show_all(popup);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect_swapped(popup, "deactivate", G_CALLBACK(g_main_loop_quit), loop);
  GdkEvent* trigger = gtk_get_current_event();
  gtk_menu_popup_at_pointer(GTK_MENU(popup), trigger);
  if (trigger) gdk_event_free(trigger);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  gtk_widget_destroy(popup);
  g_object_unref(popup);
  return chosen;
}

// ---------------------------------------------------------------------------
// Screenshot

bool Playground::WriteScreenshot(const std::string& path) const {
  GdkWindow* window = window_ ? gtk_widget_get_window(window_) : nullptr;
  if (!window) return false;
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  if (!pixbuf) return false;
  const gboolean saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  return saved;
}

}  // namespace workbench
