/*
 * Implements the objects behind the plug-in's handles. Each owns a raw block that begins with a
 * BlockHeader and whose address finds its hold account, while text, surfaces and state live in the
 * C++ object. Graphics draw through a context on a target that can be finished separately from the
 * pixels, and strings hand out their bytes in guarded, read-only memory. End spoils or finishes
 * what the plug-in could still reach, but leaves bytes and pixels readable for tests until the
 * destructor runs.
 */
#include "host/Objects.h"

#include <pango/pangocairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/Host.h"
#include "host/Internal.h"

namespace workbench {
namespace {

// Rounds up to a multiple of `step`, which must not be zero: 17 with step 16 gives 32, and 32
// stays 32.
size_t RoundUp(size_t size, size_t step) { return (size + step - 1) / step * step; }

// Leaves room for at least the header, in multiples of 16, because aligned_alloc wants a size that
// is a multiple of the alignment.
size_t RoundedBlockSize(size_t size) { return RoundUp(std::max<size_t>(size, sizeof(BlockHeader)), 16); }

void* AllocateBlock(size_t rounded) {
  void* block = std::aligned_alloc(16, rounded);
  std::memset(block, 0, rounded);
  return block;
}

// A view of the whole of `surface` that can be finished on its own.
cairo_surface_t* NewTarget(cairo_surface_t* surface) {
  // The rectangle is in the surface's scaled units, so pixel sizes are divided by the device
  // scale: 200 pixels at scale 2 make 100 units. Finishing the resulting subsurface leaves
  // `surface` itself usable.
  double scaleX = 1.0, scaleY = 1.0;
  cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
  return cairo_surface_create_for_rectangle(surface, 0, 0,
                                            cairo_image_surface_get_width(surface) / scaleX,
                                            cairo_image_surface_get_height(surface) / scaleY);
}

// The state a caller may have set on a context before lending it: line
// style, operator, antialiasing, source, transform and a rectangular clip.
void CopyContextState(cairo_t* from, cairo_t* to) {
  cairo_set_line_width(to, cairo_get_line_width(from));
  cairo_set_line_cap(to, cairo_get_line_cap(from));
  cairo_set_line_join(to, cairo_get_line_join(from));
  cairo_set_miter_limit(to, cairo_get_miter_limit(from));
  cairo_set_operator(to, cairo_get_operator(from));
  cairo_set_antialias(to, cairo_get_antialias(from));
  cairo_set_fill_rule(to, cairo_get_fill_rule(from));
  cairo_set_tolerance(to, cairo_get_tolerance(from));
  cairo_set_source(to, cairo_get_source(from));
  // The clip comes in the source's user space: copy it under the same
  // transform. A clip cairo cannot list as rectangles is left out.
  cairo_matrix_t matrix;
  cairo_get_matrix(from, &matrix);
  cairo_set_matrix(to, &matrix);
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(from);
  if (clip->status == CAIRO_STATUS_SUCCESS) {
    cairo_new_path(to);
    for (int i = 0; i < clip->num_rectangles; ++i) {
      const cairo_rectangle_t& r = clip->rectangles[i];
      cairo_rectangle(to, r.x, r.y, r.width, r.height);
    }
    // cairo_clip only narrows, so this intersects with a clip `to` already has. An empty list
    // leaves an empty path, which shuts out all drawing, just as in the source.
    cairo_clip(to);
  }
  cairo_rectangle_list_destroy(clip);
}

}  // namespace

// ---------------------------------------------------------------------------
cairo_surface_t* NewSurface(int width, int height, double scale) {
  // Sizes are rounded to whole device pixels, at least one: a width of 3 at scale 1.5 gives 4.5
  // and so 5 pixels, and a width of 0 gives 1.
  const int deviceWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int deviceHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, deviceWidth, deviceHeight);
  cairo_surface_set_device_scale(surface, scale, scale);
  return surface;
}

