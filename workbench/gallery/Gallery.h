// The gallery: every registered class drawn in each of its states and in
// the variants that change its look, through the host path a real program
// takes (instances created by the host, properties set through the property
// records, state reached through the behaviour slots, drawing through the
// redraw or redrawAt slot into a host Graphics), and laid out as a labelled
// grid with one row per class in registration order.
//
//   workbench::Host host;
//   host.Load(path);
//   workbench::gallery::RenderOptions options;
//   options.scale = 2.0;
//   workbench::gallery::Gallery gallery = workbench::gallery::Render(host, options);
//   workbench::SurfacePtr image = workbench::gallery::Compose(gallery, {});
//   workbench::WritePng(image.get(), "gallery.png");
//
// A cell whose drawing left every pixel transparent is marked blank; the
// composed image frames it in red and Render's caller reports it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/Surfaces.h"
#include "host/Host.h"

namespace workbench::gallery {

// The host objects the cells share: pictures with a pattern (so that a
// misplaced or scaled picture shows), a menu and colours.
struct Resources {
  Picture* icon = nullptr;          // 16 x 16, for an "Icon" property
  Picture* smallPicture = nullptr;  // smaller than the control, for an "Image" property
  Picture* largePicture = nullptr;  // larger than the control
};

// What a cell's preparation works with. Positions handed to the behaviour
// slots are in the coordinates of the control's bounds, which differ
// between the two drawing paths: At() turns a point relative to the
// control's top-left corner into those coordinates.
struct CellContext {
  Host& host;
  Control& control;
  const Resources& resources;

  int32_t X(int dx) const { return control.bounds().left + dx; }
  int32_t Y(int dy) const { return control.bounds().top + dy; }

  // Property setters through the records, by published name. An
  // enumeration value is given by its designer entry ("ToggleButton").
  void SetEnum(const std::string& property, const std::string& entry);
  // A "Color" property takes the value itself, a "ColorGroup" property a
  // host colour group converting to it.
  void SetColor(const std::string& property, abi::Color color);
};

struct CellPlan {
  std::string id;     // stable and file-name safe: "hover", "icon-topleft"
  std::string label;  // shown under the cell
  int width = 0;      // the control's size
  int height = 0;
  std::function<void(CellContext&)> prepare{};
};

struct RowPlan {
  std::string className;
  std::vector<CellPlan> cells;
};

// The cells of every class the host registered, in registration order.
// Each class gets the states and variants of the control its traits say it
// implements; a class without traits gets the states every control has
// (normal, pressed where it has a mouseDown callback, focused, disabled)
// at its default size, and normal at a larger one.
std::vector<RowPlan> CellsFor(const Host& host);

enum class DrawPath {
  Redraw,    // drawn by redraw into its own Graphics (as the host model frames it)
  RedrawAt,  // the control at an offset, drawn by redrawAt into a larger Graphics
};

struct RenderOptions {
  double scale = 1.0;
  DrawPath path = DrawPath::Redraw;
  // How far the control sits from the Graphics' edges on the redrawAt path.
  int redrawAtMargin = 7;
  // Where the control's bounds start on the redraw path (left and top);
  // the cell is taken from where the control lands on its own Graphics.
  int redrawPosition = 0;
  // The context around each cell's Graphics; unset: the host's.
  std::optional<Surroundings> surroundings{};
};

struct CellImage {
  std::string className;
  std::string id;
  std::string label;
  int width = 0;
  int height = 0;
  double scale = 1.0;
  // The control's rectangle of the Graphics it drew into: ARGB32 in device
  // pixels, with the device scale set.
  SurfacePtr surface;
  bool blank = false;
  // Pixels drawn outside the Graphics' clip (or area): see
  // Graphics::CountStrayPixels.
  int strayPixels = 0;
  // Host errors recorded while the cell was made and drawn.
  std::vector<std::string> errors;
};

struct RowImages {
  std::string className;
  std::vector<CellImage> cells;
};

struct Gallery {
  std::string title;
  double scale = 1.0;
  std::vector<RowImages> rows;

  std::vector<const CellImage*> BlankCells() const;
  std::vector<const CellImage*> CellsWithErrors() const;
  std::vector<const CellImage*> CellsWithStrayPixels() const;
  size_t CellCount() const;
};

// Creates one instance per cell, prepares it, draws it along the chosen
// path, keeps the control's rectangle and destroys the instance.
CellImage RenderCell(Host& host, const Resources& resources, const std::string& className,
                     const CellPlan& cell, const RenderOptions& options);
// The resources for `host`, made with its Make* calls (the host keeps them).
Resources MakeResources(Host& host);
// Every cell of CellsFor(host).
Gallery Render(Host& host, const RenderOptions& options);

struct ComposeOptions {
  int maxRowWidth = 1180;  // logical pixels; longer rows wrap
  bool showTitle = true;   // false: no title band above the rows
};

// The labelled grid on the theme's window background, at the gallery's
// scale. Labels are drawn with Pango in the theme's text colour.
SurfacePtr Compose(const Gallery& gallery, const ComposeOptions& options);

// Writes every cell as DIR/CLASS/ID.png, creating the directories.
bool WriteCells(const Gallery& gallery, const std::string& directory, std::string* error);

}  // namespace workbench::gallery
