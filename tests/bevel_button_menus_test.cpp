// The bevel button's menus: the legacy row list and its methods, the `Menu`
// property popped up through the host, and the legacy rows shown as a real
// GTK pop-up menu under X, driven from a timeout while the button's nested
// loop runs: check mark, separators, choice and dismissal, placement, hover
// afterwards, and an instance that goes away while its menu is open.
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "desktop/Menus.h"
#include "support/HostTestSupport.h"

namespace {

using workbench::Control;
using workbench::FindOpenMenu;
using workbench::MenuItems;
using workbench::EventScript;
using workbench::RaisedEvent;
using vantrel_test::OnScreenWindow;
using vantrel_test::Pointer;
using vantrel_test::ScreenPoint;
using vantrel_test::WarpPointer;
using vantrel_test::WindowOrigin;

// These strings are the method signatures that the tests hand to Call and Assign. kList serves
// both ways: Call reads a row through it and Assign writes one.
constexpr const char kAddRow[] = "AddRow(text As String)";
constexpr const char kAddSeparator[] = "AddSeparator";
constexpr const char kInsertRow[] = "InsertRow(row As Integer, text As String)";
constexpr const char kRemoveRow[] = "RemoveRow(row As Integer)";
constexpr const char kDeleteAllRows[] = "DeleteAllRows";
constexpr const char kList[] = "List(row As Integer) As String";

// ---------------------------------------------------------------------------
// The open GTK pop-up menu, as a test sees it.

struct MenuEntry {
  // The order of these enumerators matters, because the printer below uses the value as an index
  // into its table of names. Adding or moving a kind means changing that table with it.
  enum Kind { Item, Check, Separator } kind;
  std::string label;
  // Entries() fills this in from GTK for check items alone. Separators and plain items keep false,
  // so an expected entry may leave it out, as in {MenuEntry::Item, "A"}.
  bool active = false;

  // Compares kind, label and active together, which lets a test compare a whole menu, order
  // included, with one EXPECT_EQ on two vectors.
  bool operator==(const MenuEntry&) const = default;
};

// GoogleTest picks this up to print an entry when a comparison fails. A checked first row reads:
// check "A" (active).
std::ostream& operator<<(std::ostream& out, const MenuEntry& entry) {
  const char* kinds[] = {"item", "check", "separator"};
  return out << kinds[entry.kind] << " \"" << entry.label << "\"" << (entry.active ? " (active)" : "");
}

// Turns the live menu into plain values. The labels are copied into std::string, so the result can
// still be compared after GTK has destroyed the menu, which is when the tests look at it.
std::vector<MenuEntry> Entries(GtkMenu* menu) {
  std::vector<MenuEntry> entries;
  for (GtkWidget* item : MenuItems(menu)) {
    // The two special kinds are asked for first because in GTK both derive from GtkMenuItem. The
    // plain item is what remains, and testing for it earlier would swallow separators and check
    // items.
    if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
      entries.push_back({MenuEntry::Separator, "", false});
    } else if (GTK_IS_CHECK_MENU_ITEM(item)) {
      entries.push_back({MenuEntry::Check, gtk_menu_item_get_label(GTK_MENU_ITEM(item)),
                         gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) != FALSE});
    } else {
      entries.push_back({MenuEntry::Item, gtk_menu_item_get_label(GTK_MENU_ITEM(item)), false});
    }
  }
  return entries;
}

// VANTREL_TIMEOUT_SCALE, for slow sanitizer and valgrind runs.
double TimeoutScale() {
  const char* scale = std::getenv("VANTREL_TIMEOUT_SCALE");
  // An unset variable, zero, a negative number or text that atof reads as 0 gives a scale of 1. A
  // value of "3" makes the menu driver wait 3000 ticks of 10 ms, about 30 seconds, instead of 1000
  // ticks.
  return scale != nullptr && std::atof(scale) > 0 ? std::atof(scale) : 1.0;
}

// Runs `work` once from the main loop after a delay, unless it is gone
// first.
class Later {
 public:
  Later() = default;
  // A timer still pending holds a raw pointer to this object, so it must go before the object
  // does. A source_ of 0 means that nothing is pending, either because Run was not called or
  // because the timer has fired.
  ~Later() {
    if (source_ != 0) g_source_remove(source_);
  }
  // Copying is ruled out because GLib has been given the address of this very object, and a copy
  // would remove the same source a second time.
  Later(const Later&) = delete;
  Later& operator=(const Later&) = delete;

  // Handles one timer at a time: source_ has room for a single id, and that id is what the
  // destructor uses to cancel. The work runs only if a main loop is iterated after the delay,
  // which in these tests is the button's nested loop.
  void Run(unsigned milliseconds, std::function<void()> work) {
    work_ = std::move(work);
    source_ = g_timeout_add(milliseconds, &Later::Fire, this);
  }
  bool fired() const { return fired_; }

 private:
  static gboolean Fire(gpointer self) {
    Later* later = static_cast<Later*>(self);
    // The id is cleared before the work runs, since returning G_SOURCE_REMOVE makes GLib drop the
    // source and the destructor must not remove it again. fired_ is set first as well, so the work
    // already sees it as true.
    later->source_ = 0;
    later->fired_ = true;
    later->work_();
    return G_SOURCE_REMOVE;
  }

  std::function<void()> work_;
  guint source_ = 0;
  bool fired_ = false;
};

// Waits, from inside the button's nested loop, for its menu to open; then
// notes what it shows and where, and runs `act` on it. Gives up after about
// ten seconds (times VANTREL_TIMEOUT_SCALE, for slow sanitizer and valgrind
// runs) so that a menu that never opens fails the test instead of hanging
// it; a menu still open then is dismissed.
class MenuDriver {
 public:
  using Action = std::function<void(GtkMenu*)>;

  // Create the driver before the press. MouseDown does not return while the menu is open, so the
  // timer has to be in place beforehand for the nested loop to run it.
  explicit MenuDriver(Action act) : act_(std::move(act)) {
    source_ = g_timeout_add(10, &MenuDriver::Tick, this);
  }
  ~MenuDriver() {
    if (source_ != 0) g_source_remove(source_);
    // GLib writes null through the address of menu_ when the menu is finalised. If the menu
    // outlives the driver, that registration must be withdrawn, or the write would land in memory
    // that no longer belongs to the driver. A null menu_ means that the write has already happened
    // or that no menu was seen.
    if (menu_ != nullptr) g_object_remove_weak_pointer(G_OBJECT(menu_), reinterpret_cast<gpointer*>(&menu_));
  }