void FillSurface(cairo_surface_t* surface, uint32_t argb) {
  cairo_t* cr = cairo_create(surface);
  // SOURCE replaces the pixels, alpha included; the default OVER would leave old content showing
  // through a translucent colour.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

// Takes device pixels, not scaled units, and answers the value as cairo stores it, with the
// colours multiplied by alpha: a surface filled with 0x80FF0000 reads 0x80800000. A null surface
// or a point outside gives 0, the same as a transparent pixel.
uint32_t SurfacePixel(cairo_surface_t* surface, int x, int y) {
  if (!surface) return 0;
  // Finishes pending drawing before the pixel memory is read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  uint32_t pixel;
  std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
  return pixel;
}

// ---------------------------------------------------------------------------
HostItem::HostItem(Host& host, ObjectKind kind, size_t blockSize, const ClassInfo* cls)
    : host_(host),
      kind_(kind),
      blockSize_(RoundedBlockSize(blockSize)),
      block_(AllocateBlock(blockSize_)),
      serial_(host.objects().NextSerial()) {
  BlockHeader header{kBlockTag, static_cast<uint32_t>(kind), serial_, this, cls, nullptr};
  // Copied as bytes because the block is raw memory. ObjectTable::Register later writes the
  // account's address into the `holds` field.
  std::memcpy(block_, &header, sizeof header);
}

HostItem::~HostItem() { FreeBlock(); }

void HostItem::FreeBlock() {
  // Makes a second call harmless, so the destructor can run after the block was already freed.
  if (blockFreed_) return;
  // Poison the tag so that a use of the freed block is recognisable even
  // where the allocator does not catch it.
  std::memset(block_, 0xDD, sizeof(BlockHeader));
  std::free(block_);
  blockFreed_ = true;
}

const HoldAccount& HostItem::account() const {
  // Stands in when the ledger has no account for the block, for instance before Register, so
  // callers always get a valid reference.
  static const HoldAccount kNone{};
  const HoldAccount* found = host_.ledger().Find(block_);
  return found ? *found : kNone;
}

// Zero bytes are allowed inside the text. g_utf8_validate stops at one even when given a length,
// so the check resumes behind it: for "a", zero, "b" it stops at index 1, continues at 2 and
// answers true. Any other stopping byte is malformed. Empty input is valid.
bool IsUtf8(std::string_view bytes) {
  const char* at = bytes.data();
  const char* const end = bytes.data() + bytes.size();
  while (at < end) {
    const char* stop = nullptr;
    if (g_utf8_validate(at, end - at, &stop)) return true;
    if (*stop != '\0') return false;
    at = stop + 1;
  }
  return true;
}

// ---------------------------------------------------------------------------
StringObject::StringObject(Host& host, std::string bytes, uint32_t encoding)
    : HostItem(host, ObjectKind::String, sizeof(BlockHeader), nullptr),
      bytes_(std::move(bytes)),
      encoding_(encoding) {}

StringObject::~StringObject() {
  if (guardedMapping_) munmap(guardedMapping_, guardedMappingSize_);
}

std::string StringObject::Utf8() const {
  // Only text marked ASCII is changed, each byte above 0x7F becoming one '?', so the length stays
  // the same; other encodings come back as stored.
  if (encoding_ != abi::kEncodingASCII) return bytes_;
  std::string text = bytes_;
  for (char& c : text) {
    if (static_cast<unsigned char>(c) > 0x7F) c = '?';
  }
  return text;
}

// Makes the mapping on first use and answers the same pointer from then on. Text and guard bytes
// are pushed against the end of the readable pages, with an inaccessible page behind them, so that
// reading on past the guard faults at once.
const char* StringObject::HandedOutBytes() {
  if (handedOut_) return handedOut_;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t used = bytes_.size() + kCStringGuardSize;
  const size_t readable = RoundUp(used, page);
  void* mapping = mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    std::fprintf(stderr, "workbench: no memory for the bytes of String %s\n", Describe().c_str());
    std::abort();
  }
  // With 4096-byte pages and 100 bytes of text and guard together, the text starts at offset 3996
  // and the guard ends exactly at the page boundary.
  char* start = static_cast<char*>(mapping) + readable - used;
  std::memcpy(start, bytes_.data(), bytes_.size());
  std::memset(start + bytes_.size(), kCStringGuardByte, kCStringGuardSize);
  // Protected only after the bytes are in place; from here on a write by the plug-in faults.
  mprotect(mapping, readable, PROT_READ);
  mprotect(static_cast<char*>(mapping) + readable, page, PROT_NONE);
  guardedMapping_ = mapping;
  guardedMappingSize_ = readable + page;
  handedOut_ = start;
  return handedOut_;
}

