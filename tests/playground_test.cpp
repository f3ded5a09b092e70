// The playground under a real X server: real pointer moves, clicks and key
// presses (XTest) reach the controls through their widgets, the events land
// in the log with their arguments and the handler's answer, the states
// flip, the inspector edits properties through the records, and a
// screenshot of the window shows every class as the control drew it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "desktop/Menus.h"
#include "desktop/PrivateDisplay.h"
#include "desktop/Theme.h"
#include "playground/Playground.h"
#include "support/HostTest.h"

// Xlib's macros (None, True, Status ...) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace vantrel_test {
namespace {

using Hosted = workbench::Playground::Hosted;

// The tests move the real pointer and press real keys: on an X server of
// their own, so that tests running beside them on a shared server (menus
// that grab the pointer) and these cannot disturb each other.
class PrivateServer : public ::testing::Environment {
 public:
  // GoogleTest runs this before the first test, and a fatal failure here keeps the tests from
  // running at all, so none of them falls back to moving the pointer of a shared server.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(display_.Start(&error)) << error;
  }
  void TearDown() override {
    // GDK's connection is closed while the server in display_ still runs, because Xlib ends the
    // whole process when a server goes away under an open connection. Without a default display
    // there is nothing to close.
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_close(display);
  }

 private:
  workbench::PrivateDisplay display_;
};

// The call runs while statics are initialised, so the environment is registered before the tests
// start. GoogleTest takes ownership of the object; the variable exists just to make the call
// happen.
[[maybe_unused]] ::testing::Environment* const kPrivateServer =
    ::testing::AddGlobalTestEnvironment(new PrivateServer);

constexpr double kTimeoutSeconds = 20.0;  // GTK under qemu is slow

// Runs GTK until `done` holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, double seconds = kTimeoutSeconds) {
  // The monotonic clock counts microseconds, so the default of 20 seconds becomes 20,000,000, and
  // a change of the wall clock cannot shorten or stretch the wait.
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
  while (g_get_monotonic_time() < deadline) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    // The condition is asked after the event queue has been drained, so it sees the effect of the
    // events handled just now. The short sleep that follows keeps the loop from spinning while the
    // server works.
    if (done()) return true;
    g_usleep(2000);
  }
  // One last look after the deadline catches a condition that came true during the final sleep.
  // With a time of zero this is the only look, and no event is handled before it.
  return done();
}

// Since the condition never holds, this runs for the full time, yet GTK keeps handling events and
// timers meanwhile, which a plain sleep would not allow.
void PumpFor(double seconds) {
  PumpUntil([] { return false; }, seconds);
}

// The text may stand anywhere in a line, so "BevelButton: Action" also counts a line that starts
// with "DesktopBevelButton: Action". The log is not cleared between steps, so a count covers the
// test so far.
size_t CountLines(const std::vector<std::string>& log, const std::string& text) {
  return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&text](const std::string& line) {
    return line.find(text) != std::string::npos;
  }));
}

// Each line brings its own line break in front, so the log starts below the failure message it is
// appended to. An empty log adds nothing.
std::string Joined(const std::vector<std::string>& log) {
  std::string all;
  for (const std::string& line : log) all += "\n  " + line;
  return all;
}

// Yields the zero-based position, which is the value both the control's integer property and the
// chooser's active row use. An unknown property or entry gives -1, which a GTK chooser takes as
// "no row selected".
int EntryIndex(const workbench::Control& control, const std::string& property, const std::string& entry) {
  const workbench::PropertyInfo* info = control.cls().FindProperty(property);
  if (!info) return -1;
  const auto found = std::find(info->enumEntries.begin(), info->enumEntries.end(), entry);
  return found == info->enumEntries.end() ? -1 : static_cast<int>(found - info->enumEntries.begin());
}

