// The objects a test makes and the ones the host makes for the plug-in:
// every one is adopted into the host's table (ObjectTable), with a hold of
// the host's (Make*) or of the plug-in's (what entry points answer).
#include <algorithm>

#include "host/Host.h"

namespace workbench {

// One text that is not UTF-8 sets the flag, and later valid text does not clear it.
void Host::NoteHostText(std::string_view bytes) {
  if (!IsUtf8(bytes)) hostGaveNonUtf8Text_ = true;
}

abi::HostString Host::MakeString(std::string_view text, uint32_t encoding) {
  NoteHostText(text);
  return objects_.AdoptHeld(std::make_unique<StringObject>(*this, std::string(text), encoding)).handle();
}

// Unlike MakeString, this does not pass the bytes to NoteHostText; a caller that wants them noted
// does so itself.
StringObject& Host::NewPluginString(std::string bytes, uint32_t encoding) {
  return objects_.AdoptForPlugin(std::make_unique<StringObject>(*this, std::move(bytes), encoding));
}

// The two nulls stand where GraphicsOnScreen passes a screen and its control.
Graphics& Host::MakeGraphics(int width, int height, const GraphicsSetup& setup) {
  return objects_.AdoptHeld(std::make_unique<Graphics>(*this, width, height, setup, nullptr, nullptr));
}

Graphics& Host::LendGraphics(Graphics& canvas) {
  return objects_.AdoptHeld(std::make_unique<Graphics>(*this, canvas));
}

GraphicsSetup RedrawAtSetup(double scale) {
  GraphicsSetup setup;
  setup.originX = kRedrawAtOrigin.x;
  setup.originY = kRedrawAtOrigin.y;
  setup.scale = scale;
  return setup;
}

// Sizes the Graphics to reach from its origin to the far edges of the bounds. With right at 120,
// an origin x of 20 gives a width of 100 and an origin x of 0 gives 120. The minimum of 1 covers
// empty bounds.
Graphics& Host::MakeRedrawGraphics(const Control& control, GraphicsSetup setup) {
  const GraphicsPoint origin = control.OwnGraphicsOrigin();
  const abi::ControlBounds bounds = control.bounds();
  return MakeRedrawGraphics(control, std::max(1, bounds.right - origin.x), std::max(1, bounds.bottom - origin.y),
                            setup);
}

// Replaces the origin in the setup with the control's own and keeps the rest, such as the scale.
// The setup is a copy, so the caller's stays unchanged.
Graphics& Host::MakeRedrawGraphics(const Control& control, int width, int height, GraphicsSetup setup) {
  const GraphicsPoint origin = control.OwnGraphicsOrigin();
  setup.originX = origin.x;
  setup.originY = origin.y;
  return MakeGraphics(width, height, setup);
}

// The screen's pixel (0, 0) is the control's top-left corner. A Graphics in
// the parent's coordinates reaches it through a context moved by the
// bounds, so that its (0, 0) stays the parent's.
std::unique_ptr<Graphics> Host::GraphicsOnScreen(Control& control) {
  const GraphicsPoint origin = control.OwnGraphicsOrigin();
  GraphicsSetup setup;
  setup.originX = origin.x;
  setup.originY = origin.y;
  setup.scale = options_.scale;
  auto owned = std::make_unique<Graphics>(*this, std::max(1, control.width()), std::max(1, control.height()), setup,
                                          control.screen(), &control);
  // An origin x of 0 with a left edge of 20 shifts drawing by -20; an origin equal to the left
  // edge shifts it by 0.
  cairo_translate(owned->context(), origin.x - control.bounds().left, origin.y - control.bounds().top);
  return owned;
}

Graphics& Host::MakeScreenRedrawGraphics(Control& control) { return objects_.AdoptHeld(GraphicsOnScreen(control)); }

// Answers null when the control has no screen. Otherwise the plug-in gets the hold, and the
// control is told of the new Graphics, which MakeScreenRedrawGraphics does not do.
Graphics* Host::NewScreenGraphics(Control& control) {
  if (!control.hasScreen() || !control.screen()) return nullptr;
  Graphics& graphics = objects_.AdoptForPlugin(GraphicsOnScreen(control));
  control.NoteScreenGraphics(&graphics);
  return &graphics;
}

Picture& Host::MakePicture(int width, int height, uint32_t argb) {
  return objects_.AdoptHeld(std::make_unique<Picture>(*this, width, height, argb));
}

Menu& Host::MakeMenu(MenuKind kind, const std::string& text) {
  return objects_.AdoptHeld(std::make_unique<Menu>(*this, kind, text));
}

ColorGroup& Host::MakeColorGroup(abi::Color color) {
  return objects_.AdoptHeld(std::make_unique<ColorGroup>(*this, color));
}

Receiver& Host::MakeReceiver(const std::string& name) {
  return objects_.AdoptHeld(std::make_unique<Receiver>(*this, name));
}

GenericObject* Host::NewInstanceOf(abi::HostClass cls) {
  const std::string name = registry_.ClassNameOf(cls);
  if (name.empty()) return nullptr;
  // IsInstanceOf needs an object to ask about, so a generic one is made first. If its class
  // descends from the runtime exception, it is replaced before adoption, since the kind is given
  // at construction.
  auto owned = std::make_unique<GenericObject>(*this, ObjectKind::Generic, name);
  const bool isException = registry_.IsInstanceOf(*owned, registry_.ClassHandle(abi::names::kRuntimeException));
  if (isException) owned = std::make_unique<GenericObject>(*this, ObjectKind::Exception, name);
  return &objects_.AdoptForPlugin(std::move(owned));
}

// Turns a hold the plug-in gives up into one that the HostRef ends. Null gives an empty reference
// without a report, and a failed check or a missing plug-in hold also gives an empty one.
HostRef Host::AdoptResult(void* handle, const std::vector<ObjectKind>& expected,
                          const std::string& where) {
  if (!handle) return HostRef();
  HoldAccount* account = ledger_.Check(handle, expected, where, false);
  if (!account) return HostRef();
  if (!ledger_.AdoptFromPlugin(*account, where)) return HostRef();
  return HostRef(this, handle);
}

}  // namespace workbench