void StringObject::End() {
  // Ends the StringData texts made from this string first, even when its bytes were never handed
  // out here.
  internal::HostWiring(host()).stringData().EndTextsOf(handle());
  if (!handedOut_) return;
  // The stored size includes the inaccessible page at the end, which must keep its protection.
  const size_t readable = guardedMappingSize_ - static_cast<size_t>(sysconf(_SC_PAGESIZE));
  mprotect(guardedMapping_, readable, PROT_READ | PROT_WRITE);
  // The mapping stays until the destructor, so a late read finds the filler instead of the old
  // text. bytes_ is untouched and still serves tests.
  OverwriteEndedText(handedOut_, bytes_.size());
  mprotect(guardedMapping_, readable, PROT_READ);
}

void OverwriteEndedText(char* text, size_t size) { std::memset(text, kEndedTextByte, size); }

std::string StringObject::Describe() const {
  std::string shown = bytes_.size() > 40 ? bytes_.substr(0, 40) + "..." : bytes_;
  return "\"" + shown + "\"";
}

// ---------------------------------------------------------------------------
namespace {

// The surroundings a new Graphics gets: none for a control's screen (its
// surface is the control's own), else the setup's or the host's.
Surroundings SurroundingsFor(const Host& host, const GraphicsSetup& setup, cairo_surface_t* surface) {
  if (surface) return {};
  return setup.surroundings.value_or(host.options().surroundings);
}

// A surface with room for the area and its surroundings on every side.
cairo_surface_t* NewSurroundedSurface(int width, int height, double scale, const Surroundings& around) {
  // The offset is added on both sides and is not zoomed: width 100 with offset 10 and zoom 1.5
  // gives 20 + 150 = 170 units, or 340 pixels at scale 2.
  const int logicalWidth = 2 * around.offsetX + static_cast<int>(std::ceil(around.zoom * width));
  const int logicalHeight = 2 * around.offsetY + static_cast<int>(std::ceil(around.zoom * height));
  return NewSurface(logicalWidth, logicalHeight, scale);
}

void ApplySurroundings(cairo_t* cr, int width, int height, const Surroundings& around) {
  // Translating before scaling keeps the offset unzoomed: a point p lands at offset + zoom * p.
  // The clip below is therefore in the area's own units.
  cairo_translate(cr, around.offsetX, around.offsetY);
  cairo_scale(cr, around.zoom, around.zoom);
  if (!around.clip) return;
  const Insets& clip = *around.clip;
  // Insets wider than the area give an empty rectangle, which clips everything away, instead of a
  // negative size.
  cairo_rectangle(cr, clip.left, clip.top, std::max(0, width - clip.left - clip.right),
                  std::max(0, height - clip.top - clip.bottom));
  cairo_clip(cr);
}

}  // namespace

Graphics::Graphics(Host& host, int width, int height, const GraphicsSetup& setup,
                   cairo_surface_t* surface, const Control* screenOf)
    : HostItem(host, ObjectKind::Graphics, sizeof(BlockHeader), nullptr),
      width_(width),
      height_(height),
      scale_(setup.scale),
      originX_(setup.originX),
      originY_(setup.originY),
      surroundings_(SurroundingsFor(host, setup, surface)),
      background_(0),
      surface_(surface ? cairo_surface_reference(surface)
                       : NewSurroundedSurface(width, height, setup.scale, surroundings_)),
      context_(nullptr),
      screenOf_(screenOf),
      handleMode_(host.options().graphicsHandle) {
  // A surface passed in belongs to a control and keeps what is already drawn on it.
  if (!surface) FillSurface(surface_, setup.background);
  // Read back from the surface instead of taken from the setup, because cairo stores colours
  // multiplied by alpha and CountStrayPixels compares stored values.
  background_ = SurfacePixel(surface_, 0, 0);
  target_ = NewTarget(surface_);
  context_ = cairo_create(target_);
  ApplySurroundings(context_, width, height, surroundings_);
}

// A second Graphics on the same pixels: it shares the surface but has its own target and context,
// so ending it does not finish the canvas's. Font and colour state starts as a copy and is written
// back by End.
Graphics::Graphics(Host& host, Graphics& canvas)
    : HostItem(host, ObjectKind::Graphics, sizeof(BlockHeader), nullptr),
      bold(canvas.bold),
      italic(canvas.italic),
      foreColor(canvas.foreColor),
      fontName(canvas.fontName),
      textSize(canvas.textSize),
      textUnit(canvas.textUnit),
      width_(canvas.width_),
      height_(canvas.height_),
      scale_(canvas.scale_),
      originX_(canvas.originX_),
      originY_(canvas.originY_),
      surroundings_(canvas.surroundings_),
      background_(canvas.background_),
      surface_(cairo_surface_reference(canvas.surface_)),
      target_(NewTarget(surface_)),
      context_(cairo_create(target_)),
      screenOf_(canvas.screenOf_),
      handleMode_(canvas.handleMode_),
      canvas_(&canvas.canvas()) {
  for (const std::string& declaration : canvas.omittedMethods()) OmitMethod(declaration);
  // The surroundings first: a clip that is not whole device pixels (a
  // zoomed context's) cannot be copied from the canvas's context.
  ApplySurroundings(context_, width_, height_, surroundings_);
  // The matrix is replaced, not multiplied, so the surroundings are not applied twice; the copied
  // clip can only narrow the one just set.
  CopyContextState(canvas.context_, context_);
}