// The screen pixel (premultiplied ARGB) over an opaque background, as the
// X server shows it.
uint32_t Over(uint32_t pixel, uint32_t background) {
  const uint32_t alpha = pixel >> 24;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t top = (pixel >> shift) & 0xFF;
    const uint32_t under = (background >> shift) & 0xFF;
    // The pixel's channels are already multiplied by its alpha, so only the background is scaled,
    // with 127 added to round to nearest. For 0x80400000 over white, alpha is 128: red is 64 +
    // (255 * 127 + 127) / 255 = 64 + 127 = 191, green and blue are 127, giving 0xBF7F7F. The cap
    // at 255 keeps a channel from spilling into its neighbour.
    out |= std::min<uint32_t>(255, top + (under * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

// Rows may be padded, so a row is found through the rowstride and not through width times
// channels; a pixel takes three or four bytes depending on alpha. The bytes lie in the order red,
// green, blue, and the result leaves the top byte zero, as Over does. Nothing checks the range:
// the caller must stay inside the pixbuf.
uint32_t PixbufPixel(GdkPixbuf* pixbuf, int x, int y) {
  const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                    x * gdk_pixbuf_get_n_channels(pixbuf);
  return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

// Every pixel of the control's screen, row by row.
std::vector<uint32_t> Snapshot(const workbench::Control& control) {
  // Pixel (x, y) ends up at index y * width + x, so two snapshots of a control of unchanged size
  // can be compared as plain vectors.
  std::vector<uint32_t> pixels;
  for (int y = 0; y < control.height(); ++y) {
    for (int x = 0; x < control.width(); ++x) pixels.push_back(control.ScreenPixel(x, y));
  }
  return pixels;
}

// Allows each colour channel to be off by up to 3, so 0x10 and 0x13 match while 0x10 and 0x14 do
// not. The top byte is ignored. The casts to int matter: an unsigned difference would wrap around
// when b is the larger.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3) return false;
  }
  return true;
}

class PlaygroundTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    display_ = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display_, &event, &error, &major, &minor)) << "the X server has no XTest";
    Open();
  }

  void Open() {
    playground_ = std::make_unique<workbench::Playground>(host());
    std::string message;
    ASSERT_TRUE(playground_->Build(&message)) << message;
    playground_->Show();
    ASSERT_TRUE(PumpUntil([this] { return AllPainted(); })) << "the window never showed every control";
  }

  void TearDown() override {
    // The playground was built on host(), so it goes first, while the host it refers to still
    // stands.
    playground_.reset();
    HostTest::TearDown();
  }

  bool AllPainted() const {
    for (const auto& hosted : playground_->hosted()) {
      if (!hosted->painted) return false;
    }
    return true;
  }

  Hosted& Find(const std::string& className) {
    Hosted* hosted = playground_->Find(className);
    EXPECT_NE(hosted, nullptr) << className << " is not in the playground";
    return *hosted;
  }

  // Takes x and y relative to the control's area. XTest wants root window coordinates, so the
  // origin of the area's window is added; -1 stands for the screen the pointer is on. The short
  // pump lets GTK handle the motion before a press follows.
  void MovePointerTo(const Hosted& hosted, int x, int y) {
    int originX = 0, originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(hosted.area), &originX, &originY);
    XTestFakeMotionEvent(display_, -1, originX + x, originY + y, CurrentTime);
    XFlush(display_);
    PumpFor(0.05);
  }

  // Works the left button wherever the pointer is, so the pointer must be moved first. Xlib
  // buffers requests, and without the flush the press could sit in the client while the test waits
  // for its effect.
  void Button(bool press) {
    XTestFakeButtonEvent(display_, 1, press ? True : False, CurrentTime);
    XFlush(display_);
  }

  // Press and release are kept apart by a pump, so the control handles the press on its own. The
  // release is sent but not waited for: the caller must pump, usually with PumpUntil on the
  // expected effect.
  void Click(const Hosted& hosted, int x, int y) {
    MovePointerTo(hosted, x, y);
    Button(true);
    PumpFor(0.05);
    Button(false);
  }

  void PressKey(KeySym key) {
    // XTest sends hardware key codes, so the symbol is looked up in the server's keyboard map. The
    // key goes to whatever has the focus, which is why a test clicks its control first.
    const KeyCode code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }

  const std::vector<std::string>& log() const { return playground_->log(); }
  // The control's redraw is still to come.
  bool Dirty(const Hosted& hosted) const { return playground_->loop().RedrawPending(*hosted.control); }
  // A press the control took is held.
  bool Tracking(const Hosted& hosted) const { return playground_->loop().captured() == hosted.control; }

  // Borrowed from GDK, which owns the connection; XTest requests therefore travel on the same
  // connection as GTK's own and it is not closed here.
  Display* display_ = nullptr;
  std::unique_ptr<workbench::Playground> playground_;
};

TEST_F(PlaygroundTest, ClickAndSpaceToggleTheBevelButton) {
  Hosted& button = Find("DesktopBevelButton");
  // A result of -1 would mean the class lacks the entry, and the test would then go on with a
  // meaningless style, so this is asserted before it is set.
  const int toggle = EntryIndex(*button.control, "ButtonStyle", "ToggleButton");
  ASSERT_GE(toggle, 0);
  button.control->SetInteger("ButtonStyle", toggle);
  ASSERT_FALSE(button.control->GetBoolean("Value"));

  Click(button, 30, 11);
  ASSERT_TRUE(PumpUntil([&] { return button.control->GetBoolean("Value"); })) << Joined(log());
  // The logged position is relative to the control, the same (30, 11) that was clicked, although
  // the pointer moved in screen coordinates. The handler's False does not stop the button from
  // toggling.
  EXPECT_EQ(CountLines(log(), "DesktopBevelButton: MouseDown(X = 30, Y = 11)  -> False"), 1u) << Joined(log());
  EXPECT_EQ(CountLines(log(), "DesktopBevelButton: Pressed"), 1u) << Joined(log());
  EXPECT_EQ(CountLines(log(), "DesktopBevelButton: FocusReceived"), 1u) << "the click gives the button focus";

  // Space reaches the button through the focus the click gave it. The second toggle takes Value
  // back to false, and the log now holds two Pressed lines, one from each kind of input.
  PressKey(XK_space);
  ASSERT_TRUE(PumpUntil([&] { return !button.control->GetBoolean("Value"); })) << Joined(log());
  EXPECT_EQ(CountLines(log(), "DesktopBevelButton: Pressed"), 2u) << Joined(log());
}

