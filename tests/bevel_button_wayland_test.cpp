// The legacy row menu on a GDK backend without global coordinates: a nested
// Wayland compositor (weston on the X server the tests run under) stands in
// for the desktop. The menu must open anchored to the control, below it for
// Down and to its right otherwise, and report the choice as under X.
//
// The whole process talks Wayland: the environment below starts weston and
// points GDK at it before the first test initialises GTK. Without weston the
// tests are skipped.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "desktop/ChildProcess.h"
#include "desktop/Menus.h"
#include "support/HostTest.h"

namespace {

using workbench::Control;
using workbench::EventScript;
using workbench::RaisedEvent;

constexpr const char kWeston[] = "/usr/bin/weston";

void RemoveTree(const std::string& path) {
  if (GDir* dir = g_dir_open(path.c_str(), 0, nullptr)) {
    while (const char* name = g_dir_read_name(dir)) {
      const std::string child = path + "/" + name;
      if (g_file_test(child.c_str(), G_FILE_TEST_IS_DIR)) {
        RemoveTree(child);
      } else {
        unlink(child.c_str());
      }
    }
    g_dir_close(dir);
  }
  rmdir(path.c_str());
}

class NestedCompositor : public ::testing::Environment {
 public:
  void SetUp() override {
    if (access(kWeston, X_OK) != 0) {
      reason_ = "weston is not installed";
      return;
    }
    if (std::getenv("DISPLAY") == nullptr) {
      reason_ = "no X display to nest weston in";
      return;
    }
    char pattern[] = "/tmp/vantrel-wayland-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      reason_ = "no runtime directory";
      return;
    }
    runtimeDir_ = pattern;
    const std::string socket = "vantrel-" + std::to_string(getpid());
    setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
    std::vector<std::string> args = {kWeston, "--backend=x11-backend.so", "--socket=" + socket, "--idle-time=0",
                                     "--width=800", "--height=600", "--log=" + runtimeDir_ + "/weston.log"};
    // weston is tied to this process: if a test crashes, the kernel ends
    // it, and it never holds ctest's output open.
    std::string error;
    pid_ = workbench::SpawnTied(args, runtimeDir_ + "/weston.out", &error);
    if (pid_ < 0) {
      pid_ = 0;
      reason_ = "weston did not start: " + error;
      return;
    }
    const std::string path = runtimeDir_ + "/" + socket;
    struct stat info {};
    for (int i = 0; i < 100 && stat(path.c_str(), &info) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (stat(path.c_str(), &info) != 0) {
      reason_ = "weston opened no socket";
      return;
    }
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
    setenv("GDK_BACKEND", "wayland", 1);
    ready_ = true;
  }

  // Ends the weston this environment started, and what it started, and
  // waits for it, so that it is gone before the X server it is nested in;
  // then removes its files.
  void TearDown() override {
    if (pid_ != 0) workbench::EndChildGroup(pid_, std::chrono::seconds(2));
    if (!runtimeDir_.empty()) RemoveTree(runtimeDir_);
  }

  static bool ready() { return ready_; }
  static const std::string& reason() { return reason_; }

 private:
  static inline bool ready_ = false;
  static inline std::string reason_;
  std::string runtimeDir_;
  pid_t pid_ = 0;
};

[[maybe_unused]] ::testing::Environment* const kCompositor = ::testing::AddGlobalTestEnvironment(new NestedCompositor);

void Pump() {
  for (int i = 0; i < 400 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

// Runs the main loop until the window is mapped and has settled: the
// compositor's first configure gives the toplevel its final frame.
void WaitUntilShown(GtkWidget* window) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!gtk_widget_get_mapped(window) && std::chrono::steady_clock::now() < deadline) {
    gtk_main_iteration_do(FALSE);
  }
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < settle) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// What the open menu looked like when it was mapped.
struct SeenMenu {
  bool opened = false;
  bool placed = false;
  GdkRectangle finalRect{};  // where the compositor put the pop-up, relative to the control's window
  guint source = 0;
  int ticks = 0;
};

SeenMenu* gSeen = nullptr;

// "popped-up" reports the final place of a menu opened with an anchor.
gboolean NotePoppedUp(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (gSeen != nullptr && count >= 3) {
    if (auto* rect = static_cast<const GdkRectangle*>(g_value_get_pointer(&values[2]))) {
      gSeen->placed = true;
      gSeen->finalRect = *rect;
    }
  }
  return TRUE;
}

gboolean ChooseFirstRow(gpointer data) {
  auto* seen = static_cast<SeenMenu*>(data);
  GtkMenu* menu = workbench::FindOpenMenu(workbench::MenuShown::Mapped);
  if (menu == nullptr) {
    if (++seen->ticks < 300) return G_SOURCE_CONTINUE;
    seen->source = 0;
    return G_SOURCE_REMOVE;
  }
  if (!seen->placed && ++seen->ticks < 300) return G_SOURCE_CONTINUE;
  seen->opened = true;
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), GTK_WIDGET(items->data), TRUE);
  g_list_free(items);
  seen->source = 0;
  return G_SOURCE_REMOVE;
}

