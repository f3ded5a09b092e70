// The bevel button's model: its published tables in both generations, the
// state of a new instance, deprecated names reaching their successors'
// fields, the value forms of MenuValue and FontUnit, which setters ask for a
// redraw, the icon, menu and colour-group holds, the small slots, and a
// destruct that gives back every hold exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ControlTestSupport.h"
#include "support/HostTest.h"

namespace {

using vantrel_test::DeprecatedFor;
using vantrel_test::ExpectPropertyRows;
using vantrel_test::ExpectFilledSlots;
using vantrel_test::HostTest;
using vantrel_test::PropertyRow;
using workbench::AttributeInfo;
using workbench::ClassInfo;
using workbench::Control;
using workbench::PropertyInfo;

// ---------------------------------------------------------------------------
// Published tables.

const std::vector<std::string> kCaptionAlignments = {"Left", "Right", "SystemDirection", "Centered"};
// The order of these lists matters as much as the spelling: SixSharedEnumerations compares each
// published enumeration with its vector as a whole, so inserting an entry in the middle shifts
// every later position.
const std::vector<std::string> kCaptionPositions = {"SystemDirection", "Normal",    "RightOfIcon",
                                                    "LeftOfIcon",      "BelowIcon", "AboveIcon"};
const std::vector<std::string> kIconAlignments = {"SystemDirection", "Centered", "Left",       "Right",    "Top",
                                                  "Bottom",          "Topleft",  "BottomLeft", "TopRight", "BottomRight"};
const std::vector<std::string> kBevelStyles = {"Small", "Normal",     "Large",     "Rounded",
                                               "None",  "Round",      "LargeRound", "Disclosure"};
const std::vector<std::string> kMenuStyles = {"None", "Down", "Right"};
const std::vector<std::string> kButtonStyles = {"PushButton", "ToggleButton", "StickyButton"};
// Used for property rows only. FontUnits is not among the six enumerations that
// SixSharedEnumerations expects the button itself to publish.
const std::vector<std::string> kFontUnits = {"Default", "Pixel", "Point", "Inch", "Millimeter"};

// Builds the entry texts of the older integer properties, which list numbered references instead
// of enumeration names: {484, 485} becomes "=#484" and "=#485". The order given is the order
// expected.
std::vector<std::string> DesignerEntries(std::initializer_list<int> numbers) {
  std::vector<std::string> entries;
  for (int number : numbers) entries.push_back("=#" + std::to_string(number));
  return entries;
}

// Attribute values are published with their quotation marks as part of the text, so an expected
// value needs them too. DeprecatedNamesShareTheSuccessorsAccessorsAndField strips them again to
// get a bare property name.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Built on the first call, which comes from a running test, so the namespace-scope vectors it
// copies from are already filled. The returned reference stays valid for the rest of the run. A
// deprecated row carries the name of its successor, except MenuValue, whose text points to an
// event.
const std::vector<PropertyRow>& ClassicProperties() {
  static const std::vector<PropertyRow> properties = {
      {"Appearance", "Caption", "String", 0, {}, {}},
      {"Appearance", "CaptionAlign", "Integer", 1, DesignerEntries({484, 485, 486, 487}), DeprecatedFor("CaptionAlignment")},
      {"Appearance", "CaptionAlignment", "CaptionAlignments", 1, kCaptionAlignments, {}},
      {"Appearance", "CaptionPlacement", "Integer", 1, DesignerEntries({488, 489, 490, 491, 492, 493}),
       DeprecatedFor("CaptionPosition")},
      {"Appearance", "CaptionPosition", "CaptionPositions", 1, kCaptionPositions, {}},
      {"Appearance", "CaptionDelta", "Integer", 1, {}, {}},
      {"Appearance", "Icon", "Picture", 1, {}, {}},
      {"Appearance", "IconAlign", "Integer", 1, DesignerEntries({474, 475, 476, 477, 478, 479, 480, 481, 482, 483}),
       DeprecatedFor("IconAlignment")},
      {"Appearance", "IconAlignment", "IconAlignments", 1, kIconAlignments, {}},
      {"Appearance", "IconDX", "Integer", 1, {}, DeprecatedFor("IconDeltaX")},
      {"Appearance", "IconDY", "Integer", 1, {}, DeprecatedFor("IconDeltaY")},
      {"Appearance", "IconDeltaX", "Integer", 1, {}, {}},
      {"Appearance", "IconDeltaY", "Integer", 1, {}, {}},
      {"Appearance", "Bevel", "Integer", 1, DesignerEntries({468, 469, 470, 241, 240, 242, 243, 244}),
       DeprecatedFor("BevelStyle")},
      {"Appearance", "BevelStyle", "BevelStyles", 1, kBevelStyles, {}},
      {"Appearance", "Menu", "MenuItem", 0, {}, {}},
      {"Appearance", "HasMenu", "Integer", 1, DesignerEntries({494, 495, 496}), DeprecatedFor("MenuStyle")},
      {"Appearance", "MenuStyle", "MenuStyles", 1, kMenuStyles, {}},
      {"Appearance", "HasBackColor", "Boolean", 1, {}, DeprecatedFor("HasBackgroundColor")},
      {"Appearance", "BackColor", "Color", 1, {}, DeprecatedFor("BackgroundColor")},
      {"Appearance", "HasBackgroundColor", "Boolean", 1, {}, {}},
      {"Appearance", "BackgroundColor", "Color", 1, {}, {}},
      {"Appearance", "TextColor", "Color", 1, {}, {}},
      {"Initial State", "Value", "Boolean", 1, {}, {}},
      {"Initial State", "MenuValue", "Integer", 1, {}, DeprecatedFor("Use MenuSelected event")},
      {"Behavior", "ButtonStyle", "ButtonStyles", 1, kButtonStyles, {}},
      {"Behavior", "ButtonType", "integer", 1, DesignerEntries({471, 472, 473}), DeprecatedFor("ButtonStyle")},
      {"Behavior", "AcceptFocus", "Boolean", 1, {}, DeprecatedFor("AllowFocus")},
      {"Behavior", "AllowFocus", "Boolean", 1, {}, {}},
      {"Font", "TextFont", "string", 1, {}, DeprecatedFor("FontName")},
      {"Font", "TextSize", "single", 1, {}, DeprecatedFor("FontSize")},
      {"Font", "TextUnit", "FontUnits", 1, kFontUnits, DeprecatedFor("FontUnit")},
      {"Font", "FontName", "string", 1, {}, {}},
      {"Font", "FontSize", "single", 1, {}, {}},
      {"Font", "FontUnit", "FontUnits", 1, kFontUnits, {}},
      {"Font", "Bold", "boolean", 1, {}, {}},
      {"Font", "Italic", "boolean", 1, {}, {}},
      {"Font", "Underline", "boolean", 1, {}, {}},
  };
  return properties;
}

// The desktop generation drops every row that is deprecated in the classic table, MenuValue
// included. What remains keeps its classic type apart from Menu, which becomes a DesktopMenuItem,
// and the two colours, which become ColorGroup objects instead of plain Color values.
const std::vector<PropertyRow>& DesktopProperties() {
  static const std::vector<PropertyRow> properties = {
      {"Appearance", "Caption", "String", 0, {}, {}},
      {"Appearance", "CaptionAlignment", "CaptionAlignments", 1, kCaptionAlignments, {}},
      {"Appearance", "CaptionPosition", "CaptionPositions", 1, kCaptionPositions, {}},
      {"Appearance", "CaptionDelta", "Integer", 1, {}, {}},
      {"Appearance", "Icon", "Picture", 1, {}, {}},
      {"Appearance", "IconAlignment", "IconAlignments", 1, kIconAlignments, {}},
      {"Appearance", "IconDeltaX", "Integer", 1, {}, {}},
      {"Appearance", "IconDeltaY", "Integer", 1, {}, {}},
      {"Appearance", "BevelStyle", "BevelStyles", 1, kBevelStyles, {}},
      {"Appearance", "Menu", "DesktopMenuItem", 0, {}, {}},
      {"Appearance", "MenuStyle", "MenuStyles", 1, kMenuStyles, {}},
      {"Appearance", "HasBackgroundColor", "Boolean", 1, {}, {}},
      {"Appearance", "BackgroundColor", "ColorGroup", 1, {}, {}},
      {"Appearance", "TextColor", "ColorGroup", 1, {}, {}},
      {"Initial State", "Value", "Boolean", 1, {}, {}},
      {"Behavior", "ButtonStyle", "ButtonStyles", 1, kButtonStyles, {}},
      {"Behavior", "AllowFocus", "Boolean", 1, {}, {}},
      {"Font", "FontName", "string", 1, {}, {}},
      {"Font", "FontSize", "single", 1, {}, {}},
      {"Font", "FontUnit", "FontUnits", 1, kFontUnits, {}},
      {"Font", "Bold", "boolean", 1, {}, {}},
      {"Font", "Italic", "boolean", 1, {}, {}},
      {"Font", "Underline", "boolean", 1, {}, {}},
  };
  return properties;
}

// Needs no control instance: these tests read only the class descriptions the host's registry
// holds after registration.
class BevelButtonTablesTest : public HostTest {};

TEST_F(BevelButtonTablesTest, PropertyTablesOfBothGenerations) {
  ExpectPropertyRows(host().registry().Class("BevelButton"), ClassicProperties());
  ExpectPropertyRows(host().registry().Class("DesktopBevelButton"), DesktopProperties());
}

// Compares accessor pointers and the parameter passed to them rather than values. When all three
// agree, the old and the new name run the same code on the same field.
// EveryDeprecatedNameAndItsSuccessorReachOneField checks the same rule through real reads and
// writes.
TEST_F(BevelButtonTablesTest, DeprecatedNamesShareTheSuccessorsAccessorsAndField) {
  const ClassInfo& cls = host().registry().Class("BevelButton");
  for (const PropertyInfo& deprecated : cls.properties) {
    // MenuValue is deprecated in favour of an event, so its text "Use MenuSelected event" names no
    // property and the lookup below would find nothing.
    if (deprecated.attributes.empty() || deprecated.name == "MenuValue") continue;
    std::string successor = deprecated.attributes[0].value.value();
    // Cuts off the surrounding quotation marks: the 18 characters of "CaptionAlignment" with its
    // quotes become the 16 of the bare name, the form FindProperty is given.
    successor = successor.substr(1, successor.size() - 2);
    SCOPED_TRACE(deprecated.name + " -> " + successor);
    const PropertyInfo* current = cls.FindProperty(successor);
    // Has to be an ASSERT, because the following lines dereference the pointer. It also ends the
    // loop, so later deprecated names go unchecked once one successor is missing.
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(deprecated.getter, current->getter);
    EXPECT_EQ(deprecated.setter, current->setter);
    EXPECT_EQ(deprecated.param, current->param);
  }
}

// The classic class publishes six row methods followed by two receiver methods, while the desktop
// class publishes only the receiver pair. Both the declarations and their order are fixed here.
TEST_F(BevelButtonTablesTest, MethodsWithTheAssignmentFormOfList) {
  const std::vector<std::string> rowMethods = {"DeleteAllRows",
                                               "AddRow(text As String)",
                                               "AddSeparator",
                                               "RemoveRow(row As Integer)",
                                               "InsertRow(row As Integer, text As String)",
                                               "List(row As Integer) As String"};
  const std::vector<std::string> receiverMethods = {
      "addActionNotificationReceiver(receiver As actionNotificationReceiver)",
      "removeActionNotificationReceiver(receiver As actionNotificationReceiver)"};
  const ClassInfo& classic = host().registry().Class("BevelButton");
  const ClassInfo& desktop = host().registry().Class("DesktopBevelButton");
  // These size checks guard the indexing below: with eight classic methods, i - rowMethods.size()
  // reaches at most 1, the last index of receiverMethods.
  ASSERT_EQ(classic.methods.size(), 8u);
  ASSERT_EQ(desktop.methods.size(), 2u);
  for (size_t i = 0; i < classic.methods.size(); ++i) {
    const workbench::MethodInfo& method = classic.methods[i];
    const bool isRowMethod = i < rowMethods.size();
    SCOPED_TRACE(method.declaration);
    EXPECT_EQ(method.declaration, isRowMethod ? rowMethods[i] : receiverMethods[i - rowMethods.size()]);
    EXPECT_EQ(method.flags, 0u);
    EXPECT_NE(method.function, nullptr);
    // List is the one method that can also stand on the left of an assignment, so it alone must
    // have a second function. Comparing two booleans checks both directions: List has one, and the
    // other methods have none.
    EXPECT_EQ(method.assignFunction != nullptr, method.declaration == "List(row As Integer) As String");
    if (isRowMethod) {
      EXPECT_EQ(method.attributes, (std::vector<AttributeInfo>{{"Deprecated", Quoted("Use Menu property")}}));
    } else {
      EXPECT_TRUE(method.attributes.empty());
    }
  }
  for (size_t i = 0; i < desktop.methods.size(); ++i) {
    EXPECT_EQ(desktop.methods[i].declaration, receiverMethods[i]);
    // Offset 6 skips the classic row methods, so desktop entries 0 and 1 are compared with classic
    // entries 6 and 7. Both generations must register the very same receiver functions.
    EXPECT_EQ(desktop.methods[i].function, classic.methods[6 + i].function);
    EXPECT_EQ(desktop.methods[i].assignFunction, nullptr);
    EXPECT_TRUE(desktop.methods[i].attributes.empty());
  }
}

// Code that raises an event by its index can serve both classes only while the two tables stay in
// step. Action and Pressed both sit at index 2, for example, although their names differ. Add or
// move an event in both tables together.
TEST_F(BevelButtonTablesTest, EventsAtTheSameIndexInBothGenerations) {
  const std::vector<std::string> classicEvents = {"MouseUp(X As Integer, Y As Integer) As Boolean",
                                                  "MouseDown(X As Integer, Y As Integer) As Boolean",
                                                  "Action",
                                                  "GotFocus",
                                                  "LostFocus",
                                                  "MenuSelected(selectedItem As MenuItem)"};
  const std::vector<std::string> desktopEvents = {"MouseUp(X As Integer, Y As Integer)",
                                                  "MouseDown(X As Integer, Y As Integer) As Boolean",
                                                  "Pressed",
                                                  "FocusReceived",
                                                  "FocusLost",
                                                  "MenuSelected(selectedItem As DesktopMenuItem)"};
  const ClassInfo& classic = host().registry().Class("BevelButton");
  const ClassInfo& desktop = host().registry().Class("DesktopBevelButton");
  // Both sizes must be six before the loop, which uses one index for four containers.
  ASSERT_EQ(classic.events.size(), classicEvents.size());
  ASSERT_EQ(desktop.events.size(), desktopEvents.size());
  EXPECT_NE(classic.eventsTable, desktop.eventsTable) << "each class has its own tokens";
  for (size_t i = 0; i < classicEvents.size(); ++i) {
    EXPECT_EQ(classic.events[i].declaration, classicEvents[i]);
    EXPECT_EQ(desktop.events[i].declaration, desktopEvents[i]);
    // Only MenuSelected, at index 5, carries an attribute, and it does so in both generations.
    // API2Only is a bare marker, so its value is nullopt, unlike the quoted texts of the
    // Deprecated attributes.
    const std::vector<AttributeInfo> expected =
        i == 5 ? std::vector<AttributeInfo>{{"API2Only", std::nullopt}} : std::vector<AttributeInfo>{};
    EXPECT_EQ(classic.events[i].attributes, expected) << classicEvents[i];
    EXPECT_EQ(desktop.events[i].attributes, expected) << desktopEvents[i];
  }
}

TEST_F(BevelButtonTablesTest, SixSharedEnumerations) {
  const ClassInfo& classic = host().registry().Class("BevelButton");
  const ClassInfo& desktop = host().registry().Class("DesktopBevelButton");
  // Both classes point at one and the same table, so checking the classic entries below covers the
  // desktop class as well.
  EXPECT_EQ(classic.enumsTable, desktop.enumsTable);
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"BevelStyles", kBevelStyles},        {"ButtonStyles", kButtonStyles},
      {"CaptionPositions", kCaptionPositions}, {"CaptionAlignments", kCaptionAlignments},
      {"IconAlignments", kIconAlignments},  {"MenuStyles", kMenuStyles},
  };
  ASSERT_EQ(classic.enums.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(classic.enums[i].name, expected[i].first);
    EXPECT_EQ(classic.enums[i].type, "Integer");
    EXPECT_EQ(classic.enums[i].flags, 32u);
    EXPECT_EQ(classic.enums[i].entries, expected[i].second) << expected[i].first;
    EXPECT_EQ(classic.enums[i].attributeCount, 0u);
    EXPECT_EQ(classic.enums[i].attributes, nullptr);
  }
}