TEST_F(PlaygroundTest, ClickExpandsTheDisclosureTriangle) {
  Hosted& triangle = Find("DesktopDisclosureTriangle");
  ASSERT_FALSE(triangle.control->GetBoolean("Value"));
  const std::vector<uint32_t> before = Snapshot(*triangle.control);

  Click(triangle, 9, 9);
  ASSERT_TRUE(PumpUntil([&] { return triangle.control->GetBoolean("Value"); })) << Joined(log());
  // Press and release together must report a single change, so a second line would mean that the
  // triangle toggled twice or reported twice.
  EXPECT_EQ(CountLines(log(), "DesktopDisclosureTriangle: ValueChanged"), 1u) << Joined(log());
  // The host redraws after the click's invalidation: the triangle now points down.
  ASSERT_TRUE(PumpUntil([&] { return !Dirty(triangle); }));
  PumpFor(0.1);
  EXPECT_NE(Snapshot(*triangle.control), before) << "the expanded triangle looks like the collapsed one";
}

TEST_F(PlaygroundTest, PressOnTheUpperHalfRaisesUpPressedAndShowsIt) {
  Hosted& arrows = Find("DesktopUpDownArrows");
  // The pointer rests on the upper half before the first snapshot, so the hovered look is the
  // baseline. Otherwise the change from idle to hovered could pass for the pressed look.
  MovePointerTo(arrows, 6, 5);
  PumpFor(0.1);
  const std::vector<uint32_t> hovered = Snapshot(*arrows.control);
  Button(true);
  // The button is still down here. One UpPressed is enough to go on; how many arrive during the
  // hold is not part of this test.
  ASSERT_TRUE(PumpUntil([&] { return CountLines(log(), "DesktopUpDownArrows: UpPressed") >= 1; })) << Joined(log());
  // Both conditions are needed: no redraw may be outstanding, and the picture must already differ
  // from the hovered one.
  ASSERT_TRUE(PumpUntil([&] { return !Dirty(arrows) && Snapshot(*arrows.control) != hovered; }))
      << "the pressed upper half is not drawn active";
  PumpFor(0.1);
  const std::vector<uint32_t> pressed = Snapshot(*arrows.control);
  Button(false);
  ASSERT_TRUE(PumpUntil([&] { return !Tracking(arrows); }));
  // Released, the half is hovered again (and the press gave the control
  // focus, so the ring shows too).
  ASSERT_TRUE(PumpUntil([&] { return !Dirty(arrows) && Snapshot(*arrows.control) != pressed; }))
      << "the upper half stays active after the release";
  EXPECT_EQ(CountLines(log(), "DesktopUpDownArrows: DownPressed"), 0u) << Joined(log());
  EXPECT_EQ(CountLines(log(), "DesktopUpDownArrows: FocusReceived"), 1u) << Joined(log());
}

TEST_F(PlaygroundTest, TheTickTurnsTheProgressWheels) {
  Hosted& wheel = Find("DesktopProgressWheel");
  const std::vector<uint32_t> before = Snapshot(*wheel.control);
  // No input is sent, so a changed picture can only come from the timer that runs while events are
  // pumped. Five seconds replace the usual limit.
  EXPECT_TRUE(PumpUntil([&] { return Snapshot(*wheel.control) != before; }, 5.0)) << "the wheel never stepped";
}

// Picks an item of the open pop-up menu by its label, once the menu shows.
struct MenuChoice {
  std::string label;
  // Also tells the test whether the timer has already removed itself.
  bool chosen = false;
};

// Runs as a GLib timer, because the menu opens only while the test is busy pumping events. Until
// an item with the label turns up it asks to be called again; after choosing it ends itself. TRUE
// makes GTK close the menu once the item is activated.
gboolean ChooseWhenOpen(gpointer data) {
  auto* choice = static_cast<MenuChoice*>(data);
  GtkMenu* menu = workbench::FindOpenMenu(workbench::MenuShown::Mapped);
  if (GtkWidget* item = workbench::FindMenuItem(menu, choice->label)) {
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), item, TRUE);
    choice->chosen = true;
  }
  return choice->chosen ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

TEST_F(PlaygroundTest, SampleHostMenuPopsUpAndReportsTheChoice) {
  Hosted& button = Find("DesktopBevelButton");
  // The editors belong to the selected control, so the selection has to come before EditorOf.
  playground_->Select(button);
  GtkWidget* menu = playground_->EditorOf("Menu");
  GtkWidget* style = playground_->EditorOf("MenuStyle");
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(style, nullptr);
  // Setting the active row fires the chooser's "changed" signal just as a user's choice does, so
  // the value takes the inspector's path to the control. The check on GetObject below proves that
  // row 1 put an object there.
  gtk_combo_box_set_active(GTK_COMBO_BOX(menu), 1);
  gtk_combo_box_set_active(GTK_COMBO_BOX(style), EntryIndex(*button.control, "MenuStyle", "Down"));
  ASSERT_TRUE(button.control->GetObject("Menu"));

  MenuChoice choice{"Copy"};
  // Started before the click, since the press opens the menu and the timer has to be running by
  // then to answer it.
  const guint chooser = g_timeout_add(100, ChooseWhenOpen, &choice);
  Click(button, 30, 11);
  ASSERT_TRUE(PumpUntil([&] { return CountLines(log(), "MenuSelected(selectedItem = \"Copy\")") == 1; }))
      << Joined(log());
  // The timer holds a pointer to choice on this stack frame, so it must be gone before the test
  // ends. Once it has chosen, GLib has dropped it already, and removing it again would raise a
  // warning.
  if (!choice.chosen) g_source_remove(chooser);
  // A menu press is no click: no action follows the choice.
  EXPECT_EQ(CountLines(log(), "DesktopBevelButton: Pressed"), 0u) << Joined(log());
  // Waits until the press is let go, so that the test does not end with the button still held by
  // the control.
  ASSERT_TRUE(PumpUntil([&] { return !Tracking(button); }));
}