  // Tests assert this first, because entries() is empty and position() says nothing about a menu
  // until one has been seen.
  bool opened() const { return opened_; }
  const std::vector<MenuEntry>& entries() const { return entries_; }
  ScreenPoint position() const { return position_; }
  // Whether the GtkMenu seen open is gone (finalised) now.
  bool menuGone() const { return opened_ && menu_ == nullptr; }

  // Actions.
  static Action Choose(int index) {
    // The index counts the items GTK shows, separators included: with the rows A, separator, B,
    // index 2 is B. A row that got no item is not counted. An index past the end makes at() throw
    // rather than pick something else.
    return [index](GtkMenu* menu) {
      gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), MenuItems(menu).at(index), TRUE);
    };
  }
  static Action Dismiss() {
    return [](GtkMenu* menu) { gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu)); };
  }

 private:
  static gboolean Tick(gpointer self) { return static_cast<MenuDriver*>(self)->Step(); }

  // Ticks of 10 ms before giving up.
  static int GiveUpTicks() { return static_cast<int>(1000 * TimeoutScale()); }

  // Runs every 10 ms until a menu is found, then handles it once and ends the timer. What the menu
  // shows is recorded before act_ runs, because the action usually closes the menu and the tests
  // read the record only after the press has returned.
  gboolean Step() {
    GtkMenu* menu = FindOpenMenu();
    // A menu that exists but is not mapped yet counts as not open, so that its items and its
    // window position are read only once it is on the screen.
    if (menu == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(menu))) {
      // At scale 1 the first 999 empty ticks keep the timer going and the 1000th ends it, with
      // opened_ still false for the test to fail on.
      if (++ticks_ < GiveUpTicks()) return G_SOURCE_CONTINUE;
      source_ = 0;
      return G_SOURCE_REMOVE;
    }
    opened_ = true;
    entries_ = Entries(menu);
    position_ = WindowOrigin(gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(menu))));
    menu_ = GTK_WIDGET(menu);
    // Registered before act_ is called, since the action may lead to the menu being destroyed.
    // From here on a null menu_ together with opened_ is how menuGone() knows that the menu was
    // finalised.
    g_object_add_weak_pointer(G_OBJECT(menu_), reinterpret_cast<gpointer*>(&menu_));
    act_(menu);
    source_ = 0;
    return G_SOURCE_REMOVE;
  }

  Action act_;
  guint source_ = 0;
  int ticks_ = 0;
  bool opened_ = false;
  std::vector<MenuEntry> entries_;
  ScreenPoint position_;
  GtkWidget* menu_ = nullptr;
};

// Ensures that no GTK menu opens during a press: any menu found is
// dismissed at once and noted.
class NoMenuExpected {
 public:
  // Declare the guard before the press, like any MenuDriver. Dismissing an unexpected menu lets
  // the nested loop end, so the test can report the failure through menuOpened() instead of
  // staying inside MouseDown.
  NoMenuExpected() : driver_(MenuDriver::Dismiss()) {}
  bool menuOpened() const { return driver_.opened(); }

 private:
  MenuDriver driver_;
};

// ---------------------------------------------------------------------------

class BevelButtonRowsTest : public vantrel_test::HostTest {
 protected:
  // The four numbers give the size that the other tests count on: 80 - 20 = 60 pixels wide and 32
  // - 10 = 22 pixels high.
  Control& Button() { return Create("BevelButton", 10, 20, 32, 80); }

  // Reads rows from 0 upwards until List raises an exception, as there is no row count to ask for.
  // Each call therefore adds exactly one exception to the host's log: three rows take four List
  // calls, the last of which raises. Tests that count exceptions must allow for it.
  static std::vector<std::string> Rows(Control& button) {
    std::vector<std::string> rows;
    for (int row = 0;; ++row) {
      const size_t exceptions = button.host().logs().raisedExceptions().size();
      Control::CallResult result = button.Call(kList, {row});
      if (button.host().logs().raisedExceptions().size() != exceptions) break;
      rows.push_back(result.handle ? result.text : "<none>");
    }
    return rows;
  }
};

TEST_F(BevelButtonRowsTest, AddInsertRemoveAndList) {
  Control& button = Button();
  button.Call(kAddRow, {"A"});
  button.Call(kAddSeparator);
  button.Call(kAddRow, {"B"});
  EXPECT_EQ(Rows(button), (std::vector<std::string>{"A", "<none>", "B"}));

  struct InsertCase {
    int row;
    std::vector<std::string> after;
  };
  // A row outside the list is brought to the nearest end: 99 appends and -5 goes to the front. Row
  // 3 equals the row count and appends too, while row 2 puts the new text between the separator
  // and B.
  const InsertCase inserts[] = {
      {0, {"N", "A", "<none>", "B"}},
      {99, {"A", "<none>", "B", "N"}},
      {-5, {"N", "A", "<none>", "B"}},
      {2, {"A", "<none>", "N", "B"}},
      {3, {"A", "<none>", "B", "N"}},
  };
  for (const InsertCase& c : inserts) {
    SCOPED_TRACE("InsertRow " + std::to_string(c.row));
    button.Call(kInsertRow, {c.row, "N"});
    EXPECT_EQ(Rows(button), c.after);
    button.Call(kRemoveRow, {static_cast<int>(std::find(c.after.begin(), c.after.end(), "N") - c.after.begin())});
    EXPECT_EQ(Rows(button), (std::vector<std::string>{"A", "<none>", "B"}));
  }
  // Row 3 is one past the last row and -1 is before the first. RemoveRow must ignore both
  // silently, so the count may grow only by the one exception that Rows() causes itself.
  const size_t exceptions = host().logs().raisedExceptions().size();
  button.Call(kRemoveRow, {3});
  button.Call(kRemoveRow, {-1});
  EXPECT_EQ(Rows(button), (std::vector<std::string>{"A", "<none>", "B"}));
  EXPECT_EQ(host().logs().raisedExceptions().size(), exceptions + 1) << "only the List past the end in Rows() raised";

  button.Call(kDeleteAllRows);
  EXPECT_TRUE(Rows(button).empty());
  EXPECT_EQ(button.invalidateCount(), 0) << "row methods never ask for a redraw";
}

TEST_F(BevelButtonRowsTest, ListOutOfRangeRaisesOutOfBounds) {
  Control& button = Button();
  Control::CallResult result = button.Call(kList, {0});
  EXPECT_FALSE(result.handle);
  ASSERT_EQ(host().logs().raisedExceptions().size(), 1u);
  EXPECT_EQ(host().logs().raisedExceptions()[0].className, "OutOfBoundsException");

  button.Call(kAddRow, {"A"});
  // Writing past the end raises just as reading does. The three exceptions counted below are
  // List(0) on the empty list, this write to row 1 of a one-row list, and List(-1). The count is
  // taken before Rows() adds its own.
  button.Assign(kList, {1}, "X");
  button.Call(kList, {-1});
  EXPECT_EQ(host().logs().raisedExceptions().size(), 3u);
  EXPECT_EQ(Rows(button), std::vector<std::string>{"A"});
}

