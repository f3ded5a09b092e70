// The cells of each control: the states and variants the gallery draws a
// class in, each a size and the steps that bring a fresh instance there.
// Which control a class implements is its traits' (traits/ClassTraits.h);
// a class without them gets the states every control has.
#include <cctype>
#include <utility>

#include "gallery/Gallery.h"
#include "traits/ClassTraits.h"

namespace workbench::gallery {
namespace {

std::string Lowercase(std::string text) {
  // tolower is undefined for negative values other than EOF, which a plain char above 0x7F can be;
  // hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A property the class does not have gives an empty list, so loops over it add no cells instead of
// failing.
std::vector<std::string> EntriesOf(const ClassInfo& info, const std::string& property) {
  const PropertyInfo* found = info.FindProperty(property);
  return found ? found->enumEntries : std::vector<std::string>{};
}


using Prepare = std::function<void(CellContext&)>;

// Joins several steps into one that runs them in the given order, on the same context. The result
// owns its steps, so it can outlive the function that built it and be nested in another Steps.
// Each step must hold a callable, since calling an empty std::function throws.
Prepare Steps(std::vector<Prepare> steps) {
  return [steps = std::move(steps)](CellContext& context) {
    for (const Prepare& step : steps) step(context);
  };
}

Prepare Caption(const std::string& text) {
  // Captures a copy, as the other steps with text arguments do: the step runs after the cell maker
  // has returned, when a reference would dangle.
  return [text](CellContext& c) { c.control.SetString("Caption", text); };
}
Prepare Enum(const std::string& property, const std::string& entry) {
  return [property, entry](CellContext& c) { c.SetEnum(property, entry); };
}
Prepare Flag(const std::string& property, bool value) {
  return [property, value](CellContext& c) { c.control.SetBoolean(property, value); };
}
Prepare Colour(const std::string& property, abi::Color color) {
  return [property, color](CellContext& c) { c.SetColor(property, color); };
}
Prepare Disabled() {
  return [](CellContext& c) { c.control.SetEnabled(false); };
}
Prepare Focused() {
  return [](CellContext& c) { c.control.FocusGained(); };
}
Prepare Hovered() {
  return [](CellContext& c) { c.control.MouseEnter(); };
}
Prepare PressedAt(int dx, int dy) {
  // No mouse-up follows, so the control is still held down when the steps end. The offsets go
  // through the context's X and Y at the time the step runs.
  return [dx, dy](CellContext& c) { c.control.MouseDown(c.X(dx), c.Y(dy)); };
}
Prepare MovedTo(int dx, int dy) {
  return [dx, dy](CellContext& c) { c.control.MouseMove(c.X(dx), c.Y(dy)); };
}
Prepare WithIcon() {
  return [](CellContext& c) { c.control.SetObject("Icon", *c.resources.icon); };
}
// Takes a pointer to member because no Resources object is at hand while the plans are made; the
// picture is picked from the context's resources when the step runs.
Prepare WithPicture(Picture* Resources::*which) {
  return [which](CellContext& c) { c.control.SetObject("Image", *(c.resources.*which)); };
}

// Fixed states come first, then one cell for each entry the class's records list for three enum
// properties, so an entry added to the records gets its cell without a change here. The lowercase
// entry forms part of the cell's id, so entries of one property that differ only in case would
// share an id.
std::vector<CellPlan> BevelButtonCells(const ClassInfo& info) {
  constexpr int kW = 72, kH = 26;
  const Prepare caption = Caption("Bevel");
  std::vector<CellPlan> cells = {
      {"normal", "normal", kW, kH, caption},
      {"hover", "hover", kW, kH, Steps({caption, Hovered()})},
      {"pressed", "pressed", kW, kH, Steps({caption, PressedAt(kW / 2, kH / 2)})},
      {"value-on", "value on", kW, kH,
       Steps({caption, Enum("ButtonStyle", "ToggleButton"), Flag("Value", true)})},
      {"disabled", "disabled", kW, kH, Steps({caption, Disabled()})},
      {"focused", "focused", kW, kH, Steps({caption, Focused()})},
  };
  for (const std::string& entry : EntriesOf(info, "IconAlignment")) {
    cells.push_back({"icon-" + Lowercase(entry), "icon " + entry, 64, 40,
                     Steps({Caption(""), WithIcon(), Enum("IconAlignment", entry)})});
  }
  // Each caption position next to an icon placed where that position has
  // room: beside it for right and left, above and below for the others.
  const auto iconSideFor = [](const std::string& position) -> std::string {
    if (position == "LeftOfIcon") return "Right";
    if (position == "BelowIcon") return "Top";
    if (position == "AboveIcon") return "Bottom";
    // Also the answer for an entry not named above, so a new caption position still gets a cell.
    return "Left";
  };
  for (const std::string& entry : EntriesOf(info, "CaptionPosition")) {
    // Each cell sets both the icon's side and the caption's position, so none depends on the
    // class's default for either.
    cells.push_back({"caption-" + Lowercase(entry), "caption " + entry, 96, 44,
                     Steps({Caption("Text"), WithIcon(), Enum("IconAlignment", iconSideFor(entry)),
                            Enum("CaptionPosition", entry), [](CellContext& c) {
                              c.control.SetInteger("CaptionDelta", 2);
                            }})});
  }
  for (const std::string& entry : EntriesOf(info, "MenuStyle")) {
    // The cells above leave MenuStyle alone, so the button without a chosen menu style is already
    // drawn.
    if (entry == "None") continue;
    cells.push_back({"menu-" + Lowercase(entry), "menu " + entry, 100, kH,
                     Steps({Caption("Menu"), Enum("MenuStyle", entry)})});
  }
  // The three coloured cells share these steps, so they differ only in the hover or press added
  // afterwards. The press lands at (40, 13), the middle of an 80 by 26 cell.
  const Prepare coloured = Steps({Caption("Colour"), Flag("HasBackgroundColor", true),
                                  Colour("BackgroundColor", 0x3A7BD5), Colour("TextColor", 0xFFFFFF)});
  cells.push_back({"background", "background colour", 80, kH, coloured});
  cells.push_back({"background-hover", "colour, hover", 80, kH, Steps({coloured, Hovered()})});
  cells.push_back({"background-pressed", "colour, pressed", 80, kH, Steps({coloured, PressedAt(40, kH / 2)})});
  return cells;
}

// The wheel steps at idle calls more than 10 ticks apart; redraw runs an
// idle call too, but with the clock standing still it does not step again.
Prepare Phase(int phase) {
  return [phase](CellContext& c) {
    // Phase 3 takes three steps and moves the clock by 33 ticks. Phase 0 takes a full round of
    // eight instead of none, so its cell too is drawn after the wheel has stepped.
    const int steps = phase == 0 ? 8 : phase;
    for (int i = 0; i < steps; ++i) {
      // The clock moves before each idle call, and by 11 because a gap of 10 is not yet enough for
      // a step.
      c.host.clock().Advance(11);
      c.control.Idle();
    }
  };
}

std::vector<CellPlan> ProgressWheelCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  std::vector<CellPlan> cells;
  // The eight phases here and the eight steps that Phase(0) takes are the same number; change them
  // together.
  for (int phase = 0; phase < 8; ++phase) {
    cells.push_back({"phase-" + std::to_string(phase), "phase " + std::to_string(phase), w, h, Phase(phase)});
  }
  // Disabled before the idle calls, so the cell shows what the wheel makes of them in that state.
  cells.push_back({"disabled", "disabled", w, h, Steps({Disabled(), Phase(0)})});
  return cells;
}

std::vector<CellPlan> UpDownArrowsCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  // One point for each arrow, fixed rather than worked out from the default size. If the boundary
  // between the arrows moved outside 5 to 17, both points would hit the same arrow and the cells
  // would no longer match their labels.
  constexpr int kUpperY = 5, kLowerY = 17, kX = 6;
  // The pressed cells move the pointer to the arrow before pressing, in the order real input
  // arrives. The focused cell turns AllowFocus on before it gives the focus.
  return {
      {"normal", "normal", w, h, {}},
      {"hover-up", "hover upper", w, h, MovedTo(kX, kUpperY)},
      {"hover-down", "hover lower", w, h, MovedTo(kX, kLowerY)},
      {"pressed-up", "upper pressed", w, h, Steps({MovedTo(kX, kUpperY), PressedAt(kX, kUpperY)})},
      {"pressed-down", "lower pressed", w, h, Steps({MovedTo(kX, kLowerY), PressedAt(kX, kLowerY)})},
      {"disabled", "disabled", w, h, Disabled()},
      {"focused", "focused", w, h, Steps({Flag("AllowFocus", true), Focused()})},
  };
}

std::vector<CellPlan> PlacardCells(const ClassInfo&) {
  constexpr int kW = 64, kH = 40;
  return {
      {"raised", "raised", kW, kH, {}},
      {"sunken", "sunken", kW, kH, Flag("Value", true)},
      {"disabled", "disabled", kW, kH, Disabled()},
  };
}

std::vector<CellPlan> SeparatorCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  // Neither cell has steps, so the orientation can come only from the shape: the vertical one is
  // 20 wide and 40 high.
  return {
      {"horizontal", "horizontal", w, h, {}},
      {"vertical", "vertical", 20, 40, {}},
  };
}