TEST_F(PlaygroundTest, LegacyRowMenuOfTheClassicButtonSetsMenuValue) {
  Hosted& button = Find("BevelButton");
  // The rows are numbered from zero in the order they are added, so choosing "Two" has to leave 1
  // in MenuValue.
  button.control->Call("AddRow(text As String)", {workbench::Arg("One")});
  button.control->Call("AddRow(text As String)", {workbench::Arg("Two")});
  button.control->SetInteger("MenuStyle", EntryIndex(*button.control, "MenuStyle", "Down"));
  playground_->RequestRedraw(button);

  MenuChoice choice{"Two"};
  const guint chooser = g_timeout_add(100, ChooseWhenOpen, &choice);
  Click(button, 30, 11);
  ASSERT_TRUE(PumpUntil([&] { return button.control->GetInteger("MenuValue") == 1; })) << Joined(log());
  if (!choice.chosen) g_source_remove(chooser);
  // Here the choice does raise the control's action, once, unlike the Desktop button in the test
  // above, where a menu choice raises no Pressed.
  EXPECT_EQ(CountLines(log(), "BevelButton: Action"), 1u) << Joined(log());
  ASSERT_TRUE(PumpUntil([&] { return !Tracking(button); }));
}

TEST_F(PlaygroundTest, InspectorListsThePublishedPropertiesAndEditsThem) {
  Hosted& button = Find("BevelButton");
  playground_->Select(button);
  std::vector<std::string> published;
  std::vector<std::string> groups;
  for (const workbench::PropertyInfo& property : button.control->cls().properties) {
    // Groups are kept in the order of their first appearance, and each group then lists its
    // properties in record order. Properties a, b and c in groups G1, G2 and G1 are thus expected
    // as a, c, b.
    if (std::find(groups.begin(), groups.end(), property.group) == groups.end()) groups.push_back(property.group);
  }
  for (const std::string& group : groups) {
    for (const workbench::PropertyInfo& property : button.control->cls().properties) {
      if (property.group == group) published.push_back(property.name);
    }
  }
  EXPECT_EQ(playground_->InspectedProperties(), published);

  GtkWidget* style = playground_->EditorOf("ButtonStyle");
  ASSERT_NE(style, nullptr);
  gtk_combo_box_set_active(GTK_COMBO_BOX(style), EntryIndex(*button.control, "ButtonStyle", "StickyButton"));
  EXPECT_EQ(button.control->GetInteger("ButtonStyle"), EntryIndex(*button.control, "ButtonStyle", "StickyButton"));

  // A change through the control shows in its editor, and in the deprecated
  // twin that shares its field.
  button.control->SetBoolean("HasBackgroundColor", true);
  playground_->RequestRedraw(button);
  // No events are pumped between the request and these checks, so the editors must show the new
  // value by the time RequestRedraw returns.
  EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(playground_->EditorOf("HasBackgroundColor"))));
  EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(playground_->EditorOf("HasBackColor"))));
}

// The texts of a chooser's rows, in order.
std::vector<std::string> ChooserRows(GtkWidget* combo) {
  std::vector<std::string> rows;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  GtkTreeIter iter;
  for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
    gchar* text = nullptr;
    // GTK hands out a copy of the cell's string, which is freed below once the row is stored; an
    // empty cell gives a null pointer and is listed as "". The -1 ends the argument list.
    gtk_tree_model_get(model, &iter, gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(combo)), &text, -1);
    rows.push_back(text ? text : "");
    g_free(text);
  }
  return rows;
}

TEST_F(PlaygroundTest, ADeprecatedChoiceShowsItsSuccessorsMemberNames) {
  Hosted& arrow = Find("PopupArrow");
  playground_->Select(arrow);
  GtkWidget* facing = playground_->EditorOf("Facing");
  ASSERT_NE(facing, nullptr);
  const workbench::PropertyInfo* successor = arrow.control->cls().FindProperty("FacingDirection");
  ASSERT_NE(successor, nullptr);
  const std::vector<std::string>& numbered = arrow.control->cls().FindProperty("Facing")->enumEntries;
  // The loop below indexes the successor's entries with positions of the numbered ones, so equal
  // lengths are asserted first.
  ASSERT_EQ(numbered.size(), successor->enumEntries.size());
  std::vector<std::string> expected;
  for (size_t i = 0; i < numbered.size(); ++i) expected.push_back(successor->enumEntries[i] + " (" + numbered[i] + ")");
  EXPECT_EQ(ChooserRows(facing), expected);

  // The chooser still writes the entry's position.
  gtk_combo_box_set_active(GTK_COMBO_BOX(facing), 2);
  // Written through the editor of Facing and read back under the successor's name: both share one
  // value, and it is the row's position, not the number in the label.
  EXPECT_EQ(arrow.control->GetInteger("FacingDirection"), 2);
}

