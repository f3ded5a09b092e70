// The entry points of Graphics and pictures: picture descriptions, the
// Graphics properties the host knows, the origin and drawing a picture.
#include <cstring>
#include <string>

#include "host/EntryPointSupport.h"

namespace workbench::entry {
namespace {

// Fills the plug-in's record and remembers its address. The record must hold kSize bytes and stay
// readable until the unlock, which compares it again through that address.
void LockPictureDescription(HostObject picture, void* description) {
  Host* host = Begin(n::kLockPictureDescription);
  if (!host) return;
  auto* object = Item<Picture>(*host, picture, ObjectKind::Picture, n::kLockPictureDescription);
  if (!object || !CheckOut(*host, description, n::kLockPictureDescription)) return;
  auto* bytes = static_cast<unsigned char*>(description);
  // Gives the bytes a pattern that changes with the position, so that a later write to a
  // host-owned byte shows up. The real fields are laid over it afterwards; the other order would
  // wipe them out.
  for (size_t i = 0; i < abi::picture_description::kSize; ++i) {
    bytes[i] = static_cast<unsigned char>(kSentinelBase ^ i);
  }
  const int32_t width = object->width();
  const int32_t height = object->height();
  // Copied bytewise because the record is treated as raw memory, with no assumption about its
  // alignment.
  std::memcpy(bytes + abi::picture_description::kWidth, &width, sizeof width);
  std::memcpy(bytes + abi::picture_description::kHeight, &height, sizeof height);
  std::memcpy(bytes + abi::picture_description::kDrawOption, &object->drawOption, 1);
  Picture::LockedDescription locked{bytes, {}};
  // The snapshot is taken after the fields are in place, so it holds exactly what the plug-in was
  // given and can serve both comparisons at unlock.
  std::memcpy(locked.written.data(), bytes, locked.written.size());
  object->lockedDescriptions.push_back(locked);
  object->NoteDescriptionLock();
}

// Whether a description still holds the picture's size as written: a record
// the plug-in reused after an earlier unlock no longer does.
bool StillDescribes(const Picture::LockedDescription& locked) {
  // Despite its name this is the offset of the width field. The 8 bytes compared from there are
  // width and height, two int32_t values that must lie side by side.
  constexpr size_t kSize = abi::picture_description::kWidth;
  return std::memcmp(locked.address + kSize, locked.written.data() + kSize, 8) == 0;
}

bool HostBytesUntouched(const Picture::LockedDescription& locked) {
  namespace pd = abi::picture_description;
  // Compares the half-open range from..to of the record with the snapshot.
  auto same = [&](size_t from, size_t to) {
    return std::memcmp(locked.address + from, locked.written.data() + from, to - from) == 0;
  };
  // The three ranges leave out the size fields, which StillDescribes compares, and the single draw
  // option byte, which the plug-in may change.
  return same(0, pd::kWidth) && same(pd::kHeight + 4, pd::kDrawOption) && same(pd::kDrawOption + 1, pd::kSize);
}

// Checks the host-owned bytes (0-15, 24-27, 29-31) of the descriptions still
// in use and forgets one of them.
void CheckUnlockedDescription(Host& host, Picture& picture) {
  // An unlock names only the picture, not the record, so with several locks open the code has to
  // choose which one to forget.
  auto& locked = picture.lockedDescriptions;
  auto forget = locked.end();
  for (auto it = locked.begin(); it != locked.end(); ++it) {
    // A reused record is no longer compared, since its other bytes would differ for a legitimate
    // reason.
    if (!StillDescribes(*it)) continue;
    // The earliest record that still matches is the one to forget. With two locks of which the
    // first was reused, the second is chosen.
    if (forget == locked.end()) forget = it;
    if (!HostBytesUntouched(*it)) {
      host.ReportError(ErrorKind::PictureDescription, n::kUnlockPictureDescription,
                       "the host-owned bytes of the description of Picture " + picture.Describe() +
                           " were changed");
    }
  }
  // If no record matches, the oldest goes, so that the list still shrinks by one per unlock and
  // stays in step with the locks.
  if (forget == locked.end() && !locked.empty()) forget = locked.begin();
  // Erased only after the loop, because erasing inside it could invalidate the iterator in use.
  if (forget != locked.end()) locked.erase(forget);
}

void UnlockPictureDescription(HostObject picture) {
  Host* host = Begin(n::kUnlockPictureDescription);
  if (!host) return;
  auto* object = Item<Picture>(*host, picture, ObjectKind::Picture, n::kUnlockPictureDescription);
  // The bytes are checked before the unlock is counted. With no description left this does
  // nothing, and the count below is what reports an unlock without a lock.
  if (object) CheckUnlockedDescription(*host, *object);
  if (object && !object->NoteDescriptionUnlock()) {
    host->ReportError(ErrorKind::PictureDescription, n::kUnlockPictureDescription,
                      "Picture " + object->Describe() + " unlocked without a lock");
  }
}

// Graphics properties.

Graphics* PropertyTarget(Host& host, HostObject object, const char* where) {
  return GraphicsOf(host, object, where);
}

// Returns the false answer as well, so that callers can report and return in one statement. A null
// name is replaced by "(null)", because a std::string must not be built from a null pointer.
HostBooleanResult UnknownProperty(Host& host, const char* where, const char* name) {
  host.ReportError(ErrorKind::UnknownProperty, where,
                   std::string("a Graphics has no property \"") + (name ? name : "(null)") + "\" of this type");
  return Wired(host).BooleanValue(false);
}

// A null name equals nothing, so it ends up in UnknownProperty like any other wrong name.
bool Is(const char* name, const char* expected) { return name && std::strcmp(name, expected) == 0; }

// The entry point `where` setting the one Graphics property of its type,
// `property`, held in `field`.
template <typename Field, typename Value>
HostBooleanResult SetOneProperty(HostObject object, const char* where, const char* name, const char* property,
                                 Field Graphics::*field, Value value) {
  Host* host = Begin(where);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, where);
  if (!graphics) return Wired(*host).BooleanValue(false);
  // The name is tested before the store, so a wrong name leaves the Graphics as it was.
  if (!Is(name, property)) return UnknownProperty(*host, where, name);
  graphics->*field = value;
  return Wired(*host).BooleanValue(true);
}

// Does not use SetOneProperty because the value is a handle that must first be resolved. The name
// is tested before the string, so with both wrong only the property is reported.
HostBooleanResult SetPropValueString(HostObject object, const char* name, HostString value) {
  Host* host = Begin(n::kSetPropValueString);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kSetPropValueString);
  if (!graphics) return Wired(*host).BooleanValue(false);
  if (!Is(name, n::kFontName)) return UnknownProperty(*host, n::kSetPropValueString, name);
  StringObject* string = StringOf(*host, value, n::kSetPropValueString);
  if (!string) return Wired(*host).BooleanValue(false);
  graphics->fontName = string->bytes();
  return Wired(*host).BooleanValue(true);
}