std::vector<CellPlan> PopupArrowCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  std::vector<CellPlan> cells;
  const std::vector<std::string> facings = EntriesOf(info, "FacingDirection");
  for (const std::string& entry : facings) {
    cells.push_back({Lowercase(entry), entry, w, h, Enum("FacingDirection", entry)});
  }
  // front() on an empty list is undefined. A class whose records list no facings therefore gets no
  // cells here, not even the disabled one.
  if (!facings.empty()) {
    cells.push_back({"disabled", "disabled", w, h, Steps({Enum("FacingDirection", facings.front()), Disabled()})});
  }
  return cells;
}

std::vector<CellPlan> DisclosureTriangleCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  std::vector<CellPlan> cells;
  // Two cells for each facing, with the expanded one setting Value after the direction. The
  // pressed and disabled cells below set no direction, so they show the class's default and exist
  // even when no facings are listed.
  for (const std::string& entry : EntriesOf(info, "FacingDirection")) {
    const std::string id = Lowercase(entry);
    cells.push_back({id, entry + ", collapsed", w, h, Enum("FacingDirection", entry)});
    cells.push_back({id + "-expanded", entry + ", expanded", w, h,
                     Steps({Enum("FacingDirection", entry), Flag("Value", true)})});
  }
  cells.push_back({"pressed", "pressed", w, h, PressedAt(w / 2, h / 2)});
  cells.push_back({"disabled", "disabled", w, h, Disabled()});
  return cells;
}