TEST_F(PlaygroundTest, ScreenshotShowsEveryClassAsDrawn) {
  playground_->PauseTicks(true);
  PumpFor(0.2);
  ASSERT_TRUE(playground_->WriteScreenshot("playground-screenshot.png"));
  GdkWindow* window = gtk_widget_get_window(playground_->window());
  GdkPixbuf* shot =
      gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  ASSERT_NE(shot, nullptr);

  std::vector<std::string> shown;
  for (const auto& hosted : playground_->hosted()) {
    SCOPED_TRACE(hosted->control->className());
    int x = 0, y = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(hosted->area, playground_->window(), 0, 0, &x, &y));
    const int width = hosted->control->width(), height = hosted->control->height();
    ASSERT_LE(x + width, gdk_pixbuf_get_width(shot)) << "outside the window";
    ASSERT_LE(y + height, gdk_pixbuf_get_height(shot)) << "outside the window";
    const uint32_t background = PixbufPixel(shot, x - 4, y - 4);
    int matching = 0, inked = 0;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        const uint32_t drawn = hosted->control->ScreenPixel(column, row);
        const uint32_t expected = Over(drawn, background);
        matching += Near(PixbufPixel(shot, x + column, y + row), expected);
        inked += !Near(expected, background);
      }
    }
    EXPECT_GT(inked, 0) << "the control shows nothing";
    EXPECT_GE(matching, width * height * 99 / 100) << "the window does not show what the control drew";
    if (inked > 0) shown.push_back(hosted->control->className());
  }
  g_object_unref(shot);
  EXPECT_EQ(shown, host().registry().Names());
}

// The window as the X server shows it, and where a control's box lies in it.
struct WindowShot {
  explicit WindowShot(GtkWidget* window) {
    GdkWindow* gdk = gtk_widget_get_window(window);
    pixbuf = gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
  }
  ~WindowShot() {
    if (pixbuf) g_object_unref(pixbuf);
  }
  WindowShot(const WindowShot&) = delete;
  WindowShot& operator=(const WindowShot&) = delete;
  GdkPixbuf* pixbuf = nullptr;
};

// Where the box's (0, 0) lies in the window.
std::pair<int, int> BoxInWindow(const Hosted& hosted, GtkWidget* window) {
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(hosted.area, window, 0, 0, &x, &y);
  return {x, y};
}

// Pixels of the control's box that differ from `background`.
int PixelsUnlike(const WindowShot& shot, const Hosted& hosted, GtkWidget* window, uint32_t background) {
  const auto [x, y] = BoxInWindow(hosted, window);
  int unlike = 0;
  for (int row = 0; row < hosted.control->height(); ++row) {
    for (int column = 0; column < hosted.control->width(); ++column) {
      unlike += !Near(PixbufPixel(shot.pixbuf, x + column, y + row), background);
    }
  }
  return unlike;
}

std::vector<std::string> LinesAfter(const std::vector<std::string>& log, size_t first) {
  return {log.begin() + static_cast<std::ptrdiff_t>(std::min(first, log.size())), log.end()};
}

// Unchecking Visible takes the control off the window: its box shows what
// lies around it, and a click and a key reach it no more. It had the focus,
// so that the key goes to its box.
TEST_F(PlaygroundTest, AHiddenControlIsNotDrawnAndHearsNothing) {
  Hosted& button = Find("DesktopBevelButton");
  Click(button, 30, 11);
  ASSERT_TRUE(PumpUntil([&] { return playground_->loop().focused() == button.control; }));
  ASSERT_TRUE(PumpUntil([&] { return !Tracking(button); }));
  GtkWidget* visible = playground_->HostEditorOf("Visible");
  ASSERT_NE(visible, nullptr);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(visible), FALSE);
  ASSERT_EQ(button.control->visibleRaw() & 0xFF, 0u);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(button.listLabel)), "DesktopBevelButton (hidden)");
  PumpFor(0.2);
  playground_->loop().ClearCalls();
  const size_t logged = log().size();

  Click(button, 30, 11);
  PressKey(XK_space);
  PumpFor(0.3);
  EXPECT_EQ(playground_->loop().CallsTo(*button.control), std::vector<std::string>{});
  EXPECT_EQ(CountLines(LinesAfter(log(), logged), "DesktopBevelButton:"), 0u) << Joined(log());

  playground_->PauseTicks(true);
  gtk_widget_queue_draw(playground_->window());
  PumpFor(0.2);
  WindowShot shot(playground_->window());
  ASSERT_NE(shot.pixbuf, nullptr);
  const auto [x, y] = BoxInWindow(button, playground_->window());
  const uint32_t around = PixbufPixel(shot.pixbuf, x - 4, y - 4);
  EXPECT_EQ(PixelsUnlike(shot, button, playground_->window(), around), 0) << "the hidden control is drawn";

  // Shown again, it is drawn and hears the click.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(visible), TRUE);
  Click(button, 30, 11);
  EXPECT_TRUE(PumpUntil([&] { return CountLines(log(), "DesktopBevelButton: MouseDown") >= 1; })) << Joined(log());
}

// A disabled control takes the focus neither from a click nor from Tab,
// which reaches it while it is enabled.
TEST_F(PlaygroundTest, ADisabledControlGetsNoFocus) {
  Hosted& button = Find("DesktopBevelButton");
  Hosted& start = Find("BevelButton");
  const auto tabReaches = [&](const Hosted& target) {
    gtk_widget_grab_focus(start.area);
    PumpFor(0.05);
    for (int presses = 0; presses < 16; ++presses) {
      PressKey(XK_Tab);
      PumpFor(0.05);
      if (gtk_widget_has_focus(target.area) || playground_->loop().focused() == target.control) return true;
    }
    return false;
  };
  MovePointerTo(start, 2, 2);
  ASSERT_TRUE(tabReaches(button)) << "Tab does not reach the enabled button";
  gtk_widget_grab_focus(start.area);
  PumpFor(0.05);

  playground_->Select(button);
  GtkWidget* enabled = playground_->HostEditorOf("Enabled");
  ASSERT_NE(enabled, nullptr);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(enabled), FALSE);
  const size_t logged = log().size();
  Click(button, 30, 11);
  PumpFor(0.2);
  EXPECT_NE(playground_->loop().focused(), button.control) << "the click focused the disabled button";
  EXPECT_FALSE(tabReaches(button)) << "Tab focused the disabled button";
  EXPECT_EQ(CountLines(LinesAfter(log(), logged), "DesktopBevelButton: FocusReceived"), 0u) << Joined(log());
}