Graphics::~Graphics() {
  cairo_destroy(context_);
  cairo_surface_destroy(target_);
  cairo_surface_destroy(surface_);
}

void Graphics::End() {
  // Runs its work once; a second call would overwrite statusAtEnd_ with the status after
  // finishing.
  if (ended_) return;
  ended_ = true;
  statusAtEnd_ = cairo_status(context_);
  // Only the target is finished: surface_ keeps its pixels for reading, while later drawing
  // through context_ puts that context into an error state DrawnIntoAfterEnd can see.
  cairo_surface_finish(target_);
  if (canvas_) {
    canvas_->bold = bold;
    canvas_->italic = italic;
    canvas_->foreColor = foreColor;
    canvas_->fontName = fontName;
    canvas_->textSize = textSize;
    canvas_->textUnit = textUnit;
  }
}

// A cairo context keeps its first error. One that had already failed at the end can show nothing
// new, so it is not counted as drawn into.
bool Graphics::DrawnIntoAfterEnd() const {
  return ended_ && statusAtEnd_ == CAIRO_STATUS_SUCCESS &&
         cairo_status(context_) == CAIRO_STATUS_SURFACE_FINISHED;
}

std::vector<GraphicsCall> Graphics::CallsOf(const std::string& declaration) const {
  std::vector<GraphicsCall> found;
  for (const GraphicsCall& call : calls_) {
    if (call.method == declaration) found.push_back(call);
  }
  return found;
}

// The area in device pixels, with x1 and y1 exclusive. Starts round down and ends round up, so
// partly covered pixels belong to it: at scale 1.5, offset 5, zoom 1 and width 11 it runs from
// 7.5, taken as 7, to 24.
Graphics::DeviceBox Graphics::AreaBox() const {
  const Surroundings& around = surroundings_;
  const double d = scale_;
  return {static_cast<int>(std::floor(d * around.offsetX)), static_cast<int>(std::floor(d * around.offsetY)),
          static_cast<int>(std::ceil(d * (around.offsetX + around.zoom * width_))),
          static_cast<int>(std::ceil(d * (around.offsetY + around.zoom * height_)))};
}

// Like AreaBox, but narrowed by the insets, which are zoomed with the area: at scale 1, offset 10,
// zoom 2, width 50 and insets of 5 left and right, x runs from 20 to 100.
Graphics::DeviceBox Graphics::ClipBox() const {
  const Surroundings& around = surroundings_;
  const Insets clip = around.clip.value_or(Insets{});
  const double d = scale_;
  return {static_cast<int>(std::floor(d * (around.offsetX + around.zoom * clip.left))),
          static_cast<int>(std::floor(d * (around.offsetY + around.zoom * clip.top))),
          static_cast<int>(std::ceil(d * (around.offsetX + around.zoom * (width_ - clip.right)))),
          static_cast<int>(std::ceil(d * (around.offsetY + around.zoom * (height_ - clip.bottom))))};
}

uint32_t Graphics::Pixel(int x, int y) const {
  const DeviceBox area = AreaBox();
  // Coordinates count device pixels from the area's corner; the surroundings are out of reach and
  // answer 0.
  if (x < 0 || y < 0 || x >= area.x1 - area.x0 || y >= area.y1 - area.y0) return 0;
  return SurfacePixel(surface_, area.x0 + x, area.y0 + y);
}

int Graphics::CountInkPixels() const {
  cairo_surface_flush(surface_);
  const DeviceBox area = AreaBox();
  int count = 0;
  for (int y = area.y0; y < area.y1; ++y) {
    for (int x = area.x0; x < area.x1; ++x) {
      // Ink is any pixel with nonzero alpha, so over an opaque background the whole area counts.
      if ((SurfacePixel(surface_, x, y) >> 24) != 0) ++count;
    }
  }
  return count;
}