TEST_F(BevelButtonRowsTest, AssigningListReplacesTheTextAndKeepsSeparators) {
  Control& button = Button();
  button.Call(kAddRow, {"A"});
  button.Call(kAddSeparator);
  // The handle is kept in a variable so that the test can still ask the host, after the text has
  // been replaced, how many holds the plug-in has on the old string.
  const workbench::abi::HostString original = host().MakeString("B");
  button.Call(kAddRow, {original});
  button.Assign(kList, {2}, "C");
  EXPECT_EQ(host().objects().FindString(original)->pluginHolds(), 0) << "the old text is released";
  // Row 1 is the separator. Giving it a text changes what List returns, but the row keeps its
  // kind, which only the opened menu can show. That is why this test goes on to pop the menu up.
  button.Assign(kList, {1}, "S");
  EXPECT_EQ(Rows(button), (std::vector<std::string>{"A", "S", "C"}));
  button.SetInteger("MenuStyle", 1);
  MenuDriver driver(MenuDriver::Dismiss());
  button.MouseDown(30, 15);
  ASSERT_TRUE(driver.opened());
  EXPECT_EQ(driver.entries()[1].kind, MenuEntry::Separator) << "a separator stays a separator";
  EXPECT_EQ(button.GetInteger("MenuValue"), 0) << "row methods leave MenuValue";
}

TEST_F(BevelButtonRowsTest, RowMethodsLeaveMenuValue) {
  struct MethodCase {
    const char* name;
    std::function<void(Control&)> call;
  };
  // MenuValue is 2 in each case, the row of B. Inserting before it moves B to row 3, removing the
  // front row moves it to row 1, and DeleteAllRows leaves no row at all. The property is a plain
  // number that none of these calls adjusts.
  const MethodCase cases[] = {
      {"AddRow", [](Control& b) { b.Call(kAddRow, {"N"}); }},
      {"AddSeparator", [](Control& b) { b.Call(kAddSeparator); }},
      {"InsertRow at the front", [](Control& b) { b.Call(kInsertRow, {0, "N"}); }},
      {"InsertRow before the value's row", [](Control& b) { b.Call(kInsertRow, {1, "N"}); }},
      {"RemoveRow at the front", [](Control& b) { b.Call(kRemoveRow, {0}); }},
      {"RemoveRow of the value's row", [](Control& b) { b.Call(kRemoveRow, {2}); }},
      {"assigning List", [](Control& b) { b.Assign(kList, {2}, "X"); }},
      {"DeleteAllRows", [](Control& b) { b.Call(kDeleteAllRows); }},
  };
  for (const MethodCase& c : cases) {
    SCOPED_TRACE(c.name);
    Control& button = Button();
    button.Call(kAddRow, {"A"});
    button.Call(kAddSeparator);
    button.Call(kAddRow, {"B"});
    button.SetInteger("MenuValue", 2);
    c.call(button);
    EXPECT_EQ(button.GetInteger("MenuValue"), 2);
    // Each case gets a button of its own, so that rows changed by one case are not carried into
    // the next.
    host().Destroy(button);
  }
}

// ---------------------------------------------------------------------------
// The legacy row menu.

// A row text outside ASCII, so that byte and character counts differ.
constexpr const char kSecondRow[] = "Bücher ✓";

class BevelButtonRowMenuTest : public vantrel_test::HostTest {
 protected:
  // The rows are numbered 0 for "A", 1 for the separator and 2 for kSecondRow. The handlers answer
  // false, which lets the press go on to open the menu, and they record the event names in order.
  // Buttons made by one test share the same trace.
  Control& Button(int menuStyle = 1) {
    Control& button = Create("BevelButton", 10, 20, 32, 80);
    button.SetInteger("MenuStyle", menuStyle);
    button.Call(kAddRow, {"A"});
    button.Call(kAddSeparator);
    button.Call(kAddRow, {kSecondRow});
    for (const char* name : {"MouseDown", "MouseUp", "Action", "MenuSelected"}) {
      button.Handle(name, EventScript{false, [this](const RaisedEvent& event) { trace.push_back(event.name); }});
    }
    return button;
  }

  // A captionless Button() moved into `screen` at (x, y).
  Control& CaptionlessButtonIn(OnScreenWindow& screen, int x = 0, int y = 0) {
    // The caption is removed because the tests sample pixel (30, 11), the middle of a 60 by 22
    // button, and want the button's face there and not a letter.
    Control& button = Button();
    button.SetString("Caption", "");
    screen.Take(button, x, y);
    return button;
  }

  // Pixel (30, 11) of a captionless button drawn hovered and not: the two
  // looks a test tells the hover by.
  struct HoverLooks {
    uint32_t hovered = 0;
    uint32_t plain = 0;
  };
  // Draws a separate button so that the one under test is not hovered by accident. The result goes
  // out through a pointer because ASSERT macros need a function returning void. A failed ASSERT
  // leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void DrawHoverLooks(HoverLooks* looks) {
    Control& reference = Create("BevelButton", 10, 20, 32, 80);
    reference.SetString("Caption", "");
    workbench::Graphics& hovered = host().MakeRedrawGraphics(reference);
    workbench::Graphics& plain = host().MakeRedrawGraphics(reference);
    reference.MouseEnter();
    reference.Redraw(hovered);
    reference.MouseExit();
    reference.Redraw(plain);
    looks->hovered = hovered.Pixel(30, 11);
    looks->plain = plain.Pixel(30, 11);
    // If both looks gave the same colour, every hover comparison built on them would pass without
    // proving anything.
    ASSERT_NE(looks->hovered, looks->plain) << "the theme must show hover";
  }

  // Where the pointer is left while the menu is open, and whether the
  // button must read it as hovering afterwards.
  struct HoverCase {
    const char* name;
    int x;
    int y;
    bool hover;
  };

  // Presses `button` (hovered first where the case expects no hover, so
  // that only a fresh reading can clear it), moves the pointer to the screen
  // point `pointer` while the menu is open, dismisses the menu, releases,
  // and draws the button: `*after` is its pixel (30, 11).
  void PixelAfterTheMenu(Control& button, ScreenPoint pointer, bool hover, uint32_t* after) {
    MenuDriver driver([&](GtkMenu* menu) {
      // The pointer is moved before the menu is closed, since the button reads the hover afresh
      // when the menu closes and has to find the pointer at its final place.
      WarpPointer(pointer.x, pointer.y);
      gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    });
    if (!hover) button.MouseEnter();
    button.MouseDown(30, 15);
    ASSERT_TRUE(driver.opened());
    button.MouseUp(30, 15);
    workbench::Graphics& drawn = host().MakeRedrawGraphics(button);
    button.Redraw(drawn);
    *after = drawn.Pixel(30, 11);
  }

  std::vector<std::string> trace;
};