// The classic bevel button draws the rounded styles as Small and keeps that
// in its data at the next redraw: the inspector shows what the getter then
// answers without the control being selected again.
TEST_F(PlaygroundTest, TheInspectorShowsWhatTheGetterAnswersAfterTheRedraw) {
  Hosted& button = Find("BevelButton");
  playground_->Select(button);
  GtkWidget* style = playground_->EditorOf("BevelStyle");
  ASSERT_NE(style, nullptr);
  const int largeRound = EntryIndex(*button.control, "BevelStyle", "LargeRound");
  const int small = EntryIndex(*button.control, "BevelStyle", "Small");
  gtk_combo_box_set_active(GTK_COMBO_BOX(style), largeRound);
  ASSERT_TRUE(PumpUntil([&] { return !Dirty(button); }));
  PumpFor(0.1);
  ASSERT_EQ(button.control->GetInteger("BevelStyle"), small) << "the redraw no longer normalises the style";
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(style)), small);
}

// One edit in the inspector, of any kind of editor or of a host row, asks
// for one frame of the control's box and refreshes the inspector once (the
// redraw that frame brings refreshes it again, as after any call).
TEST_F(PlaygroundTest, AnEditAsksForOneFrameAndRefreshesTheInspectorOnce) {
  Hosted& button = Find("DesktopBevelButton");
  playground_->Select(button);
  playground_->PauseTicks(true);
  PumpFor(0.1);
  struct Edit {
    const char* name;
    bool hostRow;
  };
  for (const Edit& edit : {Edit{"CaptionAlignment", false}, Edit{"CaptionDelta", false},
                           Edit{"HasBackgroundColor", false}, Edit{"Width", true}, Edit{"Enabled", true}}) {
    SCOPED_TRACE(edit.name);
    GtkWidget* editor = edit.hostRow ? playground_->HostEditorOf(edit.name) : playground_->EditorOf(edit.name);
    ASSERT_NE(editor, nullptr);
    const size_t frames = playground_->framesQueued();
    const size_t refreshes = playground_->inspectorRefreshes();
    if (GTK_IS_SPIN_BUTTON(editor)) {
      gtk_spin_button_set_value(GTK_SPIN_BUTTON(editor), gtk_spin_button_get_value(GTK_SPIN_BUTTON(editor)) + 1);
    } else if (GTK_IS_TOGGLE_BUTTON(editor)) {
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(editor), !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(editor)));
    } else {
      ASSERT_TRUE(GTK_IS_COMBO_BOX(editor));
      gtk_combo_box_set_active(GTK_COMBO_BOX(editor), gtk_combo_box_get_active(GTK_COMBO_BOX(editor)) == 0 ? 1 : 0);
    }
    EXPECT_EQ(playground_->framesQueued() - frames, 1u);
    EXPECT_EQ(playground_->inspectorRefreshes() - refreshes, 1u);
    PumpFor(0.1);
  }
}

// A control that paints no background shows what lies under it in the
// window, here a frame painted in a colour no theme uses, as the gallery's
// transparent cells show the page under them.
TEST_F(PlaygroundTest, WhereAControlDrawsNothingTheFrameAroundItShows) {
  GtkCssProvider* css = gtk_css_provider_new();
  ASSERT_TRUE(gtk_css_provider_load_from_data(css, "frame { background-color: rgb(0, 128, 255); }", -1, nullptr));
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_USER);
  playground_->PauseTicks(true);
  gtk_widget_queue_draw(playground_->window());
  PumpFor(0.3);
  {
    WindowShot shot(playground_->window());
    ASSERT_NE(shot.pixbuf, nullptr);
    for (const char* className : {"DesktopDisclosureTriangle", "DesktopSeparator", "DesktopPopupArrow"}) {
      SCOPED_TRACE(className);
      const Hosted& hosted = Find(className);
      const auto [x, y] = BoxInWindow(hosted, playground_->window());
      int blank = 0, showing = 0;
      for (int row = 0; row < hosted.control->height(); ++row) {
        for (int column = 0; column < hosted.control->width(); ++column) {
          if (hosted.control->ScreenPixel(column, row) >> 24 != 0) continue;
          ++blank;
          showing += Near(PixbufPixel(shot.pixbuf, x + column, y + row), 0x0080FF);
        }
      }
      EXPECT_GT(blank, 0);
      EXPECT_EQ(showing, blank) << "the box paints over the frame where the control drew nothing";
    }
  }
  gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css));
  g_object_unref(css);
}

