// What the workbench knows of a class beyond its records: the behaviour a
// host cannot read from the definition record, its tables or the host
// contract, and which the validator checks and the gallery shows. One row
// per class, by its registered name, in ClassTraits.cpp.
//
// A class without a row gets the generic treatment: the validator checks
// only what the records and the host contract define (holds, Booleans,
// drawing inside the Graphics, events from the class's own table, no crash)
// and the gallery draws the states every control has. A plug-in author who
// wants more of their own classes checked writes rows like ours.
#pragma once

#include <span>
#include <string_view>

namespace workbench {

// The control a class implements, the same for both generations of it; the
// gallery draws the cells it has for the control. Generic: the states every
// control has, from the records (see gallery/ControlCells.cpp).
enum class ControlKind {
  Generic,
  BevelButton,
  ProgressWheel,
  UpDownArrows,
  Placard,
  Separator,
  PopupArrow,
  DisclosureTriangle,
  ImageViewer,
};

struct ClassTraits {
  std::string_view name{};  // the class's registered name, as its record gives it
  ControlKind control = ControlKind::Generic;

  // ---- Caption and font ---------------------------------------------------
  // A new instance's Caption is the host's default control caption, so it
  // reads null from a host without PluginDefaultControlCaption.
  bool captionFromHostDefault = false;
  // The letter after a '&' in the Caption becomes the control's accelerator
  // through REALSetAccelerator.
  bool acceleratorFromCaption = false;
  // FontName starts as the host's default control font (null without
  // PluginDefaultControlFont), and FontSize takes the host's default size
  // at slot 15 (0 without PluginDefaultControlFontSize).
  bool fontFromHostDefaults = false;
  // A text set as FontName reads back byte for byte.
  bool handsFontNameBack = false;

  // ---- Input ----------------------------------------------------------------
  // While disabled the class ignores presses: the program hears no
  // MouseDown.
  bool noMouseDownWhileDisabled = false;
  // The program may end an instance from inside one of its own callbacks
  // (an event handler, an action receiver, its pop-up menu) in every run;
  // for other classes only the deep level tries it.
  bool endsInsideItsCallbacks = false;
  // Its legacy row menu raises OutOfBoundsException for a row out of range.
  bool raisesOnRowOutOfRange = false;

  // ---- Drawing and time -------------------------------------------------------
  // A timer: it steps at idle calls by the host's Ticks (the ovals it draws
  // through FillOval change), stands still while hidden, and steps at most
  // once without Ticks.
  bool stepsAtIdle = false;
  // Draws through the Graphics' own methods (FillOval, ForeColor) instead of
  // its cairo context, and restores ForeColor after (as 0 when it cannot
  // be read).
  bool drawsThroughGraphicsMethods = false;
  // Asks for its redraws through Invalidate, and through Refresh with false
  // when the host has no Invalidate.
  bool redrawsThroughInvalidate = false;
  // Its picture properties are drawn through REALDrawPicturePrimitive.
  bool drawsPicturesThroughHost = false;
  // redrawAt draws at the bounds in the Graphics' own coordinates, not moved
  // by minus the Graphics' origin as the host contract places a control:
  // validate holds it to drawing the same pixels at every origin instead.
  bool redrawAtIgnoresOrigin = false;
};

// The row of the class of this name, or the generic row (all defaults, the
// name left empty) when there is none.
const ClassTraits& TraitsOf(std::string_view className);
// Every row, in the table's order.
std::span<const ClassTraits> ClassTraitsRows();

}  // namespace workbench
