// A lean host for measurements: it loads its own private copy of the
// plug-in and answers every entry point and host method with the least work
// that still gives the plug-in what it needs. No hold ledger, no call log, no
// checks: objects carry a kind tag and a hold count, strings are freed when
// their last hold ends, and text is drawn with one cached Pango layout per
// Graphics. What remains of a callback's cost is the plug-in's own work plus
// the real drawing.
//
// Like the workbench, it knows the plug-in only through the definition
// records it reads by byte offset (workbench/Records.h).
#pragma once

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Abi.h"
#include "host/Records.h"

namespace bench {

namespace abi = workbench::abi;

enum class LeanKind : uint32_t { String = 1, Control, Graphics, Picture, ColorGroup };

// The first bytes of every lean object; its address is the handle.
struct LeanObject {
  explicit LeanObject(LeanKind kind) : kind(kind) {}
  virtual ~LeanObject() = default;
  LeanKind kind;
  int32_t holds = 1;
};

struct LeanString : LeanObject {
  explicit LeanString(std::string text) : LeanObject(LeanKind::String), bytes(std::move(text)) {}
  std::string bytes;
  abi::HostString handle() { return reinterpret_cast<abi::HostString>(this); }
};

struct LeanPicture : LeanObject {
  LeanPicture(int width, int height, uint32_t argb);
  ~LeanPicture();
  int width;
  int height;
  cairo_surface_t* surface;
  abi::HostObject handle() { return reinterpret_cast<abi::HostObject>(this); }
};

struct LeanColorGroup : LeanObject {
  explicit LeanColorGroup(abi::Color color) : LeanObject(LeanKind::ColorGroup), color(color) {}
  abi::Color color;
  abi::HostObject handle() { return reinterpret_cast<abi::HostObject>(this); }
};

// A Graphics on an ARGB32 image surface with the host's text state. The
// font description and the text metrics are rebuilt only when the state
// that decides them changes.
struct LeanGraphics : LeanObject {
  LeanGraphics(int width, int height, int32_t originX, int32_t originY);
  LeanGraphics(cairo_surface_t* shared, int32_t originX, int32_t originY);
  ~LeanGraphics();
  abi::HostObject handle() { return reinterpret_cast<abi::HostObject>(this); }

  // The layout in the current font, holding `text`.
  PangoLayout* LayoutFor(const std::string& text);
  int64_t Ascent();
  int64_t Height();
  void FontChanged() { fontStale = true; }

  cairo_surface_t* surface;
  cairo_t* cr;
  int32_t originX;
  int32_t originY;
  abi::Color foreColor = 0;
  std::string fontName = "DejaVu Sans";
  float textSize = 0.0f;
  int64_t textUnit = 0;
  bool bold = false;
  bool italic = false;

 private:
  void RefreshFont();
  PangoLayout* layout_ = nullptr;
  std::string layoutText_{};
  bool fontStale = true;
  int64_t ascent_ = 0;
  int64_t height_ = 0;
};

class LeanHost;

// One control instance: the host block (header, then the instance data at
// the class's dataOffset) and the host's state for it.
class LeanControl {
 public:
  LeanControl(LeanHost& host, const workbench::ClassInfo& cls, const abi::ControlBounds& bounds);
  ~LeanControl();
  LeanControl(const LeanControl&) = delete;
  LeanControl& operator=(const LeanControl&) = delete;

  abi::ControlInstance handle() const { return reinterpret_cast<abi::ControlInstance>(block_.get()); }
  const workbench::ClassInfo& cls() const { return *cls_; }
  bool isDesktop() const { return cls_->IsDesktop(); }
  abi::ControlBounds bounds{};
  bool enabled = true;
  bool visible = true;
  GtkWidget* widget = nullptr;
  int invalidations = 0;

  // The Graphics "REALGetControlGraphics" hands out (made on first use).
  LeanGraphics& Screen();
  // The program handles `eventName` with a handler that does nothing.
  void Handle(const std::string& eventName);
  void* HandlerFor(uint64_t token) const;

  // Behaviour slots.
  void Construct();
  void Destruct();
  void Redraw(abi::HostObject graphics) const;
  void RedrawAt(abi::HostObject graphics) const;
  bool MouseDown(int32_t x, int32_t y) const;
  void MouseDrag(int32_t x, int32_t y) const;
  void MouseUp(int32_t x, int32_t y) const;
  void MouseEnter() const;
  void MouseMove(int32_t x, int32_t y) const;
  void FocusGained() const;
  void Idle() const;
  void* NativeHandle() const;

  // Properties by name, through the record's getter and setter.
  const workbench::PropertyInfo& Property(const std::string& name) const;
  void SetInteger(const std::string& name, int32_t value) const;
  int32_t GetInteger(const std::string& name) const;
  void SetBoolean(const std::string& name, bool value) const;
  bool GetBoolean(const std::string& name) const;
  void SetHandle(const std::string& name, void* value) const;
  // A getter's handle comes with a hold, which the host ends here.
  void* GetHandle(const std::string& name) const;

 private:
  void* Slot(size_t slot) const { return cls_->behaviour[slot]; }
  LeanHost& host_;
  const workbench::ClassInfo* cls_;
  std::unique_ptr<char[]> block_;
  std::unique_ptr<LeanGraphics> screen_{};
  std::vector<std::pair<uint64_t, void*>> handlers_{};
};

class LeanHost {
 public:
  LeanHost();
  ~LeanHost();
  LeanHost(const LeanHost&) = delete;
  LeanHost& operator=(const LeanHost&) = delete;

  // Loads a private copy of the plug-in and calls REALPluginMain with the
  // lean resolver. Only one LeanHost may be loaded per process.
  bool Load(const std::string& pluginPath, std::string* error);

  const workbench::ClassInfo* FindClass(const std::string& name) const;
  LeanControl& Create(const std::string& className, const abi::ControlBounds& bounds);
  void Destroy(LeanControl& control);
  LeanString* MakeString(const std::string& text);
  LeanPicture* MakePicture(int width, int height, uint32_t argb);
  LeanColorGroup* MakeColorGroup(abi::Color color);

  // Used by the entry points.
  static LeanHost* Current();
  void Register(void* definition);
  GtkWidget* fixed() const { return fixed_; }
  void PumpEvents();

 private:
  std::vector<std::unique_ptr<workbench::ClassInfo>> classes_{};
  std::vector<std::unique_ptr<LeanControl>> controls_{};
  std::vector<std::unique_ptr<LeanObject>> keep_{};
  uint64_t nextToken_ = 0x11ea40000;
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
};

// A control's place in the instance block: every class's data starts here.
inline constexpr uint64_t kLeanDataOffset = 64;

}  // namespace bench
