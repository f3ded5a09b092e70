// Host objects the workbench plays: strings, Graphics, pictures, menu items,
// colour groups, action receivers and exceptions. Control instances are in
// Control.h.
//
// Every object lives in a block whose address is its handle. The block
// starts with a BlockHeader; control instances carry their instance data
// further on in the same block, between guard bytes. An object ends at its
// last hold: End() then takes away what the plug-in could still reach
// through it (a Graphics' cairo context, the bytes handed out for a
// string). The workbench's record of the object (pixels, calls) stays while
// the Host lives, so a stale handle is always recognised as dead and a test
// can still look at what was drawn. The host finds an object from its handle
// through its table (ObjectTable), never by reading the block, so a block
// can be freed (an ended instance's is) while its handle is still known.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/Abi.h"
#include "host/Ledger.h"

namespace workbench {

class Host;
class Control;
struct ClassInfo;

// The start of every host block.
struct BlockHeader {
  uint64_t tag;            // kBlockTag for a live block
  uint32_t kind;           // ObjectKind
  uint32_t serial;         // creation order within the Host
  class HostItem* item;    // the host-side object
  const ClassInfo* cls;    // the control class, null for other objects
  HoldAccount* holds;      // the object's hold counts in the Host's ledger
};
inline constexpr uint64_t kBlockTag = 0x4b4c424e52544e56ull;  // "VNTRNBLK"
static_assert(sizeof(BlockHeader) == 40);
// Instance data never starts before this offset in a control's block. The
// bytes between the header and the data are guard bytes. Data offsets are
// odd multiples of 8 and blocks are 16-aligned, so instance data is 8-aligned
// but never 16-aligned: a plug-in that relies on more than 8 fails here.
inline constexpr uint64_t kFirstDataOffset = 72;
inline constexpr uint64_t kDataOffsetStride = 16;
static_assert(kFirstDataOffset % 16 == 8 && kDataOffsetStride % 16 == 0);
static_assert(kFirstDataOffset - sizeof(BlockHeader) >= 32);
// Guard bytes after a control's instance data (more where the block's size
// is rounded up).
inline constexpr size_t kTrailingGuardSize = 32;
inline constexpr unsigned char kGuardByte = 0xFB;
// What an ended instance's data is filled with until its block is freed.
inline constexpr unsigned char kPoisonByte = 0xEF;

// The ARGB32 surfaces behind Graphics, pictures and control screens.
// A surface of width x height logical pixels at the device `scale`, at
// least one device pixel each way.
cairo_surface_t* NewSurface(int width, int height, double scale);
// Paints the whole surface `argb`, replacing what it held.
void FillSurface(cairo_surface_t* surface, uint32_t argb);
// The device pixel at (x, y) as 0xAARRGGBB; 0 outside the surface or with
// no surface.
uint32_t SurfacePixel(cairo_surface_t* surface, int x, int y);

// Base of every host object.
class HostItem {
 public:
  HostItem(Host& host, ObjectKind kind, size_t blockSize, const ClassInfo* cls);
  virtual ~HostItem();
  HostItem(const HostItem&) = delete;
  HostItem& operator=(const HostItem&) = delete;

  Host& host() const { return host_; }
  ObjectKind kind() const { return kind_; }
  // The handle. It stays the same after the block is freed.
  void* address() const { return block_; }
  abi::HostObject object() const { return static_cast<abi::HostObject>(block_); }
  uint32_t serial() const { return serial_; }
  // The block's size, rounded up as allocated.
  size_t blockSize() const { return blockSize_; }
  bool blockFreed() const { return blockFreed_; }

  // The account of this object's holds.
  const HoldAccount& account() const;
  int64_t pluginHolds() const { return account().pluginHolds; }
  int64_t hostHolds() const { return account().hostHolds; }
  bool dead() const { return account().dead; }

  // Declarations this object pretends not to have.
  void OmitMethod(const std::string& declaration) { omittedMethods_.insert(declaration); }
  bool HasMethodOmitted(const std::string& declaration) const {
    return omittedMethods_.count(declaration) != 0;
  }
  const std::set<std::string>& omittedMethods() const { return omittedMethods_; }

  virtual std::string Describe() const = 0;
  // Runs once, when the object's last hold ends.
  virtual void End() {}

 protected:
  // Gives the block back to the allocator, so a later use is a use after
  // free; the host-side object and the handle's account stay.
  void FreeBlock();

