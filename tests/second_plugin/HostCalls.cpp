/*
 * Reaches each host service through an address looked up by name and called through a typed
 * pointer. SetResolver has to run first, because until then every lookup yields null and the
 * wrappers fall back to doing nothing or returning null, false or zeros. Plain entry points sit in
 * the static entries below and keep their address once found. Methods of a particular object take
 * a second step: MethodOf uses one of those entries to load the method by its declaration text,
 * anew at each call.
 */
#include "HostCalls.h"

#include <cstring>

namespace tally {
namespace {

Resolver gResolver = nullptr;

// One cached address per entry point; each template instance is one name.
template <typename Function>
struct Entry {
  const char* name;
  // Null means not found yet. Once set, it is used for good, even if SetResolver is called again
  // with another resolver.
  void* address = nullptr;

  Function get() {
    if (!address && gResolver) address = gResolver(name);
    return reinterpret_cast<Function>(address);
  }
};

Entry<Class (*)(const char*)> gObjectType{"pluginObjectType"};
Entry<uint64_t (*)(Object, Class)> gIsa{"RuntimeObjectIsa"};
Entry<void (*)(ClassRecord*)> gRegister{"PluginRegisterControl"};
Entry<void (*)(Instance, Bounds*)> gBounds{"GetControlBounds"};
Entry<uint64_t (*)(Instance)> gEnabled{"REALGetControlEnabled"};
Entry<Object (*)(Instance)> gControlGraphics{"REALGetControlGraphics"};
Entry<void* (*)(Instance, uint64_t)> gHandler{"GetEventInstance"};
Entry<void (*)(Object)> gLockObject{"REALLockObject"};
Entry<void (*)(Object)> gUnlockObject{"REALUnlockObject"};
Entry<void (*)(String)> gLockString{"REALLockString"};
Entry<void (*)(String)> gUnlockString{"REALUnlockString"};
Entry<String (*)(const char*, int32_t, uint32_t)> gBuildString{"REALBuildStringWithEncoding"};
Entry<void* (*)(Object, const char*)> gObjectMethod{"REALLoadObjectMethod"};
Entry<void (*)(Object, int32_t*, int32_t*)> gOrigin{"REALGetGraphicsOrigin"};
Entry<uint64_t (*)(Object, const char*, uint32_t)> gSetColor{"REALSetPropValueColor"};
Entry<void (*)(Object, PictureInfo*)> gLockPicture{"lockPictureDescription"};
Entry<void (*)(Object)> gUnlockPicture{"unlockPictureDescription"};
Entry<void (*)(Object, Object, const Bounds*, int32_t)> gDrawPicture{"REALDrawPicturePrimitive"};

template <typename Function>
Function MethodOf(Object object, const char* declaration) {
  // Null comes back when the loader is missing, the object is null or the host finds no such
  // method, so callers test the result before calling it.
  auto load = gObjectMethod.get();
  return load && object ? reinterpret_cast<Function>(load(object, declaration)) : nullptr;
}

}  // namespace

void SetResolver(Resolver resolver) { gResolver = resolver; }
void* Resolve(const char* name) { return gResolver ? gResolver(name) : nullptr; }

Class LookUpClass(const char* name) {
  auto f = gObjectType.get();
  return f ? f(name) : nullptr;
}

bool IsInstanceOf(Object object, Class cls) {
  auto f = gIsa.get();
  // Only the low byte of the answer counts: 0x100 reads as false, 0x101 as true. A null class
  // gives false without asking the host.
  return f && cls && (f(object, cls) & 0xFF) != 0;
}

void RegisterClass(ClassRecord* record) {
  if (auto f = gRegister.get()) f(record);
}

void DeclareVersion(int32_t version) {
  if (auto f = reinterpret_cast<void (*)(int32_t)>(Resolve("RegisterPluginVersion"))) f(version);
}

Bounds BoundsOf(Instance instance) {
  // Zeroed first, so without the entry point the control has no area and the paint code returns
  // early.
  Bounds bounds{0, 0, 0, 0};
  if (auto f = gBounds.get()) f(instance, &bounds);
  return bounds;
}

bool IsEnabled(Instance instance) {
  auto f = gEnabled.get();
  return f && (f(instance) & 0xFF) != 0;
}

Object ControlGraphics(Instance instance) {
  auto f = gControlGraphics.get();
  return f ? f(instance) : nullptr;
}

void* HandlerOf(Instance instance, uint64_t token) {
  auto f = gHandler.get();
  return f ? f(instance, token) : nullptr;
}

void AskForRedraw(Instance instance) {
  // Invalidate is preferred. Refresh, asked not to act immediately, serves only objects that do
  // not offer Invalidate.
  if (auto invalidate = MethodOf<void (*)(Instance, uint8_t)>(instance, "Invalidate(EraseBackground As Boolean)")) {
    invalidate(instance, 1);
  } else if (auto refresh = MethodOf<void (*)(Instance, uint8_t)>(instance, "Refresh(immediately As Boolean = False)")) {
    refresh(instance, 0);
  }
}

void HoldObject(Object object) {
  // The null test lets callers pass an empty field straight in, here and in the three functions
  // below.
  if (auto f = gLockObject.get(); f && object) f(object);
}

void ReleaseObject(Object object) {
  if (auto f = gUnlockObject.get(); f && object) f(object);
}

void HoldString(String string) {
  if (auto f = gLockString.get(); f && string) f(string);
}

void ReleaseString(String string) {
  if (auto f = gUnlockString.get(); f && string) f(string);
}

String MakeString(const char* text) {
  auto f = gBuildString.get();
  // The length is in bytes, not characters, as strlen counts UTF-8.
  return f ? f(text, static_cast<int32_t>(std::strlen(text)), kUtf8) : nullptr;
}

void GraphicsOrigin(Object graphics, int32_t& x, int32_t& y) {
  x = 0;
  y = 0;
  if (auto f = gOrigin.get()) f(graphics, &x, &y);
}

cairo_t* CairoOf(Object graphics) {
  auto handle = MethodOf<int64_t (*)(Object, int64_t)>(graphics, "Handle(graphicsType As Integer) As Integer");
  return handle ? reinterpret_cast<cairo_t*>(handle(graphics, 7)) : nullptr;
}

void DrawText(Object graphics, String text, int32_t x, int32_t y, int32_t width) {
  using Draw = void (*)(Object, String, int64_t, int64_t, int64_t, uint8_t);
  auto draw = MethodOf<Draw>(
      graphics, "DrawString( Str As String, X as Integer, Y as Integer, Width As Integer, Condense As Boolean )");
  // The coordinates widen to 64 bits here, matching the Integer parameters of the declaration.
  if (draw && text) draw(graphics, text, x, y, width, 1);
}

void SetForeColor(Object graphics, uint32_t color) {
  if (auto f = gSetColor.get()) f(graphics, "ForeColor", color);
}

bool PictureSize(Object picture, int32_t& width, int32_t& height) {
  auto lock = gLockPicture.get();
  auto unlock = gUnlockPicture.get();
  // Both entry points must be present before the lock is taken, so a picture is never locked
  // without a way to unlock it. On this early exit width and height stay untouched.
  if (!picture || !lock || !unlock) return false;
  PictureInfo info{};
  lock(picture, &info);
  // Copied out while the description is still locked.
  width = info.width;
  height = info.height;
  unlock(picture);
  return width > 0 && height > 0;
}

void DrawPicture(Object graphics, Object picture, const Bounds& where) {
  if (auto f = gDrawPicture.get()) f(graphics, picture, &where, 0);
}

}  // namespace tally