// The two classes share one behaviour table and report the same instance data size, which is why
// the slot list is checked for the classic class only.
TEST_F(BevelButtonTablesTest, SharedBehaviourFillsExactlyItsSlots) {
  const ClassInfo& classic = host().registry().Class("BevelButton");
  const ClassInfo& desktop = host().registry().Class("DesktopBevelButton");
  EXPECT_EQ(classic.behaviourTable, desktop.behaviourTable);
  EXPECT_EQ(classic.dataSize, desktop.dataSize);
  // The gaps are deliberate parts of the expectation: 11, 13, 18 and 22 to 24 are not listed.
  // Filling a new slot means extending this list. Slots 14 and 15 are called directly in the
  // instance tests below.
  ExpectFilledSlots(classic, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16, 17, 19, 20, 21, 25});
}

// ---------------------------------------------------------------------------
// Instances.

class BevelButtonModelTest : public vantrel_test::HostTestWithParam<const char*> {
 protected:
  // Creates a new control on each call, so a test calls it once and keeps the reference.
  Control& Button() { return Create(GetParam(), 10, 20, 32, 80); }
  // The parameter is a C string. Converting it to std::string compares the text, where == on two
  // char pointers would compare addresses.
  bool IsDesktop() const { return std::string(GetParam()) == "DesktopBevelButton"; }
};