TEST_F(BevelButtonRowMenuTest, ShowsTheRowsWithACheckMarkAndReportsTheChoice) {
  Control& button = Button();
  workbench::Receiver& receiver = host().MakeReceiver("R");
  receiver.OnPerform([this] { trace.push_back("PerformAction"); });
  button.Call("addActionNotificationReceiver(receiver As actionNotificationReceiver)", {receiver.handle()});
  MenuDriver driver(MenuDriver::Choose(2));
  EXPECT_TRUE(button.MouseDown(30, 15));
  ASSERT_TRUE(driver.opened());
  // MenuValue starts at 0, so the first row carries the check mark. The choice of index 2 then
  // becomes the new MenuValue, with the separator counted.
  EXPECT_EQ(driver.entries(), (std::vector<MenuEntry>{{MenuEntry::Check, "A", true},
                                                      {MenuEntry::Separator, "", false},
                                                      {MenuEntry::Item, kSecondRow, false}}));
  EXPECT_EQ(button.GetInteger("MenuValue"), 2);
  // The order matters here: receivers are told before the Action event. MenuSelected has a handler
  // as well and is absent, because choosing a legacy row reports through Action.
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", "PerformAction", "Action"}));
  EXPECT_TRUE(driver.menuGone()) << "the menu is destroyed before mouseDown returns";

  button.MouseUp(30, 15);
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", "PerformAction", "Action"}))
      << "the release raises nothing";
  EXPECT_EQ(button.screenGraphics().size(), 3u) << "pressed, after the menu, at the release";
}

TEST_F(BevelButtonRowMenuTest, CheckMarkFollowsMenuValueCountingSeparators) {
  struct Case {
    int menuValue;
    std::vector<MenuEntry> shown;
  };
  // MenuValue 2 marks the second text row, since the separator takes number 1. A value of 1 falls
  // on the separator and -1 on no row, and in both cases no item is drawn as a check item.
  const Case cases[] = {
      {2, {{MenuEntry::Item, "A"}, {MenuEntry::Separator, ""}, {MenuEntry::Check, kSecondRow, true}}},
      {1, {{MenuEntry::Item, "A"}, {MenuEntry::Separator, ""}, {MenuEntry::Item, kSecondRow}}},
      {-1, {{MenuEntry::Item, "A"}, {MenuEntry::Separator, ""}, {MenuEntry::Item, kSecondRow}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menuValue);
    Control& button = Button();
    button.SetInteger("MenuValue", c.menuValue);
    MenuDriver driver(MenuDriver::Dismiss());
    button.MouseDown(30, 15);
    ASSERT_TRUE(driver.opened());
    EXPECT_EQ(driver.entries(), c.shown);
    host().Destroy(button);
  }
}

TEST_F(BevelButtonRowMenuTest, DismissingRaisesNothingAndKeepsMenuValue) {
  Control& button = Button();
  button.SetInteger("MenuValue", 2);
  MenuDriver driver(MenuDriver::Dismiss());
  button.MouseDown(30, 15);
  ASSERT_TRUE(driver.opened());
  EXPECT_EQ(button.GetInteger("MenuValue"), 2);
  EXPECT_EQ(trace, std::vector<std::string>{"MouseDown"});
  EXPECT_TRUE(driver.menuGone());
}

// The row chosen from one pop-up is not reported again by the next one
// that closes without a choice.
TEST_F(BevelButtonRowMenuTest, TheChosenRowIsForgottenBetweenTwoPopups) {
  Control& button = Button();
  {
    MenuDriver driver(MenuDriver::Choose(2));
    button.MouseDown(30, 15);
    ASSERT_TRUE(driver.opened());
  }
  button.MouseUp(30, 15);
  EXPECT_EQ(button.GetInteger("MenuValue"), 2);
  // Setting the value back to 0 makes a leftover choice visible. If the second pop-up reported row
  // 2 again, MenuValue would return to 2 and Action would appear in the trace that was just
  // cleared.
  button.SetInteger("MenuValue", 0);
  trace.clear();
  MenuDriver driver(MenuDriver::Dismiss());
  button.MouseDown(30, 15);
  ASSERT_TRUE(driver.opened());
  EXPECT_EQ(button.GetInteger("MenuValue"), 0);
  EXPECT_EQ(trace, std::vector<std::string>{"MouseDown"});
}

// Once the menu has closed the button is drawn unpressed at once, whether a
// row was chosen or not, before any release arrives.
TEST_F(BevelButtonRowMenuTest, ClosingTheMenuDrawsTheButtonUnpressed) {
  // The twin supplies the two reference pictures, one with Value false and one with Value true,
  // without opening a menu. The button under test is compared with them while its menu is open and
  // after it has closed.
  Control& twin = Create("BevelButton", 10, 20, 32, 80);
  twin.SetString("Caption", "");
  twin.SetInteger("MenuStyle", 1);
  workbench::Graphics& unpressed = host().MakeRedrawGraphics(twin);
  twin.Redraw(unpressed);
  twin.SetBoolean("Value", true);
  workbench::Graphics& pressed = host().MakeRedrawGraphics(twin);
  twin.Redraw(pressed);
  ASSERT_NE(pressed.Pixel(30, 11), unpressed.Pixel(30, 11)) << "the theme must show the press";

  struct CloseCase {
    const char* name;
    MenuDriver::Action close;
  };
  const CloseCase cases[] = {{"row chosen", MenuDriver::Choose(2)}, {"dismissed", MenuDriver::Dismiss()}};
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    OnScreenWindow screen(host());
    Control& button = CaptionlessButtonIn(screen);
    const ScreenPoint origin = WindowOrigin(gtk_widget_get_window(button.widget()));
    MenuDriver driver([&](GtkMenu* menu) {
      EXPECT_EQ(button.ScreenPixel(30, 11), pressed.Pixel(30, 11)) << "drawn pressed while the menu is open";
      WarpPointer(origin.x + 300, origin.y + 300);  // away from the button: no hover look afterwards
      // Wipes what the press had drawn. Any pixel found afterwards must come from a drawing made
      // after this point, so the comparison below cannot be met by an old picture.
      button.ClearScreen();
      c.close(menu);
    });
    button.MouseDown(30, 15);
    ASSERT_TRUE(driver.opened());
    // Goes over the whole face, 60 by 22 pixels, and does so before any MouseUp, because the
    // release would draw the button again and hide a missing redraw.
    for (int y = 0; y < 22; ++y) {
      for (int x = 0; x < 60; ++x) {
        ASSERT_EQ(button.ScreenPixel(x, y), unpressed.Pixel(x, y)) << "at " << x << ", " << y;
      }
    }
    host().Destroy(button);
  }
}