class BevelButtonWaylandTest : public vantrel_test::HostTest {
 protected:
  void SetUp() override {
    if (!NestedCompositor::ready()) GTEST_SKIP() << NestedCompositor::reason();
    HostTest::SetUp();
  }
};

TEST_F(BevelButtonWaylandTest, MenuOpensAnchoredToTheControl) {
  ASSERT_TRUE(GDK_IS_DISPLAY(gdk_display_get_default()));
  ASSERT_STREQ(G_OBJECT_TYPE_NAME(gdk_display_get_default()), "GdkWaylandDisplay");
  // The menu lies below (Down) or beside (Right) the control, in the
  // coordinates of the control's window: its own, or, for a widget without
  // one, the toplevel's, where the widget lies 20, 10 into the fixed.
  struct Case {
    int menuStyle;
    workbench::WidgetMode widgets;
    int x;
    int y;
  };
  const Case cases[] = {{1, workbench::WidgetMode::Realised, 0, 22},
                        {2, workbench::WidgetMode::Realised, 60, 0},
                        {1, workbench::WidgetMode::Windowless, 0, 22},
                        {2, workbench::WidgetMode::Windowless, 60, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menuStyle);
    SCOPED_TRACE(c.widgets == workbench::WidgetMode::Windowless ? "windowless widget" : "widget with a window");
    host().options().widgetMode = c.widgets;
    // A real toplevel surface: the host's own window is offscreen, and a
    // Wayland pop-up needs a parent surface.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window), fixed);
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 100);
    gtk_widget_show_all(window);

    Control& button = Create("BevelButton", 10, 20, 32, 80);
    button.SetInteger("MenuStyle", c.menuStyle);
    button.Call("AddRow(text As String)", {"A"});
    button.Call("AddRow(text As String)", {"B"});
    button.SetInteger("MenuValue", 1);
    std::vector<std::string> trace;
    button.Handle("Action", EventScript{false, [&](const RaisedEvent& event) { trace.push_back(event.name); }});
    GtkWidget* widget = button.widget();
    g_object_ref(widget);
    gtk_container_remove(GTK_CONTAINER(gtk_widget_get_parent(widget)), widget);
    gtk_fixed_put(GTK_FIXED(fixed), widget, 20, 10);
    g_object_unref(widget);
    gtk_widget_show(widget);
    WaitUntilShown(window);

    SeenMenu seen;
    gSeen = &seen;
    gpointer menuClass = g_type_class_ref(GTK_TYPE_MENU);
    const guint signal = g_signal_lookup("popped-up", GTK_TYPE_MENU);
    const gulong hook = g_signal_add_emission_hook(signal, 0, NotePoppedUp, nullptr, nullptr);
    seen.source = g_timeout_add(10, ChooseFirstRow, &seen);
    button.MouseDown(30, 15);
    g_signal_remove_emission_hook(signal, hook);
    g_type_class_unref(menuClass);
    gSeen = nullptr;
    if (seen.source != 0) g_source_remove(seen.source);
    ASSERT_TRUE(seen.opened) << "the menu opened and was mapped";
    ASSERT_TRUE(seen.placed) << "the compositor reported where it put the menu";
    // Where the widget lies in its window: at the origin of its own, or
    // where the fixed lies in the toplevel's (past its decorations) plus
    // where the widget was put.
    GdkPoint widgetAt{0, 0};
    if (c.widgets == workbench::WidgetMode::Windowless) {
      GtkAllocation fixedAt{};
      gtk_widget_get_allocation(fixed, &fixedAt);
      widgetAt = GdkPoint{fixedAt.x + 20, fixedAt.y + 10};
    }
    EXPECT_EQ(seen.finalRect.x, widgetAt.x + c.x);
    EXPECT_EQ(seen.finalRect.y, widgetAt.y + c.y);
    EXPECT_EQ(button.GetInteger("MenuValue"), 0);
    EXPECT_EQ(trace, std::vector<std::string>{"Action"});
    host().Destroy(button);
    gtk_widget_destroy(window);
    Pump();
  }
}

}  // namespace