// Reads everything before any setter has run, so the values can only come from construction.
// Several later tests rely on these defaults, for instance on AllowFocus being on and on no
// accelerator having been registered.
TEST_P(BevelButtonModelTest, NewInstanceDefaults) {
  Control& button = Button();
  EXPECT_EQ(button.GetString("Caption"), "Ünïcødé ✓");
  EXPECT_EQ(button.GetString("FontName"), "DejaVu Sans");
  // These two do not start at zero. Counted from zero in the lists above, 1 is "Normal" among the
  // caption positions and 3 is "Centered" among the caption alignments.
  EXPECT_EQ(button.GetInteger("CaptionPosition"), 1);
  EXPECT_EQ(button.GetInteger("CaptionAlignment"), 3);
  EXPECT_EQ(button.GetSingle("FontSize"), 0.0f);
  EXPECT_EQ(button.GetInteger("FontUnit"), 0);
  EXPECT_TRUE(button.GetBoolean("AllowFocus"));
  for (const char* zero : {"MenuStyle", "ButtonStyle", "BevelStyle", "IconAlignment", "IconDeltaX", "IconDeltaY",
                           "CaptionDelta"}) {
    EXPECT_EQ(button.GetInteger(zero), 0) << zero;
  }
  for (const char* off : {"Value", "HasBackgroundColor", "Bold", "Italic", "Underline"}) {
    EXPECT_FALSE(button.GetBoolean(off)) << off;
  }
  EXPECT_FALSE(button.GetObject("Icon"));
  EXPECT_FALSE(button.GetObject("Menu"));
  // The colour properties need different getters in each generation: the desktop class answers a
  // ColorGroup object, empty at first, and the classic class a plain number. MenuValue exists only
  // in the classic class.
  if (IsDesktop()) {
    EXPECT_FALSE(button.GetObject("BackgroundColor"));
    EXPECT_FALSE(button.GetObject("TextColor"));
  } else {
    EXPECT_EQ(button.GetInteger("TextColor"), 0);
    EXPECT_EQ(button.GetInteger("BackgroundColor"), 0);
    EXPECT_EQ(button.GetInteger("MenuValue"), 0);
  }
  EXPECT_EQ(button.NativeHandle(), nullptr) << "the hidden GtkButton is never handed to the host";
  EXPECT_TRUE(button.AcceptsFocus());
  EXPECT_EQ(button.invalidateCount(), 0) << "construct neither invalidates";
  EXPECT_TRUE(host().logs().acceleratorCalls().empty()) << "nor registers an accelerator";
}