 private:
  Host& host_;
  ObjectKind kind_;
  size_t blockSize_;
  void* block_;
  uint32_t serial_;
  bool blockFreed_ = false;
  std::set<std::string> omittedMethods_{};
};

// Whether the bytes are UTF-8 text; embedded NULs count as text.
bool IsUtf8(std::string_view bytes);

// The bytes that follow a string's own bytes in the buffer
// "StringGetCString" hands out. None is NUL, and none can occur in UTF-8.
inline constexpr unsigned char kCStringGuardByte = 0xFF;
inline constexpr size_t kCStringGuardSize = 16;

// A host string: bytes and an encoding.
class StringObject : public HostItem {
 public:
  StringObject(Host& host, std::string bytes, uint32_t encoding);
  ~StringObject() override;
  abi::HostString handle() const { return static_cast<abi::HostString>(address()); }
  const std::string& bytes() const { return bytes_; }
  const char* terminated() const { return bytes_.c_str(); }
  uint32_t encoding() const { return encoding_; }
  // The text as UTF-8, decoded by the string's encoding: UTF-8 as it is,
  // ASCII with every byte above 0x7F shown as '?'. Other codes are not
  // this host's and keep their bytes.
  std::string Utf8() const;
  // The buffer "StringGetCString" hands out, made at the first call and kept
  // for the string's life: exactly the string's bytes, no terminating NUL,
  // then kCStringGuardSize guard bytes, then a page that may not be touched.
  // A reader that looks for a NUL instead of taking LenB bytes faults there.
  // The buffer is read-only: a plug-in that writes into it faults too.
  const char* HandedOutBytes();
  // Overwrites the handed-out bytes, so that a plug-in that reads them
  // after its last hold sees garbage instead of the text.
  void End() override;
  // A string whose text the host refuses to hand out ("PluginGetStringData"
  // answers false), as for text that cannot be converted.
  void RefuseStringData(bool refuse) { refuseStringData_ = refuse; }
  bool refusesStringData() const { return refuseStringData_; }
  std::string Describe() const override;

 private:
  std::string bytes_{};
  uint32_t encoding_;
  bool refuseStringData_ = false;
  void* guardedMapping_ = nullptr;
  size_t guardedMappingSize_ = 0;
  char* handedOut_ = nullptr;
};

// What ended texts are overwritten with: not UTF-8, and not NUL, so the
// bytes read as neither the old text nor an empty one.
inline constexpr unsigned char kEndedTextByte = 0xDE;
// Overwrites `size` bytes at `text`.
void OverwriteEndedText(char* text, size_t size);

// What "Handle(graphicsType As Integer) As Integer" does on a Graphics.
enum class HandleMode {
  CairoContext,  // type 7 answers the cairo_t
  Zero,          // the method exists and answers 0
  Absent,        // the method is not found
};

// One call of a Graphics method, with the Graphics state at the time.
struct GraphicsCall {
  std::string method{};           // the declaration
  std::vector<int64_t> integers{};  // integer arguments in order
  std::string text{};             // the string argument, if any
  bool flag = false;            // the Boolean argument, if any
  double result = 0.0;          // StringWidth's answer
  abi::Color foreColor = 0;
  bool bold = false;
  bool italic = false;
  std::string fontName{};
  float textSize = 0.0f;
  int64_t textUnit = 0;
};

// Insets from a Graphics' edges, in its own coordinates.
struct Insets {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// What a window's drawing context looks like to a control, as opposed to a
// surface of the control's own: the Graphics' area sits inside a larger
// surface, the context's matrix translates (and may scale) to it, and the
// context may be clipped to the area or part of it. A control that draws
// through the context it is given lands in the area and inside the clip;
// one that resets the matrix or the clip, or draws on the surface through a
// context of its own, leaves ink outside the clip (CountStrayPixels).
// Without a clip, ink beyond the area's edges (a theme's shadows) is not
// checked: a window's context would clip it.
struct Surroundings {
  // Logical pixels of the surface before the area's left and top edges; the
  // surface reaches as far beyond its right and bottom edges.
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  // A scale in the context's matrix, on top of the surface's device scale.
  double zoom = 1.0;
  // The context's clip, as insets from the area's edges; none when unset.
  std::optional<Insets> clip{};
};

// "OX,OY[,ZOOM[,LEFT,TOP,RIGHT,BOTTOM]]": offsets, zoom and clip insets, as
// `vantrel gallery --surroundings` takes them. Null for anything else, or
// for values out of range (offsets and insets 0 to 1000, zoom 0.25 to 8).
std::optional<Surroundings> ParseSurroundings(const std::string& text);

struct GraphicsSetup {
  int32_t originX = 0;  // the Graphics' (0, 0) in ControlBounds coordinates
  int32_t originY = 0;
  double scale = 1.0;   // device scale of the surface (HiDPI)
  uint32_t background = 0x00000000;  // ARGB32 the surface starts with
  // The context's surroundings; unset: the host's (HostOptions::surroundings).
  std::optional<Surroundings> surroundings{};
};

// A Graphics: a cairo image surface (ARGB32) with an origin and text state.
class Graphics : public HostItem {
 public:
  // Draws into `surface` (referenced), or into a new surface of the size.
  Graphics(Host& host, int width, int height, const GraphicsSetup& setup,
           cairo_surface_t* surface, const Control* screenOf);
  // A Graphics lent for one callback: it draws into `canvas`'s surface,
  // starts with its origin, scale, handle mode, omitted methods, text state
  // and cairo state
  // (line style, source, transform, clip), records every call into
  // `canvas`, and hands its text state back to `canvas` when it ends.
  Graphics(Host& host, Graphics& canvas);
  ~Graphics() override;
  // The Graphics whose record this one writes into: itself unless lent.
  Graphics& canvas() { return canvas_ ? *canvas_ : *this; }