// A row without text to show, whether the host refuses its text or the row
// was added with no string at all, gets no item and is not counted.
TEST_F(BevelButtonRowMenuTest, RowWhoseTextCannotBeHadIsLeftOut) {
  const workbench::abi::HostString refused = host().MakeString("hidden");
  host().objects().FindString(refused)->RefuseStringData(true);
  const struct {
    const char* name;
    workbench::abi::HostString text;
  } cases[] = {{"refused by the host", refused}, {"no string", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Control& button = Create("BevelButton", 10, 20, 32, 80);
    button.SetInteger("MenuStyle", 1);
    button.Call(kAddRow, {c.text});
    button.Call(kAddRow, {"A"});
    button.Call(kAddRow, {"B"});
    // The list has three rows, but only "A" and "B" get an item. Item 1 is therefore B, although B
    // is row 2 of the list, and MenuValue becomes 1. For the same reason the check mark for the
    // initial value 0 sits on A, which is row 1 of the list.
    MenuDriver driver(MenuDriver::Choose(1));
    button.MouseDown(30, 15);
    ASSERT_TRUE(driver.opened());
    EXPECT_EQ(driver.entries(), (std::vector<MenuEntry>{{MenuEntry::Check, "A", true}, {MenuEntry::Item, "B"}}));
    EXPECT_EQ(button.GetInteger("MenuValue"), 1) << "the index among the items placed";
    host().Destroy(button);
  }
}

TEST_F(BevelButtonRowMenuTest, OpensBelowForDownAndBesideForRight) {
  struct Case {
    int menuStyle;
    int dx;
    int dy;
  };
  // Style 1 opens the menu one button height (22) below the control's origin, and style 2 one
  // button width (60) to its right. Style 7 shows that another value opens beside the button as
  // well.
  for (const Case& c : {Case{1, 0, 22}, Case{2, 60, 0}, Case{7, 60, 0}}) {
    SCOPED_TRACE(c.menuStyle);
    OnScreenWindow screen(host());
    Control& button = Button(c.menuStyle);
    screen.Take(button);
    const ScreenPoint origin = WindowOrigin(gtk_widget_get_window(button.widget()));
    ASSERT_GE(origin.x, OnScreenWindow::kX - 2) << "the control is on the screen";
    ASSERT_GE(origin.y, OnScreenWindow::kY - 2) << "the control is on the screen";
    MenuDriver driver(MenuDriver::Dismiss());
    button.MouseDown(30, 15);
    ASSERT_TRUE(driver.opened());
    EXPECT_EQ(driver.position(), (ScreenPoint{origin.x + c.dx, origin.y + c.dy}));
    host().Destroy(button);
  }
}

// The menu, and the hover test after it, are anchored to where the
// control's widget lies, whether it has a GDK window of its own or draws
// into its parent's (where it lies at its allocation).
struct WidgetKind {
  const char* name;
  workbench::WidgetMode mode;
  bool ownWindow;
};

// Runs the fixture's button in a host whose widget mode comes from the parameter. The placement at
// (40, 30) is not zero on purpose: a windowless widget shares its parent's window, so using that
// window's origin alone would be wrong by exactly this offset.
class BevelButtonRowMenuPlacementTest : public BevelButtonRowMenuTest,
                                        public ::testing::WithParamInterface<WidgetKind> {
 protected:
  static constexpr int kX = 40;  // where the widget lies in the window
  static constexpr int kY = 30;
  void ConfigureHost(workbench::HostOptions& options) override { options.widgetMode = GetParam().mode; }
};

TEST_P(BevelButtonRowMenuPlacementTest, OpensBelowForDownAndBesideForRight) {
  struct Case {
    int menuStyle;
    int dx;
    int dy;
  };
  for (const Case& c : {Case{1, 0, 22}, Case{2, 60, 0}}) {
    SCOPED_TRACE(c.menuStyle);
    OnScreenWindow screen(host());
    Control& button = Button(c.menuStyle);
    screen.Take(button, kX, kY);
    // Checks that the host really made the kind of widget the case is named for. Otherwise both
    // parameters could be testing the same thing.
    ASSERT_EQ(gtk_widget_get_has_window(button.widget()) != FALSE, GetParam().ownWindow);
    const ScreenPoint window = screen.Origin();
    MenuDriver driver(MenuDriver::Dismiss());
    button.MouseDown(30, 15);
    ASSERT_TRUE(driver.opened());
    // The expected point is built from the window, the widget's place in it and the style's
    // offset. With the window at (100, 100), style 1 gives (140, 152) and style 2 gives (200,
    // 130).
    EXPECT_EQ(driver.position(), (ScreenPoint{window.x + kX + c.dx, window.y + kY + c.dy}));
    host().Destroy(button);
  }
}

TEST_P(BevelButtonRowMenuPlacementTest, HoverAfterTheMenuIsReadOverTheWidget) {
  HoverLooks looks;
  ASSERT_NO_FATAL_FAILURE(DrawHoverLooks(&looks));
  // The widget begins at x = 40 in its window and is 60 wide, so the second case puts the pointer
  // at 40 + 61 = 101, just beyond its edge.
  const HoverCase cases[] = {{"inside", 30, 11, true}, {"just right of it", 61, 11, false}};
  for (const HoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    OnScreenWindow screen(host());
    Control& button = CaptionlessButtonIn(screen, kX, kY);
    const ScreenPoint window = screen.Origin();
    uint32_t after = 0;
    ASSERT_NO_FATAL_FAILURE(
        PixelAfterTheMenu(button, {window.x + kX + c.x, window.y + kY + c.y}, c.hover, &after));
    EXPECT_EQ(after, c.hover ? looks.hovered : looks.plain);
    host().Destroy(button);
  }
}

INSTANTIATE_TEST_SUITE_P(Widgets, BevelButtonRowMenuPlacementTest,
                         ::testing::Values(WidgetKind{"OwnWindow", workbench::WidgetMode::Realised, true},
                                           WidgetKind{"Windowless", workbench::WidgetMode::Windowless, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BevelButtonRowMenuTest, HoverIsRecomputedWhenTheMenuCloses) {
  HoverLooks looks;
  ASSERT_NO_FATAL_FAILURE(DrawHoverLooks(&looks));
  // The test for hovering includes the far edges: (60, 22) still counts as inside, although the
  // last pixel drawn is (59, 21). One pixel further, at x = 61, the button must read as not
  // hovered.
  const HoverCase cases[] = {
      {"inside", 30, 11, true},
      {"on the bottom-right corner", 60, 22, true},
      {"just right of it", 61, 11, false},
      {"far away", 300, 300, false},
  };
  for (const HoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    OnScreenWindow screen(host());
    Control& button = CaptionlessButtonIn(screen);
    const ScreenPoint origin = WindowOrigin(gtk_widget_get_window(button.widget()));
    uint32_t after = 0;
    ASSERT_NO_FATAL_FAILURE(PixelAfterTheMenu(button, {origin.x + c.x, origin.y + c.y}, c.hover, &after));
    EXPECT_EQ(after, c.hover ? looks.hovered : looks.plain);
    host().Destroy(button);
  }
}

// The instance goes away in the middle of its own MouseDown, which must still return true, destroy
// the menu and give up its hold on the receiver. The row picked afterwards must not reach the
// events or the receiver, as the instance they belong to is gone.
TEST_F(BevelButtonRowMenuTest, InstanceDestroyedWhileTheMenuIsOpen) {
  Control& button = Button();
  workbench::Receiver& receiver = host().MakeReceiver("R");
  button.Call("addActionNotificationReceiver(receiver As actionNotificationReceiver)", {receiver.handle()});
  MenuDriver driver([&](GtkMenu* menu) {
    // The program closes the window holding the button; the user then
    // picks a row of the menu that is still on screen.
    host().Destroy(button);
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), MenuItems(menu).at(2), TRUE);
  });
  EXPECT_TRUE(button.MouseDown(30, 15));
  ASSERT_TRUE(driver.opened());
  EXPECT_FALSE(button.alive());
  EXPECT_EQ(trace, std::vector<std::string>{"MouseDown"}) << "nothing is raised for a destroyed instance";
  EXPECT_EQ(receiver.performCount(), 0);
  EXPECT_EQ(receiver.pluginHolds(), 0);
  EXPECT_TRUE(driver.menuGone()) << "the menu is destroyed all the same";
  EXPECT_EQ(FindOpenMenu(), nullptr);
}

// The window the open menu's pointer grab is on, which its pointer and key
// events go to. The events below are put on GDK's queue as it would deliver
// them from the display server (sent X events do not reach GDK's XInput 2
// windows).
GdkWindow* GrabWindow() {
  // Stays null when nothing has grabbed the pointer. The window returned is borrowed: a caller
  // that stores it in an event must add a reference, because gdk_event_free drops one.
  GdkWindow* window = nullptr;
  gboolean ownerEvents = FALSE;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_device_grab_info_libgtk_only(gdk_display_get_default(), Pointer(), &window, &ownerEvents);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return window;
}

double ProcessCpuSeconds() {
  timespec t{};
  // This clock adds up the time of every thread in the process, so a busy loop on another thread
  // would show as well.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// While the menu stays open, mouseDown waits for GTK to have something to
// do instead of asking it again and again: over two seconds of an open
// menu the whole process (every thread) uses a small part of one core.
TEST_F(BevelButtonRowMenuTest, AnOpenMenuWaitsWithoutSpinning) {
  Control& button = Button();
  double cpu = -1;
  double wall = 0;
  // Declared before the driver because the driver's action starts it. It has to live in the test
  // and not in the action, since the action returns at once and the timer fires two seconds later.
  Later close;
  MenuDriver driver([&](GtkMenu* menu) {
    const double cpuAtOpen = ProcessCpuSeconds();
    const double wallAtOpen = WallSeconds();
    // The menu and the two start times are captured by value, as they are locals of an action that
    // has returned by the time this runs. The results are written by reference to variables of the
    // test, which is still inside MouseDown.
    close.Run(2000, [&, menu, cpuAtOpen, wallAtOpen] {
      cpu = ProcessCpuSeconds() - cpuAtOpen;
      wall = WallSeconds() - wallAtOpen;
      gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    });
  });
  EXPECT_TRUE(button.MouseDown(30, 15));
  ASSERT_TRUE(driver.opened());
  ASSERT_TRUE(close.fired());
  std::printf("CPU time with the menu open: %.3f s over %.3f s\n", cpu, wall);
  RecordProperty("cpu_seconds", std::to_string(cpu));
  RecordProperty("wall_seconds", std::to_string(wall));
  // The lower bound on the wall time proves that the menu really stayed open, without which a
  // small CPU figure would mean nothing. Over 2.0 seconds the limit below allows 0.5 seconds of
  // CPU time, while a spinning loop would use about 2.
  EXPECT_GE(wall, 1.9);
  EXPECT_LT(cpu, 0.25 * wall) << "the nested loop spins while the menu is open";
}

// The nested loop ends however the menu closes, at once: a watchdog that
// would close a menu whose closing the loop failed to notice never fires,
// and mouseDown returns within a fraction of a second of the close.
TEST_F(BevelButtonRowMenuTest, TheLoopEndsHoweverTheMenuCloses) {
  struct CloseCase {
    const char* name;
    std::function<void(workbench::Host&, Control&, GtkMenu*)> close;
    bool destroysTheButton;
  };
  const CloseCase cases[] = {
      {"a row chosen",
       [](workbench::Host&, Control&, GtkMenu* menu) {
         gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), MenuItems(menu).at(0), TRUE);
       },
       false},
      {"a click outside",
       [](workbench::Host&, Control&, GtkMenu*) {
         for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
           GdkEvent* event = gdk_event_new(type);
           // The event owns a reference to its window, which gdk_event_free gives back, hence the
           // g_object_ref. gdk_event_put queues a copy, so freeing the original right after it is
           // correct.
           event->button.window = GDK_WINDOW(g_object_ref(GrabWindow()));
           // Long after the menu opened: a release within half a second
           // of the opening would keep the menu open.
           event->button.time = 0x7FFFFFFF;
           event->button.button = 1;
           event->button.x_root = 5;  // far from the menu
           event->button.y_root = 5;
           gdk_event_set_device(event, Pointer());
           gdk_event_put(event);
           gdk_event_free(event);
         }
       },
       false},
      {"Escape",
       [](workbench::Host&, Control&, GtkMenu*) {
         GdkKeymapKey* keys = nullptr;
         gint count = 0;
         // A GDK key event carries the hardware key code and group besides the key value, so they
         // are looked up in the current keymap. The first key that produces Escape will do. The
         // array belongs to the caller and is freed once its values have been copied.
         gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), GDK_KEY_Escape, &keys,
                                           &count);
         ASSERT_GT(count, 0);
         GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
         event->key.window = GDK_WINDOW(g_object_ref(GrabWindow()));
         event->key.time = GDK_CURRENT_TIME;
         event->key.keyval = GDK_KEY_Escape;
         event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
         event->key.group = static_cast<guint8>(keys[0].group);
         g_free(keys);
         gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
         gdk_event_put(event);
         gdk_event_free(event);
       },
       false},
      {"the grab broken",
       [](workbench::Host&, Control&, GtkMenu*) {
         // As GDK reports a grab that another client took: no grab window.
         GdkEvent* event = gdk_event_new(GDK_GRAB_BROKEN);
         event->grab_broken.window = GDK_WINDOW(g_object_ref(GrabWindow()));
         event->grab_broken.send_event = FALSE;
         event->grab_broken.keyboard = FALSE;
         event->grab_broken.implicit = FALSE;
         event->grab_broken.grab_window = nullptr;
         gdk_event_set_device(event, Pointer());
         gdk_event_put(event);
         gdk_event_free(event);
       },
       false},
      {"hidden by a timer", [](workbench::Host&, Control&, GtkMenu* menu) { gtk_menu_popdown(menu); }, false},
      {"the control destroyed", [](workbench::Host& host, Control& button, GtkMenu*) { host.Destroy(button); }, true},
      {"every control of the window destroyed", [](workbench::Host& host, Control&, GtkMenu*) { host.DestroyAll(); },
       true},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    OnScreenWindow screen(host());
    Control& button = Button();
    screen.Take(button);
    bool watchdogFired = false;
    double closedAt = 0;
    Later watchdog;
    MenuDriver driver([&](GtkMenu* menu) {
      // Fires only while mouseDown still runs, when the menu is alive.
      watchdog.Run(static_cast<unsigned>(5000 * TimeoutScale()), [&watchdogFired, menu] {
        watchdogFired = true;
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        gtk_widget_hide(GTK_WIDGET(menu));
        g_signal_emit_by_name(menu, "deactivate");
      });
      // Taken before the close, since some cases only queue an event for the loop to handle later.
      // The time measured thus includes the delivery of that event and the destruction of the
      // menu.
      closedAt = WallSeconds();
      c.close(host(), button, menu);
    });
    EXPECT_TRUE(button.MouseDown(30, 15));
    const double returnedAt = WallSeconds();
    ASSERT_TRUE(driver.opened());
    EXPECT_FALSE(watchdogFired) << "the loop did not end when the menu closed";
    EXPECT_LT(returnedAt - closedAt, 1.0 * TimeoutScale());
    EXPECT_TRUE(driver.menuGone());
    EXPECT_EQ(FindOpenMenu(), nullptr);
    EXPECT_EQ(button.alive(), !c.destroysTheButton);
    // Two of the cases have already destroyed the button, so only a living one is destroyed here
    // before the next round.
    if (button.alive()) host().Destroy(button);
  }
}