// Choosing a row of the instance list selects its control without a call
// into it; a click on a control selects its row.
TEST_F(PlaygroundTest, TheInstanceListSelectsWithoutCallingTheControl) {
  GtkListBox* list = GTK_LIST_BOX(playground_->instanceList());
  ASSERT_NE(list, nullptr);
  const auto& hosted = playground_->hosted();
  ASSERT_NE(gtk_list_box_get_row_at_index(list, static_cast<int>(hosted.size()) - 1), nullptr);
  Hosted& triangle = Find("DesktopDisclosureTriangle");
  const int index = static_cast<int>(std::find_if(hosted.begin(), hosted.end(),
                                                  [&](const auto& h) { return h.get() == &triangle; }) -
                                     hosted.begin());
  playground_->PauseTicks(true);
  playground_->loop().ClearCalls();
  const size_t logged = log().size();
  gtk_list_box_select_row(list, gtk_list_box_get_row_at_index(list, index));
  PumpFor(0.1);
  EXPECT_EQ(playground_->selected(), &triangle);
  EXPECT_NE(playground_->EditorOf("FacingDirection"), nullptr) << "the inspector shows another class";
  EXPECT_EQ(playground_->loop().CallsTo(*triangle.control, {"redraw"}), std::vector<std::string>{});
  EXPECT_EQ(LinesAfter(log(), logged), std::vector<std::string>{});

  Hosted& button = Find("DesktopBevelButton");
  Click(button, 30, 11);
  ASSERT_TRUE(PumpUntil([&] { return playground_->selected() == &button; }));
  GtkListBoxRow* row = gtk_list_box_get_selected_row(list);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(hosted.at(static_cast<size_t>(gtk_list_box_row_get_index(row))).get(), &button);
}

// The wheel over a spin button or a chooser of the inspector scrolls the
// inspector and leaves the value alone.
TEST_F(PlaygroundTest, TheWheelScrollsTheInspectorAndChangesNoEditor) {
  Hosted& button = Find("BevelButton");
  playground_->Select(button);
  PumpFor(0.2);
  GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(playground_->inspectorScroll()));
  for (const char* property : {"FontSize", "BevelStyle"}) {
    SCOPED_TRACE(property);
    GtkWidget* editor = playground_->EditorOf(property);
    ASSERT_NE(editor, nullptr);
    const float fontSize = button.control->GetSingle("FontSize");
    const int32_t style = button.control->GetInteger("BevelStyle");
    // Brings the editor to the top of the inspector (or as far as it goes),
    // with room above to scroll back.
    int inGrid = 0, unused = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(editor, gtk_widget_get_parent(editor), 0, 0, &unused, &inGrid));
    gtk_adjustment_set_value(scroll, inGrid - 20);
    PumpFor(0.2);
    const double before = gtk_adjustment_get_value(scroll);
    ASSERT_GT(before, gtk_adjustment_get_lower(scroll)) << "nothing to scroll";
    int x = 0, y = 0, originX = 0, originY = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(editor, playground_->window(), 10, 8, &x, &y));
    gdk_window_get_origin(gtk_widget_get_window(playground_->window()), &originX, &originY);
    XTestFakeMotionEvent(display_, -1, originX + x, originY + y, CurrentTime);
    XFlush(display_);
    PumpFor(0.1);
    for (int turn = 0; turn < 3; ++turn) {
      XTestFakeButtonEvent(display_, 4, True, CurrentTime);
      XTestFakeButtonEvent(display_, 4, False, CurrentTime);
    }
    XFlush(display_);
    PumpFor(0.3);
    EXPECT_EQ(button.control->GetSingle("FontSize"), fontSize);
    EXPECT_EQ(button.control->GetInteger("BevelStyle"), style);
    EXPECT_LT(gtk_adjustment_get_value(scroll), before) << "the inspector did not scroll";
  }
}

