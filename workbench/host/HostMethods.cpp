// The host methods the plug-in looks up by declaration, and the two entry
// points that look them up ("REALLoadObjectMethod", "REALLoadGlobalMethod").
#include <pango/pangocairo.h>

#include <string>

#include "host/EntryPointSupport.h"

namespace workbench::entry {
namespace {

// Finds the address by the object's kind and the declaration, then turns it back to null if the
// host's options or the object itself withhold that method. A null declaration or a rejected
// handle ends the call before the look-up is noted.
void* LoadObjectMethod(HostObject object, const char* declaration) {
  Host* host = Begin(n::kLoadObjectMethod);
  if (!host) return nullptr;
  if (!declaration) {
    host->ReportError(ErrorKind::BadArgument, n::kLoadObjectMethod, "a null declaration");
    return nullptr;
  }
  // Null, unknown and ended handles stop here, and so do strings, which AnyObject leaves out. The
  // Find below is used without a null test, so this check must stay ahead of it.
  if (!Wired(*host).ledger().Check(object, AnyObject(), n::kLoadObjectMethod, true)) return nullptr;
  HostItem* item = host->objects().Find(object);
  void* method = internal::ObjectMethodAddress(item->kind(), declaration);
  // The declaration arrives as a char pointer, so the std::string makes this a comparison of text,
  // not of addresses. A Graphics in Absent mode thus seems to lack the method, though the table
  // has a row for it.
  if (method && item->kind() == ObjectKind::Graphics && declaration == std::string(n::kGraphicsHandle) &&
      static_cast<Graphics*>(item)->handleMode() == HandleMode::Absent) {
    method = nullptr;
  }
  // The options withhold a method from every object; HasMethodOmitted asks this one object.
  if (host->options().omittedMethods.count(declaration) || item->HasMethodOmitted(declaration)) {
    method = nullptr;
  }
  // Noted last, so that the recorded outcome is what the plug-in receives: a withheld method
  // counts as not found.
  Wired(*host).lookups().NoteMethodLookup(declaration, method != nullptr);
  return method;
}

// Works like LoadObjectMethod without an object: the declaration alone is the key, and only the
// host's options can withhold a method.
void* LoadGlobalMethod(const char* className, const char* declaration) {
  Host* host = Begin(n::kLoadGlobalMethod);
  if (!host) return nullptr;
  if (!declaration) {
    host->ReportError(ErrorKind::BadArgument, n::kLoadGlobalMethod, "a null declaration");
    return nullptr;
  }
  // A class name is reported but does not end the call. The look-up goes on by declaration,
  // whereas a null declaration returns at once.
  if (className) {
    host->ReportError(ErrorKind::BadArgument, n::kLoadGlobalMethod,
                      std::string("a class name \"") + className + "\" where null is expected");
  }
  void* method = internal::GlobalMethodAddress(declaration);
  if (host->options().omittedMethods.count(declaration)) method = nullptr;
  Wired(*host).lookups().NoteMethodLookup(declaration, method != nullptr);
  return method;
}

// Invalidate and Refresh both ask for a redraw; `method` names which was
// called, `flag` is its Boolean argument.
void NoteRedrawRequest(ControlInstance instance, BooleanArg flag, const char* method) {
  Host* host = Begin(method);
  if (!host) return;
  Control* control = ControlOf(*host, instance, method);
  if (!control) return;
  // The raw flag is checked before the next line reduces it to true or false. The request is noted
  // whatever the check finds.
  CheckBoolean(*host, flag, method);
  Wired(*host).NoteInvalidation(*control, {method, flag != 0});
}

void InvalidateMethod(ControlInstance instance, BooleanArg erase) {
  NoteRedrawRequest(instance, erase, n::kInvalidate);
}

void RefreshMethod(ControlInstance instance, BooleanArg immediately) {
  NoteRedrawRequest(instance, immediately, n::kRefresh);
}

int64_t GraphicsHandleMethod(HostObject object, int64_t graphicsType) {
  Host* host = Begin(n::kGraphicsHandle);
  if (!host) return 0;
  Graphics* graphics = GraphicsOf(*host, object, n::kGraphicsHandle);
  if (!graphics) return 0;
  GraphicsCall call = graphics->StateCall(n::kGraphicsHandle);
  call.integers = {graphicsType};
  // Recorded before the mode and type are tested, so a request that is answered with 0 still shows
  // among the calls.
  graphics->Record(std::move(call));
  if (graphics->handleMode() != HandleMode::CairoContext || graphicsType != n::kCairoGraphicsType) {
    return 0;
  }
  // The pointer passes through intptr_t, the integer type meant to hold one, before it takes the
  // 64-bit width of the result. No cairo reference is added here.
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(graphics->context()));
}

void DrawStringMethod(HostObject object, HostString text, int64_t x, int64_t y, int64_t width,
                      BooleanArg condense) {
  Host* host = Begin(n::kDrawString);
  if (!host) return;
  Graphics* graphics = GraphicsOf(*host, object, n::kDrawString);
  // Both handles are looked up before either result is tested, so a call with two bad handles has
  // both examined.
  StringObject* string = StringOf(*host, text, n::kDrawString);
  if (!graphics || !string) return;
  CheckBoolean(*host, condense, n::kDrawString);
  GraphicsCall call = graphics->StateCall(n::kDrawString);
  call.integers = {x, y, width};
  call.text = string->Utf8();
  call.flag = condense != 0;
  // Passed as a copy, not moved as elsewhere, because call.text is still needed for the layout
  // below.
  graphics->Record(call);

  cairo_t* cr = graphics->context();
  PangoLayout* layout = MakeLayout(*graphics, call.text);
  // Pango takes the width in its own units, 1024 to one unit here, so a width of 100 becomes
  // 102400. A zero or negative width sets no limit, and condense then changes nothing in the
  // drawing.
  if (width > 0) {
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    if (condense) {
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else {
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    }
  }
  // The save and restore keep the text colour from staying behind as the source of later drawing
  // on the same context.
  cairo_save(cr);
  SetSourceColor(cr, graphics->foreColor);
  // Y is the baseline of the first line.
  const double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
  cairo_move_to(cr, static_cast<double>(x), static_cast<double>(y) - baseline);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

double StringWidthMethod(HostObject object, HostString text) {
  Host* host = Begin(n::kStringWidth);
  if (!host) return 0.0;
  Graphics* graphics = GraphicsOf(*host, object, n::kStringWidth);
  StringObject* string = StringOf(*host, text, n::kStringWidth);
  if (!graphics || !string) return 0.0;
  const std::string shown = string->Utf8();
  PangoLayout* layout = MakeLayout(*graphics, shown);
  PangoRectangle logical;
  // The logical rectangle is asked for, not the ink one, so that spaces at the ends count towards
  // the width.
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  // The option is added on top of the measured width: 51200 units are 50.0, and a fraction of 0.25
  // makes the answer 50.25.
  const double width = logical.width / static_cast<double>(PANGO_SCALE) + host->options().stringWidthFraction;
  GraphicsCall call = graphics->StateCall(n::kStringWidth);
  call.text = shown;
  call.result = width;
  // Recorded after measuring, unlike the drawing methods, because the record carries the result.
  graphics->Record(std::move(call));
  return width;
}

void FillOvalMethod(HostObject object, int64_t x, int64_t y, int64_t w, int64_t h) {
  Host* host = Begin(n::kFillOval);
  if (!host) return;
  Graphics* graphics = GraphicsOf(*host, object, n::kFillOval);
  if (!graphics) return;
  GraphicsCall call = graphics->StateCall(n::kFillOval);
  call.integers = {x, y, w, h};
  graphics->Record(std::move(call));
  // An empty or negative size is recorded but draws nothing. A zero scale below would also put the
  // cairo context into an error state.
  if (w <= 0 || h <= 0) return;
  cairo_t* cr = graphics->context();
  cairo_save(cr);
  SetSourceColor(cr, graphics->foreColor);
  // The oval is a unit circle moved to the centre and stretched by half of each size. For x 10, y
  // 20, w 40 and h 30 the centre is (30, 35) and the radii are 20 and 15. Dividing by 2.0 keeps
  // the half of an odd size.
  cairo_translate(cr, x + w / 2.0, y + h / 2.0);
  cairo_scale(cr, w / 2.0, h / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * G_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

void PerformActionMethod(HostObject receiver) {
  Host* host = Begin(n::kPerformAction);
  if (!host) return;
  if (auto* object = Item<Receiver>(*host, receiver, ObjectKind::Receiver, n::kPerformAction)) {
    object->Perform();
  }
}

HostObject PopupMenuItemMethod(HostObject menu) {
  Host* host = Begin(n::kPopupMenuItem);
  if (!host) return nullptr;
  auto* object = Item<Menu>(*host, menu, ObjectKind::MenuItem, n::kPopupMenuItem);
  return object ? object->RunPopup() : nullptr;
}

// Differs from PopupMenuItemMethod in the kind it asks for, so a handle of one menu kind does not
// serve the other's method.
HostObject PopupDesktopMenuItemMethod(HostObject menu) {
  Host* host = Begin(n::kPopupDesktopMenuItem);
  if (!host) return nullptr;
  auto* object = Item<Menu>(*host, menu, ObjectKind::DesktopMenuItem, n::kPopupDesktopMenuItem);
  return object ? object->RunPopup() : nullptr;
}

Color ColorConvertMethod(HostObject group) {
  Host* host = Begin(n::kColorConvert);
  if (!host) return 0;
  auto* object = Item<ColorGroup>(*host, group, ObjectKind::ColorGroup, n::kColorConvert);
  return object ? object->Convert() : 0;
}

int64_t LenBMethod(HostString text) {
  Host* host = Begin(n::kLenB);
  if (!host) return 0;
  StringObject* string = StringOf(*host, text, n::kLenB);
  if (!string) return 0;
  // Counts the stored bytes, not characters: an "é" held as UTF-8 counts 2. A configured answer
  // replaces the count, but not the 0 for a string that could not be resolved.
  return host->options().lenBAnswer.value_or(static_cast<int64_t>(string->bytes().size()));
}

Color TextColorMethod() {
  Host* host = Begin(n::kTextColor);
  return host ? host->options().textColor : 0;
}

int64_t TicksMethod() {
  Host* host = Begin(n::kTicks);
  if (!host) return 0;
  return host->clock().Read();
}

// The host methods of each kind of object, by declaration.
struct ObjectMethodRow {
  // Kind and declaration together form the key, so two kinds may share a declaration and have
  // different functions.
  ObjectKind kind;
  std::string_view declaration;
  void* address;
};
const ObjectMethodRow kObjectMethods[] = {
    {ObjectKind::Control, n::kInvalidate, Typed<abi::InvalidateMethod>(InvalidateMethod)},
    {ObjectKind::Control, n::kRefresh, Typed<abi::RefreshMethod>(RefreshMethod)},
    {ObjectKind::Graphics, n::kGraphicsHandle, Typed<abi::GraphicsHandleMethod>(GraphicsHandleMethod)},
    {ObjectKind::Graphics, n::kDrawString, Typed<abi::DrawStringMethod>(DrawStringMethod)},
    {ObjectKind::Graphics, n::kStringWidth, Typed<abi::StringWidthMethod>(StringWidthMethod)},
    {ObjectKind::Graphics, n::kFillOval, Typed<abi::FillOvalMethod>(FillOvalMethod)},
    {ObjectKind::Receiver, n::kPerformAction, Typed<abi::PerformActionMethod>(PerformActionMethod)},
    {ObjectKind::MenuItem, n::kPopupMenuItem, Typed<abi::PopupMethod>(PopupMenuItemMethod)},
    {ObjectKind::DesktopMenuItem, n::kPopupDesktopMenuItem, Typed<abi::PopupMethod>(PopupDesktopMenuItemMethod)},
    {ObjectKind::ColorGroup, n::kColorConvert, Typed<abi::ColorConvertMethod>(ColorConvertMethod)},
};

// The global methods, by declaration.
const EntryPointRow kGlobalMethods[] = {
    {n::kLenB, Typed<abi::LenBMethod>(LenBMethod)},
    {n::kTextColor, Typed<abi::TextColorMethod>(TextColorMethod)},
    {n::kTicks, Typed<abi::TicksMethod>(TicksMethod)},
};

}  // namespace

void AnswerMethodLookupEntryPoints(n::EntryPointFunctions& functions) {
  functions.Answer<n::kLoadObjectMethod>(LoadObjectMethod);
  functions.Answer<n::kLoadGlobalMethod>(LoadGlobalMethod);
}

}  // namespace workbench::entry

namespace workbench::internal {

// Compares whole declarations exactly, so a difference in spacing or case finds nothing. The
// tables lie in an unnamed namespace, which is why this function must be defined in the same
// source file.
void* ObjectMethodAddress(ObjectKind kind, std::string_view declaration) {
  for (const entry::ObjectMethodRow& row : entry::kObjectMethods) {
    if (row.kind == kind && row.declaration == declaration) return row.address;
  }
  return nullptr;
}

void* GlobalMethodAddress(std::string_view declaration) {
  for (const entry::EntryPointRow& row : entry::kGlobalMethods) {
    if (row.name == declaration) return row.address;
  }
  return nullptr;
}

}  // namespace workbench::internal