// Only the text unit can be set. The ascent and height that GetPropValueInteger also answers are
// computed, and setting them is reported as an unknown property.
HostBooleanResult SetPropValueInteger(HostObject object, const char* name, int64_t value) {
  return SetOneProperty(object, n::kSetPropValueInteger, name, n::kTextUnit, &Graphics::textUnit, value);
}

// Written out because two properties share this type, while SetOneProperty handles just one.
HostBooleanResult SetPropValueBoolean(HostObject object, const char* name, BooleanArg value) {
  Host* host = Begin(n::kSetPropValueBoolean);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kSetPropValueBoolean);
  if (!graphics) return Wired(*host).BooleanValue(false);
  // The answer is not used on purpose of the flow below: a value of 2 is reported and then still
  // stored as true.
  CheckBoolean(*host, value, n::kSetPropValueBoolean);
  if (Is(name, n::kBold)) {
    graphics->bold = value != 0;
  } else if (Is(name, n::kItalic)) {
    graphics->italic = value != 0;
  } else {
    return UnknownProperty(*host, n::kSetPropValueBoolean, name);
  }
  return Wired(*host).BooleanValue(true);
}

HostBooleanResult SetPropValueSingle(HostObject object, const char* name, float value) {
  return SetOneProperty(object, n::kSetPropValueSingle, name, n::kTextSize, &Graphics::textSize, value);
}

HostBooleanResult SetPropValueColor(HostObject object, const char* name, Color value) {
  return SetOneProperty(object, n::kSetPropValueColor, name, n::kForeColor, &Graphics::foreColor, value);
}

// The address is checked before the name, and the caller's variable is written only on success.
HostBooleanResult GetPropValueColor(HostObject object, const char* name, Color* value) {
  Host* host = Begin(n::kGetPropValueColor);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kGetPropValueColor);
  if (!graphics || !CheckOut(*host, value, n::kGetPropValueColor)) return Wired(*host).BooleanValue(false);
  if (!Is(name, n::kForeColor)) return UnknownProperty(*host, n::kGetPropValueColor, name);
  *value = graphics->foreColor;
  return Wired(*host).BooleanValue(true);
}

// Ascent and height come from TextMetric at the time of the call, with true selecting the ascent,
// while the text unit is read back as stored.
HostBooleanResult GetPropValueInteger(HostObject object, const char* name, int64_t* value) {
  Host* host = Begin(n::kGetPropValueInteger);
  if (!host) return 0;
  Graphics* graphics = PropertyTarget(*host, object, n::kGetPropValueInteger);
  if (!graphics || !CheckOut(*host, value, n::kGetPropValueInteger)) return Wired(*host).BooleanValue(false);
  if (Is(name, n::kTextAscent)) {
    *value = TextMetric(*graphics, true);
  } else if (Is(name, n::kTextHeight)) {
    *value = TextMetric(*graphics, false);
  } else if (Is(name, n::kTextUnit)) {
    *value = graphics->textUnit;
  } else {
    return UnknownProperty(*host, n::kGetPropValueInteger, name);
  }
  return Wired(*host).BooleanValue(true);
}