std::vector<CellPlan> ImageViewerCells(const ClassInfo&) {
  // The cell size stays the same in all three cells, so only the picture's size relative to it
  // changes.
  constexpr int kW = 40, kH = 40;
  return {
      {"empty", "empty", kW, kH, {}},
      {"small-picture", "smaller picture", kW, kH, WithPicture(&Resources::smallPicture)},
      {"large-picture", "larger picture", kW, kH, WithPicture(&Resources::largePicture)},
  };
}

// The states every control has, from what its records say it can do:
// normal, disabled and focused, pressed in the middle where it has a
// mouseDown callback, at its default size, and normal once more at half as
// large again.
std::vector<CellPlan> GenericCells(const ClassInfo& info) {
  const int w = static_cast<int>(info.defaultWidth), h = static_cast<int>(info.defaultHeight);
  std::vector<CellPlan> cells = {{"normal", "normal", w, h, {}}};
  // A null entry means the class has no such callback; it then gets four cells instead of five.
  if (info.behaviour[abi::behaviour::kMouseDown] != nullptr) {
    cells.push_back({"pressed", "pressed", w, h, PressedAt(w / 2, h / 2)});
  }
  cells.push_back({"focused", "focused", w, h, Focused()});
  cells.push_back({"disabled", "disabled", w, h, Disabled()});
  // Integer halves round down: a default size of 13 by 13 becomes 19 by 19.
  cells.push_back({"larger", "larger", w + w / 2, h + h / 2, {}});
  return cells;
}

using CellsMaker = std::vector<CellPlan> (*)(const ClassInfo& info);

// The cells of each control the traits name; ControlKind::Generic has the
// generic ones.
const std::pair<ControlKind, CellsMaker> kCellsOfControl[] = {
    {ControlKind::BevelButton, BevelButtonCells},
    {ControlKind::ProgressWheel, ProgressWheelCells},
    {ControlKind::UpDownArrows, UpDownArrowsCells},
    {ControlKind::Placard, PlacardCells},
    {ControlKind::Separator, SeparatorCells},
    {ControlKind::PopupArrow, PopupArrowCells},
    {ControlKind::DisclosureTriangle, DisclosureTriangleCells},
    {ControlKind::ImageViewer, ImageViewerCells},
};

// Takes the first table row whose kind matches the class's traits. A kind without a row, Generic
// included, falls through to the generic cells, so a new control kind is still drawn before it has
// a maker of its own.
std::vector<CellPlan> CellsOf(const ClassInfo& info) {
  const ControlKind kind = TraitsOf(info.name).control;
  for (const auto& [control, makeCells] : kCellsOfControl) {
    if (control == kind) return makeCells(info);
  }
  return GenericCells(info);
}

}  // namespace

// One row for each registered class, in the registry's order. This only makes plans: no control is
// created and no step runs until the caller carries them out.
std::vector<RowPlan> CellsFor(const Host& host) {
  std::vector<RowPlan> rows;
  for (const ClassInfo& info : host.registry().classes()) rows.push_back({info.name, CellsOf(info)});
  return rows;
}

}  // namespace workbench::gallery
