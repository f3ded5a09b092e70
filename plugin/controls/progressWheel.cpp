// The progress wheel: eight grey dots on a ring whose darkest dot steps
// clockwise while the control is visible, paced by the host's tick count in
// the idle call. It draws through the Graphics' own FillOval and ForeColor,
// without cairo or GTK.
#include <cstdint>

#include "common/ClassRecords.h"
#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "common/OwnedHold.h"
#include "controls/Controls.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"

namespace vantrel {

// The records of this file's classes, defined at its end, and the names
// the file knows them by.
template <>
ControlDefinition ClassDefinition<ControlClass::ProgressWheel>::record;
template <>
ControlDefinition ClassDefinition<ControlClass::DesktopProgressWheel>::record;
constexpr ControlDefinition& gProgressWheelDefinition = ClassDefinition<ControlClass::ProgressWheel>::record;
constexpr ControlDefinition& gDesktopProgressWheelDefinition =
    ClassDefinition<ControlClass::DesktopProgressWheel>::record;

namespace {

struct ProgressWheelData {
  int32_t phase;             // 0..7
  uint64_t lastStepTicks;    // the host's tick count at the last step
  GtkWidget* widget;         // a GtkFixed handed to the host as the native handle
};

struct DotOffset {
  int64_t x;
  int64_t y;
};

constexpr int kDotCount = 8;

// Clockwise from the top around a ring centred at (6, 6).
constexpr DotOffset kWheelDotOffsets[kDotCount] = {{6, 0},  {10, 2}, {12, 6}, {10, 10},
                                                   {6, 12}, {2, 10}, {0, 6},  {2, 2}};

// Darkest first; the last entry is the colour of every dot of a disabled wheel.
constexpr HostColor kWheelShades[kDotCount + 1] = {0x64686A, 0x717577, 0x7D8183, 0x8A8E90, 0x979B9D,
                                                   0xA4A8AA, 0xB0B4B6, 0xBDC1C3, 0xBDC1C3};
constexpr int kDisabledShade = kDotCount;

constexpr int64_t kDotSize = 3;
// A step needs more than this many ticks since the last one.
constexpr uint64_t kStepInterval = 10;
// The time the wheel reads when the host has no Ticks function.
constexpr uint64_t kMissingTicks = 0xFFFFFFFF;

constexpr const char kForeColorProperty[] = "ForeColor";

constinit AttributeDefinition gProgressWheelAttributes[] = {
    {.name = "Deprecated", .value = "\"DesktopProgressWheel\""},
};

// Loaded at the first idle call that needs it; retried while the host has none.
TicksMethod gTicksMethod = nullptr;

uint64_t HostTicks() {
  if (gTicksMethod == nullptr) {
    gTicksMethod = reinterpret_cast<TicksMethod>(host::REALLoadGlobalMethod(kTicksDeclaration));
  }
  if (gTicksMethod == nullptr) return kMissingTicks;
  return static_cast<uint64_t>(gTicksMethod());
}

ProgressWheelData* Data(ControlInstance instance) {
  return GetControlData<ProgressWheelData>(instance, gDesktopProgressWheelDefinition, gProgressWheelDefinition);
}

// Paints one dot in `colour` and gives the Graphics its ForeColor back.
void DrawDot(HostObject graphics, int64_t x, int64_t y, HostColor colour) {
  void* fillOval = host::REALLoadObjectMethod(graphics, kFillOvalDeclaration);
  if (fillOval == nullptr) return;
  HostColor previous = 0;
  host::REALGetPropValueColor(graphics, kForeColorProperty, &previous);
  host::REALSetPropValueColor(graphics, kForeColorProperty, colour);
  reinterpret_cast<FillOvalMethod>(fillOval)(graphics, x, y, kDotSize, kDotSize);
  host::REALSetPropValueColor(graphics, kForeColorProperty, previous);
}

// The dot at position p shows shade (phase + 7 - p) mod 8: the darkest dot
// sits at (phase + 7) mod 8 with lighter ones trailing counter-clockwise.
void DrawDots(HostObject graphics, int64_t originX, int64_t originY, int32_t phase, bool enabled) {
  for (int i = 0; i < kDotCount; ++i) {
    const DotOffset& dot = kWheelDotOffsets[kDotCount - 1 - i];
    const int shade = enabled ? (phase + i) % kDotCount : kDisabledShade;
    DrawDot(graphics, originX + dot.x, originY + dot.y, kWheelShades[shade]);
  }
}

// With no Graphics given, draws into the control's own, released afterwards.
void DrawProgressWheel(ControlInstance instance, HostObject graphics, const ControlBounds& bounds, int32_t phase,
                       BoundsSpace space) {
  OwnedObject own;
  if (graphics == nullptr) {
    own = ControlGraphicsOrRedraw(instance);
    graphics = own.get();
  }
  if (graphics != nullptr) {
    const bool enabled = host::REALGetControlEnabled(instance);
    const bool inGraphics = space == BoundsSpace::kGraphics;
    DrawDots(graphics, inGraphics ? bounds.left : 0, inGraphics ? bounds.top : 0, phase, enabled);
  }
}

bool IsShowing(ControlInstance instance) {
  return host::GetControlVisible(instance) && host::GetTabPanelVisible(instance);
}

// Advances the wheel by one step when more than kStepInterval ticks have
// passed, and draws the step at once. An invisible wheel keeps its phase.
void Idle(ControlInstance instance) {
  if (!IsShowing(instance)) return;
  ProgressWheelData* data = Data(instance);
  const uint64_t now = HostTicks();
  if (now <= data->lastStepTicks + kStepInterval) return;
  data->lastStepTicks = now;
  const ControlBounds bounds = host::GetControlBounds(instance);
  data->phase = (data->phase + 1) % kDotCount;
  DrawProgressWheel(instance, nullptr, bounds, data->phase, BoundsSpace::kParent);
}

// The bounds, then the phase from the instance data, each read in its own
// statement so that every build asks the host in this order.
void Redraw(ControlInstance instance, HostObject graphics) {
  Idle(instance);
  const ControlBounds bounds = host::GetControlBounds(instance);
  const int32_t phase = Data(instance)->phase;
  OwnedObject own;
  const HostObject target = RedrawSlotGraphics(instance, graphics, own);
  if (target == nullptr) return;
  DrawProgressWheel(instance, target, bounds, phase, BoundsSpace::kParent);
}

// Draws at the bounds as seen from the Graphics' own origin.
void RedrawAt(ControlInstance instance, HostObject graphics) {
  const ControlBounds bounds = BoundsInGraphics(instance, graphics);
  const int32_t phase = Data(instance)->phase;
  OwnedObject own;
  const HostObject target = RedrawSlotGraphics(instance, graphics, own);
  if (target == nullptr) return;
  DrawProgressWheel(instance, target, bounds, phase, BoundsSpace::kGraphics);
}

void Construct(ControlInstance instance) { Data(instance)->widget = gtk_fixed_new(); }
void* NativeHandle(ControlInstance instance) { return Data(instance)->widget; }

constinit ControlBehaviour gProgressWheelBehaviour = WithUnusedSlotsFilled({
    .construct = Construct,
    .destruct = IgnoreCall,
    .redraw = Redraw,
    .idle = Idle,
    .redrawAt = RedrawAt,
    .nativeHandle = NativeHandle,
});

constexpr uint32_t kProgressWheelFlags = kEveryClassFlags | kClassFlagBit7;
// The designer's toolbar pictures, by the host's picture id.
constexpr uint32_t kProgressWheelToolbarPicture = 178;
constexpr uint32_t kProgressWheelToolbarDownPicture = 179;

}  // namespace

// The classic record, which the Desktop one is derived from.
constexpr ControlDefinition kProgressWheelRecord = {
    .version = kDefinitionVersion,
    .name = "ProgressWheel",
    .dataSize = sizeof(ProgressWheelData),
    .flags = kProgressWheelFlags,
    .toolbarPicture = kProgressWheelToolbarPicture,
    .toolbarDownPicture = kProgressWheelToolbarDownPicture,
    .defaultWidth = 16,
    .defaultHeight = 16,
    .behaviour = &gProgressWheelBehaviour,
    .attributes = gProgressWheelAttributes,
    .attributeCount = CountOf(gProgressWheelAttributes),
};

template <>
constinit ControlDefinition ClassDefinition<ControlClass::ProgressWheel>::record = kProgressWheelRecord;

template <>
constinit ControlDefinition ClassDefinition<ControlClass::DesktopProgressWheel>::record =
    DesktopTwin(kProgressWheelRecord, {
        .name = "DesktopProgressWheel",
        .attributes = RowsOf(gOpeningDefaultEventAttributes),
    });

}  // namespace vantrel