void GetGraphicsOrigin(HostObject object, int32_t* x, int32_t* y) {
  Host* host = Begin(n::kGetGraphicsOrigin);
  if (!host) return;
  Graphics* graphics = GraphicsOf(*host, object, n::kGetGraphicsOrigin);
  // Both addresses must pass before either is written, so the caller never gets half an origin.
  // The tests stop at the first failure: with both null, only x is reported.
  if (!graphics || !CheckOut(*host, x, n::kGetGraphicsOrigin) ||
      !CheckOut(*host, y, n::kGetGraphicsOrigin)) {
    return;
  }
  *x = graphics->originX();
  *y = graphics->originY();
}

void DrawPicturePrimitive(HostObject graphicsHandle, HostObject pictureHandle,
                          const abi::ControlBounds* destination, int32_t option) {
  Host* host = Begin(n::kDrawPicturePrimitive);
  if (!host) return;
  Graphics* graphics = GraphicsOf(*host, graphicsHandle, n::kDrawPicturePrimitive);
  // Fetched before the graphics result is tested, so a call with two bad handles has both of them
  // checked.
  auto* picture = Item<Picture>(*host, pictureHandle, ObjectKind::Picture, n::kDrawPicturePrimitive);
  if (!graphics || !picture || !CheckOut(*host, destination, n::kDrawPicturePrimitive)) return;
  const abi::ControlBounds rect = *destination;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // Logged ahead of the size tests, so a draw that paints nothing is still on record.
  host->logs().NotePictureDraw({&graphics->canvas(), picture, rect, option});
  // Besides skipping empty draws, this keeps the scale below valid: a picture size of zero would
  // be a division by zero, and a zero width or height would give cairo a matrix it cannot invert.
  if (width <= 0 || height <= 0 || picture->width() <= 0 || picture->height() <= 0) return;
  // A picture beyond cairo's largest image has no pixels to paint.
  if (cairo_surface_status(picture->surface()) != CAIRO_STATUS_SUCCESS) return;
  // The rectangle is in ControlBounds coordinates, where the Graphics' (0, 0)
  // is its origin; a host that takes it in the Graphics' own coordinates
  // does not move it.
  const bool own = host->options().picturesInGraphicsCoordinates;
  // With rect.left 30 and an origin of 10, the picture starts at 20, or at 30 when the option is
  // set.
  const double left = own ? rect.left : rect.left - graphics->originX();
  const double top = own ? rect.top : rect.top - graphics->originY();
  cairo_t* cr = graphics->context();
  // Pairs with the restore at the end; without it the clip and the scale would stay on the context
  // and distort later drawing.
  cairo_save(cr);
  cairo_rectangle(cr, left, top, width, height);
  // Clipped while the units are still those of the rectangle, which keeps the scaled picture
  // inside it.
  cairo_clip(cr);
  cairo_translate(cr, left, top);
  // A picture 50 wide in a rectangle 25 wide gives 0.5. The cast matters, as integer division
  // would give 0.
  cairo_scale(cr, static_cast<double>(width) / picture->width(),
              static_cast<double>(height) / picture->height());
  // Cairo fixes a source to the transformation in force when it is set, so this must follow the
  // translate and the scale.
  cairo_set_source_surface(cr, picture->surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

// The graphics share of the table that EntryPointAddress searches; a new entry point in this file
// needs its line here.
void AnswerGraphicsEntryPoints(n::EntryPointFunctions& functions) {
  functions.Answer<n::kLockPictureDescription>(LockPictureDescription);
  functions.Answer<n::kUnlockPictureDescription>(UnlockPictureDescription);
  functions.Answer<n::kSetPropValueString>(SetPropValueString);
  functions.Answer<n::kSetPropValueInteger>(SetPropValueInteger);
  functions.Answer<n::kSetPropValueBoolean>(SetPropValueBoolean);
  functions.Answer<n::kSetPropValueSingle>(SetPropValueSingle);
  functions.Answer<n::kSetPropValueColor>(SetPropValueColor);
  functions.Answer<n::kGetPropValueColor>(GetPropValueColor);
  functions.Answer<n::kGetPropValueInteger>(GetPropValueInteger);
  functions.Answer<n::kGetGraphicsOrigin>(GetGraphicsOrigin);
  functions.Answer<n::kDrawPicturePrimitive>(DrawPicturePrimitive);
}

}  // namespace workbench::entry