// One row of the redraw table: which property to set, through which kind of setter, and whether
// that must cause exactly one redraw request or none.
struct SetterCase {
  const char* property;
  // Chooses the Set call and the value used. ColorGroup stands for a group object on the desktop
  // class but for an integer colour on the classic one.
  enum Kind { Integer, Boolean, Single, String, Picture, Menu, ColorGroup } kind;
  bool invalidates;
  // Set for a property that the desktop class does not publish; such a row is skipped there.
  bool classicOnly;
};

// Caption, icon placement and Value ask for a redraw, while style, font, menu and colour setters
// only store. Deprecated names other than MenuValue need no rows, since they share their
// successor's setter. A new property belongs here with its expected behaviour.
const SetterCase kSetterCases[] = {
    {"Value", SetterCase::Boolean, true, false},
    {"Caption", SetterCase::String, true, false},
    {"Icon", SetterCase::Picture, true, false},
    {"CaptionAlignment", SetterCase::Integer, true, false},
    {"CaptionPosition", SetterCase::Integer, true, false},
    {"CaptionDelta", SetterCase::Integer, true, false},
    {"IconAlignment", SetterCase::Integer, true, false},
    {"IconDeltaX", SetterCase::Integer, true, false},
    {"IconDeltaY", SetterCase::Integer, true, false},
    {"BevelStyle", SetterCase::Integer, false, false},
    {"ButtonStyle", SetterCase::Integer, false, false},
    {"MenuStyle", SetterCase::Integer, false, false},
    {"HasBackgroundColor", SetterCase::Boolean, false, false},
    {"AllowFocus", SetterCase::Boolean, false, false},
    {"FontName", SetterCase::String, false, false},
    {"FontSize", SetterCase::Single, false, false},
    {"FontUnit", SetterCase::Integer, false, false},
    {"Bold", SetterCase::Boolean, false, false},
    {"Italic", SetterCase::Boolean, false, false},
    {"Underline", SetterCase::Boolean, false, false},
    {"Menu", SetterCase::Menu, false, false},
    {"BackgroundColor", SetterCase::ColorGroup, false, false},
    {"TextColor", SetterCase::ColorGroup, false, false},
    {"MenuValue", SetterCase::Integer, false, true},
};