TEST_F(BevelButtonRowMenuTest, KeyboardClickOpensTheMenu) {
  Control& button = Button();
  button.FocusGained();
  MenuDriver driver(MenuDriver::Choose(0));
  EXPECT_TRUE(button.KeyDown(32));
  ASSERT_TRUE(driver.opened());
  ASSERT_FALSE(host().logs().events().empty());
  EXPECT_EQ(host().logs().events()[0].name, "MouseDown");
  // A keyboard click has no pointer position, so MouseDown is given the middle of the button: 60 /
  // 2 = 30 and 22 / 2 = 11.
  EXPECT_EQ(host().logs().events()[0].Int(0), 30);
  EXPECT_EQ(host().logs().events()[0].Int(1), 11);
  // Choosing row 0 raises Action although MenuValue was already 0: the choice is what counts, not
  // a change of the value.
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", "Action"}));
  EXPECT_EQ(button.GetInteger("MenuValue"), 0);
}

TEST_F(BevelButtonRowMenuTest, MouseDownTrueOpensNoMenu) {
  Control& button = Button();
  // Replaces the recording handler with one that answers true and records nothing. The trace
  // staying empty therefore means that neither the press nor the release led to Action,
  // MenuSelected or MouseUp.
  button.Handle("MouseDown", EventScript{true, {}});
  NoMenuExpected guard;
  EXPECT_TRUE(button.MouseDown(30, 15));
  EXPECT_FALSE(guard.menuOpened());
  button.MouseUp(30, 15);
  EXPECT_TRUE(trace.empty());
}

