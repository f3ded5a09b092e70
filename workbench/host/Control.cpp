// A control instance as the host holds it: its block, its frame and
// origin, its host-side state (bounds, screen, widget, redraw requests) and
// the program's event scripts. Its guard bytes, behaviour slots, properties
// and methods are in ControlGuards.cpp, ControlSlots.cpp,
// ControlProperties.cpp and ControlMethods.cpp.
#include "host/Control.h"

#include "host/Host.h"

namespace workbench {
namespace {

// The block holds the header, guard bytes, the data regions and guard bytes
// after the last of them.
size_t InstanceBlockSize(const std::vector<DataRegion>& regions) {
  // The furthest end counts, not the sum of the sizes, so order and gaps do not matter. Regions at
  // 64 with 40 bytes and at 256 with 8 bytes end at 104 and 264, which gives 264 plus the trailing
  // guard.
  uint64_t end = 0;
  for (const DataRegion& region : regions) end = std::max(end, region.offset + region.size);
  return static_cast<size_t>(end) + kTrailingGuardSize;
}

}  // namespace

// The base is initialised before the members, so InstanceBlockSize still reads the full list
// before it is moved into dataRegions_. The class is kept by pointer and must outlive the control.
Control::Control(Host& host, const ClassInfo& cls, std::vector<DataRegion> regions)
    : HostItem(host, ObjectKind::Control, InstanceBlockSize(regions), &cls),
      cls_(&cls),
      dataOffset_(cls.dataOffset),
      dataRegions_(std::move(regions)) {
  FillGuards();
}

// Releases the surface only; the references on ownedWidgets_ are dropped in DetachWidget.
Control::~Control() {
  if (screen_) cairo_surface_destroy(screen_);
}

const std::string& Control::className() const { return cls_->name; }

void* Control::data() const { return static_cast<char*>(address()) + dataOffset_; }

std::string Control::Describe() const { return cls_->name + " #" + std::to_string(serial()); }

GraphicsFrame Control::graphicsFrame() const {
  // Being placed is not enough: the widget must also have a parent at this moment, so the answer
  // can change during the control's life and should not be cached.
  const bool inWindow = placed_ != nullptr && gtk_widget_get_parent(placed_) != nullptr;
  return inWindow && placementRule_ == PlacementRule::ParentFrame ? GraphicsFrame::Parent
                                                                  : GraphicsFrame::ControlCorner;
}

// For bounds with left 20 and top 30, the corner frame gives (20, 30) and the parent's frame gives
// (0, 0).
GraphicsPoint Control::OwnGraphicsOrigin() const {
  if (graphicsFrame() == GraphicsFrame::Parent) return {};
  return {bounds_.left, bounds_.top};
}

// ---------------------------------------------------------------------------
// Host-side state

void Control::SetBounds(int top, int left, int bottom, int right) {
  // ControlBounds holds 16-bit edges, so each value must lie between -32768 and 32767 to survive
  // the cast.
  SetBounds(abi::ControlBounds{static_cast<int16_t>(top), static_cast<int16_t>(left),
                               static_cast<int16_t>(bottom), static_cast<int16_t>(right)});
}

void Control::SetBounds(const abi::ControlBounds& bounds) {
  // Compared before bounds_ is overwritten, since width() and height() read the old bounds. A mere
  // move keeps the surface and its pixels; a change of size starts a new one.
  const bool resized = !screen_ || bounds.right - bounds.left != width() ||
                       bounds.bottom - bounds.top != height();
  bounds_ = bounds;
  if (resized) ResizeScreen();
  if (placed_ && gtk_widget_get_parent(placed_) && GTK_IS_FIXED(gtk_widget_get_parent(placed_))) {
    gtk_fixed_move(GTK_FIXED(gtk_widget_get_parent(placed_)), placed_, bounds.left, bounds.top);
    // At least 1 in each direction, because GTK reads -1 as no size request at all, and bounds may
    // be empty or reversed.
    gtk_widget_set_size_request(placed_, std::max(1, width()), std::max(1, height()));
    // When the reported widget sits inside a container, both need the new size.
    if (widget_ != placed_) gtk_widget_set_size_request(widget_, std::max(1, width()), std::max(1, height()));
    host().gtk().PumpEvents();
  }
}

void Control::SetHasScreen(bool hasScreen) {
  hasScreen_ = hasScreen;
  ResizeScreen();
}

void Control::ResizeScreen() {
  if (screen_) cairo_surface_destroy(screen_);
  // Reset before the early return, so that screen() answers null and not the destroyed surface
  // when the control has no screen.
  screen_ = nullptr;
  if (!hasScreen_) return;
  screen_ = NewSurface(width(), height(), host().options().scale);
}

uint32_t Control::ScreenPixel(int x, int y) const { return SurfacePixel(screen_, x, y); }

void Control::ClearScreen(uint32_t argb) {
  if (screen_) FillSurface(screen_, argb);
}

int Control::invalidateCount() const {
  int count = 0;
  // Both kinds of request share one list, and the comparison adds 0 or 1: Invalidate, Refresh,
  // Invalidate counts 2 here and 1 in refreshCount.
  for (const Invalidation& entry : invalidations_) count += entry.method == abi::names::kInvalidate;
  return count;
}

int Control::refreshCount() const {
  int count = 0;
  for (const Invalidation& entry : invalidations_) count += entry.method == abi::names::kRefresh;
  return count;
}

void Control::AttachWidget(GtkWidget* shown, bool fromPlugin, GtkWidget* nativeResult,
                           std::vector<GtkWidget*> owned, GtkWidget* placed) {
  widget_ = shown;
  placed_ = placed;
  widgetFromPlugin_ = fromPlugin;
  nativeHandleResult_ = nativeResult;
  // Sinking turns a new widget's floating reference into the control's own, which DetachWidget
  // later drops. Widgets passed only as shown or placed get no reference here. Detach before
  // attaching again, since the list is replaced without releasing its entries.
  for (GtkWidget* widget : owned) g_object_ref_sink(widget);
  ownedWidgets_ = std::move(owned);
}

void Control::DetachWidget() {
  for (GtkWidget* widget : ownedWidgets_) {
    // Destroying takes the widget out of its parent, which drops the parent's reference; the
    // control's own keeps the memory valid until the unref that follows.
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  }
  ownedWidgets_.clear();
  widget_ = nullptr;
  placed_ = nullptr;
  nativeHandleResult_ = nullptr;
}

// ---------------------------------------------------------------------------
// Event scripts

void Control::Handle(const std::string& eventName, EventScript script) {
  // Classes that share a behaviour table are generations of one control, and an event can arrive
  // through the partner's token. A name that only the partner declares is therefore accepted as
  // well.
  bool known = cls_->FindEvent(eventName) != nullptr;
  for (const ClassInfo& other : host().registry().classes()) {
    if (other.behaviourTable == cls_->behaviourTable && other.FindEvent(eventName)) known = true;
  }
  if (!known) {
    host().ReportError(ErrorKind::Usage, "Handle",
                       className() + " and its other generation have no event " + eventName);
    return;
  }
  // A second script for the same event replaces the first.
  scripts_[eventName] = std::move(script);
}

void Control::Unhandle(const std::string& eventName) { scripts_.erase(eventName); }

bool Control::Handles(const std::string& eventName) const { return scripts_.count(eventName) != 0; }

// Null when the program has no handler. The pointer goes into the map: it survives scripts added
// for other events, but not Unhandle of this one.
const EventScript* Control::ScriptFor(const std::string& eventName) const {
  auto it = scripts_.find(eventName);
  return it == scripts_.end() ? nullptr : &it->second;
}

}  // namespace workbench