// One button goes through the whole table, so values set by earlier rows stay in place while later
// rows run.
TEST_P(BevelButtonModelTest, WhichSettersAskForARedraw) {
  Control& button = Button();
  workbench::Picture& picture = host().MakePicture(16, 16);
  // The Menu property is typed MenuItem in one generation and DesktopMenuItem in the other, so the
  // menu handed over has to match the class under test.
  workbench::Menu& menu = host().MakeMenu(IsDesktop() ? workbench::MenuKind::DesktopMenuItem
                                                      : workbench::MenuKind::MenuItem);
  workbench::ColorGroup& group = host().MakeColorGroup(0x336699);
  for (const SetterCase& c : kSetterCases) {
    if (c.classicOnly && IsDesktop()) continue;
    SCOPED_TRACE(c.property);
    // Without this reset the count would add up over the rows, and the expected 1 would hold for
    // the first redrawing setter only.
    button.ClearInvalidations();
    switch (c.kind) {
      case SetterCase::Integer:
        // 2 differs from the default of every integer property in the table (0, 1 or 3), so each
        // of these calls really changes the value.
        button.SetInteger(c.property, 2);
        break;
      case SetterCase::Boolean:
        button.SetBoolean(c.property, true);
        break;
      case SetterCase::Single:
        button.SetSingle(c.property, 11.5f);
        break;
      case SetterCase::String:
        button.SetString(c.property, "Text");
        break;
      case SetterCase::Picture:
        button.SetObject(c.property, picture);
        break;
      case SetterCase::Menu:
        button.SetObject(c.property, menu);
        break;
      case SetterCase::ColorGroup:
        if (IsDesktop()) {
          button.SetObject(c.property, group);
        } else {
          button.SetInteger(c.property, 0x336699);
        }
        break;
    }
    // An exact count, so a setter that asks twice fails as well. It is an ASSERT because the next
    // check reads element 0, which exists only if a request was recorded.
    ASSERT_EQ(button.invalidateCount(), c.invalidates ? 1 : 0);
    if (c.invalidates) {
      EXPECT_TRUE(button.invalidations()[0].argument) << "erase background";
    }
  }
}