  // The plug-in's cairo context ends with the Graphics: its target is
  // finished, so later drawing into it leaves the context in error rather
  // than on the surface. The context itself is kept, so that drawing after
  // the end can be told apart and reported.
  void End() override;
  bool ended() const { return ended_; }
  // The Graphics ended with a sound context that is in error now.
  bool DrawnIntoAfterEnd() const;

  abi::HostObject handle() const { return object(); }
  int width() const { return width_; }
  int height() const { return height_; }
  double scale() const { return scale_; }
  cairo_surface_t* surface() const { return surface_; }
  cairo_t* context() const { return context_; }
  // The control whose screen this Graphics draws into, or null.
  const Control* screenOf() const { return screenOf_; }

  int32_t originX() const { return originX_; }
  int32_t originY() const { return originY_; }
  void SetOrigin(int32_t x, int32_t y) { originX_ = x; originY_ = y; }
  HandleMode handleMode() const { return handleMode_; }
  void SetHandleMode(HandleMode mode) { handleMode_ = mode; }

  // Text and colour state, as the plug-in set it.
  bool bold = false;
  bool italic = false;
  abi::Color foreColor = 0x000000;
  std::string fontName = "DejaVu Sans";
  float textSize = 0.0f;   // 0: the host's default size
  int64_t textUnit = 0;

  // Every method call in order.
  const std::vector<GraphicsCall>& calls() const { return calls_; }
  std::vector<GraphicsCall> CallsOf(const std::string& declaration) const;
  void ClearCalls() { calls_.clear(); }

  // A pixel of the Graphics' area in device pixels, as 0xAARRGGBB
  // (premultiplied, the surface's own form; opaque pixels read as their
  // colour). With surroundings the area is a part of the surface, in device
  // pixels of the surface (zoom and device scale applied).
  uint32_t Pixel(int x, int y) const;
  // Count of pixels of the area that are not fully transparent.
  int CountInkPixels() const;
  // Writes the area.
  bool WritePng(const std::string& path) const;
  // Fills the whole surface.
  void Clear(uint32_t argb = 0);

  const Surroundings& surroundings() const { return surroundings_; }
  // The area as a surface of its own (a copy; the caller destroys it), with
  // the device scale that makes it width() x height() logical pixels.
  cairo_surface_t* CopyArea() const;
  // Pixels of the surface outside the clip, rounded outwards to whole
  // device pixels, that differ from the background the surface started
  // with; 0 when the context has no clip.
  int CountStrayPixels() const;

  // Used by the entry points.
  void Record(GraphicsCall call);
  GraphicsCall StateCall(const std::string& method) const;
  std::string Describe() const override;

 private:
  int width_;
  int height_;
  double scale_;
  int32_t originX_;
  int32_t originY_;
  Surroundings surroundings_;
  uint32_t background_;
  cairo_surface_t* surface_;
  cairo_surface_t* target_;  // the context's own view of surface_
  cairo_t* context_;
  const Control* screenOf_;
  HandleMode handleMode_;
  Graphics* canvas_ = nullptr;
  bool ended_ = false;
  cairo_status_t statusAtEnd_ = CAIRO_STATUS_SUCCESS;
  std::vector<GraphicsCall> calls_{};