int Graphics::CountStrayPixels() const {
  if (!surroundings_.clip) return 0;
  cairo_surface_flush(surface_);
  const DeviceBox clip = ClipBox();
  const int width = cairo_image_surface_get_width(surface_);
  const int height = cairo_image_surface_get_height(surface_);
  int count = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
      // Compared with the colour at creation; a stray pixel that ends up with exactly that value
      // goes unnoticed.
      if (!inside && SurfacePixel(surface_, x, y) != background_) ++count;
    }
  }
  return count;
}

// The caller owns the returned surface and must destroy it. Where the area reaches beyond the
// surface, the copy keeps the transparent pixels it was created with.
cairo_surface_t* Graphics::CopyArea() const {
  cairo_surface_flush(surface_);
  const DeviceBox area = AreaBox();
  const int width = std::max(1, area.x1 - area.x0);
  const int height = std::max(1, area.y1 - area.y0);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  const unsigned char* from = cairo_image_surface_get_data(surface_);
  unsigned char* to = cairo_image_surface_get_data(copy);
  const int fromStride = cairo_image_surface_get_stride(surface_);
  const int toStride = cairo_image_surface_get_stride(copy);
  const int surfaceWidth = cairo_image_surface_get_width(surface_);
  const int surfaceHeight = cairo_image_surface_get_height(surface_);
  for (int y = 0; y < height && area.y0 + y < surfaceHeight; ++y) {
    const int columns = std::min(width, surfaceWidth - area.x0);
    if (columns <= 0) break;
    // Row by row, since the two surfaces may have different strides; each pixel takes 4 bytes.
    std::memcpy(to + y * toStride, from + (area.y0 + y) * fromStride + area.x0 * 4, static_cast<size_t>(columns) * 4);
  }
  // The pixels were written behind cairo's back, so it has to be told before it uses the copy.
  cairo_surface_mark_dirty(copy);
  // Zoom counts as scale here, so the copy measures the same units as the area: width 100 at scale
  // 2 and zoom 1.5 is 300 pixels, and 300 / 3 is 100 again.
  const double scale = scale_ * surroundings_.zoom;
  cairo_surface_set_device_scale(copy, scale, scale);
  return copy;
}