// ---------------------------------------------------------------------------
// Without a native widget, or one without a GDK window.

class BevelButtonMenuWithoutWindowTest
    : public vantrel_test::HostTestWithParam<workbench::WidgetMode> {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override { options.widgetMode = GetParam(); }
};

TEST_P(BevelButtonMenuWithoutWindowTest, OpensAtThePointerAndHoverReadsFalse) {
  Control& reference = Create("BevelButton", 10, 20, 32, 80);
  reference.SetString("Caption", "");
  workbench::Graphics& plain = host().MakeRedrawGraphics(reference);
  reference.Redraw(plain);

  Control& button = Create("BevelButton", 10, 20, 32, 80);
  button.SetString("Caption", "");
  button.SetInteger("MenuStyle", 1);
  button.Call(kAddRow, {"A"});
  WarpPointer(400, 300);
  MenuDriver driver(MenuDriver::Choose(0));
  // The button is hovered first, so that a plain pixel at the end can only come from the hover
  // having been cleared when the menu closed.
  button.MouseEnter();
  button.MouseDown(30, 15);
  ASSERT_TRUE(driver.opened());
  // With no window to anchor the menu to, it opens where the pointer was put before the press. A
  // few pixels of slack are allowed, as the menu need not start exactly on that point.
  EXPECT_NEAR(driver.position().x, 400, 8) << "at the pointer";
  EXPECT_NEAR(driver.position().y, 300, 8) << "at the pointer";
  EXPECT_EQ(button.GetInteger("MenuValue"), 0);
  button.MouseUp(30, 15);
  workbench::Graphics& after = host().MakeRedrawGraphics(button);
  button.Redraw(after);
  EXPECT_EQ(after.Pixel(30, 11), plain.Pixel(30, 11)) << "hover reads false without a window to ask";
}