TEST_P(BevelButtonModelTest, CaptionSetterRenewsTheAccelerator) {
  Control& button = Button();
  button.SetString("Caption", "&Save");
  // Construction registers nothing, so this single entry must come from the caption setter. The
  // accelerator gets the caption with its ampersand, and the property also reads back unstripped.
  ASSERT_EQ(host().logs().acceleratorCalls().size(), 1u);
  EXPECT_EQ(host().logs().acceleratorCalls()[0].caption, "&Save");
  EXPECT_EQ(button.GetString("Caption"), "&Save");

  // Slot 14 redraws and renews the accelerator of the current caption.
  button.ClearInvalidations();
  // None of the checks below depends on the argument. The caption has not changed since the setter
  // ran, so the second accelerator entry shows that the slot registers again even for an unchanged
  // text.
  button.Slot14(0xdeadbeef);
  EXPECT_EQ(button.invalidateCount(), 1);
  ASSERT_EQ(host().logs().acceleratorCalls().size(), 2u);
  EXPECT_EQ(host().logs().acceleratorCalls()[1].caption, "&Save");
}

// The slot overwrites name and size but leaves the unit alone, and unlike slot 14 it does not ask
// for a redraw.
TEST_P(BevelButtonModelTest, DefaultFontSlotTakesTheHostsNameAndSize) {
  Control& button = Button();
  button.SetString("FontName", "DejaVu Serif");
  // A unit other than the default 0 is needed here, otherwise a slot that reset the unit would go
  // unnoticed.
  button.SetInteger("FontUnit", 2);
  // The host's options change after the button exists, so the slot has to read them when it runs;
  // values remembered from construction would fail the checks.
  host().options().defaultFont = "DejaVu Sans Mono";
  host().options().defaultFontSize = 13;
  button.ClearInvalidations();
  button.Slot15();
  EXPECT_EQ(button.GetString("FontName"), "DejaVu Sans Mono");
  EXPECT_EQ(button.GetSingle("FontSize"), 13.0f);
  EXPECT_EQ(button.GetInteger("FontUnit"), 2) << "the unit stays";
  EXPECT_EQ(button.invalidateCount(), 0);
}

// The unit is stored in one byte and read back unsigned, without being limited to the five
// published entries.
TEST_P(BevelButtonModelTest, FontUnitKeepsTheLowEightBits) {
  Control& button = Button();
  // 260 is 256 + 4 and leaves 4, 256 leaves 0, and -1 has all eight low bits set and so reads as
  // 255. Only the first element is spelled std::pair; it fixes the type for the rest.
  for (auto [set, read] : {std::pair{260, 4}, {3, 3}, {255, 255}, {256, 0}, {-1, 255}}) {
    button.SetInteger("FontUnit", set);
    EXPECT_EQ(button.GetInteger("FontUnit"), read) << set;
  }
}

TEST_P(BevelButtonModelTest, AcceptsFocusFollowsAllowFocus) {
  Control& button = Button();
  // Off comes first because a new button already accepts focus; switching it on again then shows
  // that the answer follows the property both ways.
  button.SetBoolean("AllowFocus", false);
  EXPECT_FALSE(button.AcceptsFocus());
  button.SetBoolean("AllowFocus", true);
  EXPECT_TRUE(button.AcceptsFocus());
}

// An icon costs the button two things, a hold on the picture and a lock on its description. They
// must rise and fall together through setting, setting again, replacing and clearing.
TEST_P(BevelButtonModelTest, IconHoldsThePictureAndItsDescription) {
  Control& button = Button();
  workbench::Picture& first = host().MakePicture(16, 16);
  workbench::Picture& second = host().MakePicture(8, 8);

  button.SetObject("Icon", first);
  EXPECT_EQ(first.pluginHolds(), 1);
  EXPECT_EQ(first.descriptionLocks(), 1);

  // Whatever order the setter takes and releases in, assigning the picture it already has must end
  // with one hold and one lock, neither doubled nor lost.
  button.SetObject("Icon", first);  // the same picture again
  EXPECT_EQ(first.pluginHolds(), 1);
  EXPECT_EQ(first.descriptionLocks(), 1);

  button.SetObject("Icon", second);
  EXPECT_EQ(first.pluginHolds(), 0);
  EXPECT_EQ(first.descriptionLocks(), 0);
  EXPECT_EQ(second.pluginHolds(), 1);
  EXPECT_EQ(second.descriptionLocks(), 1);
  {
    // The inner block ends the life of this reference before the icon is cleared, so it cannot
    // affect the counts checked afterwards.
    workbench::HostRef read = button.GetObject("Icon");
    EXPECT_EQ(read.object(), second.handle());
    EXPECT_EQ(second.pluginHolds(), 1) << "the getter hands out a hold of its own";
  }

  // Null is a valid value and means no icon: the old picture loses both its hold and its lock, and
  // the getter answers an empty reference.
  button.SetObject("Icon", nullptr);
  EXPECT_EQ(second.pluginHolds(), 0);
  EXPECT_EQ(second.descriptionLocks(), 0);
  EXPECT_FALSE(button.GetObject("Icon"));
}