  struct DeviceBox {
    int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
  };
  DeviceBox AreaBox() const;
  DeviceBox ClipBox() const;
};

// A picture with real pixels.
class Picture : public HostItem {
 public:
  Picture(Host& host, int width, int height, uint32_t argb);
  ~Picture() override;

  abi::HostObject handle() const { return object(); }
  int width() const { return width_; }
  int height() const { return height_; }
  cairo_surface_t* surface() const { return surface_; }
  // The signed value written at byte 28 of its PictureDescription.
  int8_t drawOption = 0;

  // The descriptions handed out and not yet unlocked, with the bytes the
  // host wrote into them, so that unlocking can tell whether the plug-in
  // wrote into the host's part of the record.
  struct LockedDescription {
    unsigned char* address;
    std::array<unsigned char, abi::picture_description::kSize> written;
  };
  std::vector<LockedDescription> lockedDescriptions{};

  // Description locks now outstanding, and in total.
  int64_t descriptionLocks() const { return descriptionLocks_; }
  int64_t descriptionLockCalls() const { return lockCalls_; }
  int64_t descriptionUnlockCalls() const { return unlockCalls_; }

  void NoteDescriptionLock() { ++descriptionLocks_; ++lockCalls_; }
  bool NoteDescriptionUnlock();  // false when none was outstanding
  std::string Describe() const override;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  int64_t descriptionLocks_ = 0;
  int64_t lockCalls_ = 0;
  int64_t unlockCalls_ = 0;
};

enum class MenuKind { MenuItem, DesktopMenuItem };

// A menu item with children. Its Popup method ("Popup() As MenuItem" on a
// MenuItem, "Popup() As DesktopMenuItem" on a DesktopMenuItem) answers the
// scripted choice. The chosen item comes with no hold for the caller: it
// belongs to the menu, which the host holds.
class Menu : public HostItem {
 public:
  Menu(Host& host, MenuKind kind, std::string text);

  abi::HostObject handle() const { return object(); }
  MenuKind menuKind() const { return menuKind_; }
  const std::string& text() const { return text_; }
  const std::vector<Menu*>& children() const { return children_; }
  Menu& AddItem(const std::string& text);

  // The item the next Popup calls answer (null: nothing chosen).
  void ChoosePopup(const Menu* choice) { choice_ = choice; chooser_ = nullptr; }
  // A callback that runs inside Popup and answers the choice.
  void ChoosePopupWith(std::function<const Menu*()> chooser) { chooser_ = std::move(chooser); }
  int popupCount() const { return popupCount_; }

  abi::HostObject RunPopup();
  std::string Describe() const override;

 private:
  MenuKind menuKind_;
  std::string text_{};
  std::vector<Menu*> children_{};
  const Menu* choice_ = nullptr;
  std::function<const Menu*()> chooser_{};
  int popupCount_ = 0;
};

// A ColorGroup: "Operator_Convert() As Color" answers its colour.
class ColorGroup : public HostItem {
 public:
  ColorGroup(Host& host, abi::Color color);
  abi::HostObject handle() const { return object(); }
  abi::Color color() const { return color_; }
  void SetColor(abi::Color color) { color_ = color; }
  int convertCount() const { return convertCount_; }
  abi::Color Convert() { ++convertCount_; return color_; }
  std::string Describe() const override;

 private:
  abi::Color color_;
  int convertCount_ = 0;
};

// An action notification receiver: "PerformAction" is recorded and runs an
// optional callback (which may add or remove receivers).
class Receiver : public HostItem {
 public:
  Receiver(Host& host, std::string name);
  abi::HostObject handle() const { return object(); }
  const std::string& name() const { return name_; }
  int performCount() const { return performCount_; }
  void OnPerform(std::function<void()> callback) { callback_ = std::move(callback); }
  void Perform();
  std::string Describe() const override;

 private:
  std::string name_{};
  int performCount_ = 0;
  std::function<void()> callback_{};
};

// An instance of a host class made with "CreateInstance", such as an
// "OutOfBoundsException".
class GenericObject : public HostItem {
 public:
  GenericObject(Host& host, ObjectKind kind, std::string className);
  abi::HostObject handle() const { return object(); }
  const std::string& className() const { return className_; }
  std::string Describe() const override;

 private:
  std::string className_{};
};

}  // namespace workbench