INSTANTIATE_TEST_SUITE_P(Widgets, BevelButtonMenuWithoutWindowTest,
                         ::testing::Values(workbench::WidgetMode::None, workbench::WidgetMode::Unrealised));

// ---------------------------------------------------------------------------
// The `Menu` property.

class BevelButtonMenuPropertyTest : public vantrel_test::HostTestWithParam<const char*> {
 protected:
  // The parameter is the class name itself. The two classes differ here in the kind of menu object
  // they take and in the name of the click event, Pressed or Action. The row methods and MenuValue
  // are used on BevelButton only.
  bool IsDesktop() const { return std::string(GetParam()) == "DesktopBevelButton"; }
  workbench::MenuKind Kind() const {
    return IsDesktop() ? workbench::MenuKind::DesktopMenuItem : workbench::MenuKind::MenuItem;
  }
  Control& Button() {
    Control& button = Create(GetParam(), 10, 20, 32, 80);
    button.SetInteger("MenuStyle", 1);
    for (const char* name : {"MouseDown", "MouseUp", IsDesktop() ? "Pressed" : "Action", "MenuSelected"}) {
      button.Handle(name, EventScript{false, [this](const RaisedEvent& event) { trace.push_back(event.name); }});
    }
    return button;
  }

  std::vector<std::string> trace;
};

TEST_P(BevelButtonMenuPropertyTest, ChosenItemRaisesMenuSelected) {
  Control& button = Button();
  workbench::Menu& menu = host().MakeMenu(Kind(), "root");
  workbench::Menu& second = menu.AddItem("second");
  menu.AddItem("third");
  // Sets the answer the host's pop-up will give, so no GTK menu and no MenuDriver are needed. A
  // menu without such an answer behaves as if the user had chosen nothing.
  menu.ChoosePopup(&second);
  button.SetObject("Menu", menu);
  // Gives the older class a row and a MenuValue that is unrelated to the menu. The row must not be
  // shown, and the 5 must survive a choice made in the Menu property.
  if (!IsDesktop()) {
    button.Call(kAddRow, {"row"});
    button.SetInteger("MenuValue", 5);
  }
  NoMenuExpected guard;
  button.MouseDown(30, 15);
  EXPECT_FALSE(guard.menuOpened()) << "the Menu property goes before the rows";
  EXPECT_EQ(menu.popupCount(), 1);
  ASSERT_EQ(trace, (std::vector<std::string>{"MouseDown", "MenuSelected"}));
  EXPECT_EQ(host().logs().events().back().Handle(0), second.handle());
  EXPECT_EQ(second.pluginHolds(), 0) << "the item is passed on, neither held nor released";
  button.MouseUp(30, 15);
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", "MenuSelected"}));
  if (!IsDesktop()) {
    EXPECT_EQ(button.GetInteger("MenuValue"), 5);
  }
  // One drawing fewer than with the legacy rows, where closing the menu causes a redraw of its own
  // before the release.
  EXPECT_EQ(button.screenGraphics().size(), 2u) << "drawn pressed, then at the release";
}

TEST_P(BevelButtonMenuPropertyTest, NothingChosenRaisesNothing) {
  Control& button = Button();
  workbench::Menu& menu = host().MakeMenu(Kind(), "root");
  menu.AddItem("only");
  button.SetObject("Menu", menu);
  button.MouseDown(30, 15);
  button.MouseUp(30, 15);
  EXPECT_EQ(menu.popupCount(), 1);
  EXPECT_EQ(trace, std::vector<std::string>{"MouseDown"});
}

TEST_P(BevelButtonMenuPropertyTest, MenuStyleNoneNeverOpensAMenu) {
  Control& button = Button();
  button.SetInteger("MenuStyle", 0);
  workbench::Menu& menu = host().MakeMenu(Kind(), "root");
  // The menu has an answer ready and the older class also has a row, so either path would leave a
  // mark if it were taken. With style 0 the press must instead end as an ordinary click.
  menu.ChoosePopup(&menu.AddItem("item"));
  button.SetObject("Menu", menu);
  if (!IsDesktop()) button.Call(kAddRow, {"row"});
  NoMenuExpected guard;
  button.MouseDown(30, 15);
  button.MouseUp(30, 15);
  EXPECT_FALSE(guard.menuOpened());
  EXPECT_EQ(menu.popupCount(), 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", IsDesktop() ? "Pressed" : "Action"}));
}

TEST_P(BevelButtonMenuPropertyTest, ProgramReplacingTheMenuDuringPopupKeepsHoldsRight) {
  Control& button = Button();
  workbench::Menu& menu = host().MakeMenu(Kind(), "root");
  workbench::Menu& item = menu.AddItem("item");
  workbench::Menu& other = host().MakeMenu(Kind(), "other");
  // Runs while the pop-up is in progress. The property is moved to another menu and the program's
  // reference to the first is dropped, so the plug-in must keep its own hold on the first until
  // the pop-up has returned. Afterwards it holds only the new one.
  menu.ChoosePopupWith([&]() -> const workbench::Menu* {
    button.SetObject("Menu", other);
    host().objects().Release(menu.handle());  // the program drops its last reference
    return &item;
  });
  button.SetObject("Menu", menu);
  button.MouseDown(30, 15);
  EXPECT_EQ(trace, (std::vector<std::string>{"MouseDown", "MenuSelected"}));
  EXPECT_EQ(menu.pluginHolds(), 0);
  EXPECT_EQ(other.pluginHolds(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, BevelButtonMenuPropertyTest,
                         ::testing::Values("BevelButton", "DesktopBevelButton"));

class ClassicMenuPropertyTest : public vantrel_test::HostTest {};

TEST_F(ClassicMenuPropertyTest, MenuWithoutPopupFallsBackToTheRows) {
  Control& button = Create("BevelButton", 10, 20, 32, 80);
  button.SetInteger("MenuStyle", 2);
  workbench::Menu& menu = host().MakeMenu(workbench::MenuKind::MenuItem, "root");
  // Takes the pop-up method away from the menu object, so a Menu property that is set but cannot
  // be shown must give way to the legacy rows. The GTK menu seen by the driver proves it, with the
  // popup count staying at 0.
  menu.OmitMethod(workbench::abi::names::kPopupMenuItem);
  button.SetObject("Menu", menu);
  button.Call(kAddRow, {"row"});
  MenuDriver driver(MenuDriver::Choose(0));
  button.MouseDown(30, 15);
  EXPECT_TRUE(driver.opened());
  EXPECT_EQ(menu.popupCount(), 0);
}

}  // namespace