TEST_P(BevelButtonModelTest, MenuIsHeldAndReplaced) {
  Control& button = Button();
  const auto kind = IsDesktop() ? workbench::MenuKind::DesktopMenuItem : workbench::MenuKind::MenuItem;
  workbench::Menu& first = host().MakeMenu(kind);
  workbench::Menu& second = host().MakeMenu(kind);
  button.SetObject("Menu", first);
  // Replaced directly, without passing through null, so the setter itself has to release the first
  // menu.
  button.SetObject("Menu", second);
  EXPECT_EQ(first.pluginHolds(), 0);
  EXPECT_EQ(second.pluginHolds(), 1);
  EXPECT_EQ(button.GetObject("Menu").object(), second.handle());
}

// Fills each holding property the generation offers, checks for exactly one hold apiece, then
// destroys the button and expects zero. A new field that holds a host object should be added to
// this test.
TEST_P(BevelButtonModelTest, DestructGivesBackEveryHoldOnce) {
  Control& button = Button();
  workbench::Picture& icon = host().MakePicture(16, 16);
  workbench::Menu& menu =
      host().MakeMenu(IsDesktop() ? workbench::MenuKind::DesktopMenuItem : workbench::MenuKind::MenuItem);
  workbench::Receiver& first = host().MakeReceiver("first");
  workbench::Receiver& second = host().MakeReceiver("second");
  workbench::ColorGroup& background = host().MakeColorGroup(0xff0000);
  workbench::ColorGroup& text = host().MakeColorGroup(0x00ff00);
  button.SetObject("Icon", icon);
  button.SetObject("Menu", menu);
  // Methods are looked up by their full declaration, so this text must match the published one
  // from the tables test.
  button.Call("addActionNotificationReceiver(receiver As actionNotificationReceiver)", {first.handle()});
  button.Call("addActionNotificationReceiver(receiver As actionNotificationReceiver)", {second.handle()});
  if (IsDesktop()) {
    button.SetObject("BackgroundColor", background);
    button.SetObject("TextColor", text);
  } else {
    // Row methods exist only in the classic class. They run after Menu has been assigned, and the
    // check below still expects a single hold on that menu.
    button.Call("AddRow(text As String)", {"One"});
    button.Call("AddSeparator");
    button.Call("AddRow(text As String)", {"Two"});
  }
  // Assigning a colour group does not switch the background on, so the flag has to be set before
  // the redraw for a background to be painted at all.
  button.SetBoolean("HasBackgroundColor", true);
  workbench::Graphics& graphics = host().MakeRedrawGraphics(button);
  button.Redraw(graphics);  // creates the background provider

  // The element type is spelled out because the four pointers have different types, from which a
  // braced list could not deduce a common one.
  for (workbench::HostItem* item : std::vector<workbench::HostItem*>{&icon, &menu, &first, &second}) {
    EXPECT_EQ(item->pluginHolds(), 1) << item->Describe();
  }
  // In the classic run the two groups exist but are never handed to the button, so there is no
  // hold to expect before the destruct.
  if (IsDesktop()) {
    EXPECT_EQ(background.pluginHolds(), 1);
    EXPECT_EQ(text.pluginHolds(), 1);
  }
  host().Destroy(button);
  // The items belong to the host and outlive the button, which is why their counts can still be
  // read here. Zero rules out a hold kept; a hold given back twice would not leave zero either.
  for (workbench::HostItem* item :
       std::vector<workbench::HostItem*>{&icon, &menu, &first, &second, &background, &text}) {
    EXPECT_EQ(item->pluginHolds(), 0) << item->Describe();
  }
  EXPECT_EQ(icon.descriptionLocks(), 0);
  // Looks beyond the items named above, to whatever else the ledger recorded during the test, such
  // as what the redraw and the row methods brought about.
  EXPECT_TRUE(host().ledger().Leaks().empty());
}

// Runs each TEST_P of this fixture once per class name. A test that needs a property of one
// generation only must branch on IsDesktop or go into one of the fixtures below.
INSTANTIATE_TEST_SUITE_P(BothGenerations, BevelButtonModelTest,
                         ::testing::Values("BevelButton", "DesktopBevelButton"));

// ---------------------------------------------------------------------------
// Classic only: deprecated names and the classic colours and MenuValue.

class ClassicBevelButtonTest : public HostTest {
 protected:
  Control& Button() { return Create("BevelButton", 10, 20, 32, 80); }
};

