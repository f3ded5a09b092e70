// The bevel button's records and tables: the enumerations, the property
// and method tables, the behaviour table and the two class records.
#include <cstddef>

#include "common/ClassRecords.h"
#include "common/ControlServices.h"
#include "common/Definitions.h"
#include "common/PropertyHelpers.h"
#include "common/StandardGetters.h"
#include "controls/Controls.h"
#include "controls/bevelButton.h"
#include "host/PluginMain.h"

namespace vantrel {
namespace {


using Accessors = StandardAccessors<gDesktopBevelButtonDefinition, gBevelButtonDefinition>;

// The layout setters: store the value and ask for a redraw.
template <int32_t BevelButtonData::*Field>
void SetLayoutField(ControlInstance instance, uint64_t, int32_t value) {
  // The member is fixed by the template argument, so the unnamed uint64_t is ignored. The value is
  // stored as given with no range check here: a write of 99 to CaptionAlignment puts 99 in the
  // field, and code that switches on a layout field has to cope with numbers outside its
  // enumeration.
  Data(instance)->*Field = value;
  // Comes after the store, so a redraw triggered by this request finds the new value. There is no
  // comparison with the old value, which means that writing the same number again asks for another
  // redraw.
  Invalidate(instance);
}

// The enumerations, shared by both classes; member i has the value i.
constinit const char* gBevelStyleNames[] = {"Small", "Normal",     "Large",     "Rounded",
                                            "None",  "Round",      "LargeRound", "Disclosure"};
// Position is the stored number: PushButton is 0, ToggleButton 1 and StickyButton 2. Inserting a
// name anywhere but at the end renumbers those behind it and changes the meaning of values already
// held in buttonStyle.
constinit const char* gButtonStyleNames[] = {"PushButton", "ToggleButton", "StickyButton"};
// SystemDirection comes first here and is therefore 0, the value a zeroed captionPosition would
// have; BelowIcon is 4 and AboveIcon 5.
constinit const char* gCaptionPositionNames[] = {"SystemDirection", "Normal",    "RightOfIcon",
                                                 "LeftOfIcon",      "BelowIcon", "AboveIcon"};
// The order differs from the other two placement lists: SystemDirection is 2 here but 0 in the
// caption positions and icon alignments, and Left is 0 here but 2 for icons. A caption alignment
// must therefore not be copied into iconAlignment, or the other way round, without translating it.
constinit const char* gCaptionAlignmentNames[] = {"Left", "Right", "SystemDirection", "Centered"};
// Ten members, so the valid values run from 0 (SystemDirection) to 9 (BottomRight). The designer
// labels further down have to follow this order.
constinit const char* gIconAlignmentNames[] = {"SystemDirection", "Centered",   "Left",     "Right",
                                               "Top",             "Bottom",     "Topleft",  "BottomLeft",
                                               "TopRight",        "BottomRight"};
// None is 0, so a plain truth test on menuStyle tells a button without a menu from one with either
// menu direction.
constinit const char* gMenuStyleNames[] = {"None", "Down", "Right"};
// Unlike the lists above, this one has no row in gBevelButtonEnums. It only supplies the entries
// for the FontUnit and TextUnit properties, whose type is given as "FontUnits".
constinit const char* gFontUnitNames[] = {"Default", "Pixel", "Point", "Inch", "Millimeter"};

// The labels the designer shows for the deprecated Integer properties, by
// the host's text number. Entry i labels the value i, which is member i of
// the successor's enumeration; each label is named after that member.
constexpr const char kCaptionLeftLabel[] = "=#484";
// Each label is text, a number behind "=#", and not the caption itself. The number selects the
// wording only; the value a label stands for comes from its place in the entry array below.
constexpr const char kCaptionRightLabel[] = "=#485";
constexpr const char kCaptionSystemDirectionLabel[] = "=#486";
constexpr const char kCaptionCenteredLabel[] = "=#487";

// Values 0 to 5 happen to take the consecutive texts 488 to 493, so value 4, BelowIcon, is shown
// with text 492.
constexpr const char kPlacementSystemDirectionLabel[] = "=#488";
constexpr const char kPlacementNormalLabel[] = "=#489";
constexpr const char kPlacementRightOfIconLabel[] = "=#490";
constexpr const char kPlacementLeftOfIconLabel[] = "=#491";
constexpr const char kPlacementBelowIconLabel[] = "=#492";
constexpr const char kPlacementAboveIconLabel[] = "=#493";

// Values 0 to 9 map to texts 474 to 483: value 6 is Topleft in the enumeration and uses text 480.
constexpr const char kIconSystemDirectionLabel[] = "=#474";
constexpr const char kIconCenteredLabel[] = "=#475";
constexpr const char kIconLeftLabel[] = "=#476";
constexpr const char kIconRightLabel[] = "=#477";
constexpr const char kIconTopLabel[] = "=#478";
constexpr const char kIconBottomLabel[] = "=#479";
constexpr const char kIconTopLeftLabel[] = "=#480";
constexpr const char kIconBottomLeftLabel[] = "=#481";
constexpr const char kIconTopRightLabel[] = "=#482";
constexpr const char kIconBottomRightLabel[] = "=#483";

constexpr const char kBevelSmallLabel[] = "=#468";
constexpr const char kBevelNormalLabel[] = "=#469";
constexpr const char kBevelLargeLabel[] = "=#470";
// The text numbers leave the 468 run here and are not in value order: Rounded is value 3 with text
// 241, while None is value 4 with text 240. Sorting these by text number in the entry array would
// swap the two choices in the designer.
constexpr const char kBevelRoundedLabel[] = "=#241";
constexpr const char kBevelNoneLabel[] = "=#240";
constexpr const char kBevelRoundLabel[] = "=#242";
constexpr const char kBevelLargeRoundLabel[] = "=#243";
constexpr const char kBevelDisclosureLabel[] = "=#244";

// Values 0, 1 and 2 use texts 494, 495 and 496.
constexpr const char kMenuNoneLabel[] = "=#494";
constexpr const char kMenuDownLabel[] = "=#495";
constexpr const char kMenuRightLabel[] = "=#496";

// Values 0, 1 and 2 use texts 471, 472 and 473, the run that lies between the first bevel labels
// and the icon labels.
constexpr const char kPushButtonLabel[] = "=#471";
constexpr const char kToggleButtonLabel[] = "=#472";
constexpr const char kStickyButtonLabel[] = "=#473";

// The index is what links a label to a value. With captionAlignment at 2, CaptionAlign shows entry
// 2, "=#486", and CaptionAlignment shows entry 2 of its own list, SystemDirection, so both names
// describe the same state.
constinit const char* gCaptionAlignDesignerEntries[] = {kCaptionLeftLabel, kCaptionRightLabel,
                                                        kCaptionSystemDirectionLabel, kCaptionCenteredLabel};
// Serves the deprecated CaptionPlacement, which shares the captionPosition field with
// CaptionPosition; the two lists must stay in step member by member.
constinit const char* gCaptionPlacementDesignerEntries[] = {
    kPlacementSystemDirectionLabel, kPlacementNormalLabel,    kPlacementRightOfIconLabel,
    kPlacementLeftOfIconLabel,      kPlacementBelowIconLabel, kPlacementAboveIconLabel};
// Serves the deprecated IconAlign. Its order is that of gIconAlignmentNames, not of the caption
// lists.
constinit const char* gIconAlignDesignerEntries[] = {
    kIconSystemDirectionLabel, kIconCenteredLabel,   kIconLeftLabel,     kIconRightLabel,
    kIconTopLabel,             kIconBottomLabel,     kIconTopLeftLabel,  kIconBottomLeftLabel,
    kIconTopRightLabel,        kIconBottomRightLabel};
// Serves the deprecated Bevel property. Entries 3 and 4 must stay Rounded and then None, although
// their text numbers run the other way.
constinit const char* gBevelDesignerEntries[] = {kBevelSmallLabel,   kBevelNormalLabel, kBevelLargeLabel,
                                                 kBevelRoundedLabel, kBevelNoneLabel,   kBevelRoundLabel,
                                                 kBevelLargeRoundLabel, kBevelDisclosureLabel};
// HasMenu is an Integer with three choices, not a Boolean: 2 means a menu to the right, so it must
// not be narrowed to true or false.
constinit const char* gHasMenuDesignerEntries[] = {kMenuNoneLabel, kMenuDownLabel, kMenuRightLabel};
// Serves the deprecated ButtonType, which reads and writes the same buttonStyle field as
// ButtonStyle.
constinit const char* gButtonTypeDesignerEntries[] = {kPushButtonLabel, kToggleButtonLabel, kStickyButtonLabel};

// These checks compare lengths only. Adding a fifth caption alignment without a fifth label stops
// the build, but two labels in the wrong order still compile and would mislabel the values, so the
// order has to be checked by eye.
static_assert(CountOf(gCaptionAlignDesignerEntries) == CountOf(gCaptionAlignmentNames));
static_assert(CountOf(gCaptionPlacementDesignerEntries) == CountOf(gCaptionPositionNames));
static_assert(CountOf(gIconAlignDesignerEntries) == CountOf(gIconAlignmentNames));
static_assert(CountOf(gBevelDesignerEntries) == CountOf(gBevelStyleNames));
static_assert(CountOf(gHasMenuDesignerEntries) == CountOf(gMenuStyleNames));
static_assert(CountOf(gButtonTypeDesignerEntries) == CountOf(gButtonStyleNames));

// Being constexpr, this lets the table below be constinit. The result keeps the pointers it is
// given and copies no names, so the name arrays must have static storage, as the ones above do.
constexpr EnumDefinition Enumeration(const char* name, EntryList members) {
  return EnumDefinition{
      .name = name, .type = "Integer", .flags = kEnumFlags, .entries = members.names, .entryCount = members.count};
}

// The names given here are what property rows write in their .type, for instance
// "CaptionAlignments". That link is plain text which the compiler doesn't check, so renaming an
// enumeration means changing the rows that use it too.
constinit EnumDefinition gBevelButtonEnums[] = {
    Enumeration("BevelStyles", EntriesOf(gBevelStyleNames)),
    Enumeration("ButtonStyles", EntriesOf(gButtonStyleNames)),
    Enumeration("CaptionPositions", EntriesOf(gCaptionPositionNames)),
    Enumeration("CaptionAlignments", EntriesOf(gCaptionAlignmentNames)),
    Enumeration("IconAlignments", EntriesOf(gIconAlignmentNames)),
    Enumeration("MenuStyles", EntriesOf(gMenuStyleNames)),
};

// Marks the classic class as a whole, through .attributes of its record; the arrays below mark
// single properties and methods. The escaped quotes belong to the value: it is itself a quoted
// string.
constinit AttributeDefinition gBevelButtonAttributes[] = {{.name = "Deprecated", .value = "\"DesktopBevelButton\""}};

// What the deprecated properties and methods name as their successor.
constinit AttributeDefinition gUseCaptionAlignment[] = {{.name = "Deprecated", .value = "\"CaptionAlignment\""}};
// One array for each successor, attached to the deprecated row by AttributesOf. The text inside
// the quotes has to match the successor's .name in the same table, since nothing else ties the two
// rows together.
constinit AttributeDefinition gUseCaptionPosition[] = {{.name = "Deprecated", .value = "\"CaptionPosition\""}};
constinit AttributeDefinition gUseIconAlignment[] = {{.name = "Deprecated", .value = "\"IconAlignment\""}};
constinit AttributeDefinition gUseIconDeltaX[] = {{.name = "Deprecated", .value = "\"IconDeltaX\""}};
constinit AttributeDefinition gUseIconDeltaY[] = {{.name = "Deprecated", .value = "\"IconDeltaY\""}};
// The old and new names differ here (Bevel, BevelStyle), so the array is named after the successor
// and not after the row it is attached to. The same goes for gUseMenuStyle, which is attached to
// HasMenu.
constinit AttributeDefinition gUseBevelStyle[] = {{.name = "Deprecated", .value = "\"BevelStyle\""}};
constinit AttributeDefinition gUseMenuStyle[] = {{.name = "Deprecated", .value = "\"MenuStyle\""}};
constinit AttributeDefinition gUseHasBackgroundColor[] = {{.name = "Deprecated", .value = "\"HasBackgroundColor\""}};
constinit AttributeDefinition gUseBackgroundColor[] = {{.name = "Deprecated", .value = "\"BackgroundColor\""}};
// MenuValue has no successor property, so the text is an instruction and not a bare name.
constinit AttributeDefinition gUseMenuSelectedEvent[] = {
    {.name = "Deprecated", .value = "\"Use MenuSelected event\""},
};
constinit AttributeDefinition gUseButtonStyle[] = {{.name = "Deprecated", .value = "\"ButtonStyle\""}};
constinit AttributeDefinition gUseAllowFocus[] = {{.name = "Deprecated", .value = "\"AllowFocus\""}};
constinit AttributeDefinition gUseFontName[] = {{.name = "Deprecated", .value = "\"FontName\""}};
constinit AttributeDefinition gUseFontSize[] = {{.name = "Deprecated", .value = "\"FontSize\""}};
constinit AttributeDefinition gUseFontUnit[] = {{.name = "Deprecated", .value = "\"FontUnit\""}};
// Shared by all six row-list methods in gBevelButtonMethods, so a change to this text changes the
// notice on each of them.
constinit AttributeDefinition gUseMenuProperty[] = {{.name = "Deprecated", .value = "\"Use Menu property\""}};

// The field is named twice at each use: as a member pointer for the setter and as a byte offset
// for the getter. Both must name the same member. With iconDeltaX in one place and iconDeltaY in
// the other, the property would compile, write one field and read back the other.
template <int32_t BevelButtonData::*Field>
PropertyAccess LayoutField(uint64_t offset) {
  return Through(Accessors::GetInt32, SetLayoutField<Field>, offset);
}

// How each property reaches its field; a deprecated name and its successor
// share one.
const PropertyAccess kCaption = Through(GetCaption, SetCaption);
// These accesses are const but not constinit, so they may be initialised at load time, in the
// order they are written. The property rows copy them during their own initialisation, which is
// why the accesses must stay above the rows.
const PropertyAccess kCaptionAlignment =
    LayoutField<&BevelButtonData::captionAlignment>(offsetof(BevelButtonData, captionAlignment));
const PropertyAccess kCaptionPosition =
    LayoutField<&BevelButtonData::captionPosition>(offsetof(BevelButtonData, captionPosition));
const PropertyAccess kCaptionDelta = LayoutField<&BevelButtonData::captionDelta>(offsetof(BevelButtonData, captionDelta));
// Reads go straight to the field through the standard getter, while writes go through SetIcon.
// Giving it a plain field access instead would bypass whatever that setter does with the object.
const PropertyAccess kIcon = Through(Accessors::GetObject, SetIcon, offsetof(BevelButtonData, icon));
const PropertyAccess kIconAlignment =
    LayoutField<&BevelButtonData::iconAlignment>(offsetof(BevelButtonData, iconAlignment));
// A deprecated name works as an alias because its row copies this same access: 5 written to IconDX
// is 5 read from IconDeltaX, with no second field to keep in step.
const PropertyAccess kIconDeltaX = LayoutField<&BevelButtonData::iconDeltaX>(offsetof(BevelButtonData, iconDeltaX));
const PropertyAccess kIconDeltaY = LayoutField<&BevelButtonData::iconDeltaY>(offsetof(BevelButtonData, iconDeltaY));
// Takes the standard Int32 access and not LayoutField, so SetLayoutField and its Invalidate call
// play no part in writes to this property.
const PropertyAccess kBevelStyle = Int32Field<Accessors>(offsetof(BevelButtonData, bevelStyle));
// Both classes' Menu rows use this access to the one menu field, though the classic row types it
// MenuItem and the Desktop row DesktopMenuItem. The type is given only in the row, so code that
// reads the field must allow for either.
const PropertyAccess kMenu = Through(Accessors::GetObject, SetMenu, offsetof(BevelButtonData, menu));
const PropertyAccess kMenuStyle = Int32Field<Accessors>(offsetof(BevelButtonData, menuStyle));
// The access width has to match the member: a byte access here, an Int32 one for the colours. An
// Int32 write at a byte member's offset would run over the bytes that follow it.
const PropertyAccess kHasBackgroundColor = ByteField<Accessors>(offsetof(BevelButtonData, hasBackgroundColor));
// Holds a plain colour number for the classic "Color" rows. BackColor and BackgroundColor of the
// classic class both end up here.
const PropertyAccess kBackgroundColor = Int32Field<Accessors>(offsetof(BevelButtonData, backgroundColor));
const PropertyAccess kTextColor = Int32Field<Accessors>(offsetof(BevelButtonData, textColor));
// Colour groups are objects in a field of their own, apart from the Int32 backgroundColor. A row
// typed "ColorGroup" needs this access and a row typed "Color" needs kBackgroundColor; crossing
// them would treat an object reference as a number or a number as an object.
const PropertyAccess kBackgroundColorGroup =
    Through(Accessors::GetObject, SetBackgroundColorGroup, offsetof(BevelButtonData, backgroundColorGroup));
const PropertyAccess kTextColorGroup =
    Through(Accessors::GetObject, SetTextColorGroup, offsetof(BevelButtonData, textColorGroup));
// Reading takes the byte from the field, but writing goes through SetValue, so a new value set by
// the program takes a different path from a plain store.
const PropertyAccess kValue = Through(Accessors::GetByte, SetValue, offsetof(BevelButtonData, value));
// Passes no offset, since both directions are handled by functions of the button. The classic
// MenuValue row alone uses it; the Desktop table has no such property.
const PropertyAccess kMenuValue = Through(GetMenuValue, SetMenuValue);
const PropertyAccess kButtonStyle = Int32Field<Accessors>(offsetof(BevelButtonData, buttonStyle));
const PropertyAccess kAllowFocus = ByteField<Accessors>(offsetof(BevelButtonData, allowFocus));
const PropertyAccess kFontName = Through(Accessors::GetString, SetFontName, offsetof(BevelButtonData, fontName));
// A single-precision access, matching the "single" type that the FontSize and TextSize rows
// declare; the two must change together.
const PropertyAccess kFontSize = SingleField<Accessors>(offsetof(BevelButtonData, fontSize));
// Has its own getter as well as its own setter, and hands over the field's offset too. FontUnit
// and TextUnit both pass through this pair, so they report the same unit.
const PropertyAccess kFontUnit = Through(GetFontUnit, SetFontUnit, offsetof(BevelButtonData, fontUnit));
const PropertyAccess kBold = ByteField<Accessors>(offsetof(BevelButtonData, bold));
const PropertyAccess kItalic = ByteField<Accessors>(offsetof(BevelButtonData, italic));
const PropertyAccess kUnderline = ByteField<Accessors>(offsetof(BevelButtonData, underline));

// The properties both classes publish alike. Each table holds its own copy
// of a row; the host is handed only the tables.
const PropertyDefinition kCaptionProperty =
    Property({.group = kAppearanceGroup, .name = "Caption", .type = "String", .flags = kNoPropertyFlags,
              .access = kCaption});
// The type names the enumeration and the entries point at the same name array that the enumeration
// was built from, so the designer's choices and the declared members can't drift apart.
const PropertyDefinition kCaptionAlignmentProperty =
    Property({.group = kAppearanceGroup, .name = "CaptionAlignment", .type = "CaptionAlignments",
              .flags = kPropertyFlagBit0, .access = kCaptionAlignment, .entries = EntriesOf(gCaptionAlignmentNames)});
const PropertyDefinition kCaptionPositionProperty =
    Property({.group = kAppearanceGroup, .name = "CaptionPosition", .type = "CaptionPositions",
              .flags = kPropertyFlagBit0, .access = kCaptionPosition, .entries = EntriesOf(gCaptionPositionNames)});
// A plain Integer without entries: any number is accepted and stored unchanged by SetLayoutField,
// negative ones included.
const PropertyDefinition kCaptionDeltaProperty =
    Property({.group = kAppearanceGroup, .name = "CaptionDelta", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kCaptionDelta});
const PropertyDefinition kIconProperty =
    Property({.group = kAppearanceGroup, .name = "Icon", .type = "Picture", .flags = kPropertyFlagBit0,
              .access = kIcon});
const PropertyDefinition kIconAlignmentProperty =
    Property({.group = kAppearanceGroup, .name = "IconAlignment", .type = "IconAlignments", .flags = kPropertyFlagBit0,
              .access = kIconAlignment, .entries = EntriesOf(gIconAlignmentNames)});
const PropertyDefinition kIconDeltaXProperty =
    Property({.group = kAppearanceGroup, .name = "IconDeltaX", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kIconDeltaX});
const PropertyDefinition kIconDeltaYProperty =
    Property({.group = kAppearanceGroup, .name = "IconDeltaY", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kIconDeltaY});
const PropertyDefinition kBevelStyleProperty =
    Property({.group = kAppearanceGroup, .name = "BevelStyle", .type = "BevelStyles", .flags = kPropertyFlagBit0,
              .access = kBevelStyle, .entries = EntriesOf(gBevelStyleNames)});
// None of the rows built here is handed over by itself. Adding a shared property takes a
// definition like this one and an entry in each class's table.
const PropertyDefinition kMenuStyleProperty =
    Property({.group = kAppearanceGroup, .name = "MenuStyle", .type = "MenuStyles", .flags = kPropertyFlagBit0,
              .access = kMenuStyle, .entries = EntriesOf(gMenuStyleNames)});
const PropertyDefinition kHasBackgroundColorProperty =
    Property({.group = kAppearanceGroup, .name = "HasBackgroundColor", .type = "Boolean", .flags = kPropertyFlagBit0,
              .access = kHasBackgroundColor});
// Placed in the initial state group, unlike the appearance rows above, though it is reached
// through an access of the same kind.
const PropertyDefinition kValueProperty =
    Property({.group = kInitialStateGroup, .name = "Value", .type = "Boolean", .flags = kPropertyFlagBit0,
              .access = kValue});
const PropertyDefinition kButtonStyleProperty =
    Property({.group = kBehaviorGroup, .name = "ButtonStyle", .type = "ButtonStyles", .flags = kPropertyFlagBit0,
              .access = kButtonStyle, .entries = EntriesOf(gButtonStyleNames)});
const PropertyDefinition kAllowFocusProperty =
    Property({.group = kBehaviorGroup, .name = "AllowFocus", .type = "Boolean", .flags = kPropertyFlagBit0,
              .access = kAllowFocus});
const PropertyDefinition kFontNameProperty =
    Property({.group = kFontGroup, .name = "FontName", .type = "string", .flags = kPropertyFlagBit0,
              .access = kFontName});
const PropertyDefinition kFontSizeProperty =
    Property({.group = kFontGroup, .name = "FontSize", .type = "single", .flags = kPropertyFlagBit0,
              .access = kFontSize});
// "FontUnits" is used as a type name here but isn't declared in gBevelButtonEnums; only the
// entries come from this table's own list.
const PropertyDefinition kFontUnitProperty =
    Property({.group = kFontGroup, .name = "FontUnit", .type = "FontUnits", .flags = kPropertyFlagBit0,
              .access = kFontUnit, .entries = EntriesOf(gFontUnitNames)});
const PropertyDefinition kBoldProperty =
    Property({.group = kFontGroup, .name = "Bold", .type = "boolean", .flags = kPropertyFlagBit0, .access = kBold});
const PropertyDefinition kItalicProperty =
    Property({.group = kFontGroup, .name = "Italic", .type = "boolean", .flags = kPropertyFlagBit0, .access = kItalic});
const PropertyDefinition kUnderlineProperty =
    Property({.group = kFontGroup, .name = "Underline", .type = "boolean", .flags = kPropertyFlagBit0,
              .access = kUnderline});

// The classic class adds the deprecated names, each beside its successor, and
// its own Menu and colour properties.
PropertyDefinition gBevelButtonProperties[] = {
    kCaptionProperty,
    Property({.group = kAppearanceGroup, .name = "CaptionAlign", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kCaptionAlignment, .entries = EntriesOf(gCaptionAlignDesignerEntries),
              .attributes = AttributesOf(gUseCaptionAlignment)}),
    kCaptionAlignmentProperty,
    Property({.group = kAppearanceGroup, .name = "CaptionPlacement", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kCaptionPosition, .entries = EntriesOf(gCaptionPlacementDesignerEntries),
              .attributes = AttributesOf(gUseCaptionPosition)}),
    kCaptionPositionProperty,
    kCaptionDeltaProperty,
    kIconProperty,
    Property({.group = kAppearanceGroup, .name = "IconAlign", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kIconAlignment, .entries = EntriesOf(gIconAlignDesignerEntries),
              .attributes = AttributesOf(gUseIconAlignment)}),
    kIconAlignmentProperty,
    Property({.group = kAppearanceGroup, .name = "IconDX", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kIconDeltaX, .attributes = AttributesOf(gUseIconDeltaX)}),
    Property({.group = kAppearanceGroup, .name = "IconDY", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kIconDeltaY, .attributes = AttributesOf(gUseIconDeltaY)}),
    kIconDeltaXProperty,
    kIconDeltaYProperty,
    Property({.group = kAppearanceGroup, .name = "Bevel", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kBevelStyle, .entries = EntriesOf(gBevelDesignerEntries),
              .attributes = AttributesOf(gUseBevelStyle)}),
    kBevelStyleProperty,
    Property({.group = kAppearanceGroup, .name = "Menu", .type = "MenuItem", .flags = kNoPropertyFlags,
              .access = kMenu}),
    Property({.group = kAppearanceGroup, .name = "HasMenu", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kMenuStyle, .entries = EntriesOf(gHasMenuDesignerEntries),
              .attributes = AttributesOf(gUseMenuStyle)}),
    kMenuStyleProperty,
    Property({.group = kAppearanceGroup, .name = "HasBackColor", .type = "Boolean", .flags = kPropertyFlagBit0,
              .access = kHasBackgroundColor, .attributes = AttributesOf(gUseHasBackgroundColor)}),
    Property({.group = kAppearanceGroup, .name = "BackColor", .type = "Color", .flags = kPropertyFlagBit0,
              .access = kBackgroundColor, .attributes = AttributesOf(gUseBackgroundColor)}),
    kHasBackgroundColorProperty,
    Property({.group = kAppearanceGroup, .name = "BackgroundColor", .type = "Color", .flags = kPropertyFlagBit0,
              .access = kBackgroundColor}),
    Property({.group = kAppearanceGroup, .name = "TextColor", .type = "Color", .flags = kPropertyFlagBit0,
              .access = kTextColor}),
    kValueProperty,
    Property({.group = kInitialStateGroup, .name = "MenuValue", .type = "Integer", .flags = kPropertyFlagBit0,
              .access = kMenuValue, .attributes = AttributesOf(gUseMenuSelectedEvent)}),
    kButtonStyleProperty,
    Property({.group = kBehaviorGroup, .name = "ButtonType", .type = "integer", .flags = kPropertyFlagBit0,
              .access = kButtonStyle, .entries = EntriesOf(gButtonTypeDesignerEntries),
              .attributes = AttributesOf(gUseButtonStyle)}),
    Property({.group = kBehaviorGroup, .name = "AcceptFocus", .type = "Boolean", .flags = kPropertyFlagBit0,
              .access = kAllowFocus, .attributes = AttributesOf(gUseAllowFocus)}),
    kAllowFocusProperty,
    Property({.group = kFontGroup, .name = "TextFont", .type = "string", .flags = kPropertyFlagBit0,
              .access = kFontName, .attributes = AttributesOf(gUseFontName)}),
    Property({.group = kFontGroup, .name = "TextSize", .type = "single", .flags = kPropertyFlagBit0,
              .access = kFontSize, .attributes = AttributesOf(gUseFontSize)}),
    Property({.group = kFontGroup, .name = "TextUnit", .type = "FontUnits", .flags = kPropertyFlagBit0,
              .access = kFontUnit, .entries = EntriesOf(gFontUnitNames), .attributes = AttributesOf(gUseFontUnit)}),
    kFontNameProperty,
    kFontSizeProperty,
    kFontUnitProperty,
    kBoldProperty,
    kItalicProperty,
    kUnderlineProperty,
};

// The Desktop class types Menu by its own menu item and takes its colours as
// colour groups.
PropertyDefinition gDesktopBevelButtonProperties[] = {
    kCaptionProperty,
    kCaptionAlignmentProperty,
    kCaptionPositionProperty,
    kCaptionDeltaProperty,
    kIconProperty,
    kIconAlignmentProperty,
    kIconDeltaXProperty,
    kIconDeltaYProperty,
    kBevelStyleProperty,
    Property({.group = kAppearanceGroup, .name = "Menu", .type = "DesktopMenuItem", .flags = kNoPropertyFlags,
              .access = kMenu}),
    kMenuStyleProperty,
    kHasBackgroundColorProperty,
    Property({.group = kAppearanceGroup, .name = "BackgroundColor", .type = "ColorGroup", .flags = kPropertyFlagBit0,
              .access = kBackgroundColorGroup}),
    Property({.group = kAppearanceGroup, .name = "TextColor", .type = "ColorGroup", .flags = kPropertyFlagBit0,
              .access = kTextColorGroup}),
    kValueProperty,
    kButtonStyleProperty,
    kAllowFocusProperty,
    kFontNameProperty,
    kFontSizeProperty,
    kFontUnitProperty,
    kBoldProperty,
    kItalicProperty,
    kUnderlineProperty,
};

// The legacy row list, deprecated in favour of the Menu property, then the
// action notification receivers, which the Desktop class keeps.
// Listed by both classes; each table holds its own copy of a row.
const MethodDefinition kAddReceiverMethod = {
    .function = ToAnyFunction(AddActionNotificationReceiver),
    .declaration = "addActionNotificationReceiver(receiver As actionNotificationReceiver)"};
// The declaration leaves out the first argument: RemoveActionNotificationReceiver takes the
// control instance and then the receiver, while the text lists the receiver alone. ToAnyFunction
// erases the signature, so the compiler can't compare the two; a change of parameters must be made
// in both.
const MethodDefinition kRemoveReceiverMethod = {
    .function = ToAnyFunction(RemoveActionNotificationReceiver),
    .declaration = "removeActionNotificationReceiver(receiver As actionNotificationReceiver)"};

// The count and the attribute pointer are written separately for each row and must name the same
// array. The List row carries two functions, ListRow for reading and AssignListRow for assigning,
// so one declaration covers both directions; its own text describes the reading form.
MethodDefinition gBevelButtonMethods[] = {
    {.function = ToAnyFunction(DeleteAllRows),
     .declaration = "DeleteAllRows",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    {.function = ToAnyFunction(AddRow),
     .declaration = "AddRow(text As String)",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    {.function = ToAnyFunction(AddSeparator),
     .declaration = "AddSeparator",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    {.function = ToAnyFunction(RemoveRow),
     .declaration = "RemoveRow(row As Integer)",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    {.function = ToAnyFunction(InsertRow),
     .declaration = "InsertRow(row As Integer, text As String)",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    {.function = ToAnyFunction(ListRow),
     .assignFunction = ToAnyFunction(AssignListRow),
     .declaration = "List(row As Integer) As String",
     .attributeCount = CountOf(gUseMenuProperty),
     .attributes = gUseMenuProperty},
    kAddReceiverMethod,
    kRemoveReceiverMethod,
};

// Holds just the receiver pair, so the row list isn't published for the Desktop class, whose menu
// is set through its Menu property.
MethodDefinition gDesktopBevelButtonMethods[] = {kAddReceiverMethod, kRemoveReceiverMethod};

// Designated initialisers must follow the order in which the slots are declared, so a new handler
// goes in at its slot's place and not at the end. Slots left out are dealt with by
// WithUnusedSlotsFilled, which is why the table is built through it and not assigned directly.
constinit ControlBehaviour gBevelButtonBehaviour = WithUnusedSlotsFilled({
    .construct = Construct,
    .destruct = Destruct,
    .redraw = Redraw,
    .mouseDown = MouseDown,
    .mouseDrag = MouseDrag,
    .mouseUp = MouseUp,
    .focusGained = FocusGained,
    .focusLost = FocusLost,
    .keyDown = KeyDown,
    .redrawAt = RedrawAt,
    .slot14 = UpdateAcceleratorSlot,
    .slot15 = ResetDefaultFont,
    .mouseEnter = MouseEnter,
    .mouseExit = MouseExit,
    .actionRequested = ActionRequested,
    .nativeHandle = NoNativeHandle,
    .acceptsFocus = AcceptsFocus,
});

// The bits are combined with OR, so the three listed here add to those common to every class and
// can't clear any of them.
constexpr uint32_t kBevelButtonFlags = kEveryClassFlags | kClassFlagBit3 | kClassFlagBit7 | kClassFlagBit8;
// The designer's toolbar pictures, by the host's picture id.
constexpr uint32_t kBevelButtonToolbarPicture = 172;
// A separate picture from the one above; the record passes them in two different fields, so
// swapping the numbers would compile and exchange the pictures.
constexpr uint32_t kBevelButtonToolbarDownPicture = 173;

}  // namespace

// The classic record, which the Desktop one is derived from.
constexpr ControlDefinition kBevelButtonRecord = {
    .version = kDefinitionVersion,
    .name = "BevelButton",
    .dataSize = sizeof(BevelButtonData),
    .flags = kBevelButtonFlags,
    .toolbarPicture = kBevelButtonToolbarPicture,
    .toolbarDownPicture = kBevelButtonToolbarDownPicture,
    .defaultWidth = 60,
    .defaultHeight = 22,
    .properties = gBevelButtonProperties,
    .propertyCount = CountOf(gBevelButtonProperties),
    .methods = gBevelButtonMethods,
    .methodCount = CountOf(gBevelButtonMethods),
    .events = gBevelButtonEvents,
    .eventCount = CountOf(gBevelButtonEvents),
    .behaviour = &gBevelButtonBehaviour,
    .attributes = gBevelButtonAttributes,
    .attributeCount = CountOf(gBevelButtonAttributes),
    .enums = gBevelButtonEnums,
    .enumCount = CountOf(gBevelButtonEnums),
};

// A modifiable copy of the constexpr record, initialised at compile time. It holds addresses and
// counts, not rows: the property and method tables aren't constinit and may be filled only at load
// time, so nothing should read rows through this record before that has happened.
template <>
constinit ControlDefinition ClassDefinition<ControlClass::BevelButton>::record = kBevelButtonRecord;

// Derives from kBevelButtonRecord and not from the classic class's own record, because that one is
// modifiable and can't be read in a constant initialiser. Only the name and the three row tables
// are given here. The Desktop rows use offsets into BevelButtonData, so both classes depend on
// that one layout, and a field added or moved there affects both.
template <>
constinit ControlDefinition ClassDefinition<ControlClass::DesktopBevelButton>::record =
    DesktopTwin(kBevelButtonRecord, {
        .name = "DesktopBevelButton",
        .properties = RowsOf(gDesktopBevelButtonProperties),
        .methods = RowsOf(gDesktopBevelButtonMethods),
        .events = RowsOf(gDesktopBevelButtonEvents),
    });

}  // namespace vantrel