bool Graphics::WritePng(const std::string& path) const {
  cairo_surface_t* area = CopyArea();
  const bool written = cairo_surface_write_to_png(area, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(area);
  return written;
}

// Fills the surface directly, past the context's clip and transform, so the surroundings are
// painted as well.
void Graphics::Clear(uint32_t argb) { FillSurface(surface_, argb); }

void Graphics::Record(GraphicsCall call) { canvas().calls_.push_back(std::move(call)); }

// Copies the state by value, so later changes to font or colour do not alter a call already
// recorded.
GraphicsCall Graphics::StateCall(const std::string& method) const {
  GraphicsCall call;
  call.method = method;
  call.foreColor = foreColor;
  call.bold = bold;
  call.italic = italic;
  call.fontName = fontName;
  call.textSize = textSize;
  call.textUnit = textUnit;
  return call;
}

std::string Graphics::Describe() const {
  std::string text = std::to_string(width_) + "x" + std::to_string(height_);
  if (screenOf_) text += " screen of " + screenOf_->Describe();
  return text;
}

// Accepts two offsets, optionally a zoom, and optionally four clip insets after it: "10,20,1.5"
// gives offsets 10 and 20 and zoom 1.5, while four values are refused. Any malformed item refuses
// the whole text.
std::optional<Surroundings> ParseSurroundings(const std::string& text) {
  std::vector<double> values;
  size_t at = 0;
  // The `<=` gives a trailing comma one more, empty item, which is then refused; "1,2," is not
  // read as "1,2". Empty text fails the same way.
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    char* end = nullptr;
    const double value = std::strtod(item.c_str(), &end);
    if (item.empty() || end == nullptr || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    values.push_back(value);
    at = comma + 1;
  }
  if (values.size() != 2 && values.size() != 3 && values.size() != 7) return std::nullopt;
  const auto whole = [](double value) { return value == std::floor(value) && value >= 0 && value <= 1000; };
  for (size_t i = 0; i < values.size(); ++i) {
    // Index 2 is the zoom, the only value that may be a fraction. The others are whole numbers
    // from 0 to 1000, so the casts below lose nothing.
    if (i != 2 && !whole(values[i])) return std::nullopt;
  }
  Surroundings around;
  around.offsetX = static_cast<int32_t>(values[0]);
  around.offsetY = static_cast<int32_t>(values[1]);
  if (values.size() >= 3) {
    if (values[2] < 0.25 || values[2] > 8) return std::nullopt;
    around.zoom = values[2];
  }
  if (values.size() == 7) {
    around.clip = Insets{static_cast<int32_t>(values[3]), static_cast<int32_t>(values[4]),
                         static_cast<int32_t>(values[5]), static_cast<int32_t>(values[6])};
  }
  return around;
}

// ---------------------------------------------------------------------------
Picture::Picture(Host& host, int width, int height, uint32_t argb)
    : HostItem(host, ObjectKind::Picture, sizeof(BlockHeader), nullptr),
      width_(width),
      height_(height),
      surface_(NewSurface(width, height, 1.0)) {
  FillSurface(surface_, argb);
}

Picture::~Picture() { cairo_surface_destroy(surface_); }

bool Picture::NoteDescriptionUnlock() {
  // Counts unmatched calls too, while the lock count itself never drops below zero; false tells
  // the caller that no lock was open.
  ++unlockCalls_;
  if (descriptionLocks_ <= 0) return false;
  --descriptionLocks_;
  return true;
}

std::string Picture::Describe() const {
  return std::to_string(width_) + "x" + std::to_string(height_);
}

// ---------------------------------------------------------------------------
Menu::Menu(Host& host, MenuKind kind, std::string text)
    : HostItem(host,
               kind == MenuKind::MenuItem ? ObjectKind::MenuItem : ObjectKind::DesktopMenuItem,
               sizeof(BlockHeader), nullptr),
      menuKind_(kind),
      text_(std::move(text)) {}

Menu& Menu::AddItem(const std::string& text) {
  Menu& item = host().MakeMenu(menuKind_, text);
  // The child is kept as a plain pointer; the host's object table owns the item.
  children_.push_back(&item);
  return item;
}

abi::HostObject Menu::RunPopup() {
  ++popupCount_;
  // A chooser takes precedence over the fixed choice, even when it answers null; null means that
  // nothing was picked.
  const Menu* choice = chooser_ ? chooser_() : choice_;
  return choice ? choice->handle() : nullptr;
}

std::string Menu::Describe() const {
  return "\"" + text_ + "\" with " + std::to_string(children_.size()) + " item(s)";
}

// ---------------------------------------------------------------------------
ColorGroup::ColorGroup(Host& host, abi::Color color)
    : HostItem(host, ObjectKind::ColorGroup, sizeof(BlockHeader), nullptr), color_(color) {}

std::string ColorGroup::Describe() const {
  char buffer[16];
  // At least six hex digits, so 0xFF80 shows as &h00FF80; even eight digits fit the buffer.
  std::snprintf(buffer, sizeof buffer, "&h%06X", color_);
  return buffer;
}

// ---------------------------------------------------------------------------
Receiver::Receiver(Host& host, std::string name)
    : HostItem(host, ObjectKind::Receiver, sizeof(BlockHeader), nullptr), name_(std::move(name)) {}

void Receiver::Perform() {
  // Counted and logged before the callback runs, so the callback already sees this action.
  ++performCount_;
  host().logs().NoteAction(this);
  if (callback_) callback_();
}

std::string Receiver::Describe() const { return "\"" + name_ + "\""; }

// ---------------------------------------------------------------------------
GenericObject::GenericObject(Host& host, ObjectKind kind, std::string className)
    : HostItem(host, kind, sizeof(BlockHeader), nullptr), className_(std::move(className)) {}

std::string GenericObject::Describe() const { return "of class " + className_; }

// ---------------------------------------------------------------------------
HostRef& HostRef::operator=(HostRef&& other) noexcept {
  // Moving onto itself must not reach Reset, which would end the hold being kept.
  if (this != &other) {
    Reset();
    host_ = other.host_;
    handle_ = other.handle_;
    // Emptying the source leaves one owner, so the hold is ended once.
    other.handle_ = nullptr;
  }
  return *this;
}

void HostRef::Reset() {
  if (host_ && handle_) {
    HoldLedger& ledger = internal::HostWiring(*host_).ledger();
    if (HoldAccount* account = ledger.Find(handle_)) ledger.HostUnlock(*account, "HostRef");
  }
  // Cleared even when no account was found, so that a repeated Reset cannot end the hold twice.
  handle_ = nullptr;
}

std::string HostRef::text() const {
  if (!host_ || !handle_) return {};
  return host_->objects().StringText(string());
}

}  // namespace workbench