// Writes through one name and reads through the other, in both directions, so a name that had its
// own copy of the field would show up.
TEST_F(ClassicBevelButtonTest, EveryDeprecatedNameAndItsSuccessorReachOneField) {
  struct Pair {
    const char* deprecated;
    const char* successor;
    enum { Integer, Boolean, Single, String } kind;
  };
  // Lists each deprecated classic property except MenuValue, which has no successor to pair with.
  const Pair pairs[] = {
      {"CaptionAlign", "CaptionAlignment", Pair::Integer}, {"CaptionPlacement", "CaptionPosition", Pair::Integer},
      {"IconAlign", "IconAlignment", Pair::Integer},       {"IconDX", "IconDeltaX", Pair::Integer},
      {"IconDY", "IconDeltaY", Pair::Integer},             {"Bevel", "BevelStyle", Pair::Integer},
      {"HasMenu", "MenuStyle", Pair::Integer},             {"HasBackColor", "HasBackgroundColor", Pair::Boolean},
      {"BackColor", "BackgroundColor", Pair::Integer},     {"ButtonType", "ButtonStyle", Pair::Integer},
      {"AcceptFocus", "AllowFocus", Pair::Boolean},        {"TextFont", "FontName", Pair::String},
      {"TextSize", "FontSize", Pair::Single},              {"TextUnit", "FontUnit", Pair::Integer},
  };
  Control& button = Button();
  int next = 1;
  for (const Pair& pair : pairs) {
    // The first pass writes the old name and reads the new one, the second pass the reverse.
    for (auto [writer, reader] : {std::pair{pair.deprecated, pair.successor}, {pair.successor, pair.deprecated}}) {
      SCOPED_TRACE(std::string(writer) + " -> " + reader);
      // Gives each pass its own number, 2 to 29 over the fourteen pairs, so a value left by the
      // previous pass cannot satisfy the check. The numbers must stay below 256, because FontUnit,
      // which gets 28 and 29, keeps only eight bits.
      ++next;
      switch (pair.kind) {
        case Pair::Integer:
          button.SetInteger(writer, next);
          EXPECT_EQ(button.GetInteger(reader), next);
          break;
        case Pair::Boolean: {
          // A boolean cannot take the running number, so the opposite of the current value is
          // written, which makes each pass a real change. AllowFocus starts on and therefore goes
          // off, then on again.
          const bool value = button.GetBoolean(reader) ? false : true;
          button.SetBoolean(writer, value);
          EXPECT_EQ(button.GetBoolean(reader), value);
          break;
        }
        case Pair::Single:
          // 26.5 and 27.5 are exactly representable as float, so the exact comparison is sound.
          button.SetSingle(writer, next + 0.5f);
          EXPECT_EQ(button.GetSingle(reader), next + 0.5f);
          break;
        case Pair::String:
          button.SetString(writer, "Font " + std::to_string(next));
          EXPECT_EQ(button.GetString(reader), "Font " + std::to_string(next));
          break;
      }
    }
  }
}

TEST_F(ClassicBevelButtonTest, MenuValueKeepsSixteenBitsWithSign) {
  Control& button = Button();
  // The value is cut to sixteen bits and read back signed: 32768 becomes -32768, 65537 is 65536 +
  // 1 and leaves 1, and 40000 - 65536 gives -25536. Values up to 32767 pass unchanged.
  for (auto [set, read] : {std::pair{-1, -1}, {2, 2}, {32767, 32767}, {32768, -32768}, {65537, 1}, {40000, -25536}}) {
    button.SetInteger("MenuValue", set);
    EXPECT_EQ(button.GetInteger("MenuValue"), read) << set;
  }
}

TEST_F(ClassicBevelButtonTest, ClassicColoursAreStoredAsGiven) {
  Control& button = Button();
  button.SetInteger("BackgroundColor", 0x336699);
  button.SetInteger("TextColor", 0x102030);
  // Written under the new name and read under the old one, so this covers the shared field as well
  // as the unchanged number.
  EXPECT_EQ(button.GetInteger("BackColor"), 0x336699);
  EXPECT_EQ(button.GetInteger("TextColor"), 0x102030);
}

// ---------------------------------------------------------------------------
// Desktop only: the ColorGroup setters.

class DesktopBevelButtonColorTest : public HostTest {};

// The button asks a group for its colour once, at assignment, and keeps the group itself only for
// the getter and the hold.
TEST_F(DesktopBevelButtonColorTest, GroupsAreHeldAndTheirColourTakenOnce) {
  Control& button = Create("DesktopBevelButton", 0, 0, 22, 60);
  workbench::ColorGroup& red = host().MakeColorGroup(0xff0000);
  workbench::ColorGroup& blue = host().MakeColorGroup(0x0000ff);
  button.SetObject("BackgroundColor", red);
  EXPECT_EQ(red.convertCount(), 1);
  EXPECT_EQ(red.pluginHolds(), 1);
  EXPECT_EQ(button.GetObject("BackgroundColor").object(), red.handle()) << "the getter answers the group";
  EXPECT_FALSE(button.GetBoolean("HasBackgroundColor")) << "setting a group does not switch the colour on";

  red.SetColor(0x00ff00);
  // The count stays at 1 although the group now has another colour, so a change made inside a
  // group does not reach the button by itself; assigning the group again is what asks for the
  // colour.
  EXPECT_EQ(red.convertCount(), 1) << "the colour is not asked for again";

  button.SetObject("BackgroundColor", blue);
  EXPECT_EQ(red.pluginHolds(), 0);
  EXPECT_EQ(blue.pluginHolds(), 1);
  button.SetObject("BackgroundColor", nullptr);
  EXPECT_EQ(blue.pluginHolds(), 0);
  EXPECT_FALSE(button.GetObject("BackgroundColor"));

  button.SetObject("TextColor", blue);
  // Counts over the life of the group: one conversion when blue was the background and one now as
  // the text colour. Clearing the background in between asked for none.
  EXPECT_EQ(blue.convertCount(), 2);
  EXPECT_EQ(blue.pluginHolds(), 1);
}

}  // namespace
