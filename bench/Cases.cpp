/*
 * Describes what the benchmark measures as lists of cases and turns those lists into runnable
 * measures. The lists hold functions to be called later, so describing a case creates no control,
 * widget or floor. BuildMeasures walks the lists, drops the names the filter rejects, and only
 * then creates the drawers and instances, puts each control into its state and wraps it in a
 * closure that owns it. That setup runs once, before any measured call, and the state carries over
 * between iterations. The name functions act as keys, so a lookup has to compose a name from the
 * same parts.
 */
#include "Cases.h"

#include <benchmark/benchmark.h>

namespace bench {
namespace {

// Angles in radians, counted clockwise from up as gtk_render_arrow counts them: a quarter turn
// points right, half a turn points down. The cases pair them with GTK_ARROW_RIGHT and
// GTK_ARROW_DOWN, or with a collapsed and an expanded expander.
constexpr double kRight = 1.5707963267948966;
constexpr double kDown = 3.141592653589793;

// The background colour case: the colour and the CSS text the bevel button
// builds for it (hover lightened by 25, active darkened by 50).
constexpr uint32_t kBackground = 0x336699;
// Written out by hand, so it has to follow any change of kBackground: 0x336699 is 51, 102, 153;
// plus 25 gives 76, 127, 178; minus 50 gives 1, 52, 103.
const char kBackgroundCss[] =
    "button { background:rgb(51, 102, 153) } button:hover { background:rgb(76, 127, 178) } "
    "button:active { background:rgb(1, 52, 103) } ";

// BuildMeasures makes one plug-in measure per class and host, so a list of two classes yields four
// measures for a case and the single placard class yields two.
const std::vector<std::string> kBevelClasses = {"BevelButton", "DesktopBevelButton"};
const std::vector<std::string> kSeparatorClasses = {"Separator", "DesktopSeparator"};
const std::vector<std::string> kArrowClasses = {"PopupArrow", "DesktopPopupArrow"};
const std::vector<std::string> kPlacardClasses = {"Placard"};
const std::vector<std::string> kDisclosureClasses = {"DisclosureTriangle", "DesktopDisclosureTriangle"};
const std::vector<std::string> kStepperClasses = {"UpDownArrows", "DesktopUpDownArrows"};
const std::vector<std::string> kWheelClasses = {"ProgressWheel", "DesktopProgressWheel"};
const std::vector<std::string> kImageClasses = {"ImageWell", "DesktopImageViewer"};

// Hands a getter's result to the benchmark library as a used value, so the compiler cannot discard
// the work that produced it.
template <typename T>
void Keep(T value) {
  benchmark::DoNotOptimize(value);
}

// The text has to stay equal to the label in GtkButtonWidget and to the default caption of
// BevelFloorLook; otherwise the three sides of a bevel case would lay out and draw different text.
void Captioned(PluginInstance& control) { control.SetString("Caption", "Button"); }

// Fills in a 60 x 22 bevel button case from three descriptions of one look: `setup` for the
// plug-in, `widgetState` with `toggled` for GTK's widget, and `floor` for the direct calls.
// Nothing here checks that they agree, so a change to one has to be matched in the others.
RedrawCase Bevel(const std::string& state, std::function<void(PluginInstance&)> setup, WidgetState widgetState,
                 bool toggled, BevelFloorLook floor, const std::string& widgetCss = {}, bool withArrow = false) {
  RedrawCase c;
  c.control = "bevel button";
  c.state = state;
  c.classes = kBevelClasses;
  c.width = 60;
  c.height = 22;
  // The caption goes in first, so a state's own setup could still replace it. `setup` may be
  // empty, as in the normal case, and calling an empty std::function would throw.
  c.setup = [setup](PluginInstance& control) {
    Captioned(control);
    if (setup) setup(control);
  };
  // The arrow takes precedence over `toggled` in this name, while the widget itself is given both
  // flags.
  c.widgetName = withArrow ? "GtkButton+GtkArrow" : toggled ? "GtkToggleButton" : "GtkButton";
  // Captured by value because the factories run long after this function and its arguments are
  // gone.
  c.widget = [=] { return GtkButtonWidget(60, 22, widgetState, toggled, widgetCss, withArrow); };
  c.floor = [=] { return BevelFloor(60, 22, floor); };
  // Only a look with CSS has a provider to rebuild. The background colour case therefore gets two
  // variants, and the other bevel cases get just the one below.
  if (!floor.css.empty()) {
    BevelFloorLook rebuilt = floor;
    rebuilt.rebuildCss = true;
    c.floorVariants.push_back({"css rebuilt", "a new CSS provider built, loaded and attached at every drawing",
                               [=] { return BevelFloor(60, 22, rebuilt); }});
  }
  // Copied from the plain floor and not from `rebuilt`, so that each variant differs from the
  // floor in a single respect.
  BevelFloorLook kept = floor;
  kept.keepState = true;
  c.floorVariants.push_back({"state kept", "state left set on the style context; no save/restore per drawing",
                             [=] { return BevelFloor(60, 22, kept); }});
  return c;
}

// The order of arguments is the plug-in's setup, the GTK widget's state and toggle, then the
// floor's look. An empty {} stands for the defaults: normal state, sensitive, no focus.
void BevelCases(std::vector<RedrawCase>& cases) {
  cases.push_back(Bevel("normal", nullptr, {}, false, {}));
  cases.push_back(Bevel(
      "hover", [](PluginInstance& b) { b.MouseEnter(); }, {GTK_STATE_FLAG_PRELIGHT}, false,
      {GTK_STATE_FLAG_PRELIGHT}));
  // (30, 11) is the centre of the 60 x 22 button. No release follows, so the press is still in
  // force whenever the control is redrawn.
  cases.push_back(Bevel(
      "pressed", [](PluginInstance& b) { b.MouseDown(30, 11); }, {GTK_STATE_FLAG_ACTIVE}, false,
      {GTK_STATE_FLAG_ACTIVE}));
  // The widget is made insensitive through its second field and GTK then sets the state flag
  // itself. The floor has no widget behind it and has to be given GTK_STATE_FLAG_INSENSITIVE
  // directly.
  cases.push_back(Bevel(
      "disabled", [](PluginInstance& b) { b.SetEnabled(false); }, {GTK_STATE_FLAG_NORMAL, false}, false,
      {GTK_STATE_FLAG_INSENSITIVE}));
  // The widget state stays at its default because `toggled` already makes GtkButtonWidget switch
  // the toggle button on; only the floor needs a state flag.
  cases.push_back(Bevel(
      "toggled on",
      [](PluginInstance& b) {
        b.SetInteger("ButtonStyle", 1);
        b.SetBoolean("Value", true);
      },
      {}, true, {GTK_STATE_FLAG_ACTIVE}));
  BevelFloorLook focus;
  focus.focus = true;
  cases.push_back(Bevel(
      "focused",
      [](PluginInstance& b) {
        // Focus has to be allowed before the control is told that it has gained it.
        b.SetBoolean("AllowFocus", true);
        b.FocusGained();
      },
      {GTK_STATE_FLAG_NORMAL, true, true}, false, focus));
  BevelFloorLook coloured;
  coloured.css = kBackgroundCss;
  // The same CSS text goes to the floor and to the GTK button, so both parse and apply identical
  // rules, while the plug-in receives the colour as a number.
  cases.push_back(Bevel(
      "background colour",
      [](PluginInstance& b) {
        b.SetColor("BackgroundColor", kBackground);
        b.SetBoolean("HasBackgroundColor", true);
      },
      {}, false, coloured, kBackgroundCss));
  BevelFloorLook menu;
  menu.menuArrow = true;
  cases.push_back(Bevel(
      "menu arrow", [](PluginInstance& b) { b.SetInteger("MenuStyle", 1); }, {}, false, menu, {}, true));
  // Starts from `menu` to keep its arrow and changes only the state.
  BevelFloorLook menuHover = menu;
  menuHover.state = GTK_STATE_FLAG_PRELIGHT;
  cases.push_back(Bevel(
      "menu arrow hover", [](PluginInstance& b) { b.SetInteger("MenuStyle", 1); b.MouseEnter(); },
      {GTK_STATE_FLAG_PRELIGHT}, false, menuHover, {}, true));
}

// Fills in a case with no floor variants; a caller that wants one appends it to the case
// afterwards. The width and height given here reach only the plug-in instance. The two factories
// carry their own copy of the size, and both have to match for the drawings to be comparable.
RedrawCase Simple(const std::string& control, const std::string& state, const std::vector<std::string>& classes,
                  int width, int height, std::function<void(PluginInstance&)> setup, const std::string& widgetName,
                  std::function<std::unique_ptr<Drawer>()> widget, std::function<std::unique_ptr<Drawer>()> floor) {
  RedrawCase c;
  c.control = control;
  c.state = state;
  c.classes = classes;
  c.width = width;
  c.height = height;
  c.setup = std::move(setup);
  c.widgetName = widgetName;
  c.widget = std::move(widget);
  c.floor = std::move(floor);
  return c;
}

void Disable(PluginInstance& control) { control.SetEnabled(false); }

void AuxiliaryCases(std::vector<RedrawCase>& cases) {
  // The orientation is not passed anywhere; GtkSeparatorWidget derives it from the sides: 64 x 4
  // is horizontal and 4 x 64 is vertical.
  cases.push_back(Simple(
      "separator", "horizontal", kSeparatorClasses, 64, 4, nullptr, "GtkSeparator",
      [] { return GtkSeparatorWidget(64, 4); }, [] { return SeparatorFloor(64, 4); }));
  cases.push_back(Simple(
      "separator", "vertical", kSeparatorClasses, 4, 64, nullptr, "GtkSeparator",
      [] { return GtkSeparatorWidget(4, 64); }, [] { return SeparatorFloor(4, 64); }));

  cases.push_back(Simple(
      "popup arrow", "east", kArrowClasses, 10, 10, [](PluginInstance& a) { a.SetInteger("FacingDirection", 0); },
      "GtkArrow", [] { return GtkArrowWidget(10, 10, GTK_ARROW_RIGHT, true); },
      [] { return ArrowFloor(10, 10, kRight, 10, true); }));
  // back() is the case pushed just above, so this has to stay directly behind that push. A case
  // inserted in between would receive the variant instead.
  cases.back().floorVariants.push_back({"state kept",
                                        "state left set on the style context; no save/restore per drawing",
                                        [] { return ArrowFloor(10, 10, kRight, 10, true, true); }});
  cases.push_back(Simple(
      "popup arrow", "east disabled", kArrowClasses, 10, 10,
      [](PluginInstance& a) {
        a.SetInteger("FacingDirection", 0);
        a.SetEnabled(false);
      },
      "GtkArrow", [] { return GtkArrowWidget(10, 10, GTK_ARROW_RIGHT, false); },
      [] { return ArrowFloor(10, 10, kRight, 10, false); }));
  // The floor's arrow is 8 in size inside the 10 x 10 area, where the east cases use the full 10.
  // The GTK arrow gets only the area and picks its own size within it.
  cases.push_back(Simple(
      "popup arrow", "small south", kArrowClasses, 10, 10,
      [](PluginInstance& a) { a.SetInteger("FacingDirection", 7); }, "GtkArrow",
      [] { return GtkArrowWidget(10, 10, GTK_ARROW_DOWN, true); }, [] { return ArrowFloor(10, 10, kDown, 8, true); }));

  cases.push_back(Simple(
      "placard", "raised", kPlacardClasses, 64, 64, nullptr, "GtkFrame",
      [] { return GtkFrameWidget(64, 64, GTK_SHADOW_OUT, true); }, [] { return PlacardFloor(64, 64, false, true); }));
  // The pressed look is the value being true for the plug-in, an inward shadow for GtkFrame and
  // the first flag of PlacardFloor. The second flag is the enabled state.
  cases.push_back(Simple(
      "placard", "pressed", kPlacardClasses, 64, 64, [](PluginInstance& p) { p.SetBoolean("Value", true); },
      "GtkFrame", [] { return GtkFrameWidget(64, 64, GTK_SHADOW_IN, true); },
      [] { return PlacardFloor(64, 64, true, true); }));
  cases.push_back(Simple(
      "placard", "disabled", kPlacardClasses, 64, 64, Disable, "GtkFrame",
      [] { return GtkFrameWidget(64, 64, GTK_SHADOW_OUT, false); }, [] { return PlacardFloor(64, 64, false, false); }));

  cases.push_back(Simple(
      "disclosure triangle", "collapsed", kDisclosureClasses, 18, 18, nullptr, "GtkExpander",
      [] { return GtkExpanderWidget(18, 18, false, {}); },
      [] { return DisclosureFloor(18, 18, kRight, GTK_STATE_FLAG_NORMAL); }));
  // Expanding turns the floor's triangle from right to down, while the GTK expander is told
  // through its own expanded property.
  cases.push_back(Simple(
      "disclosure triangle", "expanded", kDisclosureClasses, 18, 18,
      [](PluginInstance& d) { d.SetBoolean("Value", true); }, "GtkExpander",
      [] { return GtkExpanderWidget(18, 18, true, {}); },
      [] { return DisclosureFloor(18, 18, kDown, GTK_STATE_FLAG_NORMAL); }));
  // (9, 9) is the centre of the 18 x 18 control. The triangle stays collapsed, hence kRight,
  // because the button goes down and is not released.
  cases.push_back(Simple(
      "disclosure triangle", "pressed", kDisclosureClasses, 18, 18, [](PluginInstance& d) { d.MouseDown(9, 9); },
      "GtkExpander", [] { return GtkExpanderWidget(18, 18, false, {GTK_STATE_FLAG_ACTIVE}); },
      [] { return DisclosureFloor(18, 18, kRight, GTK_STATE_FLAG_ACTIVE); }));
  cases.push_back(Simple(
      "disclosure triangle", "disabled", kDisclosureClasses, 18, 18, Disable, "GtkExpander",
      [] { return GtkExpanderWidget(18, 18, false, {GTK_STATE_FLAG_NORMAL, false}); },
      [] { return DisclosureFloor(18, 18, kRight, GTK_STATE_FLAG_INSENSITIVE); }));

  const auto normal = GTK_STATE_FLAG_NORMAL;
  cases.push_back(Simple(
      "up/down arrows", "normal", kStepperClasses, 14, 24, nullptr, "2 GtkButton+GtkArrow",
      [=] { return GtkStepperWidget(14, 24, normal, normal, true); },
      [=] { return StepperFloor(14, 24, normal, normal, false, true); }));
  cases.back().floorVariants.push_back(
      {"one pair", "both faces inside one save/restore pair, the state set before each face",
       [=] { return StepperFloor(14, 24, normal, normal, false, true, true); }});
  // The upper face covers y from 0 up to 12, so (5, 5) falls on it and the lower face keeps its
  // normal state.
  cases.push_back(Simple(
      "up/down arrows", "upper hover", kStepperClasses, 14, 24, [](PluginInstance& s) { s.MouseMove(5, 5); },
      "2 GtkButton+GtkArrow", [=] { return GtkStepperWidget(14, 24, GTK_STATE_FLAG_PRELIGHT, normal, true); },
      [=] { return StepperFloor(14, 24, GTK_STATE_FLAG_PRELIGHT, normal, false, true); }));
  cases.back().floorVariants.push_back(
      {"one pair", "both faces inside one save/restore pair, the state set before each face",
       [=] { return StepperFloor(14, 24, GTK_STATE_FLAG_PRELIGHT, normal, false, true, true); }});
  // The pointer is moved onto the face before the press, in the order a real mouse would produce.
  // The widget and the floor get the active flag alone, without the hover flag.
  cases.push_back(Simple(
      "up/down arrows", "upper pressed", kStepperClasses, 14, 24,
      [](PluginInstance& s) {
        s.MouseMove(5, 5);
        s.MouseDown(5, 5);
      },
      "2 GtkButton+GtkArrow", [=] { return GtkStepperWidget(14, 24, GTK_STATE_FLAG_ACTIVE, normal, true); },
      [=] { return StepperFloor(14, 24, GTK_STATE_FLAG_ACTIVE, normal, false, true); }));
  // Both GTK buttons keep normal flags and are made insensitive by the last argument, whereas the
  // floor needs the insensitive flag for each face as well as its own `sensitive` argument.
  cases.push_back(Simple(
      "up/down arrows", "disabled", kStepperClasses, 14, 24, Disable, "2 GtkButton+GtkArrow",
      [=] { return GtkStepperWidget(14, 24, normal, normal, false); },
      [] {
        return StepperFloor(14, 24, GTK_STATE_FLAG_INSENSITIVE, GTK_STATE_FLAG_INSENSITIVE, false, false);
      }));
  cases.push_back(Simple(
      "up/down arrows", "focused", kStepperClasses, 14, 24,
      [](PluginInstance& s) {
        s.SetBoolean("AllowFocus", true);
        s.FocusGained();
      },
      "2 GtkButton+GtkArrow", [=] { return GtkStepperWidget(14, 24, normal, normal, true); },
      [=] { return StepperFloor(14, 24, normal, normal, true, true); }));

  cases.push_back(Simple(
      "progress wheel", "turning", kWheelClasses, 16, 16, nullptr, "GtkSpinner",
      [] { return GtkSpinnerWidget(16, 16, true); }, [] { return WheelFloor(16, 16, 1, true); }));
  cases.push_back(Simple(
      "progress wheel", "disabled", kWheelClasses, 16, 16, Disable, "GtkSpinner",
      [] { return GtkSpinnerWidget(16, 16, false); }, [] { return WheelFloor(16, 16, 1, false); }));

  // A picture of 0 x 0 means none: GtkImageFrameWidget then leaves its GtkImage empty.
  cases.push_back(Simple(
      "image viewer", "empty", kImageClasses, 32, 32, nullptr, "GtkFrame+GtkImage",
      [] { return GtkImageFrameWidget(32, 32, 0, 0); }, [] { return ImageFloor(32, 32, 0, 0); }));
  cases.push_back(Simple(
      "image viewer", "16x16 picture", kImageClasses, 32, 32,
      [](PluginInstance& i) { i.SetPicture("Image", 16, 16); }, "GtkFrame+GtkImage",
      [] { return GtkImageFrameWidget(32, 32, 16, 16); }, [] { return ImageFloor(32, 32, 16, 16); }));
}

// The baseline of the callback figures: an indirect call of a slot-shaped
// function that does nothing, through a pointer the compiler cannot see
// through.
__attribute__((noinline)) void BareSlot(abi::ControlInstance, int32_t, int32_t) { asm volatile(""); }
// The pointer itself is volatile, so it is loaded again for every call and the target cannot be
// inlined from its known initial value.
abi::SlotPoint volatile gBareSlot = BareSlot;

// Callbacks are measured in batches so that the per-iteration wrapper of
// the harness is spread over many calls.
constexpr int kCallbackBatch = 100;

// One run makes 100 calls and `items` says so; a time per call is the time of a run divided by
// `items`. Each call passes through the std::function `call`, the bare baseline included, so that
// cost is part of every callback figure.
Measure Batched(std::string name, std::function<void()> call) {
  return Measure{std::move(name), "callback", kCallbackBatch, [call = std::move(call)] {
                   for (int i = 0; i < kCallbackBatch; ++i) call();
                 }};
}

}  // namespace

std::vector<RedrawCase> RedrawCases() {
  std::vector<RedrawCase> cases;
  BevelCases(cases);
  AuxiliaryCases(cases);
  return cases;
}

// The bevel button's hover case gives "redraw/bevel button/hover/gtk" for the GTK widget and
// "redraw/bevel button/hover/lean:BevelButton" for one plug-in class in the lean host.
std::string RedrawName(const RedrawCase& c, const std::string& variant) {
  return "redraw/" + c.control + "/" + c.state + "/" + variant;
}
std::string FloorVariantName(const FloorVariant& variant) { return "floor, " + variant.name; }
std::string LeanVariant(const std::string& className) { return "lean:" + className; }
std::string WorkbenchVariant(const std::string& className) { return "workbench:" + className; }

// The same call is repeated on one instance with the same arguments, so from the second call on a
// setter writes the value it wrote before. Setup is the place for anything that must happen once,
// such as installing the MouseDrag handler.
std::vector<CallbackCase> CallbackCases() {
  // BuildMeasures creates these controls at 20 x 20, so (500, 500) is far outside all of them.
  auto outside = [](PluginInstance& c) { c.MouseDrag(500, 500); };
  return {
      {"mouseDrag, no change", "DesktopBevelButton", nullptr, outside},
      {"mouseDrag, no change", "DesktopDisclosureTriangle", nullptr, outside},
      {"mouseDrag, no change", "DesktopUpDownArrows", nullptr, outside},
      {"mouseDrag, no handler (LookupEvent)", "DesktopPopupArrow", nullptr, outside},
      {"mouseDrag, handler (LookupEvent + call)", "DesktopPopupArrow",
       [](PluginInstance& c) { c.Handle("MouseDrag"); }, outside},
      {"mouseDrag, no handler (LookupEvent)", "DesktopImageViewer", nullptr, outside},
      {"get FacingDirection", "DesktopPopupArrow", nullptr,
       [](PluginInstance& c) { Keep(c.GetInteger("FacingDirection")); }},
      {"set FacingDirection", "DesktopPopupArrow", nullptr,
       [](PluginInstance& c) { c.SetInteger("FacingDirection", 3); }},
      {"get Value", "DesktopBevelButton", nullptr, [](PluginInstance& c) { Keep(c.GetBoolean("Value")); }},
      {"set CaptionDelta", "DesktopBevelButton", nullptr, [](PluginInstance& c) { c.SetInteger("CaptionDelta", 2); }},
      {"get Caption (string)", "DesktopBevelButton", nullptr, [](PluginInstance& c) { c.ReadString("Caption"); }},
      {"set AllowFocus", "DesktopUpDownArrows", nullptr, [](PluginInstance& c) { c.SetBoolean("AllowFocus", true); }},
      {"set Value (invalidates)", "Placard", nullptr, [](PluginInstance& c) { c.SetBoolean("Value", true); }},
      {"idle, no step", "DesktopProgressWheel", nullptr, [](PluginInstance& c) { c.Idle(); }},
  };
}

// The class is part of the name because the same call text occurs for several classes: "mouseDrag,
// no change" is measured on three.
std::string CallbackName(const CallbackCase& c, HostKind host) {
  return "callback/" + c.call + " [" + c.className + "]/" + HostName(host);
}

std::vector<GrowthCase> GrowthCases() {
  return {{"DesktopBevelButton", 60, 22, Captioned}, {"DesktopPopupArrow", 10, 10}, {"DesktopUpDownArrows", 14, 24}};
}

std::string GrowthName(const GrowthCase& c, HostKind host, int count) {
  return "growth/" + c.className + "/" + HostName(host) + "/" + std::to_string(count);
}

// Everything wanted is created here, up front, so creation and setup stay out of the measured
// runs. The objects live as long as the returned measures. Each name is tested before its object
// is made, which keeps a narrow filter from paying for the rest.
std::vector<Measure> BuildMeasures(const Hosts& hosts, const std::string& filter) {
  std::vector<Measure> measures;
  // A plain, case-sensitive substring test: "hover" selects the bevel button's hover case and also
  // "menu arrow hover" and "upper hover".
  auto wanted = [&filter](const std::string& name) { return filter.empty() || name.find(filter) != std::string::npos; };
  auto redraw = [&measures](std::string name, std::unique_ptr<Drawer> drawer) {
    // std::function needs a copyable closure, which a captured unique_ptr would prevent. Sharing
    // also lets `run` and `surface` refer to the same drawer and keep it alive.
    std::shared_ptr<Drawer> shared = std::move(drawer);
    measures.push_back({std::move(name), "redraw", 1, [shared] { shared->Draw(); },
                        [shared] { return shared->Surface(); }});
  };

  for (const RedrawCase& c : RedrawCases()) {
    for (const std::string& cls : c.classes) {
      for (HostKind host : {HostKind::Lean, HostKind::Workbench}) {
        const std::string variant = host == HostKind::Lean ? LeanVariant(cls) : WorkbenchVariant(cls);
        if (!wanted(RedrawName(c, variant))) continue;
        std::unique_ptr<PluginInstance> instance = CreateInstance(hosts, host, cls, c.width, c.height);
        // Runs before the instance is handed over, so the first drawing already shows the case's
        // state.
        if (c.setup) c.setup(*instance);
        redraw(RedrawName(c, variant), std::move(instance));
      }
    }
    if (wanted(RedrawName(c, kWidgetVariant))) redraw(RedrawName(c, kWidgetVariant), c.widget());
    if (wanted(RedrawName(c, kFloorVariant))) redraw(RedrawName(c, kFloorVariant), c.floor());
    for (const FloorVariant& variant : c.floorVariants) {
      if (wanted(RedrawName(c, FloorVariantName(variant)))) redraw(RedrawName(c, FloorVariantName(variant)), variant.make());
    }
  }

  if (wanted(kBareCallName)) measures.push_back(Batched(kBareCallName, [] { gBareSlot(nullptr, 1, 2); }));
  for (const CallbackCase& c : CallbackCases()) {
    for (HostKind host : {HostKind::Lean, HostKind::Workbench}) {
      if (!wanted(CallbackName(c, host))) continue;
      std::shared_ptr<PluginInstance> instance = CreateInstance(hosts, host, c.className, 20, 20);
      if (c.setup) c.setup(*instance);
      // Copied out because `c` belongs to a temporary list that is gone once this loop ends, while
      // the measure is run later.
      auto invoke = c.invoke;
      measures.push_back(Batched(CallbackName(c, host), [instance, invoke] { invoke(*instance); }));
    }
  }

  for (const GrowthCase& c : GrowthCases()) {
    for (HostKind host : {HostKind::Lean, HostKind::Workbench}) {
      // With an empty filter each class gets 1 + 10 + 100 + 1000 = 1111 controls per host. For
      // three classes and two hosts that makes 6666 controls, all alive together because every
      // count has its own set.
      for (int count : kGrowthCounts) {
        if (!wanted(GrowthName(c, host, count))) continue;
        auto controls = std::make_shared<std::vector<std::unique_ptr<PluginInstance>>>();
        for (int i = 0; i < count; ++i) {
          controls->push_back(CreateInstance(hosts, host, c.className, c.width, c.height));
          if (c.setup) c.setup(*controls->back());
        }
        // One run draws each control once, so `items` equals the count and the figures per control
        // can be compared across counts. No surface is given, since the drawings land in many.
        measures.push_back({GrowthName(c, host, count), "growth", count, [controls] {
                              for (auto& control : *controls) control->Draw();
                            }});
      }
    }
  }
  return measures;
}

}  // namespace bench
