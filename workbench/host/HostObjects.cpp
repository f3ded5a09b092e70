// The objects a test makes and the ones the host makes for the plug-in:
// every one is adopted into the host's table and opened in the ledger, with
// a hold of the host's (Make*) or of the plug-in's (what entry points answer).
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "host/Host.h"

namespace workbench {

void Host::RegisterItem(HostItem* item) {
  itemsByHandle_[item->address()] = item;
  HoldAccount* account = &ledger_.Open(item->address(), item->kind(), item->Describe(), 0, 0);
  std::memcpy(static_cast<char*>(item->address()) + offsetof(BlockHeader, holds), &account,
              sizeof account);
}

void Host::Adopt(std::unique_ptr<HostItem> item) {
  RegisterItem(item.get());
  items_.push_back(std::move(item));
}

template <typename T>
T& Host::AdoptHeld(std::unique_ptr<T> item) {
  T& adopted = *item;
  Adopt(std::move(item));
  ledger_.HostLock(*ledger_.Find(adopted.address()));
  return adopted;
}

void Host::NoteHostText(std::string_view bytes) {
  if (!IsUtf8(bytes)) hostGaveNonUtf8Text_ = true;
}

abi::HostString Host::MakeString(std::string_view text, uint32_t encoding) {
  NoteHostText(text);
  return AdoptHeld(std::make_unique<StringObject>(*this, std::string(text), encoding)).handle();
}

StringObject& Host::NewPluginString(std::string bytes, uint32_t encoding) {
  auto owned = std::make_unique<StringObject>(*this, std::move(bytes), encoding);
  StringObject& string = *owned;
  Adopt(std::move(owned));
  ledger_.HandToPlugin(*ledger_.Find(string.address()));
  return string;
}

StringObject* Host::FindString(abi::HostString string) const {
  HostItem* item = FindItem(string);
  return item && item->kind() == ObjectKind::String ? static_cast<StringObject*>(item) : nullptr;
}

std::string Host::StringText(abi::HostString string) const {
  StringObject* object = FindString(string);
  return object ? object->bytes() : std::string();
}

Graphics& Host::MakeGraphics(int width, int height, const GraphicsSetup& setup) {
  return AdoptHeld(std::make_unique<Graphics>(*this, width, height, setup, nullptr, nullptr));
}

Graphics& Host::LendGraphics(Graphics& canvas) {
  return AdoptHeld(std::make_unique<Graphics>(*this, canvas));
}

GraphicsSetup RedrawAtSetup(double scale) {
  GraphicsSetup setup;
  setup.originX = kRedrawAtOrigin.x;
  setup.originY = kRedrawAtOrigin.y;
  setup.scale = scale;
  return setup;
}

Graphics& Host::MakeRedrawGraphics(const Control& control, GraphicsSetup setup) {
  const GraphicsPoint origin = control.OwnGraphicsOrigin();
  const abi::ControlBounds bounds = control.bounds();
  return MakeRedrawGraphics(control, std::max(1, bounds.right - origin.x), std::max(1, bounds.bottom - origin.y),
                            setup);
}

Graphics& Host::MakeRedrawGraphics(const Control& control, int width, int height, GraphicsSetup setup) {
  const GraphicsPoint origin = control.OwnGraphicsOrigin();
  setup.originX = origin.x;
  setup.originY = origin.y;
  return MakeGraphics(width, height, setup);
}

// The screen's pixel (0, 0) is the control's top-left corner. A Graphics in
// the parent's coordinates reaches it through a context moved by the
// bounds, so that its (0, 0) stays the parent's.
Graphics& Host::NewGraphicsOnScreen(Control& control) {
  const GraphicsPoint origin = control.OwnGraphicsOrigin();
  GraphicsSetup setup;
  setup.originX = origin.x;
  setup.originY = origin.y;
  setup.scale = options_.scale;
  auto owned = std::make_unique<Graphics>(*this, std::max(1, control.width()), std::max(1, control.height()), setup,
                                          control.screen(), &control);
  cairo_translate(owned->context(), origin.x - control.bounds().left, origin.y - control.bounds().top);
  Graphics& graphics = *owned;
  Adopt(std::move(owned));
  return graphics;
}

Graphics& Host::MakeScreenRedrawGraphics(Control& control) {
  Graphics& graphics = NewGraphicsOnScreen(control);
  ledger_.HostLock(*ledger_.Find(graphics.address()));
  return graphics;
}

Graphics* Host::NewScreenGraphics(Control& control) {
  if (!control.hasScreen() || !control.screen()) return nullptr;
  Graphics& graphics = NewGraphicsOnScreen(control);
  ledger_.HandToPlugin(*ledger_.Find(graphics.address()));
  control.NoteScreenGraphics(&graphics);
  return &graphics;
}

Picture& Host::MakePicture(int width, int height, uint32_t argb) {
  return AdoptHeld(std::make_unique<Picture>(*this, width, height, argb));
}

Menu& Host::MakeMenu(MenuKind kind, const std::string& text) {
  return AdoptHeld(std::make_unique<Menu>(*this, kind, text));
}

ColorGroup& Host::MakeColorGroup(abi::Color color) {
  return AdoptHeld(std::make_unique<ColorGroup>(*this, color));
}

Receiver& Host::MakeReceiver(const std::string& name) {
  return AdoptHeld(std::make_unique<Receiver>(*this, name));
}

GenericObject* Host::NewInstanceOf(abi::HostClass cls) {
  const std::string name = registry_.ClassNameOf(cls);
  if (name.empty()) return nullptr;
  auto owned = std::make_unique<GenericObject>(*this, ObjectKind::Generic, name);
  const bool isException = registry_.IsInstanceOf(*owned, registry_.ClassHandle(abi::names::kRuntimeException));
  if (isException) owned = std::make_unique<GenericObject>(*this, ObjectKind::Exception, name);
  GenericObject& object = *owned;
  Adopt(std::move(owned));
  ledger_.HandToPlugin(*ledger_.Find(object.address()));
  return &object;
}

void Host::Release(const void* handle) {
  HoldAccount* account = ledger_.Find(handle);
  if (!account) {
    ReportError(ErrorKind::Usage, "Release", "not a handle of this host");
    return;
  }
  ledger_.HostUnlock(*account, "Release");
}

HostItem* Host::FindItem(const void* handle) const {
  if (!handle || !ledger_.Find(handle)) return nullptr;
  auto it = itemsByHandle_.find(handle);
  return it == itemsByHandle_.end() ? nullptr : it->second;
}

HostRef Host::AdoptResult(void* handle, const std::vector<ObjectKind>& expected,
                          const std::string& where) {
  if (!handle) return HostRef();
  HoldAccount* account = ledger_.Check(handle, expected, where, false);
  if (!account) return HostRef();
  if (!ledger_.AdoptFromPlugin(*account, where)) return HostRef();
  return HostRef(this, handle);
}

}  // namespace workbench