// Every row of the inspector lies inside its pane and gets at least the
// width it needs, for every class; focusing a row scrolls nothing sideways.
TEST_F(PlaygroundTest, TheInspectorFitsItsPane) {
  GtkWidget* scroll = playground_->inspectorScroll();
  GtkWidget* grid = gtk_bin_get_child(GTK_BIN(gtk_bin_get_child(GTK_BIN(scroll))));
  ASSERT_TRUE(GTK_IS_GRID(grid));
  for (const auto& hosted : playground_->hosted()) {
    SCOPED_TRACE(hosted->control->className());
    playground_->Select(*hosted);
    PumpFor(0.1);
    const int paneWidth = gtk_widget_get_allocated_width(scroll);
    GList* children = gtk_container_get_children(GTK_CONTAINER(grid));
    for (GList* child = children; child; child = child->next) {
      GtkWidget* widget = GTK_WIDGET(child->data);
      int x = 0, y = 0, minimum = 0;
      ASSERT_TRUE(gtk_widget_translate_coordinates(widget, scroll, 0, 0, &x, &y));
      const int width = gtk_widget_get_allocated_width(widget);
      gtk_widget_get_preferred_width(widget, &minimum, nullptr);
      const char* text = GTK_IS_LABEL(widget) ? gtk_label_get_text(GTK_LABEL(widget)) : G_OBJECT_TYPE_NAME(widget);
      EXPECT_GE(x, 0) << text;
      EXPECT_LE(x + width, paneWidth) << text << " reaches past the pane";
      EXPECT_GE(width, minimum) << text << " is cut";
    }
    g_list_free(children);
  }
  GtkAdjustment* sideways = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scroll));
  gtk_widget_grab_focus(playground_->HostEditorOf("Enabled"));
  PumpFor(0.1);
  EXPECT_EQ(gtk_adjustment_get_value(sideways), 0.0);
}

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// A held press on a separator that takes it repeats the same MouseDrag on
// every tick: the log shows it once with its count, the plain log keeps
// every one. Paused, the log takes in nothing and says afterwards how much
// it left out. The file gets what the window shows.
TEST_F(PlaygroundTest, TheLogCountsRepeatedLinesCanBePausedAndIsWritten) {
  // Named for this process: runs of the suite beside each other share the
  // temporary folder.
  const std::string path = ::testing::TempDir() + "playground-log-" + std::to_string(getpid()) + ".txt";
  std::string error;
  ASSERT_TRUE(playground_->SetLogFile(path, &error)) << error;
  Hosted& separator = Find("DesktopSeparator");
  playground_->SetHandlerResult(separator, "MouseDown", true);
  const std::string drag = "DesktopSeparator: MouseDrag(X = 20, Y = 10)";
  MovePointerTo(separator, 20, 10);
  Button(true);
  ASSERT_TRUE(PumpUntil([&] { return CountLines(log(), drag) >= 5; })) << Joined(log());
  Button(false);
  ASSERT_TRUE(PumpUntil([&] { return CountLines(log(), "DesktopSeparator: MouseUp") == 1; })) << Joined(log());
  const std::string counted = drag + "  \u00d7" + std::to_string(CountLines(log(), drag));
  const std::vector<std::string> shown = playground_->shownLog();
  EXPECT_EQ(CountLines(shown, drag), 1u) << Joined(shown);
  EXPECT_EQ(CountLines(shown, counted), 1u) << Joined(shown);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]);

  playground_->PauseLog(true);
  const size_t logged = log().size();
  Click(separator, 20, 10);
  PumpFor(0.2);
  EXPECT_EQ(log().size(), logged) << "the paused log took lines in";
  playground_->PauseLog(false);
  const std::vector<std::string> resumed = playground_->shownLog();
  ASSERT_FALSE(resumed.empty());
  EXPECT_NE(resumed.back().find("not logged while paused"), std::string::npos) << resumed.back();

  playground_.reset();
  EXPECT_EQ(FileLines(path), resumed);
  std::remove(path.c_str());
}

// Ctrl+W and Ctrl+Q close the window; the host then ends its controls
// without a leak (checked when the test ends).
TEST_F(PlaygroundTest, CtrlWAndCtrlQCloseTheWindow) {
  for (const KeySym key : {XK_w, XK_q}) {
    SCOPED_TRACE(XKeysymToString(key));
    if (!playground_->window()) {
      playground_.reset();
      Open();
    }
    // Without a window manager the keys go to the window under the pointer.
    MovePointerTo(Find("DesktopBevelButton"), 2, 2);
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    PressKey(key);
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XFlush(display_);
    EXPECT_TRUE(PumpUntil([&] { return playground_->window() == nullptr; })) << "the window is still open";
  }
}

// The brightest ink of a control's screen, un-premultiplied, as luminance.
double InkLuminance(const workbench::Control& control) {
  uint32_t strongest = 0;
  for (int y = 0; y < control.height(); ++y) {
    for (int x = 0; x < control.width(); ++x) {
      const uint32_t pixel = control.ScreenPixel(x, y);
      if ((pixel >> 24) > (strongest >> 24)) strongest = pixel;
    }
  }
  const double alpha = (strongest >> 24) / 255.0;
  if (alpha == 0) return -1;
  const auto channel = [&](int shift) { return ((strongest >> shift) & 0xFF) / alpha; };
  return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

// The chooser over the window changes the theme, its dark variant and the
// window scale while the window runs: the controls are drawn again in the
// new look, on screens at the new scale.
TEST_F(PlaygroundTest, TheLookChooserChangesThemeAndScaleWhileItRuns) {
  struct BackToTheStart {
    workbench::Playground* playground;
    ~BackToTheStart() {
      if (playground->window()) playground->SetLook("Adwaita", false, 1);
    }
  } restore{playground_.get()};
  Hosted& triangle = Find("DesktopDisclosureTriangle");
  EXPECT_FALSE(playground_->SetLook("NoSuchTheme", false, 1));
  EXPECT_FALSE(playground_->SetLook("Adwaita", false, 7));
  const double light = InkLuminance(*triangle.control);

  ASSERT_TRUE(playground_->SetLook("Adwaita", true, 2));
  ASSERT_TRUE(PumpUntil([&] { return !Dirty(triangle); }));
  PumpFor(0.2);
  EXPECT_TRUE(workbench::ThemeIsDark());
  EXPECT_EQ(gdk_window_get_scale_factor(gtk_widget_get_window(playground_->window())), 2);
  EXPECT_EQ(cairo_image_surface_get_width(triangle.control->screen()), 2 * triangle.control->width());
  const double dark = InkLuminance(*triangle.control);
  EXPECT_GT(dark, light + 100) << "the triangle is not drawn in the dark theme's colours";

  ASSERT_TRUE(playground_->SetLook("Adwaita", false, 1));
  ASSERT_TRUE(PumpUntil([&] { return !Dirty(triangle); }));
  PumpFor(0.2);
  EXPECT_FALSE(workbench::ThemeIsDark());
  EXPECT_EQ(cairo_image_surface_get_width(triangle.control->screen()), triangle.control->width());
  EXPECT_LT(InkLuminance(*triangle.control), dark - 100);
}

}  // namespace
}  // namespace vantrel_test
